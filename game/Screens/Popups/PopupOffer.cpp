/*
 * Builds the two reward offers on one shared layout and gives each its own way of earning the
 * reward. PopupOffer::build picks the product from the currency and wires Ok to the virtual
 * okButtonEvent and No to the frame's close closure. The video offer closes right after asking for
 * the video and leaves the purchase to a callback that outlives the popup. The share offer stays
 * open, and its callback enters shared, which reports the result, books the reward and closes.
 */
#include "game/Screens/Popups/PopupOffer.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "game/Configs/OfferAllowances.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/Popups/FreeOffer.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kDiamonds = "kCreditDiamonds";

// The same sheet name serves twice: under the resources folder with .png for the picture, and
// under the resources path without an extension for the sheet's frame data.
TablePtr offerImageSpec(const std::string& frame) {
    const std::string sheet = "ContentCurrencyOffer-sheet";
    return Table::of({{"name", frame},
                      {"imageSheet", paths().shopContentResourcesFolder + sheet + ".png"},
                      {"sheetInfo", paths().shopContentResourcesPath + sheet}});
}

engine::DisplayObjectPtr offerImage(const std::string& frame, double x, double y) {
    auto image = qv::QVStyle::newImage(Value(offerImageSpec(frame)));
    if (image) image->setPosition(x, y);
    return image;
}

qv::WidgetButtonPtr styleButton(const char* style, const char* label, double x, const Value& onRelease) {
    return qv::QVStyle::newButton(Table::of({{"style", GeneralStylesheet::get()->get("button")[style]},
                                             {"label", label},
                                             {"x", x},
                                             {"y", 70},
                                             {"onRelease", onRelease}}));
}

// Anything that is not a table counts as a failure, so an answer without arguments never books a
// reward.
bool isErrorResult(const Value& result) {
    const TablePtr t = result.tableOr();
    return !t || t->get("isError").truthy() || t->get("error").truthy();
}

} // namespace

void PopupOffer::refreshCounters() {
    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
}

void PopupOffer::build(const TablePtr& given, const Look& look, const TablePtr& allowanceConfig) {
    const TablePtr params = given ? given : Table::make();
    const Value type = params->get("offerCreditType");
    // Only the exact string kCreditDiamonds selects diamonds; a missing, non-string or unknown
    // type falls back to coins, so the product lookup below has just two cases.
    offerCreditType = type.isString() && type.asString() == kDiamonds ? kDiamonds : "kCreditCoins";
    product = qv::QVProducts().getProduct(offerCreditType == kDiamonds ? look.diamondsProduct : look.coinsProduct);
    allowance = OfferAllowances::build(allowanceConfig);

    // The assignment inside the condition leaves the member null when the image could not be made,
    // and nothing is inserted for it.
    if ((card = offerImage("reminder_card", 6, -20))) contentGroup->insert(card);
    if ((icon = offerImage(look.icon, 0, -40))) contentGroup->insert(icon);
    question = GeneralStyle::text("OfferText", look.question, {0, 10, 110});
    contentGroup->insert(question);

    // The popup holds the button and the button holds this closure, so a strong pointer here would
    // form a cycle and keep the popup alive. weakSelf needs an existing shared owner, which is why
    // build runs after make and not in a constructor.
    std::weak_ptr<Popup> weak = weakSelf();
    okButton = styleButton("GreenButton", "Ok", -40, Value([weak](const Args&) {
                               // The active check drops a tap that arrives while the popup is
                               // already closing, so one popup cannot ask for its reward action
                               // again on the way out.
                               if (auto self = std::static_pointer_cast<PopupOffer>(weak.lock()); self && self->active)
                                   self->okButtonEvent();
                               return Args{};
                           }));
    noButton = styleButton("RedButton", "No", 40, closeButtonEventClosure);
    contentGroup->insert(okButton);
    contentGroup->insert(noButton);
}

// ---- video -----------------------------------------------------------------------------------

