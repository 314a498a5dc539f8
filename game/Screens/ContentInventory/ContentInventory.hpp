#pragma once
// The refrigerator ("Screens.ContentInventory.ContentInventory"): a menu screen with five tabs of
// item cells (Vegetables, Meat, Dairy, Misc, Sales) in a framed panel, the heads-up display and
// the order table. Opened from the lobby's Ingredients button; Back and the back key return to
// the lobby. Tab `initialTab` (1 when absent) is built and started with the screen, so its cells
// are live before the screen starts; a switch builds the new tab's cells afresh and stops the
// old ones. The tab buttons carry their tabs' names ("Vegetables" ... "Sales") as display-object
// names.
//
// Its start plays the freezer loop, comes out of black (200 ms) and, once covered, answers popup
// requests ("showPopupNotification") and "showNoMoreRoomPopupNotification" (the "No more room"
// notice); once the fade has cleared the back action goes in front and, on the installation's
// first visit ("firstTimeInInventory", written false), the "Refrigerator" introduction shows.
// Its stop stops the shown tab, the displays and the loop.

#include "game/Screens/ContentInventory/TabContent.hpp"
#include "game/Screens/GameScreen.hpp"
#include "qvlibrary/QVTabView.hpp"

#include <memory>
#include <string>

namespace game {

class ContentInventory : public GameScreen {
public:
    static constexpr const char* kIntroTitle = "Refrigerator";
    static constexpr const char* kIntroText =
        "This is your refrigerator. Here you can check how many of each ingredient you have and also order "
        "special ingredient packs for special prices!";
    static constexpr const char* kFirstVisitKey = "firstTimeInInventory";

    /// params: `initialTab` (1 to 5, default 1).
    static std::shared_ptr<ContentInventory> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentInventory"; }

    /// Pushes the "No more room" notice.
    void showNoRoomPopup();
    /// The tab content shown now.
    TabContentPtr currentTab() const;

    qv::TabViewPtr tabView;
    engine::GroupPtr box;
    engine::DisplayObjectPtr background, topBar, bottomBar;
    qv::SkeletonButtonGroupPtr backButton;

    /// Registers the screen, its stylesheet, tab table and constants at their module paths.
    static void registerModules(qv::ModuleRegistry& registry);

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    void build(int initialTab);
    void firstVisit();

    engine::Value noRoomListener_;
    bool noRoomIn_ = false;
};

} // namespace game
