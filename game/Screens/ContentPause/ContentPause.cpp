/*
 * Builds the pause popup in new_ as a complete but hidden tree, which onStart then reveals and
 * close hides again. The stack drives onStart and onStop through the lifecycle hook set at the end
 * of new_, while resume, home and finish differ mainly in the callback they hand to close.
 * `active` and backKeyIn_ tie these steps together: onStart sets both, deactivate clears both, and
 * the two button actions do nothing while `active` is false. Touches are locked while the screen
 * animates in and again when it starts to close. The stack is held weakly, so it may be gone by
 * the time a step runs.
 */
#include "game/Screens/ContentPause/ContentPause.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Screens/GameScreen.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Box children are placed from the box's centre, so these sizes span x from -142.5 to 142.5 and y
// from -125 to 125, with y growing downwards.
constexpr double kBoxWidth = 285, kBoxHeight = 250, kSentenceWidth = 240;
// Scale of the box while closed: too small to see, yet not zero. new_ starts from it and close
// returns to it.
constexpr double kHidden = 0.001;

// Both the key under which registerModules files the stylesheet and the path every style lookup
// here passes; the two must stay the same string or the styles are not found.
std::string stylesheetPath() {
    return paths().pauseContentPath + "ContentPauseStylesheet";
}

// The overlay and the box style are borrowed from the general stylesheet, and a group missing
// there leaves a nil entry instead of failing. The top-level imageSheet and sheetInfo are the
// general ones too, so only the buttons name the pause screen's own sheet.
TablePtr makeStylesheet() {
    const PathGlobals& p = paths();
    const std::string sheet = p.pauseContentResourcesFolder + "ContentPause-sheet.png";
    const std::string info = p.pauseContentResourcesPath + "ContentPause-sheet";
    auto button = [&](const char* normal, const char* over) {
        return Value(Table::of({{"defaultImage", normal}, {"overImage", over}, {"imageSheet", sheet}, {"sheetInfo", info}}));
    };
    auto text = [](double size) {
        return Value(Table::of({{"font", GeneralStylesheet::kRegularFont}, {"size", size}, {"color", Value(Colors::color("DarkRed"))}}));
    };
    const TablePtr general = GeneralStylesheet::get();
    TablePtr backgrounds = general->get("background").tableOr();
    TablePtr boxes = general->get("box").tableOr();
    return Table::of({
        {"background", Value(Table::of({{"DarkOverlay", backgrounds ? backgrounds->get("DarkOverlay") : Value()}}))},
        {"box", Value(Table::of({{"Default", boxes ? boxes->get("Default") : Value()}}))},
        {"text", Value(Table::of({{"Title", text(18)}, {"Description", text(15)}}))},
        {"buttons", Value(Table::of({{"Resume", button("bt_resume_notpressed", "bt_resume_pressed")},
                                     {"Menu", button("bt_home_notpressed", "bt_home_pressed")}}))},
        {"imageSheet", general->get("imageSheet")},
        {"sheetInfo", general->get("sheetInfo")},
    });
}

// The members are bare pointers, which is sound because the rows hold string literals that live as
// long as the program.
struct HowTo {
    const char* type;
    const char* picture;
    const char* sentence;
};

// `type` must equal the pushed minigameType letter for letter, and `picture` must name a frame of
// ContentPause-sheet. Rows may share a picture or a sentence: kDipMinigame repeats the picture and
// words of kAddMinigame. A new minigame without a row here still gets a pause screen, only with no
// instructions.
constexpr HowTo kHowTo[] = {
    {"kSliceMinigame", "pausetutorial_cut", "Draw a slice along the line."},
    {"kMixMinigame", "pausetutorial_mix", "Mix at the right speed."},
    {"kAddMinigame", "pausetutorial_add", "Drag the ingredient into the recipient."},
    {"kAssembleMinigame", "pausetutorial_assemble", "Drag the ingredient to the dish."},
    {"kDipMinigame", "pausetutorial_add", "Drag the ingredient into the recipient."},
    {"kTimingMinigame", "pausetutorial_timing", "Tap the screen when the marker reaches the green area."},
    {"kHoldMinigame", "pausetutorial_holding",
     "Touch and hold until the bar starts growing. Then release when it hits the green area."},
    {"kTurnOffMinigame", "pausetutorial_growing", "Tap the screen when the marker reaches the green area."},
};

} // namespace

