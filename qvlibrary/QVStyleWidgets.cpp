/*
 * Builds composite widgets from a parameter record and a stylesheet style: defaults go into the
 * record, the style is resolved by category, then a group is put on the stage, filled with images
 * and text, anchored and positioned. Required images go through one helper that stops with the
 * widget's message, while a label may be missing. The level bar also lives on after its
 * construction: a fill marks it busy, later requests wait in its buffer, and a fill's completion
 * makes it idle and runs either the fill's callback or the next waiting request. A level-up is two
 * such fills, one to 100 and one back to 0. Table and scroll views are only configured here and
 * are built by their own libraries.
 */
#include "qvlibrary/QVStyleWidgets.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <exception>
#include <tuple>
#include <utility>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Resolves in two steps: `styleSheet` and the category give the sheet, then `style` is looked up
// in that sheet. The operation name is handed on with the lookup.
TablePtr styleOf(const TablePtr& params, const char* category, const char* operation) {
    return QVStyle::getStyle(params->get("style"),
                             QVStyle::getStyleSheet(params->get("styleSheet"), category), operation);
}

/// An image the widget cannot do without: a failure (an error, or no object) stops with the
/// widget's message followed by what went wrong.
DisplayObjectPtr requiredImage(const std::function<DisplayObjectPtr()>& make, const std::string& message) {
    // The image is made through a callable so that an error thrown while making it arises inside
    // this try block. Passing a finished image would let the error escape without the widget's
    // message.
    DisplayObjectPtr image;
    try {
        image = make();
    } catch (const std::exception& e) {
        raiseAssertion(message + "\n" + e.what());
    }
    // Making an image can also fail without throwing, so a null result is turned into the same
    // kind of stop. Callers can therefore use the returned object without a null check.
    if (!image) raiseAssertion(message + "\nthe image description gave no display object");
    return image;
}

/// The text record of a widget label: the label, its style, shadow style and offset.
TablePtr labelRecord(const Value& label, const TablePtr& style, const char* shadowKey) {
    // Only keys that the style has are copied, so an absent shadow or size stays absent from the
    // text record. The style's `textWidth` and `textHeight` become `width` and `height` here.
    // Position, anchor and alignment are left to the caller.
    TablePtr r = Table::of({{"label", label}, {"style", style->get("text")}});
    if (style->has(shadowKey)) r->set("shadowStyle", style->get(shadowKey));
    if (style->has("shadowOffset")) r->set("shadowOffset", style->get("shadowOffset"));
    if (style->has("textWidth")) r->set("width", style->get("textWidth"));
    if (style->has("textHeight")) r->set("height", style->get("textHeight"));
    return r;
}

// A null text is accepted because the widgets keep whatever the text factory gave them, even when
// that is no object.
void setTextOf(const DisplayObjectPtr& text, const std::string& value) {
    if (text) text->set("text", Value(value));
}

// Nothing plays unless the sound is a record and the player has a `play` function. A volume that
// is not a number is passed on as no volume, which leaves the choice to the player.
void playIfAny(const LevelBarSounds& player, const Value& sound, const Value& volume) {
    TablePtr record = sound.tableOr();
    if (!record || !player.play) return;
    player.play(record, volume.isNumber() ? std::optional<double>(volume.asNumber()) : std::nullopt);
}

} // namespace

// ---- header and holder -------------------------------------------------------------------------

StyledHeader::StyledHeader() {
    setAnchorChildren(true);
}

void StyledHeader::setText(const std::string& text) {
    setTextOf(label, text);
}

StyledHolder::StyledHolder() {
    setAnchorChildren(true);
}

// The text is changed first and the placement is put back afterwards, from the values stored when
// the holder was built. A label moved by hand therefore returns to its styled place at the next
// call.
void StyledHolder::setValue(const std::string& text) {
    if (!label) return;
    setTextOf(label, text);
    label->setAnchor(labelAnchorX_, labelAnchorY_);
    label->setPosition(labelX_, labelY_);
}

