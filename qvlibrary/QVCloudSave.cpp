/*
 * Packs the game's saved files into one string for a cloud backend and puts such a string back
 * over the documents folder. On commit, control runs from the notification through fileList and
 * buildArchive to the backend; on restore it runs from the backend's callback through unpack and a
 * confirmation dialog to writeArchive and the exit. init has to come first, because commit and
 * restore both pass through an availability check that asserts it. fileList serves both
 * directions: it says what is packed and widens the set of names that unpack accepts. The periodic
 * timer only repeats commit, and its handle shows whether it is running.
 */
#include "qvlibrary/QVCloudSave.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Database.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVNatives/QViCloud.hpp"
#include "qvlibrary/QVPluginWrappers/GoogleGameNetworkCloudSave.hpp"
#include "qvlibrary/QVIO.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVVersion.hpp"

#include <cstdlib>
#include <cstring>
#include <set>

namespace qv {

using engine::files::Folder;

namespace {

constexpr const char* kTitle = "QVCloudSave Title";
constexpr const char* kConfirm = "QV Generic Confirm";
constexpr const char* kOldMetadataName = "metadata";
constexpr const char* kOldDatabaseName = "db";
// A restore of "tables.db" passes through "tables.db.cloudrestore" (new contents) and
// "tables.db.cloudbackup" (old file). recoverInterruptedRestore finds leftovers by these endings
// alone, so files left under a changed suffix would no longer be recognised.
constexpr const char* kTemporarySuffix = ".cloudrestore";
constexpr const char* kBackupSuffix = ".cloudbackup";

std::unique_ptr<QVCloudSave>& sharedSlot() {
    static std::unique_ptr<QVCloudSave> unit;
    return unit;
}

// Whether `text` is `suffix` preceded by at least one character.
bool endsWith(const std::string& text, std::string_view suffix) {
    // The strict comparison means that cutting the suffix off a matching name leaves something: a
    // file called just ".cloudbackup" does not match, so recovery never works with an empty
    // original name.
    return text.size() > suffix.size() && text.ends_with(suffix);
}

// A valid name without a folder part: what a restore may write, so what a commit may archive.
bool isPlainName(const std::string& name) {
    return QVIO::isValidName(name) && name.find('/') == std::string::npos;
}

// The sign is tested before the cast because -1 turned into std::size_t would become the largest
// possible size.
std::optional<std::size_t> byteSize(const engine::Value& v) {
    auto whole = v.asInteger();
    if (!v.isNumber() || !whole || *whole < 0) return std::nullopt;
    return static_cast<std::size_t>(*whole);
}

} // namespace

// ---- simulator backend -----------------------------------------------------------------------

void DummyCloudSave::save(const std::string& data) {
    QVIO::writeContentsToFile(fileName(), Folder::Caches, data);
}

void DummyCloudSave::load(std::function<void(bool, const std::string&)> callback) {
    // The file is read when the load is asked for, not when the timer fires, so a save made during
    // the 1000 ms wait does not show up in this answer. A file that gives no contents is reported
    // as success = false with an empty string.
    std::string data = QVIO::readContentsOfFile(fileName(), Folder::Caches).value_or("");
    QVTimer::start(1000, engine::Value([callback, data](const engine::Args&) {
                       if (callback) callback(!data.empty(), data);
                       return engine::Args{};
                   }));
}

bool DummyCloudSave::isAvailableForThisPlatform() {
    return platform().simulator;
}

// ---- the unit --------------------------------------------------------------------------------

QVCloudSave::QVCloudSave() {
    exitApplication = [] {
        const Platform& p = platform();
        if (p.simulator || p.ios) engine::platform::exitNow(0);
        engine::platform::requestExit();
    };
}

QVCloudSave& QVCloudSave::shared() {
    // The constructor is private, so std::make_unique could not call it; the member function uses
    // new itself.
    if (!sharedSlot()) sharedSlot().reset(new QVCloudSave());
    return *sharedSlot();
}

void QVCloudSave::resetShared() {
    // The timer's handler holds a plain pointer to the unit, so it has to be cancelled before the
    // unit is destroyed. The next shared() call creates a fresh unit that needs its own init.
    if (sharedSlot()) sharedSlot()->stopPeriodic();
    sharedSlot().reset();
}

namespace {

// A restore that was cut short (the program killed while it moved files) leaves its working
// files behind: an old file set aside whose place is empty is put back, so nothing saved before
// is lost; a set-aside file whose new one is in place, and a half-written new file, are dropped.
void recoverInterruptedRestore() {
    const std::string folder = engine::files::folderPath(Folder::Documents);
    for (const std::string& entry : engine::files::listDirectory(folder)) {
        const std::string path = engine::files::pathFor(entry, Folder::Documents);
        if (engine::files::isDirectory(path)) continue;
        if (endsWith(entry, kBackupSuffix)) {
            // "tables.db.cloudbackup" has 21 characters and the suffix 12, so the first 9 give
            // "tables.db". If that file is missing, the restore stopped between its two renames
            // and the old file goes back; if it exists, the backup is no longer needed.
            const std::string original = engine::files::pathFor(
                entry.substr(0, entry.size() - std::strlen(kBackupSuffix)), Folder::Documents);
            if (!engine::files::exists(original)) {
                if (!engine::files::renameFile(path, original))
                    sendErrorHit("QVCloudSave: could not put back the set-aside " + entry);
            } else {
                engine::files::removeFile(path);
            }
        } else if (endsWith(entry, kTemporarySuffix)) {
            engine::files::removeFile(path);
        }
    }
}

} // namespace

void QVCloudSave::init(CloudSaveConfig config) {
    assertThat(static_cast<bool>(config.extraFiles), "config.extraFiles is not a function");
    config_ = std::move(config);
    initialized_ = true;
    // Recovery must precede startPeriodic below, which commits at once: otherwise that commit
    // could archive the folder while an old file still lies under its backup name.
    recoverInterruptedRestore();
    // The simulator's archive, the Apple store's key-value plug-in, the Google Play game network;
    // the other stores have none.
    backend.reset();
    // The simulator is tested first, so it wins whatever store is configured. When no branch
    // matches, backend stays null, both availability queries answer false, and commit and restore
    // return without doing anything.
    if (platform().simulator)
        backend = std::make_shared<DummyCloudSave>();
    else if (QVStore().apple)
        backend = std::make_shared<QViCloud>();
    else if (QVStore().google)
        backend = std::make_shared<GoogleGameNetworkCloudSave>();
    if (getPeriodicCommitEnabled()) startPeriodic();
}

bool QVCloudSave::isAvailableForThisPlatform() const {
    assertThat(initialized_, "QVCloudSave not initialized");
    return backend && backend->isAvailableForThisPlatform();
}

bool QVCloudSave::isCurrentlyAvailable() const {
    assertThat(initialized_, "QVCloudSave not initialized");
    return backend && backend->isAvailable();
}

// The vector keeps the order of first mention and the set drops repeats. Repeats must go because
// unpack refuses an archive that names a file twice, so one duplicate here would make the commit
// impossible to restore.
std::vector<std::string> QVCloudSave::fileList() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (seen.insert(name).second) names.push_back(name);
    };
    add(QVTableToDisk::getMetadataDatabaseFilename());
    engine::Value rows = QVTableToDisk::shared().getAllMetadata(Folder::Documents);
    if (rows.isTable()) {
        for (const engine::Value& row : rows.asTable()->listValues()) {
            if (!row.isTable()) continue;
            std::string fileName = row.asTable()->get("filename").stringOr("");
            std::string modulePath = row.asTable()->get("usedModulePath").stringOr("");
            // Rows without a file name, or whose module is not a TableStoreBackend, are passed
            // over. The backend turns the document's name into its name on disk, and rows that
            // lead to the same disk name become one entry.
            auto backendModule = require(modulePath).asObjectOf<TableStoreBackend>();
            if (backendModule && !fileName.empty()) add(backendModule->getFilenameInDiskFor(fileName));
        }
    }
    // An empty std::function throws when called, and buildArchive and unpack can get here without
    // passing the init check.
    if (config_.extraFiles)
        for (const std::string& name : config_.extraFiles())
            add(name);
    return names;
}

