/*
 * Holds a count between two bounds and reports its changes as runtime events. Increase, decrease
 * and reset all pass through setLives, which clamps the value, stores it and then calls dispatch.
 */
#include "qvlibrary/QVGameLivesManager.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<QVGameLivesManager> QVGameLivesManager::new_(const TablePtr& params) {
    auto manager = std::make_shared<QVGameLivesManager>(params);
    // Runs after make_shared because weak_from_this gives nothing inside the constructor, and the
    // event's `target` would be nil.
    manager->setLives(manager->initialLives_);
    return manager;
}

QVGameLivesManager::QVGameLivesManager(const TablePtr& given) {
    const TablePtr params =
        QVTable::insertDefaultKeys(given, Table::of({{"lives", 1}, {"maxLives", HUGE_VAL}, {"minLives", 0}}));
    initialLives_ = params->get("lives").numberOr(1);
    lives_ = initialLives_;
    maxLives_ = params->get("maxLives").numberOr(HUGE_VAL);
    minLives_ = params->get("minLives").numberOr(0);
}

void QVGameLivesManager::setLives(double value) {
    // NaN can come from infinite lives reduced by infinity; the count then stays as it was.
    if (std::isnan(value)) return;
    const double held = std::max(minLives_, std::min(maxLives_, value));
    if (held != lives_) {
        // Compared before lives_ is overwritten. With lives 5 and maxLives 3 the start is held at
        // 3, sent as "changed" with `increased` false.
        const bool increased = lives_ < held;
        lives_ = held;
        dispatch(kLivesEventPhaseChanged, increased);
    }
    // Stands outside the test for a change, so at 0 with minLives 0 a further decrease sends
    // "ended" again without "changed".
    if (lives_ == minLives_) dispatch(kLivesEventPhaseEnded);
}

void QVGameLivesManager::increaseLives(double value) {
    setLives(lives_ + value);
}

void QVGameLivesManager::decreaseLives(double value) {
    increaseLives(-value);
}

void QVGameLivesManager::resetLives() {
    setLives(initialLives_);
}

void QVGameLivesManager::dispatch(const char* phase, const Value& increased) {
    const std::shared_ptr<engine::Object> self = weak_from_this().lock();
    TablePtr event = Table::of({{"name", kLivesEvent},
                                {"phase", phase},
                                {"target", self ? Value(self) : Value()},
                                {"lives", lives_},
                                {"initialLives", initialLives_}});
    if (!increased.isNil()) event->set("increased", increased);
    dispatchRuntimeEvent(event);
}

} // namespace qv
