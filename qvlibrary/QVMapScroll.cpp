/*
 * Lets a display group be panned, flicked, pinch-zoomed and moved by scroll bars inside a
 * rectangular window. A controller is created first and then built, because its listeners need a
 * shared pointer to it. Touches on an invisible hit area add up a pending distance, which a frame
 * listener hands to the move rule; glides, slider drags and focus movements call that rule
 * directly. The rule clamps the step to the window's borders, shifts the map and moves the sliders
 * the opposite way. Zooming rescales the map, closes gaps at the borders and builds new sliders,
 * so listeners and arrows must be put right afterwards. An optional overlay counts fingers above
 * the map's own objects and forwards touches to the hit area.
 */
#include "qvlibrary/QVMapScroll.hpp"

#include "engine/display/Mask.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Bounds;
using engine::Point;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVMapScroll";

// Gives the fallback both for a null table and for a value that is not a number.
double numberAt(const TablePtr& t, const char* key, double fallback) {
    return t ? t->get(key).numberOr(fallback) : fallback;
}

// The image counts as given when its "file" is a string; missing numbers become 0. The table
// passed in must not be null, which MapBarParams::from checks beforehand.
std::optional<MapBarParams::Image> imageParams(const TablePtr& bars, const char* key) {
    TablePtr t = bars->get(key).tableOr();
    if (!t || !t->get("file").isString()) return std::nullopt;
    MapBarParams::Image image;
    image.file = t->get("file").asString();
    image.width = numberAt(t, "width", 0);
    image.height = numberAt(t, "height", 0);
    image.xOffset = numberAt(t, "xOffset", 0);
    image.yOffset = numberAt(t, "yOffset", 0);
    return image;
}

// The one glide of the program.
struct GlideSlot {
    RuntimeListener frames{"enterFrame"};
    std::weak_ptr<MapScroll> map;
};

// Built on first use and shared by all controllers, so a glide started on one map ends the glide
// of another.
GlideSlot& glideSlot() {
    static GlideSlot slot;
    return slot;
}

// Speeds are distance per unit of event time, as handleTouch works them out when a finger lifts.
// The previous glide is stopped first because both would use the same slot.
void startGlide(const MapScrollPtr& map, double vx, double vy) {
    QVMapScroll::stopGlide();
    struct State {
        std::weak_ptr<MapScroll> map;
        double vx, vy;
        std::optional<double> last;
    };
    // The speeds and the last frame time change from frame to frame, so they live in a shared
    // state that the listener points to.
    auto state = std::make_shared<State>(State{map, vx, vy, std::nullopt});
    GlideSlot& slot = glideSlot();
    slot.map = map;
    slot.frames.listenToCurrent(Value([state](const Args& args) -> Args {
        // The weak reference keeps a glide from prolonging the controller's life; once the
        // controller is gone the glide ends itself.
        MapScrollPtr m = state->map.lock();
        if (!m) {
            QVMapScroll::stopGlide();
            return {};
        }
        const double t = args.empty() ? 0 : args[0]["time"].numberOr(0);
        // The first frame has no earlier one to measure from, so it just notes the time. With vx
        // 0.5 and frames at 1000 and 1016, the second frame moves the map by 0.5 * 16 = 8.
        if (!state->last) {
            state->last = t;
            return {};
        }
        const double elapsed = t - *state->last;
        const bool moved = m->move(state->vx * elapsed, state->vy * elapsed);
        // Friction is applied once a frame, whatever time has passed, so the frame rate affects
        // how far a glide carries.
        state->vx *= kMapGlideFriction;
        state->vy *= kMapGlideFriction;
        state->last = t;
        // Both axes must be slow before the glide ends. move() still answers true when a border
        // holds the map, so a glide against an edge runs on until its speed has dropped; false
        // means the map has no extent any more.
        if (!moved || (std::abs(state->vx) < kMapGlideStopSpeed && std::abs(state->vy) < kMapGlideStopSpeed))
            QVMapScroll::stopGlide();
        return {};
    }));
}

// Maps with a controller, for controllerOf.
std::vector<std::pair<std::weak_ptr<engine::Group>, std::weak_ptr<MapScroll>>>& attachedMaps() {
    // Both sides are weak, so being listed keeps neither the group nor its controller alive. Dead
    // entries stay until the next addMapScrolling sweeps them out.
    static std::vector<std::pair<std::weak_ptr<engine::Group>, std::weak_ptr<MapScroll>>> maps;
    return maps;
}

bool isPhase(const TablePtr& event, const char* phase) {
    Value p = event->get("phase");
    return p.isString() && p.asString() == phase;
}

// An event without an id counts as finger 0, so several such events are taken for the same finger.
int touchId(const TablePtr& event) {
    return static_cast<int>(event->get("id").numberOr(0));
}

Point position(const TablePtr& event) {
    return {event->get("x").numberOr(0), event->get("y").numberOr(0)};
}

void releaseStageFocus() {
    if (engine::Runtime* rt = engine::Runtime::currentOrNull()) rt->setFocus(nullptr, engine::kAllTouches);
}

} // namespace

// ---- parameters ------------------------------------------------------------------------------