std::optional<std::string> QVCloudSave::buildArchive() {
    auto order = engine::Table::make();
    auto sizes = engine::Table::make();
    std::string body;
    const std::vector<std::string> names = fileList(); // after the store's queued writes
    for (const std::string& name : names) {
        // A restore takes plain names only: a file in a sub-folder would make the whole archive
        // one that cannot be restored.
        if (!isPlainName(name)) {
            sendErrorHit("QVCloudSave: " + name + " is not a plain file name; left out of the archive");
            continue;
        }
        // A database's last commits may still be in its write-ahead log: they are folded into
        // the file before its bytes are taken.
        if (engine::data::checkpointFile(engine::files::pathFor(name, Folder::Documents)) != 0) {
            // Going on would store a file that lacks its latest commits, so the whole archive is
            // given up rather than this one file.
            sendErrorHit("QVCloudSave: the log of " + name + " could not be folded into it");
            return std::nullopt;
        }
        FileReadResult read = QVIO::readFile(name, Folder::Documents);
        // A listed name need not exist: the metadata database, for one, is listed unconditionally.
        // An absent file enters neither order nor sizes, so a restore of this archive leaves that
        // name alone.
        if (read.status == FileReadStatus::Absent) continue;
        // An archive without a file that exists would replace the stored one with less data.
        if (read.status == FileReadStatus::Failed) return std::nullopt;
        // These three lines must stay together, since unpack cuts the body by order and sizes
        // alone. With "a.json" of 5 bytes and "b.json" of 3, order is a, b, sizes holds 5 and 3,
        // and body is 8 bytes long.
        order->push(name);
        sizes->set(name, static_cast<double>(read.contents.size()));
        body += read.contents;
    }
    auto header = engine::Table::of({{"order", order}, {"sizes", sizes}, {"metadataVersion", 1.0}});
    // Without a version the field is left out, and unpack then treats the archive as incompatible,
    // because a layout 1 header must carry a numeric contentsVersion.
    if (auto version = QVVersion::getVersion()) header->set("contentsVersion", *version);
    std::optional<std::string> text = engine::json::encode(engine::Value(header));
    if (!text) return std::nullopt;
    // Nothing separates header and body; unpack finds the boundary from the position at which
    // decoding the first JSON value ended.
    return *text + body;
}

