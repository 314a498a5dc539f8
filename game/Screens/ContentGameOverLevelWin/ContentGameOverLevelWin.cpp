/*
 * Settles a finished recipe run and then shows the outcome step by step. The start hands
 * calculateResults() to the base, which pays the rewards and leaves the average and the goals in
 * members that the later steps read. The title and a blinking text then wait for a touch; it
 * brings in the results page, whose rows are stamped in turn, followed by the share button and the
 * reward box with its OK button. Each step starts from the completion of the one before, through
 * weak references, and a step whose picture or button couldn't be made is passed over.
 */
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWin.hpp"

#include "game/Constants.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWinStylesheet.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Screens/ContentPicture/PictureCamera.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <cmath>
#include <vector>

namespace game {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The dish that is shown without the plate; build() compares the recipe's `finalDishName` with it.
constexpr const char* kPlainDish = "final_chocolatemousse";

} // namespace

std::string ContentGameOverLevelWin::modulePath() {
    return paths().gameOverLevelWinContentScriptFile;
}

std::shared_ptr<ContentGameOverLevelWin> ContentGameOverLevelWin::new_(const qv::QVContentStackPtr& stack,
                                                                       const TablePtr& params) {
    auto screen = std::make_shared<ContentGameOverLevelWin>();
    screen->contentStack = stack;
    // build() reads `recipe` and `hud`, which this class never assigns itself, so the base's setup
    // goes first.
    screen->buildEndScreen(params, "ContentGameOverLevelWin");
    screen->build();
    screen->setVisible(false);
    addScreenLifecycle(screen);
    return screen;
}

void ContentGameOverLevelWin::build() {
    const double cx = qv::centerX(), cy = qv::centerY();
    const PathGlobals& p = paths();
    // Plate, food and smoke share one group, so they move aside together when the page comes in
    // and shareAction() can photograph them without the rest of the screen.
    dishGroup = std::make_shared<engine::Group>();
    dishGroup->setName("dish");
    dishGroup->setPosition(cx, cy + 30);
    insert(dishGroup);
    const std::string dishName = recipe ? recipe->get("finalDishName").stringOr("") : "";
    // The plate and the dish share one canvas: each stands for all of it, so the dish lies on
    // the plate by its offset in the canvas.
    auto dishImage = [&](const std::string& name) -> engine::DisplayObjectPtr {
        return newUntrimmedImage(
            Table::of({{"name", name},
                       {"imageSheet", p.finalDishesResourcesFolder + name + "-sheet.png"},
                       {"sheetInfo", p.finalDishesResourcesPath + name + "-sheet"}}));
    };
    if (auto plate = dishImage("finalbase")) {
        // The plate is inserted before the food and so lies behind it. A recipe without a dish
        // name shows the plate alone.
        plate->setVisible(dishName != kPlainDish);
        dishGroup->insert(plate);
    }
    if (!dishName.empty())
        if (auto food = dishImage(dishName)) dishGroup->insert(food);
    smoke = qv::QVParticleLoader::newEmitter(Table::of(
        {{"filePath", "assets/Particles/pansmoke.json"}, {"textureFileName", "particle_smoke.png"}}));
    if (smoke) {
        smoke->setPosition(0, -20);
        dishGroup->insert(smoke);
        // The emitter is inserted for cold dishes too and is explicitly stopped for them.
        if (recipe && recipe->get("hotDish").truthy())
            smoke->start();
        else
            smoke->stop();
    }

    titleImage = qv::QVStyle::newImage(Value(EndScreenStylesheet::frame("endgame_win")));
    if (titleImage) {
        titleImage->setName("endgame_win");
        titleImage->setPosition(cx, qv::screenTop() + 75);
        // Starts almost flat; animateTitle() opens it to its full height.
        titleImage->setYScale(0.001);
        insert(titleImage);
    }
    tapText = qv::QVStyle::newText(Table::of({{"label", "Tap to continue"},
                                              {"style", "BottomText"},
                                              {"styleSheet", EndScreenStylesheet::modulePath()},
                                              {"x", cx},
                                              {"y", qv::screenBottom() - 25}}));
    if (tapText) {
        tapText->setAlpha(0);
        insert(tapText);
    }
    if (hud) insert(hud);

    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    // Kept in a member because adding and removing a listener must be given the same value. Once
    // the screen is gone the listener still answers true, so the touch counts as handled.
    touchListener_ = Value([weak](const Args&) -> Args {
        auto self = weak.lock();
        return {Value(self ? self->onTouch() : true)};
    });
}

