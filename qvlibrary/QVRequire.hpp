#pragma once
// The library's module loader over the registry of named module loaders.
//
// `require` resolves a module name and never throws for a missing or failing module: it gives
// the module's value or nil. Over the underlying loader it adds
// - a memo from the name as the caller wrote it to the module's value, holding values weakly;
// - redirection of base names by the redirect table "QVRequireConfig", then by a built-in table;
// - versioned names ("...QVTransition-v1"), which load "qvlibrary.old.<base>-<version>" first;
// - containment of failures: a failure other than "not found" is reported through the error-hit
//   hook as "QVRequire: require for '<path>' failed with message: <message>", and a later
//   "loop or previous error" failure of the same path is reported with the path's first message.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <optional>
#include <string>
#include <unordered_map>

namespace qv {

/// Folder of the library's older module versions.
inline constexpr const char* kOldVersionsFolder = "qvlibrary.old.";
/// Module name of the engine's scene library, which the built-in redirect table sends to the
/// library's own copy under `libPath` + "ExternalLibraries.".
inline constexpr const char* kSceneLibraryModule = "scene";

class QVRequire {
public:
    explicit QVRequire(ModuleRegistry& loader) : loader_(loader) {}
    QVRequire(const QVRequire&) = delete;
    QVRequire& operator=(const QVRequire&) = delete;

    /// The memoised resolver: the memo's live value for `name`, or the resolved value (stored in
    /// the memo unless nil). Never throws.
    engine::Value require(const std::string& name);
    /// The resolver without the memo. Never throws.
    engine::Value resolve(const std::string& name);
    /// The underlying loader; throws ModuleError on failure.
    engine::Value oldRequire(const std::string& name) { return loader_.load(name); }

    struct NameParts {
        std::string folder; ///< all components but the last, each followed by "."
        std::string base;   ///< the last component up to its first "-"
        std::optional<std::string> version;
    };
    /// Splits a module name into folder, base name and version.
    static NameParts splitName(const std::string& name);

    /// The first failure message seen for a module path.
    std::optional<std::string> firstMessage(const std::string& path) const;

    ModuleRegistry& loader() { return loader_; }

    /// The program-wide loader over ModuleRegistry::shared().
    static QVRequire& shared();

private:
    std::optional<std::string> redirectTarget(const std::string& base) const;
    bool tryLoad(const std::string& path, engine::Value& value, bool reportFailure);
    void report(const std::string& path, std::string message);

    ModuleRegistry& loader_;
    std::unordered_map<std::string, WeakValue> memo_;
    std::unordered_map<std::string, std::string> firstMessages_;
};

/// The program-wide `require`.
engine::Value require(const std::string& name);

/// A configuration module of the game (`libConfigPath` of configQV followed by `name`) as a
/// record; a missing module, or one that is not a record, counts as an empty record.
engine::TablePtr requireConfig(const std::string& name);

} // namespace qv
