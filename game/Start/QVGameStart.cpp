/*
 * Registers a loader that publishes library services as globals and starts the social service.
 * That service lives in one function-local static, shared by the loader, the `fbService` global
 * and the accessor.
 */
#include "game/Start/QVGameStart.hpp"

#include "qvlibrary/QVFBService.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace game {

using engine::Value;

namespace {

std::shared_ptr<qv::QVFBService>& service() {
    static std::shared_ptr<qv::QVFBService> current;
    return current;
}

// The instance comes as a plain function pointer, so a lambda passed here cannot capture anything.
template <class T>
Value unitValue(const std::string& name, T* (*instance)()) {
    return Value(std::make_shared<qv::ModuleValue<T>>(name, instance));
}

} // namespace

void QVGameStart::registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kQVGameStartModule, [](const std::string&) {
        qv::setGlobal("QVAnalytics", qv::require(qv::configQV().libPath + "QVAnalytics"));
        qv::QVGameNetwork::load();
        qv::setGlobal("QVGameNetwork",
                      unitValue<qv::QVGameNetwork>("QVGameNetwork", [] { return &qv::QVGameNetwork::shared(); }));
        qv::setGlobal("QVTrialsManager", Value(std::make_shared<qv::LibraryModule>("QVTrialsManager")));

        // Loading again stops the running service before its replacement is made and started.
        if (service()) service()->stop();
        service() = qv::QVFBService::new_();
        service()->start();
        // Looks the service up through the holder when called, not at publication.
        qv::setGlobal("fbService", unitValue<qv::QVFBService>("fbService", [] { return service().get(); }));
        return Value(std::make_shared<qv::LibraryModule>(kQVGameStartModule));
    });
}

std::shared_ptr<qv::QVFBService> QVGameStart::fbService() {
    return service();
}

} // namespace game
