/*
 * Draws the front alert, or else the busy indicator, as display objects in one group on the
 * runtime's stage. The dialogs' change listener calls refresh(), which empties the group and
 * builds it again from the current state, so nothing drawn is updated in place. A tap on a button
 * goes back to NativeDialogs::answer(), whose change notice leads to the next refresh(). A
 * listener on each frame keeps the group in front and turns the spinner.
 */
#include "engine/services/NativeDialogsOverlay.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kBoxWidth = 260;
constexpr double kPadding = 14;
constexpr double kButtonHeight = 36;
constexpr double kButtonGap = 8;

/// A listener that takes every touch and tap, so nothing below the dialog reacts.
Value swallow() {
    return Value([](const Args&) -> Args { return {Value(true)}; });
}

/// A full-screen dimming rectangle that takes every touch.
void addBlocker(Group& group, const ScreenMetrics& m, double alpha) {
    // Rectangles are placed by their centre, hence the half width and half height added to the
    // screen's corner.
    auto dim = newRect(&group, m.screenLeft() + m.screenWidth() / 2, m.screenTop() + m.screenHeight() / 2,
                       m.screenWidth(), m.screenHeight());
    dim->setFillColor(Color{0, 0, 0, static_cast<float>(alpha)});
    dim->addEventListener("touch", swallow());
    dim->addEventListener("tap", swallow());
}

TextPtr addText(Group& group, const std::string& text, double x, double y, double width, double size,
                bool bold) {
    TextOptions options;
    options.text = text;
    options.x = x;
    options.y = y;
    options.width = width;
    options.fontSize = size;
    options.font = bold ? kSystemFontBold : kSystemFont;
    options.align = TextAlign::Center;
    auto t = newText(&group, options);
    t->setFillColor(Color{0.1f, 0.1f, 0.1f, 1});
    return t;
}

} // namespace

DialogOverlay::DialogOverlay(Runtime& runtime, NativeDialogs& dialogs)
    : runtime_(runtime), dialogs_(dialogs), group_(newGroup(&runtime.stage())) {
    group_->setName("nativeDialogs");
    dialogs_.setChangeListener([this] { refresh(); });
    frameListener_ = Value([this](const Args& args) -> Args {
        // Checked each frame, because the program may have put new objects on the stage above the
        // group.
        keepOnTop();
        if (spinner_ && !args.empty()) {
            double time = args[0].tableOr(Table::make())->get("time").numberOr(0);
            // Moves one dot position, 45 degrees, per 100 units of time: at 1250 the floor gives
            // 12, modulo 8 leaves 4, and the ring stands at 180 degrees.
            spinner_->setRotation(std::fmod(std::floor(time / 100), 8) * 45);
        }
        return {};
    });
    runtime_.addEventListener("enterFrame", frameListener_);
    // Alerts may have been queued before the overlay existed, and no change notice will come for
    // them.
    refresh();
}

DialogOverlay::~DialogOverlay() {
    // The change listener and the frame listener both capture this object, so they are taken off
    // before it goes.
    dialogs_.setChangeListener(nullptr);
    runtime_.removeEventListener("enterFrame", frameListener_);
    if (group_->parent()) group_->removeSelf();
}

void DialogOverlay::keepOnTop() {
    Group& stage = runtime_.stage();
    // Children count from 1 and the last is drawn on top; the group is moved only when something
    // else holds that place.
    if (stage.numChildren() > 0 && stage.child(stage.numChildren()) != group_) group_->toFront();
}

