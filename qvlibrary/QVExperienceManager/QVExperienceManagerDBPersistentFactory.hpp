#pragma once
// The database model of the experience managers: one record of a QVExperienceSave repository per
// manager, the one whose primary key equals the manager's `id`. Making the model finds that
// record, or inserts {id, level = initialLevel, experience = 0} at once; the getters and setters
// work on the record and `save` updates its row. A database failure is reported as an error hit
// and never raised: the model then keeps its numbers in memory.

#include "qvlibrary/QVExperienceManager/QVExperiencePersistentModel.hpp"
#include "qvlibrary/QVExperienceManager/QVExperienceSaveModel.hpp"

namespace qv {

struct QVExperienceManagerDBPersistentFactory {
    /// A model module over the repository (normally QVExperienceSaveModel::load()).
    static std::shared_ptr<ExperiencePersistentModelFactory>
    createDBPersistent(const std::shared_ptr<QVExperienceSave>& persistent);
};

} // namespace qv
