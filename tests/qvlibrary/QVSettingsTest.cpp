#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <atomic>
#include <functional>
#include <optional>

namespace {

using engine::Table;
using engine::Value;
using qv::QVSettingsFile;

class QVSettingsTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        setSimulator(true); // the document is then a plain file that the test can look at
    }
    void TearDown() override {
        auto& registry = qv::ModuleRegistry::shared();
        registry.unregisterModule("QVConfig.QVSettingsConfig");
        registry.forget("QVConfig.QVSettingsConfig");
        PersistenceFixture::TearDown();
    }
    void useGameDefaults(engine::TablePtr defaults) {
        qv::ModuleRegistry::shared().registerModule(
            "QVConfig.QVSettingsConfig", [defaults](const std::string&) { return Value(defaults); });
    }
    /// The settings document as it is on disk (nil when there is none).
    Value onDisk() {
        auto text = engine::files::readFile(documentsPath("QVSettingsFile.json"));
        if (!text) return {};
        return engine::json::decode(*text).value;
    }
    Value onDisk(const std::string& key) {
        Value doc = onDisk();
        return doc.isTable() ? doc.asTable()->get(key) : Value();
    }
};

TEST_F(QVSettingsTest, AStoredFalseIsAValueAndDefaultsFollowTheirOrder) {
    auto tutorial = Table::list({Table::of({{"step", 1}})});
    useGameDefaults(
        Table::of({{"firstTimeInInventory", true}, {"tutorialSteps", tutorial}, {"kQVSfxEnabled", true}}));
    QVSettingsFile settings;
    settings.write("kQVSfxEnabled", false);
    EXPECT_EQ(settings.read("kQVSfxEnabled", true), Value(false));
    EXPECT_EQ(settings.read("kQVSfxEnabled"), Value(false));
    // A false default is given.
    EXPECT_EQ(settings.read("firstTimeInInventory", false), Value(false));
    // Without a default: the game's default, by reference.
    EXPECT_EQ(settings.read("firstTimeInInventory"), Value(true));
    Value steps = settings.read("tutorialSteps");
    EXPECT_EQ(steps, Value(tutorial));
    steps.asTable()->push(Table::of({{"step", 2}}));
    EXPECT_EQ(settings.read("tutorialSteps").asTable()->length(), 2u);
    EXPECT_TRUE(settings.read("unknown").isNil());
}

TEST_F(QVSettingsTest, EveryWriteSavesTheWholeDocumentAndARemovedKeyFallsBack) {
    QVSettingsFile settings;
    settings.write("a", 1);
    settings.write("b", Table::of({{"x", "y"}}));
    EXPECT_EQ(onDisk("a"), Value(1));
    EXPECT_EQ(onDisk("b").asTable()->get("x"), Value("y"));
    settings.write("a");
    EXPECT_TRUE(onDisk("a").isNil());
    EXPECT_EQ(settings.read("a", 7), Value(7));
    EXPECT_EQ(settings.get()->get("b").asTable()->get("x"), Value("y"));

    // The next run reads the document once when the unit loads.
    restart();
    EXPECT_EQ(qv::QVSettings().read("b").asTable()->get("x"), Value("y"));
    EXPECT_EQ(&qv::QVSettings(), &QVSettingsFile::shared());
}

TEST_F(QVSettingsTest, ADeferredWriteReachesTheDiskAtTheNextCommitMoment) {
    engine::Runtime runtime;
    const std::vector<std::pair<std::string, std::function<void(QVSettingsFile&)>>> moments = {
        {"commit signal",
         [](QVSettingsFile&) { qv::QVNotification::shared().notify(Value("kQVCommitDataToDisk")); }},
        {"suspend", [&](QVSettingsFile&) { runtime.injectSystem("applicationSuspend"); }},
        {"exit", [&](QVSettingsFile&) { runtime.injectSystem("applicationExit"); }},
        {"another write", [](QVSettingsFile& s) { s.write("other", 1); }},
        {"save", [](QVSettingsFile& s) { s.save(); }},
    };
    for (const auto& [name, moment] : moments) {
        engine::files::removeFile(documentsPath("QVSettingsFile.json"));
        QVSettingsFile settings;
        settings.write("deferred", name, true);
        EXPECT_TRUE(onDisk("deferred").isNil()) << name;
        runtime.injectSystem("applicationResume");
        EXPECT_TRUE(onDisk("deferred").isNil()) << name;
        moment(settings);
        EXPECT_EQ(onDisk("deferred"), Value(name)) << name;
    }
}

