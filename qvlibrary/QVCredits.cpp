/*
 * Keeps the player's balances in one in-memory table and writes that table whole to the documents
 * folder. Access goes through balances(), which loads, copies and repairs the stored document on
 * its first call. A change takes one of two paths: setCredits stores, saves and signals in one go,
 * while stageAdd alters memory only, leaving the caller to write the document and then call
 * announce, or unstage if the write failed.
 */
#include "qvlibrary/QVCredits.hpp"

#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRepairedDocument.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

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

// Both listeners capture this bare, so they must not outlive the module; the destructor takes them
// off.
QVCreditsModule::QVCreditsModule() {
    systemEvents_.setListener(Value([this](const engine::Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return engine::Args{};
        const Value type = event->get("type");
        if (type == Value("applicationSuspend") || type == Value("applicationExit")) saveCredits();
        return engine::Args{};
    }));
    // Kept in a member so that the destructor can hand deregister the very value registered here.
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
        // Repairs work on a deep copy, so `stored` still shows the document as it was read when it
        // is kept aside below.
        balances_ = stored.isTable() ? stored.asTable()->deepCopy() : Table::make();
        if (repairBalances(balances_))
            QVRepairedDocument::keepAside(stored, kQVCreditsFileName, engine::files::Folder::Documents);
    }
    return balances_;
}

namespace {

/// The largest whole number a balance holds exactly (2^53): beyond it adding 1 changes nothing.
constexpr double kLargestBalance = 9007199254740992.0;

/// A stored number held to the range of balances; NaN has no nearest balance.
std::optional<double> nearestBalance(double number) {
    // NaN compares false with both bounds, so clamp would hand it back unchanged. An infinity does
    // get clamped, to 2^53 with its sign.
    if (std::isnan(number)) return std::nullopt;
    return std::clamp(number, -kLargestBalance, kLargestBalance);
}

/// The number a stored text spells out whole ("250", " 1e3"), if any.
std::optional<double> numberInText(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would be taken for
    // this one.
    errno = 0;
    const double number = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    // Blanks after the number are allowed: "250 " gives 250, while "250x" stops at the x and gives
    // nothing.
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return number;
}

} // namespace

// Gathers the repairs in a first pass and applies them in a second, so that the table is not
// changed while it is iterated. An empty optional in the list means that the entry is to be
// removed.
bool QVCreditsModule::repairBalances(const TablePtr& table) {
    std::vector<std::pair<Value, std::optional<double>>> repairs;
    for (const auto& entry : *table) {
        const Value& value = entry.second;
        std::optional<double> number;
        if (value.isNumber()) number = value.asNumber();
        else if (value.isString()) number = numberInText(value.asString());
        std::optional<double> repaired = number ? nearestBalance(*number) : std::nullopt;
        // Only a true number already in range is left alone. The text "250" is listed although it
        // reads well, because it must be stored back as the number 250.
        if (value.isNumber() && repaired && *repaired == value.asNumber()) continue;
        repairs.emplace_back(entry.first, repaired);
    }
    for (const auto& [name, repaired] : repairs) {
        const std::string shown = name.isString() ? name.asString() : name.toString();
        const std::string was = engine::json::encode(table->get(name)).value_or("?");
        if (!name.isString()) {
            printWarning("QVCredits", "load", "dropped the balance stored under the key " + shown);
            table->remove(name);
        } else if (repaired) {
            table->set(name, Value(*repaired));
            printWarning("QVCredits", "load",
                         "the balance of '" + shown + "' was " + was + ", not a number in range: repaired to " +
                             engine::json::encode(Value(*repaired)).value_or("0"));
        } else {
            // Removed, the credit reads as its starting balance (filled in by init) or as 0.
            table->remove(name);
            printWarning("QVCredits", "load",
                         "the balance of '" + shown + "' was " + was + ", not a number: repaired to its starting balance");
        }
    }
    return !repairs.empty();
}

// Calls balances() first, since balances_ is null until then and is used directly below. A stored
// balance wins over the configured one: with 40 coins stored and 100 configured, 40 stays.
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

// Reads the previous balance before overwriting it and signals last, so listeners find the new
// balance in memory and learn from `saved` how the write went. With notSave, `saved` is false.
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
    // nil is turned into 1 here, because the amount has to be negated before addCredits sees it.
    // There is no lower limit: taking 5 from 3 leaves -2.
    const double amount = quantity.isNil() ? 1.0 : quantity.asNumber();
    return addCredits(name, Value(-amount), notSave);
}

void QVCreditsModule::deleteCredits(const std::string& name, bool notSave) {
    balances()->remove(Value(name));
    if (!notSave) writeDocument();
}

// Each stage builds on the ones before: from 10, staging 5 twice for one name records 10 to 15,
// then 15 to 20.
QVCreditsModule::PendingChange QVCreditsModule::stageAdd(const std::string& name, double quantity) {
    const Value current = getCredits(name);
    assertThat(current.isNumber(), "ERROR : QVCredits : addCredits - credits currentValue not found");
    PendingChange change{name, current, current.asNumber() + quantity, quantity};
    balances()->set(Value(name), Value(change.newValue));
    return change;
}

void QVCreditsModule::unstage(const std::vector<PendingChange>& changes) {
    // Going backwards matters when one name was staged twice: 20 goes back to 15, then to 10.
    // Forwards it would end at 15.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        balances()->set(Value(change->name), change->previousValue);
}

// Uses the values recorded when staging, not the present balance, so two changes of one name are
// each told with their own step.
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

// The credit's name becomes part of the parameter names: adding 5 to a balance of 10 "coins" sends
// current_coins 10, the balance before the change, and delta_coins 5.
void QVCreditsModule::logChange(const std::string& name, const Value& previous, double delta) {
    if (!logChanges_) return;
    TablePtr parameters = Table::make();
    parameters->set("credit_name", name);
    parameters->set("current_" + name, previous);
    parameters->set("delta_" + name, delta);
    logEvent(kQVCreditsChangedEvent, parameters);
}

} // namespace qv