MapBarParams MapBarParams::from(const Value& customBarParams) {
    // Anything but a table returns the struct's own defaults; the fallbacks further down are for a
    // table with missing keys.
    MapBarParams p;
    TablePtr t = customBarParams.tableOr();
    if (!t) return p;
    p.width = numberAt(t, "width", 10);
    const double grey = 75;
    p.sliderRGB[0] = p.sliderRGB[1] = p.sliderRGB[2] = grey;
    // The colour list is keyed from 1, hence i + 1. Channels run from 0 to 255, since makeSliders
    // divides them by 255; a missing one stays at 75.
    if (TablePtr rgb = t->get("customSliderRGB").tableOr()) {
        for (int i = 0; i < 3; ++i)
            p.sliderRGB[i] = rgb->get(i + 1).numberOr(grey);
    }
    p.xOffset = numberAt(t, "xOffset", 0);
    p.yOffset = numberAt(t, "yOffset", 0);
    p.fade = t->get("fade").truthy();
    p.customArrow = imageParams(t, "customArrow");
    p.bottomBarBG = imageParams(t, "bottomBarBG");
    p.sideBarBG = imageParams(t, "sideBarBG");
    return p;
}

MapZoomParams MapZoomParams::from(const Value& zoomParams) {
    MapZoomParams z;
    // A bare number is the upper limit alone: 2 sets max to 2 and leaves min as it was declared.
    if (zoomParams.isNumber()) {
        z.max = zoomParams.asNumber();
        return z;
    }
    if (!zoomParams.isTable())
        raiseError(kUnit, "addMapScrolling", "zoomParams must be a number or a table");
    const TablePtr& t = zoomParams.asTable();
    if (t->get("max").isNumber()) z.max = t->get("max").asNumber();
    if (t->get("min").isNumber()) z.min = t->get("min").asNumber();
    z.limitByLargerSide = t->get("limitByLargerSide").truthy();
    return z;
}

// ---- focus movement --------------------------------------------------------------------------

struct MapScroll::Focus {
    RuntimeListener frames{"enterFrame"};
    // Called by stopFocusMove after the controls are back on. It is not called when the map
    // vanishes during the movement.
    MapFocusCallback callback;
    // Which controls were on when the movement began, so that its end does not switch on one that
    // the caller had turned off.
    bool hadMapControl = false, hadBarControl = false;
};

// Defined here, after Focus is complete, because destroying the unique_ptr that holds it needs the
// full type.
MapScroll::~MapScroll() = default;

// ---- creation --------------------------------------------------------------------------------

MapScrollPtr QVMapScroll::addMapScrolling(const engine::GroupPtr& group, const Bounds& borders,
                                          const Value& customBarParams, const Value& maskParams,
                                          const Value& zoomParams, bool useOverlay) {
    if (!group) raiseError(kUnit, "addMapScrolling", "group is required");
    // Parameters are read before build() touches the group, so a bad zoomParams is reported while
    // the group still sits in its old parent.
    const MapZoomParams zoom = MapZoomParams::from(zoomParams);
    const MapBarParams bars = MapBarParams::from(customBarParams);
    // build() calls shared_from_this and weak_from_this, which work once a shared_ptr owns the
    // object. That is why this work cannot move into the constructor.
    auto controller = std::make_shared<MapScroll>();
    controller->build(group, borders, bars, maskParams, zoom, useOverlay);
    auto& maps = attachedMaps();
    std::erase_if(maps, [](const auto& entry) { return entry.first.expired() || entry.second.expired(); });
    maps.emplace_back(group, controller);
    return controller;
}

// Compares by identity, and the earliest entry for a group wins. The result is null for a group
// that was never attached and for one whose controller is gone.
MapScrollPtr QVMapScroll::controllerOf(const engine::Group& map) {
    for (const auto& [group, controller] : attachedMaps()) {
        if (group.lock().get() == &map) return controller.lock();
    }
    return nullptr;
}

bool QVMapScroll::isGliding() {
    return glideSlot().frames.isOnCurrentRuntime();
}

// Also called when nothing glides, by startGlide and by each new touch, and from inside the
// glide's own frame listener.
void QVMapScroll::stopGlide() {
    GlideSlot& slot = glideSlot();
    slot.frames.stop();
    // The frame being dispatched keeps its own copy of the listener.
    slot.frames.setListener({});
    slot.map.reset();
}

// Wraps a member handler as a listener value. The hit area and overlay belong to the controller
// and hold these listeners, so a strong reference here would form a cycle. Without a live
// controller or an event table the listener returns nothing; otherwise it returns the handler's
// answer on whether the touch was taken.
Value MapScroll::weakListener(bool (MapScroll::*handler)(const TablePtr&)) {
    std::weak_ptr<MapScroll> weak = weak_from_this();
    return Value([weak, handler](const Args& args) -> Args {
        MapScrollPtr self = weak.lock();
        if (!self || args.empty() || !args[0].isTable()) return {};
        return {Value(((*self).*handler)(args[0].asTable()))};
    });
}

