/*
 * Holds named start/end/pause records in an async data store and moves them between memory and
 * disk. Operations on clocks go through load() first, which repairs the saved document, restores
 * it and announces its clocks. A change to a clock builds a fresh record with makeClock and passes
 * it to store(), which writes it to the data store and then saves unless dontSave is set. The
 * start callback announces and begins the tick; the stop callback ends the timers, hibernates the
 * data and clears loaded_, so a later operation loads again.
 */
#include "qvlibrary/QVRealWorldClocks.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVRepairedDocument.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Works on a deep copy, so the defaults filled in here do not show up in the caller's table.
TablePtr tidyConfig(const TablePtr& given) {
    TablePtr config = given ? given->deepCopy() : Table::make();
    if (!config->get("filename").isString()) config->set("filename", kQVRealWorldClocksDefaultFileName);
    // Written as !(x > 0) so that NaN is refused too: 0, -5 and NaN all become 1000.
    if (!config->get("tickDelay").isNumber() || !(config->get("tickDelay").asNumber() > 0))
        config->set("tickDelay", 1000);
    if (!config->get("gameObjectNotifications").isTable())
        config->set("gameObjectNotifications", Value(Table::make()));
    const Value prefix = config->get("notificationsPrefix");
    if (!prefix.isString() && !engine::isList(prefix.tableOr())) config->remove("notificationsPrefix");
    if (!config->get("dataNotifications").isNil() && !config->get("dataNotifications").isTable())
        config->remove("dataNotifications");
    if (!config->get("staticFields").isNil() && !config->get("staticFields").isBoolean())
        config->remove("staticFields");
    // Removing a clock announces nothing.
    config->set("shouldNotifyNils", false);
    return config;
}

double field(const TablePtr& clock, const char* name) {
    return clock->get(name).numberOr(0);
}

} // namespace

std::shared_ptr<QVRealWorldClocks> QVRealWorldClocks::new_(const TablePtr& config) {
    auto instance = std::make_shared<QVRealWorldClocks>();
    instance->config_ = tidyConfig(config);
    instance->asyncData_ = QVAsyncData::new_(instance->config_);

    // The callbacks go to the instance's own features, so a strong pointer here could keep the
    // instance alive through itself. Once it is gone, lock() gives null and they do nothing.
    std::weak_ptr<QVRealWorldClocks> weak = instance;
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStart();
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStop();
        return Args{};
    });
    QVGameObject::addFeaturesTo(
        *instance, callbacks,
        GameObjectNotifications::fromTable(instance->config_->get("gameObjectNotifications").tableOr()));
    return instance;
}

void QVRealWorldClocks::load() {
    if (loaded_) return;
    // Set before the work, so a listener that calls back into a clock operation during the restore
    // does not start a second load.
    loaded_ = true;
    repairStored();
    asyncData_->restoreLocalData();
}

// The checks build on each other: the key's type before its text is read, the record before its
// fields, finiteness before the comparison. Equal start and end times pass.
std::string QVRealWorldClocks::problemOf(const Value& key, const Value& entry) const {
    if (!key.isString()) return "its key is not a text";
    if (keyCheck_ && !keyCheck_(key.asString())) return "its key is unknown";
    const TablePtr clock = entry.tableOr();
    if (!clock) return "it is not a record";
    auto finite = [&](const char* name) {
        const Value v = clock->get(name);
        return v.isNumber() && std::isfinite(v.asNumber());
    };
    if (!finite("startTime") || !finite("endTime")) return "its startTime or endTime is not a finite number";
    if (clock->get("endTime").asNumber() < clock->get("startTime").asNumber()) return "it ends before it starts";
    if (!clock->get("pauseTime").isNil() && !finite("pauseTime")) return "its pauseTime is not a finite number";
    return entryCheck_ ? entryCheck_(key, entry) : std::string();
}

