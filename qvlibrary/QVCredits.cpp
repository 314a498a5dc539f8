#include "qvlibrary/QVCredits.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVCreditsModule>& sharedSlot() {
    static std::unique_ptr<QVCreditsModule> slot;
    return slot;
}

} // namespace

QVCreditsModule& QVCreditsModule::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVCreditsModule>();
    // The module may load before the runtime exists: it hears the suspend and exit events of the
    // current runtime from the first use after that runtime was made.
    slot->systemEvents_.followCurrentRuntime();
    return *slot;
}

void QVCreditsModule::resetShared() {
    sharedSlot().reset();
}

QVCreditsModule::QVCreditsModule() {
    systemEvents_.setListener(Value([this](const engine::Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return engine::Args{};
        const Value type = event->get("type");
        if (type == Value("applicationSuspend") || type == Value("applicationExit")) saveCredits();
        return engine::Args{};
    }));
    commitListener_ = Value([this](const engine::Args&) {
        saveCredits();
        return engine::Args{};
    });
    notifications_->register_(Value(kQVCommitDataToDisk), commitListener_);
    systemEvents_.followCurrentRuntime();
    init();
}

QVCreditsModule::~QVCreditsModule() {
    systemEvents_.stop();
    notifications_->deregister(Value(kQVCommitDataToDisk), commitListener_);
}

void QVCreditsModule::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

const TablePtr& QVCreditsModule::balances() {
    if (!balances_) {
        // Read once; an absent or unreadable document is an empty table.
        const Value stored =
            QVTableToDisk::shared().read(kQVCreditsFileName, engine::files::Folder::Documents);
        balances_ = stored.isTable() ? stored.asTable() : Table::make();
    }
    return balances_;
}

void QVCreditsModule::init() {
    balances();
    const Value config = require(configQV().libConfigPath + kQVCreditsConfigName);
    if (!config.isTable()) {
        printWarning("WARNING : QVCredits : init - QVCreditsConfig not found!");
        return;
    }
    QVTable::insertDefaultKeys(balances_, config.asTable());
    saveCredits();
}

Value QVCreditsModule::getCredits(const std::string& name) {
    const Value value = balances()->get(Value(name));
    return value.isNil() ? Value(0) : value;
}

bool QVCreditsModule::writeDocument() {
    return QVTableToDisk::shared().write(Value(balances()), kQVCreditsFileName,
                                         engine::files::Folder::Documents);
}

void QVCreditsModule::saveCredits() {
    writeDocument();
}

void QVCreditsModule::setCredits(const std::string& name, const Value& quantity, bool notSave) {
    const Value previous = getCredits(name);
    balances()->set(Value(name), quantity);
    const bool saved = notSave ? false : writeDocument();
    postSignal(name, previous, quantity, saved);
}

double QVCreditsModule::addCredits(const std::string& name, const Value& quantity, bool notSave) {
    const double amount = quantity.isNil() ? 1.0 : quantity.asNumber();
    const Value current = getCredits(name);
    assertThat(current.isNumber(), "ERROR : QVCredits : addCredits - credits currentValue not found");
    const double next = current.asNumber() + amount;
    setCredits(name, Value(next), notSave);
    logChange(name, current, amount);
    return next;
}

double QVCreditsModule::removeCredits(const std::string& name, const Value& quantity, bool notSave) {
    const double amount = quantity.isNil() ? 1.0 : quantity.asNumber();
    return addCredits(name, Value(-amount), notSave);
}

void QVCreditsModule::deleteCredits(const std::string& name, bool notSave) {
    balances()->remove(Value(name));
    if (!notSave) writeDocument();
}

QVCreditsModule::PendingChange QVCreditsModule::stageAdd(const std::string& name, double quantity) {
    const Value current = getCredits(name);
    assertThat(current.isNumber(), "ERROR : QVCredits : addCredits - credits currentValue not found");
    PendingChange change{name, current, current.asNumber() + quantity, quantity};
    balances()->set(Value(name), Value(change.newValue));
    return change;
}

void QVCreditsModule::announce(const PendingChange& change, bool saved) {
    postSignal(change.name, change.previousValue, Value(change.newValue), saved);
    logChange(change.name, change.previousValue, change.delta);
}

void QVCreditsModule::postSignal(const std::string& name, const Value& previous, const Value& next,
                                 bool saved) {
    TablePtr record =
        Table::of({{"name", name}, {"previousValue", previous}, {"newValue", next}, {"saved", saved}});
    QVNotification::shared().notify(Value(Table::list({"QVCredits", "creditsChanged", name})),
                                    {Value(record)});
}

void QVCreditsModule::logChange(const std::string& name, const Value& previous, double delta) {
    if (!logChanges_) return;
    TablePtr parameters = Table::make();
    parameters->set("credit_name", name);
    parameters->set("current_" + name, previous);
    parameters->set("delta_" + name, delta);
    logEvent(kQVCreditsChangedEvent, parameters);
}

} // namespace qv
