/*
 * Builds two popups around one currency, picked once from the `shopType` parameter: a shop of
 * product rows, and a notice that the balance is too small. Each factory first stores the currency
 * and the offer allowances, because the free buttons and the shop's rows are made from them, and
 * then lays out its parts around the popup's centre. Buy taps come back through callbacks that
 * hold the popup weakly. In the shop a tap starts a purchase and the did-buy signal closes the
 * popup; in the notice Buy finishes the popup and then asks for the shop by notification.
 */
#include "game/Screens/Popups/PopupShop.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <cmath>
#include <cstdio>
#include <exception>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// These strings serve both as values of the `shopType` parameter and as the credit type by which a
// product's amount is read.
constexpr const char* kCoins = "kCreditCoins";
constexpr const char* kDiamonds = "kCreditDiamonds";
// A row's buy button, and the right edge of its frame (180 wide, centred 40 left of the row).
constexpr double kButtonWidth = 81;
constexpr double kCellRight = 50;
// How far texts keep from the edges of the frame or button they stand on, and from the box's.
constexpr double kTextMargin = 4;
constexpr double kBoxMargin = 14;

// Anything but the exact diamonds string, a missing or non-string value included, gives coins, so
// the code after it deals with two values only.
std::string shopTypeOf(const TablePtr& params) {
    const Value type = params->get("shopType");
    return type.isString() && type.asString() == kDiamonds ? kDiamonds : kCoins;
}

TablePtr shopImageSpec(const std::string& frame) {
    const std::string sheet = "ContentShop-sheet";
    return Table::of({{"name", frame},
                      {"imageSheet", paths().shopContentResourcesFolder + sheet + ".png"},
                      {"sheetInfo", paths().shopContentResourcesPath + sheet}});
}

TablePtr blueButtonImage() {
    return GeneralStyle::imageSpec("btn_blue_medium");
}

// Makes and names the button but leaves inserting it to the caller, which lets the no-currency
// popup measure it first.
qv::WidgetButtonPtr newCloseButton(const Value& onRelease, double x, double y) {
    auto button = qv::QVStyle::newButton(
        Table::of({{"style", GeneralStylesheet::get()->get("button")["PopupCloseButton"]},
                   {"x", x},
                   {"y", y},
                   {"onRelease", onRelease}}));
    button->setName("closeButton");
    return button;
}

/// The store's price text of a store product, or nothing. A shop service that cannot be made (no
/// store on this build) leaves the row at "Buy" instead of breaking the shop.
Value localizedPrice(const TablePtr& product) {
    // The product test comes first, so no shop service is made for a missing product or one that
    // is not an IAP.
    if (!product || !qv::QVProductsModule::productIsIAP(product)) return Value();
    // Making the service and asking for the price both stand inside the try. Exceptions not
    // derived from std::exception still reach the caller.
    try {
        return qv::QVShop().getLocalizedIAPPrice(Value(product));
    } catch (const std::exception&) {
        return Value();
    }
}

} // namespace

// The tables are static, so the returned reference and the addresses of the rows hold for the
// whole run; `newCell` relies on that. Any type other than diamonds gets the coin table.
const std::vector<ShopRow>& shopParams(const std::string& shopType) {
    static const std::vector<ShopRow> coins = {{"icon_coinpack_free", "kProductIncentivizedOfferCoinPack"},
                                               {"icon_coinpack_1", "kProductCoinPack1"},
                                               {"icon_coinpack_2", "kProductCoinPack2"},
                                               {"icon_coinpack_3", "kProductCoinPack3"},
                                               {"icon_coinpack_4", "kProductCoinPack4"}};
    static const std::vector<ShopRow> diamonds = {{"icon_gempack_free", "kProductIncentivizedOfferDiamondPack"},
                                                  {"icon_gempack_1", "kProductDiamondPack1"},
                                                  {"icon_gempack_2", "kProductDiamondPack2"},
                                                  {"icon_gempack_3", "kProductDiamondPack3"},
                                                  {"icon_gempack_4", "kProductDiamondPack4"}};
    return shopType == kDiamonds ? diamonds : coins;
}

