/*
 * Shows a dish photo in a popup from which the player can save it, mail it or post it. new_ builds
 * everything hidden, and onStart fades the screen in, grows the box and only then unlocks touches
 * and listens to the back key. The three photo actions read the same two parameters,
 * pictureFileName and pictureBaseDir, and leave the popup open. The close button, the back key and
 * finish all end in close, which works once per opening because it needs `active` and clears it
 * through deactivate.
 */
#include "game/Screens/ContentPicture/ContentPicture.hpp"

#include "engine/display/Image.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "game/Colors.hpp"
#include "game/Configs/PhotoShareEmailConfig.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/GameScreen.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <filesystem>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Scale of the box before it opens and after it closes; also the size the close button shrinks to.
constexpr double kHidden = 0.001;

// registerModules files the stylesheet under this path and stylesheet() requires it by the same
// path, so both must go through this function.
std::string stylesheetPath() {
    return paths().pictureContentPath + "ContentPictureStylesheet";
}

TablePtr makeStylesheet() {
    const PathGlobals& p = paths();
    const std::string sheet = p.pictureContentResourcesFolder + "ContentPicture-sheet.png";
    const std::string info = p.pictureContentResourcesPath + "ContentPicture-sheet";
    // The three photo buttons differ only in their images. Their label is white in both states, so
    // a press shows in the image alone.
    auto labelled = [&](const char* normal, const char* over) {
        return Value(Table::of({{"defaultImage", normal},
                                {"overImage", over},
                                {"imageSheet", sheet},
                                {"sheetInfo", info},
                                {"font", GeneralStylesheet::kRegularFont},
                                {"fontSize", 12},
                                {"labelColor", Value(Table::of({{"default", Value(Colors::color("White"))},
                                                                {"over", Value(Colors::color("White"))}}))},
                                {"labelYOffset", 18}}));
    };
    // The close button's look comes from the general stylesheet; without a "button" group there
    // the entry is nil.
    TablePtr generalButtons = GeneralStylesheet::get()->get("button").tableOr();
    return Table::of({
        {"button", Value(Table::of({{"Save", labelled("bt_save_notpressed", "bt_save_pressed")},
                                    {"Send", labelled("bt_send_notpressed", "bt_send_pressed")},
                                    {"Share", labelled("bt_sharephoto_notpressed", "bt_sharephoto_pressed")},
                                    {"BackButton",
                                     generalButtons ? generalButtons->get("PopupCloseButton") : Value()}}))},
        {"imageSheet", sheet},
        {"sheetInfo", info},
    });
}

// Falls back to building the table directly when the module does not yield one, so callers can
// read from the result without a null check.
TablePtr stylesheet() {
    TablePtr sheet = qv::require(stylesheetPath()).tableOr();
    return sheet ? sheet : makeStylesheet();
}

// Passes the style's table itself, not its name with a stylesheet path; a name the sheet lacks
// gives a nil style. Callers test the result before placing the button.
qv::WidgetButtonPtr newButton(const char* style, const char* id, const std::string& label, Value onRelease) {
    TablePtr styles = stylesheet()->get("button").tableOr();
    return qv::QVStyleButtonFactories::newButton(Table::of({{"id", id},
                                                            {"style", styles ? styles->get(style) : Value()},
                                                            {"label", label},
                                                            {"onRelease", std::move(onRelease)}}));
}

// Wraps a member action as a button listener. The screen owns the buttons and they hold the
// listener, so it keeps only a weak pointer; a strong one would keep the screen alive for good. It
// gives true whether or not the action ran.
Value closure(const std::weak_ptr<ContentPicture>& weak, void (ContentPicture::*action)()) {
    return Value([weak, action](const Args&) -> Args {
        if (auto self = weak.lock()) ((*self).*action)();
        return {Value(true)};
    });
}

// Only a table with a truthy `isError` or `error` counts as a failure; any other reply brings up
// the success alert.
void shareAnswered(const Value& result) {
    const TablePtr reply = result.tableOr();
    const bool failed = reply && (reply->get("isError").truthy() || reply->get("error").truthy());
    if (failed)
        engine::NativeDialogs::shared().showAlert("Error", "Sorry, we could not post your message...",
                                                  {"OK"});
    else
        engine::NativeDialogs::shared().showAlert("Success", "Message posted!", {"OK"});
}

} // namespace