void ContentGameOverLevelWin::screenStart(const qv::QVContentStackPtr& given) {
    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    startEndScreen(
        given, "kSFXResultWin", [this] { calculateResults(); },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->animateTitle([weak] {
                auto me = weak.lock();
                // The title takes 1000 ms with its delay. A screen stopped meanwhile must not get
                // the listener, since screenStop() has already done its removal.
                if (!me || !me->active) return;
                me->addEventListener("touch", me->touchListener_);
                me->animateTapMessage();
            });
        });
    playSoundEffect("kBGMMenu");
}

void ContentGameOverLevelWin::screenStop() {
    // The box exists only after the last row has been stamped, so a screen stopped earlier has
    // none.
    if (rewardBox) rewardBox->gameObject_stop();
    // Needed when the screen stops before any tap; after a tap onTouch() has already removed it.
    removeEventListener("touch", touchListener_);
    EndScreen::screenStop();
}

// Works out the average and the goals, gives the star and stages the credits, then writes
// everything in one commit. What it leaves in the members is the input of the results page and the
// reward box.
void ContentGameOverLevelWin::calculateResults() {
    // The flag keeps a second start of the screen from paying again. Without a recipe nothing is
    // settled and the flag stays down.
    if (settled_ || !recipe) return;
    settled_ = true;
    const double n = static_cast<double>(minigames->length());
    double sum = 0;
    for (int i = 1; i <= static_cast<int>(n); ++i) {
        TablePtr entry = minigames->get(i).tableOr();
        // An entry without a result adds 0 but still counts in the divisor: {1, 0.8, none}
        // averages 1.8 / 3 = 0.6.
        sum += entry ? entry->get("result").numberOr(0) : 0;
    }
    average = sum / n;
    const std::string name = recipeName();
    // The star, the diamond challenge and the reward's credits are one change: the settings are
    // held and the balances staged until they are written together at the end.
    qv::QVSettingsFile::HeldSaves held;
    qv::QVCreditsModule& credits = qv::QVCredits();
    std::vector<qv::QVCreditsModule::PendingChange> rewards;

    // Read before addStar() can change the recipe's saved stars, while the recipe's value below is
    // read after it. Keep that order, as both are asked of the same recipe.
    starBonus = RecipeManager::getStarCoinBonus(recipe);
    if (!std::isfinite(starBonus)) starBonus = 0;
    TablePtr saved = recipe->get("savedInfos").tableOr();
    const double stars = saved ? saved->get("stars").numberOr(0) : 0;
    const double maxStars = saved ? saved->get("maxStars").numberOr(1) : 1;
    // A recipe that already has its full stars gets no `starGoal`, and the results page is then
    // given none.
    if (stars < maxStars) {
        if (auto percent = Utils::getRecipeGoalPercentforStar(maxStars)) {
            // Results are fractions and the goal is a percentage: 80 becomes 0.8, which an average
            // of exactly 0.8 reaches. The goal is stored before the comparison, so the page
            // receives it for a missed star too.
            starGoal = *percent / 100;
            if (*starGoal <= average) {
                goalReached = true;
                RecipeManager::addStar(recipe);
                char action[32];
                // `maxStars` is a double; the format drops its decimals, so 2 gives
                // "Star2Reached".
                std::snprintf(action, sizeof action, "Star%.0fReached", maxStars);
                qv::sendEventHit("End Game", action, name);
            }
        }
    }
    recipeValue = RecipeManager::getRecipeValue(recipe);

    const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
    const Value bookIndex = book ? book->get("index") : Value();
    const Value recipeIndex = recipe->get("index");
    // The challenge counts only if both its pack and its level match the book and the recipe just
    // played. Any missing number means no match.
    if (challenge.pack && challenge.level && bookIndex.isNumber() && recipeIndex.isNumber() &&
        *challenge.pack == bookIndex.asNumber() && *challenge.level == recipeIndex.asNumber()) {
        // Playing the challenged recipe uses the challenge up whether or not the goal is reached,
        // as the data is cleared before the comparison. The goal itself comes from the copy in
        // `challenge`, taken before the clearing.
        DiamondChallengeManager::clearAllDiamondChallengeData();
        diamondGoal = challenge.diamondGoal;
        diamondReward = DiamondChallengeManager::getDiamondReward();
        if (diamondGoal && *diamondGoal <= average) {
            rewards.push_back(credits.stageAdd("kCreditDiamonds", *diamondReward));
            qv::sendEventHit("End Game", "CompletedDiamondChallenge", name);
        }
    }
    // Comes after the old challenge has been judged, so that the new one can't take its place in
    // the comparison above. During the tutorial none is drawn.
    if (!TutorialManager::isTutorialActive()) DiamondChallengeManager::drawNewDiamondChallenge();

    // One change carries both amounts: a value of 50 and a bonus of 20 stage 70 when the star was
    // reached and 50 when not.
    rewards.push_back(credits.stageAdd("kCreditCoins", recipeValue + (goalReached ? starBonus : 0)));
    // The balances go into the same commit as the held settings, and the changes are announced
    // only after it has succeeded.
    if (held.commit({{qv::kQVCreditsFileName, credits.balances()}})) {
        for (const auto& change : rewards)
            credits.announce(change, true);
    } else {
        // Not stored: the settings went back with the failed commit, the balances go back here,
        // so no later save keeps the star without its coins or the coins without the star.
        credits.unstage(rewards);
        // The star given by addStar() went back with the settings, so the total is brought up to
        // date again.
        PacksManager().updateTotalStars();
    }
    qv::sendEventHit("End Game", "FinishedRecipe", name, Value(average));
}