void QVRealWorldClocks::repairStored() {
    const std::string name = fileName();
    QVTableToDisk& disk = QVTableToDisk::shared();
    const Value stored = disk.read(name, engine::files::Folder::Documents);
    const TablePtr clocks = stored.tableOr();
    if (!clocks) return;
    // Good entries are collected in a new table, so the one being iterated is not changed.
    const TablePtr kept = Table::make();
    bool dropped = false;
    for (const auto& entry : *clocks) {
        const std::string problem = problemOf(entry.first, entry.second);
        if (problem.empty()) {
            kept->set(entry.first, entry.second);
            continue;
        }
        dropped = true;
        const std::string shown = entry.first.isString() ? entry.first.asString() : entry.first.toString();
        printWarning("QVRealWorldClocks", "load", "dropped the stored clock '" + shown + "': " + problem);
    }
    if (!dropped) return;
    // The copy is made before the write below replaces the document under its own name.
    QVRepairedDocument::keepAside(stored, name, engine::files::Folder::Documents);
    disk.write(Value(kept), name, engine::files::Folder::Documents);
}

void QVRealWorldClocks::onStart() {
    update();
    startUpdateTask(config_->get("tickDelay").asNumber());
}

void QVRealWorldClocks::onStop() {
    // The timers end first: a tick arriving after loaded_ is cleared would call update() and load
    // everything again.
    stopAllTimers();
    // Without a load the memory holds no stored clocks, and hibernating would save that state over
    // the document.
    if (loaded_) asyncData_->hibernateData();
    loaded_ = false;
}

void QVRealWorldClocks::update() {
    if (loaded_)
        asyncData_->notifyAllCurrentData();
    else
        load(); // restoring announces each clock once
}

Value QVRealWorldClocks::updateFunction() {
    // shared_from_this() needs an instance already owned by a shared_ptr, as new_ makes it.
    std::weak_ptr<QVRealWorldClocks> weak = std::static_pointer_cast<QVRealWorldClocks>(shared_from_this());
    return Value([weak](const Args&) {
        if (auto self = weak.lock()) self->update();
        return Args{};
    });
}

void QVRealWorldClocks::startUpdateTask(double tickMs) {
    startTimer(Value(kQVRealWorldClocksUpdateTimer), tickMs, updateFunction(), 0);
}

TablePtr QVRealWorldClocks::makeClock(double startTime, double endTime, std::optional<double> pauseTime) {
    TablePtr clock = Table::of({{"startTime", startTime}, {"endTime", endTime}});
    // The field is left out for a running clock, because the other methods take a numeric
    // pauseTime to mean paused.
    if (pauseTime) clock->set("pauseTime", *pauseTime);
    return clock;
}

void QVRealWorldClocks::store(const std::string& key, const TablePtr& clock, bool dontSave) {
    load();
    asyncData_->writeLocalData(Value(key), Value(clock));
    // With dontSave the change stays in memory until a later save of any clock, or the stop,
    // writes the whole document.
    if (!dontSave) asyncData_->overwriteSavedData();
}

// Pass finite times with endTime not before startTime; problemOf refuses other records when the
// document is next read.
void QVRealWorldClocks::setAbsoluteClock(const std::string& key, double startTime, double endTime,
                                         std::optional<double> pauseTime, bool dontSave) {
    store(key, makeClock(startTime, endTime, pauseTime), dontSave);
}

void QVRealWorldClocks::setClock(const std::string& key, double deltaTimeMs, bool dontSave) {
    const double now = engine::wallclock::socketTime();
    // Milliseconds become seconds: 5000 ms set at now = 100 gives {100, 105}.
    store(key, makeClock(now, now + deltaTimeMs * 0.001, std::nullopt), dontSave);
}

void QVRealWorldClocks::clearClock(const std::string& key, bool dontSave) {
    load();
    // Writing a nil value removes the key; shouldNotifyNils, forced to false in tidyConfig, keeps
    // this silent.
    asyncData_->writeLocalData(Value(key), Value());
    if (!dontSave) asyncData_->overwriteSavedData();
}

TablePtr QVRealWorldClocks::document() {
    load();
    return asyncData_->localData();
}

std::string QVRealWorldClocks::fileName() const {
    return config_->get("filename").stringOr(kQVRealWorldClocksDefaultFileName);
}

void QVRealWorldClocks::clearAllClocks() {
    load();
    asyncData_->clearLocalDataAndSave();
}

TablePtr QVRealWorldClocks::getClock(const std::string& key) {
    load();
    return asyncData_->getLocalData(Value(key)).tableOr();
}

