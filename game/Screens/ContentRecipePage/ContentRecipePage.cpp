/*
 * Lays out one recipe with its cells, rewards and goals, and either starts cooking it or leads
 * back to the pack selection. The factory builds the whole tree hidden; the start callbacks then
 * show it, start the cells and the utensil card and run the tutorial step, and the stop handler
 * takes the listeners out again. Making a recipe checks utensil, stock and script before it spends
 * anything, then finishes the page and pushes the game screen. Cells, card and tutorial reach the
 * page through notifications and weakly held callbacks.
 */
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Utils/CurrencyHolder.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/TutorialOverlays.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVEasing.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kBoxWidth = 420, kBoxHeight = 220;
constexpr double kFrameOffsetX = 55;
// Columns stand 68 apart around the frame's middle, which leaves 2 between cells 66 wide; the row
// step of 80 is exactly a cell's height, so rows touch without overlapping.
constexpr double kCellColumns[] = {-102, -34, 34, 102};
constexpr double kFirstRowY = -30, kRowStep = 80;
constexpr double kStampPulseTime = 480;
/// The recipe's name on the frame, from the frame's top, and the room kept along the frame's edges.
constexpr double kTitleY = 12, kFrameMargin = 8;
/// Between the star goal and the diamond goal.
constexpr double kGoalGap = 4;
/// The guide's pointing hand under the Make button: low enough to leave its word uncovered.
constexpr double kMakeHandDy = 23;
/// The balloon of a focus on an ingredient's order button: beside the hand, under the first row
/// of cells, rather than over the recipe's name above them.
constexpr double kCellMessageDx = 130, kCellMessageDy = 40;
/// The least space between a tutorial balloon and the screen's edge.
constexpr double kBalloonMargin = 4;

// Cuts the fraction off toward zero, so 66.9 gives "66" and -3.7 gives "-3". A caller that wants
// rounding does it first, as the diamond goal does. The number must fit a long long.
std::string whole(double number) {
    return std::to_string(static_cast<long long>(number));
}

Value displayValue(const engine::DisplayObjectPtr& object) {
    return Value(object);
}

/// A title of the info column: its label, left-aligned, underlined by the "line" image just below
/// the letters (never through them).
engine::GroupPtr infoTitle(const std::string& label) {
    constexpr double kTitleY = -6, kUnderline = 1;
    auto group = std::make_shared<engine::Group>();
    auto text = RecipePageStylesheet::text("InfoTitle", label, 0, kTitleY, "left");
    if (auto line = RecipePageStylesheet::image("line")) {
        const double textBottom = text ? kTitleY + text->height() / 2 : 0;
        line->setPosition(line->width() / 2, textBottom + kUnderline + line->height() / 2);
        group->insert(line);
    }
    group->insert(text);
    return group;
}

} // namespace

// ---- the ingredient frame -------------------------------------------------------------------

void RecipePageFrame::lock() {
    // The cover is a hidden rectangle that still receives touches; its listeners return true,
    // which ends the touch there instead of letting it reach the cells beneath. A second lock
    // reuses the same cover.
    if (!cover_) {
        cover_ = engine::newRect(this, 0, 0, frameWidth, frameHeight);
        cover_->setVisible(false);
        cover_->setTouchableWhileHidden(true);
        cover_->addEventListener("touch", Value([](const Args&) { return Args{Value(true)}; }));
        cover_->addEventListener("tap", Value([](const Args&) { return Args{Value(true)}; }));
    }
    // Children inserted after the cover was made would lie above it and take touches again, so
    // each lock lifts it back to the top.
    cover_->toFront();
    setAlpha(0.5);
}

// Works on a frame that was not locked as well. Clearing the pointer matters: the next lock would
// otherwise reuse a rectangle that is no longer in the frame.
void RecipePageFrame::unlock() {
    if (cover_) cover_->removeSelf();
    cover_ = nullptr;
    setAlpha(1);
}

// ---- the page -------------------------------------------------------------------------------

std::string ContentRecipePage::modulePath() {
    return paths().recipePageContentScriptFile;
}

void ContentRecipePage::registerModule(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentRecipePage>(registry, modulePath());
    RecipePageStylesheet::registerModules(registry);
}

std::shared_ptr<ContentRecipePage> ContentRecipePage::new_(const qv::QVContentStackPtr&, const TablePtr& params) {
    auto page = std::make_shared<ContentRecipePage>();
    addScreenLifecycle(page);
    page->recipeLevel = params ? params->get("recipeLevel").tableOr() : nullptr;
    page->tutorialData = params ? params->get("tutorialData").tableOr() : nullptr;
    // The result is dropped: the call is made for what it does to the recipe's table, and it comes
    // before build, which reads that table.
    if (page->recipeLevel) RecipeManager::new_(page->recipeLevel);
    page->build();
    // The page stays hidden until the first start callback shows it.
    page->setVisible(false);
    return page;
}

