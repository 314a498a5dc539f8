/*
 * Turns an age into a stored child flag and tells listeners when it changes. updateChildMode
 * compares with the stored flag and passes a difference to setChildModeState, which writes and
 * notifies; the module record exposes both to callers that pass argument lists.
 */
#include "qvlibrary/QVChildMode.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::Value;

void QVChildMode::updateChildMode(const Value& age) {
    if (!age.truthy()) return;
    const bool child = age.numberOr(0) <= kLimitAge;
    // Compared as values so that nil stays distinct from false: a first age of 14 gives false,
    // which differs from an absent flag and is stored.
    if (isChildModeEnabled() != Value(child)) setChildModeState(child);
}

void QVChildMode::setChildModeState(bool enabled) {
    // Written before the notification, so a listener that reads the flag back finds the new one.
    QVSettings().write(kSettingsKey, Value(enabled));
    QVNotification::shared().notify(Value(childModeNotification), {Value(enabled)});
}

Value QVChildMode::isChildModeEnabled() {
    return QVSettings().read(kSettingsKey);
}

void QVChildMode::registerModule() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    const std::string path = configQV().libPath + "QVChildMode";
    if (registry.hasLoader(path)) return;
    registry.registerModule(path, [](const std::string&) {
        return Value(Table::of({
            {"updateChildMode", Value([](const Args& a) {
                 updateChildMode(a.empty() ? Value() : a[0]);
                 return Args{};
             })},
            {"setChildModeState", Value([](const Args& a) {
                 setChildModeState(!a.empty() && a[0].truthy());
                 return Args{};
             })},
            {"isChildModeEnabled", Value([](const Args&) { return Args{isChildModeEnabled()}; })},
            {"childModeNotification", childModeNotification},
        }));
    });
}

} // namespace qv
