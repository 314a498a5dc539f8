/*
 * Grants trial credits for elapsed wall-clock time, with just the time of the last refill in the
 * settings and the balance in the credits store. init completes the params and starts the clock;
 * check turns elapsed time into whole periods, moves the stored time on and passes the count to
 * update, which tops up the credit. No timer runs here, so a refill waits for a call. init comes
 * first, since refills and queries read the params it keeps.
 */
#include "qvlibrary/old/QVTrialsManager-v1.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVTrialsManager";

std::unique_ptr<QVTrialsManagerv1>& sharedSlot() {
    static std::unique_ptr<QVTrialsManagerv1> slot;
    return slot;
}

double now() {
    return static_cast<double>(engine::wallclock::osTime());
}

/// The stored time of the last refill, or none.
std::optional<double> storedTime() {
    const TablePtr record = QVSettings().read(kTrialsManagerKey).tableOr();
    const Value time = record ? record->get("lastUpdateTime") : Value();
    // A NaN would make check's `elapsed < updateTime` false and let a refill through, so it counts
    // as no time.
    if (!time.isNumber() || !std::isfinite(time.asNumber())) return std::nullopt;
    return time.asNumber();
}

void storeTime(double time) {
    QVSettings().write(kTrialsManagerKey, Value(Table::of({{"lastUpdateTime", time}})));
}

} // namespace

QVTrialsManagerv1& QVTrialsManagerv1::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVTrialsManagerv1>();
    return *slot;
}

// Stored time and credit survive, so the next init carries on from the old refill time.
void QVTrialsManagerv1::resetShared() {
    sharedSlot().reset();
}

void QVTrialsManagerv1::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVTrialsManagerv1ModuleName, [](const std::string& name) {
        shared();
        return Value(std::make_shared<ModuleValue<QVTrialsManagerv1>>(name, [] { return &shared(); }));
    });
}

void QVTrialsManagerv1::init(const TablePtr& given) {
    TablePtr params = QVTable::insertDefaultKeys(given, Table::of({{"trialsCredit", "kCreditTrial"},
                                                                   {"trialsForUpdate", 1},
                                                                   {"maxTrials", 50},
                                                                   {"updateTime", 10}}));
    const Value updateTime = params->get("updateTime");
    // Written as a negated comparison so that NaN is refused too; check divides by this value.
    if (!updateTime.isNumber() || !(updateTime.asNumber() > 0))
        raiseError(kUnit, "init", "updateTime must be a number above 0, got " + updateTime.toString());
    params_ = params;
    // An existing time stays, so time spent with the program closed counts as well.
    if (!storedTime()) storeTime(now());
}

const TablePtr& QVTrialsManagerv1::kept(const char* operation) const {
    if (!params_) raiseError(kUnit, operation, "init must run first");
    return params_;
}

double QVTrialsManagerv1::lastUpdateTime() {
    if (auto time = storedTime()) return *time;
    // A record lost since init starts the count again from now.
    const double time = now();
    storeTime(time);
    return time;
}

double QVTrialsManagerv1::balance() const {
    return QVCredits().getCredits(params_->get("trialsCredit").toString()).numberOr(0);
}

void QVTrialsManagerv1::check() {
    const TablePtr& params = kept("check");
    const double updateTime = params->get("updateTime").asNumber();
    const double current = now();
    const double elapsed = current - lastUpdateTime();
    // A clock set back gives a negative elapsed time and ends here too.
    if (elapsed < updateTime) return;
    // With updateTime 10 and 37 seconds elapsed this is 3 periods; the other 7 seconds are
    // dropped.
    const double periods = std::floor(elapsed / updateTime);
    // Stored before the credit is added, so an update that fails cannot grant the same periods
    // twice.
    storeTime(current);
    update(periods);
}

void QVTrialsManagerv1::update(std::optional<double> multipleUpdates) {
    const TablePtr& params = kept("update");
    const double max = params->get("maxTrials").numberOr(50);
    const double have = balance();
    // Above the maximum, `max - have` is negative and would take credits away.
    if (have >= max) return;
    double step = params->get("trialsForUpdate").numberOr(1);
    if (multipleUpdates) step *= *multipleUpdates;
    // With 48 of 50 held and a step of 3, min(3, 2) adds 2.
    QVCredits().addCredits(params->get("trialsCredit").toString(), Value(std::min(step, max - have)));
}

double QVTrialsManagerv1::timeToUpdate() {
    const TablePtr& params = kept("timeToUpdate");
    // With updateTime 10, a refill 4 seconds ago gives 6, one 13 seconds ago gives -3.
    return params->get("updateTime").asNumber() - (now() - lastUpdateTime());
}

bool QVTrialsManagerv1::isMaxed() {
    return balance() >= kept("isMaxed")->get("maxTrials").numberOr(50);
}

double QVTrialsManagerv1::timeToFullTrials() {
    const TablePtr& params = kept("timeToFullTrials");
    if (isMaxed()) return 0;
    return (params->get("maxTrials").numberOr(50) - balance()) * params->get("updateTime").asNumber();
}

} // namespace qv