// Insertion order is drawing order, and later steps read earlier ones. `hasDiamondChallenge` must
// be set before the info column, whose goals depend on it; the frame must stand before that
// column, which measures its left edge; and the cells must be in place before the utensil card,
// which hides those it covers. Without a recipe an empty table stands in, giving an empty name and
// no cells.
void ContentRecipePage::build() {
    std::weak_ptr<ContentRecipePage> weak = std::static_pointer_cast<ContentRecipePage>(shared_from_this());
    const double cx = qv::centerX(), cy = qv::centerY();
    const TablePtr recipe = recipeLevel ? recipeLevel : Table::make();

    background = insertBackground(qv::screenWidth(), 3 * qv::screenHeight(), cx, cy);
    if (auto box = RecipePageStylesheet::box("RoundCorners", kBoxWidth, kBoxHeight, cx, cy)) insert(box);

    // Whether this recipe is the pending diamond challenge.
    const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
    const TablePtr book = PacksManager().getLevel();
    const Value bookIndex = book ? book->get("index") : Value();
    // The presence tests come first so that no empty optional is dereferenced. A challenge of pack
    // 2, level 5 matches the recipe with index 5 while the current book's index is 2; a missing
    // index on either side means no match.
    hasDiamondChallenge = challenge.pack && challenge.level && challenge.diamondGoal && bookIndex.isNumber() &&
                          *challenge.pack == bookIndex.asNumber() && recipe->get("index").isNumber() &&
                          *challenge.level == recipe->get("index").asNumber();

    boxFrame = std::make_shared<RecipePageFrame>();
    boxFrame->setPosition(cx + kFrameOffsetX, cy);
    insert(boxFrame);
    if (auto frame = RecipePageStylesheet::box("RecipePageFrame", boxFrame->frameWidth, boxFrame->frameHeight))
        boxFrame->insert(frame);
    const double frameTop = -boxFrame->frameHeight / 2;
    // The name stands clear of the line under it and keeps inside the frame.
    titleText = RecipePageStylesheet::text("RecipeTitle", recipe->get("recipeName").stringOr(""), 0, frameTop + kTitleY);
    qv::QVText::shrinkToFit(*titleText, boxFrame->frameWidth - 2 * kFrameMargin);
    boxFrame->insert(titleText);
    if (auto line = GeneralStyle::image("horizontal_line")) {
        line->setPosition(0, frameTop + 28);
        boxFrame->insert(line);
    }
    const TablePtr ingredients = recipe->get("ingredients").tableOr();
    const std::size_t count = ingredients ? ingredients->length() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Tables count from 1, so entry i is read at i + 1.
        const TablePtr entry = ingredients->get(static_cast<double>(i + 1)).tableOr();
        if (!entry) continue;
        CellIngredient::Params cellParams;
        cellParams.ingredientID = entry->get("ingredientID").stringOr("");
        cellParams.recipeAmount = entry->get("recipeAmount").numberOr(0);
        auto cell = CellIngredient::new_(cellParams);
        // The slot counts the cells made so far, not the entries read, so a skipped entry leaves
        // no hole in the grid. Slot 5 goes to column 5 % 4 = 1, x -34, and row 5 / 4 = 1, y -30 +
        // 80 = 50.
        const std::size_t slot = cellIngredients.size();
        cell->setPosition(kCellColumns[slot % 4], kFirstRowY + kRowStep * static_cast<double>(slot / 4));
        boxFrame->insert(cell);
        cellIngredients.push_back(cell);
    }

    buildInfoColumn(cx - kBoxWidth / 2 + 8, cy);

    if (hasDiamondChallenge) {
        diamondStamp = RecipePageStylesheet::image("diamond_challenge_stamp");
        if (diamondStamp) {
            diamondStamp->setPosition(boxFrame->frameWidth / 2 - 10, frameTop + 15);
            boxFrame->insert(diamondStamp);
        }
    }

    if (recipe->get("utensil").isString()) insertUtensilCell(cx + 145, cy);

    ScreenHud::Params hudParams;
    hudParams.content = std::static_pointer_cast<qv::QVContent>(shared_from_this());
    hudParams.showExtraButtons = true;
    hudParams.hideDiamondChallengeButton = hasDiamondChallenge;
    hud = ScreenHud::new_(hudParams);
    // The boxes go in before the general HUD, so the HUD is drawn over them.
    boxesHud = BoxesHud::new_();
    insert(boxesHud);
    insert(hud);

    setBackAction([this] { back(); });
    backButton = newBackButton(backButtonEventClosure);
    if (backButton) insert(backButton);

    // With these sizes the button's middle stands 40.5 + 10 + 8 = 58.5 from the screen's right
    // edge and 49.5 above its bottom.
    constexpr double kMakeWidth = 81, kMakeHeight = 33;
    nextButton = Utils::createSkellButton(Table::of({
        {"image", Value(GeneralStyle::imageSpec("btn_blue_medium"))},
        {"text", Value(Table::of({{"style", RecipePageStylesheet::textStyle("ButtonLabel")}}))},
        {"label", "Make"},
        {"textX", 10},
        {"buttonWidth", kMakeWidth},
        {"buttonHeight", kMakeHeight},
        {"onRelease", Value([weak](const Args&) {
             if (auto self = weak.lock())
                 if (self->active) self->make();
             return Args{};
         })},
    }));
    if (nextButton) {
        nextButton->setName("Make");
        // Its picture reaches 10 beyond its touch area on the right: 8 from the screen's edge.
        nextButton->setPosition(qv::screenRight() - kMakeWidth / 2 - 10 - 8, qv::screenBottom() - 1.5 * kMakeHeight);
        insert(nextButton);
        gameObject_insert(*nextButton);
    }

    // Made once and kept in a member, because deregistering has to pass the same listener that was
    // registered.
    noRoomListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->showNoRoomPopup();
        return Args{};
    });
}

