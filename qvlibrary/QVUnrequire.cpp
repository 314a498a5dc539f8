/*
 * Undoes the loading of a module in a ModuleRegistry and its global variable.
 */
#include "qvlibrary/QVUnrequire.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/TextPattern.hpp"

namespace qv {

UnrequireResult unrequire(ModuleRegistry& loader, const std::string& name) {
    loader.forget(name);
    // The record and the global are gone before the native-library keys are examined, so a failed
    // result still leaves both cleared.
    setGlobal(name, engine::Value());
    std::vector<std::string> matching;
    try {
        // The name goes in unescaped: characters with a meaning in patterns keep it.
        TextPattern pattern("LOADLIB: .*" + name);
        for (const auto& key : loader.nativeLibraryKeys()) {
            if (pattern.matches(key)) matching.push_back(key);
        }
    } catch (const AssertionError&) {
        // A name that is no valid pattern matches no native-library record.
        return {};
    }
    if (matching.size() > 1) {
        return {false,
                "More than one possible key for module '" + name + "'. Can't decide which one to erase."};
    }
    if (matching.size() == 1) loader.eraseNativeLibrary(matching.front());
    return {};
}

UnrequireResult unrequire(const std::string& name) {
    return unrequire(ModuleRegistry::shared(), name);
}

engine::Value requireDataModule(const std::string& name) {
    engine::Value value = require(name);
    // The local value holds the module's result while the loader forgets it; the result of
    // unrequire is not looked at.
    unrequire(name);
    return value;
}

} // namespace qv
