/*
 * Builds the recipe-book carousel with its arrows, heads-up display and Back button, and runs it
 * until the player leaves for the lobby or a recipe page. new_ lays the screen out hidden, and the
 * carousel asks buildPage for its pages, which are kept in pages_ at their 1-based book index less
 * one. screenStart then starts the displays, hides the pages out of view and looks for a new rank
 * and a pending tutorial step. Focus changes come back through focusEvent, which keeps
 * currentCellIndex, the arrows and the rank-up timer in step, and a tapped row comes back through
 * playButton. Callbacks that need the screen hold it weakly and do nothing once it is gone.
 */
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelectionStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/TutorialOverlays.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVStyleWidgets.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kRankUpTimer = "rankUpTimer";
constexpr const char* kLeftArrowTransition = "navigateLeftButtonTransition";
constexpr const char* kRightArrowTransition = "navigateRightButtonTransition";

// Converts a pointer to a derived class, such as a button or a group, to the base display pointer,
// so that the Value given to transitionTo is built from one and the same type.
engine::DisplayObjectPtr asDisplay(const std::shared_ptr<engine::DisplayObject>& object) {
    return object;
}

} // namespace

std::string ContentPackSelection::modulePath() {
    return paths().packSelectionContentScriptFile;
}

void ContentPackSelection::registerModules(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentPackSelection>(registry, modulePath());
    PackSelectionStylesheet::registerModules(registry);
}

std::shared_ptr<ContentPackSelection> ContentPackSelection::new_(const qv::QVContentStackPtr& stack,
                                                                 const TablePtr&) {
    auto screen = std::make_shared<ContentPackSelection>();
    screen->contentStack = stack;
    // The challenge a recipe page took for a cooking attempt is forgotten: only a challenge still
    // saved as pending is marked.
    DiamondChallengeManager::clearTempDiamondChallengeData();
    addScreenLifecycle(screen);
    // The closures below end up in objects that the screen itself holds. A shared pointer in them
    // would form a cycle and keep the screen alive for good.
    std::weak_ptr<ContentPackSelection> weak = screen;

    screen->insertBackground(qv::screenWidth(), qv::screenHeight(), qv::centerX(), qv::centerY());

    // The arrows: the general NavigateRight picture, the left one mirrored.
    const Value arrow = GeneralStylesheet::get()->get("button")["NavigateRight"];
    // The helper captures by reference because it runs only inside new_. The release closure
    // outlives new_, so it takes its own copies of weak and step.
    auto makeArrow = [&](int step, double x, const char* name) {
        auto button = Utils::createSkellButton(Table::of({{"image", arrow},
                                                          {"buttonWidth", 40},
                                                          {"buttonHeight", 40},
                                                          {"onRelease", Value([weak, step](const Args&) {
                                                               if (auto self = weak.lock()) self->navigate(step);
                                                               return Args{};
                                                           })}}));
        if (!button) return button;
        button->setName(name);
        button->setPosition(x, qv::centerY());
        if (step < 0) button->setXScale(-1);
        return button;
    };
    screen->navigateLeftButton = makeArrow(-1, qv::screenLeft() + 30, "navigateLeftButton");
    screen->navigateRightButton = makeArrow(1, qv::screenRight() - 30, "navigateRightButton");

    // The carousel, on the saved current book.
    const TablePtr current = PacksManager().getLevel();
    // The page count, the page slots and the cell callbacks must be in place before the carousel
    // is made: its item callback runs buildPage, which stores into pages_ and hands cellCallbacks
    // to the page. With pages_ still empty, buildPage would drop the page and page() would answer
    // null for it.
    screen->numberOfPages = PacksManager().levelsManager().levelCount();
    // Without a current book the carousel opens on book 1.
    screen->currentCellIndex = current ? int(current->get("index").numberOr(1)) : 1;
    screen->pages_.assign(std::size_t(screen->numberOfPages), nullptr);
    screen->cellCallbacks.playButton = [weak](LevelCell& row, const TablePtr&) {
        if (auto self = weak.lock()) self->playButton(row);
    };
    screen->cellCallbacks.focusEvent = [weak](CellPack& page, const TablePtr& event) {
        if (auto self = weak.lock()) self->focusEvent(page, event);
    };
    screen->tableView = qv::QVStyle::newTableView(Table::of(
        {{"style", "Horizontal"},
         {"styleSheet", Value(PackSelectionStylesheet::get())},
         {"numItems", screen->numberOfPages},
         {"initialFocus", screen->currentCellIndex},
         {"x", qv::centerX()},
         {"y", qv::centerY()},
         {"itemCallback", Value([weak](const Args& args) -> Args {
              // An empty argument list gives index 0, for which buildPage makes a page but stores
              // none. An empty Value is returned once the screen is gone.
              auto self = weak.lock();
              const int index = args.empty() ? 0 : int(args[0].numberOr(0));
              return {self ? Value(std::static_pointer_cast<engine::DisplayObject>(self->buildPage(index))) : Value()};
          })}}));
    if (screen->tableView) {
        screen->tableView->setName("tableView");
        screen->insert(screen->tableView);
    }

    ScreenHud::Params hud;
    hud.content = screen;
    hud.showExtraButtons = true;
    screen->hud = ScreenHud::new_(hud);
    if (screen->hud) screen->insert(screen->hud);
    screen->boxesHud = BoxesHud::new_();
    if (screen->boxesHud) screen->insert(screen->boxesHud);
    // The arrows go in after the carousel and both displays, so they are drawn above them.
    for (const auto& button : {screen->navigateLeftButton, screen->navigateRightButton}) {
        if (!button) continue;
        screen->insert(button);
        screen->gameObject_insert(*button);
    }

    screen->setBackAction([weak] {
        auto self = weak.lock();
        if (!self) return;
        playSoundEffect("kSFXButtonMenuOut");
        // The closure takes the weak content stack and not the screen, so the lobby can still be
        // pushed if the screen has been released by the time it runs.
        self->finish(self->stack(), [stack = self->contentStack] {
            if (auto held = stack.lock()) held->pushContentAndStart(Value(paths().lobbyContentScriptFile));
        });
    });
    screen->backButton = newBackButton(screen->backButtonEventClosure);
    if (screen->backButton) {
        screen->backButton->setName("backButton");
        screen->insert(screen->backButton);
    }
    screen->setVisible(false);
    return screen;
}