// Runs top to bottom around `cy`, with `left` as the column's left edge. A recipe without saved
// infos counts as 0 stars of 1, so it gets the locked icon and an empty meter.
void ContentRecipePage::buildInfoColumn(double left, double cy) {
    const TablePtr recipe = recipeLevel ? recipeLevel : Table::make();
    const TablePtr saved = recipe->get("savedInfos").tableOr();
    const double stars = saved ? saved->get("stars").numberOr(0) : 0;
    const double maxStars = saved ? saved->get("maxStars").numberOr(1) : 1;
    constexpr double kColumnWidth = 125;
    const double middle = left + kColumnWidth / 2;

    recipeIcon = stars >= 1 ? RecipeManager::getRecipeIconImage(recipe) : RecipeManager::getLockedRecipeIconImage(recipe);
    if (recipeIcon) {
        const double h = recipeIcon->height();
        // Icons are only ever shrunk: one 50 high is scaled by 0.8 to 40, one 30 high keeps its
        // size. Both axes take the same factor, so the picture is not distorted.
        if (h > 40) {
            recipeIcon->setXScale(40 / h);
            recipeIcon->setYScale(40 / h);
        }
        recipeIcon->setPosition(middle, cy - 80);
        insert(recipeIcon);
    }

    auto mastery = infoTitle("Mastery");
    mastery->setPosition(left, cy - 50);
    insert(mastery);
    starMeter = StarMeter::new_(static_cast<int>(maxStars), static_cast<int>(stars));
    if (starMeter) {
        starMeter->setPosition(middle, cy - 36);
        insert(starMeter);
    }

    auto reward = infoTitle("Reward");
    reward->setPosition(left, cy - 18);
    insert(reward);
    const double value = RecipeManager::getRecipeValue(recipe);
    const double cost = RecipeManager::getRecipeIngredientsPrices(recipe);
    const double right = left + kColumnWidth - 20;
    // Numbers end at the shared right edge and the coin's middle stands 10 beyond it, so figures
    // of different lengths line up. The text is returned so that the caller can keep and recolour
    // it.
    auto figure = [&](const std::string& label, double y) {
        auto text = RecipePageStylesheet::text("RecipeValueInfo", label, right, y, "right");
        insert(text);
        if (auto coin = RecipePageStylesheet::image("icon_coin")) {
            coin->setPosition(right + 10, y);
            insert(coin);
        }
        return text;
    };
    rewardText = figure(whole(value), cy - 2);
    costText = figure("Cost: -" + whole(cost), cy + 14);
    costText->setFillColor(std::vector<double>{1, 0, 0});
    // The profit is worked out from the unrounded amounts and cut once. A value of 120 and a cost
    // of 45 show "120", "Cost: -45" and "Profit: 75".
    profitText = figure("Profit: " + whole(value - cost), cy + 30);
    profitText->setFillColor(std::vector<double>{0, 0.6, 0});

    // The goal box keeps to the column, clear of the ingredient frame on its right.
    const double frameLeft = boxFrame ? boxFrame->x() - boxFrame->frameWidth / 2 : left + kColumnWidth;
    // Taking `left` as 0, the column ends at 125; a frame that begins at 120 pulls this back to
    // 116, and the goal box is then at most 116 wide with its middle at 58.
    const double goalsRight = std::min(left + kColumnWidth, frameLeft - 4);
    buildGoals((left + goalsRight) / 2, cy + 72, goalsRight - left);
}