std::shared_ptr<StyledHeader> QVStyleWidgetFactories::newHeader(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    params = QVTable::insertDefaultKeys(
        params, Table::of({{"style", Value(Table::of({{"xOffset", 0}, {"yOffset", 0}}))},
                           {"label", ""},
                           {"x", m.centerX},
                           {"y", m.screenTop}}));
    TablePtr style = styleOf(params, "header", "newHeader");
    // The return value is not used, so this relies on the defaults being written into `style`
    // itself; the offsets are read from it further down.
    QVTable::insertDefaultKeys(style, Table::of({{"xOffset", 0}, {"yOffset", 0}}));

    auto header = std::make_shared<StyledHeader>();
    engine::insertIntoParentOrStage(nullptr, header);
    header->background = requiredImage(
        [&]() -> DisplayObjectPtr {
            // A tiled background takes its size from the parameters when they give one. The size
            // goes into a shallow copy, because writing it into `style` would change the record
            // that other headers may resolve to.
            if (style->get("tiled").truthy()) {
                TablePtr record = style->shallowCopy();
                for (const char* key : {"width", "height"})
                    if (params->has(key)) record->set(key, params->get(key));
                return QVStyle::newTiledImage(record);
            }
            return QVStyle::newImage(style->get("image"));
        },
        "ERROR : QVStyle : newHeader - Cant find header background image");
    header->insert(header->background);

    TablePtr text = labelRecord(params->get("label"), style, "shadowText");
    // The style's offsets become the label's position inside the header group, while the
    // parameters' `x` and `y` place the whole group.
    text->set("x", style->get("xOffset"));
    text->set("y", style->get("yOffset"));
    if (style->has("textAlign")) text->set("align", style->get("textAlign"));
    header->label = QVStyle::newText(text);
    if (header->label) header->insert(header->label);

    header->setAnchor(0.5, 0.5);
    header->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return header;
}

std::shared_ptr<StyledHolder> QVStyleWidgetFactories::newHolder(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    params = QVTable::insertDefaultKeys(
        params, Table::of({{"style", 1}, {"label", ""}, {"x", m.screenRight}, {"y", m.screenTop}}));
    TablePtr style = styleOf(params, "holder", "newHolder");
    // These defaults are written into the style record, not the parameters, so a style that sets
    // its own anchor or offsets keeps them.
    QVTable::insertDefaultKeys(
        style, Table::of({{"anchorX", 0.5}, {"anchorY", 0.5}, {"xOffset", 0}, {"yOffset", 0}}));

    auto holder = std::make_shared<StyledHolder>();
    engine::insertIntoParentOrStage(nullptr, holder);
    holder->background = requiredImage([&] { return QVStyle::newImage(style->get("image")); },
                                       "ERROR : QVStyle : newHolder - Cant find holder background");
    holder->background->setPosition(0, 0);
    holder->insert(holder->background);

    // The label's anchor: a reference point wins over anchorX and anchorY.
    double ax = style->get("anchorX").numberOr(0.5), ay = style->get("anchorY").numberOr(0.5);
    if (style->has("referencePoint"))
        std::tie(ax, ay) = convertReferencePointConstantsToAnchor(style->get("referencePoint"));
    // Anchor and offsets are kept in the holder because `setValue` needs them after the style
    // record is out of reach. They must equal the values given to the text below, or the label
    // would jump at its first change.
    holder->labelAnchorX_ = ax;
    holder->labelAnchorY_ = ay;
    holder->labelX_ = style->get("xOffset").numberOr(0);
    holder->labelY_ = style->get("yOffset").numberOr(0);

    TablePtr text = labelRecord(params->get("label"), style, "shadowText");
    if (style->has("align")) text->set("align", style->get("align"));
    text->set("anchorX", ax);
    text->set("anchorY", ay);
    text->set("x", holder->labelX_);
    text->set("y", holder->labelY_);
    holder->label = QVStyle::newText(text);
    if (holder->label) holder->insert(holder->label);

    holder->setAnchor(0.5, 0.5);
    holder->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return holder;
}

// ---- level bar ---------------------------------------------------------------------------------

LevelBarSounds LevelBarSounds::library() {
    // The shared sound manager is fetched inside the functions, when a sound is really handled,
    // and not while a bar is being built. Replacing a function in `soundPlayer` redirects that one
    // action for that bar.
    LevelBarSounds s;
    s.play = [](const TablePtr& sound, std::optional<double> volume) {
        QVAudio::shared().playSound(sound, volume);
    };
    s.stop = [](const TablePtr& sound) { QVAudio::shared().stopSound(sound); };
    s.pause = [](const TablePtr& sound) { QVAudio::shared().pauseSound(sound); };
    s.resume = [](const TablePtr& sound) { QVAudio::shared().resumeSound(sound); };
    return s;
}