// Makes the page for the 1-based book index and remembers it. Building the same index again
// replaces the earlier entry, so page() answers with the latest one. A missing book still gives a
// page, built on a null book.
CellPackPtr ContentPackSelection::buildPage(int index) {
    TablePtr book = PacksManager().getLevelForIndex(index);
    if (book) {
        book = RecipeBookManager::new_(book);
        // The rank is settled before CellPack receives the book, so the page is not built on an
        // outdated one.
        RecipeBookManager::updateRank(book);
        // The new rank and the raised star limits are saved at once.
        PacksManager().levelsManager().commit();
    }
    auto built = CellPack::new_({book, cellCallbacks, std::static_pointer_cast<GameScreen>(shared_from_this())});
    built->setName("cellPack" + std::to_string(index));
    built->gameObject_start();
    // Book 3 goes to slot 2. The range check keeps an index outside 1 to the number of books from
    // writing past the vector.
    if (index >= 1 && index <= int(pages_.size())) pages_[std::size_t(index - 1)] = built;
    return built;
}

CellPackPtr ContentPackSelection::page(int index) const {
    return index >= 1 && index <= int(pages_.size()) ? pages_[std::size_t(index - 1)] : nullptr;
}

// Asks the carousel first, since it knows what is in focus now. currentCellIndex, which changes on
// focus events, stands in when there is no carousel or its focused item is not a page.
int ContentPackSelection::focusedIndex() const {
    auto focused = tableView ? std::dynamic_pointer_cast<CellPack>(tableView->getFocusedItem()) : nullptr;
    return focused ? focused->index() : currentCellIndex;
}

void ContentPackSelection::takeOverFrom(qv::QVContent& replaced) {
    GameScreen::takeOverFrom(replaced);
    auto* old = dynamic_cast<ContentPackSelection*>(&replaced);
    // If the replaced content is another kind of screen, the carousel stays on the saved current
    // book chosen in new_.
    if (!old || !tableView) return;
    // Set before the carousel moves: when the focus event for this page arrives, focusEvent finds
    // the index unchanged and plays no swipe sound.
    currentCellIndex = old->focusedIndex();
    tableView->focusOnItem(currentCellIndex);
}

