#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <memory>
#include <tuple>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

using Hit = std::tuple<std::string, std::string, std::string>;

class QVVersionTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        qv::QVVersion::reset();
        previousHits_ = qv::setEventHitFunction(
            [this](const std::string& c, const std::string& a, const std::string& l, const Value&) {
                eventHits.emplace_back(c, a, l);
            });
        writeBuildSettings(R"({"version":"2.4","versionCode":"24"})");
    }
    void TearDown() override {
        qv::setEventHitFunction(previousHits_);
        qv::QVVersion::reset();
        EconomyFixture::TearDown();
        qv::QVBuildSettingsInfo::reload();
    }
    void writeBuildSettings(const std::string& text) {
        testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                               text);
        qv::QVBuildSettingsInfo::reload();
    }
    /// QVVersionConfig with `version` and the given fixtures table.
    void configure(double version, TablePtr fixtures = Table::make(), TablePtr initialSetup = nullptr) {
        setConfig("QVVersionConfig", [=] {
            TablePtr cfg = Table::of({{"version", version}, {"fixtures", Value(fixtures)}});
            if (initialSetup) cfg->set("initialSetup", Value(initialSetup));
            return cfg;
        });
    }
    Value stored(const char* key) { return qv::QVSettings().read(key); }
    /// A fixture that counts its runs and gives `result`.
    Value fixture(int& runs, Value result) {
        return Value([&runs, result](const engine::Args&) {
            ++runs;
            return engine::Args{result};
        });
    }

    std::vector<Hit> eventHits;

private:
    qv::EventHitFunction previousHits_;
};

TEST_F(QVVersionTest, AFreshInstallIsRecordedAndReportedOnce) {
    configure(1);
    EXPECT_FALSE(qv::QVVersion::init());
    EXPECT_EQ(stored("QVVersionNumber"), Value(1));
    EXPECT_EQ(stored("kLoggedVersion"), Value("2.4"));
    EXPECT_EQ(stored("kAppInstallTime"), Value(kNow));
    EXPECT_EQ(stored("kAppInstallLocalDateTime"),
              Value(engine::wallclock::format("%Y-%m-%d %H:%M:%S %Z", static_cast<long long>(kNow))));
    EXPECT_TRUE(qv::QVVersion::isFirstSession());
    EXPECT_EQ(eventHits, (std::vector<Hit>{{"QV-General", "Install", "2.4"}}));

    // The next start of the same build: nothing to report, the install facts stay.
    restart();
    qv::QVVersion::reset();
    EXPECT_TRUE(qv::QVVersion::init());
    EXPECT_FALSE(qv::QVVersion::isFirstSession());
    EXPECT_EQ(eventHits.size(), 1u);
    // A new build reports an update and keeps the install time.
    writeBuildSettings(R"({"version":"2.5"})");
    qv::QVVersion::init();
    EXPECT_EQ(eventHits.back(), (Hit{"QV-General", "Update", "2.5"}));
    EXPECT_EQ(stored("kLoggedVersion"), Value("2.5"));
    EXPECT_EQ(qv::QVVersion::getInstallTime(), Value(kNow));
}

TEST_F(QVVersionTest, AVersionedInstallWithoutLoggedVersionIsAnUpdate) {
    configure(1);
    qv::QVSettings().write("QVVersionNumber", Value(1));
    EXPECT_TRUE(qv::QVVersion::init());
    EXPECT_EQ(eventHits, (std::vector<Hit>{{"QV-General", "Update", "2.4"}}));
    EXPECT_FALSE(qv::QVVersion::isFirstSession());
    EXPECT_TRUE(stored("kAppInstallTime").isNil());
}

TEST_F(QVVersionTest, DataFromBeforeVersioningRunsTheSetupWithoutAnInstallHit) {
    int setupRuns = 0, fixtureRuns = 0;
    configure(3, Table::of({{2, fixture(fixtureRuns, Value(true))}}),
              Table::list({fixture(setupRuns, Value())}));
    qv::QVSettings().write("kLoggedVersion", Value("2.4"));
    EXPECT_FALSE(qv::QVVersion::init());
    EXPECT_EQ(setupRuns, 1);
    EXPECT_EQ(fixtureRuns, 0);
    EXPECT_EQ(stored("QVVersionNumber"), Value(3));
    EXPECT_TRUE(eventHits.empty());
}

TEST_F(QVVersionTest, AFailedFixtureKeepsTheFinishedStepsAndRunsAgainNextStart) {
    int runs4 = 0, runs5 = 0;
    Value result5(false);
    auto fixtures = Table::of({{4, fixture(runs4, Value(true))},
                               {5, Value([&](const engine::Args&) {
                                    ++runs5;
                                    return engine::Args{result5};
                                })}});
    configure(5, fixtures);
    qv::QVSettings().write("QVVersionNumber", Value(3));
    qv::QVSettings().write("kLoggedVersion", Value("2.4"));
    EXPECT_TRUE(qv::QVVersion::init());
    EXPECT_EQ(stored("QVVersionNumber"), Value(4));
    EXPECT_EQ(storedDocument("QVSettingsFile.json").asTable()->get("QVVersionNumber"), Value(4));

    restart();
    result5 = Value(true);
    qv::QVVersion::init();
    EXPECT_EQ(runs4, 1);
    EXPECT_EQ(runs5, 2);
    EXPECT_EQ(stored("QVVersionNumber"), Value(5));
}

TEST_F(QVVersionTest, MissingStepsPassAndModuleFixturesAreLoadedByName) {
    int runs = 0;
    setConfig("Migrations", [&] { return Table::of({{"toFive", fixture(runs, Value(true))}}); });
    configure(5, Table::of({{5, Value(Table::of({{"module", qv::configQV().libConfigPath + "Migrations"},
                                                 {"load", "toFive"}}))}}));
    qv::QVSettings().write("QVVersionNumber", Value(2));
    qv::QVVersion::forwardToVersion(5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stored("QVVersionNumber"), Value(5));

    const Value missing(Table::of({{"module", qv::configQV().libConfigPath + "Migrations"}, {"load", "nope"}}));
    try {
        qv::QVVersion::loadFixture(missing);
        FAIL() << "no assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVVersion : loadFixture - load method nope not found!");
    }
}

TEST_F(QVVersionTest, AStoredVersionAboveTheConfiguredOneIsLeftAlone) {
    configure(1);
    qv::QVSettings().write("QVVersionNumber", Value(3));
    qv::QVVersion::forwardToVersion(1);
    EXPECT_EQ(stored("QVVersionNumber"), Value(3));
    EXPECT_TRUE(log.contains("WARNING : QVVersion : forwardToVersion - update version is older that current version!"));
}

TEST_F(QVVersionTest, ForwardingLimitsMissingConfigAndUnknownBuild) {
    configure(1);
    EXPECT_TRUE(qv::QVVersion::canForwardToVersion(1));
    EXPECT_FALSE(qv::QVVersion::canForwardToVersion(2));

    std::filesystem::remove(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource));
    qv::QVBuildSettingsInfo::reload();
    EXPECT_EQ(qv::QVVersion::buildVersion(), "Unknown");

    removeConfig("QVVersionConfig");
    try {
        qv::QVVersion::init();
        FAIL() << "no assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVVersion : init - QVVersionConfig not found!");
    }
}

} // namespace
