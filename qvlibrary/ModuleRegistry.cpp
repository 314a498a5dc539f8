/*
 * Runs named loaders on demand and keeps their results, so a later load of a loaded name returns
 * the stored value without running the loader again. A record moves from loading to loaded or
 * failed, and one that is not loaded makes load() throw until forget() removes it. Loaders and
 * records are separate: unregistering a loader leaves its loaded value available.
 */
#include "qvlibrary/ModuleRegistry.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include <exception>

namespace qv {

// An empty loader removes the registration instead of storing something that cannot be called.
void ModuleRegistry::registerModule(const std::string& name, ModuleLoader loader) {
    if (loader)
        loaders_[name] = std::move(loader);
    else
        loaders_.erase(name);
}

void ModuleRegistry::unregisterModule(const std::string& name) {
    loaders_.erase(name);
}

engine::Value ModuleRegistry::load(const std::string& name) {
    if (auto it = records_.find(name); it != records_.end()) {
        if (it->second.state == State::Loaded) return it->second.value;
        throw ModuleError("loop or previous error loading module '" + name + "'");
    }
    auto loader = loaders_.find(name);
    if (loader == loaders_.end()) throw ModuleError("module '" + name + "' not found");
    // A copy: the loader may register or replace loaders while it runs.
    ModuleLoader run = loader->second;
    // Recorded before the loader runs, so a module that loads itself, directly or through others,
    // gets the loop error instead of endless recursion.
    records_[name] = Record{State::Loading, {}};
    engine::Value value;
    try {
        value = run(name);
    } catch (const std::exception& e) {
        // Looked up again because the loader may have called forget() on this name.
        if (auto it = records_.find(name); it != records_.end()) it->second.state = State::Failed;
        throw ModuleError(e.what());
    } catch (...) {
        rethrowFiberUnwind();
        if (auto it = records_.find(name); it != records_.end()) it->second.state = State::Failed;
        throw ModuleError("error loading module '" + name + "'");
    }
    // A loader that returns nil still counts as loaded, with true as its value.
    if (value.isNil()) value = true;
    records_[name] = Record{State::Loaded, value};
    return value;
}

bool ModuleRegistry::isLoaded(const std::string& name) const {
    auto it = records_.find(name);
    return it != records_.end() && it->second.state == State::Loaded;
}

void ModuleRegistry::forget(const std::string& name) {
    records_.erase(name);
}

void ModuleRegistry::recordNativeLibrary(const std::string& path, engine::Value handle) {
    nativeLibraries_["LOADLIB: " + path] = std::move(handle);
}

std::vector<std::string> ModuleRegistry::nativeLibraryKeys() const {
    std::vector<std::string> keys;
    keys.reserve(nativeLibraries_.size());
    for (const auto& [key, value] : nativeLibraries_)
        keys.push_back(key);
    return keys;
}

ModuleRegistry& ModuleRegistry::shared() {
    static ModuleRegistry registry;
    return registry;
}

} // namespace qv
