#pragma once
// The table-to-disk store's facade: named JSON documents on the device.
//
// The facade picks its primary backend and fallbacks when it is made (the game's
// `QVTableToDiskConfig` {primary, fallback}, else the platform default: the file backend in the
// simulator, the database backend on a device; fallback the file backend). It records per name,
// in the folder's metadata database "QVTableToDiskMetadata.db", which backend wrote a document
// last, reads through that backend, and falls back to the others when it has no such document.
//
// Only the backends the program knows are used: the two defaults and those that
// `QVTableToDiskConfig` names. A metadata row naming anything else is reported and counts as no
// backend.
//
// A read tells three failures apart:
// - the document is absent: the fallbacks, then the read's `default`, then none (a name without a
//   metadata row is looked for in the primary backend first, reported when found there: a lost
//   or empty metadata database must not hide what the primary backend holds);
// - it could not be read (a database busy past its time-out, an I/O error, a metadata lookup that
//   failed): reported, none, and writes of that document are refused until a read succeeds, so
//   the stored document is never replaced by one made from nothing;
// - its stored text does not decode: reported, and a copy of the text is kept aside in the same
//   store (under the name followed by "-corrupt-" and a time stamp) before anything new can be
//   written; the read then goes on with the `default` and gives none without one. A JSON file of
//   the document's name is read only when the backend of the last write has no document of it.
//
// A write records the document's metadata row (when it does not name the primary backend yet)
// before the document, and a document whose row cannot be recorded is not written. With the
// writer thread on (`setWritingInBackground`), a write that passes the checks made on the
// caller's thread (name, refusal after a failed read, encoding) answers true and is queued: it is
// durable once `flush()` returns, unless a failure was reported for it. The writer keeps the
// order of the queue and, within a job, commits the rows before it stores the documents; a job
// whose rows fail stores nothing. Until then a read of a queued document answers its queued
// text. Any other read does not wait for the queue, since no queued job changes its document or
// its metadata row; only a read that writes to the store's files itself (a copy kept aside, a row
// mended) waits for the writer before it does (`WriterActivity`). The metadata list waits for
// the queue, so every row it lists is stored.
//
// A job whose write fails (a full disk, a folder that refuses writes) is held at the head of the
// queue and tried again at the next write, at a flush and every two seconds: nothing queued after
// it is stored before it, a write that would be made at once goes behind it, and reads give the
// queued texts, so the files only ever hold the writes up to some point, each whole. A store that
// ends while its held job still fails gives up what waits (the files keep what they held). The
// first save that fails is told once: a warning line and the save-failure listener.

#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qv {

class QVTableToDisk {
public:
    /// Loads the configuration and the backends. A primary backend that does not load stops with
    /// the assertion "QVTableToDisk: invalid primary module".
    QVTableToDisk();
    /// Closes the database connections the store kept open.
    ~QVTableToDisk();
    QVTableToDisk(const QVTableToDisk&) = delete;
    QVTableToDisk& operator=(const QVTableToDisk&) = delete;

    /// The program's facade, made on first use.
    static QVTableToDisk& shared();
    /// Makes the program's facade anew on its next use (a restarted library, tests).
    static void resetShared();
    /// Exchanges the program's facade with `other` (either may be empty: made on next use), for
    /// a run that acts as two devices in turn, each over its own data folder: the facade of each
    /// is kept, with its open databases, while the other one is in use.
    static void swapShared(std::unique_ptr<QVTableToDisk>& other);

    /// The document (a record) or nil. `fallback` is the read's `default` {filename, directory}.
    engine::Value read(const std::string& filename, std::optional<engine::files::Folder> directory = {},
                       const std::optional<DocumentRef>& fallback = {});
    /// Stores the document through the primary backend; true when it was stored (or queued, with
    /// the writer thread).
    bool write(const engine::Value& data, const std::string& filename,
               std::optional<engine::files::Folder> directory = {});
    /// Stores several documents of one folder as one step through the primary backend; true when
    /// all were stored. Each document is held to the rules of `write` (name, refusal after a
    /// failed read, metadata before the document), and one that breaks them writes none. Both
    /// backends store all the documents or none: the database backend in one transaction, the
    /// file backend through its journal.
    bool writeTogether(const std::vector<DocumentToWrite>& documents,
                       std::optional<engine::files::Folder> directory = {});

    /// While true every write is suppressed (the notice "QVTableToDisk: Write for '%s' ignored").
    /// Turning it on first waits for the queued writes.
    void setIgnoringWrites(bool enabled);
    bool ignoringWrites() const { return ignoringWrites_; }

    /// "QVTableToDiskMetadata.db"
    static const char* getMetadataDatabaseFilename() { return "QVTableToDiskMetadata.db"; }
    /// A list of {filename, usedModulePath}, one per metadata row of the folder, in row order;
    /// nil when the metadata database cannot be opened.
    engine::Value getAllMetadata(std::optional<engine::files::Folder> directory = {});