void MapScroll::build(const engine::GroupPtr& group, const Bounds& borders, const MapBarParams& bars,
                      const Value& maskParams, const MapZoomParams& zoomParams, bool useOverlay) {
    map = group;
    scrollBorders = borders;
    // Must be read before the group goes into scrollGroup, which changes its parent. scrollGroup,
    // or nonMaskGroup around it, then takes a place in this parent.
    const engine::GroupPtr parent = group->parent();
    // 1. The groups, and the map's extent.
    scrollGroup = std::make_shared<engine::Group>();
    scrollGroup->setName("scrollGroup");
    barGroup = std::make_shared<engine::Group>();
    barGroup->setName("barGroup");
    TablePtr mask = maskParams.tableOr();
    // A mask table without a string "maskFile" is treated as no mask at all, so no nonMaskGroup is
    // made for it.
    if (mask && !mask->get("maskFile").isString()) mask = nullptr;
    if (mask) {
        // The mask will sit on scrollGroup and clip what is inside it. This outer group gives the
        // bars, which lie outside the window, a place where they are not clipped.
        nonMaskGroup = std::make_shared<engine::Group>();
        nonMaskGroup->setName("nonMaskGroup");
        nonMaskGroup->insert(scrollGroup);
    }
    const Bounds extent = group->contentBounds();
    // 2. Zoom and bar parameters.
    zoomMax = zoomParams.max;
    zoomMin = zoomParams.min;
    limitByLargerSide = zoomParams.limitByLargerSide;
    barThickness_ = bars.width;
    std::copy(std::begin(bars.sliderRGB), std::end(bars.sliderRGB), sliderColor_);
    arrowImage_ = bars.customArrow;
    // 3. Proportions, hit area, tracks, sliders.
    xProportion = extent.width() > 0 ? borders.width() / extent.width() : 1;
    yProportion = extent.height() > 0 ? borders.height() / extent.height() : 1;
    hitArea = std::make_shared<engine::Rect>(borders.width(), borders.height());
    hitArea->setPosition(borders.center().x, borders.center().y);
    hitArea->setVisible(false);
    hitArea->setTouchableWhileHidden(true);
    hitArea->setName("hitArea");
    // Tracks come first because the sliders take their position and length from them.
    makeTracks(bars);
    makeSliders();
    // 4. The structure.
    if (parent) parent->insert(nonMaskGroup ? nonMaskGroup : scrollGroup);
    // Insertion order is stacking order: the hit area lies under the map, so objects on the map
    // can get a touch first, and the bars lie above both.
    scrollGroup->insert(hitArea);
    scrollGroup->insert(group);
    scrollGroup->insert(barGroup);
    // 5. The overlay, its top-left corner at the scroll group's origin. Its edge box is its bounds
    //    before it is inserted.
    if (useOverlay) {
        overlay = std::make_shared<engine::Rect>(borders.width(), borders.height());
        overlay->setPosition(borders.width() / 2, borders.height() / 2);
        overlay->setVisible(false);
        overlay->setTouchableWhileHidden(true);
        overlay->setName("overlay");
        const Bounds edges = overlay->contentBounds();
        scrollGroup->insert(overlay);
        // For a single finger the overlay's handler returns false and the touch goes on to the
        // objects below; with two fingers down it takes the touches itself.
        overlayListener_ = weakListener(&MapScroll::handleOverlayTouch);
        overlay->addEventListener("touch", overlayListener_);
        std::weak_ptr<MapScroll> weak = weak_from_this();
        untakenTouches_.listenToCurrent(Value([weak](const Args& args) -> Args {
            MapScrollPtr self = weak.lock();
            // The listener hangs on the runtime rather than on the overlay, so it has to notice by
            // itself that the overlay is gone and stop.
            if (!self || !self->overlay || self->overlay->isFinalized()) {
                if (self) self->untakenTouches_.stop();
                return {};
            }
            if (!args.empty() && args[0].isTable() && isPhase(args[0].asTable(), "ended"))
                self->overlayCountDown(args[0].asTable());
            return {};
        }));
        systemEvents_.listenToCurrent(Value([weak](const Args& args) -> Args {
            MapScrollPtr self = weak.lock();
            if (!self || self->map->isFinalized()) {
                if (self) self->systemEvents_.stop();
                return {};
            }
            // Fingers that were down at the moment of suspension would otherwise still be counted
            // after the return, and a single finger could then be taken for a pinch.
            if (!args.empty() && args[0]["type"] == Value("applicationSuspend")) self->resetMapScrollTouches();
            return {};
        }));
        overlayEdges_ = edges;
    }
    // 6. Fading, arrows, the mask.
    fadeEnabled = bars.fade;
    // Needs the sliders, whose positions the arrows copy.
    placeArrows();
    if (mask) {
        // If the mask cannot be made, the map stays unmasked; the bars move to nonMaskGroup in
        // either case.
        if (engine::ImageMaskPtr imageMask = engine::newMask(mask->get("maskFile").asString())) {
            imageMask->maskX = numberAt(mask, "centerX", 0);
            imageMask->maskY = numberAt(mask, "centerY", 0);
            scrollGroup->setMask(imageMask);
        }
        nonMaskGroup->insert(barGroup);
    }
    // 7. Offsets, the pan applier, the handlers. The pan applier holds the controller for the
    //    map's life and lets it go when the map is removed.
    xOffset = yOffset = 0;
    if (engine::Runtime* rt = engine::Runtime::currentOrNull()) {
        // This strong reference, held through the runtime's listener, is what allows a caller to
        // drop the pointer that addMapScrolling returns. The listeners for touches, glides, focus
        // and fading hold the controller weakly.
        MapScrollPtr self = shared_from_this();
        auto applier = engine::makeFunction([self](const Args& args) -> Args {
            self->panApplier(args.empty() ? nullptr : args[0].tableOr());
            return {};
        });
        rt->addEventListener("enterFrame", Value(applier));
        // Runtime, stage and applier are remembered so that stopPanApplier can later remove
        // exactly this listener from exactly this runtime.
        panRuntime_ = rt;
        panStage_ = rt->stagePtr();
        panApplier_ = applier;
    }
    // Kept as members because turning control off must remove the same listener value that was
    // added. They have to be set before enableMapControl uses them.
    hitAreaListener_ = weakListener(&MapScroll::handleTouch);
    sideSliderControl_ = weakListener(&MapScroll::handleSideSliderTouch);
    bottomSliderControl_ = weakListener(&MapScroll::handleBottomSliderTouch);
    // 8. Controls on; the map anchored at its centre with its children, kept where it was.
    enableMapControl();
    zoomEnabled = true;
    // Changing the anchor can shift the group on screen, so its centre is noted first. zoom()
    // relies on the centre anchor, as it treats the map's x and y as its middle.
    const Point before = group->contentBounds().center();
    group->setAnchor(0.5, 0.5);
    group->setAnchorChildren(true);
    if (!group->contentBounds().empty()) {
        const Point after = group->contentBounds().center();
        // Both centres are converted to scrollGroup's coordinates, because translate works in the
        // parent's space. If the centre went from 400 to 100 there, the map is moved back by 300.
        const Point b = scrollGroup->contentToLocal(before.x, before.y);
        const Point a = scrollGroup->contentToLocal(after.x, after.y);
        group->translate(b.x - a.x, b.y - a.y);
    }
}

