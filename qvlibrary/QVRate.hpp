#pragma once
// The library's rating step.
//
// QVRate
// - `canRate()`: true in debug builds (`configQV().debug`), else whether the engine can show its
//   native rate-the-app popup.
// - `rate()`: false and nothing done when rating is not possible. On Windows Phone the bridge's
//   rating module is asked and the answer is false (the bridge gives none); elsewhere the store
//   redirector is asked for the app's page ({appstoreID, nookAppEAN, the build's bundleId}) and
//   the answer is true.
// QVRateAction: `new(args)` rates and ignores the answer (the form of an action record).
// QVRateDialogue: `new(config)` pushes the rating screen with {rateAlert, stylesheet} on
// `config.contentStack` or on a stack of its own (made on first use, then reused) when rating is
// possible; otherwise shows `config.errorAlert` {title, message, button ("Close")} localised as a
// native alert, when given. Gives canRate().

#include "engine/core/Value.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <string>

namespace qv {

struct QVRate {
    static bool canRate();
    static bool rate();
};

struct QVRateAction {
    static void new_(const engine::TablePtr& args = nullptr);
};

struct QVRateDialogue {
    static bool new_(const engine::TablePtr& config);
    /// The dialogue's own stack, once made.
    static QVContentStackPtr contentStack();
    /// Forgets the own stack (a new run; tests).
    static void reset();
};

/// Registers the module loaders of QVRateAction and QVRateDialogue ({new = ...}).
void registerRateModules();

} // namespace qv
