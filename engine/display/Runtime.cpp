#include "engine/display/Runtime.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Runtimes alive, in construction order; the last one is current.
std::vector<Runtime*>& liveRuntimes() {
    static std::vector<Runtime*> runtimes;
    return runtimes;
}

// How many times one frame phase is resumed after a listener threw inside it.
constexpr int kResumeAfterErrorLimit = 8;

bool isTouchPhase(const std::string& phase) {
    return phase == "began" || phase == "moved" || phase == "ended" || phase == "cancelled";
}

} // namespace

bool isOrientationName(std::string_view name) {
    for (const char* known : kOrientations)
        if (name == known) return true;
    return false;
}

Runtime::Runtime(RuntimeOptions options)
    : options_(options),
      metrics_(options.contentWidth, options.contentHeight, options.pixelWidth, options.pixelHeight),
      timers_(&clock_), transitions_(&clock_) {
    if (options_.fps <= 0) options_.fps = 60;
    if (!isOrientationName(options_.orientation)) options_.orientation = "portrait";
    orientation_ = options_.orientation;
    options_.contentWidth = metrics_.contentWidth();
    options_.contentHeight = metrics_.contentHeight();
    options_.pixelWidth = metrics_.pixelWidth();
    options_.pixelHeight = metrics_.pixelHeight();
    stage_ = std::make_shared<Stage>(this);
    liveRuntimes().push_back(this);
    registerTimers(&timers_);
    registerTransitions(&transitions_);
    setArtworkPixelScale(metrics_.pixelsPerUnit());
}

Runtime::~Runtime() {
    stage_->runtime_ = nullptr;
    auto& live = liveRuntimes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (live.empty()) {
        registerTimers(nullptr);
        registerTransitions(nullptr);
    } else {
        registerTimers(&live.back()->timers_);
        registerTransitions(&live.back()->transitions_);
        setArtworkPixelScale(live.back()->metrics_.pixelsPerUnit());
    }
}

Runtime& Runtime::current() {
    Runtime* rt = currentOrNull();
    if (!rt) throw std::logic_error("no engine runtime is running");
    return *rt;
}

Runtime* Runtime::currentOrNull() {
    auto& live = liveRuntimes();
    return live.empty() ? nullptr : live.back();
}

// --- Errors ---------------------------------------------------------------------------------

Value Runtime::dispatchUnhandledError(const std::string& message, const std::string& stackTrace) {
    // Raised outside a protected call: safeCall is false (the library's protected call sends true).
    auto event = makeEvent("unhandledError",
                           {{"errorMessage", message}, {"stackTrace", stackTrace}, {"safeCall", false}});
    Value answer;
    try {
        answer = events_.dispatchEvent(event);
    } catch (const std::exception& e) {
        log::error(std::string("unhandledError listener failed: ") + e.what());
    } catch (...) {
        log::error("unhandledError listener failed");
    }
    if (!answer.truthy()) {
        std::string line = "Runtime error: " + message;
        if (!stackTrace.empty()) line += "\n" + stackTrace;
        log::error(line);
    }
    return answer;
}

namespace {

std::string traceback(std::string_view where) {
    return "stack traceback:\n\t" + std::string(where);
}

} // namespace

bool Runtime::guarded(const std::function<void()>& body, const char* where) {
    // The trace text is made only when something is thrown: this runs for every frame phase.
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        dispatchUnhandledError(e.what(), traceback(where ? where : "engine"));
    } catch (...) {
        dispatchUnhandledError("unknown error", traceback(where ? where : "engine"));
    }
    return false;
}

Value Runtime::dispatchGuarded(EventDispatcher& dispatcher, const TablePtr& event) {
    return dispatcher.dispatchEventThrough(
        event, [this](const Value& listener, const std::string& name, const TablePtr& ev) -> Value {
            try {
                return callListener(listener, name, ev);
            } catch (const std::exception& e) {
                dispatchUnhandledError(e.what(), traceback("in a \"" + name + "\" listener"));
            } catch (...) {
                dispatchUnhandledError("unknown error", traceback("in a \"" + name + "\" listener"));
            }
            return Value();
        });
}

