/*
 * Runs the ad module against a fake plug-in, with no real network involved. Calls from the module
 * are recorded as text, and the tests play the network's part by sending phases such as
 * "onModuleCached" to the listener the module passed to init. An ad goes from prepare to cached,
 * displayed, loaded and closed, and the tests follow the prepare answers, the close callback and
 * the lock on the back key along that path.
 */
#include "qvlibrary/QVPluginWrappers/QVLeadbolt.hpp"

#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "tests/qvlibrary/RAZoz/Modules/NativeAdTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using adtest::Answers;
using adtest::params;
using adtest::typeCallbacks;
using engine::Args;
using engine::Table;
using engine::Value;

namespace {

/// The network's plug-in: records its calls and sends events to the listener of its init.
struct FakeLeadbolt {
    std::vector<std::string> calls;
    Value listener;
    // The closures keep a pointer to this object, so it must outlive every call made through the
    // registered plug-in.
    void install() {
        auto table = Table::make();
        table->set("startSession", Value([this](const Args& args) {
                       calls.push_back("startSession " + args.at(0).toString());
                       return Args{};
                   }));
        table->set("init", Value([this](const Args& args) {
                       calls.push_back("init");
                       // Kept so that send can report phases later. Before init has run there is
                       // no listener to call.
                       listener = args.at(0).asTable()->get("listener");
                       return Args{};
                   }));
        for (const char* name : {"loadModuleToCache", "loadModule"})
            table->set(name, Value([this, name](const Args& args) {
                           calls.push_back(std::string(name) + " " + args.at(0).asString());
                           return Args{};
                       }));
        // The factory hands out the same table on each request, so the calls all land in this one
        // record.
        engine::plugins::registerPlugin(qv::QVLeadbolt::kPluginName, [table] { return Value(table); });
    }
    void send(const char* phase) const { listener.call({Value(Table::of({{"phase", phase}}))}); }
};

class QVLeadboltTest : public adtest::NativeAdRuntimeTest {
protected:
    void SetUp() override {
        NativeAdRuntimeTest::SetUp();
        // The plug-in has to be registered before init, which starts the session and hands over
        // the listener.
        plugin.install();
        leadbolt = std::make_shared<qv::QVLeadbolt>();
        qv::AdCallbacks callbacks;
        callbacks.close = [this] { ++closes; };
        ASSERT_TRUE(leadbolt->init(Value(params({{"apiKey", "lb"}})), typeCallbacks("interstitial", callbacks)));
    }
    // Asks about this module's own token, so a lock held by other code would not count.
    bool backKeyLocked() const { return qv::QVBackKeyListeners::isLockedBy(leadbolt->lockToken()); }
    /// Caches an ad, shows it and has the plug-in report it on screen.
    void showAd() {
        // The order matters: the cached phase makes the ad available to getPreparedInterstitial,
        // and only then is there something to display.
        leadbolt->prepareInterstitial("Home", answers.prepare());
        plugin.send("onModuleCached");
        leadbolt->displayInterstitial(leadbolt->getPreparedInterstitial("Home"), "Home");
        plugin.send("onModuleLoaded");
    }

    FakeLeadbolt plugin;
    std::shared_ptr<qv::QVLeadbolt> leadbolt;
    Answers answers;
    int closes = 0;
};

TEST_F(QVLeadboltTest, AnAdIsCachedShownWithTheBackKeyLockedAndReleased5MsAfterItsClose) {
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"startSession lb", "init"}));
    showAd();
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"startSession lb", "init", "loadModuleToCache inapp",
                                                      "loadModule inapp"}));
    ASSERT_EQ(answers.prepared.size(), 1u);
    EXPECT_TRUE(answers.prepared[0].first);
    // Displaying the ad uses it up, so the screen has nothing prepared until the next prepare.
    EXPECT_FALSE(leadbolt->getPreparedInterstitial("Home"));
    EXPECT_TRUE(backKeyLocked());
    EXPECT_TRUE(qv::QVBackKeyListeners::isLocked());
    // The ad object handed out by prepare still counts as valid while it is on screen.
    EXPECT_TRUE(leadbolt->validateCache(answers.prepared[0].second));

    plugin.send("onModuleClosed");
    EXPECT_EQ(closes, 1);
    // The close callback has already run, yet the lock is still held, so the key press that closes
    // an ad does not also reach the app. Advancing 20 ms goes well past the 5 ms delay.
    EXPECT_TRUE(backKeyLocked());
    advanceBy(20);
    EXPECT_FALSE(backKeyLocked());
}

// The same phase means two things, depending on the state. While a prepare is pending it answers
// false and closes nothing. After a display it calls close once and adds no answer, so the total
// stays at two: one failure and one success.
TEST_F(QVLeadboltTest, AFailureClosesADisplayOrFailsThePendingPrepare) {
    leadbolt->prepareInterstitial("Home", answers.prepare());
    plugin.send("onModuleFailed");
    ASSERT_EQ(answers.prepared.size(), 1u);
    EXPECT_FALSE(answers.prepared[0].first);
    EXPECT_EQ(closes, 0);

    leadbolt->prepareInterstitial("Home", answers.prepare());
    plugin.send("onModuleCached");
    leadbolt->displayInterstitial(leadbolt->getPreparedInterstitial("Home"), "Home");
    plugin.send("onModuleFailed");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(answers.prepared.size(), 2u);
}

TEST_F(QVLeadboltTest, AnAdNeverReportedClosedFreesTheBackKeyWhenTheAppResumes) {
    showAd();
    ASSERT_TRUE(backKeyLocked());
    // Suspending keeps the lock, and the resume that follows releases it. This covers a network
    // that never sends its closed phase.
    runtime->injectSystem("applicationSuspend");
    EXPECT_TRUE(backKeyLocked());
    runtime->injectSystem("applicationResume");
    EXPECT_FALSE(backKeyLocked());
}

TEST_F(QVLeadboltTest, WithoutItsPlugInTheModuleDoesNotLoad) {
    // Removes the fake that SetUp registered, so the module finds no plug-in when the loader asks
    // for it.
    engine::plugins::clear();
    auto& registry = qv::ModuleRegistry::shared();
    qv::QVLeadbolt::registerModule(registry);
    qv::NetworkLoader loader;
    EXPECT_FALSE(loader.getInstance("leadbolt"));
    // The registry is shared by the whole process, so the entry is forgotten to keep this failed
    // load from affecting later tests.
    registry.forget(qv::configQV().libPath + qv::QVLeadbolt::kModulePath);
}

} // namespace
