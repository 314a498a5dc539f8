#pragma once
// The registry of named module loaders: the loader underneath the library's `require`.
//
// Units that are loaded by module name at run time (configuration modules, data modules such as
// recipe scripts, contents pushed by path, versioned legacy modules) register a loader under
// their exact module name. Registration is an explicit call made by start-up code (never a static
// registration object, which a static library would drop at link time).
//
// `load` keeps one record per exact module name: the first load runs the loader with the name it
// was asked for and records its value (a loader that gives nil records true); later loads give
// the recorded value. A name without a loader fails with a message containing "not found"; a
// loader that throws leaves its name recorded as failed, and loading that name again, or loading
// a name from inside its own loader, fails with a message containing "loop or previous error
// loading module".

#include "engine/core/Value.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

/// Makes a module's value; receives the exact module name it was asked for.
using ModuleLoader = std::function<engine::Value(const std::string& name)>;

/// A failure of ModuleRegistry::load.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ModuleRegistry {
public:
    /// Registers (or replaces) the loader of a module name.
    void registerModule(const std::string& name, ModuleLoader loader);
    void unregisterModule(const std::string& name);
    bool hasLoader(const std::string& name) const { return loaders_.count(name) != 0; }

    /// The module's value; see the header comment. Throws ModuleError.
    engine::Value load(const std::string& name);
    /// Whether a value is recorded for the name.
    bool isLoaded(const std::string& name) const;
    /// Drops the name's record (loaded or failed), so that its next load runs the loader again.
    void forget(const std::string& name);

    /// Records an opened native library under "LOADLIB: " followed by its path.
    void recordNativeLibrary(const std::string& path, engine::Value handle);
    /// The keys of the native-library records, in no particular order.
    std::vector<std::string> nativeLibraryKeys() const;
    void eraseNativeLibrary(const std::string& key) { nativeLibraries_.erase(key); }

    /// The program-wide registry.
    static ModuleRegistry& shared();

private:
    enum class State { Loading, Loaded, Failed };
    struct Record {
        State state = State::Loading;
        engine::Value value;
    };
    std::unordered_map<std::string, ModuleLoader> loaders_;
    std::unordered_map<std::string, Record> records_;
    std::unordered_map<std::string, engine::Value> nativeLibraries_;
};

/// The value of a library module (what its loader gives).
class LibraryModule : public engine::Object {
public:
    explicit LibraryModule(std::string name) : name_(std::move(name)) {}
    std::string_view typeName() const override { return name_; }
    const std::string& moduleName() const { return name_; }

private:
    std::string name_;
};

/// The value of a module whose unit has one program-wide instance: `unit()` is that instance as
/// it is now (a restarted library makes its units anew).
template <class T>
class ModuleValue : public LibraryModule {
public:
    ModuleValue(std::string name, std::function<T*()> instance)
        : LibraryModule(std::move(name)), instance_(std::move(instance)) {}
    T* unit() const { return instance_ ? instance_() : nullptr; }

private:
    std::function<T*()> instance_;
};

} // namespace qv
