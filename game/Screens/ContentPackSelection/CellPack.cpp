/*
 * Builds a book's page from an open view and, for a locked book, a second view laid over it.
 * Pressing the unlock button checks the rank first and the balance second, then starts a purchase
 * without changing the page itself. The page learns of the purchase through a notification,
 * updates the saved state and the book record, and then swaps the views with two chained fades.
 * Its listeners exist between start and stop, so a page that hasn't been started hears neither
 * touches nor purchases. Callbacks hold views, pages and the screen weakly, and do nothing once
 * these are gone.
 */
#include "game/Screens/ContentPackSelection/CellPack.hpp"

#include "game/Constants.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelectionStylesheet.hpp"
#include "game/Screens/GameScreen.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVScrollList.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A null book, or a saved rank that is missing or not a string, reads as "D".
std::string savedRank(const TablePtr& pack) {
    const Value rank = pack ? pack->get("savedInfos")["rank"] : Value();
    return rank.isString() ? rank.asString() : "D";
}

// A null book and a record without a numeric index both give 0, the same value as a book whose
// index is 0.
int packIndexOf(const TablePtr& pack) {
    return pack ? int(pack->get("index").numberOr(0)) : 0;
}

std::string popupModule(const std::string& name) {
    return paths().screensPath + "Popups." + name;
}

// Null once the screen is gone, so callers test the result before pushing a popup.
qv::QVContentStackPtr stackOf(const std::weak_ptr<GameScreen>& content) {
    auto screen = content.lock();
    return screen ? screen->stack() : nullptr;
}

} // namespace

int rankOrder(const std::string& rank) {
    return constants().rankPosition(rank);
}

// ---- the open view ------------------------------------------------------------------------------