void QVCloudSave::commit() {
    if (!isCurrentlyAvailable()) return;
    // This goes out before the archive is built, so whatever listeners write during the call is
    // included.
    QVNotification::shared().notify(engine::Value(kQVCommitDataToDisk));
    std::optional<std::string> archive = buildArchive();
    // A log that could not be folded or a header that could not be encoded ends here too. The
    // backend is not called, so the archive stored earlier stays as it is.
    if (!archive) {
        sendErrorHit("QVCloudSave: commit skipped: a saved file could not be read");
        return;
    }
    backend->save(*archive);
}

bool QVCloudSave::allowedName(const std::string& name, const std::set<std::string>& saved) const {
    // This test comes before the lenient ones: "../x.json" ends in ".json" but must not get that
    // far. The fixed names below let a device whose store lists no documents yet still accept
    // "tables.db", while a name such as "photo.png" passes only if it is in saved.
    if (!isPlainName(name)) return false;
    if (name == QVTableToDisk::getMetadataDatabaseFilename() || name == "tables.db" ||
        name == kOldMetadataName || name == kOldDatabaseName)
        return true;
    // Documents of the file backend, the files the game names and whatever a commit here would
    // archive now (documents of other names among them).
    if (endsWith(name, ".json")) return true;
    return saved.count(name) > 0;
}

