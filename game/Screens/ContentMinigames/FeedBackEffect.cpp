/*
 * Shows short messages on a half-transparent strip, one text at a time. setText fades the bar in
 * for the first message and queues what arrives meanwhile; barStands then passes the queue to
 * placeText, which repeats, replaces or brings in a text through slideOut and slideIn.
 * endEffectAnimation sends the text off and fades the bar. Each step starts the next from the
 * completion of its transition, and these completions hold the strip weakly.
 */
#include "game/Screens/ContentMinigames/FeedBackEffect.hpp"

#include "game/Colors.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The text's moves in and out share one transition slot and the bar's fades share another, so the
// two are kept apart.
constexpr const char* kTextSlot = "text";
constexpr const char* kBarSlot = "bar";
constexpr const char* kOpeningStyle = "OpeningMinigameFeedBackText";

// Null params or a missing key give a nil value, which `call` passes over, so a callback is
// optional everywhere.
Value callbackOf(const TablePtr& params) {
    return params ? params->get("callback") : Value();
}

void call(const Value& callback) {
    if (callback.isFunction()) callback.call();
}

} // namespace

std::shared_ptr<FeedBackEffect> FeedBackEffect::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto strip = std::make_shared<FeedBackEffect>();
    strip->bg = std::make_shared<engine::Rect>(qv::screenWidth(), kStripHeight);
    strip->bg->setFillColor(engine::Color{1, 1, 1, 0.5f});
    strip->bg->setAlpha(0);
    strip->insert(strip->bg);
    // A table given here replaces the minigame signal set; any other value, nil included, falls
    // back to it.
    const Value notifications = params->get("kGameObjectNotifications");
    qv::QVGameObject::addFeaturesTo(*strip, {},
                                    notifications.isTable()
                                        ? qv::GameObjectNotifications::fromTable(notifications.asTable())
                                        : Minigames::signalSet());
    return strip;
}

void FeedBackEffect::setText(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    if (barFading) {
        // The bar is still fading in: this text follows the ones already waiting, in order.
        waiting.push_back(params);
        return;
    }
    if (!barShown) {
        // The first text waits for the bar: it fades in over 200 ms and only then does the text
        // move, so the player sees the strip before anything arrives on it.
        barShown = true;
        barFading = true;
        waiting.push_back(params);
        bg->setVisible(true);
        std::weak_ptr<FeedBackEffect> weak = std::static_pointer_cast<FeedBackEffect>(shared_from_this());
        transitionTo(Value(bg), Table::of({{"alpha", 1}, {"time", 200}, {"onComplete", Value([weak](const Args&) {
                                                                              if (auto self = weak.lock()) self->barStands();
                                                                              return Args{};
                                                                          })}}),
                     Value(kBarSlot));
        return;
    }
    placeText(params);
}

void FeedBackEffect::barStands() {
    // The flag drops before the queue is placed, so a setText made from a callback goes straight
    // to placeText instead of into a queue that nobody would empty. The swap keeps the loop on its
    // own list for the same reason.
    barFading = false;
    std::vector<TablePtr> texts;
    texts.swap(waiting);
    for (const TablePtr& params : texts) placeText(params);
}

void FeedBackEffect::placeText(const TablePtr& params) {
    const std::string title = params->get("title").isNil() ? std::string() : params->get("title").toString();
    // The test for `text` matters because textContent is also empty when nothing is shown: a first
    // message without a title would otherwise count as already there. A true repeat neither moves
    // nor sounds, and its callback runs at once.
    if (text && textContent == title) {
        call(callbackOf(params));
        return;
    }
    if (text) {
        std::weak_ptr<FeedBackEffect> weak = std::static_pointer_cast<FeedBackEffect>(shared_from_this());
        // The incoming message's "time" sets both the old text's exit and its own entry. Without
        // it the swap takes 400 ms out and then 300 ms in, 700 in all; with 250 it takes 500.
        slideOut(params->get("time").numberOr(400), [weak, params] {
            if (auto self = weak.lock()) self->slideIn(params);
        });
        return;
    }
    slideIn(params);
}