std::shared_ptr<UnlockedPackCell> UnlockedPackCell::new_(const PackParams& params) {
    // A null book still yields a view: rank "D", an empty title and no rows.
    auto view = std::make_shared<UnlockedPackCell>();
    view->pack = params.pack;
    view->rank = savedRank(params.pack);
    const int bookIndex = packIndexOf(params.pack);
    const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
    // Recipe number of the current challenge if it belongs to this book, otherwise 0. Rows are
    // counted from 1, so 0 marks none of them.
    const int challengeRecipe =
        challenge.pack && int(*challenge.pack) == bookIndex && challenge.level ? int(*challenge.level) : 0;

    // The two pages of the open book, the pair centred on the view.
    const double leftX = -kPageWidth / 2, rightX = kPageWidth / 2;
    const TablePtr stylesheet = PackSelectionStylesheet::get();
    auto pageFrame = [&](const char* style, double x) {
        auto frame = qv::QVStyle::newBorder(Table::of(
            {{"style", style}, {"styleSheet", Value(stylesheet)}, {"width", kPageWidth}, {"height", kPageHeight}}));
        if (frame) {
            frame->setPosition(x, 0);
            view->insert(frame);
        }
        return frame;
    };
    if (auto left = pageFrame("PageLeft", leftX)) left->setAlpha(0);
    // The book picture is the background that shows, since the left frame is fully transparent and
    // the right one hidden. Its anchor puts the point a quarter of the way across the picture on
    // the left page's middle, at x = -109.5.
    if (auto book = qv::QVStyle::newImage(Value(Table::of({{"name", paths().packSelectionContentResourcesFolder + "bg_book.png"},
                                                           {"width", 569},
                                                           {"height", 384}})))) {
        book->setAnchor(0.25, 0.5);
        book->setPosition(leftX, 0);
        view->insert(book);
    }
    if (auto right = pageFrame("PageRight", rightX)) right->setVisible(false);

    // The heading: the rank badge with the hint beside it on the left page, clear of the screen's
    // Back button, and the title with a line under it on the right page.
    const double top = -kPageHeight / 2;
    // Heights are measured from the view's middle: the page's top is at -127, so the heading lies
    // at -103, the line at -92 and the top of the rows at -87.
    const double headingY = top + kHeadingY;
    std::weak_ptr<UnlockedPackCell> weak = view;
    view->badgeButton = qv::QVStyle::newButton(Table::of(
        {{"id", "btBadge"},
         {"style", "badge_rank" + view->rank},
         {"styleSheet", Value(stylesheet)},
         {"x", leftX - 40},
         {"y", headingY},
         {"onRelease", Value([weak, content = params.content](const Args&) {
              // The view and the screen can each go away before the press. The handler returns
              // true in either case, so the result doesn't depend on whether a popup opened.
              auto self = weak.lock();
              auto stack = stackOf(content);
              if (!self || !stack) return Args{Value(true)};
              stack->pushContentAndStart(
                  Value(popupModule("PopupRankInfo")),
                  {Value(Table::of({{"rank", self->rank},
                                    {"badgeParams", Value(PackSelectionStylesheet::frame("badge_rank" + self->rank))}}))});
              return Args{Value(true)};
          })}}));
    // Scaled after creation, and on both axes alike so that the badge keeps its proportions.
    if (view->badgeButton) {
        view->badgeButton->setXScale(kBadgeScale);
        view->badgeButton->setYScale(kBadgeScale);
        view->insert(view->badgeButton);
    }
    if (auto hint = qv::QVStyle::newImage(Value(PackSelectionStylesheet::frame("tapme")))) {
        hint->setPosition(leftX + 10, headingY);
        view->insert(hint);
    }
    const std::string title = params.pack ? params.pack->get("title").stringOr("") : "";
    if (auto text = PackSelectionStylesheet::text("ScreenTitle", title)) {
        // Clear of the line under it, whatever the title's length.
        qv::QVText::shrinkToFit(*text, kPageWidth - 20);
        text->setPosition(rightX, headingY - 2);
        view->insert(text);
    }
    if (auto line = GeneralStyle::image("horizontal_line")) {
        line->setPosition(rightX, top + kLineY);
        view->insert(line);
    }

    // The rows: 1 to 5 down the left page, the others down the right page, both columns from
    // under the heading. A row step is the row's height: rows meet without covering each other's
    // words.
    int i = 0;
    if (params.pack) {
        RecipeBookManager::forEachRecipe(params.pack, [&](const TablePtr& recipe) {
            // Incremented before use: the first recipe is 1, which both the challenge comparison
            // and the row's name "levelCell1" rely on.
            ++i;
            auto row = LevelCell::new_({recipe, params.callbacks.playButton, challengeRecipe == i});
            row->packIndex = bookIndex;
            row->setName("levelCell" + std::to_string(i));
            view->buttons.push_back(row);
            view->insert(row);
        });
    }
    // The first row is measured below, so an empty book must skip the layout.
    if (!view->buttons.empty()) {
        const double step = LevelCell::kHeight;
        // Rows are placed by their middle; the half step puts the first row's upper edge, not its
        // middle, at kRowsTop.
        const double firstY = top + kRowsTop + step / 2;
        // The two columns stand as close to the book's spine as kSpineGap leaves them, so that
        // they keep clear of the Back button and the paging arrows at the screen's sides.
        const LevelCell& first = *view->buttons.front();
        // Distance from a row's origin to its right end, taken from the first row and used for the
        // whole column. The left end below is negative and takes the background's scale into
        // account. With ends at 90 and -95 and a gap of 4, the columns stand at -94 and 99.
        const double rowRight = first.frame ? first.frame->x() + first.frame->width() / 2 : 0;
        const double rowLeft = first.background ? -first.background->width() * first.background->xScale() / 2 : 0;
        const double leftColumnX = -kSpineGap - rowRight, rightColumnX = kSpineGap - rowLeft;
        for (std::size_t r = 0; r < view->buttons.size(); ++r) {
            const bool left = r < std::size_t(kRowsOnLeftPage);
            // The slot restarts on the right page: row index 4 takes slot 4 on the left, index 5
            // takes slot 0 on the right, level with the first row.
            const double slot = left ? double(r) : double(r - kRowsOnLeftPage);
            view->buttons[r]->setPosition(left ? leftColumnX : rightColumnX, firstY + slot * step);
        }
    }
    return view;
}

