/*
 * Keeps the usage records of interactions in one lazily loaded document and runs the configured
 * rules over them. An event on the centre reaches the listener that init built for its name; the
 * criterion's update changes the interaction's table inside the document, and recorded() arranges
 * the write. criteriaAreMet later tests the same table, while performAction does not look at it.
 * The interactions share the document through doc(), so a change made without calling recorded()
 * or save() reaches the disk only with the next write that something else causes.
 */
#include "qvlibrary/QVInteraction.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The loaded table together with the listeners that cause it to be written. It has one instance,
// held by documentSlot(), and the callbacks reach it again through save() instead of capturing a
// pointer to it.
struct Document {
    TablePtr table;
    RuntimeListener system{"system"};
    RuntimeListener frame{"enterFrame"};
    // Kept as a member because the destructor must deregister the same function value that the
    // constructor registered.
    Value commit;
    // True from the first recorded change until the next save(), whichever event causes that save.
    bool pending = false;

    // Must not call doc(), directly or through save(): the slot is still empty until this
    // constructor returns, so doc() would start building another Document.
    Document() {
        const Value stored = QVTableToDisk::shared().read(QVInteractionUsageData::kFileName,
                                                          engine::files::Folder::Documents);
        table = stored.isTable() ? stored.asTable() : Table::make();
        system.setListener(Value([](const Args& args) {
            const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            const Value type = event ? event->get("type") : Value();
            if (type == Value("applicationSuspend") || type == Value("applicationExit"))
                QVInteractionUsageData::save();
            return Args{};
        }));
        system.followCurrentRuntime();
        frame.setListener(Value([](const Args&) {
            QVInteractionUsageData::save();
            return Args{};
        }));
        commit = Value([](const Args&) {
            QVInteractionUsageData::save();
            return Args{};
        });
        shared = QVNotification::sharedPtr();
        QVNotification::shared().register_(Value(kQVCommitDataToDisk), commit);
    }
    // At the program's exit the program-wide centre may be gone before this.
    ~Document() {
        if (auto centre = shared.lock()) centre->deregister(Value(kQVCommitDataToDisk), commit);
    }
    // Weak, so that the document neither prolongs the centre's life nor touches it once it has
    // gone.
    std::weak_ptr<QVNotification> shared;
};

std::unique_ptr<Document>& documentSlot() {
    static std::unique_ptr<Document> slot;
    return slot;
}

// The runtime is followed again on each access, not just at creation, because the document can
// outlive the runtime that was current when it was made.
Document& doc() {
    auto& slot = documentSlot();
    if (!slot) slot = std::make_unique<Document>();
    slot->system.followCurrentRuntime();
    return *slot;
}

} // namespace

TablePtr QVInteractionUsageData::document() {
    return doc().table;
}

// The returned record is new each time, but its `data` is the table stored in the document itself.
// Updates through the record therefore change the document with no copying back, and two records
// of one id see each other's changes.
TablePtr QVInteractionUsageData::new_(const std::string& id) {
    TablePtr all = document();
    TablePtr data = all->get(id).tableOr();
    if (!data) {
        data = Table::make();
        all->set(id, Value(data));
    }
    return Table::of({{"data", Value(data)}});
}

void QVInteractionUsageData::save() {
    Document& d = doc();
    // Cleared on every path into save(), so a write caused by suspend or commit also cancels the
    // one waiting for the next frame, and the next recorded() can arm the listener again.
    d.pending = false;
    d.frame.stop();
    QVTableToDisk::shared().write(Value(d.table), kFileName, engine::files::Folder::Documents);
}

void QVInteractionUsageData::recorded() {
    Document& d = doc();
    // Joins the changes of one frame: with three events before the next frame, the first arms the
    // listener, the other two return here, and a single write holds all three.
    if (d.pending) return;
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) {
        save();
        return;
    }
    d.pending = true;
    d.frame.listenTo(*runtime);
}

// Destroying the document deregisters its commit function but writes nothing, so a pending change
// is dropped. Interactions made earlier keep their old data tables, which the next document does
// not contain.
void QVInteractionUsageData::resetShared() {
    documentSlot().reset();
}

std::shared_ptr<QVNotification> QVInteractionCenter::new_(const Value&) {
    return QVNotification::new_();
}

std::shared_ptr<QVInteraction> QVInteraction::new_(const std::string& id, const TablePtr& config) {
    auto interaction = std::make_shared<QVInteraction>();
    interaction->id = id;
    // Never left null, so the other methods read the config without testing the pointer.
    interaction->config = config ? config : Table::make();
    interaction->usageData = QVInteractionUsageData::new_(id);
    interaction->notificationListener = Table::make();
    return interaction;
}

TablePtr QVInteraction::criteria() const {
    TablePtr c = config->get("criteria").tableOr();
    return c ? c : Table::make();
}

Value QVInteraction::get(std::string_view key) const {
    if (key == "id") return Value(id);
    if (key == "config") return Value(config);
    if (key == "usageData") return Value(usageData);
    if (key == "notificationListener") return Value(notificationListener);
    return Object::get(key);
}

