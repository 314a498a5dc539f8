/*
 * Registers two attribute types with the record layer and looks after the one shared database file
 * in the documents folder. path() runs load first, and copyDefaultDB goes through path(), so
 * either call leaves the types registered; fileName() registers nothing. Replacing the file has a
 * fixed order: close, checkpoint, copy, remove the logs.
 */
#include "qvlibrary/QVDB.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Database.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <algorithm>
#include <cctype>

namespace qv {

const char* QVDB::fileName() {
    return "data.db";
}

std::string QVDB::path() {
    load();
    return engine::files::pathFor(fileName(), engine::files::Folder::Documents);
}

void QVDB::load() {
    using recordstore::AttributeType;
    // The check makes load repeatable: a type already registered under the name is kept.
    if (!recordstore::hasType("serializable")) {
        recordstore::registerType("serializable",
                                  AttributeType{[](const engine::Value& v) { return v.isTable(); },
                                                [](const engine::Value& v) -> std::optional<engine::Value> {
                                                    if (!v.isString()) return std::nullopt;
                                                    auto decoded = engine::json::decode(v.asString());
                                                    // Valid JSON is not enough: the text 12 decodes but
                                                    // is no table, so it is refused.
                                                    if (!decoded.ok() || !decoded.value.isTable())
                                                        return std::nullopt;
                                                    return decoded.value;
                                                }});
    }
    if (!recordstore::hasType("bool")) {
        recordstore::registerType(
            "bool", AttributeType{[](const engine::Value& v) { return v.isBoolean(); },
                                  [](const engine::Value& v) -> std::optional<engine::Value> {
                                      // A stored number reads as false, 1 included; only text can
                                      // give true.
                                      if (v.isNumber()) return engine::Value(false);
                                      if (!v.isString()) return std::nullopt;
                                      std::string s = v.asString();
                                      // tolower is undefined for most negative values, which a
                                      // plain char may hold, hence the cast to unsigned char.
                                      for (char& c : s)
                                          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                                      return engine::Value(s == "true");
                                  }});
    }
}

bool QVDB::copyDefaultDB(engine::files::Folder srcFolder, const std::string& srcFile) {
    // The shipped file replaces the database whole: the connection to the old file is closed and
    // its write-ahead log folded into it first (so a failed copy keeps it whole), and no log of
    // it is left to be read as the new file's.
    const std::string destination = path();
    recordstore::closeConnectionTo(destination);
    engine::data::checkpointFile(destination);
    if (copyFile(srcFile, srcFolder, fileName(), engine::files::Folder::Documents, true) != CopyFileResult::Copied)
        return false;
    // Reached only after a successful copy; a failed one returns above, before the old file's logs
    // are touched.
    engine::data::removeLogFiles(destination);
    return true;
}

} // namespace qv
