/*
 * Builds the options popup and applies each choice as soon as it is made, with no separate saving
 * step. The checkboxes start from the current audio and notification settings, and each release
 * flips the checkbox first and then passes its new state to the setting. Closing plays a sound,
 * lets the popup finish and then calls the callback handed in at creation, if there is one. The
 * module loader requests the general sound group before it returns the content module through
 * which the stack creates the popup.
 */
#include "game/Screens/ContentSettings/ContentSettings.hpp"

#include "game/Constants.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/ContentSettings/ContentSettingsConstants.hpp"
#include "game/Screens/ContentSettings/ContentSettingsStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVLegalLinks.hpp"
#include "qvlibrary/QVLocalNotifications.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Measured from the box's centre, a label ends at 45 - 15 = 30 and its checkbox starts at 45 + 15
// = 60, so the gap between them is twice kRowGap.
constexpr double kRowX = 45;
constexpr double kRowGap = 15;
// How far a text keeps from the box's edges (inside its frame).
constexpr double kBoxMargin = 18;

} // namespace

std::string ContentSettings::modulePath() {
    return paths().settingsContentScriptFile;
}

// Returns a reference to one function shared by all popups, so assigning to it changes the links
// of every popup built afterwards. An empty function, or one that returns null, leaves the links
// out.
std::function<engine::GroupPtr(const TablePtr&)>& ContentSettings::legalLinks() {
    static std::function<engine::GroupPtr(const TablePtr&)> make = [](const TablePtr& params) {
        return qv::QVLegalLinks::newPrivacyPolicyAndTermsOfService(params);
    };
    return make;
}

// Null params are accepted: the callback then keeps its default, and close() checks that it is a
// function before calling it.
std::shared_ptr<ContentSettings> ContentSettings::new_(const TablePtr& params) {
    auto popup = make<ContentSettings>();
    popup->growDelay = 200;
    popup->fadeOutDelay = 150;
    popup->backKeyOnceGrown = true;
    if (params) popup->callback = params->get("callback");
    popup->build();
    return popup;
}

// The text and the checkbox are placed on either side of the group's origin, so a row is moved as
// a whole by its group. `apply` receives the state after the flip, and it is not called while the
// row is built.
ContentSettings::ToggleRow ContentSettings::toggleRow(const std::string& label, double y, bool on,
                                                     const std::string& name, std::function<void(bool)> apply) {
    const TablePtr styles = ContentSettingsStylesheet::get();
    ToggleRow row;
    row.group = std::make_shared<engine::Group>();
    row.group->setPosition(kRowX, y);
    auto title = qv::QVStyle::newText(Table::of({{"label", label},
                                                 {"style", styles->get("text")["ToggleTitle"]},
                                                 {"x", -kRowGap},
                                                 {"align", "right"},
                                                 {"anchorX", 1}}));
    // The label ends at the row's point and may run left only as far as the box's inner edge.
    qv::QVText::shrinkToFit(*title, kBoxSize / 2 + kRowX - kRowGap - kBoxMargin);
    row.group->insert(title);
    // The handler has to be in the button's state table before the button exists, so both states
    // share this slot, which is filled once the button is made. A release while the slot is empty
    // does nothing.
    auto released = std::make_shared<std::function<void()>>();
    auto onRelease = Value([released](const Args&) {
        if (*released) (*released)();
        return Args{};
    });
    const Value buttons = styles->get("button");
    row.button = qv::QVStyle::newStateButton(Table::of(
        {{"states", Value(Table::list(
                        {Value(Table::of({{"style", buttons["CheckboxOn"]}, {"state", true}, {"onRelease", onRelease}})),
                         Value(Table::of(
                             {{"style", buttons["CheckboxOff"]}, {"state", false}, {"onRelease", onRelease}}))}))},
         {"initialState", on}}));
    row.button->setName(name);
    // Half the width is added because the button is placed by its centre: one 30 wide goes to x =
    // 30 and covers 15 to 45 within the row.
    row.button->setX(kRowGap + row.button->contentWidth() / 2);
    row.group->insert(row.button);
    // The button holds the handler and the handler holds the slot, so a strong pointer here would
    // close a cycle and keep the button alive for good.
    std::weak_ptr<qv::StateButton> weakButton = row.button;
    *released = [weakButton, apply] {
        auto button = weakButton.lock();
        if (!button) return;
        // The state must advance before it is read: a checkbox that was on moves to off, and
        // `apply` gets false. In the other order the setting would receive the old value.
        button->goToNextState();
        apply(button->currentState().truthy());
    };
    return row;
}