// Builds a table of event name to listener and registers it as a whole. The interaction must
// already be owned by a shared_ptr, as new_ makes it, because shared_from_this() is used. With a
// null centre the table is filled but not registered.
void QVInteraction::init(const std::shared_ptr<QVNotification>& centre) {
    // Held for the loop: without criteria in the config the table is a fresh one.
    const TablePtr all = criteria();
    for (const auto& [name, value] : *all) {
        const TablePtr criterion = value.tableOr();
        if (!criterion) continue;
        const Value eventName = name;
        // Called as (observer = this interaction, subject, value, ...).
        notificationListener->set(name, Value([criterion, eventName](const Args& args) {
                                      // The interaction comes from the observer argument and is
                                      // not captured; a captured shared pointer would form a cycle
                                      // through notificationListener and keep the interaction
                                      // alive for good.
                                      auto self = args.empty() || !args[0].isObject()
                                                      ? nullptr
                                                      : std::dynamic_pointer_cast<QVInteraction>(args[0].asObject());
                                      // Looked up at each event, so an `update` replaced in the
                                      // config later takes effect without a new registration.
                                      const Value update = criterion->get("update");
                                      if (!self || !update.isFunction()) return Args{};
                                      Args call{Value(self->usageData), eventName};
                                      // Drops the subject and passes on the rest: a call with
                                      // (interaction, subject, 5) becomes update(usageData,
                                      // eventName, 5).
                                      if (args.size() > 2) call.insert(call.end(), args.begin() + 2, args.end());
                                      Args result = update.call(call);
                                      QVInteractionUsageData::recorded();
                                      return result;
                                  }));
    }
    if (centre && !notificationListener->empty())
        centre->register_(Value(notificationListener), Value(std::static_pointer_cast<engine::Object>(shared_from_this())));
}

// A condition passes only when its first result is truthy; returning nothing counts as failure.
// With no criteria the answer is true.
bool QVInteraction::criteriaAreMet() const {
    // Held for the loop: without criteria in the config the table is a fresh one.
    const TablePtr all = criteria();
    for (const auto& [name, value] : *all) {
        const TablePtr criterion = value.tableOr();
        if (!criterion) continue;
        const Value condition = criterion->get("condition");
        if (!condition.isFunction()) continue;
        const Args answer = condition.call({Value(usageData), name, criterion->get("target")});
        if (answer.empty() || !answer[0].truthy()) return false;
    }
    return true;
}

// Only nil counts as lacking, so a caller's false survives. For example {a=1, s={x=1}} completed
// with {a=2, b=3, s={x=9, y=8}} becomes {a=1, b=3, s={x=1, y=8}}. A default table is stored by
// reference, so a later change to it through `params` also changes the defaults; the identity test
// skips a table that is already shared in this way.
void QVInteraction::completeParams(const TablePtr& params, const TablePtr& defaults) {
    if (!params || !defaults) return;
    for (const auto& [key, value] : *defaults) {
        const Value mine = params->get(key);
        if (mine.isNil())
            params->set(key, value);
        else if (mine.isTable() && value.isTable() && mine.asTable() != value.asTable())
            completeParams(mine.asTable(), value.asTable());
    }
}

void QVInteraction::performAction(const TablePtr& given) {
    const TablePtr action = config->get("action").tableOr();
    // Without an action table neither beforeAction nor afterAction runs.
    if (!action) return;
    const Value self = Value(std::static_pointer_cast<engine::Object>(shared_from_this()));
    if (Value before = config->get("beforeAction"); before.isFunction()) before.call({self});
    TablePtr params = given ? given : Table::make();
    // Done after beforeAction, so default parameters which that hook changes in the action table
    // are the ones used here.
    completeParams(params, action->get("params").tableOr());
    const Value path = action->get("config");
    // A string is loaded through require; any other value is taken as the module itself.
    const Value module = path.isString() ? require(path.asString()) : path;
    if (!module.truthy()) {
        sendErrorHit("QVInteraction: interaction '" + id + "' names no module to show: '" + path.toString() + "'");
    } else if (auto stack = params->get("contentStack").isObject()
                                ? std::dynamic_pointer_cast<QVContentStack>(params->get("contentStack").asObject())
                                : nullptr) {
        // The stack is given the configured path value, not the module loaded above, which serves
        // here only to show that there is something to push.
        stack->pushContentAndStart(path, {Value(params)});
    } else {
        Value make;
        if (module.isTable()) make = module.asTable()->get("new");
        else if (module.isObject()) make = module.asObject()->get("new");
        if (make.isFunction()) make.call({Value(params)});
        else sendErrorHit("QVInteraction: the module '" + path.toString() + "' of interaction '" + id + "' has no new");
    }
    if (Value after = config->get("afterAction"); after.isFunction()) after.call({self});
}

// Criteria without a reset function keep their stored values. The write is requested once after
// the loop, and the result is true even when nothing was reset.
bool QVInteraction::reset() {
    // Held for the loop: without criteria in the config the table is a fresh one.
    const TablePtr all = criteria();
    for (const auto& [name, value] : *all) {
        const TablePtr criterion = value.tableOr();
        if (!criterion) continue;
        if (Value reset = criterion->get("reset"); reset.isFunction()) reset.call({Value(usageData), name});
    }
    QVInteractionUsageData::recorded();
    return true;
}

} // namespace qv
