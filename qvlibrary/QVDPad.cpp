/*
 * Builds an on-screen direction pad and turns touches on it into events sent through the runtime.
 * new_ assembles the images, the touch area and the listener; onButtonTouch then finds the button
 * under the finger and updates two shared records, focusedTouches (which touch holds which button)
 * and pressedButtons (in order of pressing). Holding a button runs a delay timer, which starts a
 * refresh timer that repeats "pressed" for the latest button.
 */
#include "qvlibrary/QVDPad.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct Position {
    double x = 0, y = 0;
};

// Empty until load has run; dPadDefaultParams dereferences it unchecked, so new_ loads it first.
std::optional<Position>& loadedPosition() {
    static std::optional<Position> position;
    return position;
}

// The directions in drawing order: the params key and the button's constant.
struct Direction {
    const char* key;
    const char* id;
};
constexpr Direction kDirections[] = {{"left", kDPadLeft}, {"up", kDPadUp}, {"right", kDPadRight}, {"down", kDPadDown}};

// A fresh record each time: the defaults go into the caller's record as they are.
TablePtr dPadDefaultParams() {
    const Position p = *loadedPosition();
    TablePtr buttons = Table::make();
    for (const auto& d : kDirections)
        buttons->set(d.key, Table::of({{"id", d.id}}));
    return Table::of({{"x", p.x},
                      {"y", p.y},
                      {"padding", 0},
                      {"holdRefreshTime", 75},
                      {"anchorX", 0.5},
                      {"anchorY", 0.5},
                      {"buttons", buttons}});
}

// anchorX, anchorY of a record, or its referencePoint's when it names one.
std::pair<double, double> anchorOf(const TablePtr& record) {
    if (Value point = record->get("referencePoint"); !point.isNil())
        return convertReferencePointConstantsToAnchor(point);
    return {record->get("anchorX").numberOr(0.5), record->get("anchorY").numberOr(0.5)};
}

engine::DisplayObjectPtr frameImage(const TablePtr& entry, const char* nameKey) {
    const ImageSheetAndInfo sheet = newImageSheet(entry->get("imageSheet"), entry->get("sheetInfo"));
    return imageFromImageSheet(Value(sheet.sheet), Value(sheet.sheetInfo), entry->get(nameKey));
}

// Both images get the same anchor so that swapping them keeps the picture in place, and
// setPressed(false) leaves just the default one showing. A missing image is skipped.
DPadButtonPtr newButton(const TablePtr& entry) {
    auto button = std::make_shared<DPadButton>();
    button->id = entry->get("id");
    button->defaultImage = frameImage(entry, "defaultImageName");
    button->overImage = frameImage(entry, "overImageName");
    const auto [ax, ay] = anchorOf(entry);
    for (const auto& image : {button->defaultImage, button->overImage}) {
        if (!image) continue;
        image->setAnchor(ax, ay);
        button->insert(image);
    }
    button->setPosition(entry->get("xButtonOffset").numberOr(0), entry->get("yButtonOffset").numberOr(0));
    button->setPressed(false);
    return button;
}

} // namespace

Value DPadButton::get(std::string_view key) const {
    if (key == "id") return id;
    if (key == "pressed") return Value(pressed);
    return Group::get(key);
}

void DPadButton::setPressed(bool value) {
    pressed = value;
    if (overImage) overImage->setVisible(value);
    if (defaultImage) defaultImage->setVisible(!value);
}

void QVDPad::load() {
    loadedPosition() = Position{centerX() - 160, centerY() + 75};
}