// Draws the goal box and over it a row of up to two goals, for the stars and for the diamond
// challenge. The row is laid out from 0 first and then measured, shrunk and centred as a whole,
// since its width is known only once its texts exist.
void ContentRecipePage::buildGoals(double x, double y, double width) {
    goalBox = RecipePageStylesheet::image("goal_box");
    if (goalBox) {
        // Only the width is squeezed, so the box keeps its height.
        if (goalBox->width() > width) goalBox->setXScale(width / goalBox->width());
        goalBox->setPosition(x, y);
        insert(goalBox);
    }
    const TablePtr saved = recipeLevel ? recipeLevel->get("savedInfos").tableOr() : nullptr;
    const double stars = saved ? saved->get("stars").numberOr(0) : 0;
    const double maxStars = saved ? saved->get("maxStars").numberOr(1) : 1;
    auto goalsGroup = std::make_shared<engine::Group>();
    goalsGroup->setPosition(x, y);
    insert(goalsGroup);
    double nextX = 0;
    // Reads `nextX` by reference at the time of the call, so the caller has to move it on before
    // adding a further goal. The text is also kept in `goalTexts`, which the mascot's placement
    // measures.
    auto addGoal = [&](const char* icon, const std::string& label) {
        auto goal = std::make_shared<engine::Group>();
        if (auto image = RecipePageStylesheet::image(icon)) {
            image->setPosition(-14, 0);
            goal->insert(image);
        }
        auto text = RecipePageStylesheet::text("GoalBoxInfo", label, 14, 0);
        goal->insert(text);
        goalTexts.push_back(text);
        goal->setX(nextX);
        goalsGroup->insert(goal);
        return goal;
    };
    // A recipe with its full stars shows no star goal, and its row may then hold the diamond goal
    // alone or nothing.
    if (stars < maxStars) {
        const std::optional<double> percent = Utils::getRecipeGoalPercentforStar(maxStars);
        if (percent) {
            // The next goal begins a small gap after this one's percentage.
            auto goal = addGoal("goal_star", whole(*percent) + "%");
            // The step is the goal's right reach, the gap and its left reach again, which supposes
            // that the next goal reaches as far left. A goal reaching 22 left and 30 right gives
            // 30 + 4 + 22 = 56; the next one's left edge is then at 56 - 22 = 34, just 4 past the
            // first.
            const engine::Bounds b = goal->contentBounds();
            const double origin = goal->localToContent(0, 0).x;
            nextX = (b.xMax - origin) + kGoalGap + (origin - b.xMin);
        }
    }
    if (hasDiamondChallenge) {
        const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
        // Rounded before `whole` cuts it: 0.29 * 100 comes out a hair under 29 in floating point
        // and would otherwise show as "28%".
        addGoal("goal_diamond", whole(std::round(challenge.diamondGoal.value_or(0) * 100)) + "%");
    }
    // The goals are centred on the box as one row, narrowed when the box is narrower.
    if (goalsGroup->numChildren() > 0) {
        engine::Bounds b = goalsGroup->contentBounds();
        // Leaves a gap of 4 at both ends. In a box 116 wide the room is 108, so a row of 135 is
        // scaled by 0.8 on both axes.
        const double room = (goalBox ? goalBox->contentBounds().width() : width) - 2 * kGoalGap;
        if (b.width() > room) {
            goalsGroup->setXScale(room / b.width());
            goalsGroup->setYScale(room / b.width());
            // Scaling about the group's origin moves both of its edges, so the bounds are measured
            // again before centring.
            b = goalsGroup->contentBounds();
        }
        // Shifts by the distance between the wanted middle and the measured one: a row spanning
        // 180 to 288 has its middle at 234, and with x at 230 it moves 4 to the left.
        goalsGroup->setX(goalsGroup->x() + x - (b.xMin + b.xMax) / 2);
    }
}

