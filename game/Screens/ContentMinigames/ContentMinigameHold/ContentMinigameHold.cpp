/*
 * Plays a list of pouring entries one after another over a single recipient and finishes with the
 * average of their points. Each entry brings in a new ingredient figure, waits for its entrance,
 * then lets the HUD take touches and report points back. A failed entry ends the whole game at
 * once. Poured amounts add up across entries and are drawn in the recipient as a pool or as
 * specks. Most callbacks check that the game is still active, so one arriving after a stop does
 * not start another entry.
 */
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr const char* kType = "kHoldMinigame";
constexpr double kFigureLeaveMs = 300;

// These recipients are placed 40 units right of the centre; other names keep the recipient's own
// default position.
bool standsRightOfCentre(const std::string& recipient) {
    return recipient == "utensil_pangray" || recipient == "utensil_panred" || recipient == "utensil_fryingpan";
}

} // namespace

std::string ContentMinigameHold::modulePath() {
    return paths().minigameHoldContentScriptFile;
}

std::shared_ptr<ContentMinigameHold> ContentMinigameHold::new_(const qv::QVContentStackPtr& stack,
                                                             const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMinigameHold>();
    game->contentStack = stack;
    game->setUp(step, kType, false);
    // A null step or one of another kind falls back to a default HoldStep, whose entries come from
    // stepsOrDefault.
    game->params = step && step->is<RecipesData::HoldStep>() ? step->as<RecipesData::HoldStep>() : RecipesData::HoldStep{};
    game->entries = game->params.stepsOrDefault();

    // Inserted first, the locker lies below the backdrop and whatever is added after it.
    game->insert(qv::QVTouchLocker::newGlobalLocker(game.get()));
    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;

    const std::string recipientName = game->params.recipient.value_or(MinigameRecipient::kDefaultName);
    auto recipientParams = Table::of({{"name", recipientName}});
    if (standsRightOfCentre(recipientName)) recipientParams->set("x", qv::centerX() + 40);
    game->recipient = MinigameRecipient::new_(recipientParams);
    game->insert(game->recipient);
    // What the step before left in this recipient lies in it from the start and is passed on,
    // with what this step pours.
    CarriedFood left{recipientName, {}};
    // Food is taken over only when the recipient has the same name as the one it was left in;
    // otherwise the recipient starts without it.
    if (game->carriedIn && game->carriedIn->recipient == recipientName && game->recipient->recipient) {
        game->carriedPictures = game->carriedIn->showIn(*game->recipient, game->recipient->recipient->contentBounds().center(),
                                                        game->recipient->opening().center());
        left.pieces = game->carriedIn->pieces;
    }
    // Poured entries are passed on under a name joined from recipient and particle, so "bowl" and
    // "milk" would give "bowl_milk". Shaken ones are left out and show only as specks in this
    // game.
    for (const RecipesData::HoldEntry& entry : game->entries)
        if (!HoldIngredient::isShaken(entry.particleNameOrDefault()))
            left.pieces.push_back({recipientName + "_" + entry.particleNameOrDefault()});
    // With nothing carried in and nothing but shaken entries, foodLeft stays as it was.
    if (!left.pieces.empty()) game->foodLeft = left;

    game->holdHud = HoldHud::new_(game, game->params);
    game->hud = game->holdHud;
    game->insert(game->hud);
    return game;
}

void ContentMinigameHold::start() {
    results.clear();
    playEntry(0);
}

// Plays the entry at this index and, through the points callback, the ones after it. Running past
// the end finishes the game, so an empty list finishes at once with no points.
void ContentMinigameHold::playEntry(std::size_t index) {
    if (!active) return;
    if (index >= entries.size()) {
        finishWith(results);
        return;
    }
    std::weak_ptr<ContentMinigameHold> weak = std::static_pointer_cast<ContentMinigameHold>(shared_from_this());
    minigameStep(entries[index], [weak, index](double points) {
        auto self = weak.lock();
        if (!self || !self->active) return;
        self->results.push_back(points);
        // A result of -1 skips the remaining entries, and the points already earned do not soften
        // the failure.
        if (points == -1) {
            self->results.clear();
            self->finishWith({-1});
            return;
        }
        self->playEntry(index + 1);
    });
}