void DialogOverlay::refresh() {
    while (group_->numChildren() > 0)
        group_->remove(group_->numChildren());
    spinner_.reset();
    buttons_.clear();
    keepOnTop();
    const ScreenMetrics& m = runtime_.metrics();
    const double cx = m.centerX(), cy = m.centerY();

    if (AlertHandlePtr alert = dialogs_.frontAlert()) {
        addBlocker(*group_, m, 0.4);
        const double textWidth = kBoxWidth - 2 * kPadding;
        const std::size_t count = alert->buttons.size();
        // Two buttons side by side, more stacked.
        const bool row = count <= 2;
        // Three buttons stacked take 3 * 36 + 2 * 8 = 124 units.
        const double buttonsHeight = row ? kButtonHeight : count * kButtonHeight + (count - 1) * kButtonGap;
        TextLayout title = measureText(alert->title, kSystemFontBold, 17, textWidth);
        TextLayout message = measureText(alert->message, kSystemFont, 14, textWidth);
        // The same heights and gaps are walked through by y below; a change to one needs the same
        // change in the other.
        const double boxHeight =
            kPadding + title.height + kButtonGap + message.height + kPadding + buttonsHeight + kPadding;
        auto box = newRect(group_.get(), cx, cy, kBoxWidth, boxHeight, 10);
        box->setFillColor(Color{0.96f, 0.96f, 0.96f, 1});
        box->addEventListener("touch", swallow());
        box->addEventListener("tap", swallow());

        double y = cy - boxHeight / 2 + kPadding;
        if (!alert->title.empty())
            addText(*group_, alert->title, cx, y + title.height / 2, textWidth, 17, true);
        y += title.height + kButtonGap;
        if (!alert->message.empty())
            addText(*group_, alert->message, cx, y + message.height / 2, textWidth, 14, false);
        y += message.height + kPadding;

        // The text width is 260 - 2 * 14 = 232, so two buttons get (232 - 8) / 2 = 112 each and a
        // single one gets 232.
        const double buttonWidth = row ? (textWidth - (count - 1) * kButtonGap) / count : textWidth;
        for (std::size_t i = 0; i < count; ++i) {
            // With two buttons the centres fall at cx - 60 and cx + 60.
            double bx = row ? cx - textWidth / 2 + buttonWidth / 2 + i * (buttonWidth + kButtonGap) : cx;
            double by =
                row ? y + kButtonHeight / 2 : y + kButtonHeight / 2 + i * (kButtonHeight + kButtonGap);
            auto button = newRect(group_.get(), bx, by, buttonWidth, kButtonHeight, 6);
            button->setFillColor(Color{0.2f, 0.45f, 0.85f, 1});
            button->setName(alert->buttons[i]);
            const int index = static_cast<int>(i) + 1;
            // Held weakly, so a drawn button does not keep its alert alive; once that is gone,
            // lock() gives null and answer() refuses it.
            std::weak_ptr<AlertHandle> weak = alert;
            button->addEventListener("tap", Value([this, weak, index](const Args&) -> Args {
                                         // Answering the front alert runs refresh() from within
                                         // this tap and removes this very button, so nothing
                                         // captured is used after the call.
                                         dialogs_.answer(weak.lock(), index);
                                         return {Value(true)};
                                     }));
            button->addEventListener("touch", swallow());
            auto label = addText(*group_, alert->buttons[i], bx, by, 0, 15, true);
            label->setFillColor(Color{1, 1, 1, 1});
            label->setTouchableWhileHidden(false);
            buttons_.push_back({bx, by});
        }
        // An alert hides the busy indicator; the refresh after the last alert closes draws it
        // again if it is still on.
        return;
    }

    if (dialogs_.activityIndicatorVisible()) {
        addBlocker(*group_, m, 0.25);
        auto back = newRect(group_.get(), cx, cy, 72, 72, 12);
        back->setFillColor(Color{0.1f, 0.1f, 0.1f, 0.8f});
        // The dots sit around the origin of a group of their own, so rotating that group turns the
        // ring about its centre.
        spinner_ = newGroup(group_.get());
        spinner_->setPosition(cx, cy);
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            auto dot = newCircle(spinner_.get(), std::cos(a) * 20, std::sin(a) * 20, 4);
            // Opacity climbs from 0.25 for the first dot to 1 for the eighth, which makes the
            // turning visible.
            dot->setFillColor(Color{1, 1, 1, static_cast<float>(0.25 + 0.75 * i / 7.0)});
        }
    }
}

std::optional<Point> DialogOverlay::buttonPosition(int index) const {
    if (index < 1 || index > static_cast<int>(buttons_.size())) return std::nullopt;
    return buttons_[index - 1];
}

} // namespace engine
