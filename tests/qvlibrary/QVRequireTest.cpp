/*
 * Exercises the module loader: how a name is split, redirected and tried under several candidates,
 * how results are remembered, and how a failed load turns into nil, with or without a report. Most
 * tests register loaders in a registry owned by the fixture and then look at which names were run;
 * the last two work on the shared registry and therefore unregister what they added. Reports pass
 * through a global hook and redirects through a global table, and the fixture sets or clears both
 * around each test.
 */
#include "qvlibrary/QVRequire.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::ModuleRegistry;
using qv::QVRequire;

namespace {

class QVRequireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook collects reports in hits. It captures the fixture, so TearDown has to take it
        // out again before the fixture is destroyed.
        qv::setGlobal(qv::kQVSendErrorHit, Value([this](const engine::Args& a) {
                          hits.push_back(a.at(0).asString());
                          return engine::Args{};
                      }));
        qv::setRequireConfigTable(nullptr);
    }
    void TearDown() override {
        qv::setGlobal(qv::kQVSendErrorHit, Value());
        qv::setRequireConfigTable(nullptr);
    }

    // Registers a module whose loader counts its runs, remembers the name it received and gives
    // a fresh record {name = <module name>}.
    void addModule(const std::string& name) {
        modules.registerModule(name, [this](const std::string& asked) {
            ++runs[asked];
            loadedAs.push_back(asked);
            return Value(Table::of({{"name", asked}}));
        });
    }

    static std::string nameOf(const Value& module) { return module["name"].stringOr("<none>"); }

    ModuleRegistry modules;
    // Members are initialised in the order of declaration, so the registry has to stand above the
    // loader that is built from it.
    QVRequire loader{modules};
    std::vector<std::string> hits;
    std::map<std::string, int> runs;
    std::vector<std::string> loadedAs;
};

} // namespace

TEST_F(QVRequireTest, SplitNameGivesFolderBaseAndVersion) {
    struct Case {
        std::string name, folder, base;
        std::optional<std::string> version;
    };
    // The folder runs up to and including the last dot, and the version starts after the first
    // hyphen that follows it. In "a.b-x.c-2-3" the hyphen inside the folder is therefore left
    // alone, the base is c and the version is 2-3. A trailing hyphen with nothing behind it gives
    // no version.
    const std::vector<Case> cases = {
        {"qvlibrary.QVUtil", "qvlibrary.", "QVUtil", std::nullopt},
        {"QVUtil", "", "QVUtil", std::nullopt},
        {"qvlibrary.QVTransition-v1", "qvlibrary.", "QVTransition", "v1"},
        {"a.b.c-", "a.b.", "c", std::nullopt},
        {"a.b-x.c-2-3", "a.b-x.", "c", "2-3"},
        {"QVConfig.QVAudioConfig", "QVConfig.", "QVAudioConfig", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parts = QVRequire::splitName(c.name);
        EXPECT_EQ(parts.folder, c.folder) << c.name;
        EXPECT_EQ(parts.base, c.base) << c.name;
        EXPECT_EQ(parts.version, c.version) << c.name;
    }
}

TEST_F(QVRequireTest, AnUnknownNameGivesNothingAndNoErrorHitAndIsTriedAgain) {
    EXPECT_TRUE(loader.require("game.Missing").isNil());
    EXPECT_TRUE(loader.require("game.Missing").isNil());
    EXPECT_TRUE(hits.empty());
    // Registering the module after two misses shows that a miss is not remembered; otherwise the
    // next require would still give nil.
    addModule("game.Missing");
    EXPECT_EQ(nameOf(loader.require("game.Missing")), "game.Missing");
}

TEST_F(QVRequireTest, AModuleIsLoadedOnceAndMemoised) {
    addModule("qvlibrary.QVUtil");
    Value first = loader.require("qvlibrary.QVUtil");
    Value second = loader.require("qvlibrary.QVUtil");
    EXPECT_EQ(first, second);
    EXPECT_EQ(runs["qvlibrary.QVUtil"], 1);
    EXPECT_EQ(loader.resolve("qvlibrary.QVUtil"), first);
}

TEST_F(QVRequireTest, AThrowingModuleIsReportedThenReportedWithItsFirstMessage) {
    int attempts = 0;
    modules.registerModule("game.Broken", [&](const std::string&) -> Value {
        ++attempts;
        throw std::runtime_error("boom at line 3");
    });
    EXPECT_TRUE(loader.require("game.Broken").isNil());
    EXPECT_TRUE(loader.require("game.Broken").isNil());
    // A failed load is remembered, unlike an unknown name: the second require does not run the
    // loader again but repeats the first message behind a prefix.
    EXPECT_EQ(attempts, 1);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], "QVRequire: require for 'game.Broken' failed with message: boom at line 3");
    EXPECT_EQ(hits[1], "QVRequire: require for 'game.Broken' failed with message: (loop or previous error) "
                       "boom at line 3");
    EXPECT_EQ(loader.firstMessage("game.Broken"), "boom at line 3");
}

