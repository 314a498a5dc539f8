/*
 * Puts the upright power bar together from HUD pictures and keeps its fill, goal arrow and value
 * arrow on one vertical scale. The cap picture is measured during construction, and the
 * `barHeight` and `zeroPosition` taken from it feed `heightOf`, which places both the goal and the
 * value. Setting a goal also sends the value arrow back to 0 %, so a value has to be set after the
 * goal.
 */
#include "game/Screens/ContentMinigames/GrowingBar.hpp"

#include "engine/display/Mask.hpp"
#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <algorithm>

namespace game {

using engine::Table;
using engine::Value;

namespace {

engine::DisplayObjectPtr hudImage(const char* name) {
    return qv::QVStyle::newImage(Value(minigameHudFrame(name)));
}

} // namespace

std::shared_ptr<GrowingBar> GrowingBar::new_() {
    auto bar = std::make_shared<GrowingBar>();
    if (auto frame = hudImage("power_bar")) {
        frame->setRotation(90);
        frame->setXScale(0.9);
        frame->setYScale(0.9);
        bar->insert(frame);
    }
    bar->fillGroup = std::make_shared<engine::Group>();
    bar->insert(bar->fillGroup);
    bar->fillImage = hudImage("bar_gradient");
    if (bar->fillImage) {
        bar->fillImage->setRotation(90);
        bar->fillGroup->insert(bar->fillImage);
    }
    // The mask belongs to the group while setGoal moves the image inside it, so the window stays
    // put as the gradient shifts.
    if (auto mask = engine::newMask(paths().generalResourcesFolder + "bar_gradientmask.png")) {
        mask->maskRotation = 90;
        mask->maskScaleX = 0.25;
        mask->maskScaleY = 0.3;
        bar->fillGroup->setMask(mask);
    }
    bar->topImage = hudImage("bar_gradienttop");
    if (bar->topImage) {
        bar->topImage->setRotation(90);
        bar->insert(bar->topImage);
        // Turned upright, the cap's frame width is the bar's height.
        bar->barHeight = bar->topImage->width() - 5;
    }
    // With a height of 200 the zero is at y 100: 50 % then lies at 0 and 100 % at -100, since y
    // grows downwards.
    bar->zeroPosition = bar->barHeight / 2;
    bar->goalArrow = hudImage("bar_goalarrow");
    if (bar->goalArrow) {
        bar->goalArrow->setRotation(90);
        bar->goalArrow->setX((bar->topImage ? bar->topImage->height() : 0) - 30);
        bar->insert(bar->goalArrow);
    }
    bar->arrow = hudImage("bar_gradientarrow");
    if (bar->arrow) bar->insert(bar->arrow);
    // Comes last because it needs the measured height and the pieces it moves.
    bar->setGoal();
    return bar;
}

void GrowingBar::setGoal(double percent) {
    goalPercent = percent;
    const double y = heightOf(percent);
    if (fillImage) fillImage->setY(y);
    if (goalArrow) goalArrow->setY(y);
    resetPercent();
}

// With a bar height of 200, a span of 20 and a fill 160 wide, the fill must be 2 * 200 * 20 / 100
// = 80 units long, a scale of 0.5.
void GrowingBar::setBandSpan(double percent) {
    if (!fillImage || fillImage->width() <= 0) return;
    // Turned upright, the fill's frame width runs along the scale.
    fillImage->setXScale(percent > 0 ? 2 * barHeight * percent / 100 / fillImage->width() : 1);
}

void GrowingBar::resetPercent() {
    currentPercent = 0;
    if (arrow) arrow->setY(zeroPosition);
}

// Capped at the top end alone: 130 becomes 100, while a negative percentage puts the arrow below
// the zero.
void GrowingBar::setValue(double percent) {
    currentPercent = std::min(percent, 100.0);
    if (arrow) arrow->setY(heightOf(currentPercent));
}

Value GrowingBar::get(std::string_view key) const {
    if (key == "barHeight") return barHeight;
    if (key == "zeroPosition") return zeroPosition;
    if (key == "goalPercent") return goalPercent;
    if (key == "currentPercent") return currentPercent;
    return Group::get(key);
}

} // namespace game
