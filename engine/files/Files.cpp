#include "engine/files/Files.hpp"

#include "engine/core/BackgroundJob.hpp"
#include "engine/files/FileIdentity.hpp"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::files {

namespace {

FolderSettings& settings() {
    static FolderSettings s;
    return s;
}

/// The full paths of the four folders, worked out when the folders are configured (the stores
/// ask for a path on every read and write, so a path is then its folder's text and the name).
/// Without a configured data folder there are none: the one SDL gives is asked for each time.
struct FolderPaths {
    bool known = false;
    std::string resource, documents, temporary, caches;
};

FolderPaths& folderPaths() {
    static FolderPaths paths;
    return paths;
}

FolderPaths pathsUnder(const std::string& resource, const std::string& data);

Result failure(int number) {
    return Result{false, number, std::strerror(number)};
}

/// Writes all of `contents` to `fd`, retrying when a signal interrupts; 0, or the errno of the
/// write that failed.
int writeAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        operationDone();
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

Result fromErrorCode(const std::error_code& ec) {
    if (!ec) return {};
    return Result{false, ec.value(), ec.message()};
}

} // namespace

OperationHook detail::operationHook = nullptr;

void setOperationHook(OperationHook hook) {
    detail::operationHook = hook;
}

std::string absolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec) return path;
    std::string out = full.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

void configure(const FolderSettings& s) {
    settings() = {absolutePath(s.resourceDir), absolutePath(s.dataDir)};
    folderPaths() = settings().dataDir.empty() ? FolderPaths{} : pathsUnder(settings().resourceDir, settings().dataDir);
    for (Folder f : {Folder::Documents, Folder::Temporary, Folder::Caches})
        makeDirectories(folderPath(f));
}

std::string defaultDataDir() {
    if (char* pref = SDL_GetPrefPath("Pottlebrook", "Pottlebrook")) {
        std::string path = pref;
        SDL_free(pref);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
    return (fs::current_path() / "pottlebrook-data").string();
}

std::string executableDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string path = base;
        SDL_free(base);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
    return {};
}

namespace {

// The read-only data folder when none is configured: for a program installed as PREFIX/bin/NAME
// whose data was installed to PREFIX/share/NAME, that folder; otherwise the executable's folder
// (the build tree keeps the data beside the program).
std::string defaultResourceDir() {
    // Found once: the program and its installed data do not move while it runs.
    static const std::string found = [] {
        const std::string dir = executableDir();
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        if (dir.empty() || ec || program.filename().empty()) return dir;
        const fs::path installed = fs::path(dir).parent_path() / "share" / program.filename();
        if (fs::path(dir).filename() == "bin" && fs::is_directory(installed, ec)) return installed.string();
        return dir;
    }();
    return found;
}

} // namespace

namespace {

FolderPaths pathsUnder(const std::string& resource, const std::string& data) {
    FolderPaths paths;
    paths.known = true;
    paths.resource = resource.empty() ? defaultResourceDir() : resource;
    paths.documents = (fs::path(data) / "Documents").string();
    paths.temporary = (fs::path(data) / "tmp").string();
    paths.caches = (fs::path(data) / "Caches").string();
    return paths;
}

const std::string& folderText(Folder folder, FolderPaths& unconfigured) {
    const FolderPaths* paths = &folderPaths();
    if (!paths->known) {
        unconfigured = pathsUnder(settings().resourceDir, defaultDataDir());
        paths = &unconfigured;
    }
    switch (folder) {
    case Folder::Resource:
        return paths->resource;
    case Folder::Documents:
        return paths->documents;
    case Folder::Temporary:
        return paths->temporary;
    case Folder::Caches:
        break;
    }
    return paths->caches;
}

} // namespace

std::string folderPath(Folder folder) {
    FolderPaths unconfigured;
    return folderText(folder, unconfigured);
}

std::string pathFor(std::string_view name, Folder folder) {
    FolderPaths unconfigured;
    const std::string& base = folderText(folder, unconfigured);
    if (name.empty()) return base;
    // A full path names itself, as joining paths does: it is not put inside the folder again.
    if (name.front() == '/' || base.empty()) return std::string(name);
    std::string path;
    path.reserve(base.size() + 1 + name.size());
    path += base;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

std::optional<std::string> readFile(const std::string& path, Result* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = failure(errno);
        return std::nullopt;
    }
    std::string contents;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        contents.append(buf, n);
    bool bad = std::ferror(f);
    int number = errno;
    std::fclose(f);
    if (bad) {
        if (error) *error = failure(number);
        return std::nullopt;
    }
    if (error) *error = {};
    return contents;
}

Result appendFile(const std::string& path, std::string_view contents) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return failure(errno);
    operationDone();
    if (int number = writeAll(fd, contents)) {
        ::close(fd);
        return failure(number);
    }
    if (::close(fd) != 0) return failure(errno);
    operationDone();
    return {};
}

Result writeFile(const std::string& path, std::string_view contents) {
    // The temporary name is unique to this process and call, and is created exclusively: two
    // writers (threads, or a parent and a forked child) never share one temporary file, and a
    // leftover of a killed writer is never reused.
    static std::atomic<unsigned long long> counter{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++ & 0xffffffffu);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failure(errno);
    operationDone();
    if (int number = writeAll(fd, contents)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failure(number);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int number = errno;
        ::unlink(temp.c_str());
        return failure(number);
    }
    operationDone();
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int number = errno;
        ::unlink(temp.c_str());
        return failure(number);
    }
    operationDone();
    return {};
}

Result renameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return failure(errno);
    operationDone();
    return {};
}

Result removeFile(const std::string& path) {
    if (std::remove(path.c_str()) != 0) return failure(errno);
    operationDone();
    return {};
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(info.st_dev),
                        static_cast<unsigned long long>(info.st_ino)};
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Result makeDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fromErrorCode(ec);
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void prefetchFolder(const std::string& path) {
    // Once a folder per program: the system keeps what it read. The jobs are kept too, since a
    // worker skips a job nobody holds any more.
    static std::map<std::string, BackgroundJobPtr> jobs;
    if (jobs.count(path)) return;
    auto& job = jobs[path];
    job = std::make_shared<BackgroundJob>([path] {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
            ::close(fd);
        }
    });
    BackgroundJob::start(job);
}

} // namespace engine::files