std::string ContentPicture::modulePath() {
    return paths().pictureContentScriptFile;
}

// Without a base directory the file is looked up in the temporary folder. With one the two are
// joined: "/data/pics" and "dish.png" give "/data/pics/dish.png". As std::filesystem joins paths,
// an absolute file name would replace the directory.
std::string ContentPicture::picturePath() const {
    const std::string file = params->get("pictureFileName").stringOr("");
    const std::string dir = params->get("pictureBaseDir").stringOr("");
    return dir.empty() ? engine::files::pathFor(file, engine::files::Folder::Temporary)
                       : (std::filesystem::path(dir) / file).string();
}

// Null parameters become an empty table, which the photo actions rely on when they read from
// `params`.
std::shared_ptr<ContentPicture> ContentPicture::new_(const qv::QVContentStackPtr& stack,
                                                     const TablePtr& given) {
    auto screen = std::make_shared<ContentPicture>();
    screen->stack_ = stack;
    screen->params = given ? given : Table::make();
    const double cx = qv::centerX(), cy = qv::centerY();

    if (auto blocker = qv::QVTouchLocker::newGlobalLocker(nullptr, qv::QVTouchLocker::kDefaultLockMargin))
        screen->insert(blocker);
    TablePtr backgrounds = GeneralStylesheet::get()->get("background").tableOr();
    if (auto overlay = qv::QVStyle::newBackground(
            Table::of({{"style", backgrounds ? backgrounds->get("DarkOverlay") : Value()}}))) {
        overlay->setPosition(cx, cy);
        // Answering true to both events ends them at the overlay, so a touch beside the box does
        // not reach the screen below.
        overlay->addEventListener("touch", Value([](const Args&) { return Args{Value(true)}; }));
        overlay->addEventListener("tap", Value([](const Args&) { return Args{Value(true)}; }));
        screen->insert(overlay);
    }

    screen->box = GeneralStyle::box("RoundCorners", kBoxWidth, kBoxHeight);
    screen->box->setPosition(cx, cy);
    screen->insert(screen->box);

    // The photo, fitted into 240 x 160, 30 units above the box centre.
    screen->picture = engine::newImage(nullptr, screen->picturePath(), engine::files::Folder::Temporary);
    // A photo that cannot be loaded does not stop the popup: it opens without picture and tapes,
    // and a warning is printed.
    if (screen->picture) {
        const double w = screen->picture->width(), h = screen->picture->height();
        // The size is read before scaling. A photo of 480 x 320 gets the scale 0.5; one that
        // reports no width or height keeps 1, which avoids a division by zero.
        const double scale = w > 0 && h > 0 ? qv::fitProportion(kPictureWidth, kPictureHeight, w, h) : 1;
        screen->picture->setXScale(scale);
        screen->picture->setYScale(scale);
        screen->picture->setPosition(0, -30);
        screen->picture->setName("dishPicture");
        screen->box->insert(screen->picture);
        // Half the size as drawn, needed to find the corners: 120 and 80 for the 480 x 320 photo.
        const double halfW = w * scale / 2, halfH = h * scale / 2;
        const TablePtr sheet = stylesheet();
        // Tapes two opposite corners, upper left and lower right. They are inserted after the
        // photo so that they lie over it.
        for (int corner = 0; corner < 2; ++corner) {
            auto tape = qv::QVStyle::newImage(Value(Table::of({{"name", "picturetape"},
                                                               {"imageSheet", sheet->get("imageSheet")},
                                                               {"sheetInfo", sheet->get("sheetInfo")}})));
            if (!tape) continue;
            const double sx = corner == 0 ? -1 : 1;
            // One sign serves both axes, and each tape sits 10 units inside its corner: for the
            // same photo at (-110, -100) and (110, 40). The -30 repeats the photo's own offset and
            // must change with it.
            tape->setPosition(sx * (halfW - 10), -30 + sx * (halfH - 10));
            screen->box->insert(tape);
        }
    } else {
        qv::printWarning("ContentPicture", "new",
                         "the picture '" + screen->picturePath() + "' cannot be shown");
    }

    std::weak_ptr<ContentPicture> weak = screen;
    screen->saveButton = newButton("Save", "btSave", "SAVE", closure(weak, &ContentPicture::save));
    screen->sendButton = newButton("Send", "btSend", "SEND", closure(weak, &ContentPicture::send));
    screen->shareButton = newButton("Share", "btShare", "SHARE", closure(weak, &ContentPicture::share));
    double rowWidth = 0;
    for (const auto& b : {screen->saveButton, screen->sendButton, screen->shareButton})
        if (b) rowWidth += b->width();
    // Two gaps of 10 between three buttons. With buttons 60 wide the row is 200, x starts at -100
    // and the centres fall at -70, 0 and 70.
    rowWidth += 20;
    double x = -rowWidth / 2;
    for (const auto& b : {screen->saveButton, screen->sendButton, screen->shareButton}) {
        if (!b) continue;
        // x is the left edge of the next button while the position is its centre, hence the half
        // width. The lower edges line up 10 units above the bottom of the box, whatever the
        // heights.
        b->setPosition(x + b->width() / 2, kBoxHeight / 2 - 10 - b->height() / 2);
        x += b->width() + 10;
        screen->box->insert(b);
    }
    // Kept in a member because the back-key listener is inserted and removed by this same value.
    // `active` is tested here as well as in close, so that a late press does not play the sound
    // either.
    screen->closeButtonEventClosure = Value([weak](const Args&) -> Args {
        auto self = weak.lock();
        if (self && self->active) {
            playSoundEffect("kSFXButtonMenuOut");
            self->close();
        }
        return {Value(true)};
    });
    screen->closeButton = newButton("BackButton", "btClose", "", screen->closeButtonEventClosure);
    if (screen->closeButton) {
        // Centred 10 units in from the box's upper right corner.
        screen->closeButton->setPosition(kBoxWidth / 2 - 10, -kBoxHeight / 2 + 10);
        screen->box->insert(screen->closeButton);
    }

    // Screen and box are both made invisible as well as transparent or tiny, so onStart has to
    // show each of them before its animation can be seen.
    screen->setVisible(false);
    screen->setAlpha(0);
    screen->box->setVisible(false);
    screen->box->setXScale(kHidden);
    screen->box->setYScale(kHidden);
    qv::addContentLifecycle<ContentPicture>(screen, &ContentPicture::onStart, &ContentPicture::onStop);
    return screen;
}