// A change of several keys and another document is one write: the settings' saves are held until
// the commit writes them with the other document; a hold that ends without one saves what it held.
TEST_F(QVSettingsTest, HeldSavesAreWrittenWithTheOtherDocumentsOfTheChange) {
    QVSettingsFile& settings = QVSettingsFile::shared();
    settings.write("a", 1);
    {
        QVSettingsFile::HeldSaves held;
        settings.write("a", 2);
        settings.write("b", 3);
        settings.save();
        EXPECT_EQ(onDisk("a"), Value(1));
        EXPECT_TRUE(onDisk("b").isNil());
        EXPECT_TRUE(held.commit({{"other.json", engine::Table::of({{"x", 1}})}}));
        EXPECT_EQ(onDisk("a"), Value(2));
        EXPECT_EQ(onDisk("b"), Value(3));
        EXPECT_EQ(qv::QVTableToDisk::shared().read("other.json")["x"], Value(1));
        settings.write("c", 4); // the hold is over
        EXPECT_EQ(onDisk("c"), Value(4));
    }
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested holds" : "one hold");
        {
            QVSettingsFile::HeldSaves outer;
            {
                std::optional<QVSettingsFile::HeldSaves> inner;
                if (nested) inner.emplace();
                settings.write("d", nested ? 6 : 5);
            }
            EXPECT_EQ(onDisk("d"), nested ? Value(5) : Value());
        }
        EXPECT_EQ(onDisk("d"), Value(nested ? 6 : 5));
    }
}

TEST_F(QVSettingsTest, TheSharedUnitHearsTheRuntimeMadeAfterItLoaded) {
    qv::QVSettings().write("early", 1, true);
    engine::Runtime runtime;
    qv::QVSettings().write("late", 2, true);
    runtime.injectSystem("applicationSuspend");
    EXPECT_EQ(onDisk("late"), Value(2));
}

TEST_F(QVSettingsTest, OnADeviceTheDocumentIsARowOfTheTablesDatabase) {
    setSimulator(false);
    {
        QVSettingsFile settings;
        settings.write("kQVBgmEnabled", false);
    }
    EXPECT_FALSE(engine::files::exists(documentsPath("QVSettingsFile.json")));
    EXPECT_TRUE(engine::files::exists(documentsPath("tables.db")));
    restart();
    QVSettingsFile again;
    EXPECT_EQ(again.read("kQVBgmEnabled", true), Value(false));
}

TEST_F(QVSettingsTest, AnUnreadableDocumentIsNotReplacedByAnEmptyOne) {
    // On a device the settings are a row of "tables.db"; that database cannot be read here.
    setSimulator(false);
    {
        QVSettingsFile settings;
        settings.write("kept", true);
    }
    const std::string dbPath = documentsPath("tables.db");
    restart(); // the program's end: the database file alone holds what was saved
    const std::string good = testsupport::readFile(dbPath);
    testsupport::writeFile(dbPath, std::string(2048, '#'));
    restart();
    {
        QVSettingsFile settings;
        EXPECT_TRUE(settings.get()->empty());
        settings.write("fresh", 1);
        EXPECT_TRUE(hitStartingWith("QVTableToDisk: Write for 'QVSettingsFile.json' refused")) << allHits();
    }
    testsupport::writeFile(dbPath, good);
    restart();
    QVSettingsFile settings;
    EXPECT_EQ(settings.read("kept"), Value(true));
    EXPECT_TRUE(settings.read("fresh").isNil());
}

