/*
 * Keeps a time-sorted list of alarms, mirrors it to a document on disk and posts each alarm's
 * notification when its instant comes. Adding or cleaning alarms changes the list, then calls
 * reschedule(), which aims one named timer at the next alarm, and then save(). When the timer
 * fires, fire() announces what is due and reschedules from the last alarm announced. pending_
 * holds the instant the timer waits for and must change together with the timer. Times are in
 * seconds, while timer delays are in milliseconds.
 */
#include "qvlibrary/QVRealWorldAlarms.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVNotification.hpp"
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

/// A notification as it can be posted and stored: a string, a number, or a non-empty list of
/// strings and numbers.
bool validNotification(const Value& notification) {
    if (notification.isString() || notification.isNumber()) return true;
    const TablePtr list = notification.tableOr();
    if (!engine::isList(list) || list->length() == 0) return false;
    for (const Value& crumb : list->listValues())
        if (!crumb.isString() && !crumb.isNumber()) return false;
    return true;
}

double now() {
    return engine::wallclock::socketTime();
}

} // namespace

std::shared_ptr<QVRealWorldAlarms> QVRealWorldAlarms::new_(const TablePtr& config) {
    auto instance = std::make_shared<QVRealWorldAlarms>();
    instance->config_ = config ? config->deepCopy() : Table::make();
    if (!instance->config_->get("filename").isString())
        instance->config_->set("filename", kQVRealWorldAlarmsDefaultFileName);
    if (!instance->config_->get("gameObjectNotifications").isTable())
        instance->config_->set("gameObjectNotifications", Value(Table::make()));

    // The callbacks are handed to the instance itself, so a strong pointer in them could keep it
    // alive for good.
    std::weak_ptr<QVRealWorldAlarms> weak = instance;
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

// Lists are compared member by member because a list read back from the document is a different
// table from the one the caller holds. Order counts.
bool QVRealWorldAlarms::sameNotification(const Value& a, const Value& b) {
    if (a == b) return true;
    const TablePtr la = a.tableOr(), lb = b.tableOr();
    if (!engine::isList(la) || !engine::isList(lb) || la->length() != lb->length()) return false;
    for (std::size_t i = 1; i <= la->length(); ++i)
        if (la->get(static_cast<double>(i)) != lb->get(static_cast<double>(i))) return false;
    return true;
}

// Clears first, so a document that holds no list leaves an empty schedule. Entries skipped here
// also vanish from the document at the next save.
void QVRealWorldAlarms::readDocument() {
    schedule_.clear();
    const Value document = QVTableToDisk::shared().read(config_->get("filename").asString());
    const TablePtr list = document.tableOr();
    if (!list) return;
    for (const Value& entry : list->listValues()) {
        const TablePtr alarm = entry.tableOr();
        if (!alarm) continue;
        const Value time = alarm->get("time");
        const Value notification = alarm->get("notification");
        // An entry the program could not have written is skipped rather than posted.
        if (!time.isNumber() || !std::isfinite(time.asNumber()) || !validNotification(notification)) continue;
        schedule_.push_back({notification, time.asNumber()});
    }
    // The document is kept sorted; sort again (stably) in case it was edited by hand.
    std::stable_sort(schedule_.begin(), schedule_.end(),
                     [](const RealWorldAlarm& x, const RealWorldAlarm& y) { return x.time < y.time; });
}

void QVRealWorldAlarms::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    readDocument();
}

const std::vector<RealWorldAlarm>& QVRealWorldAlarms::schedule() {
    ensureLoaded();
    return schedule_;
}

// Loading first matters when nothing has been read yet: the empty list in memory would otherwise
// overwrite the stored alarms.
void QVRealWorldAlarms::save() {
    ensureLoaded();
    TablePtr list = Table::make();
    for (const auto& alarm : schedule_)
        list->push(Value(Table::of({{"notification", alarm.notification}, {"time", alarm.time}})));
    QVTableToDisk::shared().write(Value(list), config_->get("filename").asString());
}

// Reads again even when already loaded, replacing what is in memory.
void QVRealWorldAlarms::load() {
    loaded_ = true;
    readDocument();
    reschedule();
}

