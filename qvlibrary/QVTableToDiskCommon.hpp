#pragma once
// What the table-to-disk store's units share: the backend protocol `TableStoreBackend`, the
// default document name and folder, and the open and close steps of the store's databases
// ("tables.db" and "QVTableToDiskMetadata.db"). A connection stays open from the first read or
// write until the store is destroyed or an operation on it fails; before each use the file is
// looked at again, and a file that was deleted or replaced since is opened afresh.

#include "engine/core/Value.hpp"
#include "engine/files/FileIdentity.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

/// How a stored document read went.
enum class DocumentStatus {
    Found,       ///< the document was read and decoded
    Absent,      ///< there is no stored document of that name
    Failed,      ///< it may exist but could not be read (busy past the time-out, I/O error)
    Undecodable, ///< stored text that does not decode; a copy of it was kept aside
};

struct DocumentRead {
    DocumentStatus status = DocumentStatus::Absent;
    engine::TablePtr document;
};

/// The name and folder of a document that a read falls back to (a read's `default`).
struct DocumentRef {
    std::string fileName;
    std::optional<engine::files::Folder> directory;
};

/// One document of a write of several: its name and its content (a record or list).
struct DocumentToWrite {
    std::string fileName;
    engine::TablePtr content;
};

/// The database connections of the store's writer thread (engine connections of its own, never
/// the record layer's, which belong to the frame thread), one per database file, kept open
/// between jobs. A file deleted or replaced since is opened afresh, as the frame thread's
/// connections are.
class WriterConnections {
public:
    WriterConnections();
    ~WriterConnections();
    WriterConnections(const WriterConnections&) = delete;
    WriterConnections& operator=(const WriterConnections&) = delete;

    /// The open connection to the database file, with the busy time-out set and `createStatement`
    /// run; null with `error` set when it cannot be opened.
    engine::data::Database* open(const std::string& path, const std::string& createStatement,
                                 std::string& error);
    /// Closes the file's connection (after a failed job: the next one starts afresh).
    void close(const std::string& path);
    /// Folds each open file's write-ahead log into the file as far as nobody else is using it
    /// (a passive checkpoint: it never waits), so the file holds what was stored and the log
    /// starts over at the next commit.
    void foldLogs();

    /// Runs `sql` (two parameters: the row's name and text) once per row, in one transaction on
    /// the file's connection: every row is stored or none. Answers the failure texts (empty:
    /// stored): "<recordClass>: establish_connection ..." when the file cannot be opened,
    /// "<unit>: Failed to write to '<name>': <reason>" when a row or the commit fails, which also
    /// closes the connection.
    std::vector<std::string> storeRows(const std::string& path, const std::string& createStatement,
                                       const std::string& recordClass, const std::string& unit,
                                       const std::string& sql,
                                       const std::vector<std::pair<std::string, std::string>>& rows);

private:
    struct Open;
    std::map<std::string, std::unique_ptr<Open>> open_;
};

/// What the writer threads of the stores have queued and not yet stored, counted for the whole
/// program (the backends are shared by every store). A read on the caller's thread does not wait
/// for the writers, as it reads only what no queued write changes; but before it writes to the
/// store's files itself (a copy of an undecodable document kept aside, a joint write completed,
/// a metadata row mended) or sets up a database file a writer may be making at the same time, it
/// waits: the writer and the caller's thread never write one file at once, and the caller's
/// thread never waits for a writer's lock past the busy time-out.
class WriterActivity {
public:
    /// A job that stores something was queued.
    static void queued();
    /// A queued job is done, stored or failed.
    static void done();
    /// Waits until every job queued so far is done, or a writer holds a job whose write failed
    /// (the disk is full: nothing stores until it is retried); true when there was one to wait for.
    static bool waitUntilIdle();
    /// A writer holds (true) or no longer holds (false) a job whose write failed.
    static void setHolding(bool holding);
};

