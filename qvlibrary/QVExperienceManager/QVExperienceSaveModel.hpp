#pragma once
// The experience records of the database model: a repository over the record class
// "QVExperienceSave" that the application declares through the record layer (primary key `id`, of
// the type of the ids it gives its managers) with its table of the columns id, level and
// experience; the library neither declares the class nor creates the table. Loading adds the
// read-write number attributes `level` and `experience` to the class.
//
// Lookups bind the id as a statement parameter: an id is data, whatever text it holds.

#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

#include <memory>

namespace qv {

inline constexpr const char* kQVExperienceSaveClass = "QVExperienceSave";

class QVExperienceSave {
public:
    explicit QVExperienceSave(recordstore::ClassPtr records) : records_(std::move(records)) {}

    /// The first record whose primary key equals `id`, or null. Throws RecordStoreError.
    recordstore::RecordPtr find(const engine::Value& id);
    /// Inserts the record {id, level, experience} and gives it. Throws RecordStoreError (an id
    /// of the wrong type for the key among others).
    recordstore::RecordPtr insert(const engine::Value& id, double level, double experience);

    const recordstore::ClassPtr& recordClass() const { return records_; }

private:
    recordstore::ClassPtr records_;
};

struct QVExperienceSaveModel {
    /// The repository over the declared class, with the two attributes added (once per
    /// declaration). Without the declaration stops with "ERROR : QVExperienceSaveModel : load -
    /// Missing QVExperienceSave database declaration".
    static std::shared_ptr<QVExperienceSave> load();
};

} // namespace qv
