#include "qvlibrary/QVTableToDisk.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Database.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTableToDB.hpp"
#include "qvlibrary/QVTableToFile.hpp"
#include "tests/qvlibrary/BusyDatabase.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::Table;
using engine::Value;
using engine::files::Folder;
using qv::QVTableToDisk;

engine::TablePtr sampleDocument() {
    return Table::of({{"coins", 120},
                      {"name", "it's (x); done"},
                      {"ratio", 0.1 + 0.2},
                      {"flags", Table::list({true, false})},
                      {"nested", Table::of({{"deep", Table::of({{"k", "v"}})}})}});
}

bool sameJson(const Value& a, const Value& b) {
    engine::json::EncodeOptions sorted;
    sorted.sortKeys = true;
    return engine::json::encode(a, sorted) == engine::json::encode(b, sorted);
}

/// A metadata database made at `path` with one row naming `module` for `filename`.
bool makeMetadataDatabase(const std::string& path, const std::string& filename, const std::string& module) {
    engine::data::Database db;
    return db.open(path) == 0 &&
           db.exec("CREATE TABLE `qvtabletodiskmetadata` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "`filename` TEXT NOT NULL UNIQUE, `usedModulePath` TEXT NOT NULL);"
                   "insert into qvtabletodiskmetadata (filename, usedModulePath) values ('" +
                   filename + "', '" + module + "')") == 0;
}

std::vector<engine::TablePtr> rawRows(const std::string& path, const std::string& sql) {
    engine::data::Database db;
    if (db.open(path) != 0) return {};
    return db.rows(sql);
}

class QVTableToDiskTest : public qvtest::PersistenceFixture {
protected:
    QVTableToDisk& store() { return QVTableToDisk::shared(); }
    void writeRawFile(const std::string& name, const std::string& text) {
        testsupport::writeFile(documentsPath(name), text);
    }
    std::vector<std::string> documentsStartingWith(const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& n : engine::files::listDirectory(engine::files::folderPath(Folder::Documents)))
            if (n.rfind(prefix, 0) == 0) names.push_back(n);
        return names;
    }
};

TEST_F(QVTableToDiskTest, DeviceWriteStoresARowAndMetadataAndReadsBackAfterARestart) {
    EXPECT_EQ(store().primaryModulePath(), "qvlibrary.QVTableToDB");
    EXPECT_TRUE(store().write(Value(sampleDocument()), "QVCreditsFile.json"));
    auto rows = rawRows(documentsPath("tables.db"), "select file, content from tabletodb");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("file"), Value("QVCreditsFile.json"));
    auto meta = store().getAllMetadata().asTable();
    ASSERT_EQ(meta->length(), 1u);
    EXPECT_EQ(meta->get(1).asTable()->get("filename"), Value("QVCreditsFile.json"));
    EXPECT_EQ(meta->get(1).asTable()->get("usedModulePath"), Value("qvlibrary.QVTableToDB"));
    EXPECT_FALSE(engine::files::exists(documentsPath("QVCreditsFile.json")));

    restart();
    Value back = store().read("QVCreditsFile.json");
    EXPECT_TRUE(sameJson(back, Value(sampleDocument())));
    EXPECT_TRUE(hits.empty()) << allHits();

    // A second write updates the one row of that name, and leaves the unchanged metadata alone.
    std::vector<std::string> statements;
    qv::recordstore::PersistentClass::trace() = [&](const std::string&, const std::string& sql) {
        statements.push_back(sql);
    };
    store().write(Value(Table::of({{"coins", 1}})), "QVCreditsFile.json");
    qv::recordstore::PersistentClass::trace() = nullptr;
    for (const auto& sql : statements)
        EXPECT_EQ(sql.find("qvtabletodiskmetadata set"), std::string::npos) << sql;
    EXPECT_NE(std::find_if(statements.begin(), statements.end(),
                           [](const std::string& sql) { return sql.rfind("update tabletodb set", 0) == 0; }),
              statements.end());
    EXPECT_EQ(rawRows(documentsPath("tables.db"), "select * from tabletodb").size(), 1u);
}

// A metadata database that is lost, or left empty (0 bytes) by a crash while it was made, hides
// nothing: the documents of the primary backend are read, so no default replaces them, and the
// missing row is reported.
TEST_F(QVTableToDiskTest, AnEmptyOrMissingMetadataDatabaseKeepsEveryStoredDocument) {
    for (bool simulator : {false, true}) {
        for (bool emptyFile : {true, false}) {
            SCOPED_TRACE(std::string(simulator ? "simulator" : "device") + (emptyFile ? ", 0 bytes" : ", removed"));
            setSimulator(simulator);
            const std::string metadata = documentsPath(QVTableToDisk::getMetadataDatabaseFilename());
            ASSERT_TRUE(store().writeTogether({{"QVCreditsFile.json", Table::of({{"kCreditCoins", 111}})},
                                               {"QVSettingsFile.json", Table::of({{"stars", 1}})}}));
            restart();
            std::filesystem::remove(metadata);
            if (emptyFile) testsupport::writeFile(metadata, "");
            hits.clear();
            // What a start does: read with the defaults, then write back.
            Value credits = store().read("QVCreditsFile.json", Folder::Documents);
            Value settings = store().read("QVSettingsFile.json", Folder::Documents);
            ASSERT_TRUE(credits.isTable());
            ASSERT_TRUE(settings.isTable());
            EXPECT_EQ(credits.asTable()->get("kCreditCoins"), Value(111));
            EXPECT_EQ(settings.asTable()->get("stars"), Value(1));
            EXPECT_TRUE(hit("QVTableToDisk: 'QVCreditsFile.json' has no metadata row; read with module '" +
                            store().primaryModulePath() + "'"))
                << allHits();
            ASSERT_TRUE(store().write(settings, "QVSettingsFile.json"));
            restart();
            EXPECT_EQ(store().read("QVCreditsFile.json").asTable()->get("kCreditCoins"), Value(111));
            EXPECT_EQ(store().read("QVSettingsFile.json").asTable()->get("stars"), Value(1));
            const std::string folder = engine::files::folderPath(Folder::Documents);
            restart();
            for (const auto& n : engine::files::listDirectory(folder))
                std::filesystem::remove_all(std::filesystem::path(folder) / n);
        }
    }
}