// Picks the first suitable alarm, which is the earliest only because schedule_ is sorted. With
// alarms at 90, 105 and 120 and now at 100, it waits 5000 ms for 105.
void QVRealWorldAlarms::reschedule(std::optional<double> from) {
    const double start = from.value_or(now());
    const double pending = pending_.value_or(kInfinity);
    const RealWorldAlarm* next = nullptr;
    for (const auto& alarm : schedule_) {
        // When the awaited instant has already come but its timer has not fired yet, the search
        // begins at that instant, so the alarm is not lost: pending 100 and start 103 choose the
        // alarm at 100 again, with a delay of 0.
        const bool candidate = start < pending ? alarm.time > start : alarm.time >= pending;
        if (candidate) {
            next = &alarm;
            break;
        }
    }
    if (!next) return; // a timer already waiting (if any) stays
    const double base = std::min(start, pending);
    const double instant = next->time;
    std::weak_ptr<QVRealWorldAlarms> weak = std::static_pointer_cast<QVRealWorldAlarms>(shared_from_this());
    pending_ = instant;
    startTimer(Value(kQVRealWorldAlarmsTimer), std::max(0.0, (instant - base) * 1000),
               Value([weak, instant](const Args&) {
                   if (auto self = weak.lock()) self->fire(instant);
                   return Args{};
               }));
}

void QVRealWorldAlarms::announce(const RealWorldAlarm& alarm) {
    QVNotification::shared().notify(alarm.notification, {Value(alarm.time)});
}

void QVRealWorldAlarms::fire(double instant) {
    // Must come before reschedule(): with the old instant still pending, the search would find the
    // alarm just announced and fire it over and over.
    pending_.reset();
    const double current = now();
    // Copies: a listener may add or clean alarms while they are announced.
    std::vector<RealWorldAlarm> due;
    for (const auto& alarm : schedule_)
        if (alarm.time >= instant && alarm.time <= current) due.push_back(alarm);
    for (const auto& alarm : due)
        announce(alarm);
    // Nothing is due when the alarm was removed meanwhile or the clock reads earlier than the
    // instant. For 100 read at 99.9, rescheduling from now waits the remaining 100 ms.
    if (due.empty())
        reschedule();
    else
        reschedule(due.back().time);
}

void QVRealWorldAlarms::newAbsoluteAlarm(const Value& notification, double absoluteTime) {
    ensureLoaded();
    // upper_bound finds the place after alarms of equal time and relies on the schedule being
    // sorted.
    auto at = std::upper_bound(schedule_.begin(), schedule_.end(), absoluteTime,
                               [](double t, const RealWorldAlarm& alarm) { return t < alarm.time; });
    schedule_.insert(at, RealWorldAlarm{notification, absoluteTime});
    reschedule();
    save();
}

// The delay is in milliseconds and the schedule in seconds: 1500 lands 1.5 s from now.
void QVRealWorldAlarms::newAlarm(const Value& notification, double deltaTimeMs) {
    newAbsoluteAlarm(notification, now() + deltaTimeMs * 0.001);
}

// The bound is exclusive, so an alarm exactly at upTo stays. Rescheduling is needed because the
// removed alarm may be the one the timer waits for.
void QVRealWorldAlarms::cleanAlarmsOfUpTo(const Value& notification, double upTo) {
    ensureLoaded();
    std::erase_if(schedule_, [&](const RealWorldAlarm& alarm) {
        return alarm.time < upTo && sameNotification(alarm.notification, notification);
    });
    reschedule();
    save();
}

void QVRealWorldAlarms::cleanAlarmsOf(const Value& notification) {
    cleanAlarmsOfUpTo(notification, now());
}

// Every finite time lies below infinity, so future alarms go too.
void QVRealWorldAlarms::cancelAllAlarmsOf(const Value& notification) {
    cleanAlarmsOfUpTo(notification, kInfinity);
}

// Loading comes first even though the list is then emptied: otherwise save() would read the stored
// alarms back in and write them out again. The timer is stopped here because reschedule() leaves a
// waiting timer alone when it finds no next alarm.
void QVRealWorldAlarms::cancelAllAlarms() {
    ensureLoaded();
    schedule_.clear();
    stopTimer(Value(kQVRealWorldAlarmsTimer));
    pending_.reset();
    save();
}

// Includes alarms that fire() has already announced, and removes none. The matches are copied
// first because a listener may change the schedule.
void QVRealWorldAlarms::notifyPastAlarmsOf(const Value& notification) {
    ensureLoaded();
    const double current = now();
    std::vector<RealWorldAlarm> due;
    for (const auto& alarm : schedule_)
        if (alarm.time <= current && sameNotification(alarm.notification, notification)) due.push_back(alarm);
    for (const auto& alarm : due)
        announce(alarm);
}

// Forgetting the old instant first makes load() look for the next alarm from now.
void QVRealWorldAlarms::onStart() {
    pending_.reset();
    load();
}

// The save must precede the clearing, or an empty list would replace the document. With nothing
// loaded there is nothing to write. Clearing loaded_ makes the next use read the document again.
void QVRealWorldAlarms::onStop() {
    if (loaded_) save();
    pending_.reset();
    stopAllTimers();
    schedule_.clear();
    loaded_ = false;
}

} // namespace qv