// Positions are relative to the box's centre with y growing downwards: title at -135, line at
// -110, three toggle rows 40 apart from -85, then the connector at 35, the restore button at 80
// and the links at 110. A new row means moving the ones below it.
void ContentSettings::build() {
    const TablePtr styles = ContentSettingsStylesheet::get();
    box = qv::QVStyle::newBox(Table::of(
        {{"style", styles->get("box")["Default"]}, {"width", kBoxSize}, {"height", kBoxSize}, {"x", 0}, {"y", 0}}));
    box->setName("settingsBox");
    contentGroup->insert(box);

    box->insert(qv::QVStyle::newText(
        Table::of({{"label", "Options"}, {"style", styles->get("text")["ScreenTitle"]}, {"y", -135}})));
    auto line = qv::QVStyle::newImage(Value(Table::of({{"name", "horizontal_line"},
                                                       {"imageSheet", styles->get("generalImageSheet")},
                                                       {"sheetInfo", styles->get("generalSheetInfo")}})));
    line->setY(-110);
    box->insert(line);

    // The settings are read only here, so a change made elsewhere while the popup is open does not
    // move its checkboxes.
    qv::QVAudio& audio = qv::QVAudio::shared();
    bgmGroup = toggleRow("Music:", -85, audio.getEnableBgm(), "musicCheckbox", [](bool value) {
        // The setting changes before either sound is requested, so both requests are made under
        // the new value. The menu track is requested again on either change, which is what lets
        // the music start when it is switched back on.
        qv::QVAudio::shared().setEnableBgm(value);
        playSoundEffect("kSFXButtonCheckBox");
        playSoundEffect("kBGMMenu");
    });
    sfxGroup = toggleRow("Sound:", -45, audio.getEnableSfx(), "soundCheckbox", [](bool value) {
        // Set first, so the click that follows is requested under the new setting.
        qv::QVAudio::shared().setEnableSfx(value);
        playSoundEffect("kSFXButtonCheckBox");
    });
    notificationGroup = toggleRow("Alerts/Notifications:", -5,
                                  qv::QVLocalNotificationsModule::shared().getEnableLocalNotifications(),
                                  "notificationsCheckbox", [](bool value) {
                                      auto& notifications = qv::QVLocalNotificationsModule::shared();
                                      notifications.setEnableLocalNotifications(value);
                                      playSoundEffect("kSFXButtonCheckBox");
                                      // Switching off also withdraws what is already registered,
                                      // not just what would come later. Switching on sets the flag
                                      // alone; nothing is registered again here.
                                      if (!value) notifications.unregisterAll();
                                  });
    for (const ToggleRow* row : {&bgmGroup, &sfxGroup, &notificationGroup})
        box->insert(row->group);

    facebookConnector = FacebookConnector::new_(ContentSettingsConstants::gameObjectNotifications());
    facebookConnector->setY(35);
    box->insert(facebookConnector);
    gameObject_insert(*facebookConnector);

    restoreButton = qv::QVStyle::newButton(Table::of({{"id", "btRestore"},
                                                      {"style", styles->get("button")["GreenLongButton"]},
                                                      {"label", "Restore Purchases"},
                                                      {"y", 80},
                                                      {"onRelease", Value([](const Args&) {
                                                           playSoundEffect("kSFXButtonMenuIn");
                                                           qv::QVShop().restore();
                                                           return Args{};
                                                       })}}));
    restoreButton->setName("btRestore");
    box->insert(restoreButton);

    if (legalLinks()) {
        links = legalLinks()(Table::of(
            {{"alignPolicy", "left"},
             {"breakLine", false},
             {"stylesheet",
              Value(Table::of({{"text", Value(Table::of({{"ExternalLink",
                                                          Value(Table::of({{"font", "eurof35"},
                                                                           {"size", 11},
                                                                           {"color", Value(Table::list({0.29, 0, 0, 1}))}}))}}))}}))}}));
        if (links) {
            // Longer link texts (another language) shrink the line to the box's inner width.
            const double room = kBoxSize - 2 * kBoxMargin;
            // The width is measured at the original scale. Both axes then take the same factor, so
            // the letters keep their proportions: a width of 300 in a room of 240 gives 0.8, and a
            // line that fits is left alone.
            const double width = links->contentBounds().width();
            if (width > room) {
                links->setXScale(room / width);
                links->setYScale(room / width);
            }
            links->setY(110);
            box->insert(links);
        }
    }

    closeButton = qv::QVStyle::newButton(Table::of({{"style", styles->get("button")["Close"]},
                                                    {"x", kBoxSize / 2 - 5},
                                                    // Low enough that the box, its button
                                                    // included, keeps below the screen's top.
                                                    {"y", -kBoxSize / 2 + 9},
                                                    {"onRelease", closeButtonEventClosure}}));
    closeButton->setName("closeButton");
    box->insert(closeButton);
}

void ContentSettings::close() {
    // A call while the popup is not active ends here, with neither the sound nor the callback.
    if (!active) return;
    playSoundEffect("kSFXButtonMenuOut");
    // The continuation captures this copy instead of the popup, so it can run even if the popup
    // has been destroyed by then.
    const Value after = callback;
    finish(stack(), [after] {
        if (after.isFunction()) after.call();
    });
}

void ContentSettings::registerModules(qv::ModuleRegistry& registry) {
    ContentSettingsStylesheet::registerModule(registry);
    ContentSettingsConstants::registerModule(registry);
    registry.registerModule(modulePath(), [](const std::string&) {
        // This runs when the module is loaded, not each time a popup is created.
        qv::QVAudio::shared().loadSoundGroup(Value(soundGroup(kGeneralSoundGroup)));
        return Value(qv::QVContentStack::contentModule(
            [](const qv::QVContentStackPtr&, const Args& params) -> engine::DisplayObjectPtr {
                // The stack may pass no arguments; only the first is used, and new_ accepts the
                // null table.
                return ContentSettings::new_(params.empty() ? nullptr : params[0].tableOr());
            }));
    });
}

} // namespace game
