#pragma once
// One listener of a runtime event (such as "system" or "enterFrame"), kept on the runtime it was
// added to. Moving it to another runtime, stopping it or dropping it removes it again, but only
// from a runtime that is still the current one: an ended runtime has nothing left to tell. The
// runtime is known by its stage as well as its address, so a later runtime made at the same
// address is another runtime.

#include "engine/core/Value.hpp"
#include "engine/display/Runtime.hpp"

#include <memory>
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
    const engine::Value& listener() const { return listener_; }

    /// Listens on `runtime` (and on no other).
    void listenTo(engine::Runtime& runtime) {
        stop();
        runtime.addEventListener(eventName_, listener_);
        runtime_ = &runtime;
        stage_ = runtime.stagePtr();
    }
    /// Listens on `runtime` unless it already does (its place among the listeners is kept then).
    void follow(engine::Runtime& runtime) {
        if (!isOn(&runtime)) listenTo(runtime);
    }
    /// Listens on the current runtime, when there is one and it is not the one listened to.
    void followCurrentRuntime() {
        if (engine::Runtime* current = engine::Runtime::currentOrNull()) follow(*current);
    }
    /// Sets the listener and listens on the current runtime (nothing without one).
    void listenToCurrent(engine::Value listener) {
        engine::Runtime* current = engine::Runtime::currentOrNull();
        if (!current) return;
        stop();
        setListener(std::move(listener));
        listenTo(*current);
    }
    void stop() {
        if (runtime_ && isOn(engine::Runtime::currentOrNull())) runtime_->removeEventListener(eventName_, listener_);
        runtime_ = nullptr;
        stage_.reset();
    }
    /// The runtime it was last added to and not stopped on (it may have ended since).
    engine::Runtime* runtime() const { return runtime_; }
    bool isListening() const { return runtime_ != nullptr; }
    /// Whether it listens on the current runtime.
    bool isOnCurrentRuntime() const { return isOn(engine::Runtime::currentOrNull()); }

private:
    /// Whether `runtime` (a live one, or null) is the one listened to.
    bool isOn(engine::Runtime* runtime) const {
        return runtime && runtime == runtime_ && stage_.lock() == runtime->stagePtr();
    }

    std::string eventName_;
    engine::Value listener_;
    engine::Runtime* runtime_ = nullptr;
    std::weak_ptr<engine::Stage> stage_;
};

} // namespace qv
