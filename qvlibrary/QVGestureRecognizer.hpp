#pragma once
// Taps and swipes in eight directions, made with one finger or several at once, recognised from
// the touches on a display object and reported to a callback with the number of fingers.
//
// A recognition begins with a touch that goes down inside `group`'s extent (|local x| below the
// group's width and |local y| below its height, on either side of its origin). From then on the
// last event of every touch is recorded under its id; each move is classified (the table in
// classifyMove) and each end within `deltaLimitForTap` of its start on both axes is a tap. After
// every recorded move or end: when every recorded touch has a gesture and all are the same, the
// callback gets (gesture, number of recorded touches, the record table) and the recognition ends;
// when every recorded touch has ended, the recognition ends without a report. A cancelled touch
// ends like a lifted one but never makes a tap.
//
// Parameters of new_ (the caller's record receives the defaults): group, parentGroup (carries the
// touch listener), callback, minHorizontalDeltaForSwipe 30, verticalLimitForHorizontalSwipe 20,
// minVerticaDeltaForSwipe 30, horizontalLimitForVerticalSwipe 20, deltaLimitForTap 10.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kGestureEvent = "gesture";
inline constexpr const char* kGestureTap = "kTap";
inline constexpr const char* kGestureSwipeLeft = "kSwipeLeft";
inline constexpr const char* kGestureSwipeRight = "kSwipeRight";
inline constexpr const char* kGestureSwipeUp = "kSwipeUp";
inline constexpr const char* kGestureSwipeDown = "kSwipeDown";
inline constexpr const char* kGestureSwipeUpperLeft = "kSwipeUpperLeft";
inline constexpr const char* kGestureSwipeUpperRight = "kSwipeUpperRight";
inline constexpr const char* kGestureSwipeBottomLeft = "kSwipeBottomLeft";
inline constexpr const char* kGestureSwipeBottomRight = "kSwipeBottomRight";

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    // ---- fields ----------------------------------------------------------------------------
    double minHorizontalDeltaForSwipe = 30;
    double verticalLimitForHorizontalSwipe = 20;
    double minVerticaDeltaForSwipe = 30;
    double horizontalLimitForVerticalSwipe = 20;
    double deltaLimitForTap = 10;
    engine::DisplayObjectPtr group;
    engine::DisplayObjectPtr parentGroup;
    engine::Value callback;
    bool startRecognizing = false;
    /// Touch id -> the last event recorded for it (with `gesture` when it classified).
    engine::TablePtr touches = engine::Table::make();
    /// The ids of the touches that began on parentGroup and have not ended.
    std::vector<int> touchIDs;
    /// The touch listener bound to this recognizer (added to parentGroup by start).
    engine::Value touchEventListenerClosure;

    // ---- operations ------------------------------------------------------------------------
    /// Switches multi-touch on, listens on parentGroup and starts an empty record table.
    void start();
    /// Stops listening, releases the focus of every touch it holds, and switches multi-touch off
    /// unless `keepMultiTouchEnabled`.
    void stop(bool keepMultiTouchEnabled = false);
    /// Handles one touch event; consumes every event (true).
    engine::Value touchEventListener(const engine::TablePtr& event);
    /// Reports when every recorded touch has the same gesture, else resetRecognitionIfNeeded.
    void analiseGestures();
    /// Ends the recognition when every recorded touch has ended or been cancelled.
    void resetRecognitionIfNeeded();

    /// The gesture of a move by (dx, dy) from the touch's start under this recognizer's limits,
    /// or "" when it makes none.
    std::string classifyMove(double dx, double dy) const;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

struct QVGestureRecognizer {
    /// A new, idle recognizer; `group` and `parentGroup` must be display objects (AssertionError
    /// "ERROR : QVGestureRecognizer : new - ..." otherwise).
    static GestureRecognizerPtr new_(const engine::TablePtr& params);
};

} // namespace qv
