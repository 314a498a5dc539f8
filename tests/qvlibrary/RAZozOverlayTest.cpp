// The older ads overlay: its buttons by what the catalogue says of ad removal, its close, and a
// purchase from it ending the overlay on the first shop signal whatever the outcome.
#include "qvlibrary/RAZozOverlay.hpp"

#include "engine/scene/Scenes.hpp"
#include "engine/widget/Control.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/ShopFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

class RAZozOverlayTest : public qvtest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        useStore("google");
        qv::WidgetButton::install();
        // The library's close image, in its assets folder under the resources.
        savedAssets_ = qv::configQV().libAssetsFolder;
        qv::configQV().libAssetsFolder = "QVAssets/";
        const std::string folder = engine::files::folderPath(engine::files::Folder::Resource) + "/QVAssets";
        std::filesystem::create_directories(folder);
        graphicstest::writePng(folder + "/QVClose_button.png", 44, 44, [](int, int) -> Uint32 { return 0xFFFFFFFF; });
        setConfig(qv::kRAZozConfigName, [] { return Table::of({{"removeAdsProductName", "kProductRemoveAds"}}); });
        auto& scenes = engine::Scenes::shared();
        scenes.registerScene("game", [](const std::string&, const engine::TablePtr&) {
            return std::make_shared<engine::Scene>();
        });
        qv::RAZozOverlay::registerScene(scenes);
        scenes.gotoScene("game");
    }
    void TearDown() override {
        engine::Scenes::shared().hideOverlay();
        engine::Scenes::shared().unregisterScene("game");
        engine::Scenes::shared().unregisterScene(qv::kRAZozOverlaySceneName);
        engine::widget::resetButtonConstructor();
        qv::configQV().libAssetsFolder = savedAssets_;
        ShopFixture::TearDown();
    }
    std::optional<std::string> savedAssets_;
    std::shared_ptr<qv::RAZozOverlay> show() {
        return std::dynamic_pointer_cast<qv::RAZozOverlay>(engine::Scenes::shared().showOverlay(qv::kRAZozOverlaySceneName));
    }
    /// A tap in the middle of the button.
    void release(const engine::DisplayObjectPtr& button) {
        const engine::Bounds b = button->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        testsupport::touchAt(*runtime, x, y);
    }
};

TEST_F(RAZozOverlayTest, RemoveAdsShowsOnlyWhileAdRemovalIsForSale) {
    auto overlay = show();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->closeButton);
    ASSERT_TRUE(overlay->removeAdsButton);
    EXPECT_EQ(overlay->removeAdsButton->get("id"), Value("adsOverlayRemoveAdsBtn"));
    EXPECT_EQ(overlay->closeButton->get("id"), Value("adsOverlayCloseBtn"));
    engine::Scenes::shared().hideOverlay();

    // Bought: a fresh scene library builds a fresh overlay with only the close button.
    qv::QVCredits().setCredits("kCreditNoAds", Value(100));
    engine::Scenes::shared().unregisterScene(qv::kRAZozOverlaySceneName);
    auto scenes = std::make_shared<engine::Scenes>();
    qv::RAZozOverlay::registerScene(*scenes);
    auto bought = std::dynamic_pointer_cast<qv::RAZozOverlay>(scenes->showOverlay(qv::kRAZozOverlaySceneName));
    ASSERT_TRUE(bought);
    EXPECT_TRUE(bought->closeButton);
    EXPECT_FALSE(bought->removeAdsButton);

    // Not in the catalogue: the same.
    setConfig(qv::kRAZozConfigName, [] { return Table::of({{"removeAdsProductName", "kProductNotSold"}}); });
    auto other = std::make_shared<engine::Scenes>();
    qv::RAZozOverlay::registerScene(*other);
    auto unsold = std::dynamic_pointer_cast<qv::RAZozOverlay>(other->showOverlay(qv::kRAZozOverlaySceneName));
    ASSERT_TRUE(unsold);
    EXPECT_FALSE(unsold->removeAdsButton);
}

TEST_F(RAZozOverlayTest, TheCloseButtonHidesTheOverlay) {
    auto overlay = show();
    release(overlay->closeButton);
    EXPECT_FALSE(engine::Scenes::shared().overlay());
    EXPECT_FALSE(overlay->view()->isVisible());
}

TEST_F(RAZozOverlayTest, TheFirstShopSignalAfterAPurchaseClosesItOnce) {
    auto overlay = show();
    release(overlay->removeAdsButton);
    EXPECT_TRUE(overlay->awaitingPurchase());
    EXPECT_EQ(engine::Scenes::shared().overlay(), overlay);

    qv::QVNotification::shared().notify(Value(qv::kNotificationDidNotBuy));
    EXPECT_FALSE(overlay->awaitingPurchase());
    EXPECT_FALSE(engine::Scenes::shared().overlay());

    // Shown again, a later signal does not reach the overlay that is no longer waiting.
    auto again = show();
    ASSERT_EQ(again, overlay);
    qv::QVNotification::shared().notify(Value(qv::kNotificationDidBuy));
    EXPECT_EQ(engine::Scenes::shared().overlay(), overlay);
}

} // namespace