void MapScroll::makeTracks(const MapBarParams& bars) {
    const Bounds& w = scrollBorders;
    const double s = bars.width;
    // Drawn tracks start out hidden, yet they still serve as the measure for the sliders' place
    // and length.
    auto drawnTrack = [&](double width, double height, double x, double y) {
        auto track = engine::newRect(barGroup.get(), x, y, width, height, s / 2);
        track->setVisible(false);
        return track;
    };
    // Gives null when the image cannot be loaded, and the caller then falls back to a drawn track.
    // Positions are those of the track's centre, so half the width is added to line the image up
    // with the window's left edge.
    auto imageTrack = [&](const MapBarParams::Image& image, bool bottom) -> engine::DisplayObjectPtr {
        auto track = engine::newSizedImage(barGroup.get(), image.file, image.width, image.height);
        if (!track) return nullptr;
        if (bottom)
            track->setPosition(w.xMin + image.width / 2 + image.xOffset, w.yMax + image.height + image.yOffset);
        else
            track->setPosition(w.xMax + image.width + image.xOffset, w.yMin + image.height / 2 + image.yOffset);
        return track;
    };
    if (bars.bottomBarBG) bottomBar = imageTrack(*bars.bottomBarBG, true);
    // With yMax 300, thickness 10 and no offset, the centre lies at 310 and the track covers 305
    // to 315, leaving a gap of half its thickness below the window.
    if (!bottomBar) bottomBar = drawnTrack(w.width(), s, w.center().x, w.yMax + s + bars.yOffset);
    bool sideImage = false;
    if (bars.sideBarBG) {
        sideBar = imageTrack(*bars.sideBarBG, false);
        sideImage = sideBar != nullptr;
    }
    if (!sideImage) sideBar = drawnTrack(s, w.height(), w.xMax + s + bars.xOffset, w.center().y);
    bottomBar->setName("bottomBar");
    sideBar->setName("sideBar");
    sideBarShouldShow = false;
}

// Places each slider as the window lies on the map. Take a map from 0 to 1000, a window from 200
// to 400 and a track 200 long: relX is (300 - 500) / 1000 = -0.2, so the slider's centre is 40
// left of the track's centre. Its length is 0.2 * 200 = 40, so it covers 20 to 40 percent of the
// track, as the window does of the map.
void MapScroll::makeSliders() {
    const Bounds m = map->contentBounds();
    const Point wc = scrollBorders.center();
    const double s = barThickness_;
    const double bottomLength = bottomBar->width();
    const double sideLength = sideBar->height();
    const double relX = m.width() > 0 ? (wc.x - m.center().x) / m.width() : 0;
    const double relY = m.height() > 0 ? (wc.y - m.center().y) / m.height() : 0;
    bottomSlider = engine::newRect(barGroup.get(), bottomBar->x() + relX * bottomLength, bottomBar->y(),
                                          xProportion * bottomLength, s, s / 2);
    sideSlider = engine::newRect(barGroup.get(), sideBar->x(), sideBar->y() + relY * sideLength, s,
                                        yProportion * sideLength, s / 2);
    for (const auto& slider : {bottomSlider, sideSlider}) {
        // The fill colour wants 0 to 1: the default grey of 75 becomes about 0.29.
        slider->setFillColor({sliderColor_[0] / 255, sliderColor_[1] / 255, sliderColor_[2] / 255});
        slider->setVisible(barsVisible);
    }
    bottomSlider->setName("bottomSlider");
    sideSlider->setName("sideSlider");
}

// Either arrow may stay null when its image cannot be made, so later code tests each one before
// use.
void MapScroll::placeArrows() {
    if (!arrowImage_) return;
    bottomArrow = engine::newSizedImage(barGroup.get(), arrowImage_->file, arrowImage_->width, arrowImage_->height);
    sideArrow = engine::newSizedImage(barGroup.get(), arrowImage_->file, arrowImage_->width, arrowImage_->height);
    if (bottomArrow) {
        bottomArrow->setName("bottomArrow");
        // The same image serves both bars, so it has to be drawn for the side bar; the bottom one
        // is turned a quarter.
        bottomArrow->setRotation(90);
        bottomArrow->setPosition(bottomSlider->x(), bottomSlider->y());
    }
    if (sideArrow) {
        sideArrow->setName("sideArrow");
        sideArrow->setPosition(sideSlider->x(), sideSlider->y());
    }
}

// ---- the move rule ---------------------------------------------------------------------------

bool MapScroll::hasBounds() const {
    // A finalized map can no longer be used, and one without children has no extent to scroll.
    return map && !map->isFinalized() && map->numChildren() > 0;
}

