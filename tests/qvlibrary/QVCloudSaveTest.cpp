/*
 * Tests saving the documents into one archive and restoring them, against the simulator's backend,
 * which keeps the archive as a file in the caches folder. A commit packs files into that archive;
 * a restore fetches it, checks it, asks through an alert for a restart, and on the first button
 * swaps the new files in and calls the exit hook. Tests either commit a real archive or write one
 * by hand, then compare snapshots of the documents folder before and after. The cloud object, the
 * store, the alerts and the timers are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "qvlibrary/QVCloudSave.hpp"

#include "PersistenceFixture.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVVersion.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

using engine::files::Folder;

class QVCloudSaveTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        useVersionConfig();
        for (auto& alert : engine::NativeDialogs::shared().pendingAlerts()) // left by other suites
            engine::NativeDialogs::shared().cancelAlert(alert);
        setSimulator(true);
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
        qv::QVTimer::installTimerFunctions();
        qv::QVCloudSave::resetShared();
        // The callback names extra files to archive besides the store's own. The setup writes
        // neither: missing.bin stays absent throughout, so commits with this list also cover a
        // named file that does not exist. 300000 is the interval of the periodic commit, far
        // longer than the 1000 ms a restore is given here.
        cloud().init({[] { return std::vector<std::string>{"extra.bin", "missing.bin"}; }, 300000});
        // A completed restore ends the program through this hook; counting the calls keeps the
        // test process alive and shows whether the restore went through.
        cloud().exitApplication = [this] { ++exits; };
        qv::QVVersion::init();
    }
    void TearDown() override {
        // The alerts belong to a shared object and outlive the fixture. One left pending could be
        // taken for the next test's front alert.
        for (auto& alert : engine::NativeDialogs::shared().pendingAlerts())
            engine::NativeDialogs::shared().cancelAlert(alert);
        qv::QVCloudSave::resetShared();
        // The timers are cancelled while the runtime that drives them still exists.
        qv::QVTimer::cancelAll();
        runtime.reset();
        PersistenceFixture::TearDown();
    }
    static qv::QVCloudSave& cloud() { return qv::QVCloudSave::shared(); }

    void writeDocument(const std::string& file, const std::string& contents) {
        ASSERT_TRUE(engine::files::writeFile(documentsPath(file), contents));
    }
    // The marker keeps a file that could not be read apart from an empty one, which gives an empty
    // string.
    std::map<std::string, std::string> snapshot(const std::vector<std::string>& names) {
        std::map<std::string, std::string> files;
        for (const auto& name : names)
            files[name] = engine::files::readFile(documentsPath(name)).value_or("<absent>");
        return files;
    }
    // Restores from the simulator's stored archive and gives the message of the alert it shows.
    std::string restoreAndWait() {
        // The alert does not come within this call, so the runtime is stepped through 1000 ms of
        // its own clock first. With no alert a marker text is returned, and the caller's
        // comparison fails readably instead of using a null alert.
        cloud().restore();
        const double until = runtime->clock().now() + 1000;
        while (runtime->clock().now() < until)
            runtime->step();
        auto alert = engine::NativeDialogs::shared().frontAlert();
        return alert ? alert->message : "<no alert>";
    }
    /// Where the simulator's backend keeps the archive.
    static std::string storedArchivePath() {
        return engine::files::pathFor(qv::DummyCloudSave::fileName(), Folder::Caches);
    }
    void storeArchive(const std::string& archive) {
        ASSERT_TRUE(engine::files::writeFile(storedArchivePath(), archive));
    }

    std::unique_ptr<engine::Runtime> runtime;
    int exits = 0;
};

TEST_F(QVCloudSaveTest, CommitThenRestoreGivesBackEveryFileByteForByte) {
    ASSERT_TRUE(
        qv::QVTableToDisk::shared().write(engine::Value(engine::Table::of({{"coins", 12.0}})), "game.json"));
    // The length of 8 is given because the text holds a zero byte, where a plain C string would
    // end after "bin".
    writeDocument("extra.bin", std::string("bin\0ary\xff", 8));
    const std::vector<std::string> names = {"QVTableToDiskMetadata.db", "game.json", "extra.bin"};
    cloud().commit(); // the settings file saves itself first: what is on disk after it is archived
    auto before = snapshot(names);
    ASSERT_NE(before["game.json"], "<absent>");
    std::string archive =
        engine::files::readFile(engine::files::pathFor("DummyCloudSave.sav", Folder::Caches)).value();
    EXPECT_EQ(archive.find("missing.bin"), std::string::npos); // a named file that is absent is left out
    // File contents follow the header in order and extra.bin comes last, so the archive must end
    // in its eight bytes, unchanged.
    EXPECT_EQ(archive.substr(archive.size() - 8), std::string("bin\0ary\xff", 8));

    // Both files are changed after the snapshot, so only a real restore can make the folder equal
    // to it again.
    writeDocument("game.json", "{\"coins\":0}");
    writeDocument("extra.bin", "changed");
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    // Button 1 accepts the restart and button 2 declines it.
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(snapshot(names), before);
    // Writes stay ignored until the program ends; otherwise a late save from the store in memory
    // could overwrite the files just restored.
    EXPECT_TRUE(qv::QVTableToDisk::shared().ignoringWrites());
    EXPECT_FALSE(engine::files::exists(documentsPath("extra.bin.cloudrestore")));
}

// On a device the documents are rows of a database whose last commits wait in its write-ahead log
// while the store is open: the archive holds them, and a restore over the open store is what the
// next start reads.
TEST_F(QVCloudSaveTest, OnADeviceTheArchiveHoldsTheDatabasesLastCommits) {
    setSimulator(false);
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    ASSERT_TRUE(store.write(engine::Value(engine::Table::of({{"coins", 12.0}})), "game.json"));
    cloud().commit();
    // Written after the commit, so reading 12 below proves that the value came from the archive
    // and not from the open database.
    ASSERT_TRUE(store.write(engine::Value(engine::Table::of({{"coins", 0.0}})), "game.json"));
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    EXPECT_EQ(exits, 1);
    // Reading goes through a fresh store, since the one open during the restore may still hold the
    // old rows.
    restart();
    const engine::Value restored = qv::QVTableToDisk::shared().read("game.json");
    ASSERT_TRUE(restored.isTable()) << allHits();
    EXPECT_EQ(restored.asTable()->get("coins"), engine::Value(12));
    EXPECT_TRUE(hits.empty()) << allHits();
}

TEST_F(QVCloudSaveTest, AFailedWriteKeepsTheOldDataAndWritesEnabled) {
    writeDocument("first.json", "old first");
    writeDocument("extra.bin", "old extra");
    // An archive is a JSON header followed directly by the contents. The sizes 3 and 3 cut NEWNEW
    // into NEW for first.json and NEW for extra.bin.
    storeArchive("{\"order\":[\"first.json\",\"extra.bin\"],\"sizes\":{\"first.json\":3,\"extra.bin\":3},"
                 "\"metadataVersion\":1,\"contentsVersion\":1}NEWNEW");
    // A folder where the second file's temporary copy must go makes its write fail.
    engine::files::makeDirectories(documentsPath("extra.bin.cloudrestore"));
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    auto alert = engine::NativeDialogs::shared().frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "QVCloudSave Restore Failure");
    // first.json comes first in the order, so its temporary copy may already be written when the
    // second one fails. That copy must be gone, and neither old file may have been replaced.
    auto files = snapshot({"first.json", "extra.bin", "first.json.cloudrestore"});
    EXPECT_EQ(files["first.json"], "old first");
    EXPECT_EQ(files["extra.bin"], "old extra");
    EXPECT_EQ(files["first.json.cloudrestore"], "<absent>");
    // With the restore given up the program runs on, so the store must be able to save again.
    EXPECT_FALSE(qv::QVTableToDisk::shared().ignoringWrites());
    EXPECT_EQ(exits, 0);
}

// Here both temporary copies can be written and the failure comes later, in the swap, when
// first.json may already have been replaced. The old file must then come back from its
// .cloudbackup copy.
TEST_F(QVCloudSaveTest, AMoveIntoPlaceThatFailsPutsEveryOldFileBack) {
    struct Case {
        const char* what;
        const char* folder; // made in the documents folder before the confirmation
    };
    const std::vector<Case> cases = {
        {"a folder where the second file goes", "extra.bin"},
        {"the second old file cannot be set aside", "extra.bin.cloudbackup"},
    };
    storeArchive("{\"order\":[\"first.json\",\"extra.bin\"],\"sizes\":{\"first.json\":3,"
                 "\"extra.bin\":3},\"metadataVersion\":1,\"contentsVersion\":1}NEWNEW");
    for (const Case& c : cases) {
        const std::string folder = c.folder;
        const bool extraIsFolder = folder == "extra.bin";
        writeDocument("first.json", "old first");
        // In the first case the folder takes this very name, so no file from an earlier step may
        // stand there.
        engine::files::removeFile(documentsPath("extra.bin"));
        if (!extraIsFolder) writeDocument("extra.bin", "old extra");
        ASSERT_TRUE(engine::files::makeDirectories(documentsPath(folder))) << c.what;
        // The file inside keeps the folder from being empty, so a plain remove cannot clear it out
        // of the way.
        ASSERT_TRUE(engine::files::writeFile(documentsPath(folder + "/inside"), "x")) << c.what;

        EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description") << c.what;
        ASSERT_TRUE(engine::NativeDialogs::shared().answer(1)) << c.what;
        auto alert = engine::NativeDialogs::shared().frontAlert();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->message, "QVCloudSave Restore Failure") << c.what;
        // Dismisses the failure alert, or the next round would find it in front of its own.
        engine::NativeDialogs::shared().answer(1);

        // extra.bin.cloudbackup is not in the list because in the second case it is the folder
        // made above.
        auto files = snapshot({"first.json", "extra.bin", "first.json.cloudrestore", "first.json.cloudbackup",
                               "extra.bin.cloudrestore"});
        EXPECT_EQ(files["first.json"], "old first") << c.what;
        // In the first case extra.bin is a folder and has no old contents to compare.
        if (!extraIsFolder) {
            EXPECT_EQ(files["extra.bin"], "old extra") << c.what;
        }
        EXPECT_EQ(files["first.json.cloudrestore"], "<absent>") << c.what;
        EXPECT_EQ(files["first.json.cloudbackup"], "<absent>") << c.what;
        EXPECT_EQ(files["extra.bin.cloudrestore"], "<absent>") << c.what;
        EXPECT_FALSE(qv::QVTableToDisk::shared().ignoringWrites()) << c.what;
        EXPECT_EQ(exits, 0) << c.what;
        // The inner file goes first, as a folder that is not empty cannot be removed. Both must be
        // gone before the next case sets up its own obstacle.
        engine::files::removeFile(documentsPath(folder + "/inside"));
        engine::files::removeFile(documentsPath(folder));
    }
}

TEST_F(QVCloudSaveTest, ARestoreCutShortIsTidiedAtTheNextStartWithoutLosingAFile) {
    // As a restore killed half-way leaves them: one old file set aside with its place empty, one
    // set aside after its new file was moved in, and one new file never moved in.
    writeDocument("first.json.cloudbackup", "old first");
    writeDocument("extra.bin", "new extra");
    writeDocument("extra.bin.cloudbackup", "old extra");
    writeDocument("tables.db.cloudrestore", "half");
    // A reset followed by init plays the next start of the program, and init does the tidying. Its
    // list of names is empty, so the leftovers must be found without being named there.
    qv::QVCloudSave::resetShared();
    cloud().init({[] { return std::vector<std::string>{}; }, 300000});
    auto files = snapshot({"first.json", "first.json.cloudbackup", "extra.bin", "extra.bin.cloudbackup",
                           "tables.db.cloudrestore"});
    // Nothing stood in the place of first.json, so its backup is moved back. extra.bin already had
    // its new file, so that one stays and the backup is dropped.
    EXPECT_EQ(files["first.json"], "old first");
    EXPECT_EQ(files["extra.bin"], "new extra");
    for (const char* gone : {"first.json.cloudbackup", "extra.bin.cloudbackup", "tables.db.cloudrestore"})
        EXPECT_EQ(files[gone], "<absent>") << gone;
}

TEST_F(QVCloudSaveTest, AStoreDocumentOfAnyPlainNameIsRestored) {
    // The store itself wrote this document and the init callback does not name it. The commit must
    // still pack it, and the name check of the restore must accept it although names of unknown
    // kind are refused.
    ASSERT_TRUE(
        qv::QVTableToDisk::shared().write(engine::Value(engine::Table::of({{"seen", 3.0}})), "data.txt"));
    cloud().commit();
    const auto before = snapshot({"data.txt"});
    ASSERT_NE(before.at("data.txt"), "<absent>");
    writeDocument("data.txt", "{\"seen\":0}");
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(snapshot({"data.txt"}), before);
}

TEST_F(QVCloudSaveTest, ACommitThatCannotReadAFileKeepsTheStoredArchive) {
    writeDocument("extra.bin", "saved");
    cloud().commit();
    const std::string stored = storedArchivePath();
    const std::string before = engine::files::readFile(stored).value_or("<absent>");
    // Makes sure the first commit really stored the contents; otherwise the comparison at the end
    // could hold between two useless archives.
    ASSERT_NE(before.find("saved"), std::string::npos);
    // The named file exists but cannot be read (a folder stands in its place).
    engine::files::removeFile(documentsPath("extra.bin"));
    ASSERT_TRUE(engine::files::makeDirectories(documentsPath("extra.bin")));
    cloud().commit();
    // A named file that is absent is skipped, but one that exists and cannot be read stops the
    // commit. An archive without it would replace the only good copy.
    EXPECT_EQ(engine::files::readFile(stored).value_or("<absent>"), before);
}

TEST_F(QVCloudSaveTest, DecliningTheRestartChangesNothing) {
    writeDocument("extra.bin", "first");
    cloud().commit();
    // Differs from the committed text, so a restore carried out in spite of the refusal would show
    // as "first".
    writeDocument("extra.bin", "second");
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(2));
    EXPECT_EQ(snapshot({"extra.bin"})["extra.bin"], "second");
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(qv::QVTableToDisk::shared().ignoringWrites());
}

TEST_F(QVCloudSaveTest, ArchivesWithUnsafeNamesOrWrongSizesChangeNothing) {
    struct Case {
        const char* what;
        std::string archive;
        const char* alert;
    };
    // Valid versions for the cases about names and sizes, so that those archives are not turned
    // down for their version first.
    const std::string v = "\"metadataVersion\":1,\"contentsVersion\":1";
    // Two alerts are told apart: a restore failure for bad names or sizes, and an incompatible
    // save for unknown versions or an unreadable header. The sizes must use up the contents
    // exactly: of the five bytes 12345, a size of 3 leaves two over and a size of 9 runs past the
    // end. All cases are refused before the restart question is asked.
    const std::vector<Case> cases = {
        {"parent folder", "{\"order\":[\"../x\"],\"sizes\":{\"../x\":1}," + v + "}y",
         "QVCloudSave Restore Failure"},
        {"absolute", "{\"order\":[\"/tmp/x\"],\"sizes\":{\"/tmp/x\":1}," + v + "}y",
         "QVCloudSave Restore Failure"},
        {"sub folder", "{\"order\":[\"a/extra.bin\"],\"sizes\":{\"a/extra.bin\":1}," + v + "}y",
         "QVCloudSave Restore Failure"},
        {"unknown kind", "{\"order\":[\"evil.sh\"],\"sizes\":{\"evil.sh\":1}," + v + "}y",
         "QVCloudSave Restore Failure"},
        {"sizes short", "{\"order\":[\"extra.bin\"],\"sizes\":{\"extra.bin\":3}," + v + "}12345",
         "QVCloudSave Restore Failure"},
        {"sizes beyond", "{\"order\":[\"extra.bin\"],\"sizes\":{\"extra.bin\":9}," + v + "}12345",
         "QVCloudSave Restore Failure"},
        {"size missing", "{\"order\":[\"extra.bin\"],\"sizes\":{}," + v + "}12345",
         "QVCloudSave Restore Failure"},
        {"negative size", "{\"order\":[\"extra.bin\"],\"sizes\":{\"extra.bin\":-1}," + v + "}",
         "QVCloudSave Restore Failure"},
        {"twice", "{\"order\":[\"extra.bin\",\"extra.bin\"],\"sizes\":{\"extra.bin\":1}," + v + "}ab",
         "QVCloudSave Restore Failure"},
        {"layout 2", "{\"order\":[],\"sizes\":{},\"metadataVersion\":2,\"contentsVersion\":1}",
         "QVCloudSave Incompatible Save"},
        {"newer data", "{\"order\":[],\"sizes\":{},\"metadataVersion\":1,\"contentsVersion\":7}",
         "QVCloudSave Incompatible Save"},
        {"not JSON", "garbage", "QVCloudSave Incompatible Save"},
    };
    writeDocument("extra.bin", "kept");
    for (const Case& c : cases) {
        storeArchive(c.archive);
        EXPECT_EQ(restoreAndWait(), c.alert) << c.what;
        // Closes the alert, so that the next round reads its own.
        engine::NativeDialogs::shared().answer(1);
        EXPECT_EQ(snapshot({"extra.bin"})["extra.bin"], "kept") << c.what;
        EXPECT_FALSE(engine::files::exists(engine::files::pathFor("x", Folder::Caches))) << c.what;
        EXPECT_FALSE(engine::files::exists(documentsPath("evil.sh"))) << c.what;
        EXPECT_FALSE(qv::QVTableToDisk::shared().ignoringWrites()) << c.what;
        EXPECT_EQ(exits, 0) << c.what;
    }
}

TEST_F(QVCloudSaveTest, OlderArchivesAreUpgradedAndTheirDatabaseNamesMapped) {
    // No metadataVersion: layout 0, takes the current data version; "metadata" and "db" are the
    // store's two databases; an empty file is restored empty.
    storeArchive(
        "{\"order\":[\"metadata\",\"db\",\"extra.bin\"],\"sizes\":{\"metadata\":2,\"db\":3,\"extra.bin\":0}}"
        "MMDDD");
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    auto files = snapshot({"QVTableToDiskMetadata.db", "tables.db", "extra.bin"});
    // The sizes 2, 3 and 0 cut MMDDD into MM, DDD and nothing. extra.bin must exist and be empty,
    // which the snapshot shows as an empty string and not as the absent marker.
    EXPECT_EQ(files["QVTableToDiskMetadata.db"], "MM");
    EXPECT_EQ(files["tables.db"], "DDD");
    EXPECT_EQ(files["extra.bin"], "");
    // The old name is only an alias in the archive and must not turn up as a file of its own.
    EXPECT_FALSE(engine::files::exists(documentsPath("metadata")));
}

TEST_F(QVCloudSaveTest, FailedDownloadAndBadConfigurationAndPeriodicTimer) {
    EXPECT_EQ(restoreAndWait(), "QVCloudSave Restore Failure"); // nothing stored yet
    qv::QVCloudSave::resetShared();
    // After the reset there is no configuration: using the object before init asserts, and so does
    // init with an empty configuration. A proper init afterwards still works.
    EXPECT_THROW(cloud().isCurrentlyAvailable(), qv::AssertionError);
    EXPECT_THROW(cloud().init({}), qv::AssertionError);
    cloud().init({[] { return std::vector<std::string>{}; }, 300000});
    cloud().setPeriodicCommitEnabled(true);
    // Enabling twice must leave a single timer, or each interval would commit more than once.
    cloud().setPeriodicCommitEnabled(true);
    EXPECT_TRUE(cloud().getPeriodicCommitEnabled());
    EXPECT_EQ(qv::QVTimer::timerArray().size(), 1u);
    cloud().setPeriodicCommitEnabled(false);
    EXPECT_TRUE(qv::QVTimer::timerArray().empty());
}

TEST_F(QVCloudSaveTest, PeriodicCommitRunsAtOnceThenEveryIntervalAndAgainAfterARestart) {
    const std::string stored = storedArchivePath();
    qv::QVCloudSave::resetShared();
    cloud().init({[] { return std::vector<std::string>{}; }, 200});
    cloud().setPeriodicCommitEnabled(true);
    EXPECT_TRUE(engine::files::exists(stored)); // at once
    // The archive is removed after each check, so finding it again proves that a new commit took
    // place.
    engine::files::removeFile(stored);
    runtime->advance(100);
    EXPECT_FALSE(engine::files::exists(stored));
    // Measured from enabling with an interval of 200: nothing at 100, a commit by 250 and another
    // by 450.
    runtime->advance(150);
    EXPECT_TRUE(engine::files::exists(stored)); // one interval later
    engine::files::removeFile(stored);
    runtime->advance(200);
    EXPECT_TRUE(engine::files::exists(stored)); // and every interval after

    // The setting persists: the next run's init starts the periodic commit by itself.
    qv::QVCloudSave::resetShared();
    // Removed before init, so only the commit that init starts can bring the file back.
    engine::files::removeFile(stored);
    cloud().init({[] { return std::vector<std::string>{}; }, 200});
    EXPECT_TRUE(engine::files::exists(stored));
    EXPECT_EQ(qv::QVTimer::timerArray().size(), 1u);
}

} // namespace