void FeedBackEffect::slideIn(const TablePtr& params) {
    const std::string title = params->get("title").isNil() ? std::string() : params->get("title").toString();
    const std::string style = params->get("textType").stringOr(kOpeningStyle);
    text = qv::QVStyle::newText(
        Table::of({{"label", title}, {"style", style}, {"styleSheet", GeneralStylesheet::kModule}}));
    textContent = title;
    if (!text) return;
    if (Value colorName = params->get("textColor"); colorName.isString()) {
        const std::vector<double> fill = Colors::components(colorName.asString());
        // The colour is applied only when the name yields components and the object really is a
        // Text; otherwise the style's own colour stays.
        if (auto shown = std::dynamic_pointer_cast<engine::Text>(text); shown && !fill.empty()) shown->setFillColor(fill);
    }
    // A grade word's large size would stand out of the strip: it takes the strip's height.
    qv::QVText::shrinkToFit(*text, qv::screenWidth(), bg ? bg->height() : 0);
    insert(text);
    // Starts beyond the left edge, by the text's full width: on a screen 320 wide a text of 100
    // starts at -160 - 100 = -260 and travels to 0. slideOut mirrors this and ends at 260.
    text->setPosition(-qv::screenWidth() / 2 - text->width(), 0);
    const bool opening = style == kOpeningStyle;
    const Value callback = callbackOf(params);
    auto arrived = Value([opening, title, callback](const Args&) {
        // The style is tested first, so an opening text titled "Fail" still gets the step sound;
        // with any other style the title "Fail" picks the error sound and the rest the score
        // sound.
        playSoundEffect(opening ? "kSFXMinigameStep"
                                     : title == "Fail" ? "kSFXMinigameStepError" : "kSFXMinigameStepScore");
        call(callback);
        return Args{};
    });
    transitionTo(Value(text),
                 Table::of({{"x", 0}, {"time", params->get("time").numberOr(300)}, {"transition", "outBack"},
                            {"onComplete", arrived}}),
                 Value(kTextSlot));
}

void FeedBackEffect::slideOut(double time, std::function<void()> done) {
    // The leaving object is captured because `text` may name another one by the time the slide
    // ends; the member is cleared only if it still names this one.
    engine::DisplayObjectPtr leaving = text;
    std::weak_ptr<FeedBackEffect> weak = std::static_pointer_cast<FeedBackEffect>(shared_from_this());
    auto gone = Value([weak, leaving, done](const Args&) {
        if (auto self = weak.lock()) {
            if (leaving) leaving->removeSelf();
            if (self->text == leaving) {
                self->text = nullptr;
                self->textContent.clear();
            }
        }
        // Runs after the old text is cleared, so a slideIn started here begins on an empty strip.
        // It runs even if the strip is gone, which is why the functions passed in lock their own
        // weak pointer.
        if (done) done();
        return Args{};
    });
    transitionTo(Value(leaving),
                 Table::of({{"x", qv::screenWidth() / 2 + leaving->width()}, {"time", time}, {"transition", "inBack"},
                            {"onComplete", gone}}),
                 Value(kTextSlot));
}

// The callback comes last, once the bar has faded: after 400 + 300 = 700 ms with a text showing,
// after 300 ms without one.
void FeedBackEffect::endEffectAnimation(const TablePtr& params) {
    const Value callback = callbackOf(params);
    std::weak_ptr<FeedBackEffect> weak = std::static_pointer_cast<FeedBackEffect>(shared_from_this());
    auto fadeBar = [weak, callback] {
        auto self = weak.lock();
        if (!self) return;
        self->transitionTo(Value(self->bg),
                           Table::of({{"alpha", 0},
                                      {"time", 300},
                                      {"onComplete", Value([callback](const Args&) {
                                           call(callback);
                                           return Args{};
                                       })}}),
                           Value(kBarSlot));
    };
    if (text)
        slideOut(400, fadeBar);
    else
        fadeBar();
}

Value FeedBackEffect::get(std::string_view key) const {
    // Gives the shown title as a string, not the display object, and nil when no text is up. Keys
    // not handled here go on to Group.
    if (key == "text") return text ? Value(textContent) : Value();
    if (key == "barShown") return barShown;
    return Group::get(key);
}

} // namespace game
