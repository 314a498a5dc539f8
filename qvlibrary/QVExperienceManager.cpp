/*
 * Keeps a level and the experience within it, turning experience into levels through a caller's
 * function. new_ checks the params and has the factory build the model, which holds both numbers;
 * the manager itself caches neither. Experience changes pass through setExperience into update,
 * which calls increaseLevel, and so setLevel, for each completed level. setLevel can also be
 * called directly, and then starts the level at experience 0.
 */
#include "qvlibrary/QVExperienceManager.hpp"

#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "ExperienceManager";

} // namespace

std::shared_ptr<QVExperienceManager> QVExperienceManager::new_(const TablePtr& params) {
    const auto factory =
        params ? params->get("persistentModel").asObjectOf<ExperiencePersistentModelFactory>() : nullptr;
    if (!factory) raiseAssertion("ERROR : ExperienceManager : Missing persistentModel");
    if (params->get("id").isNil()) raiseAssertion("ERROR : ExperienceManager : Missing ExperienceManager id");
    const Value maxLevel = params->get("maxLevel");
    // NaN is refused because ordered comparisons with it are false, so isMaxed could never become
    // true.
    if (!maxLevel.isNumber() || std::isnan(maxLevel.asNumber()))
        raiseError(kUnit, "new", "maxLevel must be a number");
    if (!params->get("experienceFunction").isFunction())
        raiseError(kUnit, "new", "experienceFunction must be a function");

    auto manager = std::make_shared<QVExperienceManager>();
    manager->params_ = params;
    manager->id_ = params->get("id");
    manager->maxLevel_ = maxLevel.asNumber();
    manager->initialLevel_ = params->get("initialLevel").numberOr(1);
    manager->experienceFunction_ = params->get("experienceFunction");
    manager->model_ = factory->new_(params);
    return manager;
}

double QVExperienceManager::getLevel() {
    return model_->getLevel();
}

double QVExperienceManager::getExperience() {
    return model_->getExperience();
}

double QVExperienceManager::getExperienceForLevel(double level) {
    const engine::Args answer = experienceFunction_.call({Value(level)});
    // An answer that is missing or not a number becomes NaN, which update rejects.
    return answer.empty() ? std::nan("") : answer[0].numberOr(std::nan(""));
}

double QVExperienceManager::getAccumulatedExperience() {
    double sum = 0;
    const double level = getLevel();
    // At level 3 with experience 50 and requirements of 100 and 200 for levels 1 and 2, the result
    // is 350.
    for (double i = 1; i <= level - 1; ++i)
        sum += getExperienceForLevel(i);
    return sum + getExperience();
}

bool QVExperienceManager::isMaxed() {
    return getLevel() >= maxLevel_;
}

void QVExperienceManager::setLevel(double level) {
    const double previous = getLevel();
    model_->setLevel(level);
    model_->setExperience(0);
    model_->save();
    const Value action = params_->get("analyticsEventAction");
    // Going from level 2 to 5 runs three times, and each signal carries the level read back from
    // the model, 5, rather than 3, 4 and 5. A level equal to or below the previous one posts
    // nothing.
    for (double l = previous + 1; l <= level; ++l) {
        const double stored = getLevel();
        post(kQVExperienceLevelChanged, Table::of({{"level", stored}}));
        if (action.isString())
            sendEventHit("QV-Experience", action.asString(), Value(stored).toString(), stored);
    }
}

void QVExperienceManager::increaseLevel() {
    setLevel(getLevel() + 1);
}

void QVExperienceManager::reset() {
    setLevel(initialLevel_);
}

void QVExperienceManager::setExperience(double experience) {
    model_->setExperience(experience);
    update(true);
}

void QVExperienceManager::increaseExperience(double experience) {
    setExperience(getExperience() + experience);
}

void QVExperienceManager::update(bool dispatchExperienceNotification) {
    // Each completed level hands its surplus on as the new experience, with the signal on, until
    // a requirement is not met (or the top level is reached).
    for (;;) {
        // With experience 250 at level 1 and requirements of 100, 120 and 200, the passes leave
        // level 2 with 150, then level 3 with 30, where the loop ends.
        const double experience = model_->getExperience();
        if (experience < 0 || std::isnan(experience)) {
            model_->setExperience(0);
            dispatchExperienceNotification = true;
            continue;
        }
        if (isMaxed()) {
            model_->save();
            return;
        }
        const double level = getLevel();
        const double required = getExperienceForLevel(level);
        // Written as a negation so that NaN fails too. A requirement of 0 would be met on each
        // pass, and with an infinite maxLevel the loop would not end.
        if (!(required > 0))
            raiseError(kUnit, "update",
                       "experienceFunction gives no positive requirement for level " +
                           Value(level).toString());
        if (required > experience) {
            model_->save();
            if (dispatchExperienceNotification)
                post(kQVExperienceExperienceChanged, Table::of({{"experience", experience},
                                                                {"level", level},
                                                                {"experienceForNextLevel", required}}));
            return;
        }
        increaseLevel();
        // Must follow increaseLevel, which sets the experience to 0. The surplus is saved by the
        // pass that ends the loop.
        model_->setExperience(experience - required);
        dispatchExperienceNotification = true;
    }
}

void QVExperienceManager::post(const char* signal, const TablePtr& payload) {
    QVNotification::shared().notify(Value(Table::list({id_, Value(signal)})), {Value(payload)});
}

} // namespace qv