// Compares the type with each row in turn and copies the first match. "kMixMinigame" gives
// "pausetutorial_mix" with "Mix at the right speed."; an empty string matches no row and gives
// nullopt.
std::optional<std::pair<std::string, std::string>> ContentPause::howTo(const std::string& minigameType) {
    for (const HowTo& row : kHowTo)
        if (minigameType == row.type) return std::make_pair(std::string(row.picture), std::string(row.sentence));
    return std::nullopt;
}

std::string ContentPause::modulePath() {
    return paths().pauseContentScriptFile;
}

// Null parameters become an empty table, so the lookups below need no null check. The order of
// insertion is touch blocker, overlay, box, Home button, which keeps the blocker and the overlay
// behind what the player presses.
std::shared_ptr<ContentPause> ContentPause::new_(const qv::QVContentStackPtr& stack, const TablePtr& given) {
    auto pause = std::make_shared<ContentPause>();
    pause->stack_ = stack;
    pause->params = given ? given : Table::make();
    const double cx = qv::centerX(), cy = qv::centerY();

    if (auto blocker = qv::QVTouchLocker::newGlobalLocker(nullptr, qv::QVTouchLocker::kDefaultLockMargin))
        pause->insert(blocker);
    if (auto overlay = qv::QVStyle::newBackground(Table::of({{"style", "DarkOverlay"}, {"styleSheet", stylesheetPath()}}))) {
        overlay->setPosition(cx, cy);
        pause->insert(overlay);
    }

    pause->box = qv::QVStyle::newBox(Table::of({{"style", "Default"}, {"styleSheet", stylesheetPath()},
                                                {"x", 0}, {"y", 0}, {"width", kBoxWidth}, {"height", kBoxHeight}}));
    // The box stands 20 units above the screen's centre, and the Resume button reaches past its
    // lower edge.
    pause->box->setPosition(cx, cy - 20);
    pause->insert(pause->box);
    // Gives -125, which puts the title at -100 and the line under it at -83.
    const double top = -kBoxHeight / 2;
    auto title = qv::QVStyle::newText(Table::of({{"label", pause->params->get("title").isNil() ? std::string()
                                                                                              : pause->params->get("title").toString()},
                                                 {"style", "Title"},
                                                 {"styleSheet", stylesheetPath()},
                                                 {"width", 265},
                                                 {"align", "center"},
                                                 {"x", 0},
                                                 {"y", top + 25}}));
    if (title) pause->box->insert(title);
    auto line = qv::QVStyle::newImage(Value(Table::of({{"name", "horizontal_line"},
                                                       {"imageSheet", GeneralStylesheet::get()->get("imageSheet")},
                                                       {"sheetInfo", GeneralStylesheet::get()->get("sheetInfo")}})));
    if (line) {
        line->setPosition(0, top + 25 + 17);
        pause->box->insert(line);
    }
    // A missing type reads as "", which howTo does not know, so picture and sentence are left out
    // together.
    if (auto how = howTo(pause->params->get("minigameType").stringOr(""))) {
        const PathGlobals& p = paths();
        pause->picture = qv::QVStyle::newImage(Value(Table::of({{"name", how->first},
                                                                {"imageSheet", p.pauseContentResourcesFolder + "ContentPause-sheet.png"},
                                                                {"sheetInfo", p.pauseContentResourcesPath + "ContentPause-sheet"}})));
        if (pause->picture) {
            pause->picture->setName(how->first);
            pause->picture->setPosition(0, -15);
            pause->box->insert(pause->picture);
        }
        // A first position only, 20 units under the picture: one 80 high gives -15 + 40 + 20 = 45.
        // It is replaced further down once the Resume button exists and the free room can be
        // measured.
        const double below = pause->picture ? pause->picture->y() + pause->picture->height() / 2 + 20 : 0;
        pause->sentence = qv::QVStyle::newMultilineText(Table::of({{"label", how->second},
                                                                  {"style", "Description"},
                                                                  {"styleSheet", stylesheetPath()},
                                                                  {"width", kSentenceWidth},
                                                                  {"align", "center"},
                                                                  {"x", 0},
                                                                  {"y", below}}));
        if (pause->sentence) pause->box->insert(pause->sentence);
    }

    // The closures are kept in members of the screen and in its buttons, so a strong pointer in
    // them would form a cycle and the screen would never be freed.
    std::weak_ptr<ContentPause> weak = pause;
    // Gives true even when the screen is gone or resume() ignored the call. The value is stored
    // because the button and the back-key list share it, and removal from that list needs the same
    // value.
    pause->resumeClosure = Value([weak](const Args&) -> Args {
        if (auto self = weak.lock()) self->resume();
        return {Value(true)};
    });
    pause->homeClosure = Value([weak](const Args&) -> Args {
        if (auto self = weak.lock()) self->home();
        return {Value(true)};
    });
    // y is 125, the box's lower edge.
    pause->resumeButton = qv::QVStyleButtonFactories::newButton(Table::of(
        {{"style", "Resume"}, {"styleSheet", stylesheetPath()}, {"x", 0}, {"y", kBoxHeight / 2}, {"onRelease", pause->resumeClosure}}));
    if (pause->resumeButton) {
        pause->resumeButton->setName("resumeButton");
        pause->box->insert(pause->resumeButton);
    }
    // The sentence stands between the picture's frame and the resume button, a gap from each;
    // a long one is lowered in size until its lines fit there.
    if (pause->sentence && pause->picture) {
        constexpr double kGap = 4;
        const double roomTop = pause->picture->y() + pause->picture->height() / 2 + kGap;
        double roomBottom = kBoxHeight / 2 - kGap;
        if (pause->resumeButton) {
            // The bounds are in screen coordinates while the sentence lives in the box, hence the
            // conversion. It is done before the box is scaled down to kHidden below, so it works
            // with the full-size layout.
            const engine::Bounds b = pause->resumeButton->contentBounds();
            const engine::Point buttonTop = pause->box->contentToLocal(b.xMin, b.yMin);
            roomBottom = buttonTop.y - kGap;
        }
        // With a picture 80 high and a button top at 105, the room runs from 29 to 101: the text
        // must fit 72 units and is centred at 65. When no room is left, the sentence keeps its
        // first position and size.
        if (roomBottom > roomTop) {
            qv::QVText::shrinkToFit(*pause->sentence, kSentenceWidth, roomBottom - roomTop);
            pause->sentence->setY((roomTop + roomBottom) / 2);
        }
    }
    // Inserted into the screen, not the box, so it slides in by itself and does not scale with the
    // box.
    pause->menuButton = qv::QVStyleButtonFactories::newButton(
        Table::of({{"style", "Menu"}, {"styleSheet", stylesheetPath()}, {"x", 0}, {"y", 0}, {"onRelease", pause->homeClosure}}));
    if (pause->menuButton) {
        pause->menuButton->setName("homeButton");
        // Anchored at its lower left corner, so x and y place that corner. With the screen's
        // bottom at 320 and a button 40 high it starts at 370, its top edge 10 units below the
        // screen, and comes to rest at 315.
        pause->menuButton->setAnchor(0, 1);
        pause->homeY_ = qv::screenBottom() - 5;
        pause->menuButton->setPosition(qv::screenLeft() + 5, qv::screenBottom() + pause->menuButton->height() + 10);
        pause->insert(pause->menuButton);
    }

    // The starting state for the animations of onStart; it is set last, after the layout has been
    // measured.
    pause->setAlpha(0);
    pause->box->setXScale(kHidden);
    pause->box->setYScale(kHidden);
    qv::addContentLifecycle<ContentPause>(pause, &ContentPause::onStart, &ContentPause::onStop);
    return pause;
}

