#pragma once
// The settings file: the program's one key/value store of small state, kept in memory for the
// run and saved as one JSON document "QVSettingsFile.json" (documents folder) through the
// table-to-disk store. Published as the globals `QVSettings` and `QVSettingsFile` (one unit).
//
// The whole map is saved on every `write` unless told not to, on the runtime's system events
// "applicationSuspend" and "applicationExit", on the signal "kQVCommitDataToDisk" of the shared
// notification centre, and on every `save`. Values are handed out by reference: a record that
// `read` gives is the very object held in the map (or in the game's defaults).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>

namespace engine {
class Runtime;
}

namespace qv {

/// The signal on which the settings (and other holders of state) commit their data to disk.
inline constexpr const char* kQVCommitDataToDisk = "kQVCommitDataToDisk";

class QVSettingsFile {
public:
    /// "QVSettingsFile.json"
    static const char* fileName() { return "QVSettingsFile.json"; }

    /// Reads the document through the shared facade (an unreadable or absent one gives an empty
    /// map) and registers the commit listener, and the suspend and exit listeners on the current
    /// runtime when there is one.
    QVSettingsFile();
    ~QVSettingsFile();
    QVSettingsFile(const QVSettingsFile&) = delete;
    QVSettingsFile& operator=(const QVSettingsFile&) = delete;

    /// The program's settings unit (`QVSettings`), loaded on first use; it listens to the current
    /// runtime's system events from the first use after that runtime was made.
    static QVSettingsFile& shared();
    /// Drops the program's unit, so that the next use loads it again (a restart, tests).
    static void resetShared();

    /// The stored value (a stored false counts); else `defaultValue` when given (false counts as
    /// given); else the game's `QVSettingsConfig` value; else nil.
    engine::Value read(const std::string& key, const engine::Value& defaultValue = {}) const;
    /// Sets (nil removes) the key; unless `dontSave`, saves the whole map at once.
    void write(const std::string& key, const engine::Value& value = {}, bool dontSave = false);
    /// Writes the whole map through the table-to-disk store.
    void save();
    /// The settings map itself.
    const engine::TablePtr& get() const { return map_; }

    /// Listens to the suspend and exit events of this runtime (instead of the one current when
    /// the unit loaded).
    void listenTo(engine::Runtime& runtime);

private:
    engine::TablePtr map_ = engine::Table::make();
    RuntimeListener systemEvents_{"system"};
    engine::Value commitListener_;
    // Held so that the centre outlives this unit at program exit, when it deregisters.
    std::shared_ptr<QVNotification> notifications_ = QVNotification::sharedPtr();
};

/// The global `QVSettings` (the same unit as `QVSettingsFile`).
inline QVSettingsFile& QVSettings() {
    return QVSettingsFile::shared();
}

} // namespace qv
