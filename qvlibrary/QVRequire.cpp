/*
 * Turns a module name into a value by trying a series of paths on the underlying loader. require()
 * looks in the weak memo first and otherwise calls resolve(), which splits the name, applies a
 * redirect and passes each candidate path to tryLoad(). Failures are caught there, and report()
 * decides whether they become an error hit.
 */
#include "qvlibrary/QVRequire.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVString.hpp"
#include "qvlibrary/TextPattern.hpp"

#include <exception>

namespace qv {

namespace {
const TextPattern& dotPattern() {
    static const TextPattern pattern("%.");
    return pattern;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}
} // namespace

// "a.b.Foo-v1" gives folder "a.b.", base "Foo" and version "v1". The first dash splits, so
// "Foo-a-b" has version "a-b", while "Foo-" has none.
QVRequire::NameParts QVRequire::splitName(const std::string& name) {
    NameParts parts;
    auto components = QVString::split(name, dotPattern());
    if (components.empty()) return parts;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
        parts.folder += components[i] + ".";
    const std::string& last = components.back();
    auto dash = last.find('-');
    parts.base = last.substr(0, dash);
    if (dash != std::string::npos && dash + 1 < last.size()) parts.version = last.substr(dash + 1);
    return parts;
}

std::optional<std::string> QVRequire::redirectTarget(const std::string& base) const {
    if (auto config = requireConfigTable()) {
        // The configured table is asked first, so it can override the built-in redirect.
        engine::Value target = config->get(base);
        if (target.isString()) return target.asString();
    }
    if (base == kSceneLibraryModule) return configQV().libPath + "ExternalLibraries." + kSceneLibraryModule;
    return std::nullopt;
}

void QVRequire::report(const std::string& path, std::string message) {
    // emplace leaves an existing entry alone, so the path's first message survives later failures.
    auto first = firstMessages_.emplace(path, message).first;
    if (contains(message, "loop or previous error loading module")) {
        message = "(loop or previous error) " + first->second;
    }
    // Tested after the rewrite above, so a repeated failure that began as "not found" stays silent
    // as well.
    if (contains(message, "not found")) return;
    sendErrorHit("QVRequire: require for '" + path + "' failed with message: " + message);
}

bool QVRequire::tryLoad(const std::string& path, engine::Value& value, bool reportFailure) {
    try {
        value = loader_.load(path);
        return true;
    } catch (const std::exception& e) {
        if (reportFailure) report(path, e.what());
    } catch (...) {
        // Lets a fiber's unwinding carry on instead of being taken for a module failure.
        rethrowFiberUnwind();
        if (reportFailure) report(path, "unknown error");
    }
    return false;
}

engine::Value QVRequire::resolve(const std::string& requested) {
    std::string name = requested;
    NameParts parts = splitName(name);
    // A name with an explicit version is not redirected.
    if (!parts.version) {
        if (auto target = redirectTarget(parts.base)) {
            NameParts to = splitName(*target);
            // A target without a folder keeps the folder of the requested name.
            if (!to.folder.empty()) parts.folder = to.folder;
            parts.base = to.base;
            parts.version = to.version;
            name = parts.folder + parts.base + (parts.version ? "-" + *parts.version : "");
        }
    }
    engine::Value value;
    if (parts.version) {
        // Failure here is not reported, because the paths below are still to be tried:
        // "lib.Foo-v1" goes on to "lib.Foo-v1" itself, then to "lib.Foo".
        if (tryLoad(kOldVersionsFolder + parts.base + "-" + *parts.version, value, false)) return value;
    }
    std::string path = parts.folder + parts.base;
    if (name != path && tryLoad(name, value, true)) return value;
    if (tryLoad(path, value, true)) return value;
    return {};
}

engine::Value QVRequire::require(const std::string& name) {
    if (auto it = memo_.find(name); it != memo_.end()) {
        engine::Value value = it->second.lock();
        if (!value.isNil()) return value;
        // The module's value has expired, so the entry is dropped and the name resolved again.
        memo_.erase(it);
    }
    engine::Value value = resolve(name);
    // Looked up afresh, since loading a module may itself call require and change the map. Nil is
    // not kept, so a failed name is tried again next time.
    if (!value.isNil()) memo_[name] = WeakValue(value);
    return value;
}

std::optional<std::string> QVRequire::firstMessage(const std::string& path) const {
    auto it = firstMessages_.find(path);
    if (it == firstMessages_.end()) return std::nullopt;
    return it->second;
}

QVRequire& QVRequire::shared() {
    static QVRequire loader(ModuleRegistry::shared());
    return loader;
}

engine::Value require(const std::string& name) {
    return QVRequire::shared().require(name);
}

engine::TablePtr requireConfig(const std::string& name) {
    engine::TablePtr config = require(configQV().libConfigPath + name).tableOr();
    return config ? config : engine::Table::make();
}

} // namespace qv