LevelBar::LevelBar() {
    setAnchorChildren(true);
    // The transition and timer controls are attached in the constructor because
    // `setPercentComplete` cancels transitions and timers before it starts a fill, even the very
    // first one.
    QVTransitionImproved::addImprovedTransitionControlsToTable(*this);
    addTimerControlsToTable(*this);
}

// A `levelStringFunction` wins over the format. Without one, level 7 in the default format "LEVEL
// %02d" reads "LEVEL 07".
std::string LevelBar::levelString(double level) const {
    if (levelStringFunction) return levelStringFunction(level);
    return formatOneNumber(levelStringFormat, level);
}

void LevelBar::setLevelString(double level) {
    // A new text keeps the label's anchor and position.
    if (levelTextLabel) setTextOf(levelTextLabel, levelString(level));
}

std::function<void()> LevelBar::getCallbackFromActionBuffer() {
    if (actionBuffer.empty()) return nullptr;
    // The call is moved out and removed from the queue before the caller runs it. It may itself
    // add requests or take the next one, and must then find the queue already shortened.
    std::function<void()> call = std::move(actionBuffer.front());
    actionBuffer.pop_front();
    return call;
}

// Starts a fill, or queues the whole request when one is running. The steps are: read the
// arguments, mark the bar busy, cancel what still runs, compute the target, then either complete
// at once or start a tween that completes later.
void LevelBar::setPercentComplete(const Value& percentOrParams, const Value& callback) {
    if (isBusy) {
        // The queued call holds the bar weakly. The bar owns the queue, so a strong pointer would
        // make the bar keep itself alive. The arguments are captured as they came, so the record
        // is read only when its turn comes.
        addCallbackToActionBuffer([weak = weakSelf(), percentOrParams, callback] {
            if (auto self = weak.lock()) self->setPercentComplete(percentOrParams, callback);
        });
        return;
    }
    double percent = 0, timeFactor = kDefaultTimeFactor;
    Value done = callback, sound, soundVolume, onStart;
    bool notAnimated = false;
    if (TablePtr p = percentOrParams.tableOr()) {
        percent = p->get("percent").numberOr(0);
        // A callback in the record replaces the one passed as second argument, which otherwise
        // stays in force.
        if (p->has("callback")) done = p->get("callback");
        sound = p->get("sound");
        soundVolume = p->get("soundVolume");
        notAnimated = p->get("notAnimated").truthy();
        timeFactor = p->get("timeFactor").numberOr(kDefaultTimeFactor);
        onStart = p->get("onStart");
    } else {
        percent = percentOrParams.numberOr(0);
    }

    // Busy is set before `onStart` runs, so a fill or level-up requested from inside it waits in
    // the buffer instead of starting in the middle of this one.
    isBusy = true;
    if (onStart.isFunction()) onStart.call();
    // Maps the percent linearly onto the fill's range: with `minX` -100 and `maxX` 0, 25 percent
    // gives -100 + 0.25 * 100 = -75. Values below 0 or above 100 land outside the range.
    const double target = minX + percent / 100 * (maxX - minX);
    cancelAllTransitions();
    stopAllTimers();
    // Before the first fill there is no earlier percent, so the start equals the target and the
    // tween time comes out as 0.
    const double startPercent = currentPercent.value_or(percent);

    // Shared ending of both the immediate and the animated fill. It holds the bar weakly, as a
    // tween may end after the bar is gone, and sets the fill exactly on its target.
    auto complete = [weak = weakSelf(), target, done, sound] {
        auto self = weak.lock();
        if (!self) return;
        if (self->fill) self->fill->setX(target);
        // The bar becomes idle before the callback or the next request runs. Otherwise a fill
        // ordered there would find the bar busy and go into the buffer, with no running fill left
        // to take it out.
        self->isBusy = false;
        // The callback takes the place of the next waiting request: when there is one, this
        // completion leaves the buffer alone. In a level-up the fill to 100 has a callback, and
        // the drop to 0, which has none, takes the next request.
        if (done.isFunction()) {
            done.call();
        } else if (auto next = self->getCallbackFromActionBuffer()) {
            next();
        }
        if (TablePtr record = sound.tableOr(); record && self->soundPlayer.stop)
            self->soundPlayer.stop(record);
    };
    if (notAnimated || !fill) {
        complete();
    } else {
        TablePtr tween = Table::of({{"x", target},
                                    {"time", timeFactor * (percent - startPercent)},
                                    {"transition", "linear"},
                                    {"onComplete", Value([complete](const Args&) -> Args {
                                         complete();
                                         return {};
                                     })}});
        startTransition(kFillTransition, QVTransitionImproved::to(Value(fill), tween));
    }
    if (TablePtr record = sound.tableOr()) {
        // The record is remembered so that `pause`, `resume` and `stopAllSounds` can reach it
        // later. A record used for two fills is listed twice.
        sounds.push_back(record);
        playIfAny(soundPlayer, sound, soundVolume);
    }
    currentPercent = percent;
}