// Averages the points, or gives -1 if there are none or one of them is negative. Points of 3 and 2
// give 2.5, while 3 and -1 give -1 rather than 1.
void ContentMinigameHold::finishWith(const std::vector<double>& entryPoints) {
    double result = -1;
    const bool anyFailed = std::any_of(entryPoints.begin(), entryPoints.end(), [](double p) { return p < 0; });
    if (!entryPoints.empty() && !anyFailed)
        result = std::accumulate(entryPoints.begin(), entryPoints.end(), 0.0) / double(entryPoints.size());
    finish(result);
}

// Clears away the figure of the entry before, if there is one, and only then brings in the next.
// The first entry has nothing to wait for and goes straight to bringIn.
void ContentMinigameHold::minigameStep(const RecipesData::HoldEntry& entry, std::function<void(double)> onPoints) {
    if (!ingredient) {
        bringIn(entry, std::move(onPoints));
        return;
    }
    holdHud->hideBar();
    // This extra owner, captured below, keeps the leaving figure alive until its slide has ended,
    // even if the member changes meanwhile.
    HoldIngredientPtr leaving = ingredient;
    std::weak_ptr<ContentMinigameHold> weak = std::static_pointer_cast<ContentMinigameHold>(shared_from_this());
    transitionTo(Value(leaving),
                 Table::of({{"x", qv::screenRight() + leaving->contentBounds().width()},
                            {"time", kFigureLeaveMs},
                            {"transition", "inQuad"},
                            {"onComplete", Value([weak, leaving, entry, onPoints](const Args&) {
                                 // The figure is stopped and removed even when the game is gone or
                                 // inactive; only the next entry depends on the game.
                                 leaving->stop();
                                 leaving->removeSelf();
                                 auto self = weak.lock();
                                 if (!self || !self->active) return Args{};
                                 if (self->ingredient == leaving) self->ingredient = nullptr;
                                 self->bringIn(entry, onPoints);
                                 return Args{};
                             })}}),
                 Value("figure"));
}

void ContentMinigameHold::bringIn(const RecipesData::HoldEntry& entry, std::function<void(double)> onPoints) {
    // The last entry's share is banked before the new one starts from zero. After shares of 0.4
    // and then 0.3, the recipient shows 0.7.
    pouredBefore += pouredNow;
    pouredNow = 0;
    holdHud->setGoal(entry.goalPercentOrDefault());
    holdHud->setFeedBackText(Table::of({{"title", openingText()}, {"textType", "OpeningMinigameFeedBackText"}}));
    holdHud->showBar();
    ingredient = HoldIngredient::new_(entry);
    ingredient->init();
    ingredient->setPosition(qv::centerX(), qv::centerY() - 60);
    behindCounterGroup->insert(ingredient);
    std::weak_ptr<ContentMinigameHold> weak = std::static_pointer_cast<ContentMinigameHold>(shared_from_this());
    // The raw pointer serves only to compare identity and is never followed, so the callback
    // neither owns the figure nor keeps it alive.
    HoldIngredient* shown = ingredient.get();
    ingredient->showAnimation([weak, shown, onPoints] {
        auto self = weak.lock();
        if (!self || !self->active || self->ingredient.get() != shown) return;
        // Touch is enabled only from this callback, so a hold cannot begin while the figure is
        // still making its entrance.
        self->holdHud->enableTouch(onPoints);
    });
}

