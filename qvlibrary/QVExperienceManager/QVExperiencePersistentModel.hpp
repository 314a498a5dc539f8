#pragma once
// The protocol of an experience manager's persistence: where it keeps a level and the experience
// within it. Setters change the model in memory; `save` makes both durable. The manager
// (QVExperienceManager) and the two models (settings file, record database) stand on it.

#include "engine/core/Value.hpp"

#include <memory>

namespace qv {

class ExperiencePersistentModel {
public:
    virtual ~ExperiencePersistentModel() = default;
    virtual double getLevel() = 0;
    virtual void setLevel(double level) = 0;
    virtual double getExperience() = 0;
    virtual void setExperience(double experience) = 0;
    virtual void save() = 0;
};

/// A persistence model module (the `persistentModel` of a manager's params): `new_(params)` makes
/// the model of a manager from the manager's params, unchanged.
class ExperiencePersistentModelFactory : public engine::Object {
public:
    virtual std::shared_ptr<ExperiencePersistentModel> new_(const engine::TablePtr& params) = 0;
};

} // namespace qv
