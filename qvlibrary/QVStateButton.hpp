#pragma once
// A button with several looks, one per state, of which exactly one is shown at a time. Each state
// is a complete widget button of its own (its images, label and handlers), so switching the state
// changes the picture, the label and what a touch does in one step. The state button never changes
// its state on a touch: the owner switches it, usually from inside the handlers it gave to the
// states (StateButton::of(event's button) reaches the state button from a handler).
//
// State values may be of any kind but numbers: every operation that takes an index or a state
// value reads a number as an index. When two states carry the same value, the value names the
// later one.
//
// The older form, QVStateButton::new_, is a row of legacy image buttons that advances to the next
// button on every release.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVUI.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class StateButton : public engine::Group {
public:
    StateButton();
    std::string_view typeName() const override { return "stateButton"; }

    /// The state button a state's button belongs to (its group), or null.
    static std::shared_ptr<StateButton> of(const engine::DisplayObject& button);

    /// The buttons of the states, in state order (state index i is buttons[i - 1]).
    const std::vector<WidgetButtonPtr>& buttons() const { return buttons_; }
    /// State value -> state index; states without a value have no entry.
    const engine::TablePtr& states() const { return states_; }
    /// The initial state as it was given (an index or a state value).
    const engine::Value& initialState() const { return initialState_; }
    /// Index of the state now shown; none until a valid state has been set.
    std::optional<int> currentStateIndex() const { return currentIndex_; }
    /// State value of the state now shown; nil when that state has none (or none is shown).
    const engine::Value& currentState() const;
    /// The state value of a state's button (nil when its state carries none or it is not ours).
    engine::Value stateOf(const engine::DisplayObject& button) const;
    int numberOfStates() const { return int(buttons_.size()); }

    /// Shows the state given by an index (a number) or a state value and hides the others. An
    /// index outside 1..number of states, or a value no state carries, changes nothing.
    void setState(const engine::Value& indexOrState);
    /// The next state, state 1 after the last. With no current state: state 1.
    void goToNextState();
    /// The previous state, the last before state 1. With no current state: the last.
    void goToPreviousState();
    /// The button of a state given as an index or a state value; null when there is none.
    WidgetButtonPtr getButtonForState(const engine::Value& indexOrState) const;
    /// The button of the current state; null when no state is current.
    WidgetButtonPtr currentStateButton() const;
    /// Detaches the touch handlers of every state's button: touches still press and release
    /// the looks but call no handler.
    void removeTouchListeners();

    /// Adds "currentStateIndex", "currentState" and "initialState".
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVStateButton;
    std::optional<int> indexOf(const engine::Value& indexOrState) const;

    std::vector<WidgetButtonPtr> buttons_;
    std::vector<engine::Value> values_; // state value per index - 1 (nil when none)
    engine::TablePtr states_;
    engine::Value initialState_;
    std::optional<int> currentIndex_;
};

using StateButtonPtr = std::shared_ptr<StateButton>;

struct QVStateButton {
    /// A state button from `states` (one widget button options record per state, each handed to
    /// the widget button as it is and carrying its state value as `state`) showing
    /// `initialState` (index or value; default 1). The record gains the defaults. The group is
    /// anchored as a whole and inserted into the current stage; the caller places it.
    static StateButtonPtr newButton(const engine::TablePtr& params);

    /// The older form: a plain group of legacy image buttons from `buttons` (default images:
    /// file paths or display objects; at least two), `buttonsOver` (their pressed images),
    /// `onPressArray` and `onReleaseArray` (handlers by index, called without arguments; both
    /// lists required, entries optional) and `defaultVisible` (the index shown first). A release
    /// on button i hides it, shows button i + 1 (1 after the last), then calls its handler.
    static engine::GroupPtr new_(const engine::TablePtr& params);
};

} // namespace qv
