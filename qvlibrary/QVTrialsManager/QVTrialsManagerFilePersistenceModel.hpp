#pragma once
// The trials manager's default persistence model: the last update instant kept in the settings
// record under the manager's `key`, stored as {"lastUpdateTime": instant}.
//
// When the key holds no record yet, the model is a new record with `lastUpdateTime` = now that
// reaches the settings only at its first `save`; afterwards it is the stored record itself, so a
// set instant is also written by any later settings save.

#include "qvlibrary/QVTrialsManager/QVTrialsPersistenceModel.hpp"

#include <string>

namespace qv {

class QVTrialsManagerFilePersistenceModel : public TrialsPersistenceModel {
public:
    /// The model of `key` of the params.
    explicit QVTrialsManagerFilePersistenceModel(const engine::TablePtr& params);

    std::optional<long long> getLastUpdateTime() override;
    void setLastUpdateTime(long long instant) override;
    /// Writes the record under the key, saving the whole settings file.
    void save() override;

    /// The record that is (or will be) stored under the key.
    const engine::TablePtr& record() const { return record_; }

    /// The factory to put under `persistenceModel` of the params (the default).
    static const std::shared_ptr<TrialsPersistenceModelFactory>& factory();

private:
    std::string key_;
    engine::TablePtr record_;
};

} // namespace qv
