#pragma once
// A display object's subscription to the frames of the runtime: while it is on, the object's
// update(now) runs once a frame with the runtime's clock. Sprites and particle emitters animate
// through it. The object is held weakly, so a subscription never keeps its owner alive.

#include <functional>
#include <memory>

#include "engine/core/Value.hpp"

namespace engine {

class Runtime;

class FrameSubscription {
public:
    /// Subscribes `target` to the current runtime's frames. Nothing happens without a runtime, or
    /// when it is already subscribed to that runtime; a subscription to another runtime ends.
    template <class T>
    void start(const std::shared_ptr<T>& target) {
        std::weak_ptr<T> weak = target;
        start([weak](double nowMs) {
            if (auto t = weak.lock()) t->update(nowMs);
        });
    }
    /// Ends the subscription (its listener is taken off when its runtime is still the current one).
    void stop();
    bool active() const { return runtime_ != nullptr; }

private:
    void start(std::function<void(double)> step);

    Value listener_;
    Runtime* runtime_ = nullptr;
};

} // namespace engine
