#include "qvlibrary/QVParse.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTableProxy.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVParse;

// Adds a runtime, a clean plug-in registry and a valid QVParseConfig to the economy fixture. Tests
// that need another configuration replace it before calling load.
class QVParseTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        qv::QVTimer::installTimerFunctions();
        engine::Runtime* rt = runtime.get();
        // The dispatch function holds a bare pointer to the runtime, so it must not stay installed
        // after the runtime is destroyed. The previous one is kept for TearDown to put back.
        previousDispatch_ = qv::setRuntimeEventDispatch([rt](const TablePtr& e) { rt->dispatchEvent(e); });
        // Errors that QVParse reports without throwing land here, so a test can tell a set-up that
        // went through quietly from one that hit a problem and carried on.
        runtime->addEventListener("unhandledError", Value([this](const Args& args) -> Args {
                                      errors.push_back(args.at(0)["errorMessage"].toString());
                                      return {true};
                                  }));
        // Starting from an empty registry makes plugin.parse absent unless a test registers it.
        engine::plugins::clear();
        setConfig("QVParseConfig", [] {
            return Table::of({{"appId", "app-id"}, {"clientKey", "client-key"}, {"userVersion", 1}});
        });
    }
    void TearDown() override {
        QVParse::resetShared();
        engine::plugins::clear();
        qv::QVTimer::cancelAll();
        // This has to come before runtime.reset(), because the dispatch installed in SetUp points
        // into that runtime. The timers are cancelled while it still exists, too.
        qv::setRuntimeEventDispatch(previousDispatch_);
        runtime.reset();
        EconomyFixture::TearDown();
    }

    /// A query over `total` numbered results that answers each find at once and records its skip.
    TablePtr query(int total, bool failing = false) {
        auto q = Table::make();
        // The methods take the query first, so they need not hold it.
        q->set("setLimit", Value([](const Args& args) -> Args { args.at(0).asTable()->set("limit", args.at(1)); return {}; }));
        q->set("setSkip", Value([](const Args& args) -> Args { args.at(0).asTable()->set("skip", args.at(1)); return {}; }));
        q->set("findInBackground", Value([this, total, failing](const Args& args) -> Args {
                   const TablePtr q = args.at(0).asTable();
                   const int skip = static_cast<int>(q->get("skip").asNumber());
                   const int limit = static_cast<int>(q->get("limit").asNumber());
                   // The skip is noted before the failing branch, so a failed fetch is recorded as
                   // well.
                   skips.push_back(skip);
                   if (failing) return args.at(1)["error"].call({Value(Table::of({{"code", 124}}))});
                   auto page = Table::make();
                   // The page runs from skip up to the smaller of total and skip + limit. With 250
                   // results and a limit of 100, skip 200 yields the 50 numbers 200 to 249, and a
                   // skip at or past the total yields an empty page.
                   for (int i = skip; i < std::min(total, skip + limit); ++i)
                       page->push(i);
                   return args.at(1)["success"].call({Value(page)});
               }));
        return q;
    }
    /// The callback set recording what reaches it.
    TablePtr recording(const std::string& name) {
        return Table::of({{"success", Value([this, name](const Args& args) -> Args {
                               // The entry holds the length of the list received, as in
                               // "all.success(250)"; an argument that is not a table counts as 0.
                               calls.push_back(name + ".success(" + std::to_string(args.at(0).tableOr(Table::make())->length()) + ")");
                               return {};
                           })},
                          {"error", Value([this, name](const Args&) -> Args {
                               calls.push_back(name + ".error");
                               return {};
                           })}});
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::vector<int> skips;
    std::vector<std::string> calls;
    std::vector<std::string> errors;

private:
    qv::RuntimeEventDispatch previousDispatch_;
};

TEST_F(QVParseTest, FindAllFetchesPageByPageUntilAShortPage) {
    struct Case {
        int total;
        std::vector<int> skips;
        std::string result;
    };
    // A full page cannot show that it was the last. With 200 results the second page is full, so a
    // third fetch at skip 200 is needed and its empty page ends the search; with 250 the third
    // page holds 50 and ends it. The skips also show a default page size of 100.
    const Case cases[] = {
        {250, {0, 100, 200}, "all.success(250)"},
        {200, {0, 100, 200}, "all.success(200)"},
        {0, {0}, "all.success(0)"},
    };
    for (const auto& c : cases) {
        skips.clear();
        calls.clear();
        QVParse::findAll(Table::of({{"query", query(c.total)}, {"callbacks", recording("all")}}));
        EXPECT_EQ(skips, c.skips) << c.total;
        EXPECT_EQ(calls, std::vector<std::string>{c.result}) << c.total;
    }
    calls.clear();
    QVParse::findAll(Table::of({{"query", query(250, true)}, {"step", 50}, {"callbacks", recording("all")}}));
    // A failing page ends the search with a single error and no success, so no partial result is
    // handed over.
    EXPECT_EQ(calls, std::vector<std::string>{"all.error"});
}

TEST_F(QVParseTest, CombinedCallbacksCallTheNewSetThenTheOriginalOne) {
    // The new set has no error entry on purpose: the combined error below must then reach the
    // original set alone.
    auto onlySuccess = Table::of({{"success", recording("new")->get("success")}});
    auto combined = QVParse::combineCallbacks(Value(onlySuccess), Value(recording("original")));
    combined->get("success").call({Value(Table::list({1}))});
    combined->get("error").call({Value(Table::make())});
    EXPECT_EQ(calls, (std::vector<std::string>{"new.success(1)", "original.success(1)", "original.error"}));
    // With no callback set at all, the result can still be called and returns nothing.
    EXPECT_TRUE(QVParse::callCallback("error", Value()).call({}).empty());
}

