#pragma once
// The settings-file model of the experience managers: the record {level, experience} stored in the
// settings file under the manager's `id` (as text), or, when none is stored (or what is stored is
// not a record), a new one {level = initialLevel, experience = 0} that is not stored before the
// first `save`. Two managers with the same id and this model work on the same stored record.

#include "qvlibrary/QVExperienceManager/QVExperiencePersistentModel.hpp"

#include <string>

namespace qv {

class QVExperienceManagerFilePersistent : public ExperiencePersistentModel {
public:
    /// The model module to give as `persistentModel`.
    static const std::shared_ptr<ExperiencePersistentModelFactory>& factory();

    explicit QVExperienceManagerFilePersistent(const engine::TablePtr& params);
    double getLevel() override;
    void setLevel(double level) override;
    double getExperience() override;
    void setExperience(double experience) override;
    /// Writes the record under the id, which saves the whole settings file.
    void save() override;

    const engine::TablePtr& record() const { return record_; }

private:
    std::string key_;
    double initialLevel_ = 1;
    engine::TablePtr record_;
};

} // namespace qv
