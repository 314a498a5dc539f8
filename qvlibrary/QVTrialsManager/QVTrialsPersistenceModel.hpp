#pragma once
// The protocol of a trials manager's persistence: where it keeps its last update instant. The
// manager (QVTrialsManager) and its models (the settings-file model, the record-database model)
// both stand on it, so a model needs nothing of the manager.

#include "engine/core/Value.hpp"

#include <memory>
#include <optional>

namespace qv {

/// The settings key a manager and its model use when the params name none.
inline constexpr const char* kTrialsManagerDefaultKey = "kTrialsManagerDefaultKey";

/// Where a trials manager keeps its last update instant.
class TrialsPersistenceModel {
public:
    virtual ~TrialsPersistenceModel() = default;
    /// The stored instant, or none.
    virtual std::optional<long long> getLastUpdateTime() = 0;
    virtual void setLastUpdateTime(long long instant) = 0;
    virtual void save() = 0;
};

/// A persistence model module: `new_(params)` makes the model of a manager's params.
class TrialsPersistenceModelFactory : public engine::Object {
public:
    virtual std::shared_ptr<TrialsPersistenceModel> new_(const engine::TablePtr& params) = 0;
};

} // namespace qv