// A missing product gives an empty text. The amount is printed without decimals, so 500 with the
// unit name "coins" becomes "500 coins". An infinite or NaN amount is shown as 0, and without a
// unit name the trailing blank stays.
std::string PopupShop::amountText(const TablePtr& product, const std::string& shopType) {
    if (!product) return "";
    const double amount = qv::QVProductsModule::purchasedCreditsOfType(product, shopType);
    char number[32];
    std::snprintf(number, sizeof number, "%.0f", std::isfinite(amount) ? amount : 0.0);
    const Value unit = product->get("unitName");
    return std::string(number) + " " + (unit.isString() ? unit.asString() : "");
}

// Needs a row taken by reference from the static table, a popup already owned by a shared pointer,
// and `shopType` and `allowances` already set. Positions here are relative to the row's centre;
// `new_` then moves the whole group into place.
engine::GroupPtr PopupShop::newCell(const ShopRow& row) {
    auto cell = std::make_shared<engine::Group>();
    const TablePtr product = qv::QVProducts().getProduct(row.product);
    auto frame = qv::QVStyle::newBorder(Table::of({{"style", GeneralStylesheet::get()->get("border")["LevelCell"]},
                                                   {"width", 180},
                                                   {"height", 35},
                                                   {"x", -40},
                                                   {"y", 0}}));
    // A null frame is left out, as is a null picture below, and the rest of the row is still
    // built.
    if (frame) cell->insert(frame);
    if (auto image = qv::QVStyle::newImage(Value(shopImageSpec(row.image)))) {
        image->setPosition(-110, 0);
        cell->insert(image);
    }
    // The amount runs from 70 units left of the row's centre to the frame's right edge.
    auto amount = GeneralStyle::text("PopupPriceText", amountText(product, shopType), {-70, 0, std::nullopt, "left", 0});
    // From -70 to 50, less the margin of 4, leaves 116 units. The button, 81 wide around 95,
    // begins at 54.5.
    qv::QVText::shrinkToFit(*amount, kCellRight - kTextMargin + 70);
    cell->insert(amount);

    // Compares addresses, not contents: a copied row would not match and would get a buy button in
    // place of the free one.
    if (&row == &shopParams(shopType).front()) {
        freeButton = FreeOffer::newButton(std::static_pointer_cast<Popup>(shared_from_this()), shopType, allowances);
        freeButton->setPosition(95, 0);
        cell->insert(freeButton);
        return cell;
    }
    // The popup holds the row, the row its button and the button this callback, so a strong
    // pointer here would close a circle and keep the popup alive. The product is captured strongly
    // and may be null, which `buyButtonEvent` ignores.
    std::weak_ptr<PopupShop> weak = std::static_pointer_cast<PopupShop>(shared_from_this());
    auto button = Utils::createSkellButton(Table::of({{"image", Value(blueButtonImage())},
                                                      {"buttonWidth", kButtonWidth},
                                                      {"buttonHeight", 33},
                                                      {"onRelease", Value([weak, product](const Args&) {
                                                           if (auto self = weak.lock()) self->buyButtonEvent(product);
                                                           return Args{};
                                                       })}}));
    button->setPosition(95, 0);
    cell->insert(button);
    gameObject_insert(*button);
    const Value price = localizedPrice(product);
    // The store's price stands right of the button's icon, 12 units off its centre; "Buy" is
    // centred. Either stays inside the button, whatever the store's price text.
    engine::DisplayObjectPtr label;
    // An empty price text counts as no price, so the button does not end up with a blank label.
    if (price.isString() && !price.asString().empty()) {
        label = GeneralStyle::text("PopupRealPriceText", price.asString(), {107, 0});
        // Half the button is 40.5; less the offset of 12 and the margin of 4 that is 24.5 to each
        // side, so the price gets 49 units and ends at 131.5, inside the button's edge at 135.5.
        qv::QVText::shrinkToFit(*label, 2 * (kButtonWidth / 2 - 12 - kTextMargin));
    } else {
        label = GeneralStyle::text("PopupBuyText", "Buy", {95, 0});
        qv::QVText::shrinkToFit(*label, kButtonWidth - 2 * kTextMargin);
    }
    cell->insert(label);
    return cell;
}