// Without a title picture the completion runs at once, so the screen still gets its touch
// listener.
void ContentGameOverLevelWin::animateTitle(std::function<void()> onComplete) {
    if (!titleImage) {
        if (onComplete) onComplete();
        return;
    }
    transitionTo(Value(titleImage), Table::of({{"yScale", 1},
                                               {"time", 400},
                                               {"delay", 600},
                                               {"transition", "outQuad"},
                                               {"onComplete", Value([onComplete](const Args&) {
                                                    if (onComplete) onComplete();
                                                    return Args{};
                                                })}}));
}

// Loops without end under a name of its own, by which startPageAnimation() can cancel it.
void ContentGameOverLevelWin::animateTapMessage() {
    if (!tapText) return;
    transitionTo(
        Value(tapText),
        Table::of({{"alpha", 1}, {"time", 1000}, {"iterations", -1}, {"transition", "continuousLoop"}}),
        Value(kTapTextTransition));
}

bool ContentGameOverLevelWin::onTouch() {
    // Removed before anything else, so that a second touch can't start the page twice.
    removeEventListener("touch", touchListener_);
    if (!active) return true;
    playSoundEffect("kSFXButtonMenuIn");
    startPageAnimation();
    return true;
}

// Clears the title and the tap text away and, once the text has faded, brings in the page. Called
// from onTouch(), so calculateResults() has had its turn by then.
void ContentGameOverLevelWin::startPageAnimation() {
    displayRating(stack());
    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    if (titleImage) transitionTo(Value(titleImage), Table::of({{"alpha", 0}, {"time", 500}}));
    // The endless loop drives the text's alpha; it has to end before the fade to 0 below, or both
    // would work on the same value.
    cancelTransition(Value(kTapTextTransition));
    auto pageIn = [weak] {
        auto self = weak.lock();
        if (!self) return;
        TablePtr pageParams = Table::of({{"minigames", Value(self->minigames)},
                                         {"recipeName", self->recipeName()},
                                         {"hudSpace", self->hudSpace()}});
        // The page is made this late because these goals exist only after the settling. Those that
        // don't apply are left out rather than passed as 0.
        if (self->starGoal) pageParams->set("starGoal", *self->starGoal);
        if (self->diamondGoal) pageParams->set("diamondGoal", *self->diamondGoal);
        if (self->diamondReward) pageParams->set("diamondReward", *self->diamondReward);
        self->resultsPage = ResultsPage::new_(pageParams);
        self->resultsPage->setName("resultsPage");
        self->insert(self->resultsPage);
        // The page was inserted after the heads-up display and would cover it.
        if (self->hud) self->hud->toFront();
        // Starts with its upper edge on the bottom of the screen, out of sight, and slides up from
        // there.
        self->resultsPage->setPosition(qv::screenLeft() + 2 + self->resultsPage->fixedWidth / 2,
                                       qv::screenBottom() + self->resultsPage->fixedHeight / 2);
        self->transitionTo(Value(asDisplay(self->resultsPage)),
                           Table::of({{"y", self->pageCentreY()},
                                      {"time", 500},
                                      {"transition", "outBack"},
                                      {"onComplete", Value([weak](const Args&) {
                                           if (auto me = weak.lock()) me->stampFrom(1);
                                           return Args{};
                                       })}}));
        // The dish moves right, out of the page's way: with screen edges at 0 and 480 it goes to
        // (250 + 480) / 2 = 365.
        if (self->dishGroup)
            self->transitionTo(Value(asDisplay(self->dishGroup)),
                               Table::of({{"x", (qv::screenLeft() + 250 + qv::screenRight()) / 2},
                                          {"time", 500},
                                          {"transition", "outQuad"}}));
    };
    // The page normally waits for the text's fade; without a text there is no completion to wait
    // for.
    if (!tapText) {
        pageIn();
        return;
    }
    transitionTo(Value(tapText),
                 Table::of({{"alpha", 0}, {"time", 500}, {"onComplete", Value([pageIn](const Args&) {
                                                              pageIn();
                                                              return Args{};
                                                          })}}));
}