// A write skips the metadata database when the row is known to name the primary backend; what is
// known must stay true when another store rewrites the row or the database is made afresh.
TEST_F(QVTableToDiskTest, TheMetadataRowNamesTheBackendOfTheLastWriteWhicheverStoreMadeIt) {
    QVTableToDisk onDevice;
    ASSERT_EQ(onDevice.primaryModulePath(), "qvlibrary.QVTableToDB");
    EXPECT_TRUE(onDevice.write(Value(Table::of({{"v", 1}})), "doc.json"));

    engine::device::DeviceSettings simulator = engine::device::settings();
    simulator.simulator = true;
    engine::device::configure(simulator);
    qv::QVDevices::reload();
    QVTableToDisk inSimulator;
    ASSERT_EQ(inSimulator.primaryModulePath(), "qvlibrary.QVTableToFile");
    EXPECT_TRUE(inSimulator.write(Value(Table::of({{"v", 2}})), "doc.json"));

    EXPECT_TRUE(onDevice.write(Value(Table::of({{"v", 3}})), "doc.json"));
    EXPECT_EQ(QVTableToDisk().read("doc.json").asTable()->get("v"), Value(3));

    // The metadata database is wiped: the next write records its row again.
    qv::recordstore::closeAllConnections();
    std::filesystem::remove(documentsPath(QVTableToDisk::getMetadataDatabaseFilename()));
    onDevice.read("other.json");
    EXPECT_TRUE(onDevice.write(Value(Table::of({{"v", 4}})), "doc.json"));
    auto rows = rawRows(documentsPath(QVTableToDisk::getMetadataDatabaseFilename()),
                        "select usedModulePath from qvtabletodiskmetadata where filename = 'doc.json'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("usedModulePath"), Value("qvlibrary.QVTableToDB"));
    EXPECT_EQ(QVTableToDisk().read("doc.json").asTable()->get("v"), Value(4));
}

// A metadata database put in place of the one the store knows (a restored backup) may name other
// backends: what was known of the old file must not spare a write its record in the new one.
TEST_F(QVTableToDiskTest, AMetadataDatabaseReplacedUnderTheStoreHasItsRowsRecordedAgain) {
    const std::string metadataPath = documentsPath(QVTableToDisk::getMetadataDatabaseFilename());
    ASSERT_TRUE(store().write(Value(Table::of({{"v", 1}})), "doc.json"));
    const std::string restored = documentsPath("restored.db");
    ASSERT_TRUE(makeMetadataDatabase(restored, "doc.json", "qvlibrary.QVTableToFile"));
    writeRawFile("doc.json", "{\"v\":5}");
    std::filesystem::rename(restored, metadataPath);

    ASSERT_TRUE(store().write(Value(Table::of({{"v", 2}})), "doc.json")) << allHits();
    auto rows =
        rawRows(metadataPath, "select usedModulePath from qvtabletodiskmetadata where filename = 'doc.json'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("usedModulePath"), Value("qvlibrary.QVTableToDB"));
    EXPECT_EQ(store().read("doc.json").asTable()->get("v"), Value(2));
}

// The store keeps its connections and their compiled statements between reads; what is stored
// under it meanwhile is what the next read gives: a row changed through another connection, and a
// database file put in place of the one it had open (a restored backup), each time without a
// restart.
TEST_F(QVTableToDiskTest, ADatabaseChangedOrReplacedUnderTheStoreIsReadAnew) {
    const std::string tables = documentsPath("tables.db");
    ASSERT_TRUE(store().write(Value(Table::of({{"v", 1}})), "doc.json"));
    ASSERT_EQ(store().read("doc.json").asTable()->get("v"), Value(1));
    {
        engine::data::Database other;
        ASSERT_EQ(other.open(tables), 0);
        ASSERT_EQ(other.run("update tabletodb set content = ? where file = ?", {"{\"v\":2}", "doc.json"}), 0);
    }
    EXPECT_EQ(store().read("doc.json").asTable()->get("v"), Value(2));

    // A copy of the file made now, changed, and put in place of it.
    ASSERT_EQ(engine::data::checkpointFile(tables), 0);
    const std::string copy = documentsPath("copy.db");
    std::filesystem::copy_file(tables, copy);
    {
        engine::data::Database other;
        ASSERT_EQ(other.open(copy), 0);
        ASSERT_EQ(other.run("update tabletodb set content = ? where file = ?", {"{\"v\":3}", "doc.json"}), 0);
        ASSERT_EQ(other.checkpoint(), 0);
    }
    engine::data::removeLogFiles(copy);
    std::filesystem::rename(copy, tables);
    EXPECT_EQ(store().read("doc.json").asTable()->get("v"), Value(3));
    ASSERT_TRUE(store().write(Value(Table::of({{"v", 4}})), "doc.json"));
    restart();
    EXPECT_EQ(store().read("doc.json").asTable()->get("v"), Value(4));
    EXPECT_TRUE(hits.empty()) << allHits();
}

TEST_F(QVTableToDiskTest, AStoreKeepsItsConnectionsOpenUntilItIsDestroyed) {
    const auto& documents = qv::QVTableToDB::sharedPtr()->database().recordClass;
    {
        QVTableToDisk store;
        ASSERT_TRUE(store.write(Value(Table::of({{"v", 1}})), "doc.json"));
        const engine::data::Database* kept = documents->connection();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(store.read("doc.json").asTable()->get("v"), Value(1));
        EXPECT_EQ(documents->connection(), kept);
    }
    EXPECT_EQ(documents->connection(), nullptr);
}

TEST_F(QVTableToDiskTest, TwoDevicesInTurnEachKeepTheirOwnStore) {
    // The device over one data folder, the simulator over another, the program's facade exchanged
    // between their stores: each store keeps its backend and its open databases meanwhile, and
    // reads what was written in its own folder.
    const auto useData = [&](const char* folder, bool simulator) {
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / folder).string()});
        engine::device::DeviceSettings s = engine::device::settings();
        s.simulator = simulator;
        engine::device::configure(s);
        qv::QVDevices::reload();
    };
    std::unique_ptr<QVTableToDisk> other;
    useData("device", false);
    ASSERT_TRUE(store().write(Value(Table::of({{"on", "device"}})), "doc.json"));
    QVTableToDisk* const onDevice = &store();
    const auto& metadata = qv::recordstore::PersistentClass::byName("QVTableToDiskMetadata");
    ASSERT_TRUE(metadata);
    const engine::data::Database* deviceMetadata = metadata->connection();
    ASSERT_NE(deviceMetadata, nullptr);

    QVTableToDisk::swapShared(other);
    useData("simulator", true);
    EXPECT_EQ(store().primaryModulePath(), "qvlibrary.QVTableToFile") << "made anew for the simulator";
    EXPECT_TRUE(store().read("doc.json").isNil()) << "the simulator's folder holds nothing yet";
    ASSERT_TRUE(store().write(Value(Table::of({{"on", "simulator"}})), "doc.json"));
    QVTableToDisk* const inSimulator = &store();

    for (int turn = 0; turn < 2; ++turn) {
        QVTableToDisk::swapShared(other);
        useData("device", false);
        EXPECT_EQ(&store(), onDevice);
        EXPECT_EQ(store().primaryModulePath(), "qvlibrary.QVTableToDB");
        EXPECT_EQ(store().read("doc.json")["on"], Value("device"));
        QVTableToDisk::swapShared(other);
        useData("simulator", true);
        EXPECT_EQ(&store(), inSimulator);
        EXPECT_EQ(store().read("doc.json")["on"], Value("simulator"));
    }
    EXPECT_TRUE(other && other.get() == onDevice);
    EXPECT_FALSE(engine::files::exists((temp.path() / "device/Documents/doc.json").string()))
        << "the device's document is in its database";
    EXPECT_EQ(metadata->connection(), deviceMetadata) << "the device's store kept its metadata database open";
    other.reset();
    EXPECT_TRUE(hits.empty()) << allHits();
}

