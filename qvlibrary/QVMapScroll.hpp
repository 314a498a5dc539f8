#pragma once
// Map scrolling: turns a display group larger than its window into a map the player drags with
// one finger, flicks so that it glides on and slows down, and pinches with two fingers to zoom,
// with two scroll bars whose sliders show which part of the map the window shows and fade in
// while the map moves. The game can glide the map to a point or an item.
//
// addMapScrolling builds this structure around the map (bottom to top):
//   scroll group: hit area (an invisible, hit-testable rectangle over the window), the map, the
//                 bar group (tracks, sliders, arrows), and with an overlay the overlay;
//   with a mask: a non-mask group holds the scroll group, masked, and above it the bar group, so
//                the bars are not masked.
// The structure goes on top of the map's parent; a map without a parent leaves it unattached.
// Everything the map's operations keep lives in a MapScroll controller attached to the map
// (QVMapScroll::controllerOf).
//
// The move rule: a move never brings an edge of the map inside the window (a left edge stops at
// the window's left edge, and so on), and a map narrower than the window along an axis does not
// move along it. Finger moves are summed and applied once a frame; every move lets the sliders
// follow and restarts the fade. A flick (a touch shorter than 250 ms) glides on with friction 0.9
// a frame until both speeds are below 0.25 units per ms; one glide runs in the whole program, and
// any touch on any map stops it. Two fingers zoom in steps of 1.05 / 0.95 whenever the squared
// distance between them grows or shrinks by 1.1; a zoom step never makes the map smaller than the
// size at which it just covers the window (with limitByLargerSide: just fits in it), bounded by
// the `min` and then the `max` scale.
//
// Bar parameters: none given means thickness 5, sliders grey 175 and fading on; a given record
// is used alone, each missing key falling back to thickness 10, grey 75, no fading. Drawn tracks
// are hidden; image tracks (bottomBarBG, sideBarBG) are shown, and come back on showBars only
// when the side track's shouldShow is set.
//
// The overlay lies over the map's content so that single taps reach the map's own objects while
// drags and pinches that start on them reach the map: it counts the touches on the map and hands
// the second finger (with the first) to the hit area. With it, ended touches that nothing took
// count down, and a suspend of the application clears every count.
//
// Everything runs on the event thread. When the map is removed, the frame listeners end at their
// next frame and the runtime listeners at their next event.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

/// Friction of a glide, per frame.
inline constexpr double kMapGlideFriction = 0.9;
/// A glide stops once both of its speeds are below this (content units per ms).
inline constexpr double kMapGlideStopSpeed = 0.25;
/// A touch shorter than this (ms) is a flick.
inline constexpr double kMapFlickTime = 250;
/// A pending move whose |x| + |y| is not above this is not applied.
inline constexpr double kMapMinimumMove = 0.000001;
/// Frames of a focus movement.
inline constexpr int kMapFocusFrames = 25;
/// The ratio between squared finger distances that makes a zoom step, and the zoom-in factor.
inline constexpr double kMapZoomSensitivity = 1.1;
inline constexpr double kMapZoomSpeed = 1.05;

/// The scroll-bar parameters, as read from the caller's record.
struct MapBarParams {
    struct Image {
        std::string file;
        double width = 0, height = 0, xOffset = 0, yOffset = 0;
    };
    double width = 5;
    double sliderRGB[3] = {175, 175, 175};
    double xOffset = 0, yOffset = 0;
    bool fade = true;
    std::optional<Image> customArrow, bottomBarBG, sideBarBG;

    /// Nil: the defaults. A record: its keys, each missing one falling back to thickness 10,
    /// grey 75, offsets 0, no fading, no images.
    static MapBarParams from(const engine::Value& customBarParams);
};

/// The zoom parameters: a number (the largest scale) or a record {max, min, limitByLargerSide}.
struct MapZoomParams {
    std::optional<double> max, min;
    bool limitByLargerSide = false;
    /// Throws AssertionError "ERROR : QVMapScroll : addMapScrolling - zoomParams must be a number or
    /// a table" for anything else (nil included).
    static MapZoomParams from(const engine::Value& zoomParams);
};