// Expects a recipe whose "utensil" is a string; build checks that first, which also guarantees
// that `recipeLevel` is set.
void ContentRecipePage::insertUtensilCell(double x, double y) {
    std::weak_ptr<ContentRecipePage> weak = std::static_pointer_cast<ContentRecipePage>(shared_from_this());
    CellUtensil::Params params;
    params.utensilID = recipeLevel->get("utensil").asString();
    params.utensilBoughtCallback = [weak] {
        if (auto self = weak.lock()) self->utensilBought();
    };
    auto cell = CellUtensil::new_(params);
    // Leaves before anything is inserted or locked, so `cellUtensil` stays null, and null is what
    // the Make check reads as "no utensil needed". An id without a utensil table therefore does
    // not block the recipe.
    if (!cell->utensil || cell->alreadyBoughtUtensil()) return;
    cell->setPosition(x, y);
    insert(cell);
    cellUtensil = cell;
    boxFrame->lock();
    // The card lies over the frame's right part: the cells it covers are left out until it goes,
    // and the recipe's name moves to the part the card leaves free.
    const engine::Bounds card = cell->contentBounds();
    // Compares edges on the page, which needs the card already placed and inserted. If the card
    // began at cx + 80, cells 66 wide in the third column (right edge cx + 55 + 34 + 33 = cx +
    // 122) and the fourth would be hidden, and the first two would stay.
    for (const CellIngredientPtr& ingredientCell : cellIngredients)
        if (ingredientCell->contentBounds().xMax > card.xMin) ingredientCell->setVisible(false);
    if (titleText) {
        const double frameLeft = boxFrame->x() - boxFrame->frameWidth / 2;
        const double freeRight = card.xMin - kFrameMargin / 2;
        // The name moves only if it runs under the card and some room is left. With the frame from
        // 100 and the card from 250, the free part ends at 246: the name gets 246 - 100 - 8 = 138
        // and its middle goes to 177 on the page. The frame's x is then subtracted because the
        // name is the frame's child.
        if (titleText->contentBounds().xMax > card.xMin && freeRight > frameLeft + kFrameMargin) {
            qv::QVText::shrinkToFit(*titleText, freeRight - frameLeft - kFrameMargin);
            titleText->setX((frameLeft + kFrameMargin + freeRight) / 2 - boxFrame->x());
        }
    }
}

// Undoes what inserting the card did: cover, hidden cells and moved name. The card calls this
// through its callback, possibly while its own method is still running.
void ContentRecipePage::utensilBought() {
    boxFrame->unlock();
    // Once Make has been accepted the cells are meant to stay hidden, so a purchase arriving while
    // the page leaves does not bring them back.
    for (const CellIngredientPtr& cell : cellIngredients)
        cell->setVisible(!making_);
    if (titleText) {
        titleText->setX(0);
        qv::QVText::shrinkToFit(*titleText, boxFrame->frameWidth - 2 * kFrameMargin);
    }
    if (!cellUtensil) return;
    // The member is cleared first, so that the page already counts as having its utensil while the
    // card stops; the local pointer keeps the card alive through its stop and removal.
    auto card = cellUtensil;
    cellUtensil = nullptr;
    card->gameObject_stop();
    card->removeSelf();
}

void ContentRecipePage::pulseStamp() {
    if (!diamondStamp) return;
    std::weak_ptr<engine::DisplayObject> weakStamp = diamondStamp;
    // Sets the scale back to 1 at each repeat, at the end and on cancel, so a pulse cut short does
    // not leave the stamp enlarged. The weak pointer keeps the transition's callbacks from holding
    // the stamp.
    auto reset = Value([weakStamp](const Args&) {
        if (auto stamp = weakStamp.lock()) {
            stamp->setXScale(1);
            stamp->setYScale(1);
        }
        return Args{};
    });
    // Built on the first call and shared by later pages.
    static const Value easing = qv::QVEasing::zigZagEasings(engine::easing::functionValue("outQuad"),
                                                            engine::easing::functionValue("inQuad"));
    transitionTo(displayValue(diamondStamp), Table::of({{"xScale", 1.1},
                                                        {"yScale", 1.1},
                                                        {"time", kStampPulseTime},
                                                        {"iterations", 0},
                                                        {"transition", easing},
                                                        {"onRepeat", reset},
                                                        {"onComplete", reset},
                                                        {"onCancel", reset}}));
}

// Hands two callbacks to the shared menu start. The first shows the page and starts the cells and
// the card; the second registers the "no room" listener and begins the tutorial, which measures
// and points at what the first has shown.
void ContentRecipePage::screenStart(const qv::QVContentStackPtr& given) {
    startMenuScreen(
        given, {"RecipePage", PopupsFrom::FadeEnd, false},
        [this] {
            setVisible(true);
            startDisplays();
            for (const CellIngredientPtr& cell : cellIngredients)
                cell->gameObject_start();
            if (cellUtensil) cellUtensil->gameObject_start();
            pulseStamp();
        },
        [this] {
            qv::QVNotification::shared().register_(Value(kNoMoreRoomSignal), noRoomListener_);
            noRoomIn_ = true;
            startTutorial();
        });
}