// Stamps row `index`, counted from 1, and calls itself for the next one from the completion. With
// three results the call for 4 finds no row and moves on to the share button.
void ContentGameOverLevelWin::stampFrom(int index) {
    if (!resultsPage) return;
    if (index > static_cast<int>(minigames->length())) {
        showShareButton();
        return;
    }
    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    resultsPage->animateResultStampByIndex(std::static_pointer_cast<qv::QVContent>(shared_from_this()),
                                           minigames->get(index).tableOr(), index, [weak, index] {
                                               if (auto self = weak.lock()) self->stampFrom(index + 1);
                                           });
}

void ContentGameOverLevelWin::showShareButton() {
    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    shareButton = Utils::createSkellButton(Table::of({{"image", Value(LobbyStylesheet::button("RecipeBook"))},
                                                      {"text", Value(LobbyStylesheet::textStyle("Buttons"))},
                                                      {"label", "Share"},
                                                      {"textX", 12},
                                                      {"buttonWidth", 81},
                                                      {"buttonHeight", 33},
                                                      {"onRelease", Value([weak](const Args&) {
                                                           if (auto self = weak.lock()) self->shareAction();
                                                           return Args{};
                                                       })}}));
    // The reward box is normally started by the button's transition, so without a button it is
    // started directly; otherwise the player would be left without an OK button.
    if (!shareButton) {
        showRewardBox();
        return;
    }
    shareButton->setName("shareButton");
    shareButton->setVisible(false);
    shareButton->setAlpha(0);
    // The page stands in front of the button, and the heads-up display (which the page's header
    // reaches up to) and the goal marks flying to it stay in front of the page.
    const int pageIndex = resultsPage ? indexOf(resultsPage.get()) : 0;
    // Inserting at the page's own index puts the button right behind it: with the page at 5 the
    // button takes 5 and the page moves to 6.
    if (pageIndex > 0)
        insert(pageIndex, shareButton);
    else
        insert(shareButton);
    gameObject_insert(*shareButton);
    // The button has no position yet; showRewardBox(), run by this completion after 900 ms, places
    // it next to the OK button.
    transitionTo(
        Value(asDisplay(shareButton)),
        Table::of({{"alpha", 1}, {"time", 400}, {"delay", 500}, {"onComplete", Value([weak](const Args&) {
                                                                     if (auto self = weak.lock())
                                                                         self->showRewardBox();
                                                                     return Args{};
                                                                 })}}));
}