// The shared rule for panning, gliding, slider drags and focus steps. False means there was
// nothing to move; a step cut down to zero by a border still gives true.
bool MapScroll::move(double dx, double dy) {
    if (!hasBounds()) return false;
    const Bounds b = map->contentBounds();
    if (b.empty()) return false;
    const Bounds& w = scrollBorders;
    // Cuts a step that would pull the map's edge inside the window down to the distance left. With
    // the window's xMin at 0 and the map's at -30, dx 50 would end at 20, so dx becomes 30.
    if (dx > 0 && b.xMin + dx >= w.xMin)
        dx = w.xMin - b.xMin;
    else if (dx < 0 && b.xMax + dx <= w.xMax)
        dx = w.xMax - b.xMax;
    // Holds a map that lies inside the window with a gap on both sides. For a map from 10 to 90 in
    // a window from 0 to 100, dx 5 was turned into -10 above; since 90 is below 100 and dx is
    // negative, it becomes 0 here.
    if ((b.xMin > w.xMin && dx > 0) || (b.xMax < w.xMax && dx < 0)) dx = 0;
    if (dy > 0 && b.yMin + dy >= w.yMin)
        dy = w.yMin - b.yMin;
    else if (dy < 0 && b.yMax + dy <= w.yMax)
        dy = w.yMax - b.yMax;
    if ((b.yMin > w.yMin && dy > 0) || (b.yMax < w.yMax && dy < 0)) dy = 0;
    map->translate(dx, dy);
    xOffset += dx;
    yOffset += dy;
    slidersFollow(dx, dy, b.width(), b.height());
    return true;
}

// Moves the sliders against the map, by the same share of the track as the map moved of its own
// size. A map 1000 wide moved by -50 shifts the slider on a track of 200 by +10. The sizes must be
// those of the map at its present scale.
void MapScroll::slidersFollow(double dx, double dy, double mapWidth, double mapHeight) {
    if (dx != 0 && mapWidth > 0) {
        bottomSlider->setX(bottomSlider->x() - dx / mapWidth * bottomBar->width());
        if (bottomArrow) bottomArrow->setX(bottomSlider->x());
    }
    if (dy != 0 && mapHeight > 0) {
        sideSlider->setY(sideSlider->y() - dy / mapHeight * sideBar->height());
        if (sideArrow) sideArrow->setY(sideSlider->y());
    }
    // Runs for a step of zero too, so pushing against a border also brings the bars into view.
    if (fadeEnabled) restartFade();
}

void MapScroll::stopPanApplier() {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    // The stored runtime pointer is compared, not followed. The stage is checked as well, because
    // a new runtime could lie at the old one's address.
    if (auto applier = panApplier_.lock(); applier && rt == panRuntime_ && rt && panStage_.lock() == rt->stagePtr())
        rt->removeEventListener("enterFrame", Value(applier));
    panRuntime_ = nullptr;
    panApplier_.reset();
}

void MapScroll::panApplier(const TablePtr&) {
    if (!scrollGroup || scrollGroup->isFinalized() || !isDisplayObject(Value(scrollGroup))) {
        // The map is gone: stop, and let go of the controller once this frame is over (the
        // frame being dispatched holds the applier until then).
        stopPanApplier();
        return;
    }
    // Smaller distances are kept, not dropped, so a slow drag adds up until it passes the minimum.
    // Several touch events between two frames become one move.
    if (std::abs(pendingX_) + std::abs(pendingY_) > kMapMinimumMove) {
        const double dx = pendingX_, dy = pendingY_;
        // The whole distance is used up at once; whatever move() cuts off at a border is lost and
        // does not return in a later frame.
        pendingX_ = pendingY_ = 0;
        move(dx, dy);
    }
}

// ---- touches on the hit area -----------------------------------------------------------------

void MapScroll::record(int id, const TablePtr& event) {
    // A known finger is updated in place, so the list keeps the order in which fingers came down.
    // pinch() depends on that when it takes the last two.
    for (auto& [known, last] : touches_) {
        if (known == id) {
            last = event;
            return;
        }
    }
    touches_.emplace_back(id, event);
}

void MapScroll::forget(int id) {
    std::erase_if(touches_, [id](const auto& entry) { return entry.first == id; });
}

bool MapScroll::recorded(int id) const {
    return std::any_of(touches_.begin(), touches_.end(), [id](const auto& entry) { return entry.first == id; });
}

void MapScroll::releaseFocus() {
    releaseStageFocus();
}

// Also used for a moved event from an unrecorded finger, which happens when the overlay forwards a
// touch whose start the hit area did not see.
void MapScroll::began(const TablePtr& event) {
    const Point p = position(event);
    lastX_ = p.x;
    lastY_ = p.y;
    // With the focus on the hit area, later events reach it even when the finger passes over other
    // objects or leaves the window.
    if (engine::Runtime* rt = engine::Runtime::currentOrNull()) rt->setFocus(hitArea, engine::kAllTouches);
    // Where and when the finger came down; the lift is measured against this to tell a flick from
    // a drag.
    flickStart_ = FlickStart{event->get("time").numberOr(0), p.x, p.y};
    QVMapScroll::stopGlide();
    ++numTouches;
    record(touchId(event), event);
}