// The page may stop before the second start callback has run, so `noRoomIn_` records whether the
// listener went in and only then is it taken out. Stopping a tutorial wait needs no such test
// here, as stopWaiting makes its own.
void ContentRecipePage::screenStop() {
    for (const CellIngredientPtr& cell : cellIngredients)
        cell->gameObject_stop();
    if (cellUtensil) cellUtensil->gameObject_stop();
    stopWaiting();
    if (noRoomIn_) qv::QVNotification::shared().deregister(Value(kNoMoreRoomSignal), noRoomListener_);
    noRoomIn_ = false;
}

// Returns the first short cell in recipe order, which the tutorial then points at. A recipe
// without cells counts as complete, with a null cell.
std::pair<bool, CellIngredientPtr> ContentRecipePage::checkIfHaveAllIngredients() const {
    for (const CellIngredientPtr& cell : cellIngredients)
        if (!cell->haveEnoughtIngredients()) return {false, cell};
    return {true, nullptr};
}

// Besides the missing card, ownership is asked directly, so a utensil already owned passes even
// while its card is still on the page.
bool ContentRecipePage::checkIfHaveUtensil() const {
    return !cellUtensil || cellUtensil->alreadyBoughtUtensil();
}

void ContentRecipePage::popupGeneric(const std::string& title, const std::string& description) {
    if (auto held = stack())
        held->pushContentAndStart(Value(PopupGeneric::modulePath()),
                                  {Value(Table::of({{"title", title}, {"description", description}}))});
}

void ContentRecipePage::showNoRoomPopup() {
    if (auto held = stack())
        held->pushContentAndStart(Value(PopupGeneric::modulePath()),
                                  {Value(Table::of({{"title", "No more room"},
                                                    {"popupContent", Value(GeneralStyle::image("icon_noslots"))},
                                                    {"description", ScreenHud::noMoreRoomText()}}))});
}

// Everything that can refuse comes first: the utensil, the stock, and loading the script. Nothing
// is taken from the stock until all three have passed, so each early return leaves the player's
// goods as they were.
void ContentRecipePage::make() {
    if (making_ || !active) return;
    if (!checkIfHaveUtensil()) {
        popupGeneric("You need specific utensil!", "Buy required utensil to make this recipe!");
        playSoundEffect("kSFXButtonMenuIn");
        return;
    }
    if (!checkIfHaveAllIngredients().first) {
        popupGeneric("You need more ingredients!", "Tap on the \"buy\" button to get the ones missing!");
        playSoundEffect("kSFXButtonMenuIn");
        return;
    }
    const std::string recipeName = recipeLevel->get("recipeName").stringOr("");
    RecipesData::RecipeScriptPtr script;
    try {
        // Built afresh on every load: the script takes its step times from this moment.
        script = RecipesData::loadRecipeScript(recipeLevel->get("recipeData").stringOr(""), recipeName);
    } catch (const std::exception& error) {
        qv::printWarning("ContentRecipePage", "make", error.what());
        return; // nothing is spent for a recipe that cannot be played
    }
    // Set before the stock is touched and the signal sent, so a second tap returns at the top and
    // cannot spend the ingredients twice.
    making_ = true;
    playSoundEffect("kSFXButtonStartRecipe");

    // The stock is reduced before the signal, because the cells redraw from the stock at the
    // moment they hear it.
    RecipeManager::removeRecipeIngredientsFromStock(recipeLevel);
    qv::QVNotification::shared().notify(Value(kUpdateCell));

    // The book names the module holding its levels manager's configuration; the manager built from
    // it is told the index of the recipe about to be played. Without a book or a configuration
    // this step is passed over.
    if (const TablePtr book = PacksManager().getLevel()) {
        const TablePtr decorated = RecipeBookManager::new_(book);
        const TablePtr config = qv::require(decorated->get("levelsManagerConfig").stringOr("")).tableOr();
        if (config) qv::QVGameLevelsManager::new_(config)->setLevel(recipeLevel->get("index"));
    }
    // The challenge is used up by starting the recipe, not by winning it. The member flag stays
    // set, so the challenge event further down is still sent.
    if (hasDiamondChallenge) DiamondChallengeManager::clearDiamondChallengeData();

    // The follow-up captures the script and the name by value and the stack weakly, so it does not
    // depend on the page when it runs. If the stack is gone, no game screen is pushed.
    std::weak_ptr<qv::QVContentStack> weakStack = contentStack;
    finish(stack(), [weakStack, script, recipeName] {
        if (auto held = weakStack.lock())
            held->pushContentAndStart(
                Value(paths().recipeGameContentScriptFile),
                {Value(Table::of({{"minigameData", Value(script)}, {"recipeName", recipeName}}))});
    });
    qv::sendEventHit("Game Start", "StartedRecipe", recipeName);
    if (hasDiamondChallenge) qv::sendEventHit("Game Start", "StartedDiamondChallenge", recipeName);
    for (const CellIngredientPtr& cell : cellIngredients)
        cell->setVisible(false);
}

