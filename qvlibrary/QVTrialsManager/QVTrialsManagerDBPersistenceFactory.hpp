#pragma once
// Persistence models of the trials managers over a database record class: one record per
// manager key (`id` = the key) holding `lastUpdateTime`.
//
// The model made for a manager looks up the record of its key; when there is none it creates one
// with `lastUpdateTime` = now and saves it at once. The model caches the instant; setting it sets
// the cache and the record's attribute, and `save` saves the record. A database failure is
// reported as an error hit and never raised: the model then keeps its instant in memory.

#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsPersistenceModel.hpp"

namespace qv {

struct QVTrialsManagerDBPersistenceFactory {
    /// A persistence model module (for `persistenceModel` of the params) over the record class
    /// `persistence` (normally QVTrialsManagerDBPersistenceModel::load()).
    static std::shared_ptr<TrialsPersistenceModelFactory>
    createDBPersistence(const recordstore::ClassPtr& persistence);
};

} // namespace qv
