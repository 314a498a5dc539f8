/*
 * Lays out one recipe row and turns touches on its select button into a choice of that recipe.
 * new_ places the parts from both ends inward: the icon sits on the row's origin with the frame to
 * its right, the button takes the frame's right end, and name, stars, coin and reward share what
 * is left. touch follows one finger from press to lift and calls the play callback at the end,
 * while release puts the button back to rest however the press ends. The tutorial of the book
 * screen calls touch directly, so it must work without the button's own listener.
 */
#include "game/Screens/ContentPackSelection/LevelCell.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelectionStylesheet.hpp"
#include "game/Utils/CurrencyHolder.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <cmath>
#include <string>

namespace game {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

/// Scales the object to `height` units high, its proportions kept.
void scaleToHeight(const engine::DisplayObjectPtr& object, double height) {
    // Written as a negated comparison so that a height of zero, and also one that is not a number,
    // is turned away before the division. An object 80 units high brought to 40 gets scale 0.5 on
    // both axes.
    if (!object || !(object->height() > 0)) return;
    const double scale = height / object->height();
    object->setXScale(scale);
    object->setYScale(scale);
}

// Gives 0 for a missing recipe or a value not yet saved, so a recipe without a record counts as
// having no stars.
double savedNumber(const TablePtr& recipe, const char* key) {
    return recipe ? recipe->get("savedInfos")[key].numberOr(0) : 0;
}

} // namespace

std::shared_ptr<LevelCell> LevelCell::new_(const Params& params) {
    auto row = std::make_shared<LevelCell>();
    row->level = params.level;
    row->playCallback_ = params.playCallback;
    const TablePtr& recipe = params.level;

    row->background = qv::QVStyle::newImage(Value(PackSelectionStylesheet::frame(
        recipe && RecipeManager::hasRecipeIngredients(recipe) ? "icon_recipe_bg2" : "icon_recipe_bg")));
    scaleToHeight(row->background, kIconHeight);
    row->insert(row->background);
    // Uses the drawn width, after scaling. Without a background the row assumes a square icon, so
    // the frame still starts at a sensible place.
    const double backgroundWidth = row->background ? row->background->width() * row->background->xScale() : kIconHeight;

    const double stars = savedNumber(recipe, "stars");
    // One star is enough for the real icon; with none the locked picture is shown.
    row->icon = recipe ? (stars > 0 ? RecipeManager::getRecipeIconImage(recipe)
                                    : RecipeManager::getLockedRecipeIconImage(recipe))
                       : nullptr;
    if (row->icon) {
        scaleToHeight(row->icon, kIconHeight);
        row->icon->setPosition(0, 0);
        row->insert(row->icon);
    }

    // The frame, to the right of the icon and as high as the row.
    const double frameLeft = backgroundWidth / 2;
    const double frameRight = frameLeft + kFrameWidth;
    row->frame = qv::QVStyle::newBorder(engine::Table::of({{"style", "LevelCell"},
                                                           {"styleSheet", Value(PackSelectionStylesheet::get())},
                                                           {"width", kFrameWidth},
                                                           {"height", kHeight}}));
    if (row->frame) {
        row->frame->setPosition(frameLeft + kFrameWidth / 2, 0);
        row->insert(row->frame);
    }

    // The select button, at the row's right end, with its brightness at rest.
    row->playButtonImage = std::dynamic_pointer_cast<engine::Image>(
        qv::QVStyle::newImage(Value(PackSelectionStylesheet::frame("bt_selectrecipe_notpressed"))));
    const double buttonWidth = row->playButtonImage ? row->playButtonImage->width() : 0;
    // The words stand between the frame's left edge and the select button: the name on the upper
    // two lines, the stars and the reward on the lowest.
    const double textLeft = frameLeft + kTextInset;
    // The button's right edge stands 2 units inside the frame, so its left edge is at frameRight -
    // buttonWidth - 2, and the words stop kTextInset short of that. This must agree with the
    // button's position set further down.
    const double textRight = frameRight - buttonWidth - 2 - kTextInset;

    const std::string name = recipe ? recipe->get("recipeName").stringOr("") : "";
    row->title = PackSelectionStylesheet::text("RecipeTitle", name, textRight - textLeft, "left");
    if (row->title) {
        // A name too long for one line wraps onto the second at its full size; only a name that
        // two lines cannot hold takes a smaller size.
        const auto* text = dynamic_cast<const engine::Text*>(row->title.get());
        const double lineHeight = text ? text->layout().lineHeight : row->title->contentHeight();
        qv::QVText::shrinkToFit(*row->title, textRight - textLeft, 2 * lineHeight);
        row->title->setAnchor(0, 0.5);
        row->title->setPosition(textLeft, kNameY);
        row->insert(row->title);
    }

    // The reward: its value right-aligned against the button, the coin just left of it.
    const double value = recipe ? RecipeManager::getRecipeValue(recipe) : 0;
    row->rewardAmount = PackSelectionStylesheet::text("RewardAmount", Value(value).toString(), 0, "right");
    // The lowest line is filled from the right: coinRight and then starsRight move left by the
    // width of each part actually made plus a gap of 2. If the amount or the coin is missing, its
    // room goes to the next part.
    double coinRight = textRight;
    if (row->rewardAmount) {
        row->rewardAmount->setName("rewardAmount");
        row->rewardAmount->setAnchor(1, 0.5);
        row->rewardAmount->setPosition(textRight, kLowerLineY);
        row->insert(row->rewardAmount);
        coinRight -= row->rewardAmount->contentWidth() + 2;
    }
    double starsRight = coinRight;
    row->rewardCoin = GeneralStyle::image("coin_01");
    if (const auto& coin = row->rewardCoin) {
        coin->setXScale(kCoinScale);
        coin->setYScale(kCoinScale);
        coin->setPosition(coinRight - coin->width() * kCoinScale / 2, kLowerLineY);
        row->insert(coin);
        starsRight -= coin->width() * kCoinScale + 2;
    }
    // The stars from the left end of the lowest line; a meter of more stars than the room left of
    // the coin holds at full size is drawn smaller.
    row->starMeter = StarMeter::new_(int(savedNumber(recipe, "maxStars")), int(stars));
    if (row->starMeter) {
        const double width = row->starMeter->width();
        // With 60 units free, a meter 80 wide is scaled to 0.75 and one 50 wide stays at 1. The
        // position uses the scaled width, so the meter's left edge stays on textLeft in both
        // cases.
        const double scale = width > starsRight - textLeft && width > 0 ? (starsRight - textLeft) / width : 1;
        row->starMeter->setXScale(scale);
        row->starMeter->setYScale(scale);
        row->starMeter->setPosition(textLeft + width * scale / 2, kLowerLineY);
        row->insert(row->starMeter);
    }

    if (row->playButtonImage) {
        row->playButtonImage->setName("selectRecipe");
        row->playButtonImage->setFillEffect("filter.brightness");
        row->playButtonImage->setBrightness(0);
        row->playButtonImage->setPosition(frameRight - buttonWidth / 2 - 2, 0);
        row->insert(row->playButtonImage);
        std::weak_ptr<LevelCell> weak = row;
        // The listener is kept by the button, which the row holds, so a shared pointer here would
        // keep the row alive through its own child.
        row->touchListener = Value([weak](const Args& args) {
            auto self = weak.lock();
            return Args{Value(self && self->touch(args.empty() ? nullptr : args[0].tableOr()))};
        });
        row->playButtonImage->addEventListener("touch", row->touchListener);
    }

    if (params.hasDiamondChallange) {
        row->diamondMark = GeneralStyle::loopingSprite(
            {"bt_diamond_icon1", "bt_diamond_icon2", "bt_diamond_icon3", "bt_diamond_icon4"}, "loopAnimation", 500);
        if (row->diamondMark) {
            row->diamondMark->setName("diamondChallengeMark");
            // Centred on the frame's upper right corner and inserted last, so it lies over the
            // other parts.
            row->diamondMark->setPosition(frameRight, -kHeight / 2);
            row->insert(row->diamondMark);
        }
    }
    return row;
}

