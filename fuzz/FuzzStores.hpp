#pragma once
// What the targets that store documents share: a restart of the stores, the device acting as a
// device (the tables database) or in the simulator (JSON files), and a document's stored text
// replaced by any text, as a damaged or edited save would leave it.

#include "engine/core/Json.hpp"
#include "engine/data/Database.hpp"
#include "engine/services/Device.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace fuzzsupport {

/// The start of a run that stores documents: the console quiet, the temporary folders (their
/// root given back) with the documents folder made, and the error hits that damaged documents
/// send swallowed.
inline std::string startStoringRun() {
    quietConsole();
    const std::string root = useTemporaryFolders();
    engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
    qv::setGlobal(qv::kQVSendErrorHit, engine::Value([](const engine::Args&) { return engine::Args{}; }));
    return root;
}

/// What a restart of the program does to the stores: the settings and the store's facade are
/// read again from disk on next use, every database connection closed.
inline void restartStores() {
    qv::QVSettingsFile::resetShared();
    qv::QVTableToDisk::resetShared();
    qv::recordstore::closeAllConnections();
}

/// What a restart of the program does to the documents, for a run that restarts often: the
/// settings are read again from disk on next use (saved first when a save is pending). The
/// store's facade and its database connections are kept: they hold no document (every read goes
/// to the file, and a connection sees what another one changed in its file; one whose file was
/// replaced opens the new file), so they need not be made again.
inline void reloadStores() {
    qv::QVSettingsFile::resetShared();
}

/// The target's own connection to a database file of the store, kept open for the whole run:
/// opening one per use costs more than the statement it runs, and the close of the last
/// connection to a file folds its log in. Opened anew when the file was replaced.
inline engine::data::Database& connectionTo(const std::string& path) {
    struct Kept {
        engine::data::Database db;
        std::optional<engine::files::FileIdentity> file;
    };
    static auto* kept = new std::map<std::string, std::unique_ptr<Kept>>();
    auto& entry = (*kept)[path];
    if (!entry) entry = std::make_unique<Kept>();
    if (!entry->db.isOpen() || engine::files::fileIdentity(path) != entry->file) {
        if (entry->db.open(path) != 0) fail("cannot open a store's database");
        entry->file = engine::files::fileIdentity(path);
    }
    return entry->db;
}

/// Acts as a device or in the simulator from now on (the device description is made again only
/// when the mode changes).
inline void actAs(bool simulator) {
    engine::device::DeviceSettings settings = engine::device::settings();
    if (settings.simulator == simulator) return;
    settings.simulator = simulator;
    engine::device::configure(settings);
    qv::QVDevices::reload();
}

/// Empties the documents folder of what earlier inputs left, kept-aside copies included: every
/// file goes, but the databases (the tables and the metadata) keep their files and schema, made
/// once, and lose only their rows.
inline void clearDocuments() {
    restartStores();
    const std::string documents = engine::files::folderPath(engine::files::Folder::Documents);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(documents, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".db") == std::string::npos) {
            std::filesystem::remove_all(entry.path(), ec);
            continue;
        }
        if (entry.path().extension() != ".db") continue; // a journal of one of them
        engine::data::Database& db = connectionTo(entry.path().string());
        for (const engine::TablePtr& row :
             db.rows("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"))
            if (db.exec("delete from \"" + row->get("name").stringOr("") + "\"") != 0)
                fail("cannot empty a store's table");
    }
}

/// Stores `text` as the document `name` of the table-to-disk store (documents folder), in the
/// store of the current mode: the document is written once through the store (so that its
/// metadata row and database row exist), then its text replaced underneath.
inline void storeText(bool simulator, const std::string& name, std::string_view text) {
    if (!qv::QVTableToDisk::shared().write(engine::Value(engine::Table::of({{"seed", 1}})), name,
                                           engine::files::Folder::Documents))
        fail("the first write failed");
    restartStores();
    if (simulator) {
        engine::files::writeFile(engine::files::pathFor(name, engine::files::Folder::Documents), text);
        return;
    }
    if (connectionTo(engine::files::pathFor("tables.db", engine::files::Folder::Documents))
            .run("update tabletodb set content = ? where file = ?",
                 {engine::Value(std::string(text)), engine::Value(name)}) != 0)
        fail("cannot put the text in the database");
}

/// Replaces the stored text of the document `name` where it lies (its file, or its row of the
/// tables database), as storeText does, but without emptying the store first: the document's
/// metadata row and database row are made by the first input that stores it in this mode, and
/// each later one only replaces its text and drops the copies of damaged texts that the reads
/// before kept aside. Costs one statement or one file where storeText remakes the store's rows.
/// Only for a run that stores nothing but such documents, each always in the same folder. The
/// store may keep its connections open meanwhile: they read the new text.
inline void replaceText(bool simulator, const std::string& name, std::string_view text) {
    static std::set<std::pair<bool, std::string>> stored;
    const std::string documents = engine::files::folderPath(engine::files::Folder::Documents);
    const std::string aside = name + "-corrupt-";
    if (!stored.count({simulator, name})) {
        storeText(simulator, name, text);
        stored.insert({simulator, name});
        return;
    }
    if (simulator) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(documents, ec))
            if (entry.path().filename().string().rfind(aside, 0) == 0)
                std::filesystem::remove(entry.path(), ec);
        engine::files::writeFile(engine::files::pathFor(name, engine::files::Folder::Documents), text);
        return;
    }
    engine::data::Database& db = connectionTo(engine::files::pathFor("tables.db", engine::files::Folder::Documents));
    if (db.run("delete from tabletodb where substr(file, 1, ?) = ?",
               {engine::Value(static_cast<double>(aside.size())), engine::Value(aside)}) != 0 ||
        db.run("update tabletodb set content = ? where file = ?",
               {engine::Value(std::string(text)), engine::Value(name)}) != 0)
        fail("cannot put the text in the database");
}

/// Whether `text`, stored as the document `name`, is one a read keeps aside: it does not decode
/// to a record.
inline bool undecodable(std::string_view text) {
    const engine::json::DecodeResult decoded = engine::json::decode(text);
    return !decoded.ok() || !decoded.value.isTable();
}

/// Whether the store keeps a copy of exactly `text` aside for the document `name` (a file or a
/// row named after it followed by "-corrupt-"), as a read of a document that does not decode
/// must before anything can replace it.
inline bool keptAside(bool simulator, const std::string& name, std::string_view text) {
    const std::string prefix = name + "-corrupt-";
    const std::string documents = engine::files::folderPath(engine::files::Folder::Documents);
    if (simulator) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(documents, ec)) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
            const auto kept = engine::files::readFile(entry.path().string());
            if (kept && *kept == text) return true;
        }
        return false;
    }
    engine::data::Database& db = connectionTo(engine::files::pathFor("tables.db", engine::files::Folder::Documents));
    return !db.rows("select id from tabletodb where substr(file, 1, ?) = ? and content = ?",
                    {engine::Value(static_cast<double>(prefix.size())), engine::Value(prefix),
                     engine::Value(std::string(text))})
                .empty();
}

} // namespace fuzzsupport