// ---- the locked view ----------------------------------------------------------------------------

std::string LockedPackCell::requirementFor(const std::string& rank) {
    // Relies on the text containing "%s": without it, find returns npos and replace throws. The
    // rank "AA" gives "You need rank AA or better on previous book to unlock this one."
    std::string text = kRequirementText;
    text.replace(text.find("%s"), 2, rank);
    return text;
}

std::shared_ptr<LockedPackCell> LockedPackCell::new_(const PackParams& params) {
    auto view = std::make_shared<LockedPackCell>();
    view->pack = params.pack;
    view->content_ = params.content;
    const Value cover = params.pack ? params.pack->get("image") : Value();
    // The cover from just under the heads-up display's top bar, the requirement and the button
    // under it.
    const double coverTop = -UnlockedPackCell::kPageHeight / 2 + kCoverTop;
    // Stands in for the cover's lower edge when there is no cover image: the top is at -118, so
    // the parts below then start from -58.
    double y = coverTop + 60;
    if (auto image = cover.truthy() ? qv::QVStyle::newImage(cover) : nullptr) {
        image->setXScale(kCoverScale);
        image->setYScale(kCoverScale);
        // The scale is applied by hand to get the height on screen. An image 300 high takes 165,
        // so its middle lies at -35.5 and the next part starts from 47.
        const double height = image->height() * kCoverScale;
        image->setPosition(0, coverTop + height / 2);
        view->insert(image);
        y = coverTop + height;
    }
    // Each part stands under the one above it, a small gap apart: the requirement's first line
    // never lies on the lace, nor the button on its last.
    constexpr double kGap = 3;
    double bottom = y; // of what is placed so far
    if (auto lace = qv::QVStyle::newImage(Value(PackSelectionStylesheet::frame("header_book")))) {
        lace->setPosition(0, y + 8);
        view->insert(lace);
        view->lace = lace;
        // Lower edge of the lace for whichever anchor it has: at y = 10 with height 20 and anchor
        // 0.5, the edge is at 20.
        bottom = lace->y() + (1 - lace->anchorY()) * lace->height();
    }

    const std::string required =
        params.pack ? params.pack->get("previousPackRankToUnlock").stringOr("") : std::string();
    if (auto text = PackSelectionStylesheet::text("UnlockFont", requirementFor(required), 100)) {
        // The anchor term turns the wanted top edge into a y position. With bottom at 20, a text
        // 30 high and anchored at its middle goes to 38; its lower edge becomes 53, and the
        // button's middle then falls at 72.5.
        text->setPosition(0, bottom + kGap + text->anchorY() * text->height());
        view->insert(text);
        view->requirement = text;
        bottom += kGap + text->height();
    }

    const std::string productName = params.pack ? params.pack->get("unlockProduct").stringOr("") : "";
    const TablePtr product = productName.empty() ? nullptr : qv::QVProducts().getProduct(productName);
    // Without a known product the button is still built, with a price of 0 on its label.
    const double price = product ? qv::QVProductsModule::chargedCreditsOfType(product, "kCreditCoins") : 0;
    TablePtr coin = GeneralStyle::imageSpec("coin_01");
    std::weak_ptr<LockedPackCell> weak = view;
    view->unlockButton = Utils::createSkellButton(Table::of({{"image", Value(LobbyStylesheet::button("RecipeBook"))},
                                                             {"text", Value(LobbyStylesheet::textStyle("Buttons"))},
                                                             {"label", Value(price).toString()},
                                                             {"textX", 0},
                                                             {"image2", Value(coin)},
                                                             {"image2X", 32},
                                                             {"image2xScale", 0.8},
                                                             {"image2yScale", 0.8},
                                                             {"buttonWidth", 81},
                                                             {"buttonHeight", kButtonHeight},
                                                             {"onRelease", Value([weak](const Args&) {
                                                                  // The button belongs to the view, so its handler
                                                                  // must not own the view in turn.
                                                                  if (auto self = weak.lock()) self->unlockPressed();
                                                                  return Args{};
                                                              })}}));
    if (view->unlockButton) {
        view->unlockButton->setName("unlockButton");
        // Under the requirement, above the order table along the screen's bottom.
        view->unlockButton->setPosition(0, bottom + kGap + kButtonHeight / 2);
        view->insert(view->unlockButton);
        // The view is a plain group, not a game object, so the button is started here directly.
        view->unlockButton->gameObject_start();
    }
    return view;
}