// Builds a level-up from two calls of `setPercentComplete`. The work between them hangs on the
// callback of the first, so sound, level text and drop come only once the bar is full.
void LevelBar::levelUp(const Value& levelOrParams, const Value& callback) {
    if (isBusy) {
        addCallbackToActionBuffer([weak = weakSelf(), levelOrParams, callback] {
            if (auto self = weak.lock()) self->levelUp(levelOrParams, callback);
        });
        return;
    }
    double level = 0;
    Value done = callback, sound, soundVolume, barSound, barSoundVolume, onStart;
    if (TablePtr p = levelOrParams.tableOr()) {
        level = p->get("level").numberOr(0);
        if (p->has("callback")) done = p->get("callback");
        sound = p->get("sound");
        soundVolume = p->get("soundVolume");
        barSound = p->get("barSound");
        barSoundVolume = p->get("barSoundVolume");
        onStart = p->get("onStart");
    } else {
        level = levelOrParams.numberOr(0);
    }
    if (onStart.isFunction()) onStart.call();

    Value filled([weak = weakSelf(), level, done, sound, soundVolume](const Args&) -> Args {
        auto self = weak.lock();
        if (!self) return {};
        // The level sound is played directly and is not added to `sounds`, unlike the bar sound,
        // which goes through the fill and is listed there.
        playIfAny(self->soundPlayer, sound, soundVolume);
        self->setLevelString(level);
        // The bar is idle again, so the drop to 0 starts at once; it ends at the next frame.
        self->setPercentComplete(Value(0));
        // The caller's callback runs while the drop to 0 is still under way, so a fill it requests
        // waits in the buffer and starts when the drop completes.
        if (done.isFunction()) done.call();
        return {};
    });
    // The bar sound belongs to this fill and is stopped by its completion, just after `filled` has
    // returned. The level sound has then already been started.
    setPercentComplete(Value(Table::of(
        {{"percent", 100}, {"sound", barSound}, {"soundVolume", barSoundVolume}, {"callback", filled}})));
}

// Leaves `isBusy` as it is, so requests made during a pause of a running fill go on waiting in the
// buffer until the resumed fill completes.
void LevelBar::pause() {
    pauseAllTimers();
    pauseAllTransitions();
    for (const auto& sound : sounds)
        if (soundPlayer.pause) soundPlayer.pause(sound);
}

void LevelBar::resume() {
    resumeAllTimers();
    resumeAllTransitions();
    for (const auto& sound : sounds)
        if (soundPlayer.resume) soundPlayer.resume(sound);
}

void LevelBar::stop() {
    stopAllTimers();
    cancelAllTransitions();
    stopAllSounds();
    // The cancelled fill never reaches its completion, which is what would make the bar idle.
    isBusy = false;
    // Without this, requests made before the stop would still run when some later fill completes.
    actionBuffer.clear();
}

void LevelBar::stopAllSounds() {
    for (const auto& sound : sounds)
        if (soundPlayer.stop) soundPlayer.stop(sound);
}