// A save that changes nothing writes nothing: the document's file is not replaced, the database's
// log does not grow; a joint write replaces only the files that change.
TEST_F(QVTableToDiskTest, AnUnchangedDocumentIsNotWrittenAgain) {
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        setSimulator(simulator);
        const std::string written = documentsPath(simulator ? "doc.json" : "tables.db-wal");
        ASSERT_TRUE(store().write(Value(Table::of({{"v", 1}})), "doc.json"));
        const auto identity = engine::files::fileIdentity(written);
        ASSERT_TRUE(identity);
        const auto size = std::filesystem::file_size(written);
        ASSERT_TRUE(store().write(Value(Table::of({{"v", 1}})), "doc.json"));
        EXPECT_EQ(engine::files::fileIdentity(written), identity);
        EXPECT_EQ(std::filesystem::file_size(written), size);

        ASSERT_TRUE(
            store().writeTogether({{"doc.json", Table::of({{"v", 1}})}, {"other.json", Table::of({{"v", 5}})}}));
        if (simulator) {
            EXPECT_EQ(engine::files::fileIdentity(written), identity);
        }
        EXPECT_EQ(store().read("other.json").asTable()->get("v"), Value(5));
        ASSERT_TRUE(store().write(Value(Table::of({{"v", 2}})), "doc.json"));
        restart();
        EXPECT_EQ(store().read("doc.json").asTable()->get("v"), Value(2));
        EXPECT_EQ(store().read("other.json").asTable()->get("v"), Value(5));
        EXPECT_TRUE(hits.empty()) << allHits();
    }
}

TEST_F(QVTableToDiskTest, SimulatorRoundTripsThroughJsonFiles) {
    setSimulator(true);
    EXPECT_EQ(store().primaryModulePath(), "qvlibrary.QVTableToFile");
    EXPECT_TRUE(store().write(Value(sampleDocument()), "deliveryclocks.json"));
    auto text = testsupport::readFile(documentsPath("deliveryclocks.json"));
    EXPECT_TRUE(sameJson(engine::json::decode(text).value, Value(sampleDocument())));
    EXPECT_FALSE(engine::files::exists(documentsPath("deliveryclocks.json-new")));
    restart();
    EXPECT_TRUE(sameJson(store().read("deliveryclocks.json"), Value(sampleDocument())));
    EXPECT_EQ(store().getAllMetadata().asTable()->get(1).asTable()->get("usedModulePath"),
              Value("qvlibrary.QVTableToFile"));
}

TEST_F(QVTableToDiskTest, ALegacyFileIsReadWhenTheDatabaseHasNoDocumentOfTheName) {
    writeRawFile("old.json", "{\"level\":3}");
    // No metadata row: straight to the file fallback.
    EXPECT_EQ(store().read("old.json").asTable()->get("level"), Value(3));
    EXPECT_TRUE(hits.empty()) << allHits();
    store().write(Value(Table::of({{"level", 4}})), "old.json");
    EXPECT_EQ(rawRows(documentsPath("tables.db"), "select * from tabletodb").size(), 1u);

    // The metadata names the database but its row is gone: reported, then the file is read.
    rawRows(documentsPath("tables.db"), "delete from tabletodb");
    EXPECT_EQ(store().read("old.json").asTable()->get("level"), Value(3));
    EXPECT_TRUE(hit("QVTableToDisk: read for 'old.json' failed with saved module 'qvlibrary.QVTableToDB'"))
        << allHits();
}

TEST_F(QVTableToDiskTest, AMetadataRowNamingAnUnknownModuleCountsAsNoBackend) {
    store().write(Value(Table::of({{"a", 1}})), "doc.json");
    writeRawFile("doc.json", "{\"a\":2}");
    rawRows(documentsPath("QVTableToDiskMetadata.db"),
            "update qvtabletodiskmetadata set usedModulePath = 'os.execute'");
    // Even a module the loader knows is refused when the store does not know it as a backend;
    // the primary backend, which holds the last write, is read first.
    qv::ModuleRegistry::shared().registerModule(
        "os.execute", [](const std::string&) { return Value(qv::QVTableToDB::sharedPtr()); });
    EXPECT_EQ(store().read("doc.json").asTable()->get("a"), Value(1));
    EXPECT_TRUE(hit("QVTableToDiskMetadata: Invalid module for 'doc.json': os.execute")) << allHits();
    qv::ModuleRegistry::shared().unregisterModule("os.execute");
    qv::ModuleRegistry::shared().forget("os.execute");
}

// A metadata row that names no backend, or the backend that does not hold the document, never
// alone turns a stored document into defaults: the primary backend and then the fallbacks are
// read, the document found is given, and the row is mended to name where it was found.
TEST_F(QVTableToDiskTest, AWrongMetadataRowKeepsTheStoredDocumentAndIsMended) {
    const std::string metadataPath = documentsPath(QVTableToDisk::getMetadataDatabaseFilename());
    struct Case {
        bool simulator;
        std::string row;
    };
    const std::vector<Case> cases = {
        {false, "qvlibrary.QVNope"}, {false, "qvlibrary.QVTableToFile"}, {false, ""},
        {true, "qvlibrary.QVNope"},  {true, "qvlibrary.QVTableToDB"},    {true, ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.simulator ? "simulator, row '" : "device, row '") + c.row + "'");
        setSimulator(c.simulator);
        // A name of its own for each case: the other backend keeps no document of it.
        const std::string name = "progress" + std::to_string(++number) + ".json";
        ASSERT_TRUE(store().write(Value(Table::of({{"coins", 111}, {"stars", 1}})), name));
        restart();
        rawRows(metadataPath,
                "update qvtabletodiskmetadata set usedModulePath = '" + c.row + "' where filename = '" + name + "'");
        ASSERT_EQ(rawRows(metadataPath, "select * from qvtabletodiskmetadata where usedModulePath = '" + c.row +
                                            "' and filename = '" + name + "'")
                      .size(),
                  1u);
        restart();
        engine::Value read = store().read(name);
        ASSERT_TRUE(read.isTable()) << allHits();
        EXPECT_EQ(read.asTable()->get("coins"), Value(111));
        EXPECT_EQ(read.asTable()->get("stars"), Value(1));
        auto rows = rawRows(metadataPath, "select usedModulePath from qvtabletodiskmetadata where filename = '" +
                                              name + "'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->get("usedModulePath"), Value(store().primaryModulePath()));
        // The next start reads it straight from the mended row, and a write keeps it there.
        restart();
        hits.clear();
        EXPECT_EQ(store().read(name).asTable()->get("coins"), Value(111));
        EXPECT_TRUE(hits.empty()) << allHits();
        ASSERT_TRUE(store().write(Value(Table::of({{"coins", 112}})), name));
        restart();
        EXPECT_EQ(store().read(name).asTable()->get("coins"), Value(112));
    }
}

