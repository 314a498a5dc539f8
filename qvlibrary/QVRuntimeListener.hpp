#pragma once
// One listener of a runtime event (such as "system"), kept on the runtime it was added to.
// Moving it to another runtime, stopping it or dropping it removes it again, but only from a
// runtime that is still the current one: an ended runtime has nothing left to tell.

#include "engine/core/Value.hpp"
#include "engine/display/Runtime.hpp"

#include <string>
#include <utility>

namespace qv {

class RuntimeListener {
public:
    explicit RuntimeListener(std::string eventName) : eventName_(std::move(eventName)) {}
    ~RuntimeListener() { stop(); }
    RuntimeListener(const RuntimeListener&) = delete;
    RuntimeListener& operator=(const RuntimeListener&) = delete;

    /// The function called with each event; set it before listening.
    void setListener(engine::Value listener) { listener_ = std::move(listener); }

    /// Listens on `runtime` (and on no other).
    void listenTo(engine::Runtime& runtime) {
        stop();
        runtime.addEventListener(eventName_, listener_);
        runtime_ = &runtime;
    }
    /// Listens on the current runtime, when there is one and it is not the one listened to.
    void followCurrentRuntime() {
        engine::Runtime* current = engine::Runtime::currentOrNull();
        if (current && current != runtime_) listenTo(*current);
    }
    void stop() {
        if (runtime_ && engine::Runtime::currentOrNull() == runtime_)
            runtime_->removeEventListener(eventName_, listener_);
        runtime_ = nullptr;
    }
    engine::Runtime* runtime() const { return runtime_; }

private:
    std::string eventName_;
    engine::Value listener_;
    engine::Runtime* runtime_ = nullptr;
};

} // namespace qv
