#include "qvlibrary/QVTableToDisk.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVIO.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDB.hpp"
#include "qvlibrary/QVTableToFile.hpp"

#include "engine/core/Json.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {

using engine::files::Folder;
using recordstore::AttributeOptions;

namespace {

std::unique_ptr<QVTableToDisk>& sharedSlot() {
    // Never destroyed: at the program's end the record layer, which the store's destructor would
    // use, may be gone already; it closes every connection itself then.
    static auto* slot = new std::unique_ptr<QVTableToDisk>();
    return *slot;
}

std::string key(const std::string& filename, Folder directory) {
    return engine::files::pathFor(filename, directory);
}

bool& backgroundWrites() {
    static bool enabled = false;
    return enabled;
}

// The writer's form of the metadata record: the row of the name names the module path; a row
// that names it already is left alone (nothing changes, so the commit writes nothing).
constexpr const char* kRecordRowSql =
    "INSERT INTO `qvtabletodiskmetadata` (`filename`, `usedModulePath`) VALUES (?, ?) "
    "ON CONFLICT(`filename`) DO UPDATE SET `usedModulePath` = excluded.`usedModulePath` "
    "WHERE `usedModulePath` IS NOT excluded.`usedModulePath`";

} // namespace

// The writer thread and its queue. Jobs are stored one at a time in the order they were queued;
// what each left to report waits in `results` for the caller's thread, and `resultsWaiting` says
// so without the lock (set after every result, under the lock; cleared only by the caller's
// thread just before it takes them all), so a frame with nothing to take never waits for a job.
// Upkeep of the files (folding their logs in) runs in the same order but is never waited for.
//
// A job whose write fails (a full disk) is held at the head of the queue: nothing queued after it
// is stored before it, so the files only ever hold the jobs up to some point, each whole, and a
// later write never stores part of a change that failed. The held job is tried again when a job
// is queued behind it, when the caller's thread flushes, every `kRetryInterval`, and once more
// when the writer ends (what still fails then is lost, and the files keep what they held).
struct QVTableToDisk::Writer {
    static constexpr std::chrono::seconds kRetryInterval{2};
    struct Job {
        std::uint64_t id = 0;
        std::vector<std::string> keys;
        std::function<std::vector<std::string>(WriterConnections&)> store;
        /// Run on the caller's thread when the job stored everything.
        std::function<void()> stored;
        /// Stores nothing: flush() does not wait for it and it reports nothing.
        bool upkeep = false;
    };
    struct Result {
        std::uint64_t id = 0;
        std::vector<std::string> keys;
        std::vector<std::string> failures;
        std::function<void()> stored;
        /// The job failed and is held: its documents stay queued.
        bool held = false;
    };