// A document kept by a fallback under a row naming no backend is found there and the row mended
// to name the fallback.
TEST_F(QVTableToDiskTest, ARowNamingNoBackendIsMendedToTheFallbackThatKeepsTheDocument) {
    const std::string metadataPath = documentsPath(QVTableToDisk::getMetadataDatabaseFilename());
    writeRawFile("legacy.json", "{\"level\":7}");
    ASSERT_TRUE(makeMetadataDatabase(metadataPath, "legacy.json", "qvlibrary.QVNope"));
    EXPECT_EQ(store().read("legacy.json").asTable()->get("level"), Value(7));
    auto rows =
        rawRows(metadataPath, "select usedModulePath from qvtabletodiskmetadata where filename = 'legacy.json'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("usedModulePath"), Value("qvlibrary.QVTableToFile"));
}

TEST_F(QVTableToDiskTest, AnUnreadableDatabaseIsNeitherReplacedNorMovedAsideNorBypassed) {
    store().write(Value(Table::of({{"real", true}})), "QVSettingsFile.json");
    writeRawFile("QVSettingsFile.json", "{\"stale\":true}");
    const std::string dbPath = documentsPath("tables.db");
    restart(); // the program's end: the database file alone holds what was saved
    const std::string good = testsupport::readFile(dbPath);
    const std::string garbage(4096, 'x');
    testsupport::writeFile(dbPath, garbage);
    restart();

    // The read fails: none, reported, and the stale file is not taken instead.
    EXPECT_TRUE(store().read("QVSettingsFile.json").isNil());
    EXPECT_TRUE(hitStartingWith("TableToDB: execute sql_create to")) << allHits();
    EXPECT_TRUE(hitStartingWith("QVTableToDisk: read for 'QVSettingsFile.json' failed")) << allHits();
    // No write of that document until a read has succeeded.
    EXPECT_FALSE(store().write(Value(Table::make()), "QVSettingsFile.json"));
    EXPECT_TRUE(
        hit("QVTableToDisk: Write for 'QVSettingsFile.json' refused: the stored document could not be read"))
        << allHits();
    EXPECT_EQ(testsupport::readFile(dbPath), garbage);
    EXPECT_EQ(testsupport::readFile(documentsPath("QVSettingsFile.json")), "{\"stale\":true}");
    EXPECT_TRUE(documentsStartingWith("tables.db-").empty());

    // Once the database reads again, so do writes.
    testsupport::writeFile(dbPath, good);
    EXPECT_EQ(store().read("QVSettingsFile.json").asTable()->get("real"), Value(true));
    EXPECT_TRUE(store().write(Value(Table::of({{"real", 2}})), "QVSettingsFile.json"));
    restart();
    EXPECT_EQ(store().read("QVSettingsFile.json").asTable()->get("real"), Value(2));
}

TEST_F(QVTableToDiskTest, AStoredTextThatDoesNotDecodeIsKeptAsideBeforeANewWrite) {
    store().write(Value(Table::of({{"a", 1}})), "doc.json");
    writeRawFile("doc.json", "{\"legacy\":true}");
    rawRows(documentsPath("tables.db"), "update tabletodb set content = '{\"a\": 1, broken'");
    restart();
    EXPECT_TRUE(store().read("doc.json").isNil());
    EXPECT_TRUE(hit("QVTableToDB: File 'doc.json' is not a JSON file.")) << allHits();
    EXPECT_TRUE(store().read("doc.json").isNil()); // a second read keeps no second copy
    // The legacy file is not read: the database has a row of that name.
    auto aside = rawRows(documentsPath("tables.db"),
                         "select file, content from tabletodb where file like 'doc.json-corrupt-%'");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0]->get("content"), Value("{\"a\": 1, broken"));
    EXPECT_TRUE(store().write(Value(Table::of({{"a", 2}})), "doc.json"));
    EXPECT_EQ(store().read("doc.json").asTable()->get("a"), Value(2));
    EXPECT_EQ(
        rawRows(documentsPath("tables.db"), "select * from tabletodb where file like 'doc.json-corrupt-%'")
            .size(),
        1u);
}

TEST_F(QVTableToDiskTest, ACorruptDocumentFileIsReportedAndItsDataStaysOnDisk) {
    setSimulator(true);
    store().write(Value(Table::of({{"a", 1}})), "doc.json");
    writeRawFile("doc.json", "{\"a\":1,\"b\":[tru");
    restart();
    EXPECT_TRUE(store().read("doc.json").isNil());
    EXPECT_TRUE(hit("QVTableToFile: File 'doc.json' is not a JSON file.")) << allHits();
    EXPECT_TRUE(store().read("doc.json").isNil()); // a second read keeps no second copy
    auto aside = documentsStartingWith("doc.json-corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(store().write(Value(Table::of({{"a", 5}})), "doc.json"));
    EXPECT_EQ(testsupport::readFile(documentsPath(aside[0])), "{\"a\":1,\"b\":[tru");
    EXPECT_EQ(store().read("doc.json").asTable()->get("a"), Value(5));
}

TEST_F(QVTableToDiskTest, ADocumentNestedTooDeeplyIsKeptAsideAndTheNextWriteSucceeds) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        setSimulator(simulator);
        const std::string name = simulator ? "deep-file.json" : "deep-row.json";
        ASSERT_TRUE(store().write(Value(Table::of({{"a", 1}})), name));
        if (simulator)
            writeRawFile(name, deep);
        else
            rawRows(documentsPath("tables.db"),
                    "update tabletodb set content = '" + deep + "' where file = '" + name + "'");
        restart();
        EXPECT_TRUE(store().read(name).isNil());
        EXPECT_TRUE(hit(std::string(simulator ? "QVTableToFile" : "QVTableToDB") + ": File '" + name +
                        "' is not a JSON file."))
            << allHits();
        EXPECT_TRUE(store().write(Value(Table::of({{"a", 2}})), name)) << allHits();
        restart();
        EXPECT_EQ(store().read(name).asTable()->get("a"), Value(2));
        if (simulator) {
            auto aside = documentsStartingWith(name + "-corrupt-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(testsupport::readFile(documentsPath(aside[0])), deep);
        } else {
            auto aside = rawRows(documentsPath("tables.db"),
                                 "select content from tabletodb where file like '" + name + "-corrupt-%'");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(aside[0]->get("content"), Value(deep));
        }
    }
}

std::vector<qv::DocumentToWrite> creditsAndCounts(double coins, double count) {
    return {
        {"QVCreditsFile.json", Table::of({{"kCreditCoins", coins}})},
        {"QVProductsFile.json", Table::of({{"kProductPack2Unlock", Table::of({{"purchaseCount", count}})}})}};
}

/// The coins and the purchase count as the store reads them (nil when absent).
std::pair<Value, Value> storedCoinsAndCount(QVTableToDisk& store) {
    const engine::TablePtr credits = store.read("QVCreditsFile.json").tableOr();
    const engine::TablePtr counts = store.read("QVProductsFile.json").tableOr();
    const engine::TablePtr unlock = counts ? counts->get("kProductPack2Unlock").tableOr() : nullptr;
    return {credits ? credits->get("kCreditCoins") : Value(),
            unlock ? unlock->get("purchaseCount") : Value()};
}

TEST_F(QVTableToDiskTest, WritingTogetherOnADeviceWritesNoneWhenOneIsRefused) {
    ASSERT_TRUE(store().writeTogether(creditsAndCounts(500, 0)));
    EXPECT_EQ(rawRows(documentsPath("tables.db"), "select * from tabletodb").size(), 2u);
    auto meta = store().getAllMetadata().asTable();
    ASSERT_EQ(meta->length(), 2u);
    for (std::size_t i = 1; i <= 2; ++i)
        EXPECT_EQ(meta->get(static_cast<double>(i)).asTable()->get("usedModulePath"),
                  Value("qvlibrary.QVTableToDB"));
    EXPECT_FALSE(engine::files::exists(documentsPath("QVCreditsFile.json")));

    {
        // The counts cannot be read (the database is busy past its time-out).
        qvtest::BusyDatabase busy(documentsPath("tables.db"));
        EXPECT_TRUE(store().read("QVProductsFile.json").isNil());
    }
    hits.clear();
    EXPECT_FALSE(store().writeTogether(creditsAndCounts(100, 1)));
    EXPECT_TRUE(
        hit("QVTableToDisk: Write for 'QVProductsFile.json' refused: the stored document could not be read"))
        << allHits();
    restart();
    EXPECT_EQ(storedCoinsAndCount(store()), std::make_pair(Value(500), Value(0)));
    // Once both read again, both are written.
    EXPECT_TRUE(store().writeTogether(creditsAndCounts(100, 1)));
    restart();
    EXPECT_EQ(storedCoinsAndCount(store()), std::make_pair(Value(100), Value(1)));

    EXPECT_FALSE(store().writeTogether({{"ok.json", Table::make()}, {"../escape.json", Table::make()}}));
    EXPECT_TRUE(hit("QVTableToDisk: Invalid document name '../escape.json'"));
    EXPECT_TRUE(store().read("ok.json").isNil());
    EXPECT_THROW(store().writeTogether(creditsAndCounts(1, 1), Folder::Resource), qv::AssertionError);
}

