/*
 * Runs the refrigerator screen, which shows one tab of cells at a time. new_() settles the first
 * tab and build() lays out the display, leaving it to the tab view's callbacks to create, start
 * and stop the tab contents. screenStart() hands startMenuScreen() two steps, one that starts the
 * displays and the no-room listener and one for the first-visit popup. screenStop() stops the
 * current tab, the listener and the sound loop.
 */
#include "game/Screens/ContentInventory/ContentInventory.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentInventory/ContentInventoryConstants.hpp"
#include "game/Screens/ContentInventory/ContentInventoryData.hpp"
#include "game/Screens/ContentInventory/ContentInventoryStylesheet.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/OrderButton.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kTabSpacing = 10;
// The tab row starts this far right of where it was laid out (188 left of the panel's centre), and
// its content view as far left, so the shelves stay put: the Back button, kept whole on the
// screen's left edge, reaches 6 units past that start and would lie over the first tab.
constexpr double kTabsClearOfBack = 8;
// Stretches the bars sideways only; their height stays that of the picture.
constexpr double kBarStretch = 1.14;

engine::DisplayObjectPtr sheetImage(const std::string& frame) {
    auto image = qv::QVStyle::newImage(Value(InventoryStylesheet::frame(frame)));
    return image;
}

} // namespace

// The screen must already be held by a shared_ptr when build() runs, since build() calls
// shared_from_this(). It is handed back hidden.
std::shared_ptr<ContentInventory> ContentInventory::new_(const qv::QVContentStackPtr&, const TablePtr& params) {
    auto screen = std::make_shared<ContentInventory>();
    addScreenLifecycle(screen);
    int initialTab = params ? static_cast<int>(params->get("initialTab").numberOr(1)) : 1;
    const int tabs = static_cast<int>(InventoryData::tabsData()->length());
    // Tabs count from 1, and a number outside the row falls back to the first: with three tabs, 0
    // and 4 both open tab 1. A fraction has been cut off before this, so 2.9 opens tab 2.
    if (initialTab < 1 || initialTab > tabs) initialTab = 1;
    screen->build(initialTab);
    screen->setVisible(false);
    return screen;
}

// The order of the inserts is the stacking order, so moving one changes what covers what. The
// closures kept by the screen hold it weakly, or it would keep itself alive.
void ContentInventory::build(int initialTab) {
    std::weak_ptr<ContentInventory> weak = std::static_pointer_cast<ContentInventory>(shared_from_this());
    background = insertBackground(568, 384, qv::centerX(), qv::screenTop() + 384.0 / 2);
    box = GeneralStyle::box("InventoryCell", 460, 250, qv::centerX(), qv::centerY());
    if (box) {
        insert(box);
    }

    // The bars stand behind the tab row and below the list, under the tab view.
    const double tabX = qv::centerX() - 188 + kTabsClearOfBack, tabY = qv::centerY() - 114;
    // The 34 is also the content view's y below, so the bars meet the list's edges: the list
    // starts 114 - 34 = 80 above the screen's centre. Change both together.
    const double listTop = tabY + 34, listBottom = listTop + TabContent::kHeight;
    topBar = sheetImage("top_bar");
    bottomBar = sheetImage("bottom_bar");
    for (const auto& [bar, y] : {std::pair{topBar, listTop}, std::pair{bottomBar, listBottom}}) {
        if (!bar) continue;
        bar->setXScale(kBarStretch);
        // The top bar hangs by its lower edge and the bottom bar by its upper one, so both lie
        // outside the list's height.
        bar->setAnchor(0.5, bar == topBar ? 1 : 0);
        bar->setPosition(qv::centerX(), y);
        insert(bar);
    }

    // Each tab's button record, with the refrigerator's stylesheet for its two styles.
    TablePtr buttons = Table::make();
    const Value sheet(InventoryStylesheet::modulePath());
    for (const Value& record : InventoryData::tabButtons()->listValues()) {
        // Copied because the two styles are set on the record, which would otherwise write them
        // into the data module's own table. The copy is shallow, so nested tables are still shared
        // and mustn't be changed here.
        TablePtr button = record.tableOr(Table::make())->shallowCopy();
        button->set("defaultParams", Value(Table::of({{"styleSheet", sheet}})));
        button->set("selectedParams", Value(Table::of({{"styleSheet", sheet}})));
        buttons->push(Value(button));
    }
    const qv::GameObjectNotifications signals = InventoryConstants::gameObjectNotifications();
    // Makes a new TabContent for the tab key in the first argument; a key without a table entry
    // gives an empty result. The signals are captured by value because the callback outlives
    // build().
    auto contentCallback = Value([signals](const Args& args) -> Args {
        const Value entry = InventoryData::tabsData()->get(args.empty() ? Value() : args[0]);
        if (!entry.isTable()) return {};
        return {Value(std::static_pointer_cast<engine::Object>(TabContent::new_(entry["data"].tableOr(), signals)))};
    });
    // The second argument is the content; anything that isn't a TabContent is passed over.
    auto onInsert = Value([](const Args& args) {
        if (args.size() > 1)
            if (auto tab = args[1].asObjectOf<TabContent>()) tab->gameObject_start();
        return Args{};
    });
    // Counterpart of onInsert: a tab that was started must be stopped, here or in screenStop().
    auto onRemove = Value([](const Args& args) {
        if (args.size() > 1)
            if (auto tab = args[1].asObjectOf<TabContent>()) tab->gameObject_stop();
        return Args{};
    });
    // The content's x takes back the shift of the row: the row starts at -188 + 8 = -180 from the
    // centre, and -180 - 35 - 8 = -223, the same as -188 - 35 without the shift.
    tabView = qv::QVTabView::new_(Table::of({
        {"buttons", Value(buttons)},
        {"buttonOffset", Value(Table::of({{"x", kTabSpacing}, {"y", 0}}))},
        {"buttonViewParams", Value(Table::of({{"x", 0}, {"y", 0}, {"orientation", "horizontal"}}))},
        {"contentViewParams", Value(Table::of({{"x", -35 - kTabsClearOfBack}, {"y", 34}}))},
        {"initialContentIndex", initialTab},
        {"contentCallback", contentCallback},
        {"callbacks", Value(Table::of({{"onInsert", onInsert}, {"onRemove", onRemove}}))},
    }));
    tabView->setPosition(tabX, tabY);
    // The tabs show only pictures; their names let a scenario find them.
    for (std::size_t i = 0; i < tabView->buttons.size() && i < InventoryData::tabNames().size(); ++i)
        tabView->buttons[i]->setName(InventoryData::tabNames()[i]);
    insert(tabView);

    hud = ScreenHud::new_(ScreenHud::Params{});
    insert(hud);
    boxesHud = BoxesHud::new_();
    insert(boxesHud);

    // The stack is noted before finish() and held weakly, so the lobby can be pushed without the
    // screen being alive by then. The push waits in the callback given to finish().
    setBackAction([weak] {
        auto self = weak.lock();
        if (!self) return;
        playSoundEffect("kSFXFreezerBackButton");
        std::weak_ptr<qv::QVContentStack> held = self->contentStack;
        self->finish(self->stack(), [held] {
            if (auto s = held.lock()) s->pushContentAndStart(Value(paths().lobbyContentScriptFile));
        });
    });
    backButton = newBackButton(backButtonEventClosure);
    if (backButton) insert(backButton);

    // Kept in a member because deregistering in screenStop() needs the same value that was
    // registered.
    noRoomListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->showNoRoomPopup();
        return Args{};
    });
}

