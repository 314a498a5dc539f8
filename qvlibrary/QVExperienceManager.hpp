#pragma once
// A level and the experience gathered within it, for whatever the caller names by an `id`. Each
// level needs the amount `experienceFunction(level)`; reaching it raises the level by one and
// carries the surplus into the next level (the experience starts again at 0 on each level). The
// two numbers are kept through a persistence model of the caller's choice (the settings-file model
// or the database model, QVExperienceManager/).
//
// Params (no defaults are filled in; the record is handed unchanged to the model's `new_`):
// id (required), persistentModel (required, an ExperiencePersistentModelFactory), initialLevel,
// maxLevel (required number; infinity for no limit), experienceFunction (required function of a
// level giving a positive requirement), analyticsEventAction (optional text).
//
// Signals on the shared notification centre:
//   {id, "QVExperienceLevelChanged"}      {level: the level stored}, once per level gained
//   {id, "QVExperienceExperienceChanged"} {experience, level, experienceForNextLevel}, after a
//                                         change that completes no level, below maxLevel
// With analyticsEventAction, each level signal is followed by the event hit ("QV-Experience",
// action, the level as text, the level).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVExperienceManager/QVExperiencePersistentModel.hpp"

#include <memory>

namespace qv {

inline constexpr const char* kQVExperienceLevelChanged = "QVExperienceLevelChanged";
inline constexpr const char* kQVExperienceExperienceChanged = "QVExperienceExperienceChanged";

class QVExperienceManager : public engine::Object {
public:
    /// Without persistentModel stops with "ERROR : ExperienceManager : Missing persistentModel";
    /// without id with "ERROR : ExperienceManager : Missing ExperienceManager id" (the model is
    /// checked first); without a number maxLevel or a function experienceFunction with an
    /// assertion as well.
    static std::shared_ptr<QVExperienceManager> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "QVExperienceManager"; }

    double getLevel();
    /// Stores the level with experience 0 and saves; then one level signal (and hit) for every
    /// level above the previous one, each carrying the level stored.
    void setLevel(double level);
    void increaseLevel();
    double getExperience();
    double getExperienceForLevel(double level);
    /// The requirements of levels 1 to level - 1, plus the current experience.
    double getAccumulatedExperience();
    /// Stores the experience, then `update` with the experience signal on.
    void setExperience(double experience);
    /// setExperience with the experience + amount (a negative amount lowers it).
    void increaseExperience(double experience);
    bool isMaxed();
    double getMaxLevel() const { return maxLevel_; }
    /// setLevel(initialLevel).
    void reset();
    /// After an experience change: a negative experience is raised to 0; below maxLevel every
    /// requirement the experience meets completes a level (the surplus carried); then the model
    /// is saved, and the experience signal posted when asked for. At maxLevel: saved only, and
    /// the experience is not limited. A requirement that is not above 0 stops with an assertion.
    void update(bool dispatchExperienceNotification);

    const engine::Value& id() const { return id_; }
    const engine::TablePtr& params() const { return params_; }
    const std::shared_ptr<ExperiencePersistentModel>& persistentModel() const { return model_; }

private:
    void post(const char* signal, const engine::TablePtr& payload);

    engine::TablePtr params_;
    engine::Value id_;
    std::shared_ptr<ExperiencePersistentModel> model_;
    engine::Value experienceFunction_;
    double maxLevel_ = 0;
    double initialLevel_ = 1;
};

} // namespace qv