// In the simulator a joint write is all or nothing: a failure before the journal stands leaves
// every file old; a failure after it (a rename) is completed by the next read once it can be.
TEST_F(QVTableToDiskTest, WritingTogetherInTheSimulatorIsAllOrNothing) {
    setSimulator(true);
    struct Case {
        const char* blocked;           // a folder stands where this file should go
        bool stored;                   // the write's answer: true once the journal stands
        double coinsAfter, countAfter; // what reads back once the folder is gone
        const char* report;
    };
    const std::vector<Case> cases = {
        {"QVProductsFile.json-new", false, 500, 0, "QVTableToFile: Failed to write to file"},
        {"QVCreditsFile.json-new", false, 500, 0, "QVTableToFile: Failed to write to file"},
        {"QVProductsFile.json", true, 100, 1, "QVTableToFile: Failed to rename 'QVProductsFile.json-new'"},
        {"QVCreditsFile.json", true, 100, 1, "QVTableToFile: Failed to rename 'QVCreditsFile.json-new'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        ASSERT_TRUE(store().writeTogether(creditsAndCounts(500, 0)));
        EXPECT_FALSE(engine::files::exists(documentsPath("QVProductsFile.json-new")));
        EXPECT_FALSE(engine::files::exists(documentsPath(qv::QVTableToFile::journalFileName())));
        const std::string blocked = documentsPath(c.blocked);
        const std::optional<std::string> saved =
            engine::files::exists(blocked) ? std::optional(testsupport::readFile(blocked)) : std::nullopt;
        std::filesystem::remove(blocked);
        std::filesystem::create_directory(blocked);
        hits.clear();
        // The answer tells what reads back: a write whose journal stands is stored.
        EXPECT_EQ(store().writeTogether(creditsAndCounts(100, 1)), c.stored);
        EXPECT_TRUE(hitStartingWith(c.report)) << allHits();
        std::filesystem::remove(blocked);
        if (saved) testsupport::writeFile(blocked, *saved);
        restart();
        EXPECT_EQ(storedCoinsAndCount(store()), std::make_pair(Value(c.coinsAfter), Value(c.countAfter)));
        EXPECT_FALSE(engine::files::exists(documentsPath(qv::QVTableToFile::journalFileName())));
    }
}

// A full disk (the file size limit of a child process at nothing, SIGXFSZ ignored): the write
// answers false, the files keep the document as it was, and the first failure is told once, on
// the console and to the listener, with its reason; a second failure tells nothing more. In
// every way a save is stored (with the writer, the held write is given up when the store ends).
TEST_F(QVTableToDiskTest, TheFirstSaveThatFailsOnAFullDiskIsToldOnceWithItsReason) {
    for (const testsupport::StorageMode& mode : testsupport::storageModes()) {
        SCOPED_TRACE(testsupport::storageModeName(mode));
        restart();
        setSimulator(mode.simulator);
        ASSERT_TRUE(store().write(Value(Table::of({{"v", 1}})), "doc.json"));
        ASSERT_TRUE(store().writeTogether({{"a.json", Table::of({{"v", 1}})}, {"b.json", Table::of({{"v", 1}})}}));
        restart();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);
            std::vector<std::string> warnings;
            engine::log::setSink([&warnings](engine::log::Level level, std::string_view line) {
                if (level == engine::log::Level::Warning) warnings.emplace_back(line);
            });
            std::vector<qv::SaveFailure> told;
            QVTableToDisk::setSaveFailureListener([&told](qv::SaveFailure failure) { told.push_back(failure); });
            QVTableToDisk::setWritingInBackground(mode.writer);
            ::signal(SIGXFSZ, SIG_IGN);
            testsupport::detail::setDiskFull(true);
            const bool first = store().write(Value(Table::of({{"v", 2}, {"pad", std::string(9000, 'x')}})), "doc.json");
            const bool second = store().writeTogether(
                {{"a.json", Table::of({{"v", 2}, {"pad", std::string(9000, 'x')}})}, {"b.json", Table::of({{"v", 2}})}});
            store().flush();
            int failures = 0;
            if (first != mode.writer || second != mode.writer) ++failures;
            if (told.size() != 1 || told.front() != qv::SaveFailure::DiskFull) failures += 10;
            std::size_t lines = 0;
            for (const auto& line : warnings)
                if (line.rfind("WARNING : QVTableToDisk : write - the progress could not be saved: the disk is full (",
                               0) == 0)
                    ++lines;
            if (lines != 1) failures += 100;
            ::_exit(failures);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an answer, 10: the listener, 100: the console";
        restart();
        for (const char* name : {"doc.json", "a.json", "b.json"})
            EXPECT_EQ(store().read(name).asTable()->get("v"), Value(1)) << name;
    }
}

TEST_F(QVTableToDiskTest, IgnoredWritesChangeNothingAndPrintTheirNotice) {
    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    store().setIgnoringWrites(true);
    EXPECT_FALSE(store().write(Value(Table::of({{"a", 1}})), "doc.json"));
    EXPECT_FALSE(store().writeTogether(creditsAndCounts(1, 1)));
    engine::log::setSink(previous);
    for (const char* name : {"doc.json", "QVCreditsFile.json", "QVProductsFile.json"})
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "QVTableToDisk: Write for '" + std::string(name) + "' ignored"),
                  lines.end())
            << name;
    EXPECT_FALSE(engine::files::exists(documentsPath("QVTableToDiskMetadata.db")));
    EXPECT_FALSE(engine::files::exists(documentsPath("tables.db")));
}

TEST_F(QVTableToDiskTest, DefaultsResourcesAndProgrammingErrors) {
    testsupport::writeFile(engine::files::pathFor("defaults.json", Folder::Resource), "{\"start\":10}");
    // An absent document takes its default, which is then written under the asked name.
    Value got =
        store().read("profile.json", Folder::Documents, qv::DocumentRef{"defaults.json", Folder::Resource});
    EXPECT_EQ(got.asTable()->get("start"), Value(10));
    restart();
    EXPECT_EQ(store().read("profile.json").asTable()->get("start"), Value(10));

    // The resource folder goes to the file backend.
    EXPECT_EQ(store().read("defaults.json", Folder::Resource).asTable()->get("start"), Value(10));
    EXPECT_TRUE(store().read("missing.json", Folder::Resource).isNil());
    EXPECT_TRUE(
        hit("QVTableToDisk: read for 'missing.json' failed with saved module 'qvlibrary.QVTableToFile'"));

    EXPECT_THROW(store().write(Value(Table::make()), "x.json", Folder::Resource), qv::AssertionError);
    try {
        store().write(Value(), "x.json");
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVTableToDB : write - table to write is nil!");
    }
    // Names never leave their folder.
    EXPECT_FALSE(store().write(Value(Table::make()), "../escape.json"));
    EXPECT_TRUE(store().read("../escape.json").isNil());
    EXPECT_FALSE(engine::files::exists((temp.path() / "data" / "escape.json").string()));
    EXPECT_TRUE(hit("QVTableToDisk: Invalid document name '../escape.json'"));
    EXPECT_STREQ(QVTableToDisk::getMetadataDatabaseFilename(), "QVTableToDiskMetadata.db");
}

