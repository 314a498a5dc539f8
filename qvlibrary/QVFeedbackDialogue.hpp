#pragma once
// A native alert whose buttons each run a configured action. config: title, message (localised,
// `messageOptions` interpolated), actions = a list of {buttonLabel, config, params}, one button
// each in order, and optionally `cancel` = {config, params} for an alert the system cancels. An
// action's `config` is a function, called with `params`, or the module path of a module whose
// `new(params)` is called. `new` gives true at once; the action runs from the alert's answer.

#include "engine/core/Value.hpp"

namespace qv {

struct QVFeedbackDialogue {
    static bool new_(const engine::TablePtr& config);
    static std::string modulePath();
    static void registerModule();
    /// Runs an action record {config, params}: a function is called with params, a module path
    /// gets its `new(params)`; nothing for anything else.
    static void runAction(const engine::TablePtr& action);
};

} // namespace qv
