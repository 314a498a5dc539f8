#pragma once
// A display object's subscription to the frames of the runtime: while it is on, the object's
// update(now) runs once a frame with the runtime's clock. Sprites and particle emitters animate
// through it. The object is held weakly, so a subscription never keeps its owner alive.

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
        Runtime* r = startingOn();
        if (!r) return;
        std::weak_ptr<T> weak = target;
        subscribe(r, Value([weak, r](const Args&) -> Args {
            if (auto t = weak.lock()) t->update(runtimeNow(*r));
            return {};
        }));
    }
    /// Ends the subscription (its listener is taken off when its runtime is still the current one).
    void stop();
    bool active() const { return runtime_ != nullptr; }

private:
    /// The current runtime when a subscription is to start on it (it ended one to another).
    Runtime* startingOn();
    void subscribe(Runtime* runtime, Value listener);
    static double runtimeNow(Runtime& runtime);

    Value listener_;
    Runtime* runtime_ = nullptr;
};

} // namespace engine
