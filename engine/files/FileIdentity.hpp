#pragma once
// Which file a path names at this moment. A program that keeps a file open (a database
// connection kept for the life of a store) compares it with the one it opened, to notice that
// the file was deleted or replaced by another one (renamed over it) since.

#include <optional>
#include <string>

namespace engine::files {

struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path`, or nullopt when there is none.
std::optional<FileIdentity> fileIdentity(const std::string& path);

} // namespace engine::files