std::shared_ptr<PopupVideoOffer> PopupVideoOffer::new_(const TablePtr& params) {
    auto popup = make<PopupVideoOffer>();
    // The Look values go by position: icon frame, question, coins product, diamonds product.
    // Swapping the last two would pay out the wrong currency.
    popup->build(params,
                 {"icon_video", "Watch a short video for a reward?", "kProductIncentivizedOfferCoinPack",
                  "kProductIncentivizedOfferDiamondPack"},
                 makeVideoOfferManagerConfig());
    return popup;
}

PopupVideoOffer::ShowVideo& PopupVideoOffer::showVideo() {
    // One static function serves all video popups, and the caller gets a reference, so assigning
    // to it changes what every later Ok runs. An empty function makes Ok just close the popup.
    static ShowVideo show = [](std::function<void(bool)> callback) {
        qv::RAZoz::showIncentivizedOffer(std::move(callback), qv::AdConstants::kRAZozIncentivizedInterstitialType);
    };
    return show;
}

void PopupVideoOffer::okButtonEvent() {
    playSoundEffect("kSFXButtonMenuIn");
    const TablePtr reward = product;
    // The reward comes after the popup has gone: the callback holds only the product.
    if (showVideo()) {
        showVideo()([reward](bool completed) {
            // An unfinished video or a product that was not found ends here, with no purchase and
            // no counter refresh.
            if (!completed || !reward) return;
            qv::QVShop().buy(reward, false);
            refreshCounters();
        });
    }
    finish(stack());
}

void PopupVideoOffer::registerModule(qv::ModuleRegistry& registry) {
    registerPopup(registry, "PopupVideoOffer", [](const TablePtr& params) { return new_(params); });
}

// ---- share -----------------------------------------------------------------------------------

std::shared_ptr<PopupFacebookShareOffer> PopupFacebookShareOffer::new_(const TablePtr& params) {
    auto popup = make<PopupFacebookShareOffer>();
    popup->build(params,
                 {"icon_facebook", "Share on Facebook for a reward?", "kProductFacebookShareCoinPack",
                  "kProductFacebookShareDiamondPack"},
                 makeFacebookOfferManagerConfig());
    return popup;
}

void PopupFacebookShareOffer::facebookBuyButtonEvent() {
    playSoundEffect("kSFXButtonMenuIn");
    // Without a config or its shareInfo table the post goes out with an empty record. Otherwise
    // the client gets a deep copy, so changes it makes, nested ones included, stay out of the
    // config.
    const TablePtr config = qv::requireConfig("QVFBConfig");
    const TablePtr shareInfo = config ? config->get("shareInfo").tableOr() : nullptr;
    // The popup is held until the client answers: a success books the reward even when the
    // popup has closed meanwhile.
    auto self = std::static_pointer_cast<PopupFacebookShareOffer>(shared_from_this());
    qv::QVFB::postToWall(Table::of({{"requestParams", shareInfo ? shareInfo->deepCopy() : Table::make()},
                                    {"callback", Value([self](const Args& a) {
                                         self->shared(a.empty() ? Value() : a[0]);
                                         return Args{};
                                     })}}));
}

void PopupFacebookShareOffer::shared(const Value& result) {
    auto& dialogs = engine::NativeDialogs::shared();
    // The early return leaves the popup active and rewarded_ untouched, so after a failure a
    // second Ok can still post and earn the reward.
    if (isErrorResult(result)) {
        dialogs.showAlert("Error", kErrorMessage, {"OK"});
        return;
    }
    dialogs.showAlert("Success", "Message posted!", {"OK"});
    // A client that answers twice books the reward once.
    if (!rewarded_ && product) {
        rewarded_ = true;
        qv::QVProducts().buyProduct(product);
        refreshCounters();
    }
    // The player may have closed the popup with No or the back key while the post was running;
    // then only the closing is skipped.
    if (active) finish(stack());
}

void PopupFacebookShareOffer::registerModule(qv::ModuleRegistry& registry) {
    registerPopup(registry, "PopupFacebookShareOffer", [](const TablePtr& params) { return new_(params); });
}

} // namespace game
