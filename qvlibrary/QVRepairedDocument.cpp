/*
 * Chooses a name for the damaged document, reports the repair and writes the original under that
 * name.
 */
#include "qvlibrary/QVRepairedDocument.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"

namespace qv {

std::string QVRepairedDocument::keepAside(const engine::Value& original, const std::string& fileName,
                                          engine::files::Folder directory) {
    QVTableToDisk& store = QVTableToDisk::shared();
    // The predicate tells asideName which names already hold a readable document.
    const std::string aside = QVTableToDiskCommon::asideName(
        fileName, [&](const std::string& name) { return !store.read(name, directory).isNil(); });
    // Sent before the write, so the repair is reported even when the copy fails.
    sendErrorHit("QVRepairedDocument: Document '" + fileName + "' held values that were repaired; kept aside as '" +
                 aside + "'.");
    return store.write(original, aside, directory) ? aside : std::string();
}

} // namespace qv