    /// Whether writes of the stores made from now on are stored by a writer thread (the program
    /// turns it on at its start; off by default, so a write is stored when it returns).
    static void setWritingInBackground(bool enabled);
    static bool writingInBackground();
    /// Waits until every queued write is stored, then reports the failures among them.
    void flush();
    /// As flush(), and waits for the writer's upkeep too (the logs it folds into the database
    /// files on a suspend or exit): for a count of everything the program wrote.
    void flushWithUpkeep();
    /// Waits for the queued writes and closes every database connection of the store, the writer
    /// thread's too: the last connection to a database to close folds its write-ahead log into
    /// the file and removes the log. Before the store's files are replaced (a restore). The
    /// store opens them again at its next read or write.
    void closeConnections();

    /// Called on the caller's thread with the reason of the first save of this store that could
    /// not be stored (the program shows the player a message; one line on standard error says it
    /// in any case). After that failure the store goes on: a failed job of the writer thread is
    /// held and tried again before anything queued after it is stored.
    using SaveFailureListener = std::function<void(SaveFailure)>;
    static void setSaveFailureListener(SaveFailureListener listener);

    /// Flushes the shared store (if made) and closes every database connection of the program
    /// (the store's, its writer's and the record layer's shared ones): at a clean exit, so that
    /// every log is folded into its file and removed. The store opens them again when used.
    static void closeEverything();

    const std::string& primaryModulePath() const { return primary_.path; }
    std::vector<std::string> fallbackModulePaths() const;
    /// The module paths a metadata row may name.
    const std::set<std::string>& knownModulePaths() const { return known_; }

private:
    struct Loaded {
        std::string path;
        std::shared_ptr<TableStoreBackend> backend;
    };
    enum class MetadataStatus { Found, Absent, Failed };
    static std::shared_ptr<TableStoreBackend> loadBackend(const std::string& path);
    MetadataStatus readMetadata(const std::string& filename, engine::files::Folder directory,
                                std::string& path);
    /// Names the primary backend for every name, in one transaction of the metadata database.
    bool recordMetadata(const std::vector<std::string>& filenames, engine::files::Folder directory);
    /// Names `modulePath` for every name, in one transaction of the metadata database.
    bool recordRows(const std::vector<std::string>& filenames, engine::files::Folder directory,
                    const std::string& modulePath);
    /// Points a metadata row that named `wrongPath` at the backend that holds the document, with a
    /// warning.
    void mendRow(const std::string& filename, engine::files::Folder directory, const std::string& wrongPath,
                 const std::string& foundPath);
    /// Whether a write of the names must record their rows (not every row is known to name the
    /// primary backend); what was known of them is forgotten then.
    bool rowsToRecord(const std::vector<std::string>& filenames, engine::files::Folder directory);
    /// Notes that the rows of the names now name the primary backend.
    void learnRows(const std::vector<std::string>& filenames, engine::files::Folder directory);
    /// Whether a write of the name may go ahead (a valid name, not refused after a failed read);
    /// reported when not.
    bool admitsWrite(const std::string& filename, engine::files::Folder directory);

    /// Stores a checked write of the primary backend with its metadata rows: queued, or at once
    /// (no writer, a suspend or exit under way, or not `queueable`).
    bool store(const std::vector<DocumentToWrite>& documents, engine::files::Folder directory,
               const std::function<bool()>& atOnce, bool queueable = true);
    /// Queues the prepared write, after recording the rows of the names when they may change.
    void queue(const std::vector<std::string>& names, engine::files::Folder directory, PreparedWrite prepared);
    /// Reports the failures of the writes stored since the last call and forgets their texts.
    void takeResults();
    void onSystemEvent(const engine::Value& type);
    /// Tells of a save that could not be stored, once per store: a warning line, and the
    /// listener.
    void tellSaveFailure(const std::string& report, const std::string& folderPath);
    bool failureTold_ = false;

    struct Writer;
    struct Queued {
        std::uint64_t job = 0;
        std::string text;
    };
    std::unique_ptr<Writer> writer_;
    /// The latest queued text of each document (by path), with the job that stores it.
    std::map<std::string, Queued> queued_;
    std::uint64_t lastJob_ = 0;
    bool storeAtOnce_ = false;
    RuntimeListener frames_{"enterFrame"};
    RuntimeListener systemEvents_{"system"};

    Loaded primary_;
    std::vector<Loaded> fallbacks_;
    std::set<std::string> known_;
    std::set<std::string> unreadable_;
    bool ignoringWrites_ = false;
    StoreDatabase metadata_;
    /// What is known of the rows of one metadata database file: the module path each document's
    /// row holds, learnt from reads and recorded writes, so that a write whose row already names
    /// the primary backend does not touch the metadata database, and the file it was learnt from.
    /// Shared by every store of the process (by database path), so a store with another primary
    /// backend writing the same row keeps it true.
    struct KnownRows {
        engine::files::FileIdentity file;
        std::map<std::string, std::string> modulePaths;
    };
    static std::map<std::string, KnownRows>& knownRowsByDatabase();
    /// The known rows of the folder's metadata database, forgotten first when the file is not
    /// the one they were learnt from; null when there is no such file.
    std::map<std::string, std::string>* knownRows(engine::files::Folder directory);
    bool openMetadata(engine::files::Folder directory);
};

/// Registers the two backends' module loaders (QVTableToDB, QVTableToFile) with the shared
/// registry (repeatable).
void registerTableToDiskBackends();

} // namespace qv