// Redraws what lies in the recipient for the current entry's share, from 0 to 1. It takes the
// total share so far and not an increment, so repeated calls with one value do not add up.
void ContentMinigameHold::showPoured(double share) {
    if (!recipient || !recipient->recipient || !ingredient) return;
    pouredNow = std::clamp(share, 0.0, 1.0);
    const engine::Bounds opening = recipient->opening();
    // An empty opening has no size to draw in, and the pool's flattening below divides by its
    // width. The share is already stored by then and still counts for later entries.
    if (opening.empty()) return;
    // The stream's colour, as its particles are born.
    engine::Color colour{1, 1, 1, 1};
    // Without an emitter the colour stays white, and a channel that is missing counts as 1.
    if (ingredient->emitter) {
        const engine::TablePtr stream = ingredient->emitter->parameters();
        auto channel = [&](const char* key) { return float(stream ? stream->get(key).numberOr(1) : 1.0); };
        colour = {channel("startColorRed"), channel("startColorGreen"), channel("startColorBlue"), 1};
    }
    // The sum is capped at a full recipient: 0.6 from before and 0.7 now draw as 1.
    const double amount = std::min(1.0, pouredBefore + pouredNow);
    const engine::Point centre = opening.center();
    if (HoldIngredient::isShaken(ingredient->entry.particleNameOrDefault())) {
        // Specks strewn over the middle of the opening, where what was cooked before lies, at
        // places fixed by their order so that more of them only add to those already there.
        constexpr double kMostSpecks = 70;
        // An amount of 0.5 asks for 35 specks. The loop below only adds, so a smaller amount later
        // removes none.
        const std::size_t wanted = std::size_t(std::lround(amount * kMostSpecks));
        while (specks.size() < wanted) {
            // A sunflower's pattern: each speck a golden angle on from the one before, further out.
            const double i = double(specks.size());
            // The square root keeps the specks evenly dense, since area grows with the square of
            // the distance. The first lies at about 0.08 of the reach and the 70th at nearly 1.
            const double angle = i * 2.39996, reach = std::sqrt((i + 0.5) / kMostSpecks);
            auto speck = std::make_shared<engine::Circle>(1.6);
            recipient->insert(speck);
            // The position is worked out in content coordinates and converted, because the speck
            // is a child of the recipient.
            const engine::Point at = recipient->contentToLocal(centre.x + std::cos(angle) * reach * opening.width() * 0.22,
                                                               centre.y + std::sin(angle) * reach * opening.height() * 0.36);
            speck->setPosition(at.x, at.y);
            speck->setFillColor(colour);
            speck->setStrokeColor({colour.r * 0.55, colour.g * 0.55, colour.b * 0.55, 1});
            speck->setStrokeWidth(0.8);
            specks.push_back(speck);
        }
        return;
    }
    // One circle is made on first use and then reshaped, so a later poured entry recolours and
    // enlarges the same pool.
    if (!poured) {
        poured = std::make_shared<engine::Circle>(1);
        recipient->insert(poured);
    }
    // The pool lies on the opening's floor and spreads towards its rim, flattened as the opening.
    const engine::Point at = recipient->contentToLocal(centre.x, centre.y + opening.height() * 0.08);
    poured->setPosition(at.x, at.y);
    // An opening 200 wide and 50 high gives a scale of 0.25, which turns the circle into a
    // matching ellipse.
    poured->setYScale(opening.height() / opening.width());
    poured->setFillColor({colour.r, colour.g, colour.b, 0.92f});
    // The square root makes the pool's area, not its radius, follow the amount. In an opening 200
    // wide a full pool has radius 92, and a quarter amount gives 46.
    poured->setRadius(opening.width() * 0.46 * std::sqrt(amount));
    poured->setVisible(amount > 0);
}

// Pairs with startReleaseAnimation: the sound started here runs until that call or a stop, and
// both do nothing between figures.
void ContentMinigameHold::startHoldAnimation() {
    if (!ingredient) return;
    ingredient->playAnimation("hold");
    ingredient->startSound();
}

void ContentMinigameHold::startReleaseAnimation() {
    if (!ingredient) return;
    ingredient->playAnimation("release");
    ingredient->stopSound();
}

// Only the figure is stopped; the pool and the specks stay in the recipient.
void ContentMinigameHold::kindStop() {
    if (ingredient) ingredient->stop();
}

void ContentMinigameHold::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMinigameHold>(registry, modulePath());
    const std::string folder = paths().minigameHoldContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMinigameConstants", false);
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