TEST_F(QVTableToDiskTest, AConfigurationReplacesThePlatformDefault) {
    auto& registry = qv::ModuleRegistry::shared();
    auto config = Table::of(
        {{"primary", "qvlibrary.QVTableToFile"}, {"fallback", Table::list({"qvlibrary.QVTableToDB"})}});
    registry.registerModule("QVConfig.QVTableToDiskConfig",
                            [config](const std::string&) { return Value(config); });
    restart();
    EXPECT_EQ(store().primaryModulePath(), "qvlibrary.QVTableToFile");
    EXPECT_EQ(store().fallbackModulePaths(), std::vector<std::string>{"qvlibrary.QVTableToDB"});
    store().write(Value(Table::of({{"a", 1}})), "doc.json");
    EXPECT_TRUE(engine::files::exists(documentsPath("doc.json")));

    config->set("primary", "no.such.Backend");
    registry.forget("QVConfig.QVTableToDiskConfig");
    restart();
    try {
        store();
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "QVTableToDisk: invalid primary module");
    }
    registry.unregisterModule("QVConfig.QVTableToDiskConfig");
    registry.forget("QVConfig.QVTableToDiskConfig");
    restart();
}

// A writer killed after any step of a save leaves the old or the new document, never a broken one.
class QVTableToDiskKillTest : public QVTableToDiskTest, public ::testing::WithParamInterface<bool> {};

std::string payloadFor(double version) {
    std::string payload;
    const std::string unit = "v" + engine::formatNumber(version) + ";";
    while (payload.size() < 60 * 1024)
        payload += unit;
    return payload;
}

engine::TablePtr versionDocument(double version) {
    return Table::of({{"version", version}, {"payload", payloadFor(version)}});
}

TEST_P(QVTableToDiskKillTest, AWriterKilledAfterAnyStepLeavesTheOldOrTheNewDocumentWhole) {
    setSimulator(GetParam());
    std::string versions; // the version read back after each kill, in order
    const int steps = testsupport::sweepKills(
        [&] {
            ASSERT_TRUE(store().write(Value(versionDocument(0)), "big.json")) << allHits();
            restart();
        },
        [] { QVTableToDisk::shared().write(Value(versionDocument(1)), "big.json"); },
        [&](int, bool killed) {
            restart();
            Value back = store().read("big.json");
            ASSERT_TRUE(back.isTable()) << allHits();
            const double version = back.asTable()->get("version").asNumber();
            ASSERT_TRUE(version == 0 || version == 1) << version;
            EXPECT_EQ(back.asTable()->get("payload"), Value(payloadFor(version)));
            if (!killed) {
                EXPECT_EQ(version, 1);
            }
            versions += engine::formatNumber(version);
            // What the kill left behind does not hinder the next write.
            EXPECT_TRUE(store().write(Value(Table::of({{"version", -1}})), "big.json")) << allHits();
            restart();
        });
    EXPECT_GE(steps, 3);
    // The old document up to one step, the new one from there on.
    EXPECT_EQ(versions.find("10"), std::string::npos) << versions;
    EXPECT_EQ(versions.front(), '0') << versions;
}

// A joint write killed after any step leaves every document old or every one new, in both modes:
// in the simulator the journal decides it, and a read after the crash completes what it decided.
TEST_P(QVTableToDiskKillTest, AJointWriteKilledAfterAnyStepLeavesAllTheDocumentsOldOrAllNew) {
    setSimulator(GetParam());
    const std::vector<std::string> names{"QVCreditsFile.json", "deliveryclocks.json", "QVSettingsFile.json"};
    const auto together = [&](double version) {
        std::vector<qv::DocumentToWrite> documents;
        for (const auto& name : names)
            documents.push_back({name, versionDocument(version)});
        return documents;
    };
    std::string versions;
    const int steps = testsupport::sweepKills(
        [&] {
            ASSERT_TRUE(store().writeTogether(together(0))) << allHits();
            restart();
        },
        [&] { QVTableToDisk::shared().writeTogether(together(1)); },
        [&](int, bool killed) {
            restart();
            std::string read;
            for (const auto& name : names) {
                Value back = store().read(name);
                ASSERT_TRUE(back.isTable()) << name << "\n" << allHits();
                const double version = back.asTable()->get("version").asNumber();
                EXPECT_EQ(back.asTable()->get("payload"), Value(payloadFor(version))) << name;
                read += engine::formatNumber(version);
            }
            EXPECT_TRUE(read == "000" || read == "111") << read;
            if (!killed) {
                EXPECT_EQ(read, "111");
            }
            versions += read.substr(0, 1);
            EXPECT_FALSE(engine::files::exists(documentsPath(qv::QVTableToFile::journalFileName())));
            // What the kill left behind does not hinder the next joint write.
            EXPECT_TRUE(store().writeTogether(together(0))) << allHits();
            restart();
        });
    EXPECT_GE(steps, 6);
    EXPECT_EQ(versions.find("10"), std::string::npos) << versions;
    EXPECT_EQ(versions.front(), '0') << versions;
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVTableToDiskKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

// Writes stored by the writer thread: the store's rules hold as when they are stored at once.
class QVTableToDiskInTheBackgroundTest : public QVTableToDiskTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        QVTableToDiskTest::SetUp();
        QVTableToDisk::setWritingInBackground(true);
        setSimulator(GetParam());
    }
    void TearDown() override {
        QVTableToDiskTest::TearDown();
        QVTableToDisk::setWritingInBackground(false);
    }
    /// The stored text of the document, read past the store ("" when there is none).
    std::string storedText(const std::string& name) {
        if (GetParam())
            return engine::files::exists(documentsPath(name)) ? testsupport::readFile(documentsPath(name)) : "";
        for (const auto& row : rawRows(documentsPath("tables.db"), "select file, content from tabletodb"))
            if (row->get("file") == Value(name)) return row->get("content").stringOr("");
        return "";
    }
    Value storedVersion(const std::string& name) {
        auto decoded = engine::json::decode(storedText(name));
        return decoded.ok() && decoded.value.isTable() ? decoded.value.asTable()->get("v") : Value();
    }
    static engine::TablePtr doc(double v) { return Table::of({{"v", v}}); }
    static Value version(const Value& document) {
        return document.isTable() ? document.asTable()->get("v") : Value();
    }
};

