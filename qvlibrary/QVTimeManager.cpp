/*
 * Works out how long the game was away by comparing the system clock with the latest reading kept
 * in a stored document. Nothing is cached in the object: each save or check loads the document,
 * changes it and writes it back, through the caller's load and save functions or the default file.
 * Starting and resuming lead to calculateOfflineTime, pausing and stopping to saveCurrentTime, and
 * system events are turned into pause and resume.
 */
#include "qvlibrary/QVTimeManager.hpp"

#include "engine/files/Files.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// NaN is refused because it compares false with any number: a NaN reading would slip past the
// clock-set-back test and be reported as elapsed time.
bool isNumber(const Value& v) {
    return v.isNumber() && !std::isnan(v.asNumber());
}

} // namespace

std::shared_ptr<QVTimeManager> QVTimeManager::new_(const TablePtr& given) {
    auto manager = std::make_shared<QVTimeManager>();
    manager->params_ = given ? given : Table::make();
    if (const TablePtr persistance = manager->params_->get("persistance").tableOr()) {
        const Value load = persistance->get("load"), save = persistance->get("save");
        // The two are taken as a pair, so that loading and saving cannot end up in different
        // places; with one missing, both stay unset and the file is used.
        if (load.isFunction() && save.isFunction()) {
            manager->load_ = load;
            manager->save_ = save;
        }
    }

    std::weak_ptr<QVTimeManager> weak = manager;
    // Turns a member function into a callback that drops its arguments and does nothing once the
    // manager is gone.
    auto hook = [weak](void (QVTimeManager::*operation)()) {
        return Value([weak, operation](const Args&) {
            if (auto self = weak.lock()) ((*self).*operation)();
            return Args{};
        });
    };
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        self->systemEvents_.setListener(Value([weak](const Args& args) {
            if (auto tracker = weak.lock(); tracker && !args.empty())
                tracker->onSystemEvent(args[0].tableOr());
            return Args{};
        }));
        self->systemEvents_.followCurrentRuntime();
        // The check waits for a timer, so onTimePassed and onTimeTravel do not run inside the
        // start callback.
        self->startTimer(0, Value([weak](const Args&) {
                             if (auto tracker = weak.lock()) tracker->calculateOfflineTime();
                             return Args{};
                         }));
        return Args{};
    });
    callbacks.onPause = hook(&QVTimeManager::saveCurrentTime);
    callbacks.onResume = hook(&QVTimeManager::calculateOfflineTime);
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) {
            self->systemEvents_.stop();
            self->saveCurrentTime();
        }
        return Args{};
    });
    QVGameObject::addFeaturesTo(*manager, callbacks);
    return manager;
}

// The manager as the first argument for the caller's functions, or nil when no shared pointer owns
// it.
Value QVTimeManager::self() {
    const std::shared_ptr<engine::Object> held = weak_from_this().lock();
    return held ? Value(held) : Value();
}

void QVTimeManager::onSystemEvent(const TablePtr& event) {
    if (!event) return;
    const std::string type = event->get("type").stringOr("");
    if (type == "applicationSuspend" || type == "applicationExit")
        gameObject_pause();
    else if (type == "applicationResume")
        gameObject_resume();
}

// The result is never null, so callers can read and set keys at once. When a custom load gives no
// table, the answer is an empty one and the file is not tried.
TablePtr QVTimeManager::loadData() {
    if (load_.isFunction()) {
        const Args answer = load_.call({self()});
        const TablePtr data = answer.empty() ? nullptr : answer[0].tableOr();
        return data ? data : Table::make();
    }
    const TablePtr data =
        QVTableToDisk::shared().read(kQVTimeManagerFileName, engine::files::Folder::Documents).tableOr();
    return data ? data : Table::make();
}

void QVTimeManager::saveData(const TablePtr& data) {
    if (save_.isFunction()) {
        save_.call({self(), Value(data)});
        return;
    }
    QVTableToDisk::shared().write(Value(data), kQVTimeManagerFileName, engine::files::Folder::Documents);
}

void QVTimeManager::saveCurrentTime() {
    const TablePtr data = loadData();
    const double now = static_cast<double>(engine::wallclock::osTime());
    const Value stored = data->get(kLatestTimeEver);
    // The record never moves back here: with 1000 stored and a clock at 900, 1000 stays, so the
    // next check can still see that the clock was set back. Loading the whole document first keeps
    // the time-travel mark.
    data->set(kLatestTimeEver, std::max(now, isNumber(stored) ? stored.asNumber() : 0.0));
    saveData(data);
}

void QVTimeManager::calculateOfflineTime() {
    const double now = static_cast<double>(engine::wallclock::osTime());
    const TablePtr data = loadData();
    const Value latest = data->get(kLatestTimeEver);
    // On the first run there is nothing to compare, so nothing is reported or written; the first
    // saveCurrentTime creates the record.
    if (!isNumber(latest)) return;
    if (now < latest.asNumber()) {
        const Value mark = data->get(kTimeTravelLastFixed);
        // The mark stops repeated reports of the same set-back clock. With 1000 recorded and no
        // mark, a clock at 900 is reported and sets the mark to 900. If the game chose to keep
        // 1000, a check at 950 returns here, while one at 850 is reported again.
        if (!(now < (isNumber(mark) ? mark.asNumber() : HUGE_VAL))) return;
        if (const Value travel = params_->get("onTimeTravel"); travel.isFunction()) travel.call({self()});
        Value fixed = now;
        if (const Value fix = params_->get("fixTimeAfterTimeTravel"); fix.isFunction()) {
            const Args answer = fix.call({self(), Value(Table::of({{"futureTime", latest}}))});
            if (!answer.empty() && isNumber(answer[0])) fixed = answer[0];
        }
        data->set(kLatestTimeEver, fixed);
        data->set(kTimeTravelLastFixed, now);
        saveData(data);
        return;
    }
    // The clock has caught up with the record, so the mark goes and a later set-back is reported
    // afresh.
    data->remove(kTimeTravelLastFixed);
    data->set(kLatestTimeEver, now);
    saveData(data);
    // Called after the save, so a callback that throws does not cause the same span to be reported
    // twice. A record of 1000 and a clock at 1060 give 60.
    if (const Value passed = params_->get("onTimePassed"); passed.isFunction())
        passed.call({self(), Value(now - latest.asNumber())});
}

} // namespace qv
