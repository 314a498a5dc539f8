/*
 * Runs the life of a modal screen from hidden construction through opening to leaving. buildFrame
 * leaves everything invisible, startHook locks touch and starts the fade and the box's growth, and
 * openingEnded hands touch back and sets `opened`. Buttons go through press, which needs both
 * `active` and `opened`; leave clears both, plays the closing tweens and only then takes the
 * content off its stack. Callbacks hold weak pointers, since a tween, a listener or a button may
 * outlive the screen. The static helpers supply sheets, pictures and default styles, with
 * fallbacks when a file or a style entry is missing.
 */
#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCompatibleTransition.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kClosedScale = 0.001;
// What a button's label keeps clear of the edges of its picture.
constexpr double kLabelMarginX = 6, kLabelMarginY = 4;

// Wraps a body as a callback that ignores its arguments and returns nothing. It doesn't limit the
// number of calls: a body that must run a single time needs its own guard, as `end` in leave has.
Value once(std::function<void()> body) {
    return Value([body = std::move(body)](const Args&) {
        body();
        return Args{};
    });
}

struct SheetFrameInfo {
    const char* name;
    double x, y, width, height;
};
// Neighbouring frames lie two units apart: the box ends at 314 and the next column starts at 316.
// The last column ends at 404 + 40 = 444 and the box at 184, the sheet size promptSheetInfo
// reports, so a moved frame must stay inside it or change that size too.
const SheetFrameInfo kPromptFrames[] = {
    {"box_rating", 0, 0, 314, 184},
    {"bt_quivanelong_notpressed", 316, 0, 110, 38},
    {"bt_quivanelong_pressed", 316, 40, 110, 38},
    {"bt_quivaneshort_notpressed", 316, 80, 86, 38},
    {"bt_quivaneshort_pressed", 316, 120, 86, 38},
    {"ratingstar_off", 404, 80, 40, 40},
    {"ratingstar_on", 404, 122, 40, 40},
};

} // namespace

// A null text is ignored, so the result of a failed text creation can be passed straight in.
void blackText(const engine::DisplayObjectPtr& text) {
    if (auto engineText = std::dynamic_pointer_cast<engine::Text>(text)) engineText->setFillColor(engine::Color{0, 0, 0, 1});
    else if (text) text->set("fillColor", Value(Table::list({0, 0, 0})));
}

std::string localizedText(const Value& text, const TablePtr& options) {
    if (!text.isString() || text.asString().empty()) return "";
    return t(text.asString(), options);
}

std::string QVFramedContent::libraryFolder() {
    return QVContentBoxParts::libraryFolder();
}

std::string QVFramedContent::promptSheetFile() {
    return libraryFolder() + "QVAssets/QVContentFeedback/QVContentFeedback-sheet.png";
}

