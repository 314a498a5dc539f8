#pragma once
// The order crate that stands on the order table for one delivery clock, keyed by the item id.
// While the delivery runs it shows the item's icon and a small countdown clock; a touch opens a
// balloon with the item, the amount, the time left and a hurry button priced in diamonds (one
// diamond for every 900 s begun). When the delivery is over it shows its ready frame and hops; a
// touch claims it. Claim and hurry go through the order cycle, which credits the delivery and
// clears its clock in one save, so a clock delivers once: a claim needs the clock ended, a
// hurry needs it present; without that nothing is credited, charged or posted.
//
// The crate follows only the clocks' tick {"kDeliveryClocks", id}. After a claim or hurry it posts
// "kBoxClaimed" (id) and "kUpdateCoinsAmount" (a hurry "kUpdateDiamondsAmount" first); the table
// then clears its id and opens it (1200 ms), and from then on it ignores taps and hurries.

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Utils/Clock.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class Box : public engine::Group, public qv::GameObject {
public:
    static constexpr double kOpeningTime = 1200;
    static constexpr const char* kStateHurry = "hurry";
    static constexpr const char* kStateCompleted = "completed";

    /// A crate for the item, not started; the game objects' signals when none are given.
    static std::shared_ptr<Box> new_(const std::string& id,
                                     const std::optional<qv::GameObjectNotifications>& notifications = {});
    std::string_view typeName() const override { return "Box"; }

    /// Enters "hurry" or "completed"; nothing when already in it.
    void setState(const std::string& state, bool animated);
    /// Delivers a completed order: credits, clears the clock, posts the claim signals.
    void claimBox();
    /// Pays the hurry price and delivers at once; without enough diamonds asks for the
    /// no-currency popup.
    void hurry();
    /// The opening: the crate fades, the icon hops and falls (1200 ms), then onComplete.
    void collectBox(std::function<void()> onComplete = {});
    void openBox(std::function<void()> onComplete = {}) { collectBox(std::move(onComplete)); }
    void showBalloon();
    void hideBalloon();
    /// Shows the time left ("mm:ss", minutes without an hour field) and its hurry price.
    void updateBalloon(double secondsLeft);
    void boxCompletedAnimationLoop();

    /// Empty once the table has started removing the crate.
    std::string id;
    std::optional<OrderItem> boxContent;
    /// "", "hurry" or "completed".
    std::string state;
    bool inFinalState = false;
    double hurryPrice = 0;

    std::shared_ptr<engine::Group> boxGroup;
    engine::DisplayObjectPtr boxImage, boxCompletedFrame, contentImage;
    ClockPtr clock;
    std::shared_ptr<engine::Group> balloon;
    std::shared_ptr<engine::Text> timeText, priceText, amountText;
    qv::SkeletonButtonGroupPtr hurryButton;

protected:
    void finalizeTree() override;

private:
    void build(const qv::GameObjectNotifications& notifications);
    void onTick(const engine::TablePtr& clockRecord);
    void onStart();
    void onStop();
    void afterDelivery();

    engine::Value tickListener_, hideListener_, touchListener_;
    engine::TablePtr clocksListener_;
    double restY_ = 0;
};

using BoxPtr = std::shared_ptr<Box>;

} // namespace game
