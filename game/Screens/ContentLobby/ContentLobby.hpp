#pragma once
// The kitchen lobby ("Screens.ContentLobby.ContentLobby", the path global lobbyContentScriptFile):
// the hub between the title screen and the work screens. It shows the kitchen with the utensils
// and the extra recipe books the player owns, carries the heads-up display with its extra buttons
// and the order table, and leads on: Cook to recipe-book selection, Ingredients to the
// refrigerator, Help to the help slideshow pushed over it, Back (and the back key) to the title.
//
// At its start, while no guided-tutorial step is pending, it decides the daily reward from the
// whole days since the last one (DailyRewardManager): one day continues the streak
// ("kConsecutiveDays" + 1), more days restart it at 1, both store today's local midnight under
// "kLastDailyRewardInSeconds" and push the daily-reward popup before the fade, so the popup stands
// over the lobby when the black cover clears; the same day gives nothing. While a step is pending
// it gives no reward and, once its fade has ended, shows the tutorial hint: the chef mascot, a
// touch swallower open only over Cook, the spotlight, the pointing hand and a balloon, fading in
// over 400 ms with touch locked. The hint stays until the lobby is left; the back key still works.
//
// A utensil claimed while the lobby is shown ("kUpdateUtensils") drops into the kitchen at the x
// of its identifier in `xPosition`.

#include "engine/display/Group.hpp"
#include "game/Managers/TouchAreas.hpp"
#include "game/Screens/GameScreen.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <memory>
#include <optional>
#include <string>

namespace game {

class ContentLobby : public GameScreen {
public:
    static constexpr double kTutorialFadeTime = 400;
    /// The streak a lobby start writes for `days` whole days since the last reward and the stored
    /// streak; nothing when no reward is due (the same day, or a clock set back).
    static std::optional<double> nextConsecutiveDays(double days, const engine::Value& stored);

    static std::shared_ptr<ContentLobby> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentLobby"; }

    static std::string modulePath();
    static void registerModule(qv::ModuleRegistry& registry);

    /// The balloon's two lines.
    static std::string tutorialMessage();

    /// Drops the claimed utensil into the kitchen (the "kUpdateUtensils" listener).
    void updateUtensils(const engine::TablePtr& utensil);
    /// The tutorial hint, while a guided-tutorial step is pending.
    void startTutorial();
    /// The area of the tutorial's touch swallower that lets touches through to Cook.
    TouchArea cookPassThroughArea() const;

    std::shared_ptr<engine::Group> utilitiesGroup;
    /// Utensil identifier -> the x an arriving utensil lands at.
    engine::TablePtr xPosition;
    engine::DisplayObjectPtr background, front, crateImage, bookImage;
    /// The owned-book icons of books 2, 3 and 4 (null when not owned).
    engine::DisplayObjectPtr book2, book3, book4;
    qv::SkeletonButtonGroupPtr recipeBookButton, refrigeratorButton, tutorialButton, backButton;
    /// The tutorial hint's group and the mascot beside it (only while the hint shows).
    engine::GroupPtr tutorialGroup;
    qv::QVSkeletonPtr character;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    void build();
    void addUtensils();
    void addOwnedBooks();
    void giveDailyReward();
    /// Leaves for the screen at `path` with the button sound `sound`.
    void leaveFor(const char* sound, const std::string& path);
    void openHelp();

    engine::Value utensilsListener_;
    bool utensilsIn_ = false;
};

} // namespace game
