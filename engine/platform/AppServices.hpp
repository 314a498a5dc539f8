#pragma once
// What both backends attach to their runtime besides drawing and input: the desktop services
// (ServicesBinding: store, system services, game network and social login answers every frame,
// typed text to the focused field, the alert and busy-indicator overlay), and, once a frame, the
// network's transfers, the sound service's timing and the physics world's step. Detached when destroyed, which must happen
// before the runtime goes.

#include "engine/core/Value.hpp"

#include <memory>

namespace engine {
class Runtime;
class ServicesBinding;
} // namespace engine

namespace engine::platform {

class AppServices {
public:
    explicit AppServices(Runtime& runtime);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

private:
    Runtime& runtime_;
    std::unique_ptr<ServicesBinding> binding_;
    Value frame_;
};

} // namespace engine::platform