std::optional<CloudArchive> QVCloudSave::unpack(const std::string& archive, bool& incompatible,
                                                std::string& error) const {
    incompatible = false;
    engine::json::DecodeResult first = engine::json::decodeFirst(archive);
    // A JSON array also decodes to a table, so the first character is checked as well; the
    // emptiness test has to stand before that index.
    if (!first.ok() || !first.value.isTable() || archive.empty() || archive[0] != '{') {
        incompatible = true;
        error = "the archive does not begin with a JSON object";
        return std::nullopt;
    }
    // The header is upgraded on a copy.
    engine::TablePtr header = first.value.asTable()->deepCopy();
    double layout = header->get("metadataVersion").numberOr(0);
    if (layout > 1) {
        incompatible = true;
        error = "archive layout version above 1";
        return std::nullopt;
    }
    // A header without metadataVersion counts as layout 0. It is raised to 1 and given this
    // build's data version, replacing one it may carry, so that the version check below has a
    // number to judge.
    if (layout < 1) {
        if (auto current = QVVersion::getVersion()) header->set("contentsVersion", *current);
        header->set("metadataVersion", 1.0);
    }
    engine::Value contentsVersion = header->get("contentsVersion");
    if (!contentsVersion.isNumber() || !QVVersion::canForwardToVersion(contentsVersion.asNumber())) {
        incompatible = true;
        error = "data version missing or newer than this build's";
        return std::nullopt;
    }
    engine::Value order = header->get("order");
    engine::Value sizes = header->get("sizes");
    if (!order.isTable() || !sizes.isTable()) {
        error = "header without order or sizes";
        return std::nullopt;
    }
    CloudArchive result;
    result.contentsVersion = contentsVersion.asNumber();
    const std::vector<std::string> listed = fileList();
    const std::set<std::string> saved(listed.begin(), listed.end());
    std::set<std::string> seen;
    std::size_t position = first.position;
    // available is the length of the body and total the part already cut, which never exceeds it.
    const std::size_t available = archive.size() - first.position;
    std::size_t total = 0;
    for (const engine::Value& entry : order.asTable()->listValues()) {
        if (!entry.isString() || !allowedName(entry.asString(), saved)) {
            error = "archive names a file it may not: " + entry.toString();
            return std::nullopt;
        }
        const std::string& name = entry.asString();
        // writeArchive relies on unique names: a second pass over one would move the new file just
        // placed to the backup name where the old file lies.
        if (!seen.insert(name).second) {
            error = "archive names a file twice: " + name;
            return std::nullopt;
        }
        std::optional<std::size_t> size = byteSize(sizes.asTable()->get(name));
        // Comparing with what is left avoids a sum that could overflow. In an 8-byte body, a first
        // file of 5 leaves 3, so a second size of 4 is refused and 3 fits exactly.
        if (!size || *size > available - total) {
            error = "archive size of " + name + " is missing or beyond its end";
            return std::nullopt;
        }
        result.files.emplace_back(name, archive.substr(position, *size));
        position += *size;
        total += *size;
    }
    // Sizes that are too large were refused in the loop, so this catches bytes left over after the
    // last file.
    if (total != available) {
        error = "archive sizes do not add up to its length";
        return std::nullopt;
    }
    // Older archives name the store's two databases "metadata" and "db".
    if (seen.count(kOldMetadataName) && seen.count(kOldDatabaseName)) {
        // Renaming waits until the body is cut because sizes is keyed by the old names. If only
        // one of the two is present, it keeps its name.
        for (auto& [name, contents] : result.files) {
            if (name == kOldMetadataName)
                name = QVTableToDisk::getMetadataDatabaseFilename();
            else if (name == kOldDatabaseName)
                name = "tables.db";
        }
        // The earlier duplicate check saw the old names, so an archive listing both "db" and
        // "tables.db" passes it and collides only now.
        std::set<std::string> renamed;
        for (const auto& file : result.files)
            if (!renamed.insert(file.first).second) {
                error = "archive names a file twice: " + file.first;
                return std::nullopt;
            }
    }
    return result;
}