// One finger pans and two or more pinch. It returns true for each event, so the touch counts as
// taken.
bool MapScroll::handleTouch(const TablePtr& event) {
    const int id = touchId(event);
    const Point p = position(event);
    const double time = event->get("time").numberOr(0);
    if (isPhase(event, "began")) {
        began(event);
    } else if (isPhase(event, "moved")) {
        if (numTouches < 2) {
            if (!recorded(id)) {
                began(event);
            } else {
                QVMapScroll::stopGlide();
                // Empty after one finger of a pinch was lifted. Starting anew from the present
                // position keeps the map from jumping by the distance between the two fingers.
                if (!lastX_ || !lastY_) {
                    lastX_ = p.x;
                    lastY_ = p.y;
                }
                if (!flickStart_) flickStart_ = FlickStart{time, p.x, p.y};
                // The distance is just collected here; panApplier moves the map on the next frame.
                // From 100 to 112 adds 12.
                pendingX_ += p.x - *lastX_;
                pendingY_ += p.y - *lastY_;
                lastX_ = p.x;
                lastY_ = p.y;
                record(id, event);
            }
        } else if (zoomEnabled) {
            // Recorded first, so that pinch() measures with this finger's newest position.
            record(id, event);
            pinch();
        }
    } else if (isPhase(event, "ended") || isPhase(event, "cancelled")) {
        const bool ended = isPhase(event, "ended");
        if (numTouches >= 2) {
            --numTouches;
            forget(id);
            lastX_.reset();
            lastY_.reset();
            // The finger pair changes, so the old distance is no measure for the next pinch.
            pinchReference_.reset();
            if (ended) passToOverlay(event);
        } else if (ended && numTouches == 1) {
            // Equal times are excluded because the elapsed time is divided by below. A finger that
            // was down too long starts no glide. A flick of 60 in 120 time units gives a speed of
            // 0.5, averaged from the finger's start.
            if (flickStart_ && time != flickStart_->time && time - flickStart_->time < kMapFlickTime) {
                const double elapsed = time - flickStart_->time;
                startGlide(shared_from_this(), (p.x - flickStart_->x) / elapsed, (p.y - flickStart_->y) / elapsed);
            }
            numTouches = 0;
            forget(id);
            lastX_.reset();
            lastY_.reset();
            flickStart_.reset();
            releaseFocus();
            passToOverlay(event);
        } else if (!ended) {
            // A cancelled touch starts no glide and is not passed to the overlay. It may arrive
            // when no finger is counted, hence the floor of 0.
            numTouches = std::max(0, numTouches - 1);
            forget(id);
            lastX_.reset();
            lastY_.reset();
            flickStart_.reset();
            if (numTouches == 0) releaseFocus();
        }
    }
    return true;
}

void MapScroll::pinch() {
    // The two latest fingers: a finger whose end never arrived is the one left out.
    if (touches_.size() < 2) return;
    const Point a = position(touches_[touches_.size() - 2].second);
    const Point b = position(touches_.back().second);
    // The squared distance saves a square root, so the sensitivity also works on squares: fingers
    // going from 100 to 110 apart give 10000 and 12100, a ratio of 1.21.
    const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    if (!pinchReference_) {
        pinchReference_ = d;
        return;
    }
    // Between the two thresholds nothing happens and the reference stays, so a slow spread adds up
    // until it is enough for one zoom step. Each step then sets a new reference.
    if (*pinchReference_ * kMapZoomSensitivity < d) {
        zoom(kMapZoomSpeed);
        pinchReference_ = d;
    } else if (d * kMapZoomSensitivity < *pinchReference_) {
        // Mirrors the zoom-in factor around 1: a speed of 1.1 would give 0.9 here. One step in and
        // one step out therefore do not cancel exactly, as 1.1 * 0.9 is 0.99.
        zoom(2 - kMapZoomSpeed);
        pinchReference_ = d;
    }
}

// Drops the fingers without treating them as lifted, so no glide starts and nothing is passed to
// the overlay.
void MapScroll::resetMapScrollTouches() {
    numTouches = 0;
    touches_.clear();
    if (overlay) {
        overlayTouches = 0;
        overlayFirstTouch = nullptr;
    }
}

void MapScroll::enableMapControl() {
    mapControl = true;
    hitArea->addEventListener("touch", hitAreaListener_);
}

// Stops new touches. A distance that is already pending is still applied by panApplier.
void MapScroll::disableMapControl() {
    mapControl = false;
    hitArea->removeEventListener("touch", hitAreaListener_);
}

// ---- the overlay -----------------------------------------------------------------------------

void MapScroll::passToOverlay(const TablePtr& event) {
    // Receives the ends that the hit area got because it holds the focus. handleOverlayTouch does
    // not send ended events back, so the two cannot call each other endlessly.
    if (overlay) handleOverlayTouch(event);
}

void MapScroll::passToHitArea(const TablePtr& event) {
    // Through the hit area's own listeners, so nothing arrives while map control is off.
    hitArea->events().dispatchEvent(event);
}

void MapScroll::overlayCountDown(const TablePtr& event) {
    // The floor of 0 covers an end or an edge contact for a finger that was never counted.
    overlayTouches = std::max(0, overlayTouches - 1);
    if (overlayFirstTouch && touchId(overlayFirstTouch) == touchId(event)) overlayFirstTouch = nullptr;
}

// Lets a lone finger through to the objects below while also feeding its moves to the hit area, so
// the map can be dragged by an object lying on it. From the second finger on, events other than
// ends go straight to the hit area and are taken.
bool MapScroll::handleOverlayTouch(const TablePtr& event) {
    const bool ended = isPhase(event, "ended");
    if (overlayTouches >= 2 && !ended) {
        passToHitArea(event);
        return true;
    }
    if (overlayTouches == 1 && isPhase(event, "began")) {
        overlayTouches = 2;
        // The hit area needs both fingers for a pinch, so the first start is replayed before the
        // second. If numTouches is above 0 it already knows the first finger, and a replay would
        // count it twice.
        if (numTouches == 0 && overlayFirstTouch) passToHitArea(overlayFirstTouch);
        passToHitArea(event);
        return true;
    }
    if (isPhase(event, "began")) {
        overlayTouches = 1;
        overlayFirstTouch = event;
        return false;
    }
    if (ended) {
        overlayTouches = std::max(0, overlayTouches - 1);
        if (overlayTouches == 0) overlayFirstTouch = nullptr;
        return false;
    }
    if (isPhase(event, "moved")) {
        const Point p = position(event);
        const Bounds& e = overlayEdges_;
        // A finger within 5 of the overlay's edge is counted as gone, since its end may fall
        // outside. On an overlay 320 wide this holds from x 315 upwards and from 5 downwards.
        if (p.x >= e.xMax - 5 || p.x <= e.xMin + 5 || p.y >= e.yMax - 5 || p.y <= e.yMin + 5) {
            overlayCountDown(event);
            return false;
        }
        // Picks up a finger that was counted out at the edge and came back, or whose start was not
        // seen here.
        if (overlayTouches == 0) {
            overlayTouches = 1;
            overlayFirstTouch = event;
        }
        passToHitArea(event);
    }
    return false;
}

