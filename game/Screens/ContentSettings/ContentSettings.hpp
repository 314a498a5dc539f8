#pragma once
// The options screen (module path settingsContentScriptFile, "Screens.ContentSettings.
// ContentSettings"): a modal popup over the screen that opened it, with the switches "Music:",
// "Sound:" and "Alerts/Notifications:", the social-network widget, "Restore Purchases", the
// privacy-policy and terms-of-service links and a close button, in a 300 x 300 box.
//
// It opens on the popup frame: touch locked, the fade-in over 200 ms, then after 200 ms the box
// grows in 300 ms with the popup sound; only when the growth has ended is touch unlocked and the
// close action put in front of the back-key listeners. Close (its button or the back key) plays
// kSFXButtonMenuOut; the box shrinks in 150 ms and the popup fades out from 150 ms to 350 ms,
// then it is popped and `params.callback`, when given, is called.
//
// Each switch's release moves its checkbox to the other state and applies it: music
// (QVAudio.setEnableBgm, then the menu music is asked for, so switching on starts it at once),
// sound (QVAudio.setEnableSfx), notifications (QVLocalNotifications.setEnableLocalNotifications;
// switching off also cancels every scheduled notification); each with the checkbox sound.
// "Restore Purchases" plays kSFXButtonMenuIn and asks the shop to restore earlier purchases.

#include "game/Screens/ContentSettings/FacebookConnector.hpp"
#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvlibrary/QVStateButton.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class ContentSettings : public Popup {
public:
    static constexpr double kBoxSize = 300;

    static std::shared_ptr<ContentSettings> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentSettings"; }

    static std::string modulePath();
    /// The options screen and its stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    /// The legal links line (QVLegalLinks by default; tests may set their own).
    static std::function<engine::GroupPtr(const engine::TablePtr& params)>& legalLinks();

    struct ToggleRow {
        engine::GroupPtr group;
        qv::StateButtonPtr button;
    };
    ToggleRow bgmGroup, sfxGroup, notificationGroup;
    engine::GroupPtr box;
    std::shared_ptr<FacebookConnector> facebookConnector;
    qv::WidgetButtonPtr restoreButton, closeButton;
    engine::GroupPtr links;
    engine::Value callback;

protected:
    void close() override;

private:
    void build();
    ToggleRow toggleRow(const std::string& label, double y, bool on, const std::string& name,
                        std::function<void(bool)> apply);
};

} // namespace game
