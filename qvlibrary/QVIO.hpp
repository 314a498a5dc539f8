#pragma once
// Whole-file read and write with error reports, byte for byte (no newline translation).
//
// Reads tell three cases apart: the file is absent (no report), it exists but cannot be read
// (reported), or it was read. A write replaces the file atomically (a temporary file beside it,
// flushed to disk, then renamed over the old one), so a failed or interrupted write leaves the
// old contents; it answers false when anything failed. Reports go through the error-hit hook and
// begin with "QVTableToFile: "; the code is the system's error number or -1, the reason its
// message or "Unk".

#include "engine/files/Files.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class FileReadStatus { Read, Absent, Failed };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Absent;
    std::string contents;
};

struct QVIO {
    /// Whether a document or file name can form a path: not empty, relative, no "." or ".."
    /// component, no backslash and no NUL.
    static bool isValidName(std::string_view name);
    /// The report of a failed file operation: "QVTableToFile: <what> '<path>'<tail>. Code <errno>,
    /// Reason: <message>".
    static std::string reportText(const char* what, const std::string& path, const engine::files::Result& r,
                                  const char* tail);
    /// The path of a name in a folder, or nullopt when the name is not valid.
    static std::optional<std::string> pathOf(std::string_view name, engine::files::Folder directory);

    /// Reads a whole file, telling absent from unreadable.
    static FileReadResult readFile(const std::string& fileName, engine::files::Folder directory);
    /// The whole content, or nullopt when the name is not valid, the file is absent or unreadable.
    static std::optional<std::string> readContentsOfFile(const std::string& fileName,
                                                         engine::files::Folder directory);
    /// Replaces the whole content atomically, creating the file when absent. False (reported)
    /// when the name is not valid or the write failed.
    static bool writeContentsToFile(const std::string& fileName, engine::files::Folder directory,
                                    std::string_view contents);
};

} // namespace qv
