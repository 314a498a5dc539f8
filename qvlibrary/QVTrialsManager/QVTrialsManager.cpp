/*
 * Turns elapsed wall-clock time into credit. Construction completes a params table and lets the
 * factory in it build the persistence model; later calls read the table, the model and QVCredits
 * afresh, so no balance or setting is cached here. `check` drives the refill: it measures the
 * elapsed seconds, restarts the period and hands the number of whole periods to `update`, which
 * clamps the change and passes it to the credit. `timeToUpdate` and `checkForNegativeTime` also
 * store an instant when the model has none.
 */
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManagerFilePersistenceModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A value of another type is replaced as well as a missing one, so later reads find a number.
void fillNumber(const TablePtr& params, const char* field, double fallback) {
    if (!params->get(field).isNumber()) params->set(field, fallback);
}

void fillString(const TablePtr& params, const char* field, const char* fallback) {
    if (!params->get(field).isString()) params->set(field, fallback);
}

void expectNumber(const char* operation, const Value& value, bool withValue) {
    if (value.isNumber()) return;
    std::string message = "ERROR : QVTrialsManager : " + std::string(operation) +
                          " - expected type number on argument #2 got " + std::string(value.typeName()) +
                          " instead";
    if (withValue) message += ", with value " + value.toString();
    raiseAssertion(message);
}

// NaN fails the comparison and infinity fails `isfinite`, so both are refused along with 0 and
// negative values. `check` divides by this number.
void expectPositivePeriod(const char* operation, double updateTime) {
    if (updateTime > 0 && std::isfinite(updateTime)) return;
    raiseError("QVTrialsManager", operation,
               "updateTime must be a number above 0, got " + engine::formatNumber(updateTime));
}

} // namespace

std::shared_ptr<QVTrialsManager> QVTrialsManager::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    if (!params->get("persistenceModel").asObjectOf<TrialsPersistenceModelFactory>())
        params->set("persistenceModel", Value(QVTrialsManagerFilePersistenceModel::factory()));
    fillString(params, "key", kTrialsManagerDefaultKey);
    fillString(params, "trialsCredit", kTrialsManagerDefaultCredit);
    fillNumber(params, "trialsForUpdate", 1);
    fillNumber(params, "maxTrials", 50);
    fillNumber(params, "minTrials", 0);
    fillNumber(params, "updateTime", 10);
    // Runs ahead of the factory, so a refused period leaves no model and no stored record behind.
    expectPositivePeriod("new", params->get("updateTime").asNumber());

    auto manager = std::make_shared<QVTrialsManager>();
    // The manager holds the caller's own table, not a copy: later changes to it take effect here.
    manager->params_ = params;
    // The defaults have to be filled in by now, since a factory may read them; DBFactory takes
    // `key` from this table.
    manager->model_ =
        params->get("persistenceModel").asObjectOf<TrialsPersistenceModelFactory>()->new_(params);
    return manager;
}

std::string QVTrialsManager::credit() const {
    return params_->get("trialsCredit").stringOr(kTrialsManagerDefaultCredit);
}

double QVTrialsManager::number(const char* field) const {
    return params_->get(field).numberOr(0);
}

// The table can change without passing through `setUpdateTime`, so the period is validated again
// wherever it enters a calculation.
double QVTrialsManager::checkedUpdateTime(const char* operation) const {
    const double updateTime = params_->get("updateTime").numberOr(0);
    expectPositivePeriod(operation, updateTime);
    return updateTime;
}

long long QVTrialsManager::lastUpdateOrNow() {
    if (const auto last = model_->getLastUpdateTime()) return *last;
    // A model without an instant (init never ran) starts its period now.
    const long long now = engine::wallclock::osTime();
    model_->setLastUpdateTime(now);
    model_->save();
    return now;
}

// An instant already in the model is kept, so repeated calls do not restart a running period.
void QVTrialsManager::init() {
    if (model_->getLastUpdateTime()) return;
    model_->setLastUpdateTime(engine::wallclock::osTime());
    model_->save();
}

void QVTrialsManager::check(bool dontSave) {
    const double updateTime = checkedUpdateTime("check");
    const long long now = engine::wallclock::osTime();
    const double step = getTrialsForUpdate();
    // The sign of the step picks the bound that matters: the maximum when refilling, the minimum
    // when draining.
    if ((step > 0 && isMaxed()) || (step < 0 && isMin())) {
        // No time accumulates while the allowance stands at its bound.
        model_->setLastUpdateTime(now);
        model_->save();
    }
    // Once the instant has been reset above, this comes to 0 and no period is applied. A clock set
    // back gives a negative value, which also falls short of the period.
    const double elapsed = static_cast<double>(now - lastUpdateOrNow());
    if (elapsed >= updateTime) {
        // With a period of 10 and 25 seconds elapsed, floor(2.5) gives 2 periods, and the next one
        // counts from now. The instant is stored before the credit moves, so these periods are
        // already used up when `update` runs.
        const double times = std::floor(elapsed / updateTime);
        model_->setLastUpdateTime(now);
        model_->save();
        update(times, dontSave);
    }
}

