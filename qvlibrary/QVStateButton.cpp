/*
 * Shows one of several buttons at a time, in two forms. The first is a group that keeps its
 * buttons and their state values in two parallel lists, plus a map from value to 1-based index.
 * indexOf turns an index or a value into a checked index, and setState alone changes the current
 * index, so stepping forwards or backwards goes through it. The second form is a plain group whose
 * release handlers do the switching themselves.
 */
#include "qvlibrary/QVStateButton.hpp"

#include "engine/widget/Theme.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVTable.hpp"

#include <cmath>
#include <string>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVStateButton";

// A value that can stand as a key of the value map (numbers are indexes and never get there).
bool usableStateValue(const Value& v) {
    return !v.isNil() && !v.isNumber();
}

} // namespace

StateButton::StateButton() : states_(Table::make()) {
    setAnchorChildren(true);
}

std::shared_ptr<StateButton> StateButton::of(const engine::DisplayObject& button) {
    auto group = std::dynamic_pointer_cast<StateButton>(button.parent());
    if (!group) return nullptr;
    // The parent alone proves too little: another object inserted into the group has the same
    // parent but is no state's button.
    for (const auto& b : group->buttons_)
        if (b.get() == &button) return group;
    return nullptr;
}

Value StateButton::stateOf(const engine::DisplayObject& button) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].get() == &button) return values_[i];
    return {};
}

// Both kinds of key end in the same range check, so callers can subtract 1 and index buttons_
// without further tests. With three buttons, 3 gives 3, while 0, 4, nil and an unknown value give
// nothing.
std::optional<int> StateButton::indexOf(const Value& indexOrState) const {
    Value index = indexOrState;
    if (!indexOrState.isNumber()) {
        if (indexOrState.isNil()) return std::nullopt;
        index = states_->get(indexOrState);
    }
    if (!index.isNumber()) return std::nullopt;
    auto whole = index.asInteger();
    if (!whole || *whole < 1 || *whole > static_cast<long long>(buttons_.size())) return std::nullopt;
    return int(*whole);
}

void StateButton::setState(const Value& indexOrState) {
    auto index = indexOf(indexOrState);
    if (!index) return;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(int(i) + 1 == *index);
    currentIndex_ = index;
}

const Value& StateButton::currentState() const {
    static const Value none;
    return currentIndex_ ? values_[std::size_t(*currentIndex_) - 1] : none;
}

void StateButton::goToNextState() {
    int n = numberOfStates();
    if (n == 0) return;
    // No current state counts as 0, so the step lands on 1. With three states, 1 goes to 2 and 3
    // wraps to 1.
    int current = currentIndex_.value_or(0);
    setState(current >= n ? 1 : current + 1);
}

void StateButton::goToPreviousState() {
    int n = numberOfStates();
    if (n == 0) return;
    // Here no current state counts as 1, which wraps to the last: with three states, none and 1
    // both go to 3.
    int current = currentIndex_.value_or(1);
    setState(current <= 1 ? n : current - 1);
}

WidgetButtonPtr StateButton::getButtonForState(const Value& indexOrState) const {
    auto index = indexOf(indexOrState);
    if (!index) return nullptr;
    return buttons_[std::size_t(*index) - 1];
}

WidgetButtonPtr StateButton::currentStateButton() const {
    if (!currentIndex_) return nullptr;
    return buttons_[std::size_t(*currentIndex_) - 1];
}

void StateButton::removeTouchListeners() {
    for (const auto& button : buttons_)
        button->clearHandlers();
}

Value StateButton::get(std::string_view key) const {
    if (key == "currentStateIndex") return currentIndex_ ? Value(*currentIndex_) : Value();
    if (key == "currentState") return currentState();
    if (key == "initialState") return initialState_;
    return Group::get(key);
}

