#include "engine/display/FrameSubscription.hpp"

#include "engine/display/Runtime.hpp"

namespace engine {

void FrameSubscription::stop() {
    if (runtime_ && runtime_ == Runtime::currentOrNull()) runtime_->removeEventListener("enterFrame", listener_);
    runtime_ = nullptr;
    listener_ = Value();
}

Runtime* FrameSubscription::startingOn() {
    Runtime* r = Runtime::currentOrNull();
    if (!r || runtime_ == r) return nullptr;
    stop();
    return r;
}

void FrameSubscription::subscribe(Runtime* runtime, Value listener) {
    listener_ = std::move(listener);
    runtime_ = runtime;
    runtime->addEventListener("enterFrame", listener_);
}

double FrameSubscription::runtimeNow(Runtime& runtime) {
    return runtime.clock().now();
}

} // namespace engine