// --- Frames ---------------------------------------------------------------------------------

void Runtime::step() {
    clock_.advance(frameMs());
    ++frames_;
    const double now = clock_.now();
    // A listener that throws ends its phase's update early; the phase is resumed so the rest of
    // what was due still runs this frame.
    for (int i = 0; i < kResumeAfterErrorLimit; ++i) {
        if (guarded([&] { timers_.update(now); }, "in a timer listener")) break;
    }
    for (int i = 0; i < kResumeAfterErrorLimit; ++i) {
        if (guarded([&] { transitions_.update(now); }, "in a transition callback")) break;
    }
    // The standing accelerometer reading, at the program's rate; a frame longer than the
    // interval still gives one event, the rhythm starting again from now.
    if (reading_ && now >= nextReadingAt_ - 1e-6) {
        nextReadingAt_ = std::max(nextReadingAt_ + 1000.0 / accelerometerRate_, now);
        dispatchAccelerometer();
    }
    animate(now);
    dispatchGuarded(events_, makeEvent("enterFrame", {{"time", now}, {"frame", frames_}}));
}

// --- Animation pass -------------------------------------------------------------------------

AnimationKey Runtime::addAnimation(std::weak_ptr<void> target, AnimationStep step) {
    // Serials are unique in the program, so a stale key never removes another runtime's animation.
    static std::uint64_t lastSerial = 0;
    std::uint32_t slot;
    if (freeAnimationSlots_.empty()) {
        slot = static_cast<std::uint32_t>(animationSlots_.size());
        animationSlots_.emplace_back();
    } else {
        slot = freeAnimationSlots_.back();
        freeAnimationSlots_.pop_back();
    }
    animationSlots_[slot] = {++lastSerial, animations_.size()};
    animations_.push_back(Animation{std::move(target), step, slot});
    return {lastSerial, slot};
}

void Runtime::removeAnimation(AnimationKey key) {
    if (key.serial == 0 || key.slot >= animationSlots_.size()) return;
    AnimationSlot& slot = animationSlots_[key.slot];
    if (slot.serial != key.serial) return;
    Animation& removed = animations_[slot.position];
    // The pass walks the list by position, so the entry stays, marked, until it is erased.
    removed.step = nullptr;
    removed.target.reset();
    slot.serial = 0;
    freeAnimationSlots_.push_back(key.slot);
    ++removedAnimations_;
    // Outside a pass, the marked entries are erased once they are half of the list: removals
    // cost a constant time each, and a list whose frames do not run stays small.
    if (animating_ == 0 && 2 * removedAnimations_ >= animations_.size()) compactAnimations();
}

void Runtime::compactAnimations() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (!animations_[i].step) continue;
        if (kept != i) animations_[kept] = std::move(animations_[i]);
        animationSlots_[animations_[kept].slot].position = kept;
        ++kept;
    }
    animations_.resize(kept);
    removedAnimations_ = 0;
}

void Runtime::animate(double now) {
    ++animating_;
    const std::size_t count = animations_.size(); // those added meanwhile wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        const AnimationStep step = animations_[i].step;
        if (!step) continue;
        // Held while it moves: what it notifies may let go of it.
        const std::shared_ptr<void> target = animations_[i].target.lock();
        if (!target) continue;
        try {
            step(target.get(), now);
        } catch (const std::exception& e) {
            dispatchUnhandledError(e.what(), traceback("in an animation"));
        } catch (...) {
            dispatchUnhandledError("unknown error", traceback("in an animation"));
        }
    }
    if (--animating_ == 0 && removedAnimations_ > 0) compactAnimations();
}

void Runtime::advance(double ms) {
    if (!(ms > 0) || !std::isfinite(ms)) return;
    auto frames = static_cast<long long>(std::ceil(ms / frameMs() - 1e-9));
    for (long long i = 0; i < std::max(1LL, frames); ++i)
        step();
}