    Writer() : thread([this] { run(); }) {}
    /// Stores what is still queued, then ends the thread.
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void push(Job job) {
        {
            std::lock_guard lock(mutex);
            if (!job.upkeep) {
                ++storing;
                WriterActivity::queued();
            }
            jobs.push_back(std::move(job));
            if (held) retry = true;
        }
        wake.notify_one();
    }
    /// Waits until every job that stores something is done (with `upkeepToo`, every job), or a
    /// held job was tried again and failed again.
    void waitUntilIdle(bool upkeepToo = false) {
        std::unique_lock lock(mutex);
        if (held) {
            retry = true;
            wake.notify_one();
        }
        idle.wait(lock, [&] {
            return (storing == 0 && (!upkeepToo || (jobs.empty() && !busy))) || (held && !busy && !retry);
        });
    }
    /// Whether a failed job is held (nothing is stored until it is).
    bool holding() {
        std::lock_guard lock(mutex);
        return held;
    }
    std::vector<Result> takeResults() {
        if (!resultsWaiting.exchange(false, std::memory_order_acquire)) return {};
        std::lock_guard lock(mutex);
        return std::exchange(results, {});
    }

private:
    void run() {
        WriterConnections connections;
        std::unique_lock lock(mutex);
        for (;;) {
            if (held) {
                if (!wake.wait_for(lock, kRetryInterval, [this] { return stopping || retry; })) retry = true;
            } else {
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty()) return;
            }
            const bool again = held;
            retry = false;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            std::vector<std::string> failures = job.store(connections);
            lock.lock();
            busy = false;
            if (job.upkeep) {
                if (storing == 0) idle.notify_all();
                continue;
            }
            if (!failures.empty()) {
                // Told once, when the job first fails; it stays first in the queue.
                if (!again) {
                    results.push_back({job.id, job.keys, std::move(failures), nullptr, true});
                    resultsWaiting.store(true, std::memory_order_release);
                }
                if (!held) {
                    held = true;
                    WriterActivity::setHolding(true);
                }
                jobs.push_front(std::move(job));
                if (stopping) {
                    dropAll();
                    return;
                }
                idle.notify_all();
                continue;
            }
            job.store = nullptr;
            if (held) {
                held = false;
                WriterActivity::setHolding(false);
            }
            results.push_back({job.id, std::move(job.keys), {}, std::move(job.stored), false});
            resultsWaiting.store(true, std::memory_order_release);
            --storing;
            WriterActivity::done();
            if (storing == 0) idle.notify_all();
        }
    }
    /// At the end, with a held job that still fails: what is queued is given up.
    void dropAll() {
        for (const Job& job : jobs)
            if (!job.upkeep) {
                --storing;
                WriterActivity::done();
            }
        jobs.clear();
        held = false;
        WriterActivity::setHolding(false);
        idle.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    std::vector<Result> results;
    std::atomic<bool> resultsWaiting{false};
    int storing = 0; // jobs that store something, queued or running
    bool busy = false; // a job (of either kind) is running
    bool held = false; // the first job failed and waits to be tried again
    bool retry = false; // the held job is to be tried again now
    bool stopping = false;
    std::thread thread; // last: it starts once everything above is made
};

void QVTableToDisk::setWritingInBackground(bool enabled) {
    backgroundWrites() = enabled;
}

bool QVTableToDisk::writingInBackground() {
    return backgroundWrites();
}

QVTableToDisk& QVTableToDisk::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVTableToDisk>();
    return *slot;
}

void QVTableToDisk::resetShared() {
    sharedSlot().reset();
}

void QVTableToDisk::swapShared(std::unique_ptr<QVTableToDisk>& other) {
    sharedSlot().swap(other);
}

std::shared_ptr<TableStoreBackend> QVTableToDisk::loadBackend(const std::string& path) {
    return require(path).asObjectOf<TableStoreBackend>();
}

QVTableToDisk::QVTableToDisk() {
    registerTableToDiskBackends();
    frames_.setListener(engine::Value([this](const engine::Args&) {
        // A suspend or exit is over once a frame runs again.
        storeAtOnce_ = false;
        takeResults();
        return engine::Args{};
    }));
    systemEvents_.setListener(engine::Value([this](const engine::Args& args) {
        if (auto event = args.empty() ? nullptr : args[0].tableOr()) onSystemEvent(event->get("type"));
        return engine::Args{};
    }));
    // Listening from the start puts the store before the listeners that save on a suspend.
    if (backgroundWrites()) {
        frames_.followCurrentRuntime();
        systemEvents_.followCurrentRuntime();
    }
    metadata_.recordClass = recordstore::persistent("QVTableToDiskMetadata");
    AttributeOptions text;
    text.isa = "string";
    text.coerce = true;
    metadata_.recordClass->has_p("filename", text);
    metadata_.recordClass->has_p("usedModulePath", text);
    metadata_.dbFilename = getMetadataDatabaseFilename();
    metadata_.createStatement =
        "CREATE TABLE IF NOT EXISTS `qvtabletodiskmetadata` (`id` INTEGER PRIMARY KEY "
        "AUTOINCREMENT, `filename` TEXT NOT NULL UNIQUE, `usedModulePath` TEXT NOT NULL);";

    std::string primary = platform().simulator ? tableToFileModulePath() : tableToDBModulePath();
    std::vector<std::string> fallback{tableToFileModulePath()};
    engine::TablePtr config = requireConfig("QVTableToDiskConfig");
    if (config && !config->empty()) {
        // A given configuration replaces the platform default as a whole.
        primary = config->get("primary").stringOr("");
        if (auto list = config->get("fallback").tableOr()) {
            fallback.clear();
            for (const auto& v : list->listValues())
                if (v.isString()) fallback.push_back(v.asString());
        }
    }
    known_ = {tableToDBModulePath(), tableToFileModulePath()};
    if (!primary.empty()) known_.insert(primary);
    known_.insert(fallback.begin(), fallback.end());

    primary_ = {primary, primary.empty() ? nullptr : loadBackend(primary)};
    assertThat(primary_.backend != nullptr, "QVTableToDisk: invalid primary module");
    for (const auto& path : fallback) {
        auto backend = loadBackend(path);
        if (backend)
            fallbacks_.push_back({path, backend});
        else
            sendErrorHit("QVTableToDisk: Invalid fallback module '" + path + "'");
    }
}