std::shared_ptr<LevelBar> QVStyleWidgetFactories::newLevelBar(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    // With the default `minX` and `maxX`, both 0, any percent maps to x 0. A caller who wants the
    // fill to move has to give a range.
    params = QVTable::insertDefaultKeys(params, Table::of({{"style", 1},
                                                           {"levelStringFormat", "LEVEL %02d"},
                                                           {"initialLevel", 1},
                                                           {"initialPercent", 0},
                                                           {"x", m.centerX},
                                                           {"y", m.centerY},
                                                           {"xOffset", 5},
                                                           {"yOffset", -3},
                                                           {"minX", 0},
                                                           {"maxX", 0}}));
    TablePtr style = styleOf(params, "levelBar", "newLevelBar");

    // The bar has to be owned by a shared pointer before `setPercentComplete` or `levelUp` is
    // called, since both take a weak pointer to the bar through `shared_from_this`.
    auto bar = std::make_shared<LevelBar>();
    engine::insertIntoParentOrStage(nullptr, bar);
    bar->levelStringFormat = params->get("levelStringFormat").stringOr("LEVEL %02d");
    bar->minX = params->get("minX").numberOr(0);
    bar->maxX = params->get("maxX").numberOr(0);

    // The text is anchored at its right end at x 0, so longer level texts grow to the left, away
    // from the bar.
    bar->levelTextLabel = QVStyle::newText(Table::of({{"style", style->get("text")},
                                                      {"label", ""},
                                                      {"anchorX", 1},
                                                      {"anchorY", 0.5},
                                                      {"x", 0},
                                                      {"y", 0}}));
    if (bar->levelTextLabel) bar->insert(bar->levelTextLabel);

    bar->background = requiredImage([&] { return QVStyle::newImage(style->get("background")); },
                                    "ERROR : QVStyle : newLevelBar - Cant find level bar background");
    bar->insert(bar->background);
    // Half the width is added so that a centre-anchored background starts `xOffset` right of the
    // label's end: a width of 200 and an offset of 5 give x = 100 + 5 = 105, with the left edge at
    // 5.
    bar->background->setPosition(bar->background->contentWidth() / 2 + params->get("xOffset").numberOr(5),
                                 params->get("yOffset").numberOr(-3));

    bar->fill = requiredImage([&] { return QVStyle::newImage(style->get("fill")); },
                              "ERROR : QVStyle : newLevelBar - Cant find level bar fill");
    // The fill sits in a group of its own that carries the mask. A fill moves only the image
    // inside the group, so the mask stays in place over the background while the image slides
    // beneath it.
    auto fillGroup = std::make_shared<engine::Group>();
    bar->insert(fillGroup);
    fillGroup->insert(bar->fill);
    if (Value mask = style->get("mask"); mask.isString())
        if (auto imageMask = engine::newMask(mask.asString())) fillGroup->setMask(imageMask);
    // The group lies at the background's position, so `minX` and `maxX` count from the
    // background's x and not from the bar's origin.
    fillGroup->setPosition(bar->background->x(), bar->background->y());
    bar->fill->setX(bar->minX);

    bar->setAnchor(0.5, 0.5);
    bar->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    bar->setLevelString(params->get("initialLevel").numberOr(1));
    // The first percent is set without animation, so the bar is returned idle. It also records
    // `currentPercent`, from which the first animated fill then computes its time.
    bar->setPercentComplete(
        Value(Table::of({{"percent", params->get("initialPercent").numberOr(0)}, {"notAnimated", true}})));
    return bar;
}

// ---- table view, page marker, scroll view, cells -------------------------------------------------

ScrollListPtr QVStyleWidgetFactories::newTableView(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    params = QVTable::insertDefaultKeys(params, Table::of({{"style", 1},
                                                           {"numItems", 0},
                                                           {"initialFocus", 1},
                                                           {"disableFocus", false},
                                                           {"x", m.centerX},
                                                           {"y", m.centerY}}));
    TablePtr style = styleOf(params, "tableView", "newTableView");

    // For the mask file, offsets and header offsets the style decides: values the caller gave
    // under these names are overwritten in the parameter record.
    params->set("scrollMaskFile", style->get("mask"));
    params->set("xOffset", style->get("xOffset"));
    params->set("yOffset", style->get("yOffset"));
    // Either one switches the focus off: the parameter's false cannot undo the style's true.
    params->set("disableFocus", params->get("disableFocus").truthy() || style->get("disableFocus").truthy());
    // For the borders the order is reversed: the caller's value stays, and the style fills in only
    // those left out or false.
    for (const char* key : {"leftBorder", "rightBorder", "topBorder", "bottomBorder"})
        if (!params->get(key).truthy()) params->set(key, style->get(key));
    params->set("headerPreviousOffSet", style->get("headerPreviousOffSet"));
    params->set("headerNextOffSet", style->get("headerNextOffSet"));
    params->set("centerX", params->get("x"));
    params->set("centerY", params->get("y"));

    const std::string orientation = style->get("orientation").stringOr("");
    ScrollListPtr list;
    // The style's orientation alone selects the list type, so a style without one yields null. The
    // parameter record has already been changed by then.
    if (orientation == "horizontal")
        list = QVScrollList::newHorizontalScrollList(params);
    else if (orientation == "vertical")
        list = QVScrollList::newVerticalScrollList(params);
    else
        return nullptr;
    // The mask position is set on the finished list and only when the style gives a number;
    // otherwise the list keeps its own.
    for (const char* key : {"maskX", "maskY"})
        if (style->get(key).isNumber()) list->set(key, style->get(key));
    return list;
}

