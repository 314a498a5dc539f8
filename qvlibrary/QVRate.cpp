/*
 * Decides whether the app can be rated, then either goes straight to the store or opens the rating
 * screen on a content stack, with a native alert as the fallback of the dialogue. Both routes ask
 * canRate first. The dialogue's own stack is shared state that outlives a call and stays until
 * reset. The registration at the end offers both routes to module users as a `new` function.
 */
#include "qvlibrary/QVRate.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVStoreRedirector.hpp"
#include "qvlibrary/QVWPWrappers/RateWrapper.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Returned by reference so that new_ and reset can fill and clear the one shared pointer.
QVContentStackPtr& ownStack() {
    static QVContentStackPtr stack;
    return stack;
}

std::optional<std::string> bundleId() {
    const Value id = QVBuildSettingsInfo::get()["bundleId"];
    if (id.isString()) return id.asString();
    return std::nullopt;
}

} // namespace

bool QVRate::canRate() {
    // In debug the system is not asked at all.
    return configQV().debug || engine::System::shared().canShowRatePopup();
}

bool QVRate::rate() {
    if (!canRate()) return false;
    if (platform().winphone) {
        RateWrapper::rate();
        return false;
    }
    // The bundle id may be absent here. The redirector's outcome is not looked at, so true means
    // that the request was made, not that a store page opened.
    QVStoreRedirector::redirect({configQV().appstoreID, configQV().nookAppEAN, bundleId()});
    return true;
}

void QVRateAction::new_(const TablePtr&) {
    QVRate::rate();
}

QVContentStackPtr QVRateDialogue::contentStack() {
    return ownStack();
}

void QVRateDialogue::reset() {
    if (auto& stack = ownStack()) {
        // Stopped while still in place, then detached, then forgotten, so the next new_ builds a
        // fresh stack. Does nothing when none was made; a stack supplied by a caller is not
        // touched.
        stack->gameObject_stop();
        stack->removeSelf();
        stack.reset();
    }
}

// The result tells which branch was possible, not whether the user rated. A null config counts as
// an empty one.
bool QVRateDialogue::new_(const TablePtr& given) {
    const TablePtr config = given ? given : Table::make();
    const bool can = QVRate::canRate();
    if (can) {
        QVContentStackPtr stack;
        // An object of another type casts to null and falls through to the own stack, just like a
        // missing entry.
        if (const Value s = config->get("contentStack"); s.isObject())
            stack = std::dynamic_pointer_cast<QVContentStack>(s.asObject());
        if (!stack) {
            auto& own = ownStack();
            if (!own) {
                own = QVContentStack::new_();
                // Without a current runtime the stack is still started and kept, but is not put on
                // a stage; later calls reuse it as it is.
                if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) runtime->stage().insert(own);
                own->gameObject_start();
            }
            stack = own;
        }
        TablePtr params = Table::of({{"rateAlert", config->get("rateAlert")}, {"stylesheet", config->get("stylesheet")}});
        stack->pushContentAndStart(Value(QVContentRating::modulePath()), {Value(params)});
    } else if (const TablePtr alert = config->get("errorAlert").tableOr()) {
        const Value button = alert->get("button");
        // The texts, including the default "Close", pass through t as keys before they are shown.
        engine::NativeDialogs::shared().showAlert(t(alert->get("title").toString()), t(alert->get("message").toString()),
                                                  {t(button.isNil() ? "Close" : button.toString())});
    }
    return can;
}

void registerRateModules() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    // The path is read at registration, so libPath must be set before this runs; changing it later
    // does not rename the modules.
    registry.registerModule(configQV().libPath + "QVRateAction", [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     QVRateAction::new_(a.empty() ? nullptr : a[0].tableOr());
                                     return Args{};
                                 })}}));
    });
    registry.registerModule(configQV().libPath + "QVRateDialogue", [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     // A missing or non-table argument arrives as null, which new_
                                     // accepts.
                                     return Args{Value(QVRateDialogue::new_(a.empty() ? nullptr : a[0].tableOr()))};
                                 })}}));
    });
    QVContentRating::registerModule();
}

} // namespace qv