// --- Input ----------------------------------------------------------------------------------

std::vector<DisplayObjectPtr> Runtime::hitTest(double x, double y) {
    std::vector<DisplayObjectPtr> hits;
    stage_->collectHits(Point{x, y}, Affine::identity(), hits);
    // The stage takes every touch that reaches it, hit or not.
    if (hits.empty() || hits.back() != stage_) hits.push_back(stage_);
    return hits;
}

Value Runtime::deliverTouch(const TablePtr& event, const std::vector<DisplayObjectPtr>& hits) {
    for (const auto& object : hits) {
        if (!object->hasEventListener("touch")) continue;
        event->set("target", Value(object));
        Value answer = dispatchGuarded(object->events(), event);
        if (answer.truthy()) return answer;
    }
    event->remove("target");
    return dispatchGuarded(events_, event);
}

void Runtime::synthesizeTap(const TouchRecord& record, double x, double y, int id,
                            const std::vector<DisplayObjectPtr>& hits) {
    // The objects the touch both began and ended on, topmost first.
    std::vector<DisplayObjectPtr> targets;
    for (const auto& object : hits) {
        for (const auto& weak : record.beganOn) {
            if (weak.lock() == object) {
                targets.push_back(object);
                break;
            }
        }
    }
    if (targets.empty()) return;
    const double now = clock_.now();
    const DisplayObjectPtr& topmost = targets.front();
    int numTaps = 1;
    if (lastTap_.target.lock() == topmost && now - lastTap_.time <= kMultiTapIntervalMs &&
        std::hypot(x - lastTap_.x, y - lastTap_.y) <= kMultiTapDistance) {
        numTaps = lastTap_.count + 1;
    }
    lastTap_ = {topmost, now, x, y, numTaps};
    auto event = makeEvent("tap", {{"x", x}, {"y", y}, {"numTaps", numTaps}, {"id", id}, {"time", now}});
    for (const auto& object : targets) {
        if (!object->hasEventListener("tap")) continue;
        event->set("target", Value(object));
        if (dispatchGuarded(object->events(), event).truthy()) return;
    }
    event->remove("target");
    dispatchGuarded(events_, event);
}

Value Runtime::injectTouch(const std::string& phase, double x, double y, int id) {
    if (!isTouchPhase(phase)) {
        log::warning("injectTouch: unknown touch phase \"" + phase + "\"");
        return {};
    }
    if (!multitouch_) {
        for (const auto& [otherId, other] : touches_) {
            if (otherId != id && other.active) return {}; // one touch at a time
        }
    }
    // A touch seen first in a later phase starts where it is seen. The record is worked on as
    // a copy: listeners may inject touches of their own.
    TouchRecord record = touches_[id];
    if (phase == "began" || !record.active) record = TouchRecord{x, y, {}, true};
    auto event = makeEvent("touch", {{"phase", phase},
                                     {"x", x},
                                     {"y", y},
                                     {"xStart", record.xStart},
                                     {"yStart", record.yStart},
                                     {"id", id},
                                     {"time", clock_.now()}});
    std::vector<DisplayObjectPtr> hits = hitTest(x, y);
    if (phase == "began") {
        for (const auto& h : hits)
            record.beganOn.push_back(h);
    }
    if (phase == "ended" || phase == "cancelled")
        touches_.erase(id);
    else
        touches_[id] = record;

    Value answer;
    guarded(
        [&] {
            if (DisplayObjectPtr focused = focusOf(id)) {
                event->set("target", Value(focused));
                answer = dispatchGuarded(focused->events(), event);
            } else {
                answer = deliverTouch(event, hits);
            }
            if (phase == "ended") synthesizeTap(record, x, y, id, hits);
        },
        "in a touch listener");
    return answer;
}

// --- Motion and orientation -----------------------------------------------------------------

void Runtime::setAccelerometerInterval(double eventsPerSecond) {
    if (!(eventsPerSecond > 0) || !std::isfinite(eventsPerSecond)) return;
    accelerometerRate_ = eventsPerSecond;
    nextReadingAt_ = clock_.now() + 1000.0 / accelerometerRate_;
}