/// What a focus movement's callback receives: `cancelled` is true when another movement (or
/// stopFocusMove(true)) ended it, and none when it completed.
struct MapFocusResult {
    std::optional<bool> cancelled;
};
using MapFocusCallback = std::function<void(const MapFocusResult&)>;

class MapScroll;
using MapScrollPtr = std::shared_ptr<MapScroll>;

class MapScroll : public std::enable_shared_from_this<MapScroll> {
public:
    MapScroll() = default;
    MapScroll(const MapScroll&) = delete;
    MapScroll& operator=(const MapScroll&) = delete;
    ~MapScroll();

    // ---- structure -------------------------------------------------------------------------
    engine::GroupPtr map;
    engine::GroupPtr scrollGroup;
    /// With a mask: the group holding the masked scroll group and the bar group.
    engine::GroupPtr nonMaskGroup;
    engine::RectPtr hitArea;
    /// The window, in content units.
    engine::Bounds scrollBorders;
    /// The sum of all moves applied by the move rule and by the position fix after a zoom.
    double xOffset = 0, yOffset = 0;
    /// Whether the hit area listens.
    bool mapControl = false;

    /// Touches held on the hit area, and each one's last recorded event, in the order they came.
    int numTouches = 0;
    const std::vector<std::pair<int, engine::TablePtr>>& touches() const { return touches_; }

    // ---- operations ------------------------------------------------------------------------
    void enableMapControl();
    void disableMapControl();
    /// Glides the map over 25 frames so that its local point (x, y) comes to the window's centre
    /// (each step through the move rule). A movement already running is stopped as cancelled
    /// first. Map and bar control are off while it runs and come back as they were.
    void focusOnPoint(double x, double y, MapFocusCallback callback = {});
    /// focusOnPoint(item.x, item.y) for a child of the map.
    void focusOnItem(const engine::DisplayObject& item, MapFocusCallback callback = {});
    /// Ends a running focus movement at once; nothing when none runs.
    void stopFocusMove(std::optional<bool> cancelled = std::nullopt);
    bool isFocusMoving() const { return focus_ != nullptr; }
    /// Forgets every touch held on the hit area and, with an overlay, the overlay's count.
    void resetMapScrollTouches();

    /// The move rule; false (nothing moved) when the map has no content bounds.
    bool move(double dx, double dy);

    // ---- zoom ------------------------------------------------------------------------------
    bool zoomEnabled = true;
    bool limitByLargerSide = false;
    std::optional<double> zoomMax, zoomMin;
    /// One zoom step by the factor `scale`, then the position fix and the slider rebuild.
    void zoom(double scale);
    void canZoom(bool enabled) { zoomEnabled = enabled; }
    /// The smallest factor a zoom step may multiply the current scale by.
    double getMaxZoomOut() const;

    // ---- scroll bars -----------------------------------------------------------------------
    engine::GroupPtr barGroup;
    /// The tracks: rounded rectangles, or images with bottomBarBG / sideBarBG.
    engine::DisplayObjectPtr bottomBar, sideBar;
    engine::RoundedRectPtr bottomSlider, sideSlider;
    /// With customArrow only.
    engine::ImagePtr bottomArrow, sideArrow;
    /// Whether the side track (which governs both) comes back on showBars: false for drawn
    /// tracks, unset (false) for image tracks; the game may set it.
    bool sideBarShouldShow = false;
    double xProportion = 1, yProportion = 1;
    bool barsVisible = true;
    bool barControl = false;
    /// Whether the bar group fades in and out, the running fade-out, the last fade-in and the
    /// pending delayed fade-out.
    bool fadeEnabled = false;
    TransitionHandlePtr fadeTransition, unfadeTransition;
    TimerHandlePtr fadeTimer;

    void hideBars();
    void showBars();
    void enableBarControl();
    void disableBarControl();

    // ---- overlay ---------------------------------------------------------------------------
    engine::RectPtr overlay;
    /// The touches the overlay counts on the map, and the event of the first of them.
    int overlayTouches = 0;
    engine::TablePtr overlayFirstTouch;
    /// The overlay's edge box: its content bounds when it was made.
    const engine::Bounds& overlayEdges() const { return overlayEdges_; }

