/*
 * Swaps the engine's shared transition functions for versions that remember what they start, and
 * can put the originals back. install() saves the originals in one process-wide state, and the
 * replacements call those saved operations, then pass the result to trackIf, which keeps weak
 * references. cancelAll() reads that list back and cancels through whatever functions are in place
 * at that moment. The per-object controls are separate: they work on the TransitionControls passed
 * in, and what they start joins the tracked list only if it was created through the replaced
 * functions.
 */
#include "qvlibrary/old/QVTransition-v1.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <optional>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kMixinGlobal = "addTransitionControlsToTable";

// `saved` doubles as the installed flag: it has a value exactly between install() and uninstall().
struct WrapperState {
    /// The engine's functions as they were when the wrapper went in.
    std::optional<engine::TransitionFunctions> saved;
    std::vector<WeakValue> tracked;
};

WrapperState& state() {
    static WrapperState s;
    return s;
}

// Reads a missing trailing argument as nil, so to(target, params) reaches trackIf with a nil `add`
// and is tracked.
Value argument(const Args& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

/// add true or absent tracks the transition.
void trackIf(const Value& add, const Value& transition) {
    if (transition.isNil() || !(add.isNil() || add == Value(true))) return;
    auto& tracked = state().tracked;
    // Dead entries are dropped only here, when another transition is tracked, so the list does not
    // grow with every transition ever started. The order of the survivors is kept.
    std::erase_if(tracked, [](const WeakValue& w) { return w.expired(); });
    tracked.emplace_back(transition);
}

/// A function value over one of the saved operations.
Value oldOperation(std::function<Value(const Args&)> operation) {
    return Value([operation = std::move(operation)](const Args& args) { return Args{operation(args)}; });
}

TablePtr qvGlobal() {
    TablePtr qvRecord = getGlobal("QV").tableOr();
    if (!qvRecord) {
        qvRecord = Table::make();
        setGlobal("QV", Value(qvRecord));
    }
    return qvRecord;
}

} // namespace

void QVTransitionv1::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVTransitionv1ModuleName, [](const std::string& name) {
        install();
        return Value(std::make_shared<LibraryModule>(name));
    });
}

bool QVTransitionv1::installed() {
    return state().saved.has_value();
}

void QVTransitionv1::install() {
    auto& s = state();
    // A second save would store the tracking functions as the engine's own, and uninstall() could
    // no longer restore the originals. The globals below are published on every call.
    if (!s.saved) {
        engine::TransitionFunctions& functions = engine::transitionFunctions();
        s.saved = functions;
        // Each replacement captures its own copy. Calling through `functions` would make it call
        // itself, and referring to `s.saved` would break once uninstall() resets it.
        const engine::TransitionFunctions engineOwn = *s.saved;
        functions.to = [engineOwn](const Args& args) {
            Value transition = engineOwn.to({argument(args, 0), argument(args, 1)});
            trackIf(argument(args, 2), transition);
            return transition;
        };
        functions.from = [engineOwn](const Args& args) {
            Value transition = engineOwn.from({argument(args, 0), argument(args, 1)});
            trackIf(argument(args, 2), transition);
            return transition;
        };
        functions.dissolve = [engineOwn](const Args& args) {
            Value transition = engineOwn.dissolve(
                {argument(args, 0), argument(args, 1), argument(args, 2), argument(args, 3)});
            trackIf(argument(args, 4), transition);
            return transition;
        };
        functions.cancel = [engineOwn](const Value& what) -> Value {
            // Nil gives the number 0 without reaching the engine; QV.old.transitionCancel passes
            // nil on.
            if (what.isNil()) return 0.0;
            return engineOwn.cancel(what);
        };
    }

    TablePtr qvRecord = qvGlobal();
    TablePtr old = qvRecord->get("old").tableOr();
    if (!old) {
        old = Table::make();
        qvRecord->set("old", Value(old));
    }
    // Taken from the saved set, since the live functions track by now.
    const engine::TransitionFunctions& engineOwn = *s.saved;
    old->set("transitionTo", oldOperation(engineOwn.to));
    old->set("transitionFrom", oldOperation(engineOwn.from));
    old->set("transitionDissolve", oldOperation(engineOwn.dissolve));
    old->set("transitionCancel",
             oldOperation([cancel = engineOwn.cancel](const Args& args) { return cancel(argument(args, 0)); }));

    setGlobal(kMixinGlobal, Value([](const Args& args) -> Args {
                  // An argument that is no object, or has no transition controls, is ignored.
                  if (auto object = argument(args, 0).asObject())
                      if (auto* controls = dynamic_cast<TransitionControls*>(object.get()))
                          addTransitionControlsToTable(*controls);
                  return {};
              }));
}

void QVTransitionv1::uninstall() {
    auto& s = state();
    // Must come before the reset, which discards the saved functions. Without an earlier install()
    // the engine's functions are left alone.
    if (s.saved) engine::transitionFunctions() = *s.saved;
    s.saved.reset();
    s.tracked.clear();
    setGlobal(kMixinGlobal, Value());
    if (TablePtr qvRecord = getGlobal("QV").tableOr())
        if (TablePtr old = qvRecord->get("old").tableOr())
            for (const char* key : {"transitionTo", "transitionFrom", "transitionDissolve", "transitionCancel"})
                old->remove(key);
}

void QVTransitionv1::cancelAll() {
    // Loops over a separate list of strong values, so the transitions stay alive and a change to
    // the tracked list during a cancel cannot disturb the loop.
    for (const Value& transition : trackedTransitions())
        engine::transitionFunctions().cancel(transition);
}

std::vector<Value> QVTransitionv1::trackedTransitions() {
    std::vector<Value> out;
    for (const WeakValue& weak : state().tracked)
        if (Value live = weak.lock(); !live.isNil()) out.push_back(live);
    return out;
}

void QVTransitionv1::addTransitionControlsToTable(TransitionControls& object) {
    QVTransition::addControlsToTable(object);
}

Value QVTransitionv1::startTransition(TransitionControls& object, const Value& idOrTransition,
                                      const Value& transition) {
    // Only a transition handle in first place is appended; with ("fade", handle) the first value
    // becomes the id.
    if (auto handle = idOrTransition.asObjectOf<engine::TransitionHandle>())
        return object.addTransitionHandle(handle);
    return object.addTransitionHandle(transition.asObjectOf<engine::TransitionHandle>(), idOrTransition);
}

void QVTransitionv1::cancelTransition(TransitionControls& object, const Value& id) {
    // Fetched before the cancel, because afterwards the entry is gone and its earlier active state
    // can't be read.
    engine::TransitionHandlePtr stored = object.transition(id);
    const bool active = stored && stored->isActive();
    object.cancelTransition(id);
    // An entry cancelled before (cancelAllTransitions keeps its entries) is handed to the
    // engine's cancel again, which leaves an ended transition as it is.
    if (stored && !active) engine::transitionFunctions().cancel(Value(stored));
}

void QVTransitionv1::cancelAllTransitions(TransitionControls& object) {
    object.cancelAllTransitions();
}

} // namespace qv