// After success the store goes on ignoring writes, since anything it still wrote would land on top
// of the restored files; the caller is expected to end the app. Failure switches writes back on.
bool QVCloudSave::writeArchive(const CloudArchive& archive) {
    auto pathOf = [](const std::string& name) { return engine::files::pathFor(name, Folder::Documents); };
    // A folder where a restored file must go could not be replaced by it.
    for (const auto& file : archive.files)
        if (engine::files::isDirectory(pathOf(file.first))) {
            sendErrorHit("QVCloudSave: a folder stands where the restored " + file.first + " must go");
            return false;
        }
    // Every failing return from here on must undo this; the folder check above returns before
    // anything has changed.
    QVTableToDisk::shared().setIgnoringWrites(true);
    // No connection may stay on a database file that is replaced (it would go on with the old
    // file, and its log would be read as the new file's): they close, which folds their logs.
    QVTableToDisk::shared().closeConnections();
    for (const auto& file : archive.files) {
        recordstore::closeConnectionTo(pathOf(file.first));
        // A database looks for its log under its own file name, and the old file is about to be
        // renamed. Its last commits must therefore be in the file itself for the set-aside copy to
        // be complete.
        if (engine::data::checkpointFile(pathOf(file.first)) != 0) {
            sendErrorHit("QVCloudSave: the log of " + file.first + " could not be folded into it");
            QVTableToDisk::shared().setIgnoringWrites(false);
            return false;
        }
    }
    std::vector<std::string> written;
    bool ok = true;
    // All the contents are on disk before the first rename, so a full disk shows up while every
    // old file is still in place.
    for (const auto& [name, contents] : archive.files) {
        const std::string temporary = name + kTemporarySuffix;
        if (!QVIO::writeContentsToFile(temporary, Folder::Documents, contents)) {
            ok = false;
            break;
        }
        written.push_back(temporary);
    }
    // Each old file is moved aside before its new one is moved in, so that a move that fails
    // half-way can put every old file back.
    std::vector<std::string> placed;   // names whose new file is in place
    std::vector<std::string> setAside; // names whose old file lies under the backup name
    if (ok) {
        for (const auto& file : archive.files) {
            const std::string& name = file.first;
            // A name with no old file skips the first move and relies on a default Result counting
            // as success to reach the second.
            engine::files::Result moved;
            if (engine::files::exists(pathOf(name))) {
                moved = engine::files::renameFile(pathOf(name), pathOf(name + kBackupSuffix));
                // Recorded before the second move, so that if that one fails the rollback still
                // knows to bring this old file back.
                if (moved) setAside.push_back(name);
            }
            if (moved) moved = engine::files::renameFile(pathOf(name + kTemporarySuffix), pathOf(name));
            if (!moved) {
                sendErrorHit("QVCloudSave: could not move the restored " + name +
                             " into place: " + moved.message);
                ok = false;
                break;
            }
            placed.push_back(name);
        }
    }
    // New files are removed first to free the names for the old ones. If "a.json" was placed and
    // the second move of "b.json" failed, placed holds a and setAside holds a and b: the new a
    // goes, both backups return, and the temporary b is deleted. A new file that replaced nothing
    // is simply removed.
    if (!ok) {
        for (const std::string& name : placed)
            engine::files::removeFile(pathOf(name));
        for (const std::string& name : setAside) {
            engine::files::Result back =
                engine::files::renameFile(pathOf(name + kBackupSuffix), pathOf(name));
            if (!back) sendErrorHit("QVCloudSave: could not put back the old " + name + ": " + back.message);
        }
        // Temporaries already moved into place no longer exist under this name, hence the test.
        for (const std::string& temporary : written)
            if (engine::files::exists(pathOf(temporary))) engine::files::removeFile(pathOf(temporary));
        QVTableToDisk::shared().setIgnoringWrites(false);
        return false;
    }
    // Backups go only once every file is in place; until then each is the sole copy of the old
    // data.
    for (const std::string& name : setAside)
        engine::files::removeFile(pathOf(name + kBackupSuffix));
    // What is left of the replaced databases' logs (emptied above) must not be read as the
    // restored files'.
    for (const std::string& name : placed)
        engine::data::removeLogFiles(pathOf(name));
    return true;
}