void QVTrialsManager::update(double times, bool dontSave) {
    const double step = getTrialsForUpdate() * times;
    const double balance = getCurrentTrials();
    // Limits the change, not the balance, because the credit is moved by adding. With bounds 0 and
    // 50, balance 49 and step 3: min(1, 3) = 1, then max(-49, 1) = 1. A balance of 60 gives -10,
    // so a direct call brings it back to 50.
    const double delta = std::max(getMinTrials() - balance, std::min(getMaxTrials() - balance, step));
    if (delta == 0) return;
    QVCredits().addCredits(credit(), Value(delta), dontSave);
}

// Goes negative when periods are waiting for `check`: a period of 10 with 25 seconds elapsed gives
// -15.
double QVTrialsManager::timeToUpdate() {
    const double updateTime = checkedUpdateTime("timeToUpdate");
    return updateTime - static_cast<double>(engine::wallclock::osTime() - lastUpdateOrNow());
}

Value QVTrialsManager::getLastUpdateTime() {
    const auto last = model_->getLastUpdateTime();
    return last ? Value(*last) : Value();
}

double QVTrialsManager::getCurrentTrials() {
    return QVCredits().getCredits(credit()).numberOr(0);
}

double QVTrialsManager::addCurrentTrials(double amount) {
    return QVCredits().addCredits(credit(), Value(amount));
}

double QVTrialsManager::getMaxTrials() const {
    return number("maxTrials");
}

void QVTrialsManager::setMaxTrials(const Value& maxTrials) {
    expectNumber("setMaxTrials", maxTrials, true);
    params_->set("maxTrials", maxTrials);
}

double QVTrialsManager::getMinTrials() const {
    return number("minTrials");
}

void QVTrialsManager::setMinTrials(const Value& minTrials) {
    expectNumber("setMinTrials", minTrials, true);
    params_->set("minTrials", minTrials);
}

double QVTrialsManager::getTrialsForUpdate() const {
    return number("trialsForUpdate");
}

void QVTrialsManager::setTrialsForUpdate(const Value& trialsForUpdate) {
    expectNumber("setTrialsForUpdate", trialsForUpdate, false);
    params_->set("trialsForUpdate", trialsForUpdate);
}

double QVTrialsManager::getUpdateTime() const {
    return number("updateTime");
}

// Both checks come before the write, so a refused value leaves the previous period in force.
void QVTrialsManager::setUpdateTime(const Value& updateTime) {
    expectNumber("setUpdateTime", updateTime, false);
    expectPositivePeriod("setUpdateTime", updateTime.asNumber());
    params_->set("updateTime", updateTime);
}

// Compares with <= because `addCurrentTrials` or a lowered maximum can leave the balance above the
// bound.
bool QVTrialsManager::isMaxed() {
    return getMaxTrials() <= getCurrentTrials();
}

bool QVTrialsManager::isMin() {
    return getCurrentTrials() <= getMinTrials();
}

double QVTrialsManager::timeToTrials(double trials) {
    const double updateTime = checkedUpdateTime("timeToTrials");
    const double balance = getCurrentTrials();
    const double delta = trials - balance;
    const double step = getTrialsForUpdate();
    // Tested before the step, so a target equal to the balance takes 0 seconds even when the step
    // is 0.
    if (delta == 0) return 0;
    if (step > 0) {
        if (delta < 0) return kInfinity;
        if (getMaxTrials() <= balance) return 0;
        // From balance 10 to 13 with step 1 and period 10: 3 * 10 / 1 = 30 seconds.
        return delta * updateTime / step;
    }
    if (step < 0) {
        if (delta > 0) return kInfinity;
        if (balance <= getMinTrials()) return 0;
        // Both `delta` and `step` are negative here, so the result is positive.
        return delta * updateTime / step;
    }
    return kInfinity;
}

double QVTrialsManager::timeToMinTrials() {
    return timeToTrials(getMinTrials());
}

double QVTrialsManager::timeToMaxTrials() {
    return timeToTrials(getMaxTrials());
}

double QVTrialsManager::timeToFullTrials() {
    return timeToMaxTrials();
}

QVTrialsManager::NegativeTime QVTrialsManager::checkForNegativeTime(bool shouldFix) {
    const long long now = engine::wallclock::osTime();
    const double diff = static_cast<double>(now - lastUpdateOrNow());
    if (diff < 0 && shouldFix) {
        model_->setLastUpdateTime(now);
        model_->save();
    }
    // Describes the state found before any correction: last update 1000 and now 940 give true, 60
    // and -60, even when the instant has just been moved.
    return {diff < 0, std::abs(diff), diff};
}

} // namespace qv