std::vector<std::string> QVTableToDisk::fallbackModulePaths() const {
    std::vector<std::string> paths;
    for (const auto& f : fallbacks_)
        paths.push_back(f.path);
    return paths;
}

QVTableToDisk::~QVTableToDisk() {
    closeConnections();
}

void QVTableToDisk::closeConnections() {
    flush();
    // The writer's connections close as its thread ends; a later write starts another one.
    writer_.reset();
    QVTableToDiskCommon::close_connection_with_log(metadata_);
    primary_.backend->closeConnections();
    for (const auto& f : fallbacks_)
        f.backend->closeConnections();
}

void QVTableToDisk::closeEverything() {
    if (const auto& store = sharedSlot()) store->closeConnections();
    recordstore::closeAllConnections();
}

std::map<std::string, QVTableToDisk::KnownRows>& QVTableToDisk::knownRowsByDatabase() {
    static std::map<std::string, KnownRows> known;
    return known;
}

std::map<std::string, std::string>* QVTableToDisk::knownRows(Folder directory) {
    const std::string dbPath = engine::files::pathFor(metadata_.dbFilename, directory);
    auto& all = knownRowsByDatabase();
    const auto identity = engine::files::fileIdentity(dbPath);
    if (!identity) {
        all.erase(dbPath);
        return nullptr;
    }
    // Rows learnt from a file that has since been replaced (a restored backup) say nothing.
    KnownRows& known = all[dbPath];
    if (!(known.file == *identity)) {
        known.file = *identity;
        known.modulePaths.clear();
    }
    return &known.modulePaths;
}

bool QVTableToDisk::openMetadata(Folder directory) {
    // A metadata database made afresh holds no rows, whatever was known of the one before it.
    const std::string path = engine::files::pathFor(metadata_.dbFilename, directory);
    if (!engine::files::exists(path)) knownRowsByDatabase().erase(path);
    return QVTableToDiskCommon::open_connection_with_directory(metadata_, directory);
}

QVTableToDisk::MetadataStatus QVTableToDisk::readMetadata(const std::string& filename, Folder directory,
                                                          std::string& path) {
    if (!openMetadata(directory)) return MetadataStatus::Failed;
    MetadataStatus status = MetadataStatus::Absent;
    try {
        auto rows = metadata_.recordClass->find_by("filename", engine::Value(filename));
        if (!rows.empty()) {
            path = rows.front()->get("usedModulePath").stringOr("");
            status = MetadataStatus::Found;
        }
    } catch (const std::exception& e) {
        sendErrorHit("QVTableToDiskMetadata: Failed to read '" + filename + "': " + e.what());
        status = MetadataStatus::Failed;
        QVTableToDiskCommon::close_connection_with_log(metadata_);
    }
    if (auto* known = knownRows(directory)) {
        if (status == MetadataStatus::Found)
            (*known)[filename] = path;
        else
            known->erase(filename);
    }
    return status;
}

bool QVTableToDisk::rowsToRecord(const std::vector<std::string>& filenames, Folder directory) {
    // Nothing to record when every row is known to name the primary backend already (in the
    // database file that is there now).
    if (auto* known = knownRows(directory)) {
        if (std::all_of(filenames.begin(), filenames.end(), [&](const std::string& filename) {
                auto it = known->find(filename);
                return it != known->end() && it->second == primary_.path;
            }))
            return false;
        for (const auto& filename : filenames)
            known->erase(filename);
    }
    return true;
}

void QVTableToDisk::learnRows(const std::vector<std::string>& filenames, Folder directory) {
    if (auto* known = knownRows(directory))
        for (const auto& filename : filenames)
            (*known)[filename] = primary_.path;
}

