/*
 * Adds one "enterFrame" listener that drives network, audio and physics in that order, and owns
 * the services binding for as long as the object lives.
 */
#include "engine/platform/AppServices.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Physics.hpp"
#include "engine/services/SystemBinding.hpp"

namespace engine::platform {

AppServices::AppServices(Runtime& runtime)
    : runtime_(runtime), binding_(std::make_unique<ServicesBinding>(runtime)) {
    frame_ = Value([](const Args& args) -> Args {
        double now = args.empty() ? 0 : args[0]["time"].numberOr(0);
        data::updateNetwork();
        // Sound and physics are stepped only while a current instance exists; the network is
        // updated every frame.
        if (Audio::hasCurrent()) Audio::current().update(now);
        if (Physics::hasCurrent()) Physics::current().update();
        return {};
    });
    runtime_.addEventListener("enterFrame", frame_);
}

AppServices::~AppServices() {
    // The runtime is held by reference, so it must still be alive here.
    runtime_.removeEventListener("enterFrame", frame_);
    binding_.reset();
}

} // namespace engine::platform
