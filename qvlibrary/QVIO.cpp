/*
 * Turns a name and a folder into a path, passes whole-file reads and writes to engine::files, and
 * sorts the outcome into a status, an optional or a bool. Reading and writing both go through
 * pathOf first, so a name that isValidName rejects is reported and never reaches the file system.
 * readContentsOfFile folds the status of readFile into an optional, so its callers cannot tell an
 * absent file from a failed read. Nothing is kept between calls.
 */
#include "qvlibrary/QVIO.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <cerrno>

namespace qv {

std::string QVIO::reportText(const char* what, const std::string& path, const engine::files::Result& r,
                             const char* tail) {
    const int code = r.errorNumber != 0 ? r.errorNumber : -1;
    const std::string reason = r.message.empty() ? std::string("Unk") : r.message;
    return std::string("QVTableToFile: ") + what + " '" + path + "'" + tail + ". Code " +
           std::to_string(code) + ", Reason: " + reason;
}

bool QVIO::isValidName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound is "<=" so that a trailing slash is caught: for "a/" the first pass takes "a" and
    // sets start to 2, the size, and the second pass finds an empty part and rejects the name. For
    // "a/b" start goes 0, 2, 4 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> QVIO::pathOf(std::string_view name, engine::files::Folder directory) {
    if (!isValidName(name)) return std::nullopt;
    return engine::files::pathFor(name, directory);
}

FileReadResult QVIO::readFile(const std::string& fileName, engine::files::Folder directory) {
    FileReadResult result;
    auto path = pathOf(fileName, directory);
    if (!path) {
        sendErrorHit("QVTableToFile: Invalid file name '" + fileName + "'");
        result.status = FileReadStatus::Failed;
        return result;
    }
    engine::files::Result error;
    auto contents = engine::files::readFile(*path, &error);
    if (contents) {
        result.status = FileReadStatus::Read;
        result.contents = std::move(*contents);
        return result;
    }
    // Must come before the report below: a file that does not exist yet is a normal answer, and
    // only other errors send a hit.
    if (error.errorNumber == ENOENT) {
        result.status = FileReadStatus::Absent;
        return result;
    }
    sendErrorHit(reportText("Failed to read", *path, error, ""));
    result.status = FileReadStatus::Failed;
    return result;
}

std::optional<std::string> QVIO::readContentsOfFile(const std::string& fileName,
                                                    engine::files::Folder directory) {
    FileReadResult r = readFile(fileName, directory);
    if (r.status != FileReadStatus::Read) return std::nullopt;
    // The move is needed because a member of a local is not moved implicitly; without it the whole
    // content would be copied.
    return std::move(r.contents);
}

bool QVIO::writeContentsToFile(const std::string& fileName, engine::files::Folder directory,
                               std::string_view contents) {
    auto path = pathOf(fileName, directory);
    if (!path) {
        sendErrorHit("QVTableToFile: Invalid file name '" + fileName + "'");
        return false;
    }
    engine::files::Result r = engine::files::writeFile(*path, contents);
    if (!r) {
        sendErrorHit(reportText("Failed to write to file", *path, r, ""));
        return false;
    }
    return true;
}

} // namespace qv
