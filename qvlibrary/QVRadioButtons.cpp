/*
 * Builds a group of state buttons and moves the selection between them. A release runs a wrapped
 * handler, which calls selectButton or deselectButton on the group; these change the button states
 * and then tell the owner. The handlers know their button by its number alone, so the order of the
 * list must keep matching the numbers given at construction.
 */
#include "qvlibrary/QVRadioButtons.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <functional>
#include <string>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVRadioButtons";

// Replaces the record's release handler by one that runs `first`, then the previous handler
// with the event, giving the previous handler's results.
void wrapRelease(const TablePtr& record, std::function<void()> first) {
    // Read before the new handler is stored, since the wrapper has to call the old one and not
    // itself. The record is changed in place: one used for two looks collects both wrappers, and
    // the one added last runs first.
    Value previous = record->get("onRelease");
    record->set("onRelease", Value([previous, first = std::move(first)](const Args& args) -> Args {
                    first();
                    if (previous.isFunction()) return previous.call(args);
                    return {};
                }));
}

} // namespace

bool RadioButtonGroup::isSelected(int index) const {
    // Indexes start at 1, so with three buttons 0 and 4 answer false instead of reading outside
    // the list.
    if (index < 1 || index > int(buttons.size())) return false;
    return buttons[std::size_t(index) - 1]->currentStateIndex() == 1;
}

int RadioButtonGroup::selectedButtonsCount() const {
    int count = 0;
    for (int i = 1; i <= int(buttons.size()); ++i)
        if (isSelected(i)) ++count;
    return count;
}

// Turns either form of argument into a 1-based index. With three buttons the number 3 gives 3,
// while 0 and 4 give nothing; an object is matched by identity, not by its contents. Callers treat
// an empty result as "not in the group".
std::optional<int> RadioButtonGroup::indexOf(const Value& buttonOrIndex) const {
    if (buttonOrIndex.isNumber()) {
        auto n = buttonOrIndex.asInteger();
        if (n && *n >= 1 && *n <= static_cast<long long>(buttons.size())) return int(*n);
        return std::nullopt;
    }
    if (auto object = buttonOrIndex.asObjectOf<engine::DisplayObject>()) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == object) return int(i) + 1;
    }
    return std::nullopt;
}

void RadioButtonGroup::selectButton(const Value& buttonOrIndex) {
    auto index = indexOf(buttonOrIndex);
    if (!index) {
        printWarning(kUnit, "selectButton",
                     "no radio button " + injectiveToString(buttonOrIndex) + " in the group");
        return;
    }
    // The callbacks run owner code that may drop the last outside reference to the group; this one
    // keeps its members alive until the function ends.
    auto keep = std::static_pointer_cast<RadioButtonGroup>(self());
    // With button 1 selected, selectButton(3) reports (button 1, 1) as unselected, then sets
    // button 3 and reports (button 3, 3). During the first report no button is selected. Choosing
    // a button that is already selected reports it twice, unselected and then selected.
    deselectAllButtons();
    StateButtonPtr button = buttons[std::size_t(*index) - 1];
    button->setState(1);
    if (onSelectButton.isFunction()) onSelectButton.call({Value(button), Value(*index)});
}

void RadioButtonGroup::deselectButton(const Value& buttonOrIndex, bool force) {
    auto index = indexOf(buttonOrIndex);
    if (!index) {
        printWarning(kUnit, "deselectButton",
                     "no radio button " + injectiveToString(buttonOrIndex) + " in the group");
        return;
    }
    StateButtonPtr button = buttons[std::size_t(*index) - 1];
    if (button->currentStateIndex() == 2) return;
    // Keeps the last selection: with one button selected 1 - 1 is 0 and the call ends here, with
    // two selected 2 - 1 is 1 and it goes on.
    if (!force && selectedButtonsCount() - 1 < 1) return;
    button->setState(2);
    if (onDeselectButton.isFunction()) onDeselectButton.call({Value(button), Value(*index)});
}

void RadioButtonGroup::deselectAllButtons() {
    // A copy: a callback may change the list.
    const std::vector<StateButtonPtr> all = buttons;
    // Forced, as otherwise the last selected button would refuse to change.
    for (const auto& button : all)
        deselectButton(Value(button), true);
}

RadioButtonGroupPtr QVRadioButtons::new_(TablePtr params) {
    params = QVTable::insertDefaultKeys(params,
                                        Table::of({{"buttonsParams", Value(Table::make())},
                                                   {"buttonOffset", Value(Table::of({{"x", 100}, {"y", 0}}))},
                                                   {"initialIndex", 1}}));
    TablePtr entries = params->get("buttonsParams").tableOr();
    if (!entries)
        raiseError(kUnit, "new",
                   "buttonsParams expected a list, got " + injectiveToString(params->get("buttonsParams")));
    TablePtr offset = params->get("buttonOffset").tableOr();
    // A missing or non-numeric x or y counts as 0; with both at 0 the buttons lie on top of each
    // other.
    const double dx = offset ? offset->get("x").numberOr(0) : 0;
    const double dy = offset ? offset->get("y").numberOr(0) : 0;
    const Value initialIndex = params->get("initialIndex");

    auto group = std::make_shared<RadioButtonGroup>();
    group->onSelectButton = params->get("onSelectButton");
    group->onDeselectButton = params->get("onDeselectButton");
    // Done before the buttons exist, which is why a failure below has to take the group out again.
    engine::insertIntoParentOrStage(nullptr, group);
    // The handlers end up in the caller's records; a strong pointer there would keep the group
    // alive as long as the records. Once the group is gone, a release just runs the previous
    // handler.
    std::weak_ptr<RadioButtonGroup> weak = group;
    try {
        const std::vector<Value> pairs = entries->listValues();
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const int i = int(k) + 1;
            TablePtr pair = pairs[k].tableOr();
            TablePtr selected = pair ? pair->get(1).tableOr() : nullptr;
            TablePtr unselected = pair ? pair->get(2).tableOr() : nullptr;
            if (!selected || !unselected)
                raiseError(kUnit, "new",
                           "buttonsParams entry " + std::to_string(i) +
                               " expected a pair of look records (selected, unselected)");
            // Not forced, so releasing the only selected button leaves it selected.
            wrapRelease(selected, [weak, i] {
                if (auto g = weak.lock()) g->deselectButton(Value(i));
            });
            wrapRelease(unselected, [weak, i] {
                if (auto g = weak.lock()) g->selectButton(Value(i));
            });
            // With offset (100, 0) and initialIndex 2, button 1 starts unselected at x 0, button 2
            // selected at x 100 and button 3 unselected at x 200. An initialIndex that matches no
            // button leaves them all unselected.
            TablePtr stateParams =
                Table::of({{"states", Value(Table::list({Value(selected), Value(unselected)}))},
                           {"initialState", initialIndex == Value(i) ? 1 : 2},
                           {"x", (i - 1) * dx},
                           {"y", (i - 1) * dy}});
            StateButtonPtr button = QVStyle::newStateButton(stateParams);
            group->insert(button);
            group->buttons.push_back(button);
        }
    } catch (...) {
        // Comes before the cleanup, so whatever it rethrows leaves without touching the group.
        // Other errors first detach the half-built group and then reach the caller.
        rethrowFiberUnwind();
        group->removeSelf();
        throw;
    }
    return group;
}

} // namespace qv