void PopupShop::buyButtonEvent(const TablePtr& product) {
    // A tap while the popup is inactive, or on a row without a product, does nothing and plays no
    // sound.
    if (!active || !product) return;
    playSoundEffect("kSFXButtonMenuIn");
    qv::QVShop().buy(product, true);
}

void PopupShop::grown() {
    // A popup that is inactive when its growth ends does not start listening, and the flag keeps a
    // repeated call from registering the listener twice.
    if (!active || listening_) return;
    listening_ = true;
    qv::QVNotification::shared().register_(Value(qv::kNotificationDidBuy), shopListener);
}

void PopupShop::stopped() {
    // A popup stopped before it began to listen has nothing to undo. Otherwise the same
    // `shopListener` value is passed as at registration, so it must not be replaced in between.
    if (!listening_) return;
    listening_ = false;
    qv::QVNotification::shared().deregister(Value(qv::kNotificationDidBuy), shopListener);
}

// Null parameters count as an empty table and so give the coin shop. `shopType` and `allowances`
// must be set before the rows are made, since `newCell` reads both.
std::shared_ptr<PopupShop> PopupShop::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto popup = make<PopupShop>();
    popup->shopType = shopTypeOf(params);
    popup->allowances = OfferAllowances::read();
    const std::vector<ShopRow>& table = shopParams(popup->shopType);
    // Five rows of 40 and 65 more give 265, so `top` is -132.5.
    const double height = static_cast<double>(table.size()) * kRowHeight + 65;
    const double top = -height / 2; // measured from the popup's centre

    popup->box = GeneralStyle::box("Default", kBoxWidth, height, 0, 5);
    popup->contentGroup->insert(popup->box);
    auto header = GeneralStyle::image("header");
    header->setPosition(0, top + 8);
    popup->contentGroup->insert(header);
    const bool coins = popup->shopType == kCoins;
    popup->title = GeneralStyle::text("PopupTitle", coins ? "Get coins?" : "Get diamonds?",
                                      {coins ? -35.0 : -50.0, top + 8, std::nullopt, "left", 0});
    // The title is left-aligned, so its room runs from its start to half the header's width less
    // the margin: a header 200 wide would leave 100 - 4 + 35 = 131 for the coin title.
    qv::QVText::shrinkToFit(*popup->title, header->width() / 2 - kTextMargin - (coins ? -35.0 : -50.0));
    popup->contentGroup->insert(popup->title);
    auto removeAds = GeneralStyle::text("PopupTitle", "All purchases remove ads", {-80, top + 255, std::nullopt, "left", 0});
    // The line starts at -80 and may run to 186, 14 short of the box's edge at 200, which makes
    // 266 units.
    qv::QVText::shrinkToFit(*removeAds, kBoxWidth / 2 - kBoxMargin + 80);
    popup->contentGroup->insert(removeAds);

    // Row centres run from -74.5 in steps of 40 to 85.5. The ads line stands a fixed 255 below the
    // top whatever the row count, so a sixth row, at 258, would land on it.
    double y = top + 58;
    for (const ShopRow& row : table) {
        auto cell = popup->newCell(row);
        cell->setPosition(0, y);
        popup->contentGroup->insert(cell);
        popup->rows.push_back(cell);
        y += kRowHeight;
    }
    popup->contentGroup->insert(newCloseButton(popup->closeButtonEventClosure, kBoxWidth / 2 - 5, top + 5));

    std::weak_ptr<PopupShop> weak = popup;
    // The popup owns this listener, so the capture is weak here too. It must be set before `grown`
    // registers it.
    popup->shopListener = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->close();
        return Args{};
    });
    return popup;
}