TEST_P(QVTableToDiskInTheBackgroundTest, WritesKeepTheirOrderAndReadBackBeforeTheyAreStored) {
    for (int v = 1; v <= 30; ++v) {
        ASSERT_TRUE(store().write(Value(doc(v)), "doc.json")) << allHits();
        ASSERT_TRUE(store().writeTogether({{"a.json", doc(v)}, {"b.json", doc(-v)}})) << allHits();
        // Each read sees the write just made, queued or stored.
        ASSERT_EQ(version(store().read("doc.json")), Value(v));
        ASSERT_EQ(version(store().read("b.json")), Value(-v));
    }
    // A read gives a record of its own: changing it changes neither the queue nor the disk.
    store().write(Value(doc(31)), "doc.json");
    store().read("doc.json").asTable()->set("v", 99);
    EXPECT_EQ(version(store().read("doc.json")), Value(31));
    store().flush();
    EXPECT_EQ(storedVersion("doc.json"), Value(31));
    EXPECT_EQ(storedVersion("a.json"), Value(30));
    EXPECT_EQ(storedVersion("b.json"), Value(-30));
    // What is refused on the caller's thread still answers false at once.
    EXPECT_FALSE(store().write(Value(doc(1)), "../escape.json"));
    EXPECT_FALSE(store().write(Value("not a record"), "doc.json"));
    restart();
    EXPECT_EQ(version(store().read("doc.json")), Value(31));
    EXPECT_EQ(version(store().read("a.json")), Value(30));
    EXPECT_TRUE(hit("QVTableToDisk: Invalid document name '../escape.json'")) << allHits();
    EXPECT_EQ(hits.size(), 2u) << allHits();
}

