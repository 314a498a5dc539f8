/*
 * Shows a failed recipe run as a chain of animations, each started by the completion of the one
 * before. The page is built below the screen, slides in, and then has its rows stamped one after
 * another up to the failed step, after which a large stamp lands beside it. The results list
 * `minigames` drives the chain: the first entry without a numeric `result` is the failure. The
 * callbacks hold the screen weakly, so the chain ends if the screen goes away in between.
 */
#include "game/Screens/ContentGameOverLevelLose/ContentGameOverLevelLose.hpp"

#include "game/Constants.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::string stylesheetPath() {
    return paths().gameOverLevelLoseContentPath + "ContentGameOverLevelLoseStylesheet";
}

// Names one sheet twice, its image by folder path and its frame data by module path.
// slamFailStamp() takes the stamp's picture from it.
TablePtr makeStylesheet() {
    const PathGlobals& p = paths();
    return Table::of({{"imageSheet", p.gameOverContentResourcesFolder + "ContentGameOver-sheet.png"},
                      {"sheetInfo", p.gameOverContentResourcesPath + "ContentGameOver-sheet"}});
}

} // namespace

std::string ContentGameOverLevelLose::modulePath() {
    return paths().gameOverLevelLoseContentScriptFile;
}

std::shared_ptr<ContentGameOverLevelLose> ContentGameOverLevelLose::new_(const qv::QVContentStackPtr& stack,
                                                                         const TablePtr& params) {
    auto screen = std::make_shared<ContentGameOverLevelLose>();
    screen->contentStack = stack;
    // Nothing passes through the screen to the contents beneath it.
    if (auto blocker = qv::QVTouchLocker::newGlobalLocker(nullptr, qv::QVTouchLocker::kDefaultLockMargin))
        screen->insert(blocker);
    // build() reads `minigames` and `hud`, which this class never assigns itself, so the base's
    // setup has to come first.
    screen->buildEndScreen(params, "ContentGameOverLevelLose");
    screen->fadeToBlackTime = 400;
    screen->build();
    screen->setVisible(false);
    addScreenLifecycle(screen);
    return screen;
}

void ContentGameOverLevelLose::build() {
    // The page can be made right away, unlike on the win screen, because no goals have to be
    // worked out for it first.
    resultsPage = ResultsPage::new_(Table::of({{"minigames", Value(minigames)},
                                               {"recipeName", recipeName()},
                                               {"hudSpace", hudSpace()},
                                               {"levelFailed", true}}));
    resultsPage->setName("resultsPage");
    // At the left as on the win screen: the fail stamp lands in the space right of it.
    resultsPage->setPosition(qv::screenLeft() + 2 + resultsPage->fixedWidth / 2,
                             qv::screenBottom() + resultsPage->fixedHeight / 2);
    // With its centre half its height below the bottom edge, the page waits just out of sight
    // until movePageIn() raises it.
    insert(resultsPage);

    std::weak_ptr<ContentGameOverLevelLose> weak =
        std::static_pointer_cast<ContentGameOverLevelLose>(shared_from_this());
    TablePtr buttons = GeneralStyle::imageSpec("btn_green");
    backButton = Utils::createSkellButton(Table::of({{"image", Value(buttons)},
                                                     {"text", GeneralStyle::textStyle("ButtonText")},
                                                     {"label", "OK"},
                                                     {"textX", 9},
                                                     {"buttonWidth", 47},
                                                     {"buttonHeight", 33},
                                                     {"onRelease", Value([weak](const Args&) {
                                                          if (auto self = weak.lock()) self->okAction();
                                                          return Args{};
                                                      })}}));
    if (backButton) {
        backButton->setName("okButton");
        // Coordinates count from the page's centre. For a page 280 high this gives 140 - 16.5 - 4
        // = 119.5, so the 33 high button ends at 136, 4 units above the page's lower edge.
        backButton->setPosition(0, resultsPage->fixedHeight / 2 - 33.0 / 2 - 4);
        resultsPage->insert(backButton);
        // The button is a child of the page and isn't handed to the screen's game objects, so it
        // is started by hand here.
        backButton->gameObject_start();
    }
    // Inserted after the page, so that it lies in front of it.
    if (hud) insert(hud);
}

void ContentGameOverLevelLose::screenStart(const qv::QVContentStackPtr& given) {
    std::weak_ptr<ContentGameOverLevelLose> weak =
        std::static_pointer_cast<ContentGameOverLevelLose>(shared_from_this());
    // The null argument is where the win screen passes its settling of rewards; a lost run has
    // nothing to settle.
    startEndScreen(given, "kSFXResultFail", nullptr, [weak] {
        if (auto self = weak.lock())
            self->movePageIn([weak] {
                if (auto me = weak.lock()) me->animatePage();
            });
    });
    displayRating(stack());
    qv::sendEventHit("End Game", "FailedRecipe", recipeName());
}

// `onComplete` may be empty. Otherwise it runs 900 ms after the call, the delay and the slide
// together.
void ContentGameOverLevelLose::movePageIn(std::function<void()> onComplete) {
    transitionTo(Value(asDisplay(resultsPage)), Table::of({{"y", pageCentreY()},
                                                           {"time", 400},
                                                           {"delay", 500},
                                                           {"transition", "outBack"},
                                                           {"onComplete", Value([onComplete](const Args&) {
                                                                if (onComplete) onComplete();
                                                                return Args{};
                                                            })}}));
}

