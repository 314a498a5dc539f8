#pragma once
// A display object's subscription to the frames of the runtime: while it is on, the object's
// update(now) runs once a frame with the runtime's clock, in the runtime's animation pass (after
// the transitions, before "enterFrame"). Sprites and particle emitters animate through it. The
// object is held weakly, so a subscription never keeps its owner alive.

#include <cstdint>
#include <memory>

namespace engine {

class Runtime;

/// An animation of a runtime's animation pass: its place in the runtime's records, and a serial
/// unique in the program (0: none), so that a stale key never removes another animation.
struct AnimationKey {
    std::uint64_t serial = 0;
    std::uint32_t slot = 0;
};

class FrameSubscription {
public:
    FrameSubscription() = default;
    FrameSubscription(const FrameSubscription&) = delete;
    FrameSubscription& operator=(const FrameSubscription&) = delete;
    ~FrameSubscription() { stop(); }

    /// Subscribes `target` to the current runtime's frames. Nothing happens without a runtime, or
    /// when it is already subscribed to that runtime; a subscription to another runtime ends.
    template <class T>
    void start(const std::shared_ptr<T>& target) {
        Runtime* r = startingOn();
        if (!r) return;
        subscribe(r, std::weak_ptr<void>(target),
                  [](void* t, double nowMs) { static_cast<T*>(t)->update(nowMs); });
    }
    /// Ends the subscription (it is taken off its runtime when that is still the current one).
    void stop();
    bool active() const { return runtime_ != nullptr; }

private:
    /// The current runtime when a subscription is to start on it (it ended one to another).
    Runtime* startingOn();
    void subscribe(Runtime* runtime, std::weak_ptr<void> target, void (*update)(void*, double));

    AnimationKey key_;
    Runtime* runtime_ = nullptr;
};

} // namespace engine