bool QVTableToDisk::recordMetadata(const std::vector<std::string>& filenames, Folder directory) {
    if (!rowsToRecord(filenames, directory)) return true;
    return recordRows(filenames, directory, primary_.path);
}

bool QVTableToDisk::recordRows(const std::vector<std::string>& filenames, Folder directory,
                               const std::string& modulePath) {
    if (!openMetadata(directory)) return false;
    bool ok = true;
    std::string current = filenames.empty() ? std::string() : filenames.front();
    try {
        const auto& cls = metadata_.recordClass;
        engine::data::Database* db = cls->connection();
        engine::data::Transaction transaction(*db);
        if (transaction.beginCode() != 0) throw recordstore::RecordStoreError(db->errorMessage());
        for (const auto& filename : filenames) {
            current = filename;
            auto rows = cls->find_by("filename", engine::Value(filename));
            recordstore::RecordPtr record =
                rows.empty() ? cls->newRecord(engine::Table::of({{"filename", filename}})) : rows.front();
            if (record->get("usedModulePath") != engine::Value(modulePath)) {
                record->set("usedModulePath", engine::Value(modulePath));
                record->save();
            }
        }
        if (transaction.commit() != 0) throw recordstore::RecordStoreError(db->errorMessage());
    } catch (const std::exception& e) {
        sendErrorHit("QVTableToDiskMetadata: Failed to write to '" + current + "': " + e.what());
        ok = false;
    }
    if (!ok) {
        QVTableToDiskCommon::close_connection_with_log(metadata_);
        return false;
    }
    if (auto* known = knownRows(directory))
        for (const auto& filename : filenames)
            (*known)[filename] = modulePath;
    return true;
}

void QVTableToDisk::mendRow(const std::string& filename, Folder directory, const std::string& wrongPath,
                            const std::string& foundPath) {
    printWarning("QVTableToDisk", "read",
                 "the metadata row of '" + filename + "' named '" + wrongPath + "', but the document is kept by '" +
                     foundPath + "'; the row now names it");
    // This thread writes the metadata database here, which the writer may be committing to.
    WriterActivity::waitUntilIdle();
    recordRows({filename}, directory, foundPath);
}

bool QVTableToDisk::admitsWrite(const std::string& filename, Folder directory) {
    if (!QVIO::isValidName(filename)) {
        sendErrorHit("QVTableToDisk: Invalid document name '" + filename + "'");
        return false;
    }
    if (unreadable_.count(key(filename, directory))) {
        const std::string report =
            "QVTableToDisk: Write for '" + filename + "' refused: the stored document could not be read";
        sendErrorHit(report);
        // Not saved all the same, which the player is told as of any other failed save.
        tellSaveFailure(report, engine::files::folderPath(directory));
        return false;
    }
    return true;
}