void ContentPackSelection::screenStart(const qv::QVContentStackPtr& given) {
    std::weak_ptr<ContentPackSelection> weak = weakSelf();
    MenuSettings settings;
    settings.screenName = "RecipeBook";
    settings.popupsFrom = PopupsFrom::FadeEnd;
    settings.menuMusic = true;
    settings.rebuildOnResize = true;
    // Read once here, so that both callbacks below work on the book in focus at the start, even if
    // the focus moves in between.
    const int shownIndex = focusedIndex();
    startMenuScreen(
        given, settings,
        [weak, shownIndex] {
            auto self = weak.lock();
            if (!self) return;
            self->startDisplays();
            // The pages out of sight are left out of the drawing until the carousel brings them in.
            self->pageFrames_.listenToCurrent(Value([weak](const Args&) {
                if (auto screen = weak.lock()) screen->showPagesOnScreen();
                return Args{};
            }));
            // The frame listener acts from the next frame on; this call hides the neighbours
            // already now.
            self->showPagesOnScreen();
            self->updateCells();
            self->updateNavigationButtons(shownIndex, false);
        },
        [weak, shownIndex] {
            auto self = weak.lock();
            if (!self) return;
            // A focus event that arrived before the screen was active started no rank-up timer,
            // because checkIfRankUpgraded returns at once while active is false. The opening page
            // is therefore checked again here.
            if (auto shown = self->page(shownIndex)) self->checkIfRankUpgraded(*shown);
            self->startTutorial();
        });
}

void ContentPackSelection::showPagesOnScreen() {
    // Slots of books whose page has not been built hold null.
    for (const CellPackPtr& built : pages_) {
        if (!built) continue;
        // A page shows while some of it lies in the visible area; its extent is measured while
        // it shows, so a hidden page keeps the last one.
        if (built->isVisible()) {
            const engine::Bounds b = built->localBounds();
            built->extentLeft = b.xMin;
            built->extentRight = b.xMax;
        }
        // The page's origin in content units plus its local extents gives its edges, which holds
        // for a page drawn at scale 1. With a visible area from 0 to 480 and extents of -240 and
        // 240, a page at x = 700 starts at 460 and shows, while one at 720 starts at 480 and is
        // hidden, as touching the edge does not count.
        const double x = built->localToContent(0, 0).x;
        built->setVisible(x + built->extentRight > qv::screenLeft() && x + built->extentLeft < qv::screenRight());
    }
}

// Undoes what screenStart and checkIfRankUpgraded set going. Stopping the named timer drops a
// rank-up popup still waiting; newRank stays in the saved data, so the popup can come up another
// time.
void ContentPackSelection::screenStop() {
    pageFrames_.stop();
    stopTimer(Value(kRankUpTimer));
    for (const auto& built : pages_)
        if (built) built->gameObject_stop();
}

void ContentPackSelection::updateCells() {
    for (int k = 1; k <= int(pages_.size()); ++k) {
        const CellPackPtr& built = pages_[std::size_t(k - 1)];
        // Skips slots without a page, pages without a book and books that are already open.
        if (!built || !built->pack || !built->pack->get("locked").truthy()) continue;
        const std::string productName = built->pack->get("unlockProduct").stringOr("");
        // A book that names no unlock product is not looked up and stays locked.
        const TablePtr product = productName.empty() ? nullptr : qv::QVProducts().getProduct(productName);
        if (product && qv::QVProducts().alreadyBoughtProduct(product)) PacksManager().setLevelLockedByIndex(k, false);
    }
}

// With three books, index 1 shows the right arrow alone, index 2 both and index 3 the left one
// alone. With a single book neither shows.
void ContentPackSelection::updateNavigationButtons(int index, bool animated) {
    auto update = [&](const qv::SkeletonButtonGroupPtr& arrow, bool shows, const char* transition) {
        if (!arrow) return;
        const double target = shows ? 1 : 0;
        // A fade still on its way (to the other side) goes first, even when the arrow stands
        // where it should be now.
        cancelTransition(Value(transition));
        // A fade cancelled halfway leaves an alpha between 0 and 1, which differs from either
        // target, so the arrow goes on from there to the new one.
        if (arrow->alpha() == target) return;
        if (animated)
            transitionTo(Value(asDisplay(arrow)), Table::of({{"alpha", target}, {"time", kArrowFadeTime}}),
                         Value(transition));
        else
            arrow->setAlpha(target);
    };
    update(navigateLeftButton, index > 1, kLeftArrowTransition);
    update(navigateRightButton, index < numberOfPages, kRightArrowTransition);
}

void ContentPackSelection::navigate(int step) {
    if (!tableView) return;
    // Keeps the target among the books: a step of -1 on book 1 gives 0, which is raised to 1. The
    // lower bound is applied last, so the result is 1 even when there are no books. Sound, arrows
    // and currentCellIndex are left to focusEvent.
    const int target = std::max(1, std::min(numberOfPages, focusedIndex() + step));
    tableView->focusOnItem(target, Value(kPageMoveTime));
}