// A null stack keeps the one given to new_. The opening takes 500 ms: a 200 ms fade, then 300 ms
// in which the box grows and the Home button slides up.
void ContentPause::onStart(const qv::QVContentStackPtr& stack) {
    if (stack) stack_ = stack;
    active = true;
    auto held = stack_.lock();
    if (held) qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    setVisible(true);
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(shared_from_this())),
                 Table::of({{"alpha", 1}, {"time", 200}}));
    std::weak_ptr<ContentPause> weak = std::static_pointer_cast<ContentPause>(shared_from_this());
    // The timer waits out the fade. It and the transition's end hold the screen weakly, as it may
    // be closed and freed before they fire.
    startTimer(200, Value([weak](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        if (self->menuButton)
            self->transitionTo(Value(self->menuButton),
                               Table::of({{"y", self->homeY_}, {"time", 300}, {"transition", "outQuad"}}));
        self->transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(self->box)),
                           Table::of({{"xScale", 1},
                                      {"yScale", 1},
                                      {"time", 300},
                                      {"transition", "outBack"},
                                      {"onComplete", Value([weak](const Args&) {
                                           auto me = weak.lock();
                                           if (!me) return Args{};
                                           // Touches come back only when the box has its full
                                           // size, so the buttons cannot be pressed while they
                                           // move.
                                           if (auto s = me->stack_.lock()) qv::QVTouchLocker::unlockTouch(*s);
                                           return Args{};
                                       })}}));
        return Args{};
    }));
    // The back key runs the same closure as the Resume button.
    qv::QVBackKeyListeners::insertBackKeyListener(resumeClosure, 1);
    backKeyIn_ = true;
}