engine::Value QVTableToDisk::read(const std::string& filename, std::optional<Folder> directory,
                                  const std::optional<DocumentRef>& fallback) {
    const auto params = QVTableToDiskCommon::getDefaultParams(filename, directory);
    const std::string& name = params.fileName;
    const Folder folder = params.directory;
    if (!QVIO::isValidName(name)) {
        sendErrorHit("QVTableToDisk: Invalid document name '" + name + "'");
        return {};
    }
    if (folder != Folder::Resource) {
        // A document still queued reads as its queued text, what its file will hold. Any other
        // read goes ahead while the writer stores: no queued job changes that document or its
        // metadata row (a job's rows are those of its own documents), and the steps below that
        // write to the store's files wait for the writer first (see WriterActivity).
        takeResults();
        if (auto it = queued_.empty() ? queued_.end() : queued_.find(key(name, folder)); it != queued_.end()) {
            auto decoded = engine::json::decode(it->second.text);
            if (decoded.ok() && decoded.value.isTable()) return decoded.value;
        }
    }
    bool failed = false;
    bool undecodable = false;
    std::shared_ptr<TableStoreBackend> last;
    std::string lastPath;
    // Without a metadata row the primary backend is read before the fallbacks: a metadata
    // database lost or made afresh (an empty file left by a crash during its creation) must not
    // hide the documents the primary backend holds, or the next write would replace them with
    // defaults.
    std::shared_ptr<TableStoreBackend> unrecorded;
    // Whether the metadata row names a backend other than the primary (or none at all): a
    // document found elsewhere then has its row mended to name where it was found.
    bool wrongRow = false;
    if (folder == Folder::Resource) {
        lastPath = tableToFileModulePath();
        last = loadBackend(lastPath);
    } else {
        switch (readMetadata(name, folder, lastPath)) {
        case MetadataStatus::Failed:
            failed = true;
            break;
        case MetadataStatus::Absent:
            unrecorded = primary_.backend;
            break;
        case MetadataStatus::Found:
            if (known_.count(lastPath)) last = loadBackend(lastPath);
            if (!last) sendErrorHit("QVTableToDiskMetadata: Invalid module for '" + name + "': " + lastPath);
            // A row that names no backend, or one without the document, never alone stands for
            // "nothing stored": the primary backend is read next, before the fallbacks.
            if (last != primary_.backend) {
                unrecorded = primary_.backend;
                wrongRow = true;
            }
            break;
        }
    }
    if (!failed && last) {
        DocumentRead got = last->readDocument(name, folder);
        switch (got.status) {
        case DocumentStatus::Found:
            unreadable_.erase(key(name, folder));
            return engine::Value(got.document);
        case DocumentStatus::Failed:
            failed = true;
            break;
        case DocumentStatus::Undecodable:
            undecodable = true;
            [[fallthrough]];
        case DocumentStatus::Absent:
            sendErrorHit("QVTableToDisk: read for '" + name + "' failed with saved module '" + lastPath +
                         "'");
            break;
        }
    }
    if (!failed && unrecorded) {
        DocumentRead got = unrecorded->readDocument(name, folder);
        if (got.status == DocumentStatus::Found) {
            if (wrongRow)
                mendRow(name, folder, lastPath, primary_.path);
            else
                sendErrorHit("QVTableToDisk: '" + name + "' has no metadata row; read with module '" +
                             primary_.path + "'");
            unreadable_.erase(key(name, folder));
            return engine::Value(got.document);
        }
        if (got.status == DocumentStatus::Failed) failed = true;
        if (got.status == DocumentStatus::Undecodable) undecodable = true;
    }
    // The fallbacks are read only when the backend of the last write has no document of the name.
    for (std::size_t i = 0; !failed && !undecodable && i < fallbacks_.size(); ++i) {
        if (unrecorded && fallbacks_[i].backend == unrecorded) continue;
        if (wrongRow && last && fallbacks_[i].backend == last) continue;
        DocumentRead got = fallbacks_[i].backend->readDocument(name, folder);
        if (got.status == DocumentStatus::Found) {
            if (wrongRow && !last) mendRow(name, folder, lastPath, fallbacks_[i].path);
            unreadable_.erase(key(name, folder));
            return engine::Value(got.document);
        }
        if (got.status == DocumentStatus::Failed) failed = true;
        if (got.status == DocumentStatus::Undecodable) undecodable = true;
    }
    if (failed) {
        if (folder != Folder::Resource) unreadable_.insert(key(name, folder));
        sendErrorHit("QVTableToDisk: read for '" + name +
                     "' failed; it is not written until a read of it succeeds");
        return {};
    }
    unreadable_.erase(key(name, folder));
    if (fallback) {
        const auto source = QVTableToDiskCommon::getDefaultParams(fallback->fileName, fallback->directory);
        engine::Value document = read(source.fileName, source.directory);
        if (document.isTable()) {
            if (folder != Folder::Resource) write(document, name, folder);
            return document;
        }
    }
    return {};
}

bool QVTableToDisk::write(const engine::Value& data, const std::string& filename,
                          std::optional<Folder> directory) {
    const auto params = QVTableToDiskCommon::getDefaultParams(filename, directory);
    assertThat(params.directory != Folder::Resource, "Can't write to ResourceDirectory");
    if (ignoringWrites_) {
        engine::log::info("QVTableToDisk: Write for '" + params.fileName + "' ignored");
        return false;
    }
    assertThat(!data.isNil(),
               "ERROR : " + std::string(primary_.backend->unitName()) + " : write - table to write is nil!");
    if (!admitsWrite(params.fileName, params.directory)) return false;
    const auto atOnce = [&] { return primary_.backend->write(data, params.fileName, params.directory); };
    // Only a record or list is queued; anything else fails its encoding at once, as always.
    return store({{params.fileName, data.isTable() ? data.asTable() : nullptr}}, params.directory, atOnce,
                 data.isTable());
}

