/*
 * Builds the outdated-game screen and runs its ways out. new_ merges the caller's params with the
 * configuration module and the built-in stylesheet, then fills the box with a picture, a title and
 * one or two buttons. The buttons reach the screen through a weak reference and call update or
 * later; these and the back key end in leaveWith, which hands the closing work to leave.
 * onFrameStart and onFrameStop start and cancel the timers that keep the content stack in front.
 */
#include "qvlibrary/QVContents/QVContentBlockedVersion/QVContentBlockedVersion.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStoreRedirector.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Used both to wrap the title and to limit shrinkToFit, so the two agree. In the default 314 wide
// box it leaves (314 - 240) / 2 = 37 free on each side.
constexpr double kTitleWidth = 240;
// The title's lines about their place 60 above the box centre: clear of the box's top edge.
constexpr double kTitleHeight = 56;
// Also the fallback when a supplied stylesheet has no text.Title.fontSize.
constexpr double kFontSize = 15;

TablePtr buttonStyle(const char* released, const char* pressed, double w, double h) {
    return Table::of({{"defaultFrame", released}, {"overFrame", pressed}, {"width", w}, {"height", h}});
}

} // namespace

std::string QVContentBlockedVersion::modulePath() {
    return configQV().libPath + "QVContents.QVContentBlockedVersion.QVContentBlockedVersion";
}

TablePtr QVContentBlockedVersion::module() {
    return QVContentStack::contentModuleOf<QVContentBlockedVersion>();
}

void QVContentBlockedVersion::registerModule() {
    QVContentStack::registerContentModule<QVContentBlockedVersion>(modulePath());
}

TablePtr QVContentBlockedVersion::feedbackSheetInfo() {
    return promptSheetInfo();
}

// Positions are offsets from the box centre, with y growing downwards. Positions, sizes and scales
// must be changed together: the title's room spans -88 to -32, Update (47.5 high at 18) about -6
// to 42 and Later (28.5 high at 62) about 48 to 76, all inside the box's half height of 92.
TablePtr QVContentBlockedVersion::defaultStylesheet() {
    return Table::of({
        {"imageSheet", promptSheetFile()},
        {"sheetInfo", configQV().libPath + "QVAssets.QVContentFeedback.QVContentFeedback-sheet"},
        {"background", Value(Table::of({{"Default", Value(defaultBackground())}}))},
        {"image", Value(Table::of({{"BoxImage", Value(Table::of({{"frame", "box_rating"}, {"width", 314}, {"height", 184}}))}}))},
        {"text", Value(Table::of({{"Title", Value(Table::of({{"fontSize", kFontSize}}))}}))},
        {"button", Value(Table::of({{"Later", Value(buttonStyle("bt_quivaneshort_notpressed", "bt_quivaneshort_pressed", 86, 38))},
                                    {"Confirm", Value(buttonStyle("bt_quivanelong_notpressed", "bt_quivanelong_pressed", 110, 38))}}))},
        {"positions", Value(Table::of({{"Title", Value(Table::list({0, -60}))},
                                       {"ConfirmButton", Value(Table::list({0, 18}))},
                                       {"LaterButton", Value(Table::list({0, 62}))}}))},
        {"scales", Value(Table::of({{"ConfirmButton", 1.25}, {"LaterButton", 0.75}}))},
        {"sound", Value(defaultSound())},
    });
}