TablePtr QVFramedContent::promptSheetInfo() {
    auto frames = Table::make();
    for (const auto& f : kPromptFrames)
        frames->push(Value(Table::of(
            {{"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}})));
    return Table::of({{"frames", Value(frames)}, {"sheetContentWidth", 444}, {"sheetContentHeight", 184}});
}

// The resolved path serves only the existence test; the sheet is loaded by the path as given. A
// null result is usable, as sheetPicture then draws rectangles.
engine::ImageSheetPtr QVFramedContent::loadSheet(const Value& file, const TablePtr& info) {
    const std::string path = file.stringOr("");
    if (path.empty() || !engine::files::exists(engine::resolvePath(path))) return nullptr;
    return engine::ImageSheet::load(path, info ? info : promptSheetInfo());
}

engine::DisplayObjectPtr QVFramedContent::sheetPicture(const engine::ImageSheetPtr& sheet, const std::string& frame,
                                                       double width, double height) {
    // Index 0 means the sheet has no frame of that name. A missing sheet, an unknown frame and a
    // failed image all end at the rectangle below, which has the same size, so the layout holds
    // without the artwork.
    if (sheet)
        if (int index = sheet->frameIndex(frame))
            if (auto image = engine::newSizedImage(nullptr, sheet, index, width, height)) return image;
    auto rect = engine::newRect(nullptr, 0, 0, width, height);
    rect->setFillColor({0.95, 0.9, 0.8});
    return rect;
}

TablePtr QVFramedContent::resolveStylesheet(const Value& given) {
    if (given.isTable()) return given.asTable();
    if (given.isString() && !given.asString().empty()) {
        // An empty table counts as no stylesheet, like a failed lookup.
        TablePtr sheet = QVI18n::shared().localizeStylesheet(given.asString());
        if (sheet && !sheet->empty()) return sheet;
    }
    return nullptr;
}

engine::DisplayObjectPtr QVFramedContent::newFrameButton(const engine::ImageSheetPtr& sheet, const TablePtr& look,
                                                         const std::string& label, std::function<void()> action) {
    const double w = look->get("width").numberOr(100), h = look->get("height").numberOr(38);
    const double fontSize = look->get("fontSize").numberOr(15);
    const std::string released = look->get("defaultFrame").stringOr("");
    // The handler holds the content weakly: a button placed inside the content would otherwise
    // keep its own owner alive, and neither would be freed.
    std::weak_ptr<QVFramedContent> weak = std::static_pointer_cast<QVFramedContent>(self());
    TablePtr config = Table::of({
        {"contents", Value([sheet, released, w, h, label, fontSize](const Args&) {
             auto group = std::make_shared<engine::Group>();
             group->insert(sheetPicture(sheet, released, w, h));
             // A long label (a translation, a caller's text) wraps onto more lines inside the
             // picture, and shrinks only as far as those lines need.
             const double room = w - 2 * kLabelMarginX, rows = h - 2 * kLabelMarginY;
             TablePtr options = Table::of({{"text", label}, {"fontSize", fontSize}});
             // A width is set only when the label doesn't fit at its full size, so short labels
             // stay on one unwrapped line. With the default look of 100 x 38 the label has 100 -
             // 12 = 88 by 38 - 8 = 30 units.
             if (QVText::fittingFontSize(label, engine::kSystemFont, fontSize, room, rows) < fontSize) {
                 options->set("width", room);
                 options->set("align", "center");
             }
             auto text = engine::makeText(options);
             if (text) QVText::shrinkToFit(*text, room, rows);
             blackText(text);
             group->insert(text);
             return Args{Value(engine::DisplayObjectPtr(group))};
         })},
        {"onRelease", Value([weak, action](const Args&) {
             // Once the content is gone, a late release does nothing.
             if (auto self = weak.lock()) self->press(action);
             return Args{};
         })},
    });
    return ButtonBasic::new_(config);
}

TablePtr QVFramedContent::defaultBackground() {
    return Table::of({{"width", screenWidth()}, {"height", screenHeight()}, {"alpha", kBackdropAlpha}});
}

TablePtr QVFramedContent::defaultSound() {
    const std::string folder = configQV().libAssetsFolder.value_or("qvlibrary/QVAssets/");
    TablePtr sound = Table::of({{"file", folder + "Sounds/snd_generic_button.ogg"}, {"mediaType", "sfx"}});
    return Table::of({{"sounds", Value(Table::of({{"kSFXButton", Value(sound)}}))}});
}

void QVFramedContent::buildFrame(const std::shared_ptr<QVFramedContent>& content, const TablePtr& stylesheet,
                                 FrameStyle style) {
    // Kept for startHook, which reads it when the content starts, after construction.
    content->style_ = style;
    if (TablePtr sound = stylesheet ? stylesheet->get("sound").tableOr() : nullptr)
        content->buttonSound = sound->get("sounds")["kSFXButton"].tableOr();
    addContentLifecycle(content, &QVFramedContent::startHook, &QVFramedContent::stopHook);
    // The blocker goes in before the backdrop and the box so that it lies beneath them; added
    // later it would cover the buttons.
    QVTouchLocker::lockGlobalTouch(*content, kTouchMargin);

    TablePtr backdrop = stylesheet ? stylesheet->get("background")["Default"].tableOr() : nullptr;
    // The default replaces a missing entry as a whole, while the reads below fill single gaps: an
    // entry holding only alpha 0.5 still gets the screen's width and height.
    if (!backdrop) backdrop = defaultBackground();
    engine::RectPtr rect = engine::newRect(content.get(), centerX(), centerY(),
                                           backdrop->get("width").numberOr(screenWidth()),
                                           backdrop->get("height").numberOr(screenHeight()));
    rect->setFillColor({0, 0, 0, float(backdrop->get("alpha").numberOr(kBackdropAlpha))});
    content->background = rect;

    content->boxGroup = std::make_shared<engine::Group>();
    content->insert(content->boxGroup);
    // The group's origin is the screen centre, so the box's pieces are placed relative to that
    // centre and the scaling grows and shrinks around it.
    content->boxGroup->setPosition(centerX(), centerY());
    content->setVisible(false);
    content->setAlpha(0);
    content->setPosition(0, 0);
    content->boxGroup->setVisible(false);
    content->boxGroup->setXScale(kClosedScale);
    content->boxGroup->setYScale(kClosedScale);
}

// Opening takes 200 ms of delay plus 300 ms of growth, so buttons answer after about 500 ms. Until
// openingEnded runs, `opened` is false and press drops every tap.
void QVFramedContent::startHook(const QVContentStackPtr& stack) {
    active = true;
    opened = false;
    contentStack = stack;
    // This lock is released by openingEnded.
    if (stack) QVTouchLocker::lockGlobalTouch(*stack, kTouchMargin);
    setVisible(true);
    QVCompatibleTransition::performTransition(*this, Value(self()), Table::of({{"alpha", 1}, {"time", kFadeTime}}),
                                              Value("alphaTransition"));
    boxGroup->setVisible(true);
    std::weak_ptr<QVFramedContent> weak = std::static_pointer_cast<QVFramedContent>(self());
    auto ended = [weak] {
        if (auto self = weak.lock()) self->openingEnded();
    };
    TablePtr scale = Table::of({{"xScale", 1},
                                {"yScale", 1},
                                {"time", kBoxTime},
                                {"delay", kBoxDelay},
                                {"transition", "outBack"},
                                {"onComplete", once(ended)}});
    // With this style a cancelled growth counts as finished too, so the stack's touch is released
    // and the screen can open.
    if (style_.openingEndsOnCancel) scale->set("onCancel", once(ended));
    QVCompatibleTransition::performTransition(*this, Value(boxGroup), scale, Value("scaleTransition"));
    onFrameStart();
    if (style_.backKeyIgnoredWhileOpening) {
        QVBackKeyListeners::lock(Value(self()));
        // Remembers that a lock is held, so that whichever comes first, openingEnded or stopHook,
        // releases it and the other leaves it alone.
        backKeyLocked_ = true;
    }
    // The listener tests `active` but not `opened`: without backKeyIgnoredWhileOpening, the back
    // key already works while the box is growing. The value is stored because deactivate needs the
    // same one to remove it.
    backKeyListener_ = once([weak] {
        if (auto self = weak.lock())
            if (self->active) self->onBackKey();
    });
    QVBackKeyListeners::insertBackKeyListener(backKeyListener_);
}

void QVFramedContent::openingEnded() {
    if (auto stack = contentStack.lock()) QVTouchLocker::unlockTouch(*stack);
    if (backKeyLocked_) {
        QVBackKeyListeners::unlock(Value(self()));
        backKeyLocked_ = false;
    }
    // If the screen began to leave while its box was still growing, `active` is already false and
    // the box must not count as open.
    if (active) opened = true;
}

void QVFramedContent::deactivate() {
    // Both leave and stopHook come through here, so a second call has to be harmless.
    if (!active) return;
    active = false;
    opened = false;
    if (!backKeyListener_.isNil()) QVBackKeyListeners::removeBackKeyListener(backKeyListener_);
    backKeyListener_ = Value();
}

void QVFramedContent::stopHook() {
    deactivate();
    // Still held when the content is stopped before its opening ended; without this the back key
    // would stay locked after the screen has gone.
    if (backKeyLocked_) {
        QVBackKeyListeners::unlock(Value(self()));
        backKeyLocked_ = false;
    }
    // Runs before the stack pointer is dropped, so an override can still reach the stack.
    onFrameStop();
    active = false;
    contentStack.reset();
}

void QVFramedContent::press(const std::function<void()>& action) {
    // An action that calls leave clears `active`, so a second tap during the closing fade does
    // nothing.
    if (!active || !opened) return;
    if (buttonSound) QVAudio::shared().playSound(buttonSound);
    action();
}

void QVFramedContent::leave(std::function<void()> then) {
    deactivate();
    QVContentStackPtr stack = contentStack.lock();
    if (stack) QVTouchLocker::lockGlobalTouch(*stack, kTouchMargin);
    std::weak_ptr<QVFramedContent> weak = std::static_pointer_cast<QVFramedContent>(self());
    std::weak_ptr<QVContentStack> weakStack = stack;
    // Shared because onComplete and onCancel each hold their own copy of `end`. Popping the
    // content stops its tweens, which can call `end` again; the flag makes that second call return
    // at once.
    auto done = std::make_shared<bool>(false);
    auto end = [weak, weakStack, then, done] {
        if (*done) return;
        *done = true;
        auto self = weak.lock();
        auto stack = weakStack.lock();
        if (self) self->setVisible(false);
        if (stack) QVTouchLocker::unlockTouch(*stack);
        // Leaving the stack stops this content and its tweens: keep what follows out of them.
        auto next = then;
        // Skipped when the stack or the content has gone, but `then` runs either way.
        if (stack && self) stack->popOrStopContent(self);
        if (next) next();
    };
    // `end` hangs on the fade because it finishes last: the box has shrunk after 150 ms, the fade
    // starts then and ends at 150 + 200 = 350 ms.
    QVCompatibleTransition::performTransition(
        *this, Value(self()),
        Table::of({{"alpha", 0}, {"time", kFadeOutTime}, {"delay", kFadeOutDelay}, {"onComplete", once(end)},
                   {"onCancel", once(end)}}),
        Value("alphaTransition"));
    QVCompatibleTransition::performTransition(
        *this, Value(boxGroup), Table::of({{"xScale", kClosedScale}, {"yScale", kClosedScale}, {"time", kShrinkTime}}),
        Value("scaleTransition"));
}

} // namespace qv