void ContentGameOverLevelWin::showRewardBox() {
    std::weak_ptr<ContentGameOverLevelWin> weak =
        std::static_pointer_cast<ContentGameOverLevelWin>(shared_from_this());
    rewardBox = RewardBox::new_(
        Table::of({{"goalReached", goalReached},
                   {"starBonus", starBonus},
                   {"recipeValue", recipeValue},
                   {"buttonEvent", Value([weak](const Args&) {
                        if (auto self = weak.lock()) self->okAction();
                        return Args{};
                    })},
                   {"facebookButton", shareButton ? Value(asDisplay(shareButton)) : Value()}}));
    rewardBox->setName("rewardBox");
    const double pageWidth = resultsPage ? resultsPage->fixedWidth : 0;
    // Centres the box in the space right of the page. With screen edges at 0 and 480 and a page
    // 300 wide, x is (0 + 480 + 4 + 300) / 2 = 392, the middle between 304 and 480.
    rewardBox->setPosition((qv::screenLeft() + qv::screenRight() + 4 + pageWidth) / 2,
                           qv::screenBottom() - 4);
    rewardBox->setAlpha(0);
    rewardBox->setXScale(2);
    rewardBox->setYScale(2);
    insert(rewardBox);
    gameObject_insert(*rewardBox);
    if (shareButton) {
        shareButton->toFront();
        const double okX = rewardBox->okButton ? rewardBox->okButton->x() : 0;
        const double okY = rewardBox->okButton ? rewardBox->okButton->y() : -22;
        // The OK button's place counts from the box, so the box's position is added, and its scale
        // of 1 at the end of the transition is assumed, not the present 2. The 81 is the share
        // button's width and the 4 a gap.
        shareButton->setPosition(rewardBox->x() + okX + 81 + 4, rewardBox->y() + okY);
    }
    // Shrinks the box from double size while it appears; the reward animation waits until it
    // stands at its final size.
    transitionTo(Value(asDisplay(rewardBox)), Table::of({{"alpha", 1},
                                                         {"xScale", 1},
                                                         {"yScale", 1},
                                                         {"time", 200},
                                                         {"onComplete", Value([weak](const Args&) {
                                                              auto self = weak.lock();
                                                              if (self && self->rewardBox)
                                                                  self->rewardBox->startRewardAnimation();
                                                              return Args{};
                                                          })}}));
    // Asked for as soon as the box's transition has been started, not after the rewards have been
    // shown.
    askForInterstitial();
}

void ContentGameOverLevelWin::shareAction() {
    if (!active) return;
    playSoundEffect("kSFXEndgameFacebookButton");
    auto held = stack();
    // The sound has been played by now, but without a stack or a dish no picture is taken and
    // nothing is pushed.
    if (!held || !dishGroup) return;
    PictureCamera camera = PictureCamera::new_();
    // Takes the dish's group alone, so the title, the page and the buttons aren't in the picture.
    // The next screen is told where the file lies and whether it has full resolution.
    const PictureCamera::Picture picture = camera.takePicture(dishGroup, "dish.png");
    held->pushContentAndStart(Value(paths().pictureContentScriptFile),
                              {Value(Table::of({{"pictureFileName", picture.fileName},
                                                {"pictureBaseDir", picture.baseDir},
                                                {"isFullResolution", picture.isFullResolution}}))});
}

// Makes the settled results readable by name and leaves other keys to the base. An empty value for
// `starGoal` means that no star was open or that no goal was found for it.
Value ContentGameOverLevelWin::get(std::string_view key) const {
    if (key == "goalReached") return Value(goalReached);
    if (key == "starGoal") return starGoal ? Value(*starGoal) : Value();
    if (key == "recipeValue") return Value(recipeValue);
    if (key == "starBonus") return Value(starBonus);
    return EndScreen::get(key);
}

void ContentGameOverLevelWin::registerModules(qv::ModuleRegistry& registry) {
    // The tap text looks up its style by the stylesheet's module path, so both modules are
    // registered together here.
    registerScreenModule<ContentGameOverLevelWin>(registry, modulePath());
    EndScreenStylesheet::registerModule(registry);
}

} // namespace game