/// A write made ready on the caller's thread, to be stored on the writer thread: the JSON texts
/// of the documents and the step that stores them. The step touches nothing but the files of the
/// folder (no record, no report, no setting) and answers the texts of its failures (empty: stored).
struct PreparedWrite {
    std::vector<std::pair<std::string, std::string>> texts;
    std::function<std::vector<std::string>(WriterConnections&)> store;
};

/// The protocol of the table-to-disk backends (`QVTableToDB`, `QVTableToFile`). A backend is a
/// module value: the facade loads it by module path.
class TableStoreBackend : public engine::Object {
public:
    /// The unit's name, which begins its reports ("QVTableToDB").
    virtual std::string_view unitName() const = 0;
    /// Reads one document, telling the four cases apart. A document whose stored text does not
    /// decode is reported and kept aside under a timestamped name in the same store; when that
    /// copy cannot be made the read counts as failed. After a failed read, writes of that document
    /// through this backend are refused until one of its reads succeeds.
    virtual DocumentRead readDocument(const std::string& fileName, engine::files::Folder directory) = 0;
    /// The document, or false when it cannot be read. With `fallback`, a document that is absent
    /// (or undecodable) is read from there and, when found, written under the asked name (the
    /// backend's readFromFallback); after a failed read the fallback is not tried.
    engine::Value read(const std::string& fileName, std::optional<engine::files::Folder> directory = {},
                       const std::optional<DocumentRef>& fallback = {});
    /// Stores the document (a record or list); true when it was stored. Writing nothing or
    /// writing to the resource folder is a programming error (AssertionError).
    virtual bool write(const engine::Value& table, const std::string& fileName,
                       std::optional<engine::files::Folder> directory = {}) = 0;
    /// Stores several documents of one folder as one step; true when all were stored. Every
    /// document is checked (content, encoding, refusal after a failed read) before any is
    /// written, and one that fails the check writes none. All are stored or none (a transaction,
    /// or the file backend's journal).
    virtual bool writeTogether(const std::vector<DocumentToWrite>& documents,
                               std::optional<engine::files::Folder> directory = {}) = 0;
    /// Every check of `writeTogether` and the encoding, on the caller's thread (a failure is
    /// reported and answers nullopt), and the storing step to run on the writer thread. A backend
    /// that can only store on the caller's thread answers a write without a `store` step.
    virtual std::optional<PreparedWrite> prepareWrite(const std::vector<DocumentToWrite>& documents,
                                                      engine::files::Folder directory) {
        (void)documents;
        (void)directory;
        return PreparedWrite{};
    }
    /// The file in the folder that holds the document.
    virtual std::string getFilenameInDiskFor(const std::string& fileName) const = 0;
    /// Closes the connections the backend keeps open between operations (the store's end).
    virtual void closeConnections() {}

    std::string_view typeName() const override { return unitName(); }

    /// The report of the last write of this backend that failed on the disk (empty when none
    /// failed since the last call), and forgets it.
    std::string takeWriteFailure() { return std::exchange(writeFailure_, {}); }

protected:
    /// Notes the report of a write that failed on the disk (kept for `takeWriteFailure`).
    void noteWriteFailure(const std::string& report) { writeFailure_ = report; }

    /// The fallback step of `read`, for a document that is absent or undecodable under
    /// `fileName` in `directory` (both with their defaults filled in): the fallback's document,
    /// written under the asked name when found; false when there is none; nil when what was found
    /// is no document.
    virtual engine::Value readFromFallback(const std::string& fileName, engine::files::Folder directory,
                                           const DocumentRef& fallback) = 0;

    /// Bookkeeping of documents whose last read through this backend failed.
    static std::string documentKey(const std::string& fileName, engine::files::Folder directory);
    void markUnreadable(const std::string& key) { unreadable_.insert(key); }
    void markReadable(const std::string& key) { unreadable_.erase(key); }
    bool isUnreadable(const std::string& key) const { return unreadable_.count(key) != 0; }

private:
    std::set<std::string> unreadable_;
    std::string writeFailure_;
};