// May run twice for one closing, from close and again from onStop; backKeyIn_ makes sure the
// listener is removed once. It is cleared before the removal, so a nested call finds nothing left
// to do.
void ContentPause::deactivate() {
    if (backKeyIn_) {
        backKeyIn_ = false;
        qv::QVBackKeyListeners::removeBackKeyListener(resumeClosure);
    }
    active = false;
}

void ContentPause::onStop() {
    deactivate();
}

void ContentPause::resume() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuIn");
    // The callback captures nothing, so it can post the signal without the screen. It is handed to
    // close instead of being called here because the minigame must not run on under an open popup.
    close([] { qv::QVNotification::shared().notify(Value(constants().kMinigameGameObjectNotifications.resume)); });
}

void ContentPause::home() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuOut");
    close([] { qv::QVNotification::shared().notify(Value("kCleanUpAndGoToLevelSelection")); });
}

// With two or more arguments the second is the callback, with one it is the first, and with none
// there is no callback. Anything that is not a function is ignored. Unlike resume and home, this
// does not look at `active`.
void ContentPause::finish(const Args& args) {
    Value callback = args.size() > 1 ? args[1] : args.empty() ? Value() : args[0];
    close([callback] {
        if (callback.isFunction()) callback.call();
    });
}

// Deactivating comes first, so that a button or the back key cannot start a second close during
// the animation. The box, the Home button and the fade all take 150 ms, so they end together; the
// Home button returns to the position below the screen that new_ gave it.
void ContentPause::close(std::function<void()> callback) {
    deactivate();
    auto held = stack_.lock();
    if (held) qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(box)),
                 Table::of({{"xScale", kHidden}, {"yScale", kHidden}, {"time", 150}}));
    if (menuButton)
        transitionTo(Value(menuButton), Table::of({{"y", qv::screenBottom() + menuButton->height() + 10},
                                                   {"time", 150},
                                                   {"transition", "inQuad"}}));
    fadeOutAndPop(*this, stack_, 150, std::move(callback));
}

void ContentPause::registerModules(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentPause>(registry, modulePath());
    // Registration only stores the builder: the styles are made when the module is loaded, so the
    // general stylesheet is not needed before then.
    registry.registerModule(stylesheetPath(), [](const std::string&) { return Value(makeStylesheet()); });
    registry.registerModule(paths().pauseContentPath + "ContentPauseConstants", [](const std::string&) {
        const GameObjectNotifications& set = constants().kGameObjectNotifications;
        return Value(Table::of({{"kGameObjectNotifications",
                                 Value(Table::of({{"pause", set.pause}, {"resume", set.resume}, {"stop", set.stop}}))},
                                {"kMinigameGameObjectNotifications", Value(Minigames::signalSetRecord())}}));
    });
}

} // namespace game
