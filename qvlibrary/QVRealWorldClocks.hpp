#pragma once
// Named countdowns on the wall clock that survive restarts. A clock (`RealWorldClock`) is the
// record {startTime, endTime, pauseTime}: fractional epoch seconds of the socket clock, pauseTime
// present only while the clock is frozen. The clocks of an instance are kept under string keys in
// an async data store and saved whole as one document of the table-to-disk store.
//
// A clock is announced on the centre's path prefix + key with (clock, key) whenever it is stored,
// once per restored clock when the instance starts, and on every tick (the repeating timer
// "kUpdate", `tickDelay` ms) and every `update`. Removing a clock announces nothing.
//
// The stored document is read on first use (any operation, or the start), so a save made before
// the start writes the stored clocks back instead of replacing them with nothing. Stopping the
// instance saves the document and empties the memory; the next use reads it again.
//
// The stored document is outside input: when it is read, a clock that is not a record, whose
// startTime or endTime is not a finite number, whose end lies before its start, whose pauseTime
// is there but no finite number, or whose key the instance's key check refuses, is dropped with
// a warning; the document as it was is kept aside and the repaired one saved. A dropped clock is
// never announced.
//
// Config (deep-copied; a value of the wrong type is replaced by its default): filename
// "qvrealworldclocks.json", tickDelay 1000, gameObjectNotifications {} (pause, resume and stop
// signals of the game-object features), notificationsPrefix (a string or a list of crumbs), and
// the async data store's dataNotifications and staticFields; shouldNotifyNils is always false.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVAsyncData.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kQVRealWorldClocksDefaultFileName = "qvrealworldclocks.json";
/// The name of an instance's tick timer.
inline constexpr const char* kQVRealWorldClocksUpdateTimer = "kUpdate";

/// What getValuesOf gives, in this order: the elapsed fraction (not clamped), now, the start and
/// the end (both shifted by the time paused so far; the end is infinite while paused).
struct RealWorldClockValues {
    double elapsedFraction = 0;
    double now = 0;
    double startTime = 0;
    double endTime = 0;
    /// Seconds left: end - now.
    double remaining() const { return endTime - now; }
};

class QVRealWorldClocks : public engine::Object, public GameObject {
public:
    /// A new, unstarted instance over a tidied copy of `config`.
    static std::shared_ptr<QVRealWorldClocks> new_(const engine::TablePtr& config = nullptr);

    std::string_view typeName() const override { return "QVRealWorldClocks"; }

    /// Announces every stored clock now.
    void update();
    /// `update` as a function value bound to this instance (held weakly): callable without it.
    engine::Value updateFunction();

    /// Stores the clock {startTime, endTime, pauseTime} under key, announces it and saves.
    void setAbsoluteClock(const std::string& key, double startTime, double endTime,
                          std::optional<double> pauseTime = {}, bool dontSave = false);
    /// A running clock from now to now + deltaTime ms.
    void setClock(const std::string& key, double deltaTimeMs, bool dontSave = false);
    /// Removes the clock (no announcement) and, unless dontSave, saves, even when there was none.
    void clearClock(const std::string& key, bool dontSave = false);
    /// Removes every clock (no announcement) and saves an empty document.
    void clearAllClocks();
    /// The stored clock record itself, or null.
    engine::TablePtr getClock(const std::string& key);
    /// Freezes a running clock at pauseTime (default now); a paused clock keeps its first pause.
    void pauseClock(const std::string& key, std::optional<double> pauseTime = {}, bool dontSave = false);
    /// Unfreezes a paused clock, moving it later by the time paused; a running clock is unchanged.
    void resumeClock(const std::string& key, std::optional<double> resumeTime = {}, bool dontSave = false);
    /// Stretches the clock around the anchor (the pause instant when paused).
    void scaleClockRelativeTo(const std::string& key, double scale, double anchorTime, bool dontSave = false);
    /// scaleClockRelativeTo around now.
    void scaleClock(const std::string& key, double scale, bool dontSave = false);
    /// Shifts start, end and pause by translationTime seconds.
    void translateClock(const std::string& key, double translationTime, bool dontSave = false);
    /// Saves the whole document now (the key is not used).
    void saveClock(const std::string& key = {});
    /// (Re)starts the repeating tick.
    void startUpdateTask(double tickMs);

    static RealWorldClockValues getValuesOf(const engine::TablePtr& clock);
    /// Why a stored entry is no clock of this instance (empty when it is one): the checks
    /// described at the top, the key check included.
    std::string problemOf(const engine::Value& key, const engine::Value& entry) const;
    /// The check of the keys of stored clocks (all keys that are texts pass without one). Set it
    /// before the first use, when the stored document is read.
    void setKeyCheck(std::function<bool(const std::string&)> check) { keyCheck_ = std::move(check); }
    /// A further check of a stored entry that passed the others, giving why it is no clock the
    /// owner could have set (empty for one it could); set it, like the key check, before the
    /// first use.
    void setEntryCheck(std::function<std::string(const engine::Value&, const engine::Value&)> check) {
        entryCheck_ = std::move(check);
    }
    static double clampElapsedFraction(double x);

    /// The clocks by key as they are saved (the live map, for a caller that saves it together
    /// with other documents) and the name of the document.
    engine::TablePtr document();
    std::string fileName() const;

    /// The tidied configuration.
    const engine::TablePtr& config() const { return config_; }
    /// The store that holds the clocks.
    const std::shared_ptr<AsyncDataStore>& asyncData() const { return asyncData_; }

private:
    void load();
    void repairStored();
    void onStart();
    void onStop();
    void store(const std::string& key, const engine::TablePtr& clock, bool dontSave);
    static engine::TablePtr makeClock(double startTime, double endTime, std::optional<double> pauseTime);

    engine::TablePtr config_;
    std::shared_ptr<AsyncDataStore> asyncData_;
    bool loaded_ = false;
    std::function<bool(const std::string&)> keyCheck_;
    std::function<std::string(const engine::Value&, const engine::Value&)> entryCheck_;
};

} // namespace qv