void LockedPackCell::unlockPressed() {
    // After the reveal has begun the button is still on screen while it fades, and a press then
    // must not buy the book again.
    if (deactivated || !pack) return;
    playSoundEffect("kSFXButtonMenuIn");
    const std::string required = pack->get("previousPackRankToUnlock").stringOr("");
    const Value previous = pack->get("previousIndex");
    // A book without a numeric "previousIndex" is judged as if the previous rank were "D".
    const std::string previousRank =
        previous.isNumber() ? PacksManager().getRecipeBookRank(int(previous.asNumber())).value_or("D") : "D";
    // Equal ranks pass. If "A" (3) is needed, "B" (2) is refused and "AA" (4) is accepted; a
    // missing requirement counts 0 and refuses nobody.
    if (rankOrder(required) > rankOrder(previousRank)) {
        // The refusal holds even if the screen is gone: the popup is skipped, but the return below
        // still prevents the purchase.
        if (auto stack = stackOf(content_))
            stack->pushContentAndStart(Value(popupModule("PopupGeneric")),
                                       {Value(Table::of({{"title", "No Rank"}, {"description", requirementFor(required)}}))});
        return;
    }
    const TablePtr product = qv::QVProducts().getProduct(pack->get("unlockProduct").stringOr(""));
    // The book isn't unlocked here. That happens in CellPack::onDidBuy when the purchase is
    // announced, so the lock state changes in one place.
    if (product && qv::QVProducts().canBuyProductWithCredits(product)) {
        qv::QVShop().buy(product);
        qv::sendEventHit("InGame", "UnlockedBook", pack->get("title").stringOr(""),
                         Value(PacksManager().totalStars.value_or(0)));
        return;
    }
    // Reached when the balance is too low and also when the product can't be found.
    qv::QVNotification::shared().notify(
        Value(GameScreen::kShowPopupSignal),
        {Value(Table::of({{"popupPath", popupModule("PopupNoCurrency")}, {"shopType", "kCreditCoins"}}))});
}

// ---- the page -----------------------------------------------------------------------------------

std::shared_ptr<CellPack> CellPack::new_(const PackParams& params) {
    auto page = std::make_shared<CellPack>();
    page->pack = params.pack;
    page->callbacks_ = params.callbacks;
    // The open view is built for a locked book too and merely hidden, so the reveal has nothing
    // left to create.
    page->unlockedPackCell = UnlockedPackCell::new_(params);
    page->insert(page->unlockedPackCell);
    if (params.pack && params.pack->get("locked").truthy()) {
        page->unlockedPackCell->setVisible(false);
        // Inserted after the open view, which places it in front.
        page->lockedPackCell = LockedPackCell::new_(params);
        page->insert(page->lockedPackCell);
    }
    addWidgetLifecycle<CellPack>(page, &CellPack::started, &CellPack::stopped, Minigames::signalSet());
    return page;
}

int CellPack::index() const {
    return packIndexOf(pack);
}