void PopupShop::registerModule(qv::ModuleRegistry& registry) {
    registerPopup(registry, "PopupShop", [](const TablePtr& params) { return new_(params); });
}

std::shared_ptr<PopupNoCurrency> PopupNoCurrency::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto popup = make<PopupNoCurrency>();
    popup->shopType = shopTypeOf(params);
    popup->allowances = OfferAllowances::read();
    const bool coins = popup->shopType == kCoins;
    // Half of 240 is 120; the corner and bottom positions below are measured from it.
    const double half = kBoxSize / 2;

    popup->box = GeneralStyle::box("Default", kBoxSize, kBoxSize);
    popup->contentGroup->insert(popup->box);
    popup->title = GeneralStyle::text("PopupTitle", coins ? "Not enough coins!" : "Not enough diamonds!",
                                      {0, -half + 15});
    popup->contentGroup->insert(popup->title);
    // Made before the title is fitted, because its place and width set the title's room: at 115
    // and, say, 30 wide it leaves 2 * (115 - 15 - 4) = 192.
    auto close = newCloseButton(popup->closeButtonEventClosure, half - 5, -half + 5);
    // The centred title keeps clear of the close button in the corner.
    qv::QVText::shrinkToFit(*popup->title, 2 * (close->x() - close->contentWidth() / 2 - kTextMargin));
    auto image = GeneralStyle::image(coins ? "icon_nocoins" : "icon_nogems");
    image->setPosition(0, -30);
    popup->contentGroup->insert(image);
    popup->contentGroup->insert(GeneralStyle::text(
        "PopupDescription",
        coins ? "You will need more coins for this purchase. Get more?"
              : "You will need more diamonds for this purchase. Get more?",
        {0, 30, 200}));
    popup->contentGroup->insert(close);

    popup->freeButton = FreeOffer::newButton(popup, popup->shopType, popup->allowances);
    popup->freeButton->setPosition(-60, half - 30);
    popup->contentGroup->insert(popup->freeButton);

    std::weak_ptr<PopupNoCurrency> weak = popup;
    // The button gets a shallow copy, so entries set on it do not change the style table itself;
    // without such a table it gets an empty one.
    TablePtr text = GeneralStyle::textStyle("Buttons").tableOr();
    popup->buyButton = Utils::createSkellButton(Table::of({{"image", Value(blueButtonImage())},
                                                           {"text", Value(text ? text->shallowCopy() : Table::make())},
                                                           {"label", "Buy"},
                                                           {"textX", 12},
                                                           {"buttonWidth", 81},
                                                           {"buttonHeight", 33},
                                                           {"onRelease", Value([weak](const Args&) {
                                                                if (auto self = weak.lock()) self->buyButtonEvent();
                                                                return Args{};
                                                            })}}));
    popup->buyButton->setPosition(40, half - 30);
    popup->contentGroup->insert(popup->buyButton);
    popup->gameObject_insert(*popup->buyButton);
    return popup;
}

void PopupNoCurrency::buyButtonEvent() {
    if (!active) return;
    playSoundEffect("kSFXShopButton");
    // Copied out of the popup, so that the callback given to `finish` does not depend on the popup
    // still existing when it runs.
    const std::string type = shopType;
    finish(stack(), [type] {
        qv::QVNotification::shared().notify(
            Value("showPopupNotification"),
            {Value(Table::of({{"popupPath", PopupShop::modulePath()}, {"shopType", type}}))});
    });
}

void PopupNoCurrency::registerModule(qv::ModuleRegistry& registry) {
    registerPopup(registry, "PopupNoCurrency", [](const TablePtr& params) { return new_(params); });
}

} // namespace game