TEST_F(QVRequireTest, FailuresThatSayNotFoundAreNeverReported) {
    modules.registerModule("game.NeedsMissing", [](const std::string&) -> Value {
        // The exception's text decides here. The module itself is registered and does run, yet
        // "not found" in its message keeps the failure from being reported.
        throw std::runtime_error("module 'game.Other' not found");
    });
    EXPECT_TRUE(loader.require("game.NeedsMissing").isNil());
    EXPECT_TRUE(hits.empty());
}

TEST_F(QVRequireTest, WithoutTheHookTheReportIsPrinted) {
    qv::setGlobal(qv::kQVSendErrorHit, Value());
    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    engine::log::setConsoleEnabled(false);
    modules.registerModule("game.Broken",
                           [](const std::string&) -> Value { throw std::runtime_error("bad"); });
    loader.require("game.Broken");
    engine::log::setConsoleEnabled(true);
    // The sink refers to the local vector, so the previous sink goes back before the test can end,
    // which the ASSERT below may do early.
    engine::log::setSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "QVRequire: require for 'game.Broken' failed with message: bad");
}

TEST_F(QVRequireTest, AModuleLoadingItselfGetsTheLoopFailure) {
    // Starts as true, so the nil seen later must have been written by the nested require.
    Value inner = true;
    modules.registerModule("game.Loop", [&](const std::string&) {
        inner = loader.require("game.Loop");
        return Value(Table::make());
    });
    Value outer = loader.require("game.Loop");
    // The nested failure does not spoil the outer load: the loader carries on, its table is the
    // result, and the nested call alone is reported.
    EXPECT_TRUE(outer.isTable());
    EXPECT_TRUE(inner.isNil());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0],
              "QVRequire: require for 'game.Loop' failed with message: (loop or previous error) loop or "
              "previous error loading module 'game.Loop'");
}

TEST_F(QVRequireTest, AVersionedNameLoadsTheOldVersionFirst) {
    addModule("qvlibrary.old.QVTransition-v1");
    addModule("qvlibrary.QVTransition");
    EXPECT_EQ(nameOf(loader.require("qvlibrary.QVTransition-v1")), "qvlibrary.old.QVTransition-v1");
    // Both candidates exist, so their order decides; this list also shows that the current module
    // was not run at all.
    EXPECT_EQ(loadedAs, (std::vector<std::string>{"qvlibrary.old.QVTransition-v1"}));
}

TEST_F(QVRequireTest, AVersionedNameWithoutAnOldVersionFallsBackToTheCurrentModule) {
    addModule("qvlibrary.QVTransition");
    // Neither an old v2 nor a module with the full requested name is registered, so the version is
    // dropped. The candidates that were missed on the way leave no report.
    EXPECT_EQ(nameOf(loader.require("qvlibrary.QVTransition-v2")), "qvlibrary.QVTransition");
    EXPECT_TRUE(hits.empty());

    addModule("qvlibrary.QVTimer-v3"); // the name as requested comes before the current one
    addModule("qvlibrary.QVTimer");
    EXPECT_EQ(nameOf(loader.require("qvlibrary.QVTimer-v3")), "qvlibrary.QVTimer-v3");
}

TEST_F(QVRequireTest, RedirectTablesAreConsultedByBaseName) {
    addModule("qvlibrary.widgetLibrary.widget");
    addModule("qvlibrary.ExternalLibraries.scene");
    addModule("game.screens.widgetCopy");
    addModule("old.widget");
    addModule("qvlibrary.old.widget-v1");
    qv::setRequireConfigTable(Table::of({{"widget", "qvlibrary.widgetLibrary.widget"}}));

    // This target brings its own folder, so it replaces the requested name as a whole.
    EXPECT_EQ(nameOf(loader.require("widget")), "qvlibrary.widgetLibrary.widget");
    // Present but without an entry for the base name: the built-in table still applies.
    EXPECT_EQ(nameOf(loader.require("scene")), "qvlibrary.ExternalLibraries.scene");
    // A versioned name is not redirected.
    EXPECT_EQ(nameOf(loader.require("old.widget-v1")), "qvlibrary.old.widget-v1");

    // A target of one component keeps the caller's folder.
    qv::setRequireConfigTable(Table::of({{"widget", "widgetCopy"}}));
    EXPECT_EQ(nameOf(loader.resolve("game.screens.widget")), "game.screens.widgetCopy");
}