void ContentPackSelection::focusEvent(CellPack& shown, const TablePtr& event) {
    if (!event || event->get("phase").stringOr("") != "got") return;
    const int index = shown.index();
    // Must run before currentCellIndex is overwritten, as the old index decides the direction.
    // Going from book 2 to book 3 plays kSFXSwipeIn, and gaining focus on the same book again is
    // silent.
    if (index != currentCellIndex) playSoundEffect(index < currentCellIndex ? "kSFXSwipeOut" : "kSFXSwipeIn");
    currentCellIndex = index;
    updateNavigationButtons(index, true);
    checkIfRankUpgraded(shown);
}

// The delay runs under a fixed timer name, by which screenStop can cancel it. The saved newRank
// flag is what asks for the popup, and it is removed when the popup finishes, not when it opens,
// so a popup that was never closed is due again.
void ContentPackSelection::checkIfRankUpgraded(CellPack& shown) {
    if (!active || !shown.pack || !shown.pack->get("savedInfos")["newRank"].truthy()) return;
    std::weak_ptr<ContentPackSelection> weak = weakSelf();
    const TablePtr book = shown.pack;
    startTimer(Value(kRankUpTimer), kRankUpDelay, Value([weak, book](const Args&) {
                   auto self = weak.lock();
                   auto stack = self ? self->stack() : nullptr;
                   // Checked again because the screen may have stopped or lost its stack during
                   // the delay.
                   if (!stack || !self->active) return Args{};
                   const std::string rank = book->get("savedInfos")["rank"].stringOr("D");
                   // Holds the book and not the screen, so the flag can be cleared and saved even
                   // if the screen is gone when the popup closes.
                   auto clear = Value([book](const Args&) {
                       if (TablePtr infos = book->get("savedInfos").tableOr()) infos->remove("newRank");
                       PacksManager().levelsManager().commit();
                       return Args{};
                   });
                   stack->pushContentAndStart(
                       Value(paths().screensPath + "Popups.PopupRankUp"),
                       {Value(Table::of({{"rank", rank},
                                         {"badgeParams", Value(PackSelectionStylesheet::frame("badge_rank" + rank))},
                                         {"title", book->get("title")},
                                         {"onFinish", clear}}))});
                   return Args{};
               }));
}

// Reached from LevelCell::touch through cellCallbacks. The row's book is made current before
// leaving, and the recipe itself travels in the parameters.
void ContentPackSelection::playButton(LevelCell& row) {
    if (!active) return;
    PacksManager().setLevel(Value(row.packIndex));
    const TablePtr params = Table::of({{"recipeLevel", Value(row.level)}});
    if (tutorialData) params->set("tutorialData", Value(tutorialData));
    finish(stack(), [stack = contentStack, params] {
        if (auto held = stack.lock()) held->pushContentAndStart(Value(paths().recipePageContentScriptFile), {Value(params)});
    });
}