void ContentGameOverLevelLose::animatePage() {
    stampFrom(1);
}

// Stamps one row per call and goes on from that row's completion; `index` counts from 1. With the
// results {0.9, 0.7, none, none} the calls for 1 and 2 stamp a grade and return, and the call for
// 3 marks the failure and goes on to the large stamp. Row 4 is never reached.
void ContentGameOverLevelLose::stampFrom(int index) {
    const int count = static_cast<int>(minigames->length());
    auto host = std::static_pointer_cast<qv::QVContent>(shared_from_this());
    for (int i = index; i <= count; ++i) {
        TablePtr entry = minigames->get(i).tableOr();
        // The loop turns again only here, past an entry that isn't a table. When the entries run
        // out without a failure, the large stamp still follows.
        if (!entry) continue;
        if (entry->get("result").isNumber()) {
            std::weak_ptr<ContentGameOverLevelLose> weak =
                std::static_pointer_cast<ContentGameOverLevelLose>(shared_from_this());
            resultsPage->animateResultStampByIndex(host, entry, i, [weak, i] {
                if (auto self = weak.lock()) self->stampFrom(i + 1);
            });
            return;
        }
        // The failed step: stamped Fail, and the later rows keep their labels only.
        entry->set("result", -1);
        // The -1 is in the entry before this call, which is handed the entry to stamp. No callback
        // is given: the large stamp is started at once, and its own delay of 1500 ms leaves this
        // one time to land.
        resultsPage->animateResultStampByIndex(host, entry, i, nullptr);
        break;
    }
    slamFailStamp();
}

void ContentGameOverLevelLose::slamFailStamp() {
    TablePtr sheet = qv::require(stylesheetPath()).tableOr();
    // A module that gives no table is replaced by the same content made directly.
    if (!sheet) sheet = makeStylesheet();
    failStamp = qv::QVStyle::newImage(Value(Table::of({{"name", "endgame_fail"},
                                                       {"imageSheet", sheet->get("imageSheet")},
                                                       {"sheetInfo", sheet->get("sheetInfo")}})));
    // Without a picture the chain ends here, and the sounds, the page's nudge and the interstitial
    // request below don't happen.
    if (!failStamp) return;
    failStamp->setName("endgame_fail");
    // Beside the card, in the middle of the space right of it, clear of the rows it grades.
    const double besideX = (qv::screenLeft() + 2 + resultsPage->fixedWidth + qv::screenRight()) / 2;
    // The stamp is a child of the page, so the page's x is taken off. With screen edges at 0 and
    // 480 and a page 300 wide, the space runs from 302 to 480, its middle is 391, and with the
    // page's centre at 152 the local x is 239.
    failStamp->setPosition(besideX - resultsPage->x(), 0);
    failStamp->setXScale(5);
    failStamp->setYScale(5);
    // At five times its size it would stand on the screen through the whole delay, so it is shown
    // only when the transition starts.
    failStamp->setVisible(false);
    // Being part of the page, the stamp shrinks and grows with it in the nudge that follows the
    // impact.
    resultsPage->insert(failStamp);
    std::weak_ptr<ContentGameOverLevelLose> weak =
        std::static_pointer_cast<ContentGameOverLevelLose>(shared_from_this());
    transitionTo(Value(failStamp),
                 Table::of({{"xScale", 1},
                            {"yScale", 1},
                            {"time", 200},
                            {"delay", 1500},
                            {"transition", "outBack"},
                            {"onStart", Value([weak](const Args&) {
                                 if (auto self = weak.lock(); self && self->failStamp)
                                     self->failStamp->setVisible(true);
                                 return Args{};
                             })},
                            {"onComplete", Value([weak](const Args&) {
                                 auto self = weak.lock();
                                 if (!self) return Args{};
                                 playSoundEffect("kSFXResultScoreFail");
                                 playSoundEffect("kBGMMenu");
                                 // The impact presses the page to 0.98 in 50 ms; the completion
                                 // lets it spring back to 1 in 200 ms.
                                 self->transitionTo(
                                     Value(asDisplay(self->resultsPage)),
                                     Table::of({{"xScale", 0.98},
                                                {"yScale", 0.98},
                                                {"time", 50},
                                                {"transition", "outBack"},
                                                {"onComplete", Value([weak](const Args&) {
                                                     auto me = weak.lock();
                                                     if (!me) return Args{};
                                                     me->transitionTo(Value(asDisplay(me->resultsPage)),
                                                                      Table::of({{"xScale", 1},
                                                                                 {"yScale", 1},
                                                                                 {"time", 200},
                                                                                 {"transition", "outBack"}}));
                                                     // Asked for as the page begins to spring back,
                                                     // without waiting for the end of that transition.
                                                     askForInterstitial();
                                                     return Args{};
                                                 })}}));
                                 return Args{};
                             })}}));
}

void ContentGameOverLevelLose::registerModules(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentGameOverLevelLose>(registry, modulePath());
    registry.registerModule(stylesheetPath(), [](const std::string&) { return Value(makeStylesheet()); });
}

} // namespace game
