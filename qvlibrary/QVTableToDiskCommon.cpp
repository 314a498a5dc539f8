#include "qvlibrary/QVTableToDiskCommon.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <cerrno>

namespace qv {

namespace {

// A read: it opens the write-ahead log of a database in that mode, making the log file when there
// is none (the transaction that turns the mode on in a file made now runs without one).
constexpr const char* kOpenTheLog = "SELECT 1 FROM sqlite_master LIMIT 1";

// Held by a thread of this program while it opens and sets up a connection to a store's file, or
// closes one. Making a file (its log's mode written, its table created) and closing the last
// connection to one (which folds the log in and deletes it) write with the rollback journal and
// sync the disk while the file is locked to every other connection; on a slow disk that outlasts
// the busy time-out of another thread's connection setting up the same file (the frame thread's
// first read of a document while the writer thread makes the file for the first queued write).
// Once set up, the file is read and written through its write-ahead log, where readers never
// wait and writers wait only for each other's short transactions.
std::mutex& setupMutex() {
    // Never destroyed: a writer thread may close its connections after the program's statics
    // are gone.
    static auto* mutex = new std::mutex();
    return *mutex;
}

struct Activity {
    std::mutex mutex;
    std::condition_variable idle;
    long long pending = 0;
    int holding = 0; // writers that hold a failed job
};

Activity& activity() {
    // Never destroyed: a writer thread may end after the program's statics are gone.
    static auto* all = new Activity();
    return *all;
}

} // namespace

void WriterActivity::queued() {
    std::lock_guard lock(activity().mutex);
    ++activity().pending;
}

void WriterActivity::done() {
    Activity& a = activity();
    std::lock_guard lock(a.mutex);
    if (--a.pending == 0) a.idle.notify_all();
}

bool WriterActivity::waitUntilIdle() {
    Activity& a = activity();
    std::unique_lock lock(a.mutex);
    if (a.pending == 0 || a.holding > 0) return false;
    a.idle.wait(lock, [&] { return a.pending == 0 || a.holding > 0; });
    return true;
}

void WriterActivity::setHolding(bool holding) {
    Activity& a = activity();
    std::lock_guard lock(a.mutex);
    a.holding += holding ? 1 : -1;
    if (a.holding > 0) a.idle.notify_all();
}

std::string TableStoreBackend::documentKey(const std::string& fileName, engine::files::Folder directory) {
    // The full path: a document of one data folder says nothing about another one.
    return engine::files::pathFor(fileName, directory);
}

engine::Value TableStoreBackend::read(const std::string& fileName,
                                      std::optional<engine::files::Folder> directory,
                                      const std::optional<DocumentRef>& fallback) {
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    DocumentRead got = readDocument(params.fileName, params.directory);
    if (got.status == DocumentStatus::Found) return engine::Value(got.document);
    if (got.status != DocumentStatus::Failed && fallback)
        return readFromFallback(params.fileName, params.directory, *fallback);
    return engine::Value(false);
}

const char* QVTableToDiskCommon::defaultFileName() {
    return "data.txt";
}

QVTableToDiskCommon::Params
QVTableToDiskCommon::getDefaultParams(const std::string& fileName,
                                      std::optional<engine::files::Folder> directory) {
    return Params{fileName.empty() ? std::string(defaultFileName()) : fileName,
                  directory.value_or(kDefaultDirectory)};
}

bool QVTableToDiskCommon::open_connection_with_directory(StoreDatabase& store,
                                                         engine::files::Folder directory) {
    const auto& cls = store.recordClass;
    const std::string path = engine::files::pathFor(store.dbFilename, directory);
    std::unique_lock setup(setupMutex());
    if (store.opened && store.opened->path == path && cls->path() == path && cls->connection() != nullptr &&
        cls->connection() == store.opened->connection &&
        engine::files::fileIdentity(path) == store.opened->identity)
        return true;
    // A connection to a deleted or replaced file would read and write a file nobody else sees.
    const bool gone = store.opened && store.opened->path == path &&
                      engine::files::fileIdentity(path) != std::optional(store.opened->identity);
    if (cls->connection()) cls->close_connection();
    if (gone) removeLogOfAGoneFile(path, store.opened->identity, store.opened->log);
    store.opened.reset();
    engine::data::Database* db = nullptr;
    // The file is opened without waiting for the writers: it is set up already, as a rule, and
    // its setup then only reads. One that a writer is making at the same time can keep the
    // setup from its lock: it is tried once more when the writers are done.
    for (bool retry = false;; retry = true) {
        std::string failure;
        try {
            db = &cls->establish_connection("sqlite3", path);
        } catch (const std::exception& e) {
            failure = cls->name() + ": establish_connection to '" + path + "' failed: " + e.what();
        }
        if (failure.empty()) {
            db->setBusyTimeout(kBusyTimeoutMs);
            try {
                cls->execute(store.createStatement);
                // A read makes the write-ahead log a file made now starts with, so the log is known.
                cls->execute(kOpenTheLog);
            } catch (const std::exception& e) {
                cls->close_connection();
                failure = cls->name() + ": execute sql_create to '" + path + "' failed: " + e.what();
            }
        }
        if (failure.empty()) break;
        // The writers may need the lock to finish their jobs: it is let go while they are awaited.
        setup.unlock();
        const bool waited = !retry && WriterActivity::waitUntilIdle();
        if (!waited) {
            sendErrorHit(failure);
            return false;
        }
        setup.lock();
    }
    if (auto identity = engine::files::fileIdentity(path))
        store.opened = StoreDatabase::OpenFile{path, *identity, db, engine::files::fileIdentity(path + "-wal")};
    return true;
}

void QVTableToDiskCommon::removeLogOfAGoneFile(const std::string& path, const engine::files::FileIdentity& gone,
                                               const std::optional<engine::files::FileIdentity>& log) {
    // The frame thread's connections and the writer thread's notice on their own.
    static std::mutex mutex;
    static std::map<std::string, engine::files::FileIdentity> handled;
    std::lock_guard lock(mutex);
    auto it = handled.find(path);
    if (it != handled.end() && it->second == gone) return;
    handled[path] = gone;
    if (log && engine::files::fileIdentity(path + "-wal") == log) engine::data::removeLogFiles(path);
}

void QVTableToDiskCommon::close_connection_with_log(StoreDatabase& store) {
    std::lock_guard setup(setupMutex());
    store.opened.reset();
    const int code = store.recordClass->close_connection();
    if (code != 0)
        sendErrorHit(store.recordClass->name() + ": close_connection failed: " + std::to_string(code));
}

struct WriterConnections::Open {
    engine::data::Database db;
    engine::files::FileIdentity identity;
    std::optional<engine::files::FileIdentity> log;
};

WriterConnections::WriterConnections() = default;

WriterConnections::~WriterConnections() {
    std::lock_guard setup(setupMutex());
    open_.clear();
}

engine::data::Database* WriterConnections::open(const std::string& path, const std::string& createStatement,
                                                std::string& error) {
    std::lock_guard setup(setupMutex());
    auto it = open_.find(path);
    if (it != open_.end() && it->second->db.isOpen() && engine::files::fileIdentity(path) == it->second->identity)
        return &it->second->db;
    // A connection to a deleted or replaced file would write to a file nobody reads.
    if (it != open_.end()) {
        const bool gone = engine::files::fileIdentity(path) != std::optional(it->second->identity);
        const auto identity = it->second->identity;
        const auto log = it->second->log;
        open_.erase(it);
        if (gone) QVTableToDiskCommon::removeLogOfAGoneFile(path, identity, log);
    }
    auto opened = std::make_unique<Open>();
    if (opened->db.open(path) != 0) {
        error = "establish_connection to '" + path + "' failed: " + opened->db.errorMessage();
        return nullptr;
    }
    opened->db.setBusyTimeout(QVTableToDiskCommon::kBusyTimeoutMs);
    if (opened->db.exec(createStatement) != 0 || opened->db.exec(kOpenTheLog) != 0) {
        error = "execute sql_create to '" + path + "' failed: " + opened->db.errorMessage();
        return nullptr;
    }
    auto identity = engine::files::fileIdentity(path);
    if (!identity) {
        error = "establish_connection to '" + path + "' failed: the file is gone";
        return nullptr;
    }
    opened->identity = *identity;
    opened->log = engine::files::fileIdentity(path + "-wal");
    return &(open_[path] = std::move(opened))->db;
}

void WriterConnections::close(const std::string& path) {
    std::lock_guard setup(setupMutex());
    open_.erase(path);
}

void WriterConnections::foldLogs() {
    for (auto& [path, opened] : open_)
        if (opened->db.isOpen()) opened->db.checkpoint(engine::data::Database::Checkpoint::Passive);
}

std::vector<std::string> WriterConnections::storeRows(const std::string& path, const std::string& createStatement,
                                                      const std::string& recordClass, const std::string& unit,
                                                      const std::string& sql,
                                                      const std::vector<std::pair<std::string, std::string>>& rows) {
    if (rows.empty()) return {};
    std::string error;
    engine::data::Database* db = open(path, createStatement, error);
    if (!db) return {recordClass + ": " + error};
    std::string current = rows.front().first;
    std::string message;
    {
        engine::data::Transaction transaction(*db);
        bool ok = transaction.beginCode() == 0;
        for (std::size_t i = 0; ok && i < rows.size(); ++i) {
            current = rows[i].first;
            ok = db->run(sql, {engine::Value(rows[i].first), engine::Value(rows[i].second)}) == 0;
        }
        if (ok) {
            current = rows.back().first;
            ok = transaction.commit() == 0;
        }
        if (ok) return {};
        message = db->errorMessage();
    }
    // After a failure the next job starts from a connection opened afresh.
    close(path);
    return {unit + ": Failed to write to '" + current + "': " + message};
}

std::string QVTableToDiskCommon::utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

SaveFailure saveFailureOf(const std::string& report, const std::string& folderPath) {
    const auto says = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (report.find(word) != std::string::npos) return true;
        return false;
    };
    if (says({"No space left", "disk is full", "File too large", "quota exceeded"})) return SaveFailure::DiskFull;
    if (says({"Read-only file system", "readonly database", "Permission denied", "Operation not permitted"}))
        return SaveFailure::FolderNotWritable;
    if (!folderPath.empty()) {
        // The report does not say: a small file written beside the documents tells.
        const std::string probe = folderPath + "/.write-probe";
        const engine::files::Result written = engine::files::writeFile(probe, std::string(4096, ' '));
        engine::files::removeFile(probe);
        switch (written.ok ? 0 : written.errorNumber) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return SaveFailure::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return SaveFailure::FolderNotWritable;
        default:
            break;
        }
    }
    return SaveFailure::WriteFailed;
}

const char* saveFailureText(SaveFailure failure) {
    switch (failure) {
    case SaveFailure::DiskFull:
        return "the disk is full";
    case SaveFailure::FolderNotWritable:
        return "the data folder cannot be written";
    case SaveFailure::WriteFailed:
        break;
    }
    return "a write to the disk failed";
}

std::string tableToDBModulePath() {
    return configQV().libPath + "QVTableToDB";
}

std::string tableToFileModulePath() {
    return configQV().libPath + "QVTableToFile";
}

} // namespace qv