std::shared_ptr<QVContentBlockedVersion> QVContentBlockedVersion::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr config = require(configQV().libConfigPath + "QVContentBlockedVersionConfig").tableOr();
    // Only title and stylesheet are looked up this way. canClose, finishStack and callback are
    // read from params alone, so the configuration module cannot make the screen closable.
    auto pick = [&](const char* key) {
        Value v = params->get(key);
        if (v.isNil() && config) v = config->get(key);
        return v;
    };
    // A supplied stylesheet replaces the default one whole; nothing is merged. Entries it lacks
    // are covered by the fallbacks at each read below, and a value that is not a table counts as
    // absent.
    TablePtr stylesheet = pick("stylesheet").tableOr();
    if (!stylesheet) stylesheet = defaultStylesheet();
    const std::string titleText = pick("title").stringOr(kDefaultTitle);

    auto content = std::make_shared<QVContentBlockedVersion>();
    // Must be set before the buttons are made: the Later button is created only here, so turning
    // canClose on afterwards would not add it.
    content->canClose = params->get("canClose").truthy();
    content->finishStack = params->get("finishStack").truthy();
    if (Value cb = params->get("callback"); cb.isFunction())
        content->callback = [cb](const std::string& button) { cb.call({Value(button)}); };
    buildFrame(content, stylesheet, FrameStyle{});

    const engine::ImageSheetPtr sheet = loadSheet(stylesheet->get("imageSheet"));
    const TablePtr box = stylesheet->get("image")["BoxImage"].tableOr();
    // Inserted ahead of the title and buttons so that they lie over it. Without a BoxImage entry
    // the screen is built with no picture.
    if (box) {
        DisplayObjectPtr picture = sheetPicture(sheet, box->get("frame").stringOr("box_rating"),
                                                box->get("width").numberOr(314), box->get("height").numberOr(184));
        content->boxGroup->insert(picture);
    }
    const TablePtr positions = stylesheet->get("positions").tableOr(Table::make());
    const TablePtr scales = stylesheet->get("scales").tableOr(Table::make());
    // Lists count from 1, so {0, 18} gives x = 0 and y = 18. An object with no position entry
    // stays where it is, but its scale is still set, to 1 when none is given.
    auto place = [&](const DisplayObjectPtr& object, const char* name) {
        const TablePtr at = positions->get(name).tableOr();
        if (at) object->setPosition(at->get(1).numberOr(0), at->get(2).numberOr(0));
        const double s = scales->get(name).numberOr(1);
        object->setXScale(s);
        object->setYScale(s);
    };

    content->title = engine::makeText(Table::of({{"text", titleText},
                                                 {"width", kTitleWidth},
                                                 {"align", "center"},
                                                 {"fontSize", stylesheet->get("text")["Title"]["fontSize"].numberOr(kFontSize)}}));
    if (content->title) {
        content->boxGroup->insert(content->title);
        place(content->title, "Title");
        // A long title (the game's configuration, a caller's text) shrinks into the box above Update.
        QVText::shrinkToFit(*content->title, kTitleWidth, kTitleHeight);
        blackText(content->title);
    }

    // The content owns its buttons and the buttons own their actions, so a shared pointer in an
    // action would form a cycle and the screen would never be freed.
    std::weak_ptr<QVContentBlockedVersion> weak = content;
    auto makeButton = [&](const char* style, const std::string& label, std::function<void(QVContentBlockedVersion&)> action) {
        const TablePtr look = stylesheet->get("button")[style].tableOr(buttonStyle("", "", 100, 38));
        DisplayObjectPtr button = content->newFrameButton(sheet, look, label, [weak, action] {
            if (auto self = weak.lock()) action(*self);
        });
        content->boxGroup->insert(button);
        return button;
    };
    content->confirmButton = makeButton("Confirm", "Update", [](QVContentBlockedVersion& s) { s.update(); });
    place(content->confirmButton, "ConfirmButton");
    // When the screen cannot close, laterButton stays null.
    if (content->canClose) {
        content->laterButton = makeButton("Later", "Later", [](QVContentBlockedVersion& s) { s.later(); });
        place(content->laterButton, "LaterButton");
    }
    return content;
}

// The store is opened before leaving, so the callback for "update" comes after the redirect call.
void QVContentBlockedVersion::update() {
    QVStoreRedirector::redirect({configQV().appstoreID, configQV().nookAppEAN, configQV().androidBundle});
    if (canClose) leaveWith("update");
}

// The method is public, so it checks canClose itself and does not rely on the button being absent.
void QVContentBlockedVersion::later() {
    if (canClose) leaveWith("later");
}

void QVContentBlockedVersion::onBackKey() {
    if (canClose) later();
}

void QVContentBlockedVersion::onFrameStart() {
    std::weak_ptr<QVContentBlockedVersion> weak = std::static_pointer_cast<QVContentBlockedVersion>(self());
    // The box starts to open after the fade's first 200 ms; from then on the stack is kept on top.
    startTimer(Value("keepInFrontStart"), kBoxDelay, Value([weak](const Args&) {
                   // The timer does not keep the screen alive, so it may fire after the screen is
                   // gone and must then do nothing.
                   auto self = weak.lock();
                   if (!self) return Args{};
                   // The repeating timer captures the weak pointer again, not the locked one,
                   // which would hold the screen for as long as the timer exists.
                   self->startTimer(Value("keepInFront"), kKeepInFrontPeriod, Value([weak](const Args&) {
                                        auto self = weak.lock();
                                        if (!self) return Args{};
                                        if (auto stack = self->contentStack.lock()) stack->toFront();
                                        return Args{};
                                    }),
                                    0);
                   return Args{};
               }));
}

// Either timer may be the pending one: the first during the opening delay, the second after it.
// Stopping the first also keeps the second from being started later.
void QVContentBlockedVersion::onFrameStop() {
    stopTimer(Value("keepInFrontStart"));
    stopTimer(Value("keepInFront"));
}

// A press that arrives when the screen is no longer active is dropped, so it cannot report a
// second button.
void QVContentBlockedVersion::leaveWith(const std::string& button) {
    if (!active) return;
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    auto cb = callback;
    const bool stopStack = finishStack;
    // The closure takes copies and a weak stack, and never touches the screen, so it can run after
    // the screen has been destroyed. The callback is called last, even if the stack no longer
    // exists.
    leave([weakStack, cb, stopStack, button] {
        if (stopStack)
            if (auto stack = weakStack.lock()) {
                stack->gameObject_stop();
                stack->removeSelf();
            }
        if (cb) cb(button);
    });
}

} // namespace qv