TEST_F(QVParseTest, ProxiesReadAndWriteTheObjectsFields) {
    auto fields = Table::of({{"name", "pie"}});
    // The accessors are called as methods, with the object as argument 0, so the key is argument 1
    // and the value argument 2. Both share the fields table, which lets the test look behind the
    // proxy.
    auto object = Table::of({{"get", Value([fields](const Args& a) -> Args { return {fields->get(a.at(1))}; })},
                             {"set", Value([fields](const Args& a) -> Args { fields->set(a.at(1), a.at(2)); return {}; })}});
    auto proxy = QVParse::createProxy(Value(object)).asObjectOf<qv::TableView>();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->read("name"), Value("pie"));
    proxy->write("stars", 3);
    EXPECT_EQ(fields->get("stars"), Value(3));

    auto list = QVParse::createTableProxy(Table::list({object})).asObjectOf<qv::TableView>();
    EXPECT_EQ(list->len(), 1u);
    auto first = list->read(1).asObjectOf<qv::TableView>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->read("name"), Value("pie"));
    EXPECT_NE(list->read(1), list->read(1)); // a fresh view at every read
    // Writing a string into slot 1 does not turn the slot into that string: reading it still gives
    // an object view.
    list->write(1, "x");
    EXPECT_TRUE(list->read(1).isObject());
}

TEST_F(QVParseTest, WithoutThePluginTheSubstituteFailsEveryCallAfter500Ms) {
    auto module = QVParse::load();
    EXPECT_TRUE(log.contains("QVParse: plugin.parse is unavaiable, using DummyQVParse"));
    EXPECT_EQ(module->get("ErrorCodes")["MultipleActiveSessions"], Value(8900));
    EXPECT_TRUE(errors.empty()); // the set-up completed
    // The callbacks are passed in two shapes, directly as the last argument here and under a
    // callbacks key in the next call. The substitute has to find both.
    module->get("Cloud")["run"].call({"hello", Value(recording("cloud"))});
    module->get("User")["logInWithFacebook"].call({Value(Table::of({{"callbacks", recording("login")}}))});
    EXPECT_TRUE(module->get("User")["current"].call().empty());
    EXPECT_EQ(module->get("FacebookUtils")["isLinked"].call1(), Value(false));
    // The clock is stopped just short of the 500 ms, which shows that the failures are delayed and
    // not reported from within the calls.
    runtime->advance(470); // 29 frames
    EXPECT_TRUE(calls.empty());
    runtime->advance(30);
    // The failures come in the order in which the calls were made.
    EXPECT_EQ(calls, (std::vector<std::string>{"cloud.error", "login.error"}));
}

TEST_F(QVParseTest, ThePluginIsInitialisedExtendedAndKeepsItsOwnCalls) {
    // The list is shared with the plug-in's functions, which the loaded module may hold on to, so
    // they own it jointly with the test.
    auto initialised = std::make_shared<std::vector<std::string>>();
    engine::plugins::registerPlugin("plugin.parse", [initialised] {
        auto record = Table::make();
        record->set("initialize", Value([initialised](const Args& a) -> Args {
                        initialised->push_back(a.at(0).toString() + "/" + a.at(1).toString());
                        return {};
                    }));
        record->set("enableLocalDatastore", Value([initialised](const Args&) -> Args {
                        initialised->push_back("datastore");
                        return {};
                    }));
        // An installation that is not one of the plug-in's: reported, and the set-up goes on.
        record->set("Installation",
                    Table::of({{"currentInstallation", Value([](const Args&) -> Args { return {Value("oops")}; })}}));
        // The fake answers true where the substitute answers false, so the check on isLinked below
        // tells whose function was kept. logIn is missing here and has to be added by the loading.
        record->set("FacebookUtils",
                    Table::of({{"isLinked", Value([](const Args&) -> Args { return {true}; })}}));
        return Value(record);
    });
    setConfig("QVParseConfig", [] {
        return Table::of(
            {{"appId", "app-id"}, {"clientKey", "client-key"}, {"userVersion", 2}, {"enableLocalDatastore", true}});
    });
    auto module = QVParse::load();
    // The local datastore is enabled before the initialisation, and this order is part of what is
    // checked.
    EXPECT_EQ(*initialised, (std::vector<std::string>{"datastore", "app-id/client-key"}));
    // The one error comes from the unusable installation. The checks after it show that the rest
    // of the module was still set up.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(module->get("FacebookUtils")["isLinked"].call1(), Value(true));
    EXPECT_TRUE(module->get("FacebookUtils")["logIn"].isFunction());
    EXPECT_TRUE(module->get("Query")["findAll"].isFunction());
    EXPECT_TRUE(module->get("registerPush").isFunction());
}

TEST_F(QVParseTest, AUserVersionThatIsNotANumberStopsTheLoading) {
    // The string "1" is refused although it reads as a number, since the type is checked and no
    // conversion is tried.
    setConfig("QVParseConfig", [] { return Table::of({{"userVersion", "1"}}); });
    EXPECT_EQ(qvtest::assertionOf([] { QVParse::load(); }),
              "QVParse :: ERROR :: Bad QVParseConfig.userVersion, expected number, got string instead.");
    // With the configuration gone altogether, loading stops with a different message.
    removeConfig("QVParseConfig");
    EXPECT_EQ(qvtest::assertionOf([] { QVParse::load(); }), "ERROR : QVParse : load - QVParseConfig not found");
}

} // namespace