bool QVTableToDisk::writeTogether(const std::vector<DocumentToWrite>& documents,
                                  std::optional<Folder> directory) {
    const Folder folder = directory.value_or(QVTableToDiskCommon::kDefaultDirectory);
    assertThat(folder != Folder::Resource, "Can't write to ResourceDirectory");
    std::vector<DocumentToWrite> named;
    std::vector<std::string> names;
    for (const auto& document : documents) {
        named.push_back(
            {QVTableToDiskCommon::getDefaultParams(document.fileName, folder).fileName, document.content});
        names.push_back(named.back().fileName);
    }
    if (ignoringWrites_) {
        for (const auto& name : names)
            engine::log::info("QVTableToDisk: Write for '" + name + "' ignored");
        return false;
    }
    if (named.empty()) return true;
    for (const auto& document : named)
        assertThat(document.content != nullptr, "ERROR : " + std::string(primary_.backend->unitName()) +
                                                    " : write - table to write is nil!");
    // Every document is admitted before any is written, and the metadata of all of them is
    // recorded before any document is: a refusal or a failed record writes none.
    for (const auto& name : names)
        if (!admitsWrite(name, folder)) return false;
    return store(named, folder, [&] { return primary_.backend->writeTogether(named, folder); });
}

bool QVTableToDisk::store(const std::vector<DocumentToWrite>& documents, Folder directory,
                          const std::function<bool()>& atOnce, bool queueable) {
    takeResults();
    std::vector<std::string> names;
    for (const auto& document : documents)
        names.push_back(document.fileName);
    if (queueable && backgroundWrites() && !storeAtOnce_) {
        frames_.followCurrentRuntime();
        systemEvents_.followCurrentRuntime();
        std::optional<PreparedWrite> prepared = primary_.backend->prepareWrite(documents, directory);
        if (!prepared) return false;
        if (prepared->store) {
            queue(names, directory, std::move(*prepared));
            return true;
        }
    }
    // Stored here, after everything queued before it. The metadata names the backend before the
    // document is written; when it cannot be recorded the document is not written either, so a
    // read never looks in the wrong place.
    flush();
    if (writer_ && writer_->holding()) {
        // A failed write waits at the head of the queue: this one goes behind it, never before
        // it, and is stored with it once writing works again.
        if (!queueable) return atOnce();
        std::optional<PreparedWrite> prepared = primary_.backend->prepareWrite(documents, directory);
        if (!prepared) return false;
        if (prepared->store) {
            queue(names, directory, std::move(*prepared));
            return true;
        }
    }
    primary_.backend->takeWriteFailure();
    const std::string folder = engine::files::folderPath(directory);
    if (!recordMetadata(names, directory)) {
        tellSaveFailure("QVTableToDiskMetadata: the metadata could not be recorded", folder);
        return false;
    }
    if (atOnce()) return true;
    if (std::string report = primary_.backend->takeWriteFailure(); !report.empty()) tellSaveFailure(report, folder);
    return false;
}

void QVTableToDisk::queue(const std::vector<std::string>& names, Folder directory, PreparedWrite prepared) {
    if (!writer_) writer_ = std::make_unique<Writer>();
    Writer::Job job;
    job.id = ++lastJob_;
    for (auto& [name, text] : prepared.texts) {
        job.keys.push_back(key(name, directory));
        queued_[job.keys.back()] = Queued{job.id, std::move(text)};
    }
    if (!rowsToRecord(names, directory)) {
        job.store = std::move(prepared.store);
    } else {
        // The job records the rows first and stores the documents only once they are committed,
        // the order of the store on this thread; a later write of the same names, queued before
        // this one's result is known, records them again (a commit that then changes nothing).
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& name : names)
            rows.emplace_back(name, primary_.path);
        job.store = [rows = std::move(rows), path = engine::files::pathFor(metadata_.dbFilename, directory),
                     create = metadata_.createStatement,
                     documents = std::move(prepared.store)](WriterConnections& connections) {
            auto failures = connections.storeRows(path, create, "QVTableToDiskMetadata", "QVTableToDiskMetadata",
                                                  kRecordRowSql, rows);
            return failures.empty() ? documents(connections) : failures;
        };
        job.stored = [this, names, directory] { learnRows(names, directory); };
    }
    writer_->push(std::move(job));
}