// A null stack keeps the one given to new_. Touches stay locked for the whole opening, 500 ms: the
// box waits 200 ms for the fade and then grows for 300 ms.
void ContentPicture::onStart(const qv::QVContentStackPtr& given) {
    if (given) stack_ = given;
    active = true;
    if (auto held = stack_.lock())
        qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    setVisible(true);
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(shared_from_this())),
                 Table::of({{"alpha", 1}, {"time", 200}}));
    box->setVisible(true);
    std::weak_ptr<ContentPicture> weak = std::static_pointer_cast<ContentPicture>(shared_from_this());
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(box)),
                 Table::of({{"xScale", 1},
                            {"yScale", 1},
                            {"time", 300},
                            {"delay", 200},
                            {"transition", "outBack"},
                            {"onComplete", Value([weak](const Args&) {
                                 auto self = weak.lock();
                                 // finish can close the popup while it is still opening. Without
                                 // this test the end of the opening would undo the touch lock set
                                 // by close and add a back-key listener after deactivate had run.
                                 if (!self || !self->active) return Args{};
                                 if (auto held = self->stack_.lock()) qv::QVTouchLocker::unlockTouch(*held);
                                 // The back key is taken only now, together with the touches, so
                                 // it does not close a popup that is still growing.
                                 qv::QVBackKeyListeners::insertBackKeyListener(self->closeButtonEventClosure);
                                 self->backKeyIn_ = true;
                                 return Args{};
                             })}}));
}

