#include "engine/display/FrameSubscription.hpp"

#include "engine/display/Runtime.hpp"

namespace engine {

void FrameSubscription::stop() {
    if (runtime_ && runtime_ == Runtime::currentOrNull()) runtime_->removeEventListener("enterFrame", listener_);
    runtime_ = nullptr;
    listener_ = Value();
}

void FrameSubscription::start(std::function<void(double)> step) {
    Runtime* r = Runtime::currentOrNull();
    if (!r || runtime_ == r) return;
    stop();
    listener_ = Value([step = std::move(step), r](const Args&) -> Args {
        step(r->clock().now());
        return {};
    });
    runtime_ = r;
    r->addEventListener("enterFrame", listener_);
}

} // namespace engine