// Null without a tab view, or when its content is missing or of another type, so callers must test
// it.
TabContentPtr ContentInventory::currentTab() const {
    return tabView ? std::dynamic_pointer_cast<TabContent>(tabView->getContent()) : nullptr;
}

// The loop started here runs until screenStop() ends it. The second step holds the screen weakly
// and does nothing once it is gone.
void ContentInventory::screenStart(const qv::QVContentStackPtr& given) {
    playSoundEffect("kSFXFreezerLoop");
    std::weak_ptr<ContentInventory> weak = std::static_pointer_cast<ContentInventory>(shared_from_this());
    startMenuScreen(
        given, {"Refrigerator", PopupsFrom::BlackCover, false},
        [this] {
            startDisplays();
            // The flag keeps a repeated start from registering the listener twice, which could
            // open two popups for one signal.
            if (!noRoomIn_) {
                qv::QVNotification::shared().register_(Value(kNoMoreRoomSignal), noRoomListener_);
                noRoomIn_ = true;
            }
        },
        [weak] {
            if (auto self = weak.lock()) self->firstVisit();
        });
}

void ContentInventory::screenStop() {
    // Stops the tab in view directly, without going through the tab view's onRemove.
    if (auto tab = currentTab()) tab->gameObject_stop();
    if (noRoomIn_) qv::QVNotification::shared().deregister(Value(kNoMoreRoomSignal), noRoomListener_);
    // Cleared so that a later start registers the listener again.
    noRoomIn_ = false;
    stopSoundEffect("kSFXFreezerLoop");
}

void ContentInventory::firstVisit() {
    qv::QVSettingsFile& settings = qv::QVSettingsFile::shared();
    // A missing key counts as false, so the popup appears only if the flag was set to true
    // beforehand.
    if (!settings.read(kFirstVisitKey).truthy()) return;
    // Cleared before the push, so the introduction is shown at most once for each time the flag is
    // set.
    settings.write(kFirstVisitKey, Value(false));
    if (auto held = stack())
        held->pushContentAndStart(Value(paths().screensPath + "Popups.PopupGeneric"),
                                  {Value(Table::of({{"title", kIntroTitle}, {"description", kIntroText}}))});
}

void ContentInventory::showNoRoomPopup() {
    showNoMoreRoomNotice(stack());
}

// build() gives the tab buttons the stylesheet's module path and not its table, so the stylesheet
// has to be registered along with the screen.
void ContentInventory::registerModules(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentInventory>(registry, paths().inventoryContentScriptFile);
    InventoryStylesheet::registerModule(registry);
    InventoryData::registerModule(registry);
    InventoryConstants::registerModule(registry);
}

} // namespace game
