#pragma once
// A stored document that decodes but holds values the program cannot use (a balance that is no
// number, a clock without times) is repaired by its module in memory. Before the repaired one
// replaces it, the damaged document is kept aside in the table-to-disk store, the way the store
// keeps a text that does not decode: under its name followed by "-corrupt-" and the UTC time.

#include "engine/core/Value.hpp"
#include "engine/files/Files.hpp"

#include <string>

namespace qv {

struct QVRepairedDocument {
    /// Stores `original` under the kept-aside name of `fileName` in `directory`, reports the
    /// repair as an analytics error hit, and answers the name (empty when the copy could not be
    /// written; the store reported why).
    static std::string keepAside(const engine::Value& original, const std::string& fileName,
                                 engine::files::Folder directory = engine::files::Folder::Documents);
};

} // namespace qv