void QVCloudSave::showAlert(const std::string& messageKey) {
    engine::NativeDialogs::shared().showAlert(t(kTitle), t(messageKey),
                                              std::vector<std::string>{t(kConfirm)});
}

void QVCloudSave::restore() {
    if (!isCurrentlyAvailable()) return;
    QVActivityIndicator::shared().setActivityIndicator(true);
    backend->load([this](bool success, const std::string& data) {
        // Switched off before any check, so no return below leaves the indicator showing.
        QVActivityIndicator::shared().setActivityIndicator(false);
        if (!success || data.empty()) {
            showAlert("QVCloudSave Restore Failure");
            return;
        }
        bool incompatible = false;
        std::string error;
        std::optional<CloudArchive> archive = unpack(data, incompatible, error);
        if (!archive) {
            // An archive from a newer build is an expected case, so it gets its own alert and no
            // error report.
            if (!incompatible) sendErrorHit("QVCloudSave: refused archive: " + error);
            showAlert(incompatible ? "QVCloudSave Incompatible Save" : "QVCloudSave Restore Failure");
            return;
        }
        // The archive must outlive this callback until the user answers; sharing it also spares
        // copies of the handler from duplicating every file's contents.
        auto files = std::make_shared<CloudArchive>(std::move(*archive));
        engine::NativeDialogs::shared().showAlert(
            t(kTitle), t("QVCloudSave Restart Request Description"),
            std::vector<std::string>{t("QVCloudSave Restart Request Confirm"),
                                     t("QVCloudSave Restart Request Reject")},
            engine::Value([this, files](const engine::Args& args) {
                engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr(nullptr);
                // Buttons count from 1 in the order given above, so only the confirm button goes
                // on. A rejection or any other event leaves the files untouched.
                if (!event || event->get("action") != engine::Value("clicked") ||
                    event->get("index") != engine::Value(1.0))
                    return engine::Args{};
                if (!writeArchive(*files)) {
                    showAlert("QVCloudSave Restore Failure");
                    return engine::Args{};
                }
                if (exitApplication) exitApplication();
                return engine::Args{};
            }));
    });
}

bool QVCloudSave::getPeriodicCommitEnabled() const {
    return QVSettings().read(periodicSettingKey(), engine::Value(false)).truthy();
}

void QVCloudSave::setPeriodicCommitEnabled(bool enabled) {
    // Setting the same value again changes nothing and, in particular, does not trigger the commit
    // that startPeriodic makes.
    if (enabled == getPeriodicCommitEnabled()) return;
    QVSettings().write(periodicSettingKey(), enabled);
    if (enabled)
        startPeriodic();
    else
        stopPeriodic();
}

void QVCloudSave::startPeriodic() {
    // A running timer is kept with the interval it was started with. Otherwise the first commit
    // happens at once rather than after the first interval, which is 300000 ms (five minutes) by
    // default.
    if (periodic_) return;
    commit();
    periodic_ =
        QVTimer::start(config_.periodicSaveIntervalInMilliseconds, engine::Value([this](const engine::Args&) {
                           commit();
                           return engine::Args{};
                       }),
                       0);
}

void QVCloudSave::stopPeriodic() {
    if (!periodic_) return;
    QVTimer::cancel(periodic_);
    // startPeriodic takes a non-null handle to mean running, so the handle must be cleared for a
    // later start to work.
    periodic_.reset();
}

} // namespace qv
