#pragma once
// The program-wide runtime: the stage, the engine clock, delayed calls, transitions, the screen
// metrics, the runtime events, the frame step and the input entry points. Both backends (window
// and headless) drive one Runtime; tests make their own.
//
// One runtime is current at a time: the most recently constructed one still alive
// (Runtime::current()). It registers its Timers with the program-wide delayed-call functions and
// its Transitions with the program-wide transition functions.
//
// Frame step: advance the clock by one frame (1000 / fps ms), fire due timers, move transitions,
// step the animated objects (sprites, particle emitters: the animation pass), then dispatch
// "enterFrame" {time}. Exceptions (std::exception) thrown by listeners during a step
// or an injected input are caught and reported as the runtime event "unhandledError"
// {errorMessage, stackTrace, safeCall = false}; when no listener handles that, the error is logged. The step
// then goes on.
//
// Touch input (content units): hit testing topmost first; a listener answering true stops the
// event; what no object takes goes to the runtime's "touch" listeners. A focused touch goes to its
// focused object only. A touch that ends on an object it began on also produces a "tap" {numTaps}
// for that object (taps follow the same propagation; unhandled ones go to runtime "tap"
// listeners).
//
// Motion and orientation: the device's accelerometer reports as the runtime event "accelerometer"
// {xGravity, yGravity, zGravity, xInstant, yInstant, zInstant} (gravity in g per device axis, the
// instant values the change since the last reading) at a rate set for the whole program
// (setAccelerometerInterval, events per second, 10 by default). A reading is injected (headless
// runs, tests); it is dispatched at once and then again at the rate while it stands, until another
// reading replaces it or stopAccelerometer(). The screen orientation is one of "portrait",
// "portraitUpsideDown", "landscapeLeft" and "landscapeRight": the runtime starts in the one its
// options name and a change is the runtime event "orientation" {type}. The window backend makes
// no readings; both backends start in the orientation the program configured.

#include "engine/core/Events.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/FrameSubscription.hpp"
#include "engine/display/ScreenMetrics.hpp"
#include "engine/display/Stage.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Timers.hpp"
#include "engine/time/Transitions.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RuntimeOptions {
    double contentWidth = 320, contentHeight = 480;
    int pixelWidth = 320, pixelHeight = 480;
    int fps = 60;
    /// The screen orientation the runtime starts in (one of kOrientations).
    std::string orientation = "portrait";
};

/// The screen orientations the runtime knows, as its "orientation" events name them.
inline constexpr const char* kOrientations[] = {"portrait", "portraitUpsideDown", "landscapeLeft",
                                                "landscapeRight"};
/// Whether `name` is one of kOrientations.
bool isOrientationName(std::string_view name);

/// One accelerometer reading: gravity (g) and instant values per device axis.
struct AccelerometerReading {
    double xGravity = 0, yGravity = 0, zGravity = 0;
    double xInstant = 0, yInstant = 0, zInstant = 0;
};

/// The accelerometer's rate (events per second) when the program sets none.
inline constexpr double kDefaultAccelerometerInterval = 10;