// With the store's writer thread on (the program), the keys set during a frame are saved together
// at the next frame: the document is encoded and stored once, however many keys were set.
class QVSettingsOncePerFrameTest : public QVSettingsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        QVSettingsTest::SetUp();
        qv::QVTableToDisk::setWritingInBackground(true);
        setSimulator(GetParam());
    }
    void TearDown() override {
        engine::files::setOperationHook(nullptr);
        QVSettingsTest::TearDown();
        qv::QVTableToDisk::setWritingInBackground(false);
    }
    // The file and database steps that change stored data (the writer thread's among them).
    static inline std::atomic<int> steps{0};
    static void countStep() { ++steps; }

    /// The steps of stored data taken while `keys` keys are set to `value` and the next frame
    /// runs, with its save stored.
    int stepsOfAFrame(engine::Runtime& runtime, int keys, int value) {
        steps = 0;
        engine::files::setOperationHook(&countStep);
        for (int k = 0; k < keys; ++k)
            qv::QVSettings().write("key" + std::to_string(k), value);
        const int duringTheFrame = steps;
        runtime.step();
        qv::QVTableToDisk::shared().flush();
        engine::files::setOperationHook(nullptr);
        EXPECT_EQ(duringTheFrame, 0) << "nothing is stored before the frame ends";
        return steps;
    }
};

TEST_P(QVSettingsOncePerFrameTest, ManyKeysSetInAFrameAreOneWriteOfTheDocument) {
    engine::Runtime runtime;
    qv::QVSettings(); // loaded (its document read) before the steps are counted
    stepsOfAFrame(runtime, 1, 0); // the document's first save also records which backend holds it
    const int oneKey = stepsOfAFrame(runtime, 1, 1);
    ASSERT_GT(oneKey, 0);
    EXPECT_EQ(stepsOfAFrame(runtime, 40, 2), oneKey);
    EXPECT_EQ(stepsOfAFrame(runtime, 0, 3), 0) << "a frame that sets nothing saves nothing";
    const Value stored = qv::QVTableToDisk::shared().read(QVSettingsFile::fileName());
    ASSERT_TRUE(stored.isTable());
    EXPECT_EQ(stored.asTable()->get("key0"), Value(2));
    EXPECT_EQ(stored.asTable()->get("key39"), Value(2));
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVSettingsOncePerFrameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

// A save of the settings killed after any of its steps leaves the old or the new map, whole.
class QVSettingsKillTest : public QVSettingsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QVSettingsKillTest, ASaveKilledAfterAnyStepLeavesTheOldOrTheNewSettings) {
    setSimulator(GetParam());
    auto payload = [](int version) { return std::string(20000, static_cast<char>('a' + version)); };
    bool sawOld = false, sawNew = false;
    const int steps = testsupport::sweepKills(
        [&] {
            qv::QVSettings().write("payload", payload(0), true);
            qv::QVSettings().write("version", 0);
            restart();
        },
        [&] {
            qv::QVSettings().write("payload", payload(1), true);
            qv::QVSettings().write("version", 1);
        },
        [&](int, bool killed) {
            restart();
            const Value version = qv::QVSettings().read("version");
            ASSERT_TRUE(version == Value(0) || version == Value(1)) << version.toString() << "\n"
                                                                    << allHits();
            const int v = static_cast<int>(version.asNumber());
            EXPECT_EQ(qv::QVSettings().read("payload"), Value(payload(v)));
            if (!killed) {
                EXPECT_EQ(v, 1);
            }
            EXPECT_FALSE(sawNew && v == 0) << "the old settings came back after the new ones";
            (v == 0 ? sawOld : sawNew) = true;
            restart();
        });
    EXPECT_GE(steps, 3);
    EXPECT_TRUE(sawOld);
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVSettingsKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

} // namespace
