/*
 * Shows a native alert and, once it is answered, runs the action that belongs to the pressed
 * button. new_ builds the labels in list order and gives the alert a closure that holds the action
 * list; the index in the answer leads back into that list and on to runAction. A module named by
 * path is resolved through require.
 */
#include "qvlibrary/QVFeedbackDialogue.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentFrame.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string QVFeedbackDialogue::modulePath() {
    return configQV().libPath + "QVFeedbackDialogue";
}

void QVFeedbackDialogue::registerModule() {
    ModuleRegistry::shared().registerModule(modulePath(), [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     return Args{Value(new_(a.empty() ? nullptr : a[0].tableOr()))};
                                 })}}));
    });
}

void QVFeedbackDialogue::runAction(const TablePtr& action) {
    if (!action) return;
    const Value config = action->get("config");
    const Value params = action->get("params");
    if (config.isFunction()) {
        config.call({params});
        return;
    }
    // A config that is already a table or an object is taken as the module itself, so a loaded
    // module works as well as a path.
    const Value module = config.isString() ? require(config.asString()) : config;
    Value make;
    if (module.isTable()) make = module.asTable()->get("new");
    else if (module.isObject()) make = module.asObject()->get("new");
    // An action without a config is passed over in silence; any other config that yields no `new`
    // function is reported.
    if (make.isFunction()) make.call({params});
    else if (!config.isNil()) sendErrorHit("QVFeedbackDialogue: no module to open at '" + config.toString() + "'");
}

bool QVFeedbackDialogue::new_(const TablePtr& given) {
    const TablePtr config = given ? given : Table::make();
    const TablePtr actions = config->get("actions").tableOr(Table::make());
    std::vector<std::string> labels;
    // length() counts the list entries only, so `cancel` gets no button. With three actions the
    // labels are 1 to 3 in order, and an answer with index 2 runs the second action.
    for (std::size_t i = 1; i <= actions->length(); ++i)
        labels.push_back(localizedText(actions->get(double(i))["buttonLabel"]));
    const std::string message = localizedText(config->get("message"), config->get("messageOptions").tableOr());
    engine::NativeDialogs::shared().showAlert(
        localizedText(config->get("title")), message, labels, Value([actions](const Args& a) {
            const TablePtr event = a.empty() ? nullptr : a[0].tableOr();
            if (!event) return Args{};
            if (event->get("action") == Value("clicked"))
                runAction(actions->get(event->get("index")).tableOr());
            else if (event->get("action") == Value("cancelled"))
                runAction(actions->get("cancel").tableOr());
            return Args{};
        }));
    return true;
}

} // namespace qv