void CellPack::started() {
    // A second start without a stop would replace the stored listeners, and stopped() could then
    // no longer remove the first ones.
    if (listening_) return;
    listening_ = true;
    std::weak_ptr<CellPack> weak = std::static_pointer_cast<CellPack>(shared_from_this());
    // Listeners are kept in members because removal has to pass the same values that were
    // registered.
    touchListener_ = Value([weak](const Args& args) {
        auto self = weak.lock();
        return Args{Value(self && self->onTouch(args.empty() ? nullptr : args[0].tableOr()))};
    });
    focusListener_ = Value([weak](const Args& args) {
        auto self = weak.lock();
        if (self && self->callbacks_.focusEvent) self->callbacks_.focusEvent(*self, args.empty() ? nullptr : args[0].tableOr());
        return Args{};
    });
    buyListener_ = Value([weak](const Args& args) {
        // The notification carries the product as its second argument, whereas the touch and focus
        // events above come first.
        if (auto self = weak.lock()) self->onDidBuy(args.size() > 1 ? args[1].tableOr() : nullptr);
        return Args{};
    });
    addEventListener("touch", touchListener_);
    addEventListener("focus", focusListener_);
    qv::QVNotification::shared().register_(Value(qv::kNotificationDidBuy), buyListener_);
}

// Mirrors started(). The flag makes a stop without a start, or a repeated stop, do nothing.
void CellPack::stopped() {
    if (!listening_) return;
    listening_ = false;
    removeEventListener("touch", touchListener_);
    removeEventListener("focus", focusListener_);
    qv::QVNotification::shared().deregister(Value(qv::kNotificationDidBuy), buyListener_);
}

// Claims the touch in its "ended" phase and reports other phases as unhandled. An ended touch
// counts as handled even if the parent is not a scroll list's item group.
bool CellPack::onTouch(const TablePtr& event) {
    if (!event || event->get("phase").stringOr("") != "ended") return false;
    // A tap the carousel handed on: this page comes to the centre at once.
    if (auto items = std::dynamic_pointer_cast<qv::ScrollListItems>(parent()))
        items->focusOnItem(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()));
    return true;
}

void CellPack::onDidBuy(const TablePtr& product) {
    // The lock flag also filters repeats: once the record is unlocked, another announcement of the
    // same product stops here.
    if (!product || !pack || !pack->get("locked").truthy()) return;
    // Purchases are announced to all listening pages, so a page has to pick out its own product.
    if (product->get("name") != pack->get("unlockProduct")) return;
    // The saved data and the in-memory record are both changed before the fade starts, so the book
    // counts as unlocked even if the page goes away during the animation.
    PacksManager().setLevelLockedByIndex(index(), false);
    pack->set("locked", false);
    showUnlockedBook();
}

void CellPack::showUnlockedBook() {
    // There is nothing to reveal if the page was built unlocked, or once an earlier reveal has
    // hidden the locked view.
    if (!lockedPackCell || !lockedPackCell->isVisible()) return;
    // Set before the fade, because the view stays visible for its 400 ms.
    lockedPackCell->deactivated = true;
    std::weak_ptr<CellPack> weak = std::static_pointer_cast<CellPack>(shared_from_this());
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(lockedPackCell)),
                 Table::of({{"alpha", 0},
                            {"time", kRevealTime},
                            {"transition", "outQuad"},
                            {"onComplete", Value([weak](const Args&) {
                                 // Runs when the first fade ends, so the whole reveal takes 800
                                 // ms. Alpha goes to 0 before the open view is made visible;
                                 // otherwise it could flash up at full strength.
                                 auto self = weak.lock();
                                 if (!self) return Args{};
                                 self->lockedPackCell->setVisible(false);
                                 self->unlockedPackCell->setAlpha(0);
                                 self->unlockedPackCell->setVisible(true);
                                 self->transitionTo(
                                     Value(std::static_pointer_cast<engine::DisplayObject>(self->unlockedPackCell)),
                                     Table::of({{"alpha", 1}, {"time", kRevealTime}, {"transition", "inQuad"}}));
                                 return Args{};
                             })}}));
}

void CellPack::finalizeTree() {
    // Keeps the page alive through both calls below, since finalizing the group may drop the last
    // other reference to it.
    auto keep = shared_from_this();
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

} // namespace game
