#pragma once
// The settings file: the program's one key/value store of small state, kept in memory for the
// run and saved as one JSON document "QVSettingsFile.json" (documents folder) through the
// table-to-disk store. Published as the globals `QVSettings` and `QVSettingsFile` (one unit).
//
// The whole map is saved on every `write` unless told not to, on the runtime's system events
// "applicationSuspend" and "applicationExit", on the signal "kQVCommitDataToDisk" of the shared
// notification centre, and on every `save`. Where the table-to-disk store writes on its writer
// thread (the program), the saves of one frame are one: the map is encoded and queued once, at
// the next frame, however many keys were set; a suspend, an exit, the commit signal, a
// `saveTogether` and `resetShared` write what waits at once. Values are handed out by reference: a record that
// `read` gives is the very object held in the map (or in the game's defaults).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"

#include <memory>
#include <vector>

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
    /// Drops the program's unit, so that the next use loads it again (a restart, tests); a save
    /// that waits for the next frame is written first.
    static void resetShared();

    /// The stored value (a stored false counts); else `defaultValue` when given (false counts as
    /// given); else the game's `QVSettingsConfig` value; else nil.
    engine::Value read(const std::string& key, const engine::Value& defaultValue = {}) const;
    /// Sets (nil removes) the key; unless `dontSave`, saves the whole map at once.
    void write(const std::string& key, const engine::Value& value = {}, bool dontSave = false);
    /// Writes the whole map through the table-to-disk store (or, while saves are held, marks it
    /// to be written when the hold ends).
    void save();
    /// Writes the whole map together with `others` as one change of the table-to-disk store
    /// (`writeTogether`: all or none); true when all were stored. The map no longer waits for a
    /// held save then.
    bool saveTogether(const std::vector<DocumentToWrite>& others);

    /// Holds the settings' saves while it lives: a change that spans several keys and other
    /// documents is written as one with `commit`. A hold that ends without `commit` saves what
    /// was held. Holds nest: the outermost one saves what is held when it ends; a `commit` writes
    /// at once.
    class HeldSaves {
    public:
        HeldSaves();
        ~HeldSaves();
        HeldSaves(const HeldSaves&) = delete;
        HeldSaves& operator=(const HeldSaves&) = delete;
        /// Ends the hold by saving the map with `others` in one write (`saveTogether`). When the
        /// write fails, the map is put back as it was when the hold began (its records in place,
        /// so what the game holds of them reads the stored values again): no later save stores
        /// a part of the change. The caller puts the other documents back itself.
        bool commit(const std::vector<DocumentToWrite>& others);

    private:
        bool ended_ = false;
        engine::TablePtr before_;
    };
    /// Puts `live` back to `saved`, a deep copy of it taken earlier, keeping the records of
    /// `live` in place (a record present in both is put back key by key).
    static void restoreInPlace(const engine::TablePtr& live, const engine::TablePtr& saved);
    /// The settings map itself.
    const engine::TablePtr& get() const { return map_; }

    /// Listens to the suspend and exit events of this runtime (instead of the one current when
    /// the unit loaded).
    void listenTo(engine::Runtime& runtime);

    /// Whether a save waits for the next frame.
    bool savePending() const { return savePending_; }

private:
    void endHold(bool save);
    /// Writes the whole map now (what `save` does outside a hold without the writer thread).
    void saveNow();

    engine::TablePtr map_ = engine::Table::make();
    int holds_ = 0;
    bool heldSave_ = false;
    bool savePending_ = false;
    RuntimeListener systemEvents_{"system"};
    RuntimeListener frames_{"enterFrame"};
    engine::Value commitListener_;
    // Held so that the centre outlives this unit at program exit, when it deregisters.
    std::shared_ptr<QVNotification> notifications_ = QVNotification::sharedPtr();
};

/// The global `QVSettings` (the same unit as `QVSettingsFile`).
inline QVSettingsFile& QVSettings() {
    return QVSettingsFile::shared();
}

} // namespace qv
