#pragma once
// The library's shared record database: loads the record layer, registers the attribute types
// `serializable` (a record or list, decoded from its JSON text) and `bool` (true exactly when the
// stored text, lower-cased, is "true"), and names the shared database file "data.db" in the
// documents folder.

#include "engine/files/Files.hpp"

#include <string>

namespace qv {

struct QVDB {
    /// "data.db"
    static const char* fileName();
    /// The full path of "data.db" in the current documents folder.
    static std::string path();
    /// Registers the two attribute types (done by every entry point of this unit; repeatable).
    static void load();
    /// Copies a database shipped with the app over "data.db" in the documents folder (closing the
    /// record layer's connection to it, and leaving no write-ahead log of the old file). True
    /// when it was copied.
    static bool copyDefaultDB(engine::files::Folder srcFolder, const std::string& srcFile);
};

} // namespace qv