// Can be repeated without effect: close calls it and onStop calls it again. backKeyIn_ is false
// until the opening has ended, so an early close removes no listener.
void ContentPicture::deactivate() {
    if (backKeyIn_) qv::QVBackKeyListeners::removeBackKeyListener(closeButtonEventClosure);
    backKeyIn_ = false;
    active = false;
}

void ContentPicture::onStop() {
    deactivate();
}

// Only the second argument is taken as a callback; a single argument is ignored, and so is a
// second one that is not a function.
void ContentPicture::finish(const Args& args) {
    Value callback = args.size() > 1 ? args[1] : Value();
    close([callback] {
        if (callback.isFunction()) callback.call();
    });
}

// While the popup is inactive the call does nothing, and its callback is not run. Otherwise
// `active` is cleared before the animations start, so a second press cannot pop the stack twice.
void ContentPicture::close(std::function<void()> callback) {
    if (!active) return;
    deactivate();
    auto held = stack_.lock();
    if (held) qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    // The close button is gone after 50 ms, well before the box has finished shrinking at 150 ms,
    // the same time the fade is given.
    if (closeButton)
        transitionTo(Value(closeButton),
                     Table::of({{"xScale", kHidden}, {"yScale", kHidden}, {"alpha", 0}, {"time", 50}}));
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(box)),
                 Table::of({{"xScale", kHidden}, {"yScale", kHidden}, {"time", 150}}));
    fadeOutAndPop(*this, stack_, 150, std::move(callback));
}

void ContentPicture::save() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuIn");
    // An empty result means that nothing was saved; this goes to the log and the player sees no
    // message.
    if (engine::System::shared().saveFileToPhotoLibrary(picturePath()).empty())
        qv::printWarning("ContentPicture", "save", "the picture could not be saved to the photo library");
}

void ContentPicture::send() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuIn");
    // The mail text comes from its config module, or is built directly when that does not yield a
    // table.
    TablePtr mail = qv::require(kPhotoShareEmailConfigModule).tableOr();
    if (!mail) mail = makePhotoShareEmailConfig();
    // The attachment names the file by the raw parameters, not by picturePath(), so a missing base
    // directory is passed on as nil.
    TablePtr options =
        Table::of({{"subject", mail->get("subject")},
                   {"isBodyHtml", mail->get("isBodyHtml")},
                   {"body", mail->get("body")},
                   {"attachment", Value(Table::of({{"baseDir", params->get("pictureBaseDir")},
                                                   {"filename", params->get("pictureFileName")},
                                                   {"type", "image"}}))}});
    if (!engine::System::shared().showMailPopup(options))
        qv::printWarning("ContentPicture", "send", "the mail with the picture could not be written");
}

void ContentPicture::share() {
    if (!active) return;
    playSoundEffect("kSFXButtonMenuIn");
    TablePtr config = qv::requireConfig("QVFBConfig");
    TablePtr templ = config ? config->get("sharePicture").tableOr() : nullptr;
    // A deep copy, because the file name and directory are written into it below; writing into the
    // config itself would leave this photo's data in the template for later shares.
    TablePtr request = templ ? templ->deepCopy() : Table::make();
    TablePtr source = request->get("source").tableOr();
    // Creates the missing table and stores it in the request in one step. Both names refer to the
    // same table, so the values set next reach the request.
    if (!source) request->set("source", Value(source = Table::make()));
    source->set("filename", params->get("pictureFileName"));
    source->set("baseDir", params->get("pictureBaseDir"));
    // A type given by the template wins; "image" is only the default.
    if (source->get("type").isNil()) source->set("type", "image");
    // The answer may arrive after the popup has closed; the callback captures nothing of the
    // screen, so the alert is shown all the same.
    qv::QVFB::postPhotoToUserAlbum(
        Table::of({{"requestParams", Value(request)}, {"callback", Value([](const Args& args) {
                                                           shareAnswered(args.empty() ? Value() : args[0]);
                                                           return Args{};
                                                       })}}));
}

void ContentPicture::registerModules(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentPicture>(registry, modulePath());
    // The styles are built when the module is loaded, not while it is being registered.
    registry.registerModule(stylesheetPath(), [](const std::string&) { return Value(makeStylesheet()); });
}

} // namespace game