void QVTableToDisk::takeResults() {
    if (!writer_) return;
    for (auto& result : writer_->takeResults()) {
        // A held job's documents stay queued: their queued texts are what the files will hold.
        for (const auto& document : result.held ? std::vector<std::string>{} : result.keys) {
            auto it = queued_.find(document);
            if (it != queued_.end() && it->second.job == result.id) queued_.erase(it);
        }
        for (const auto& failure : result.failures)
            sendErrorHit(failure);
        if (!result.failures.empty())
            tellSaveFailure(result.failures.front(),
                            result.keys.empty() ? std::string() : engine::files::folderPath(Folder::Documents));
        if (result.failures.empty() && result.stored) result.stored();
    }
}

namespace {

QVTableToDisk::SaveFailureListener& saveFailureListener() {
    static QVTableToDisk::SaveFailureListener listener;
    return listener;
}

} // namespace

void QVTableToDisk::setSaveFailureListener(SaveFailureListener listener) {
    saveFailureListener() = std::move(listener);
}

void QVTableToDisk::tellSaveFailure(const std::string& report, const std::string& folderPath) {
    if (failureTold_) return;
    failureTold_ = true;
    const SaveFailure failure = saveFailureOf(report, folderPath);
    printWarning("QVTableToDisk", "write",
                 std::string("the progress could not be saved: ") + saveFailureText(failure) + " (" + report +
                     "); the game goes on and tries again");
    if (saveFailureListener()) saveFailureListener()(failure);
}

void QVTableToDisk::flush() {
    if (!writer_) return;
    writer_->waitUntilIdle();
    takeResults();
}

void QVTableToDisk::flushWithUpkeep() {
    if (!writer_) return;
    writer_->waitUntilIdle(true);
    takeResults();
}

void QVTableToDisk::onSystemEvent(const engine::Value& type) {
    if (type != engine::Value("applicationSuspend") && type != engine::Value("applicationExit")) return;
    // What was queued is stored now, and what the other listeners of the event save is stored as
    // they save it, until the next frame.
    flush();
    storeAtOnce_ = true;
    // While the program is away, the writer folds the logs of the files it wrote into them.
    if (writer_) {
        Writer::Job upkeep;
        upkeep.id = ++lastJob_;
        upkeep.upkeep = true;
        upkeep.store = [](WriterConnections& connections) {
            connections.foldLogs();
            return std::vector<std::string>{};
        };
        writer_->push(std::move(upkeep));
    }
}

void QVTableToDisk::setIgnoringWrites(bool enabled) {
    if (enabled) flush();
    ignoringWrites_ = enabled;
}

engine::Value QVTableToDisk::getAllMetadata(std::optional<Folder> directory) {
    flush();
    const Folder folder = directory.value_or(QVTableToDiskCommon::kDefaultDirectory);
    if (!openMetadata(folder)) return {};
    auto list = engine::Table::make();
    try {
        for (const auto& row : metadata_.recordClass->find())
            list->push(engine::Value(engine::Table::of(
                {{"filename", row->get("filename")}, {"usedModulePath", row->get("usedModulePath")}})));
    } catch (const std::exception& e) {
        sendErrorHit("QVTableToDiskMetadata: Failed to read the metadata: " + std::string(e.what()));
        QVTableToDiskCommon::close_connection_with_log(metadata_);
    }
    return engine::Value(list);
}

void registerTableToDiskBackends() {
    auto& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(tableToDBModulePath()))
        registry.registerModule(tableToDBModulePath(),
                                [](const std::string&) { return engine::Value(QVTableToDB::sharedPtr()); });
    if (!registry.hasLoader(tableToFileModulePath()))
        registry.registerModule(tableToFileModulePath(),
                                [](const std::string&) { return engine::Value(QVTableToFile::sharedPtr()); });
}

} // namespace qv