// Start and end stay as they were; resumeClock later makes up for the pause. Pausing {100, 200} at
// 130 stores {100, 200, 130}.
void QVRealWorldClocks::pauseClock(const std::string& key, std::optional<double> pauseTime, bool dontSave) {
    const TablePtr clock = getClock(key);
    // No clock, or one already frozen: nothing changes.
    if (!clock || clock->get("pauseTime").isNumber()) return;
    store(key,
          makeClock(field(clock, "startTime"), field(clock, "endTime"),
                    pauseTime.value_or(engine::wallclock::socketTime())),
          dontSave);
}

void QVRealWorldClocks::resumeClock(const std::string& key, std::optional<double> resumeTime, bool dontSave) {
    const TablePtr clock = getClock(key);
    if (!clock || !clock->get("pauseTime").isNumber()) return;
    // For {100, 200, 130} resumed at 150 this is 20, so {120, 220} is stored and the elapsed
    // fraction is still 0.3, as at the pause.
    const double paused = resumeTime.value_or(engine::wallclock::socketTime()) - field(clock, "pauseTime");
    store(key, makeClock(field(clock, "startTime") + paused, field(clock, "endTime") + paused, std::nullopt),
          dontSave);
}

void QVRealWorldClocks::scaleClockRelativeTo(const std::string& key, double scale, double anchorTime,
                                             bool dontSave) {
    const TablePtr clock = getClock(key);
    if (!clock) return;
    std::optional<double> pause;
    if (clock->get("pauseTime").isNumber()) pause = field(clock, "pauseTime");
    // A paused clock ignores anchorTime, so its pauseTime needs no scaling and its frozen fraction
    // is kept. Scaling {100, 200} by 2 around 150 gives {50, 250}, still half elapsed at 150. A
    // scale of 0 puts both times on the anchor.
    const double anchor = pause.value_or(anchorTime);
    store(key,
          makeClock((field(clock, "startTime") - anchor) * scale + anchor,
                    (field(clock, "endTime") - anchor) * scale + anchor, pause),
          dontSave);
}

void QVRealWorldClocks::scaleClock(const std::string& key, double scale, bool dontSave) {
    scaleClockRelativeTo(key, scale, engine::wallclock::socketTime(), dontSave);
}

void QVRealWorldClocks::translateClock(const std::string& key, double translationTime, bool dontSave) {
    const TablePtr clock = getClock(key);
    if (!clock) return;
    std::optional<double> pause;
    // The pause moves along with both ends, so a paused clock keeps its fraction: {100, 200, 130}
    // moved by 10 becomes {110, 210, 140}.
    if (clock->get("pauseTime").isNumber()) pause = field(clock, "pauseTime") + translationTime;
    store(key,
          makeClock(field(clock, "startTime") + translationTime, field(clock, "endTime") + translationTime,
                    pause),
          dontSave);
}

void QVRealWorldClocks::saveClock(const std::string&) {
    load();
    asyncData_->overwriteSavedData();
}

RealWorldClockValues QVRealWorldClocks::getValuesOf(const TablePtr& clock) {
    RealWorldClockValues values;
    values.now = engine::wallclock::socketTime();
    if (!clock) {
        // No clock: nothing elapsed, nothing left.
        values.startTime = values.endTime = values.now;
        return values;
    }
    double start = field(clock, "startTime");
    double end = field(clock, "endTime");
    const bool paused = clock->get("pauseTime").isNumber();
    // A paused clock is shown as if resumed now: {100, 200, 130} at now = 150 shifts by 20 to 120
    // and 220, fraction 0.3. The record itself is not changed.
    if (paused) {
        const double shift = values.now - field(clock, "pauseTime");
        start += shift;
        end += shift;
    }
    // A clock of no length read at its own instant would give 0/0, which is NaN, so it counts as
    // finished. At other instants the division gives plus or minus infinity, which
    // clampElapsedFraction turns into 1 or 0.
    if (start == end && values.now == start)
        values.elapsedFraction = 1;
    else
        values.elapsedFraction = (values.now - start) / (end - start);
    values.startTime = start;
    // Replaced after the fraction is computed, since an infinite end in the division would make it
    // 0.
    values.endTime = paused ? kInfinity : end;
    return values;
}

double QVRealWorldClocks::clampElapsedFraction(double x) {
    // The order of the arguments matters for NaN: std::min(1.0, NaN) returns its first argument,
    // so NaN comes out as 1.
    return std::max(0.0, std::min(1.0, x));
}

} // namespace qv
