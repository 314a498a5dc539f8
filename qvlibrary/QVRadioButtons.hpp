#pragma once
// A row (or column, or diagonal) of two-state buttons of which one is selected: releasing an
// unselected button selects it and unselects the others, releasing the selected one keeps it
// selected. Each radio button is a state button made by the style factory whose state 1 is the
// selected look and state 2 the unselected look; a button counts as selected exactly when its
// current state index is 1. The owner hears of every change through onSelectButton and
// onDeselectButton, each called as (button, index).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVStateButton.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class RadioButtonGroup : public engine::Group {
public:
    std::string_view typeName() const override { return "radioButtonGroup"; }

    /// The radio buttons, index 1 to n in the order given (buttons[i - 1]).
    std::vector<StateButtonPtr> buttons;
    /// Called as (button, index) after a radio button became selected; nil for none.
    engine::Value onSelectButton;
    /// Called as (button, index) after a radio button became unselected; nil for none.
    engine::Value onDeselectButton;

    /// How many radio buttons are selected.
    int selectedButtonsCount() const;
    /// Unselects every button, then selects the given one (an index, or one of the group's
    /// buttons as a display object) and reports it. A button that is not in the group changes
    /// nothing and prints a warning.
    void selectButton(const engine::Value& buttonOrIndex);
    /// Unselects the given button and reports it, unless it is unselected already or, without
    /// `force`, it is the only selected one.
    void deselectButton(const engine::Value& buttonOrIndex, bool force = false);
    /// Unselects every selected button, in list order, each reported.
    void deselectAllButtons();

    /// The index of a button given as an index or as one of the group's buttons.
    std::optional<int> indexOf(const engine::Value& buttonOrIndex) const;
    bool isSelected(int index) const;
};

using RadioButtonGroupPtr = std::shared_ptr<RadioButtonGroup>;

struct QVRadioButtons {
    /// A radio button group (the record, null counting as empty, gains the defaults):
    /// `buttonsParams` (list of pairs of state-button option records as the style factory's
    /// newStateButton takes them: the selected look, then the unselected look), `buttonOffset`
    /// (x 100, y 0: from one button to the next), `initialIndex` (1), `onSelectButton`,
    /// `onDeselectButton`. The release handlers of the looks are wrapped in the caller's records
    /// so that a release first selects (or tries to unselect) its button, then runs the owner's
    /// handler. No callback runs during construction.
    static RadioButtonGroupPtr new_(engine::TablePtr params);
};

} // namespace qv