// Uses the same finish step as Make, with the pack selection as the follow-up; the cells stay
// visible and nothing is spent.
void ContentRecipePage::back() {
    playSoundEffect("kSFXButtonMenuOut");
    std::weak_ptr<qv::QVContentStack> weakStack = contentStack;
    finish(stack(), [weakStack] {
        if (auto held = weakStack.lock()) held->pushContentAndStart(Value(paths().packSelectionContentScriptFile));
    });
}

// ---- the guided tutorial --------------------------------------------------------------------

TouchArea ContentRecipePage::passThroughArea(const engine::DisplayObject& target) {
    // Turns the bounds into a middle and a size: a target spanning 100 to 161 across and 200 to
    // 222 down gives the middle (130.5, 211) and the size 61 x 22.
    const engine::Bounds b = target.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, b.xMax - b.xMin, b.yMax - b.yMin, Value()};
}

// Adds half the size to the target's origin, so for an object whose origin is its middle the
// result is the lower right corner: a 61 x 22 target at (100, 100) gives (130.5, 111). The offsets
// of each Focus count from this point, so changing it would move every overlay, hand and balloon.
engine::Point ContentRecipePage::focusPoint(const engine::DisplayObject& target) {
    const engine::Bounds b = target.contentBounds();
    const engine::Point origin = target.localToContent(0, 0);
    return {origin.x + (b.xMax - b.xMin) / 2, origin.y + (b.yMax - b.yMin) / 2};
}

void ContentRecipePage::startTutorial() {
    if (!tutorialData) return;
    const std::string step = tutorialData->get("step").stringOr("");
    if (step == "tutorialStep1" && nextButton) {
        focusTutorialOnButton(*nextButton, {"NextButtonTutorial", 100, 50, -38, -17,
                                            "Now tap \u201cmake\u201d to start making your first recipe!", -90, -90,
                                            kMakeHandDy});
        addMascot();
    } else if (step == "tutorialStep2") {
        runTutorialStep2();
    }
    // A non-empty step is cleaned even if nothing could be shown for it, for example when no
    // ingredient is short.
    if (!step.empty()) TutorialManager::cleanStep(step);
}

// Leads through three focuses: the order button of the first short cell, the same cell's hurry
// place once "kBoxBought" is heard, and the Make button once "kBoxClaimed" is heard. With enough
// of everything it shows nothing.
void ContentRecipePage::runTutorialStep2() {
    auto [all, cell] = checkIfHaveAllIngredients();
    if (all || !cell) return;
    const Focus buy{"CellButtonTutorial", 75, 147, 0, -50,
                    "It looks like we need to buy some ingredients first. Tap here to buy some noodles.",
                    kCellMessageDx, kCellMessageDy, 38};
    focusTutorialOnButton(*cell->buyTarget, buy);
    addMascot();
    std::weak_ptr<ContentRecipePage> weak = std::static_pointer_cast<ContentRecipePage>(shared_from_this());
    std::weak_ptr<CellIngredient> weakCell = cell;
    // The signal's arguments are not looked at, so a box bought for another ingredient moves the
    // tutorial on as well. Page and cell are held weakly, and the step is dropped if either is
    // gone.
    waitFor("kBoxBought", [weak, weakCell] {
        auto self = weak.lock();
        auto target = weakCell.lock();
        if (!self || !target) return;
        self->focusTutorialOnButton(*target->hurryTarget, {"CellButtonTutorial", 75, 147, 0, -50,
                                                           "Tap here to receive the order immedeatly.", kCellMessageDx,
                                                           kCellMessageDy, 38});
        self->waitFor("kBoxClaimed", [weak] {
            auto page = weak.lock();
            if (!page || !page->nextButton) return;
            page->focusTutorialOnButton(*page->nextButton,
                                        {"NextButtonTutorial", 100, 50, -38, -17,
                                         "Now you\u2019re ready to go! Tap \u201cMake\u201d to start this recipe!", -90,
                                         -60, kMakeHandDy});
        });
    });
}