void Runtime::injectAccelerometer(const AccelerometerReading& reading) {
    for (double v : {reading.xGravity, reading.yGravity, reading.zGravity, reading.xInstant, reading.yInstant,
                     reading.zInstant}) {
        if (!std::isfinite(v)) {
            log::warning("injectAccelerometer: a reading must hold finite numbers");
            return;
        }
    }
    reading_ = reading;
    nextReadingAt_ = clock_.now() + 1000.0 / accelerometerRate_;
    dispatchAccelerometer();
}

void Runtime::stopAccelerometer() {
    reading_.reset();
}

void Runtime::dispatchAccelerometer() {
    const AccelerometerReading& r = *reading_;
    dispatchGuarded(events_, makeEvent("accelerometer", {{"xGravity", r.xGravity},
                                                         {"yGravity", r.yGravity},
                                                         {"zGravity", r.zGravity},
                                                         {"xInstant", r.xInstant},
                                                         {"yInstant", r.yInstant},
                                                         {"zInstant", r.zInstant}}));
}

void Runtime::injectOrientation(const std::string& type) {
    if (!isOrientationName(type)) {
        log::warning("injectOrientation: unknown orientation \"" + type + "\"");
        return;
    }
    orientation_ = type;
    dispatchGuarded(events_, makeEvent("orientation", {{"type", type}}));
}

Value Runtime::injectKey(const std::string& keyName, const std::string& phase) {
    return dispatchGuarded(events_, makeEvent("key", {{"keyName", keyName}, {"phase", phase}}));
}

void Runtime::injectText(const std::string& utf8) {
    dispatchGuarded(events_, makeEvent("textInput", {{"text", utf8}}));
}

void Runtime::injectSystem(const std::string& type) {
    dispatchGuarded(events_, makeEvent("system", {{"type", type}}));
}

ScreenMetrics Runtime::metricsFor(int pixelWidth, int pixelHeight) const {
    return ScreenMetrics(options_.contentWidth, options_.contentHeight, pixelWidth, pixelHeight)
        .reducedBy(reduceWidth_, reduceHeight_);
}

void Runtime::resize(int pixelWidth, int pixelHeight) {
    metrics_ = metricsFor(pixelWidth, pixelHeight);
    options_.pixelWidth = metrics_.pixelWidth();
    options_.pixelHeight = metrics_.pixelHeight();
    if (currentOrNull() == this) setArtworkPixelScale(metrics_.pixelsPerUnit());
    dispatchGuarded(events_, makeEvent("resize"));
}

void Runtime::setContentSizeReduction(double width, double height) {
    reduceWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    reduceHeight_ = std::isfinite(height) && height > 0 ? height : 0;
    metrics_ = metricsFor(options_.pixelWidth, options_.pixelHeight);
}

// --- Focus ----------------------------------------------------------------------------------

void Runtime::setFocus(const DisplayObjectPtr& object, int touchId) {
    if (!object) {
        if (touchId == kAllTouches) {
            focus_.clear();
            focusAll_.reset();
        } else {
            focus_.erase(touchId);
        }
        return;
    }
    if (touchId == kAllTouches)
        focusAll_ = object;
    else
        focus_[touchId] = object;
}

DisplayObjectPtr Runtime::focusOf(int touchId) const {
    DisplayObjectPtr found;
    if (auto it = focus_.find(touchId); it != focus_.end()) found = it->second.lock();
    if (!found) found = focusAll_.lock();
    // An object taken off the display keeps no touch.
    if (found && !found->isOnDisplay()) found = nullptr;
    return found;
}

void Runtime::forgetFocus(const DisplayObject* object) {
    for (auto it = focus_.begin(); it != focus_.end();) {
        auto held = it->second.lock();
        if (!held || held.get() == object)
            it = focus_.erase(it);
        else
            ++it;
    }
    if (auto held = focusAll_.lock(); !held || held.get() == object) focusAll_.reset();
}

} // namespace engine
