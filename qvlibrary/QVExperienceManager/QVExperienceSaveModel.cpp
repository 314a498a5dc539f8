/*
 * Finds and inserts experience records through the record class, asking it for the name of its
 * primary key rather than assuming one. QVExperienceSaveModel::load prepares that class with its
 * number attributes and wraps it in a QVExperienceSave.
 */
#include "qvlibrary/QVExperienceManager/QVExperienceSaveModel.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>

namespace qv {

using engine::Table;
using engine::Value;

recordstore::RecordPtr QVExperienceSave::find(const Value& id) {
    const auto rows = records_->find(recordstore::Condition{records_->primaryKey() + " = ?", {id}});
    // Null here is what tells DBModel to insert a record.
    return rows.empty() ? nullptr : rows.front();
}

recordstore::RecordPtr QVExperienceSave::insert(const Value& id, double level, double experience) {
    return records_->create(
        Table::of({{Value(records_->primaryKey()), id}, {"level", level}, {"experience", experience}}));
}

std::shared_ptr<QVExperienceSave> QVExperienceSaveModel::load() {
    recordstore::ClassPtr declared = recordstore::PersistentClass::byName(kQVExperienceSaveClass);
    if (!declared)
        raiseError("QVExperienceSaveModel", "load", "Missing QVExperienceSave database declaration");
    const auto& attributes = declared->persistedAttributes();
    for (const char* name : {"level", "experience"}) {
        // An attribute that is already declared is skipped, so load can run again on the same
        // class.
        if (std::find(attributes.begin(), attributes.end(), name) != attributes.end()) continue;
        recordstore::AttributeOptions number;
        number.isa = "number";
        number.coerce = true;
        declared->has_p(name, number);
    }
    return std::make_shared<QVExperienceSave>(declared);
}

} // namespace qv