StateButtonPtr QVStateButton::newButton(const TablePtr& given) {
    TablePtr params =
        QVTable::insertDefaultKeys(given, Table::of({{"states", Value(Table::make())}, {"initialState", 1}}));
    TablePtr states = params->get("states").tableOr();
    if (!states)
        raiseError(kUnit, "newButton", "states expected a list, got " + params->get("states").toString());

    auto group = std::make_shared<StateButton>();
    // The group is on the stage before its buttons exist, so a failure below has to take it off
    // again.
    engine::insertIntoParentOrStage(nullptr, group);
    TablePtr theme = engine::widget::themeRecord("button");
    const std::vector<Value> entries = states->listValues();
    try {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TablePtr options = entries[i].tableOr();
            if (!options)
                raiseError(kUnit, "newButton",
                           "state " + std::to_string(i + 1) + " expected a table, got " +
                               std::string(entries[i].typeName()));
            WidgetButtonPtr button = WidgetButton::create(options, theme);
            group->insert(button);
            // buttons_ and values_ must grow together, nil values included, since stateOf and
            // currentState use one position for both. A later duplicate overwrites the map entry:
            // for values on, off, on, the map ends with on as 3, while stateOf still gives on for
            // the first button.
            group->buttons_.push_back(button);
            Value state = options->get("state");
            group->values_.push_back(state);
            if (usableStateValue(state)) group->states_->set(state, Value(int(i) + 1));
        }
    } catch (...) {
        rethrowFiberUnwind();
        group->removeSelf();
        throw;
    }
    group->initialState_ = params->get("initialState");
    // This must follow the loop, because setState checks the range against the buttons already
    // added and shows or hides only those.
    group->setState(group->initialState_);
    return group;
}

engine::GroupPtr QVStateButton::new_(const TablePtr& given) {
    TablePtr params = given ? given : Table::make();
    TablePtr images = params->get("buttons").tableOr();
    assertThat(images && images->length() > 1, "assertion failed!");
    TablePtr overs = params->get("buttonsOver").tableOr();
    if (!overs) raiseError(kUnit, "new", "buttonsOver expected a list");
    TablePtr onPress = params->get("onPressArray").tableOr();
    if (!onPress) raiseError(kUnit, "new", "onPressArray expected a list");
    TablePtr onRelease = params->get("onReleaseArray").tableOr();
    if (!onRelease) raiseError(kUnit, "new", "onReleaseArray expected a list");

    auto group = std::make_shared<engine::Group>();
    engine::insertIntoParentOrStage(nullptr, group);
    const int count = int(images->length());
    Value shown = params->get("defaultVisible");
    // The row's buttons, held weakly by the release handlers (the row holds them firmly).
    auto row = std::make_shared<std::vector<std::weak_ptr<LegacyButton>>>();
    for (int i = 1; i <= count; ++i) {
        TablePtr options = Table::of({{"defaultSrc", images->get(i)}, {"overSrc", overs->get(i)}});
        options->set("onPress", Value([onPress, i](const Args&) -> Args {
                         if (Value f = onPress->get(i); f.isFunction()) f.call();
                         return {Value(true)};
                     }));
        options->set("onRelease", Value([row, onRelease, i, count](const Args&) -> Args {
                         // A 0-based position, so i itself already means the button after i: with
                         // three buttons, 1 gives position 1 (button 2) and 3 gives position 0
                         // (button 1). The caller's handler runs after the switch.
                         std::size_t next = i == count ? 0 : std::size_t(i);
                         if (auto mine = (*row)[std::size_t(i) - 1].lock()) mine->setVisible(false);
                         if (auto other = (*row)[next].lock()) other->setVisible(true);
                         if (Value f = onRelease->get(i); f.isFunction()) f.call();
                         return {Value(true)};
                     }));
        std::shared_ptr<LegacyButton> button;
        try {
            button = QVUI::newButton(options);
        } catch (...) {
            rethrowFiberUnwind();
            group->removeSelf();
            throw;
        }
        group->insert(button);
        // The handlers made above share this vector and read it only on release, so they also find
        // buttons added after their own. The push order makes button i sit at position i - 1.
        row->push_back(button);
        // Without a numeric defaultVisible, or with one outside the list, every button starts
        // hidden.
        button->setVisible(shown.isNumber() && shown.asNumber() == double(i));
    }
    return group;
}

} // namespace qv