// ---- focus movement --------------------------------------------------------------------------

void MapScroll::focusOnPoint(double x, double y, MapFocusCallback callback) {
    // Without an extent there is no movement, and the callback is not called.
    if (!hasBounds()) return;
    const Point target = map->localToContent(x, y);
    const Point centre = scrollBorders.center();
    // The way is split into equal steps once, at the start. A target at 460 with the window's
    // centre at 160 has -300 to go, divided over kMapFocusFrames.
    const double stepX = (centre.x - target.x) / kMapFocusFrames;
    const double stepY = (centre.y - target.y) / kMapFocusFrames;
    // Has to come before the controls are noted below: ending the old movement restores them, and
    // otherwise their switched-off state would be remembered as the one to return to.
    if (focus_) stopFocusMove(true);
    auto focus = std::make_unique<Focus>();
    focus->callback = std::move(callback);
    focus->hadMapControl = mapControl;
    focus->hadBarControl = barControl;
    disableMapControl();
    disableBarControl();
    // Serves to identify this movement. The listener compares it with focus_ before following it,
    // so a frame that arrives after the movement ended or was replaced does nothing.
    Focus* running = focus.get();
    focus_ = std::move(focus);
    std::weak_ptr<MapScroll> weak = weak_from_this();
    auto steps = std::make_shared<int>(0);
    running->frames.listenToCurrent(Value([weak, running, steps, stepX, stepY, x, y](const Args&) -> Args {
        MapScrollPtr self = weak.lock();
        if (!self || self->focus_.get() != running) return {};
        if (!self->hasBounds()) {
            // The map is gone: end without a callback. The frame being dispatched keeps its own
            // copy of this listener.
            running->frames.stop();
            self->focus_.reset();
            return {};
        }
        self->move(stepX, stepY);
        ++*steps;
        // Steps are counted even when a border holds the map, so a target near the edge ends the
        // movement too, though it does not reach the window's centre.
        if (*steps >= kMapFocusFrames || (self->map->x() == -x && self->map->y() == -y)) self->stopFocusMove();
        return {};
    }));
}

// The item's x and y are read as map coordinates, so it has to be a direct child of the map or
// share its coordinate space.
void MapScroll::focusOnItem(const engine::DisplayObject& item, MapFocusCallback callback) {
    focusOnPoint(item.x(), item.y(), std::move(callback));
}

void MapScroll::stopFocusMove(std::optional<bool> cancelled) {
    if (!focus_) return;
    // Taken out of the member before the callback runs, so the callback can start a new movement
    // without this one clearing it.
    std::unique_ptr<Focus> focus = std::move(focus_);
    focus->frames.stop();
    // Restored before the callback, which thus finds the controls as they were before the
    // movement.
    if (focus->hadBarControl) enableBarControl();
    if (focus->hadMapControl) enableMapControl();
    // The frame that may be calling this keeps its own copy of the listener.
    if (focus->callback) focus->callback(MapFocusResult{cancelled});
}

// ---- zoom ------------------------------------------------------------------------------------

double MapScroll::getMaxZoomOut() const {
    const Bounds b = map->contentBounds();
    const Bounds& w = scrollBorders;
    if (b.width() <= 0 || b.height() <= 0) return 1;
    const double fx = w.width() / b.width();
    const double fy = w.height() / b.height();
    // The factor is relative to the present size. For a window of 300 by 200 and a map of 600 by
    // 800, fx is 0.5 and fy 0.25. The larger one leaves 300 by 400, which still covers the window;
    // the smaller one leaves 150 by 200, which fits inside it with a gap at the sides.
    return limitByLargerSide ? std::min(fx, fy) : std::max(fx, fy);
}

void MapScroll::zoom(double scale) {
    if (!hasBounds()) return;
    const Bounds b = map->contentBounds();
    if (b.width() <= 0 || b.height() <= 0) return;
    const Point wc = scrollBorders.center();
    // The map's distance from the window's centre in half map widths, used below to keep the same
    // map point in the middle. With the window's centre at 100 and a map 800 wide centred at 300,
    // rx is 0.5. Doubling the size moves xMax by 400, so the map shifts by 200 and its distance
    // doubles as well.
    const double rx = (map->x() - wc.x) / (b.width() / 2);
    const double ry = (map->y() - wc.y) / (b.height() / 2);
    const double maxOut = getMaxZoomOut();
    auto bounded = [&](double current) {
        // The order decides which limit wins: the zoom-out limit first, then min, and max last,
        // over both. At scale 1 with a factor of 0.9 and maxOut 0.95, the result is 0.95.
        double next = std::max(current * scale, current * maxOut);
        if (zoomMin) next = std::max(next, *zoomMin);
        if (zoomMax) next = std::min(next, *zoomMax);
        return next;
    };
    map->setXScale(bounded(map->xScale()));
    map->setYScale(bounded(map->yScale()));
    const Bounds scaled = map->contentBounds();
    map->translate(rx * (scaled.xMax - b.xMax), ry * (scaled.yMax - b.yMax));
    // A smaller map can leave a gap at a border. This must come before the proportions and sliders
    // are worked out from the final position.
    positionFix();
    const Bounds now = map->contentBounds();
    xProportion = scrollBorders.width() / now.width();
    yProportion = scrollBorders.height() / now.height();
    rebuildSliders();
    // The sliders are new objects without listeners, so bar control has to be attached again.
    if (barControl) enableBarControl();
    // The new sliders were inserted last and would otherwise cover the arrows.
    if (bottomArrow) bottomArrow->toFront();
    if (sideArrow) sideArrow->toFront();
    if (fadeEnabled) restartFade();
}

