/*
 * Keeps one animation registration, on one runtime at a time; starting on another runtime stops
 * the old one first.
 */
#include "engine/display/FrameSubscription.hpp"

#include "engine/display/Runtime.hpp"

namespace engine {

void FrameSubscription::stop() {
    // The pointer is compared before use, so a runtime that is no longer current isn't touched.
    if (runtime_ && runtime_ == Runtime::currentOrNull()) runtime_->removeAnimation(key_);
    runtime_ = nullptr;
    key_ = {};
}

Runtime* FrameSubscription::startingOn() {
    Runtime* r = Runtime::currentOrNull();
    if (!r || runtime_ == r) return nullptr;
    stop();
    return r;
}

void FrameSubscription::subscribe(Runtime* runtime, std::weak_ptr<void> target,
                                  void (*update)(void*, double)) {
    runtime_ = runtime;
    key_ = runtime->addAnimation(std::move(target), update);
}

} // namespace engine
