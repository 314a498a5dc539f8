#pragma once
// The program's folders and whole-file operations.
//
// Resource is the read-only game data (next to the executable, or given on the command line);
// Documents, Caches and Temporary live under the data folder (SDL's preference path by default,
// or a folder given on the command line; tests always give a temporary one). Writes go to a
// temporary file that is renamed into place, so a file is never left half-written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

enum class Folder { Resource, Documents, Temporary, Caches };

struct FolderSettings {
    std::string resourceDir; // read-only game data
    std::string dataDir;     // holds Documents/, Caches/ and tmp/
};

/// Sets the folders (creating Documents, Caches and tmp under dataDir). Called once at start-up,
/// and by tests with a temporary data folder. Relative folders are made absolute here, against
/// the current folder, so every path handed out is absolute: a path given back to pathFor (a
/// picture written to Temporary and then shown from it) is then not joined to its folder twice.
void configure(const FolderSettings& settings);
/// `path` made absolute against the current folder and normalised ("a/./b/" gives "<cwd>/a/b");
/// an empty path stays empty, and a path that cannot be made absolute is given back as it is.
std::string absolutePath(const std::string& path);
/// The data folder SDL gives this program, or "./pottlebrook-data" when it gives none.
std::string defaultDataDir();
/// The folder of the running executable ("" when unknown).
std::string executableDir();

/// The full path of a folder.
std::string folderPath(Folder folder);
/// The full path of `name` inside a folder. An empty name gives the folder itself.
std::string pathFor(std::string_view name, Folder folder = Folder::Resource);

/// Outcome of a file operation: ok, or the system's error number and message.
struct Result {
    bool ok = true;
    int errorNumber = 0;
    std::string message;
    explicit operator bool() const { return ok; }
};

/// The whole contents of a file, or nullopt (with `error` filled) when it cannot be read.
std::optional<std::string> readFile(const std::string& path, Result* error = nullptr);
/// Writes a whole file atomically: a temporary file beside it, flushed, then renamed into place.
Result writeFile(const std::string& path, std::string_view contents);
/// Adds `contents` at the end of a file (made when absent), for logs that grow a line at a time.
Result appendFile(const std::string& path, std::string_view contents);
Result renameFile(const std::string& from, const std::string& to);
Result removeFile(const std::string& path);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
/// Creates a folder and its parents.
Result makeDirectories(const std::string& path);
/// The names (not paths) in a folder, sorted; empty when it cannot be listed.
std::vector<std::string> listDirectory(const std::string& path);
/// Has the system read every file under the folder into its cache, from a worker thread, so that
/// reading them later (pictures, sounds, scripts as screens open) finds them in memory instead of
/// waiting for the storage. Returns at once; a folder that cannot be walked is skipped.
void prefetchFolder(const std::string& path);

// Fault injection for tests. When a hook is set, every step that changes stored data calls it
// right after the step is done: a file created, written, synced, closed, renamed or removed
// here, and a database statement or script run by engine/data. A test that stops the process
// from the hook at its k-th call sees what a crash at that point leaves on disk. No hook is set
// in the program; unset, a step costs one test of a pointer.
using OperationHook = void (*)();
void setOperationHook(OperationHook hook);
namespace detail {
extern OperationHook operationHook;
}
/// Tells the hook, when one is set, that a step that changes stored data is done.
inline void operationDone() {
    if (detail::operationHook) detail::operationHook();
}

} // namespace engine::files