// Returns whether the row took the event. A press is remembered in touchId_ with its starting
// point, and later phases count only for that finger; release ends it.
bool LevelCell::touch(const TablePtr& event) {
    if (!event) return false;
    const std::string phase = event->get("phase").stringOr("");
    const int id = int(event->get("id").numberOr(0));
    const double x = event->get("x").numberOr(0), y = event->get("y").numberOr(0);
    if (phase == "began") {
        // Ties the finger to the button, so that its later events reach the button even after it
        // slides off the picture.
        if (playButtonImage) playButtonImage->setFocus(id);
        touchId_ = id;
        startX_ = x;
        startY_ = y;
        if (playButtonImage) playButtonImage->setBrightness(kPressedBrightness);
        return true;
    }
    // Turns away a second finger, and also the rest of a gesture already given up as a drag, since
    // release has emptied touchId_.
    if (!touchId_ || *touchId_ != id) return false;
    if (phase == "moved") {
        // Each axis is measured on its own from the starting point, and a move of exactly the
        // threshold still counts as a press. Beyond it the press is dropped, so a swipe that
        // begins on the button does not open the recipe.
        if (std::abs(x - startX_) > kDragThreshold || std::abs(y - startY_) > kDragThreshold) {
            release();
            return false;
        }
        return true;
    }
    if (phase == "ended") {
        // The press is cleaned up before the callback, which may leave the screen; the button is
        // then no longer lit or holding the finger.
        release();
        playSoundEffect("kSFXButtonMenuIn");
        if (playCallback_) playCallback_(*this, event);
        return true;
    }
    if (phase == "cancelled") {
        release();
        return true;
    }
    return false;
}

void LevelCell::release() {
    if (playButtonImage) playButtonImage->setBrightness(0);
    // Focus is given back only if this button still has it, so a focus that has since passed to
    // another object is left alone. touchId_ is cleared last because both runtime calls need it.
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && touchId_ &&
                                                          runtime->focusOf(*touchId_) == playButtonImage)
        runtime->setFocus(nullptr, *touchId_);
    touchId_.reset();
}

} // namespace game
