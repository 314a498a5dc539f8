#pragma once
// The reader of levels exported from the 2D map editor. An export is a data module: one record
// {layers = [{items = [...]}, ...], links = [{from, to}, ...]} whose items may carry a `linkId`.
// Reading it resolves the links: each linked item gets `linksTo` (the items it links to) and
// `linksFrom` (the items that link to it), in the order of the links, so a game follows links
// without searching. Fields the reader does not name pass through untouched.
//
// The export is loaded once through the module registry (`require`), so every read of a path
// works on the same record. Each read first clears the two lists of every item that has a
// `linkId`, so a second read gives the same lists as the first.
//
// Exports are JSON files registered under a module name with registerExport. What is not part of
// an export as described (a layer without items, a link naming no item, a field of the wrong
// kind) is skipped with a warning that names it.

#include "engine/core/Value.hpp"
#include "engine/files/Files.hpp"

#include <string>

namespace qv {

struct QVDameReader {
    /// Registers `moduleName` as the export held by the JSON file `file` of `folder`. Its loader
    /// accepts only a relative path of plain names (no "..", no leading "/"), a file that can be
    /// read and a JSON text whose top level is an object; otherwise the load fails with a message
    /// naming the file and the fault (so `require` gives nil and reports the failure).
    static void registerExport(const std::string& moduleName, const std::string& file,
                               engine::files::Folder folder = engine::files::Folder::Resource);

    /// Loads the export of module path `filePath` through `require`, resolves its links in place
    /// and gives the export record. An export that cannot be loaded, or is no record, gives null
    /// with the warning "WARNING : QVDameReader : readFile - cannot load the export \"<path>\"".
    static engine::TablePtr readFile(const std::string& filePath);

    /// Resolves the links of an export record in place (what readFile does once it has it).
    static void resolveLinks(const engine::TablePtr& exportRecord);
};

} // namespace qv