void ContentPackSelection::startTutorial() {
    const TablePtr step = TutorialManager::isTutorialActive();
    auto held = stack();
    if (!step || !held || !tableView) return;
    // Stored before the checks below, so a row tapped later still passes the step on to the recipe
    // page when the highlighting could not be built.
    tutorialData = step;
    // From here on each way out must release the lock: the early return does so itself, and
    // otherwise the end of the fade-in does.
    qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);

    // Book 1 comes to the centre at once, whatever book was shown.
    tableView->focusOnItem(1);
    CellPackPtr first = page(1);
    const int rowIndex = int(step->get("buttonIndex").numberOr(1));
    // The row can be picked out only if book 1 has a built page with an unlocked cell and
    // buttonIndex, counted from 1, lies within its rows.
    if (!first || !first->unlockedPackCell || rowIndex < 1 ||
        rowIndex > int(first->unlockedPackCell->buttons.size())) {
        qv::QVTouchLocker::unlockTouch(*held);
        return;
    }
    LevelCellPtr row = first->unlockedPackCell->buttons[std::size_t(rowIndex - 1)];
    const engine::Point origin = row->localToContent(0, 0);
    const double x = origin.x + kTutorialTargetOffset, y = origin.y;

    tutorialGroup = std::make_shared<engine::Group>();
    tutorialGroup->setName("tutorialGroup");
    std::weak_ptr<LevelCell> weakRow = row;
    // The handler reports the touch as handled whatever the row answers. A tap takes the same path
    // as one on the select button and so ends in playButton.
    TouchArea area{x, y, row->contentWidth(), row->contentHeight(), Value([weakRow](const Args& args) {
                       // The row reacts as if touched on its select button.
                       if (auto target = weakRow.lock()) target->touch(args.empty() ? nullptr : args[0].tableOr());
                       return Args{Value(true)};
                   })};
    tutorialFilter = std::static_pointer_cast<TouchFilter>(TutorialManager::newTouchSwallower(area));
    tutorialGroup->insert(tutorialFilter);
    const PathGlobals& p = paths();
    if (auto overlay = TutorialManager::newTouchSwallowerOverlay(
            x, y, kTutorialWindowWidth, kTutorialWindowHeight, Value(p.tutorialContentResourcesFolder + "RecipeButtonTutorial-sheet.png"),
            Value(p.tutorialContentResourcesPath + "RecipeButtonTutorial-sheet")))
        tutorialGroup->insert(overlay);
    // The lowest word of the open book: the balloon and the mascot stay under it.
    double rowsBottom = y;
    // Content y grows downward, so the largest yMax is the lowest edge.
    for (const LevelCellPtr& each : first->unlockedPackCell->buttons)
        rowsBottom = std::max(rowsBottom, each->contentBounds().yMax);
    // The hand points up at the row's select button from under it, clear of the words of the
    // row below; the balloon stands under the rows, since the rows and the heading fill both pages.
    auto hand = TutorialHand::new_();
    // The hand's left edge is lined up with the button's; a row without a button image uses its
    // own bounds.
    const engine::Bounds select = row->playButtonImage ? row->playButtonImage->contentBounds() : row->contentBounds();
    hand->setPosition(select.xMin + hand->contentWidth() / 2, y + 35);
    hand->setSpriteAnimation("loop");
    tutorialGroup->insert(hand);
    auto balloon = TutorialBalloon::new_({kBalloonWidth, kBalloonHeight, step->get("message").stringOr("")});
    // The message keeps to the balloon's body, above its tail, so that its last line stays clear
    // of the tail and of the screen's bottom edge, which the tail may reach past.
    if (auto message = balloon->child(2)) {
        // Leaves the message 360 - 10 = 350 units in width and 46 - 8 - 10 = 28 in height. Moving
        // it up by half the tail, 4 units, centres it on the 38-unit body instead of on body and
        // tail together.
        qv::QVText::shrinkToFit(*message, kBalloonWidth - 10, kBalloonHeight - kBalloonTail - 10);
        message->setY(-kBalloonTail / 2);
    }
    // In the strip under the rows, over the order table, left of the mascot in the corner.
    balloon->setPosition(qv::centerX() - kBalloonOffset, rowsBottom + 1 + kBalloonHeight / 2);
    tutorialGroup->insert(balloon);
    tutorialBalloon = balloon;
    insert(tutorialGroup);

    tutorialGroup->setAlpha(0);
    std::weak_ptr<qv::QVContentStack> weakStack = held;
    transitionTo(Value(asDisplay(tutorialGroup)),
                 Table::of({{"alpha", 1}, {"time", kTutorialFadeTime}, {"onComplete", Value([weakStack](const Args&) {
                                // The lock belongs to the content stack, so it is released through
                                // the stack and does not depend on the screen.
                                if (auto s = weakStack.lock()) qv::QVTouchLocker::unlockTouch(*s);
                                return Args{};
                            })}}));

    character = Character::new_();
    character->gameObject_start();
    // Under the guide's balloon and pointing hand, peeking over the bottom edge below the rows.
    insert(character->group());
    tutorialGroup->toFront();
    // Drawn smaller, its top on the rows' bottom and its right side on the screen's, so that its
    // head shows in the strip under the rows.
    Character::placeAt(*character, Character::Corner::BottomRight, rowsBottom);
    const engine::GroupPtr mascot = character->group();
    const engine::Bounds placed = mascot->contentBounds();
    mascot->setXScale(kMascotScale);
    mascot->setYScale(kMascotScale);
    // Scaling draws the edges in toward the group's origin, so the bounds are measured again and
    // the group is moved back by the difference. A mascot 100 units wide and high, centred on its
    // origin with its right edge at 480 and its top at 250, has them at 447.5 and 282.5 after
    // scaling by 0.35; it moves 32.5 right and 32.5 up.
    const engine::Bounds scaled = mascot->contentBounds();
    mascot->setPosition(mascot->x() + placed.xMax - scaled.xMax, mascot->y() + placed.yMin - scaled.yMin);
    character->setAnimationByName(Character::kHappy, false);
}

} // namespace game
