#include "engine/services/Plugins.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>

namespace engine::plugins {
namespace {

struct Entry {
    Factory factory;
    std::optional<Value> value; // set once loaded
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void registerPlugin(const std::string& name, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries[name] = Entry{std::move(factory), std::nullopt};
}

bool unregisterPlugin(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.entries.erase(name) > 0;
}

void clear() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.clear();
}

bool isRegistered(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.entries.count(name) > 0;
}

bool isLoaded(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    return it != r.entries.end() && it->second.value.has_value();
}

std::vector<std::string> names() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [name, entry] : r.entries)
        out.push_back(name);
    return out;
}

std::optional<Value> load(const std::string& name, std::string* error) {
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(name);
        if (it == r.entries.end()) {
            if (error) *error = "module '" + name + "' not found";
            return std::nullopt;
        }
        if (it->second.value) return it->second.value;
        factory = it->second.factory;
    }
    // The factory runs unlocked: it may look up other plug-ins.
    Value value;
    try {
        if (factory) value = factory();
    } catch (const std::exception& e) {
        if (error) *error = "error loading module '" + name + "': " + e.what();
        return std::nullopt;
    } catch (...) {
        if (error) *error = "error loading module '" + name + "'";
        return std::nullopt;
    }
    if (value.isNil()) {
        if (error) *error = "error loading module '" + name + "': the plug-in gave no value";
        return std::nullopt;
    }
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it != r.entries.end() && !it->second.value) it->second.value = value;
    return value;
}

} // namespace engine::plugins