// Keeps one wait at a time: a new one replaces the old. `iterator` holds the awaited signal's
// name, and its being non-empty is what marks a wait as running.
void ContentRecipePage::waitFor(const char* signal, std::function<void()> then) {
    stopWaiting();
    iterator = signal;
    std::weak_ptr<ContentRecipePage> weak = std::static_pointer_cast<ContentRecipePage>(shared_from_this());
    waitListener_ = Value([weak, then](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        // Stopped before `then` runs, because `then` may begin the next wait, as the step after
        // "kBoxBought" does; stopping afterwards would cancel that new wait.
        self->stopWaiting();
        then();
        return Args{};
    });
    qv::QVNotification::shared().register_(Value(iterator), waitListener_);
}

// May be called at any time, since an empty name means there is nothing to take out. The name is
// cleared last, as deregistering still needs it.
void ContentRecipePage::stopWaiting() {
    if (iterator.empty()) return;
    qv::QVNotification::shared().deregister(Value(iterator), waitListener_);
    iterator.clear();
}

// Replaces the current focus with a new group, stacked from the touch swallower up through the
// overlay and the hand to the balloon. The first focus fades in; later ones appear at once, so the
// screen does not flash between steps.
void ContentRecipePage::focusTutorialOnButton(const engine::DisplayObject& target, const Focus& focus) {
    const bool first = tutorialGroup == nullptr;
    if (tutorialGroup) tutorialGroup->removeSelf();
    tutorialGroup = std::make_shared<engine::Group>();
    // The swallower is given the target's own area, unshifted, as the one place where touches
    // pass; the offsets of the focus move only the pictures and the message.
    tutorialGroup->insert(TutorialManager::newTouchSwallower(passThroughArea(target)));
    const engine::Point at = focusPoint(target);
    const PathGlobals& p = paths();
    if (auto overlay = TutorialManager::newTouchSwallowerOverlay(
            at.x + focus.dx, at.y + focus.dy, focus.width, focus.height,
            Value(p.tutorialContentResourcesFolder + focus.overlay + "-sheet.png"),
            Value(p.tutorialContentResourcesPath + focus.overlay + "-sheet")))
        tutorialGroup->insert(overlay);
    if (auto hand = TutorialHand::new_()) {
        hand->setSpriteAnimation("loop");
        hand->setPosition(at.x + focus.dx, at.y + focus.handDy);
        tutorialGroup->insert(hand);
    }
    TutorialBalloon::Params balloon;
    balloon.width = 200;
    balloon.height = 60;
    balloon.message = focus.message;
    if (auto box = TutorialBalloon::new_(balloon)) {
        box->setPosition(at.x + focus.messageDx, at.y + focus.messageDy);
        tutorialGroup->insert(box);
        // Whole on the screen whatever the window's shape.
        Utils::keepOnScreen(*box, kBalloonMargin);
    }
    insert(tutorialGroup);
    // The new group has just gone in on top of the page, so a mascot from an earlier step is
    // lifted above it again.
    if (character) character->group()->toFront();
    if (!first) return;
    // Without a stack this returns before the alpha is set to 0, so the focus stays visible
    // instead of waiting for a fade that would not come.
    auto held = stack();
    if (!held) return;
    qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    tutorialGroup->setAlpha(0);
    std::weak_ptr<qv::QVContentStack> weakStack = held;
    // Serves both the end and the cancelling of the fade; if a cancel did not unlock, the stack
    // would stay locked to touches. The stack is held weakly, so a pending fade does not keep it
    // alive.
    auto unlock = Value([weakStack](const Args&) {
        if (auto s = weakStack.lock()) qv::QVTouchLocker::unlockTouch(*s);
        return Args{};
    });
    transitionTo(displayValue(tutorialGroup),
                 Table::of({{"alpha", 1}, {"time", kTutorialFadeTime}, {"onComplete", unlock}, {"onCancel", unlock}}));
}

// Adds the mascot once, and later calls return at once. It is called after a focus is set, so the
// mascot lies above the tutorial group.
void ContentRecipePage::addMascot() {
    if (character) return;
    character = Character::new_();
    if (!character) return;
    character->gameObject_start();
    insert(character->group());
    character->setAnimationByName(Character::kHappy, false);
    // Under the goals and the cells: the mascot covers none of their words.
    double lowest = qv::screenTop();
    for (const auto& text : goalTexts)
        if (text) lowest = std::max(lowest, text->contentBounds().yMax);
    for (const CellIngredientPtr& cell : cellIngredients)
        if (cell->isVisible()) lowest = std::max(lowest, cell->contentBounds().yMax);
    Character::placeAt(*character, Character::Corner::BottomLeft, lowest);
}

} // namespace game
