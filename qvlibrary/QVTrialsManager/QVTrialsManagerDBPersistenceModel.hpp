#pragma once
// The trials managers' database record class: the application's declaration of the record class
// "QVTrialsManagerPersistence" (primary key `id`, a string holding the manager's key), which
// loading this unit extends with the number attribute `lastUpdateTime`.

#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

namespace qv {

inline constexpr const char* kQVTrialsManagerPersistenceClass = "QVTrialsManagerPersistence";

struct QVTrialsManagerDBPersistenceModel {
    /// The declared class with `lastUpdateTime` added (once per declaration). Without the
    /// declaration stops with "ERROR :: QVTrialsManagerDBPersistenceModel :: QVTrialsManager ::
    /// Missing QVTrialsManagerPersistence database declaration in ModelDeclarations. Check usage
    /// details in QVTrialsManager header".
    static recordstore::ClassPtr load();
};

} // namespace qv