/// Two taps at most this far apart (ms, and content units) count as one multi-tap.
inline constexpr double kMultiTapIntervalMs = 300;
inline constexpr double kMultiTapDistance = 20;

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The current runtime; throws std::logic_error when there is none.
    static Runtime& current();
    /// The current runtime or null.
    static Runtime* currentOrNull();

    Stage& stage() { return *stage_; }
    const StagePtr& stagePtr() const { return stage_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Timers& timers() { return timers_; }
    Transitions& transitions() { return transitions_; }
    const ScreenMetrics& metrics() const { return metrics_; }
    const RuntimeOptions& options() const { return options_; }
    int fps() const { return options_.fps; }
    double frameMs() const { return 1000.0 / options_.fps; }
    /// Frames stepped so far.
    std::uint64_t frameCount() const { return frames_; }

    // --- Runtime events ---------------------------------------------------------------------
    void addEventListener(const std::string& name, const Value& listener) {
        events_.addEventListener(name, listener);
    }
    bool removeEventListener(const std::string& name, const Value& listener) {
        return events_.removeEventListener(name, listener);
    }
    /// Dispatches to the runtime's listeners (exceptions reach the caller).
    Value dispatchEvent(const TablePtr& event) { return events_.dispatchEvent(event); }
    EventDispatcher& events() { return events_; }
    /// Dispatches "unhandledError" {errorMessage, stackTrace, safeCall = false}; logs the error when no
    /// listener answers true. A listener that throws is logged too. Gives the listeners' answer.
    Value dispatchUnhandledError(const std::string& message, const std::string& stackTrace = {});
    /// Runs `body`, reporting a thrown std::exception through dispatchUnhandledError. Gives
    /// whether it ran without one.
    bool guarded(const std::function<void()>& body, const char* where = nullptr);
    /// Dispatches an event to a dispatcher's listeners one by one, each guarded: a throwing
    /// listener is reported and the next one is called. Gives the first true answer.
    Value dispatchGuarded(EventDispatcher& dispatcher, const TablePtr& event);

    // --- Frames -----------------------------------------------------------------------------
    void step();
    /// As many frames as cover `ms` (at least one for ms > 0).
    void advance(double ms);

    // --- Animation pass ---------------------------------------------------------------------
    /// Moves an animated object (the target of an animation) to the engine time `nowMs`.
    using AnimationStep = void (*)(void* target, double nowMs);
    /// Adds an object to the animation pass: each frame, after the transitions and before
    /// "enterFrame", `step` runs with the clock on `target` while it is alive, in the order the
    /// animations were added (FrameSubscription does this for sprites and particle emitters).
    /// One added during a pass waits for the next frame. Gives the key that removes it.
    AnimationKey addAnimation(std::weak_ptr<void> target, AnimationStep step);
    /// Takes an animation off the pass (at once: it is not stepped again, also later in this
    /// pass), in constant time; the others keep their order. A key already used does nothing.
    void removeAnimation(AnimationKey key);
    /// The animations in the pass.
    std::size_t animationCount() const { return animations_.size() - removedAnimations_; }

    // --- Input ------------------------------------------------------------------------------
    /// phase "began", "moved", "ended" or "cancelled"; gives the answer of whoever took it (nil
    /// when nobody did). An unknown phase is logged and ignored.
    Value injectTouch(const std::string& phase, double x, double y, int id = 0);
    /// phase "down" or "up"; gives the listeners' answer (true = handled).
    Value injectKey(const std::string& keyName, const std::string& phase);
    void injectText(const std::string& utf8);
    /// "applicationStart", "applicationSuspend", "applicationResume", "applicationExit".
    void injectSystem(const std::string& type);
    /// New window pixel size: the metrics are recomputed and "resize" is dispatched.
    void resize(int pixelWidth, int pixelHeight);
    /// Takes `width` and `height` units off the content size that metrics() reports, keeping the
    /// letterbox of the runtime's own content area (a simulated system bar over part of the
    /// screen); (0, 0) gives the own content size back. Kept across resizes. Dispatches nothing:
    /// the caller dispatches "resize" when readers of the metrics should recompute.
    void setContentSizeReduction(double width, double height);
    double contentWidthReduction() const { return reduceWidth_; }
    double contentHeightReduction() const { return reduceHeight_; }
    /// The device's multi-touch switch, off by default: while it is off, only one touch is
    /// delivered at a time and touches of other ids are ignored until that one ends or is
    /// cancelled.
    void setMultitouchEnabled(bool enabled) { multitouch_ = enabled; }
    bool isMultitouchEnabled() const { return multitouch_; }
    // --- Motion and orientation -------------------------------------------------------------
    /// Accelerometer events per second for the whole program; a value that is not a positive
    /// number keeps the rate in force. A standing reading keeps its rhythm from now on.
    void setAccelerometerInterval(double eventsPerSecond);
    double accelerometerInterval() const { return accelerometerRate_; }
    /// The device measures `reading` from now on: "accelerometer" is dispatched at once, then
    /// every 1000 / rate ms of engine time (during frames) until another reading or
    /// stopAccelerometer(). A reading with a value that is not finite is logged and ignored.
    void injectAccelerometer(const AccelerometerReading& reading);
    /// No more readings (what a device without an accelerometer gives).
    void stopAccelerometer();
    /// The standing reading, if any.
    const std::optional<AccelerometerReading>& accelerometerReading() const { return reading_; }
    /// The device turns to `type`: the orientation becomes it and "orientation" {type} is
    /// dispatched (also when it is the present one). An unknown name is logged and ignored.
    void injectOrientation(const std::string& type);
    /// The current screen orientation.
    const std::string& orientation() const { return orientation_; }

    Point pixelToContent(double px, double py) const { return metrics_.pixelToContent(px, py); }
    Point contentToPixel(double cx, double cy) const { return metrics_.contentToPixel(cx, cy); }

    // --- Touch focus ------------------------------------------------------------------------
    /// Routes touch `touchId`'s later events (kAllTouches: every touch's) to `object` only;
    /// a null object releases that focus (with kAllTouches: every focus).
    void setFocus(const DisplayObjectPtr& object, int touchId = kAllTouches);
    /// The object that has touch `touchId` (a per-touch focus first, then the all-touches one).
    DisplayObjectPtr focusOf(int touchId) const;
    /// Drops every focus held by an object (done when it is finalized).
    void forgetFocus(const DisplayObject* object);

private:
    /// The metrics of the own content size at a window pixel size, less the content-size
    /// reduction.
    ScreenMetrics metricsFor(int pixelWidth, int pixelHeight) const;
    struct TouchRecord {
        double xStart = 0, yStart = 0;
        std::vector<std::weak_ptr<DisplayObject>> beganOn; // hit at "began", topmost first
        bool active = false;
    };
    struct LastTap {
        std::weak_ptr<DisplayObject> target;
        double time = -1e300;
        double x = 0, y = 0;
        int count = 0;
    };
    struct Animation {
        std::weak_ptr<void> target;
        AnimationStep step = nullptr; // null once removed
        std::uint32_t slot = 0;       // its record in animationSlots_ (while not removed)
    };
    // Where a live animation is in animations_, found from its key's slot; a free slot has serial 0.
    struct AnimationSlot {
        std::uint64_t serial = 0;
        std::size_t position = 0;
    };
    void animate(double now);
    /// Erases the removed entries of animations_, keeping the order of the others.
    void compactAnimations();
    void dispatchAccelerometer();
    Value deliverTouch(const TablePtr& event, const std::vector<DisplayObjectPtr>& hits);
    void synthesizeTap(const TouchRecord& record, double x, double y, int id,
                       const std::vector<DisplayObjectPtr>& hits);
    std::vector<DisplayObjectPtr> hitTest(double x, double y);

    RuntimeOptions options_;
    ScreenMetrics metrics_;
    Clock clock_;
    Timers timers_;
    Transitions transitions_;
    StagePtr stage_;
    EventDispatcher events_;
    std::uint64_t frames_ = 0;
    // The pass in call order. A removal only marks its entry; the marked entries are erased at the
    // end of the pass, or when they make up half of the list.
    std::vector<Animation> animations_;
    std::vector<AnimationSlot> animationSlots_;
    std::vector<std::uint32_t> freeAnimationSlots_;
    std::size_t removedAnimations_ = 0; // entries of animations_ removed but not yet erased
    int animating_ = 0;                 // passes running (a step may step the runtime)
    std::map<int, TouchRecord> touches_;
    std::map<int, std::weak_ptr<DisplayObject>> focus_;
    std::weak_ptr<DisplayObject> focusAll_;
    LastTap lastTap_;
    bool multitouch_ = false;
    double accelerometerRate_ = kDefaultAccelerometerInterval;
    std::optional<AccelerometerReading> reading_;
    double nextReadingAt_ = 0; // engine time of the standing reading's next event
    std::string orientation_;
    double reduceWidth_ = 0, reduceHeight_ = 0;
    Runtime* previous_ = nullptr;
};

} // namespace engine