/// Why a save could not be stored, as the player is told.
enum class SaveFailure {
    DiskFull,          ///< no room left (a full disk, a quota, a size limit)
    FolderNotWritable, ///< the data folder refuses writes (permissions, a read-only disk)
    WriteFailed,       ///< any other failure of the disk
};
/// The kind of failure a write's report tells (the system's or SQLite's words in it), else what
/// a small file written in the folder at `folderPath` (and removed) runs into.
SaveFailure saveFailureOf(const std::string& report, const std::string& folderPath);
/// The reason in words: "the disk is full", "the data folder cannot be written", "a write to the
/// disk failed".
const char* saveFailureText(SaveFailure failure);

/// A record class of the store with its database file and creation statement, and the file its
/// connection was opened on while that connection is kept open.
struct StoreDatabase {
    recordstore::ClassPtr recordClass;
    std::string dbFilename;
    std::string createStatement;

    struct OpenFile {
        std::string path;
        engine::files::FileIdentity identity;
        const engine::data::Database* connection = nullptr;
        /// The write-ahead log beside the file when it was opened.
        std::optional<engine::files::FileIdentity> log;
    };
    std::optional<OpenFile> opened;
};

struct QVTableToDiskCommon {
    /// "data.txt"
    static const char* defaultFileName();
    static constexpr engine::files::Folder kDefaultDirectory = engine::files::Folder::Documents;

    struct Params {
        std::string fileName;
        engine::files::Folder directory;
    };
    /// The name and folder, each replaced by its default when absent (empty).
    static Params getDefaultParams(const std::string& fileName,
                                   std::optional<engine::files::Folder> directory);

    /// Makes sure the class's connection to its database file in the folder is open. The
    /// connection kept from an earlier call is used while it is still open on the same file;
    /// otherwise (first use, another folder, the file deleted or replaced, the connection closed
    /// elsewhere) the file is opened afresh, the busy time-out (250 ms) set and its table made
    /// when missing, without waiting for the writer threads; when that fails while they had
    /// writes to store, once more after they stored them. True on success, false after a
    /// reported failure.
    static bool open_connection_with_directory(StoreDatabase& store, engine::files::Folder directory);
    /// Closes the class's connection; a failing close is reported.
    static void close_connection_with_log(StoreDatabase& store);
    /// After a connection kept on the database file at `path` was closed because the file
    /// (`gone`) was deleted or replaced under it: the write-ahead log it used (`log`) belongs to
    /// the file that is gone, and SQLite leaves it beside the path then, where it would be read
    /// as the new file's; it is removed, once per gone file (the other connections that were
    /// kept on it, the writer thread's, find it handled and leave the log of the new file alone).
    static void removeLogOfAGoneFile(const std::string& path, const engine::files::FileIdentity& gone,
                                     const std::optional<engine::files::FileIdentity>& log);

    /// The busy time-out of the store's connections.
    static constexpr int kBusyTimeoutMs = 250;

    /// A name for the kept-aside copy of an undecodable document: the name followed by
    /// "-corrupt-" and the UTC time ("20261227T134501Z"), with "-2", "-3" ... when `taken` says
    /// the name is in use.
    template <class Taken>
    static std::string asideName(const std::string& fileName, Taken taken) {
        std::string base = fileName + "-corrupt-" + utcStamp();
        std::string name = base;
        for (int n = 2; taken(name) && n < 1000; ++n)
            name = base + "-" + std::to_string(n);
        return name;
    }
    static std::string utcStamp();
};

/// The backend module paths the program knows by default: `libPath` followed by "QVTableToDB"
/// and "QVTableToFile".
std::string tableToDBModulePath();
std::string tableToFileModulePath();

} // namespace qv