TEST_F(QVRequireTest, RedirectIsReadOnEveryCall) {
    addModule("a.first");
    addModule("a.second");
    qv::setRequireConfigTable(Table::of({{"x", "a.first"}}));
    EXPECT_EQ(nameOf(loader.resolve("x")), "a.first");
    qv::setRequireConfigTable(Table::of({{"x", "a.second"}}));
    // The first lookup of x leaves nothing behind that outlives the change: the new table decides
    // at once.
    EXPECT_EQ(nameOf(loader.resolve("x")), "a.second");
}

TEST_F(QVRequireTest, ALoaderReceivesTheExactNameAndAModuleOfNoValueIsTrue) {
    std::string received;
    modules.registerModule("game.Script", [&](const std::string& name) {
        received = name;
        return Value();
    });
    // A loader that gives no value still counts as loaded. The caller gets true, which can be told
    // apart from the nil of a failure.
    EXPECT_EQ(loader.require("game.Script"), Value(true));
    EXPECT_EQ(received, "game.Script");
}

TEST_F(QVRequireTest, UnrequireThenRequireGivesTheSameValueWhileItIsReferenced) {
    addModule("game.Recipe");
    Value held = loader.require("game.Recipe");
    EXPECT_TRUE(qv::unrequire(modules, "game.Recipe"));
    // After unrequire the table lives on through held, and the loader's memo still finds it. The
    // loader therefore does not run a second time and the count stays at 1.
    EXPECT_EQ(loader.require("game.Recipe"), held);
    EXPECT_EQ(runs["game.Recipe"], 1);

    // Once nothing refers to it, the next require runs the module anew.
    held = Value();
    EXPECT_TRUE(qv::unrequire(modules, "game.Recipe"));
    Value fresh = loader.require("game.Recipe");
    EXPECT_EQ(runs["game.Recipe"], 2);
    EXPECT_TRUE(fresh.isTable());
}

TEST_F(QVRequireTest, TheMemoDoesNotKeepModulesAlive) {
    addModule("game.Level");
    // The Value returned by require is a temporary and dies with this statement, so what keeps the
    // table alive afterwards is the underlying loader's record. Once unrequire drops that record
    // the table goes, which shows that the memo does not own it.
    std::weak_ptr<Table> watch = loader.require("game.Level").asTable();
    EXPECT_FALSE(watch.expired()); // the underlying loader still records it
    qv::unrequire(modules, "game.Level");
    EXPECT_TRUE(watch.expired());
}

TEST_F(QVRequireTest, ConfigurationModulesThatAreMissingCountAsEmpty) {
    // The function under test takes no registry, so the module has to be put into the shared one,
    // under the QVConfig. prefix that is missing from the name passed below.
    auto& shared = ModuleRegistry::shared();
    shared.registerModule("QVConfig.QVRequireTestPresent", [](const std::string&) {
        return Value(Table::of({{"volume", 3}}));
    });
    EXPECT_EQ(qv::requireConfig("QVRequireTestPresent")->get("volume"), Value(3));
    // An absent configuration gives an empty table and not a null pointer, so a caller can look up
    // keys without checking first.
    TablePtr missing = qv::requireConfig("QVRequireTestAbsent");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    EXPECT_TRUE(hits.empty());
    qv::unrequire("QVConfig.QVRequireTestPresent");
    shared.unregisterModule("QVConfig.QVRequireTestPresent");
}

TEST_F(QVRequireTest, DataModulesAreForgottenRightAfterLoading) {
    auto& shared = ModuleRegistry::shared();
    int count = 0;
    shared.registerModule("game.QVRequireTestData", [&](const std::string&) {
        ++count;
        return Value(Table::of({{"run", count}}));
    });
    // The run number is built into each table, so a 2 on the second call proves that the loader
    // ran again instead of a remembered table being handed out.
    EXPECT_EQ(qv::requireDataModule("game.QVRequireTestData")["run"], Value(1));
    EXPECT_FALSE(shared.isLoaded("game.QVRequireTestData"));
    EXPECT_EQ(qv::requireDataModule("game.QVRequireTestData")["run"], Value(2));
    // The loader refers to the local counter, so it has to leave the shared registry before the
    // test returns.
    shared.unregisterModule("game.QVRequireTestData");
}
