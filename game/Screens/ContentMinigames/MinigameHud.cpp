/*
 * Builds the strip, pause button and optional clock, and runs the timed sequence that shows a
 * grade. Parts are added twice, to the display group to be drawn and to the game object so that
 * start and stop reach them. A grade passes through a chain of callbacks: the word arrives, a
 * timer runs, the strip leaves, and the caller's function is called. The button's handler only
 * posts the pause signal; pausing is left to whoever listens for it.
 */
#include "game/Screens/ContentMinigames/MinigameHud.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kPauseWidth = 33, kPauseHeight = 37;
// The feedback strip's centre below the screen's top edge.
constexpr double kStripCentreY = 22;

TablePtr hudImage(const char* name) {
    return minigameHudFrame(name);
}

} // namespace

TablePtr MinigameHud::stylesheet() {
    const PathGlobals& p = paths();
    return Table::of({{"button", Value(Table::of({{"PauseButton", Value(hudImage("bt_pause"))}}))},
                      {"imageSheet", p.generalResourcesFolder + "MinigameHud-sheet.png"},
                      {"sheetInfo", p.generalResourcesPath + "MinigameHud-sheet"}});
}

void MinigameHud::registerStylesheet(qv::ModuleRegistry& registry, const std::string& folderPrefix) {
    registry.registerModule(folderPrefix + "MinigameStylesheet", [](const std::string&) { return Value(stylesheet()); });
}

double MinigameHud::stripBottom() {
    // Half the strip's height is added to its centre: a height of 40 would put the edge 42 below
    // the top of the screen.
    return qv::screenTop() + kStripCentreY + FeedBackEffect::kStripHeight / 2;
}

std::shared_ptr<MinigameHud> MinigameHud::new_(std::optional<double> clockTime) {
    // Creation and filling are separate because build calls shared_from_this, which needs an
    // owning shared_ptr to exist.
    auto hud = std::make_shared<MinigameHud>();
    hud->build(clockTime);
    return hud;
}

void MinigameHud::build(std::optional<double> clockTime, const qv::GameObjectCallbacks& callbacks) {
    std::shared_ptr<MinigameHud> hud = std::static_pointer_cast<MinigameHud>(shared_from_this());
    // Comes first, since the gameObject_insert calls below rely on these features.
    qv::QVGameObject::addFeaturesTo(*hud, callbacks, Minigames::signalSet());

    // Tests whether a time was given, not its value, so a time of 0 still makes a clock.
    if (clockTime) {
        // Inserted before the clock so that it lies beneath it. If the picture cannot be made, the
        // clock is still added.
        hud->clockBackground = qv::QVStyle::newImage(Value(hudImage("clock_background")));
        if (hud->clockBackground) {
            hud->clockBackground->setPosition(qv::screenLeft() + 40, qv::screenTop() + 40);
            hud->insert(hud->clockBackground);
        }
        hud->clock = Clock::new_(Table::of({{"totalTime", *clockTime}}));
        hud->clock->setPosition(qv::screenLeft() + 40, qv::screenTop() + 40);
        hud->clock->tintClock("Perfect");
        hud->insert(hud->clock);
        hud->gameObject_insert(*hud->clock);
    }

    hud->feedback = FeedBackEffect::new_(Table::of({{"kGameObjectNotifications", Value(Minigames::signalSetRecord())}}));
    hud->feedback->setPosition(qv::centerX(), qv::screenTop() + kStripCentreY);
    hud->insert(hud->feedback);
    hud->gameObject_insert(*hud->feedback);

    // The HUD owns the button, so a strong pointer in the handler would form a cycle and keep both
    // alive.
    std::weak_ptr<MinigameHud> weak = hud;
    hud->pauseButton = Utils::createSkellButton(Table::of({
        {"image", Value(hudImage("bt_pause"))},
        {"buttonWidth", kPauseWidth},
        {"buttonHeight", kPauseHeight},
        {"onRelease", Value([weak](const Args&) -> Args {
             if (auto self = weak.lock()) return {Value(self->pauseButtonEventClosure())};
             return {};
         })},
    }));
    if (hud->pauseButton) {
        hud->pauseButton->setName("pauseButton");
        // Works from the button's centre: 20 + 16.5 puts it 36.5 in from the right, and 18.5 + 5
        // puts it 23.5 down, leaving gaps of 20 and 5 at the edges.
        hud->pauseButton->setPosition(qv::screenRight() - 20 - kPauseWidth / 2, qv::screenTop() + kPauseHeight / 2 + 5);
        hud->insert(hud->pauseButton);
        hud->gameObject_insert(*hud->pauseButton);
    }
}

void MinigameHud::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

void MinigameHud::setFeedBackText(const TablePtr& params) {
    feedback->setText(params);
}

void MinigameHud::endFeedBackText(const TablePtr& params) {
    feedback->endEffectAnimation(params);
}

void MinigameHud::showGradeWord(double points, AfterGrade after, std::function<void()> done) {
    // The clock's tint uses the same conversion, so word and colour follow one scale. The word
    // serves below as both title and colour key.
    const std::string word = Utils::getResultForPoints(points);
    std::weak_ptr<MinigameHud> weak = std::static_pointer_cast<MinigameHud>(shared_from_this());
    auto leave = [weak, after, done](const Args&) -> Args {
        auto self = weak.lock();
        // If the HUD is gone by now, `done` is never run, so a caller must not count on it after
        // removing the HUD.
        if (!self) return {};
        auto finished = Value([done](const Args&) {
            if (done) done();
            return Args{};
        });
        if (after == AfterGrade::EndStrip)
            self->endFeedBackText(Table::of({{"callback", finished}}));
        else
            self->setFeedBackText(Table::of({{"textType", "OpeningMinigameFeedBackText"}, {"callback", finished}}));
        return {};
    };
    setFeedBackText(Table::of({
        {"time", constants().kFeedbackSlideDuration},
        {"title", word},
        {"textColor", word},
        {"textType", "MinigameFeedBackText"},
        {"callback", Value([weak, leave](const Args&) {
             // The delay starts from the strip's callback and not from the call to showGradeWord,
             // so the slide does not shorten the time the word stands.
             if (auto self = weak.lock()) self->startTimer(constants().kResultDelayTimer, Value(leave));
             return Args{};
         })},
    }));
}

bool MinigameHud::pauseButtonEventClosure() {
    playSoundEffect("kSFXPauseButton");
    // The back key and the pause button both end up here, so the two pause in the same way.
    qv::QVNotification::shared().notify(Value(constants().kMinigameGameObjectNotifications.pause));
    return true;
}

} // namespace game