DPadPtr QVDPad::new_(const TablePtr& given) {
    if (!loadedPosition()) load();
    TablePtr params = QVTable::insertDefaultKeys(given, dPadDefaultParams());
    auto pad = std::make_shared<DPad>();
    // The pad joins the stage before it is filled, so the catch below has to take it off again;
    // otherwise a throw would leave a half-built pad on screen.
    engine::insertIntoParentOrStage(nullptr, pad);
    try {
        if (Value time = params->get("holdDelayTime"); time.isNumber()) pad->holdDelayTime = time.asNumber();
        if (Value time = params->get("holdRefreshTime"); time.isNumber()) pad->holdRefreshTime = time.asNumber();
        TablePtr buttons = params->get("buttons").tableOr(Table::make());
        if (Value center = buttons->get("center"); center.truthy()) {
            if (auto image = QVStyle::newImage(center)) pad->insert(image);
        }
        for (const auto& d : kDirections) {
            TablePtr entry = buttons->get(d.key).tableOr();
            if (!entry) continue; // false: no button in that direction
            if (entry->get("id").isNil()) entry->set("id", d.id);
            DPadButtonPtr button = newButton(entry);
            pad->insert(button);
            // Keyed by the direction's constant, not by button->id, which the caller may have set:
            // buttonAt looks up by constant, while the events carry the id.
            pad->buttons[d.id] = button;
        }
        // The touch area: centred on the origin, the content plus the padding on every side.
        const engine::Bounds content = pad->localBounds();
        const double padding = params->get("padding").numberOr(0);
        // The larger reach on each axis is used for both sides, so the origin stays central, as
        // the triangles of buttonAt need. Content from -40 to 60 with padding 10 gives a half
        // width of 60 and a full width of 140.
        const double halfWidth = std::max(std::abs(content.xMin), std::abs(content.xMax));
        const double halfHeight = std::max(std::abs(content.yMin), std::abs(content.yMax));
        pad->touchArea = engine::newRect(pad.get(), 0, 0, content.empty() ? 2 * padding : 2 * halfWidth + 2 * padding,
                                         content.empty() ? 2 * padding : 2 * halfHeight + 2 * padding);
        // Hidden but still touchable, so the pad also gets touches that land between the buttons.
        pad->touchArea->setVisible(false);
        pad->touchArea->setTouchableWhileHidden(true);

        const auto [ax, ay] = anchorOf(params);
        pad->setAnchorChildren(true);
        pad->setAnchor(ax, ay);
        pad->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));

        // The closure is stored in the pad itself, so a shared pointer in it would keep the pad
        // alive for good.
        std::weak_ptr<DPad> weak = pad;
        pad->onButtonTouchClosure = Value([weak](const Args& args) -> Args {
            auto self = weak.lock();
            if (!self || args.empty() || !args[0].isTable()) return {};
            return {self->onButtonTouch(args[0].asTable())};
        });
        pad->addEventListener("touch", pad->onButtonTouchClosure);
    } catch (...) {
        pad->removeSelf();
        throw;
    }
    return pad;
}

// Events go to the runtime, not to the pad. The target is the pad for touches and the button for
// hold repeats. Without a runtime nothing is sent.
void DPad::dispatch(const char* phase, const DPadButtonPtr& button, const engine::ObjectPtr& target) {
    auto* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return;
    TablePtr event = Table::make();
    event->set("name", kDPadEvent);
    event->set("phase", phase);
    event->set("button", button->id);
    event->set("target", Value(target));
    runtime->dispatchEvent(event);
}

// Splits the pad's rectangle along its diagonals into four triangles that meet at the local
// origin. On a pad of 200 by 200 the point (30, -80) lies in the upper one, and the origin itself,
// a corner of all four, counts as up. Outside the rectangle there is no button.
DPadButtonPtr DPad::buttonAt(double touchX, double touchY) const {
    const engine::Point p = contentToLocal(touchX, touchY);
    const double hw = width() / 2, hh = height() / 2;
    const engine::Point origin{0, 0};
    struct Triangle {
        const char* id;
        engine::Point b, c;
    };
    // Tried in this order, edges included: a point on a diagonal goes to the earlier one.
    const Triangle triangles[] = {{kDPadUp, {-hw, -hh}, {hw, -hh}},
                                  {kDPadRight, {hw, -hh}, {hw, hh}},
                                  {kDPadDown, {-hw, hh}, {hw, hh}},
                                  {kDPadLeft, {-hw, -hh}, {-hw, hh}}};
    for (const auto& t : triangles) {
        if (!pPointInTriangle(p, origin, t.b, t.c)) continue;
        auto it = buttons.find(t.id);
        // The first triangle that holds the point decides, even when that direction has no button;
        // its neighbour is not tried.
        return it == buttons.end() ? nullptr : it->second;
    }
    return nullptr;
}