    // ---- handlers (also what tests and the overlay drive) ------------------------------------
    /// The hit area's touch handler; consumes every event.
    bool handleTouch(const engine::TablePtr& event);
    /// The overlay's touch handler; true when it consumed the event.
    bool handleOverlayTouch(const engine::TablePtr& event);
    /// The slider drag handlers; consume every event.
    bool handleSideSliderTouch(const engine::TablePtr& event);
    bool handleBottomSliderTouch(const engine::TablePtr& event);

private:
    friend struct QVMapScroll;
    struct Focus;

    bool hasBounds() const;
    void build(const engine::GroupPtr& group, const engine::Bounds& borders, const MapBarParams& bars,
               const engine::Value& maskParams, const MapZoomParams& zoomParams, bool useOverlay);
    void makeTracks(const MapBarParams& bars);
    void makeSliders();
    void placeArrows();
    /// The sliders follow a move of the map (whose size is given) and the fade restarts.
    void slidersFollow(double dx, double dy, double mapWidth, double mapHeight);
    void rebuildSliders();
    void positionFix();
    void restartFade();
    void fadeIn();
    void fadeOut();
    void pinch();
    void panApplier(const engine::TablePtr& event);
    void began(const engine::TablePtr& event);
    void record(int id, const engine::TablePtr& event);
    void forget(int id);
    bool recorded(int id) const;
    void releaseFocus();
    void passToOverlay(const engine::TablePtr& event);
    void passToHitArea(const engine::TablePtr& event);
    void overlayCountDown(const engine::TablePtr& event);
    /// A slider drag along x (the bottom slider) or y (the side slider).
    bool sliderDrag(const engine::TablePtr& event, bool horizontal);
    engine::Value weakListener(bool (MapScroll::*handler)(const engine::TablePtr&));

    std::vector<std::pair<int, engine::TablePtr>> touches_;
    // The scroll state: the last touch position (shared with the slider drags), the flick start,
    // the pending move and the pinch reference (a squared distance).
    std::optional<double> lastX_, lastY_;
    struct FlickStart {
        double time = 0, x = 0, y = 0;
    };
    std::optional<FlickStart> flickStart_;
    double pendingX_ = 0, pendingY_ = 0;
    std::optional<double> pinchReference_;

    double barThickness_ = 5;
    double sliderColor_[3] = {175, 175, 175};
    std::optional<MapBarParams::Image> arrowImage_;

    engine::Value hitAreaListener_, overlayListener_, sideSliderControl_, bottomSliderControl_;
    // The pan applier, a frame listener of the runtime the map was made on, holds the controller
    // while the map lives; the controller knows it only weakly, so the runtime's end lets both go.
    void stopPanApplier();
    engine::Runtime* panRuntime_ = nullptr;
    std::weak_ptr<engine::Stage> panStage_;
    std::weak_ptr<const engine::Function> panApplier_;
    RuntimeListener untakenTouches_{"touch"};
    RuntimeListener systemEvents_{"system"};
    std::unique_ptr<Focus> focus_;
    engine::Bounds overlayEdges_;
};

struct QVMapScroll {
    /// Builds the structure around `group` (the map, whose content bounds now give its extent)
    /// seen through the window `borders` (content units), installs the controller and gives it.
    /// maskParams: nil or a record {maskFile, centerX, centerY}. zoomParams is required. Afterwards
    /// map control and zooming are on, bar control is off and the pan applier runs. The map is
    /// anchored at its centre with its children, and stays where it was on the screen.
    /// Throws AssertionError "ERROR : QVMapScroll : addMapScrolling - group is required" without
    /// a group, and the error of MapZoomParams::from for bad zoomParams.
    static MapScrollPtr addMapScrolling(const engine::GroupPtr& group, const engine::Bounds& borders,
                                        const engine::Value& customBarParams, const engine::Value& maskParams,
                                        const engine::Value& zoomParams, bool useOverlay = false);
    /// The controller installed on a map (null when there is none, or it has ended).
    static MapScrollPtr controllerOf(const engine::Group& map);
    /// Whether a map of the program glides now, and stopping it.
    static bool isGliding();
    static void stopGlide();
};

} // namespace qv