PageMarker::PageMarker() {
    setAnchorChildren(true);
}

void PageMarker::setIndex(int index) {
    if (index < 1 || index > int(markers.size()) || !currentMarker) return;
    // The index counts from 1 and the vector from 0, so index 3 takes `markers[2]`. The current
    // mark copies that mark's position and thus follows whatever spacing was used.
    const DisplayObjectPtr& mark = markers[std::size_t(index - 1)];
    currentMarker->setPosition(mark->x(), mark->y());
}

std::shared_ptr<PageMarker> QVStyleWidgetFactories::newPageMarker(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    params = QVTable::insertDefaultKeys(params, Table::of({{"style", 1},
                                                           {"pageNumber", 0},
                                                           {"x", m.centerX},
                                                           {"y", m.screenBottom},
                                                           {"xOffset", 10},
                                                           {"yOffset", 0}}));
    TablePtr style = styleOf(params, "pageMarker", "newPageMarker");
    auto marker = std::make_shared<PageMarker>();
    engine::insertIntoParentOrStage(nullptr, marker);
    const int pages = int(params->get("pageNumber").numberOr(0));
    const double dx = params->get("xOffset").numberOr(10), dy = params->get("yOffset").numberOr(0);
    // Marks stand `dx`, `dy` apart from the origin: with the default 10 and 0 the third lies at
    // (20, 0). A page number of 0 or less gives no marks, but the current mark is still made.
    for (int i = 0; i < pages; ++i) {
        DisplayObjectPtr mark =
            requiredImage([&] { return QVStyle::newImage(style->get("defaultImage")); },
                          "ERROR : QVStyle : newPageMarker - Cant find page marker image");
        marker->insert(mark);
        mark->setPosition(dx * i, dy * i);
        marker->markers.push_back(mark);
    }
    marker->currentMarker = requiredImage([&] { return QVStyle::newImage(style->get("overImage")); },
                                          "ERROR : QVStyle : newPageMarker - Cant find page marker image");
    // Inserted after the page marks so that it lies above them. Position (0, 0) is also that of
    // the first mark, so the widget starts out showing page 1.
    marker->insert(marker->currentMarker);
    marker->currentMarker->setPosition(0, 0);
    marker->setAnchor(0.5, 0.5);
    marker->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return marker;
}

engine::widget::ScrollViewPtr QVStyleWidgetFactories::newScrollView(TablePtr params) {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    params = QVTable::insertDefaultKeys(params, Table::of({{"style", 1},
                                                           {"top", m.screenTop},
                                                           {"left", m.screenLeft},
                                                           {"width", m.screenWidth},
                                                           {"height", m.screenHeight}}));
    // The frame values are written into a deep copy, because the resolved style may serve other
    // scroll views and must keep its own values.
    TablePtr options = styleOf(params, "scrollView", "newScrollView")->deepCopy();
    for (const char* key : {"top", "left", "width", "height", "scrollWidth", "scrollHeight"})
        options->set(key, params->get(key));
    return engine::widget::newScrollView(options);
}

TablePtr QVStyleWidgetFactories::getCellStyle(const Value& style, const Value& styleSheet) {
    return QVStyle::getStyle(style, QVStyle::getStyleSheet(styleSheet, "cell"), "getCellStyle");
}

} // namespace qv