Value DPad::onButtonTouch(const TablePtr& event) {
    const Value phase = event->get("phase");
    const int id = static_cast<int>(event->get("id").numberOr(0));
    DPadButtonPtr under = buttonAt(event->get("x").numberOr(0), event->get("y").numberOr(0));
    auto held = focusedTouches.find(id);
    // A copy of the pointer, since releaseButton erases the map entry and the button is still
    // needed for the event.
    DPadButtonPtr holding = held == focusedTouches.end() ? nullptr : held->second;
    const engine::ObjectPtr self = shared_from_this();

    if (phase == Value("began")) {
        if (under && !under->pressed) {
            pressButton(under, id);
            dispatch("pressed", under, self);
        }
    } else if (phase == Value("moved")) {
        // With no button under the finger neither branch runs, and the touch keeps the button it
        // holds. Sliding from left to up sends "released" for left, then "pressed" for up; a touch
        // that began beside the buttons presses the first one it reaches.
        if (under && under == holding) {
            dispatch("moved", under, self);
        } else if (under) {
            if (holding) dispatch("released", holding, self);
            pressButton(under, id);
            dispatch("pressed", under, self);
        }
    } else if (phase == Value("ended") || phase == Value("cancelled")) {
        if (holding && holding->pressed) {
            releaseButton(id);
            dispatch("released", holding, self);
        }
    }
    return Value(true);
}

// Keeps a touch to one button at most by releasing the one it held. The new button goes to the end
// of pressedButtons, since refresh repeats the last one, and its hold delay starts afresh.
void DPad::pressButton(const DPadButtonPtr& button, int touchId) {
    if (!button) return;
    if (auto it = focusedTouches.find(touchId); it != focusedTouches.end()) {
        if (it->second == button) return;
        releaseButton(touchId);
    }
    button->setPressed(true);
    // The touch's later phases come to the pad's handler, which knows every button.
    setFocus(touchId);
    focusedTouches[touchId] = button;
    pressedButtons.push_back(button);
    resetHoldDelay();
    stopHoldRefresh();
}

void DPad::releaseButton(int touchId) {
    auto it = focusedTouches.find(touchId);
    if (it == focusedTouches.end()) return;
    DPadButtonPtr button = it->second;
    button->setPressed(false);
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->setFocus(nullptr, touchId);
    focusedTouches.erase(it);
    if (!pressedButtons.empty() && pressedButtons.back() == button) {
        stopHoldDelay();
        stopHoldRefresh();
    }
    if (auto found = std::find(pressedButtons.begin(), pressedButtons.end(), button); found != pressedButtons.end())
        pressedButtons.erase(found);
    // With left and then up held, letting go of up makes left the last again, and it repeats only
    // after a fresh delay.
    if (!pressedButtons.empty()) {
        resetHoldDelay();
        stopHoldRefresh();
    }
}

// Sends no "released" events. The ids are gathered first because releaseButton erases from the map
// being walked.
void DPad::releaseAllButtons() {
    std::vector<int> ids;
    for (const auto& [touchId, button] : focusedTouches)
        ids.push_back(touchId);
    for (int touchId : ids)
        releaseButton(touchId);
    stopHoldDelay();
    stopHoldRefresh();
}

// Without a delay time the refresh timer is not started, so holding a button gives no repeats.
void DPad::startHoldDelay() {
    if (!holdDelayTime) return;
    std::weak_ptr<DPad> weak = std::static_pointer_cast<DPad>(shared_from_this());
    startTimer(holdDelayTimerID, *holdDelayTime, Value([weak](const Args&) -> Args {
                   if (auto self = weak.lock()) self->startHoldRefresh();
                   return {};
               }));
}

void DPad::stopHoldDelay() {
    stopTimer(holdDelayTimerID);
}

void DPad::resetHoldDelay() {
    stopHoldDelay();
    startHoldDelay();
}

void DPad::startHoldRefresh() {
    if (!holdRefreshTime) return;
    std::weak_ptr<DPad> weak = std::static_pointer_cast<DPad>(shared_from_this());
    startTimer(holdRefreshTimerID, *holdRefreshTime,
               Value([weak](const Args&) -> Args {
                   if (auto self = weak.lock()) self->refresh();
                   return {};
               }),
               0);
}

void DPad::stopHoldRefresh() {
    stopTimer(holdRefreshTimerID);
}

// Repeats "pressed" for the last pressed button only; once none is held, it stops its own timer.
void DPad::refresh() {
    if (pressedButtons.empty()) {
        stopHoldRefresh();
        return;
    }
    DPadButtonPtr button = pressedButtons.back();
    dispatch("pressed", button, button);
}

} // namespace qv