/// Holds the writer thread at its first step that changes stored data until released (the steps
/// of the test's own thread go on).
class WriterHold {
public:
    WriterHold() {
        frameThread() = std::this_thread::get_id();
        state().held = state().released = false;
        engine::files::setOperationHook(&step);
    }
    ~WriterHold() {
        release();
        QVTableToDisk::shared().flush();
        engine::files::setOperationHook(nullptr);
    }
    void waitUntilHeld() {
        std::unique_lock lock(state().mutex);
        state().changed.wait(lock, [] { return state().held; });
    }
    void release() {
        {
            std::lock_guard lock(state().mutex);
            state().released = true;
        }
        state().changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    static State& state() {
        static State s;
        return s;
    }
    static std::thread::id& frameThread() {
        static std::thread::id id;
        return id;
    }
    static void step() {
        if (std::this_thread::get_id() == frameThread()) return;
        std::unique_lock lock(state().mutex);
        state().held = true;
        state().changed.notify_all();
        state().changed.wait(lock, [] { return state().released; });
    }
};

// A read does not wait for the writer: while the writer is held in the middle of a queued write,
// a stored document reads as stored and the queued one as queued.
TEST_P(QVTableToDiskInTheBackgroundTest, AReadGoesAheadWhileTheWriterStoresAnotherDocument) {
    ASSERT_TRUE(store().write(Value(doc(1)), "stored.json"));
    store().flush();
    ASSERT_EQ(version(store().read("stored.json")), Value(1));
    {
        WriterHold hold;
        ASSERT_TRUE(store().write(Value(doc(2)), "queued.json"));
        ASSERT_TRUE(store().write(Value(doc(3)), "stored.json"));
        hold.waitUntilHeld();
        EXPECT_EQ(version(store().read("queued.json")), Value(2));
        EXPECT_EQ(version(store().read("stored.json")), Value(3));
        EXPECT_EQ(version(store().read("never.json")), Value());
        EXPECT_EQ(storedText("queued.json"), "") << "the writer is still held";
        EXPECT_EQ(storedVersion("stored.json"), Value(1));
    }
    EXPECT_EQ(storedVersion("queued.json"), Value(2));
    EXPECT_EQ(storedVersion("stored.json"), Value(3));
    restart();
    EXPECT_EQ(version(store().read("queued.json")), Value(2));
    EXPECT_TRUE(hits.empty()) << allHits();
}

// A write that fails on the writer thread is reported on the caller's thread, and reads give the
// document last stored again.
// A job whose write fails is reported and held: reads give its queued document (what the game
// holds), nothing queued after it is stored before it, and once writing works again a flush
// stores it and what waits behind it, in order. A store that ends while it still fails leaves the
// files as they were before it.
TEST_P(QVTableToDiskInTheBackgroundTest, AFailedWriteIsReportedAndHeldUntilWritingWorksAgain) {
    for (bool recovers : {true, false}) {
        SCOPED_TRACE(recovers ? "writing works again" : "it never does");
        restart();
        ASSERT_TRUE(store().write(Value(doc(1)), "b.json"));
        ASSERT_TRUE(store().write(Value(doc(1)), "c.json"));
        store().flush();
        const std::string blocked = documentsPath("b.json-new");
        if (GetParam()) {
            // The companion file cannot be made where a folder stands.
            std::filesystem::create_directories(blocked);
        } else {
            engine::data::Database db;
            ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
            ASSERT_EQ(db.exec("CREATE TRIGGER refuse_b BEFORE UPDATE ON tabletodb WHEN NEW.file = 'b.json' "
                              "BEGIN SELECT RAISE(ABORT, 'b refused'); END;"),
                      0);
        }
        hits.clear();
        EXPECT_TRUE(store().write(Value(doc(2)), "b.json"));
        store().flush();
        EXPECT_TRUE(hitStartingWith(GetParam() ? "QVTableToFile: Failed to write to file"
                                               : "QVTableToDB: Failed to write to 'b.json': b refused"))
            << allHits();
        EXPECT_EQ(version(store().read("b.json")), Value(2));
        EXPECT_EQ(storedVersion("b.json"), Value(1));
        // Queued behind the held job, and stored neither by a flush nor by a write on this thread.
        EXPECT_TRUE(store().write(Value(doc(3)), "c.json"));
        store().flush();
        EXPECT_EQ(storedVersion("c.json"), Value(1));
        EXPECT_EQ(version(store().read("c.json")), Value(3));
        if (recovers) {
            if (GetParam()) {
                std::filesystem::remove(blocked);
            } else {
                engine::data::Database db;
                ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
                ASSERT_EQ(db.exec("DROP TRIGGER refuse_b"), 0);
            }
            store().flush();
            EXPECT_EQ(storedVersion("b.json"), Value(2));
            EXPECT_EQ(storedVersion("c.json"), Value(3));
        }
        restart();
        EXPECT_EQ(version(store().read("b.json")), Value(recovers ? 2 : 1));
        EXPECT_EQ(version(store().read("c.json")), Value(recovers ? 3 : 1));
        if (GetParam()) std::filesystem::remove(blocked);
        if (!GetParam() && !recovers) {
            engine::data::Database db;
            ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
            ASSERT_EQ(db.exec("DROP TRIGGER refuse_b"), 0);
        }
    }
}

// The first write of a name in this store's backend changes its metadata row: the writer commits
// the row before it stores the document, so the caller's thread runs no metadata statement, a
// read before the flush sees the new document, and a row that cannot be recorded keeps the
// document from being stored (the row still names where the old one is).
TEST_P(QVTableToDiskInTheBackgroundTest, AFirstWriteRecordsItsRowOnTheWriterBeforeItsDocument) {
    const std::string metadataPath = documentsPath(QVTableToDisk::getMetadataDatabaseFilename());
    for (bool rowRefused : {false, true}) {
        SCOPED_TRACE(rowRefused ? "the row refused" : "the row recorded");
        const std::string name = rowRefused ? "refused.json" : "recorded.json";
        // The old document, stored by a store of the other backend, whose path its row names.
        setSimulator(!GetParam());
        const std::string other = store().primaryModulePath();
        ASSERT_TRUE(store().write(Value(doc(1)), name));
        store().flush();
        setSimulator(GetParam());
        const std::string primary = store().primaryModulePath();
        if (rowRefused) {
            engine::data::Database db;
            ASSERT_EQ(db.open(metadataPath), 0);
            ASSERT_EQ(db.exec("CREATE TRIGGER refuse_row BEFORE UPDATE ON qvtabletodiskmetadata WHEN "
                              "NEW.filename = 'refused.json' BEGIN SELECT RAISE(ABORT, 'row refused'); END;"),
                      0);
        }
        hits.clear();
        std::vector<std::string> statements;
        qv::recordstore::PersistentClass::trace() = [&](const std::string&, const std::string& sql) {
            statements.push_back(sql);
        };
        ASSERT_TRUE(store().write(Value(doc(2)), name)) << allHits();
        qv::recordstore::PersistentClass::trace() = nullptr;
        for (auto sql : statements) {
            std::transform(sql.begin(), sql.end(), sql.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_EQ(sql.find("qvtabletodiskmetadata"), std::string::npos) << sql;
        }
        // Queued or stored by now, the document read is the new one (with the refused row the
        // failure may already be known, so only the flush below tells).
        if (!rowRefused) {
            EXPECT_EQ(version(store().read(name)), Value(2));
        }
        store().flush();
        auto rows = rawRows(metadataPath, "select usedModulePath from qvtabletodiskmetadata where filename = '" +
                                              name + "'");
        ASSERT_EQ(rows.size(), 1u);
        if (rowRefused) {
            EXPECT_TRUE(hit("QVTableToDiskMetadata: Failed to write to 'refused.json': row refused")) << allHits();
            EXPECT_EQ(rows[0]->get("usedModulePath"), Value(other));
            EXPECT_EQ(storedText(name), "");
        } else {
            EXPECT_TRUE(hits.empty()) << allHits();
            EXPECT_EQ(rows[0]->get("usedModulePath"), Value(primary));
            EXPECT_EQ(storedVersion(name), Value(2));
        }
        // A refused row holds the job, whose document is what reads give until the store ends.
        EXPECT_EQ(version(store().read(name)), Value(2));
        restart();
        EXPECT_EQ(version(store().read(name)), Value(rowRefused ? 1 : 2));
    }
}

// "applicationSuspend" and "applicationExit": what was queued, and what every listener of the
// event saves, is on disk when the event is over, whether the store listens before or after them.
TEST_P(QVTableToDiskInTheBackgroundTest, SuspendAndExitLeaveEveryWriteOnDisk) {
    for (const char* event : {"applicationSuspend", "applicationExit"}) {
        for (bool storeFirst : {true, false}) {
            SCOPED_TRACE(std::string(event) + (storeFirst ? ", the store listening first" : ", the store last"));
            restart();
            engine::Runtime runtime;
            if (storeFirst) store();
            runtime.addEventListener("system", Value([](const engine::Args&) {
                                         QVTableToDisk::shared().write(Value(doc(2)), "late.json");
                                         return engine::Args{};
                                     }));
            ASSERT_TRUE(store().write(Value(doc(1)), "early.json"));
            qv::QVSettings().write("kQVLastPlayTime", 7);
            runtime.injectSystem(event);
            EXPECT_EQ(storedVersion("early.json"), Value(1));
            EXPECT_EQ(storedVersion("late.json"), Value(2));
            // The settings file saves on the same events.
            EXPECT_NE(storedText("QVSettingsFile.json").find("kQVLastPlayTime"), std::string::npos);
            // From the next frame on, writes are queued again.
            runtime.step();
            ASSERT_TRUE(store().write(Value(doc(3)), "late.json"));
            EXPECT_EQ(version(store().read("late.json")), Value(3));
            restart();
            EXPECT_EQ(storedVersion("late.json"), Value(3));
        }
    }
    EXPECT_TRUE(hits.empty()) << allHits();
}

// On "applicationSuspend" and "applicationExit" the writer folds the logs of the database files
// it wrote into the files: a copy of a file alone (without its log) then holds what was stored
// before the event (the writer's jobs run in order, so a later write's flush has seen it done).
TEST_P(QVTableToDiskInTheBackgroundTest, SuspendAndExitFoldTheLogsIntoTheDatabaseFiles) {
    const std::string file =
        documentsPath(GetParam() ? QVTableToDisk::getMetadataDatabaseFilename() : std::string("tables.db"));
    for (const std::string event : {"applicationSuspend", "applicationExit"}) {
        SCOPED_TRACE(event);
        const std::string name = event + ".json";
        auto rowsInACopy = [&](const std::string& copyName) {
            const std::string copy = documentsPath(copyName);
            std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
            return rawRows(copy, GetParam() ? "select filename from qvtabletodiskmetadata where filename = '" +
                                                  name + "'"
                                            : "select file from tabletodb where file = '" + name + "'")
                .size();
        };
        restart();
        engine::Runtime runtime;
        store();
        ASSERT_TRUE(store().write(Value(doc(1)), name));
        store().flush();
        EXPECT_EQ(rowsInACopy("before.db"), 0u) << "the commit is in the log";
        runtime.injectSystem(event);
        runtime.step();
        ASSERT_TRUE(store().write(Value(doc(2)), "later.json"));
        store().flush();
        EXPECT_EQ(rowsInACopy("after.db"), 1u);
    }
    EXPECT_TRUE(hits.empty()) << allHits();
}

// The kill guarantee with the writer thread doing the steps: the rewrite of a stored document,
// and the first write of a name over a document file of an older version (no metadata row yet),
// which also commits the row.
TEST_P(QVTableToDiskInTheBackgroundTest, AWriterThreadKilledAfterAnyStepLeavesTheOldOrTheNewDocumentWhole) {
    for (bool firstWrite : {false, true}) {
        SCOPED_TRACE(firstWrite ? "the first write of the name" : "a rewrite");
        std::string versions;
        const int steps = testsupport::sweepKills(
            [&] {
                if (firstWrite) {
                    restart();
                    const std::string folder = engine::files::folderPath(Folder::Documents);
                    for (const auto& n : engine::files::listDirectory(folder))
                        std::filesystem::remove_all(std::filesystem::path(folder) / n);
                    writeRawFile("doc.json", "{\"v\":0}");
                    return;
                }
                ASSERT_TRUE(store().write(Value(doc(0)), "doc.json")) << allHits();
                restart();
            },
            [] {
                QVTableToDisk::shared().write(
                    Value(Table::of({{"v", 1}, {"payload", std::string(60 * 1024, 'x')}})), "doc.json");
                QVTableToDisk::shared().flush();
            },
            [&](int, bool killed) {
                restart();
                Value back = store().read("doc.json");
                ASSERT_TRUE(back.isTable()) << allHits();
                const Value v = version(back);
                ASSERT_TRUE(v == Value(0) || v == Value(1)) << v.toString();
                if (v == Value(1)) {
                    EXPECT_EQ(back.asTable()->get("payload"), Value(std::string(60 * 1024, 'x')));
                }
                if (!killed) {
                    EXPECT_EQ(v, Value(1));
                }
                versions += v.toString();
                EXPECT_TRUE(store().write(Value(doc(-1)), "doc.json")) << allHits();
                restart();
            });
        EXPECT_GE(steps, 3);
        EXPECT_EQ(versions.find("10"), std::string::npos) << versions;
        EXPECT_EQ(versions.front(), '0') << versions;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVTableToDiskInTheBackgroundTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