void MapScroll::positionFix() {
    const Bounds b = map->contentBounds();
    const Bounds& w = scrollBorders;
    auto shift = [&](double dx, double dy) {
        map->translate(dx, dy);
        xOffset += dx;
        yOffset += dy;
        slidersFollow(dx, dy, b.width(), b.height());
    };
    // A gap of 10 between the window's left border and the map gives a shift of -10. The four
    // checks use the bounds read at the start, not those after an earlier shift.
    if (b.xMin > w.xMin) shift(w.xMin - b.xMin, 0);
    if (b.xMax < w.xMax) shift(w.xMax - b.xMax, 0);
    if (b.yMin > w.yMin) shift(0, w.yMin - b.yMin);
    if (b.yMax < w.yMax) shift(0, w.yMax - b.yMax);
}

// Makes new sliders instead of resizing the old ones. Callers must set both proportions beforehand
// and attach the touch listeners afterwards; the arrows are kept and just follow.
void MapScroll::rebuildSliders() {
    if (bottomSlider) bottomSlider->removeSelf();
    if (sideSlider) sideSlider->removeSelf();
    makeSliders();
    if (bottomArrow) bottomArrow->setPosition(bottomSlider->x(), bottomSlider->y());
    if (sideArrow) sideArrow->setPosition(sideSlider->x(), sideSlider->y());
}

// ---- scroll bars -----------------------------------------------------------------------------

void MapScroll::hideBars() {
    if (!sideBarShouldShow) {
        bottomBar->setVisible(false);
        sideBar->setVisible(false);
    }
    bottomSlider->setVisible(false);
    sideSlider->setVisible(false);
    // makeSliders reads this flag, so sliders rebuilt by a zoom while the bars are hidden stay
    // hidden.
    barsVisible = false;
}

void MapScroll::showBars() {
    if (sideBarShouldShow) {
        bottomBar->setVisible(true);
        sideBar->setVisible(true);
    }
    bottomSlider->setVisible(true);
    sideSlider->setVisible(true);
    barsVisible = true;
}

// Listens on the slider objects themselves, so it has to be called again each time they are
// rebuilt.
void MapScroll::enableBarControl() {
    barControl = true;
    sideSlider->addEventListener("touch", sideSliderControl_);
    bottomSlider->addEventListener("touch", bottomSliderControl_);
}

void MapScroll::disableBarControl() {
    barControl = false;
    sideSlider->removeEventListener("touch", sideSliderControl_);
    bottomSlider->removeEventListener("touch", bottomSliderControl_);
}

bool MapScroll::handleSideSliderTouch(const TablePtr& event) {
    return sliderDrag(event, false);
}

bool MapScroll::handleBottomSliderTouch(const TablePtr& event) {
    return sliderDrag(event, true);
}

bool MapScroll::sliderDrag(const TablePtr& event, bool horizontal) {
    std::optional<double>& last = horizontal ? lastX_ : lastY_;
    const double v = event->get(horizontal ? "x" : "y").numberOr(0);
    if (isPhase(event, "began")) {
        last = v;
        // The focus keeps the drag going when the finger slips off the narrow slider.
        if (engine::Runtime* rt = engine::Runtime::currentOrNull())
            rt->setFocus(horizontal ? bottomSlider : sideSlider, engine::kAllTouches);
    } else if (isPhase(event, "moved")) {
        // A move without a start counts from here, so its first step is zero.
        if (!last) last = v;
        // The map moves against the finger, by the finger's move over the window's share.
        const double d = -(v - *last) / (horizontal ? xProportion : yProportion);
        // A finger move of 10 with a proportion of 0.25 gives -40. On a map 1200 wide with a track
        // of 300, slidersFollow then shifts the slider by 40 / 1200 * 300 = 10, so it stays under
        // the finger.
        if (horizontal)
            move(d, 0);
        else
            move(0, d);
        last = v;
    } else {
        last.reset();
        releaseFocus();
    }
    return true;
}

// ---- fading ----------------------------------------------------------------------------------

void MapScroll::restartFade() {
    // A fade-out under way is cancelled before the fade-in, or both would drive the same alpha.
    // The timer is started afresh on each call, so the bars fade half a second after the last
    // movement, not the first.
    if (fadeTransition) {
        QVTransitionImproved::cancel(fadeTransition);
        fadeTransition = nullptr;
    }
    QVTimer::cancel(fadeTimer);
    fadeIn();
    std::weak_ptr<MapScroll> weak = weak_from_this();
    fadeTimer = QVTimer::start(500, Value([weak](const Args&) -> Args {
        if (MapScrollPtr self = weak.lock()) self->fadeOut();
        return {};
    }));
}

void MapScroll::fadeIn() {
    // Stays set after the fade-in has finished, until fadeOut clears it, so the repeated calls
    // during a drag do not start the transition again.
    if (unfadeTransition) return;
    unfadeTransition = QVTransitionImproved::to(Value(barGroup), Table::of({{"alpha", 1}, {"time", 150}}));
}

void MapScroll::fadeOut() {
    fadeTransition = QVTransitionImproved::to(Value(barGroup), Table::of({{"alpha", 0}, {"time", 500}}));
    // Clearing this is what lets the next fadeIn run.
    if (unfadeTransition) {
        QVTransitionImproved::cancel(unfadeTransition);
        unfadeTransition = nullptr;
    }
}

} // namespace qv
