/*
 * Checks how QVInternet decides between on-line and off-line against a local HTTP server, and how
 * it takes over the engine's web pop-up while the simulator setting is on. A typical test loads a
 * module on the fixture's own network, hands it pairs of callbacks and settles the network, so
 * that the probe's answer runs them into one shared list of calls. The probe address, the device
 * settings and the system records are shared state outside the fixture, so they are set before
 * each test and put back or cleared after it. Tests that change the address or the simulator flag
 * do so before load().
 */
#include "qvlibrary/QVInternet.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Args;
using engine::TablePtr;
using engine::Value;
using qv::QVInternet;

namespace {

class QVInternetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // probeAddress() hands out the setting itself, so the old value has to be saved before the
        // next line overwrites it; TearDown writes it back.
        previousAddress_ = QVInternet::probeAddress();
        QVInternet::probeAddress() = server.url("/");
        system().clearRecords();
        useSimulator(false);
    }
    void TearDown() override {
        // The module goes first, while the network and the runtime it works with still exist.
        // resetShared() then drops the module that a test may have loaded by name, which this
        // pointer does not hold.
        internet.reset();
        QVInternet::resetShared();
        QVInternet::probeAddress() = previousAddress_;
        system().clearRecords();
        engine::device::configure(engine::device::DeviceSettings{});
        qv::QVDevices::reload();
    }

    static engine::System& system() { return engine::System::shared(); }
    static void useSimulator(bool on) {
        engine::device::DeviceSettings settings;
        settings.simulator = on;
        // The settings must be in place before QVDevices reloads, otherwise the reload would still
        // see the previous simulator flag.
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }

    void load() { internet = std::make_unique<QVInternet>(&network); }
    /// Lets the probe run to its answer (waiting on the sockets, never sleeping).
    static void settle(engine::data::Network& net) {
        testsupport::runUntilIdle(net);
        // A fatal assertion returns only from this helper. The calling test goes on, so its own
        // expectations still run after a failure here.
        ASSERT_EQ(net.activeCount(), 0u);
    }
    void settle() { settle(network); }

    /// A callback that appends `mark` to the calls.
    Value mark(const std::string& text) {
        // The text is copied into the callback, but the list is reached through the fixture, so
        // the callback must not run after the fixture is gone. Arguments add a suffix, which means
        // that a comparison with the bare text also proves that none were passed.
        return Value([this, text](const Args& args) {
            calls.push_back(text + (args.empty() ? "" : " with arguments"));
            return Args{};
        });
    }

    testsupport::LocalHttpServer server;
    engine::data::Network network;
    engine::Runtime runtime;
    // Built on a pointer to the network declared above it, and reset in TearDown because calls,
    // declared below, would otherwise be destroyed while queued callbacks could still refer to it.
    std::unique_ptr<QVInternet> internet;
    std::vector<std::string> calls;

private:
    std::string previousAddress_;
};

TEST_F(QVInternetTest, PairsQueuedWhileTheProbeIsPendingRunNewestFirstOnItsAnswer) {
    load();
    EXPECT_FALSE(internet->internet().has_value()) << "absent while the probe is pending";
    // An empty result means that the pair was queued. Once the answer is known, the same call runs
    // one of the two callbacks before it returns and gives back the answer.
    EXPECT_EQ(internet->executeIfInternet(mark("first on-line"), mark("first off-line")), std::nullopt);
    EXPECT_EQ(internet->executeIfInternet(mark("second on-line"), mark("second off-line")), std::nullopt);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(internet->pendingCount(), 2u);

    settle();
    EXPECT_EQ(internet->internet(), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"second on-line", "first on-line"}));
    EXPECT_EQ(internet->pendingCount(), 0u);

    calls.clear();
    EXPECT_EQ(internet->executeIfInternet(mark("third on-line"), mark("third off-line")), true);
    EXPECT_EQ(calls, std::vector<std::string>{"third on-line"}) << "at once, without arguments";

    const auto requests = server.requests();
    // The third pair above was served from the stored answer, so the server must have seen a
    // single request. The assertion is fatal because the next lines index the first one.
    ASSERT_EQ(requests.size(), 1u) << "one probe, never repeated";
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/");
}

TEST_F(QVInternetTest, OnlyANetworkErrorMeansOffLine) {
    testsupport::RefusingPort refusing;
    struct Case {
        std::string name;
        std::string address; // empty: the local server
        int status;
        bool expected;
    };
    // Any HTTP status counts as on-line, 404 and 500 included, since a reply proves that the
    // server was reached. The last two cases never get to the local server, so their status 0 is
    // not used.
    const std::vector<Case> cases = {
        {"success", "", 200, true},
        {"not found", "", 404, true},
        {"server error", "", 500, true},
        {"refused connection", refusing.url("/"), 0, false},
        {"unusable address", "no address at all", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.status, "<html>whatever</html>");
        QVInternet::probeAddress() = c.address.empty() ? server.url("/") : c.address;
        calls.clear();
        // Each case needs a new module, because a module keeps its first answer and does not probe
        // again.
        load();
        EXPECT_EQ(internet->executeIfInternet(mark("on-line"), mark("off-line")), std::nullopt);
        settle();
        EXPECT_EQ(internet->internet(), c.expected);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected ? "on-line" : "off-line"});
        calls.clear();
        // The first request was queued and this one is answered directly; both ways must pick the
        // same side.
        EXPECT_EQ(internet->executeIfInternet(mark("on-line"), mark("off-line")), c.expected);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected ? "on-line" : "off-line"});
        internet.reset();
    }
}

TEST_F(QVInternetTest, AFailingQueuedCallbackDoesNotKeepTheOthersFromRunning) {
    std::vector<TablePtr> dispatched;
    auto previous = qv::setRuntimeEventDispatch([&](const TablePtr& event) { dispatched.push_back(event); });
    load();
    internet->executeIfInternet(mark("first on-line"), {});
    // Queued second and therefore run first, as pairs run newest first. The mark queued before it
    // can only appear if the exception does not end the run.
    internet->executeIfInternet(
        Value([](const Args&) -> Args { throw std::runtime_error("broken callback"); }), {});
    settle();
    // Restored before the assertions, since the handler refers to the local list and a fatal
    // assertion would leave the test with it still installed.
    qv::setRuntimeEventDispatch(previous);
    EXPECT_EQ(calls, std::vector<std::string>{"first on-line"});
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0]->get("name"), Value("unhandledError"));
    EXPECT_NE(dispatched[0]->get("errorMessage").toString().find("broken callback"), std::string::npos);
}

TEST_F(QVInternetTest, CallbacksMustBeFunctionsOrNil) {
    load();
    EXPECT_THROW(internet->executeIfInternet(Value("not callable"), {}), qv::AssertionError);
    try {
        // The on-line callback is nil, which is allowed, so the message has to name the off-line
        // one.
        internet->executeIfInternet({}, Value(3));
        FAIL() << "a number is not a callback";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : QVInternet : executeIfInternet - the off-line callback is not a function");
    }
    EXPECT_EQ(internet->pendingCount(), 0u) << "a refused pair is not queued";
    internet->executeIfInternet({}, mark("off-line"));
    settle();
    EXPECT_TRUE(calls.empty()) << "a nil on-line callback stands for the empty one";
    // With the answer known and both callbacks nil there is nothing to run, but the answer is
    // still returned.
    EXPECT_EQ(internet->executeIfInternet({}, {}), true);
}

TEST_F(QVInternetTest, SimulatorShowsAPlaceholderAndCancelRemovesItBeforeReachingTheEngine) {
    useSimulator(true);
    load();
    // The engine's own pop-up is open underneath, to see which cancel is reached.
    system().showEngineWebPopup(0, 0, 320, 480, "https://pottlebrook.example/news");
    ASSERT_TRUE(system().webPopupOpen());

    system().showWebPopup(22, 30, 276, 400, "https://pottlebrook.example/offer");
    // Kept in a local so that its display state can still be asked after the cancel has taken it
    // off the stage.
    const engine::RectPtr placeholder = internet->placeholder();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->stage(), &runtime.stage());
    const engine::Bounds box = placeholder->contentBounds();
    EXPECT_DOUBLE_EQ(box.xMin, 22);
    EXPECT_DOUBLE_EQ(box.yMin, 30);
    EXPECT_DOUBLE_EQ(box.width(), 276);
    EXPECT_DOUBLE_EQ(box.height(), 400);
    EXPECT_EQ(system().webPopupUrl(), "https://pottlebrook.example/news") << "the engine shows nothing new";

    EXPECT_TRUE(system().cancelWebPopup());
    EXPECT_FALSE(placeholder->isOnDisplay());
    EXPECT_TRUE(system().webPopupOpen()) << "the first cancel only removes the placeholder";

    EXPECT_TRUE(system().cancelWebPopup());
    EXPECT_FALSE(system().webPopupOpen()) << "the second cancel goes to the engine's own";
    EXPECT_FALSE(system().cancelWebPopup());
}

TEST_F(QVInternetTest, SimulatorKeepsOnePlaceholderAndSkipsOneRemovedElsewhere) {
    useSimulator(true);
    load();
    system().showWebPopup(0, 0, 100, 100, "https://pottlebrook.example/a");
    const engine::RectPtr first = internet->placeholder();
    system().showWebPopup(10, 10, 200, 200, "https://pottlebrook.example/b");
    const engine::RectPtr second = internet->placeholder();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isOnDisplay()) << "a new pop-up replaces the old one";
    // Counting the stage's children also catches a placeholder that was left behind without being
    // reachable through the module.
    EXPECT_EQ(runtime.stage().numChildren(), 1);

    // Removed by someone else (a cleared scene): nothing is left to remove, so the engine's
    // cancel answers.
    second->removeSelf();
    system().showEngineWebPopup(0, 0, 320, 480, "https://pottlebrook.example/news");
    EXPECT_TRUE(system().cancelWebPopup());
    EXPECT_FALSE(system().webPopupOpen());
}

TEST_F(QVInternetTest, OutsideTheSimulatorThePopUpIsTheEnginesOwn) {
    // SetUp has switched the simulator off, so the request goes through to the engine and the
    // stage stays empty.
    load();
    system().showWebPopup(0, 0, 320, 480, "https://pottlebrook.example/offer");
    EXPECT_FALSE(internet->placeholder());
    EXPECT_EQ(runtime.stage().numChildren(), 0);
    EXPECT_TRUE(system().webPopupOpen());
    EXPECT_EQ(system().webPopupUrl(), "https://pottlebrook.example/offer");
    EXPECT_TRUE(system().cancelWebPopup());
    EXPECT_FALSE(system().webPopupOpen());
}

TEST_F(QVInternetTest, TheEnginesFunctionsComeBackWhenTheModuleGoes) {
    useSimulator(true);
    load();
    system().showWebPopup(0, 0, 100, 100, "https://pottlebrook.example/a");
    const engine::RectPtr placeholder = internet->placeholder();
    internet.reset();
    EXPECT_FALSE(placeholder->isOnDisplay());
    // The simulator setting is still on here. That the engine's pop-up opens anyway shows that the
    // placeholder comes from the loaded module and not from the setting alone.
    system().showWebPopup(0, 0, 100, 100, "https://pottlebrook.example/b");
    EXPECT_TRUE(system().webPopupOpen());
    EXPECT_EQ(runtime.stage().numChildren(), 0);
    EXPECT_TRUE(system().cancelWebPopup());
}

TEST_F(QVInternetTest, AnAnswerAfterTheModuleWentIsDropped) {
    load();
    internet->executeIfInternet(mark("on-line"), mark("off-line"));
    internet.reset();
    EXPECT_EQ(network.activeCount(), 0u) << "the probe is cancelled";
    // Further updates give a late answer the chance to arrive; either callback would then leave
    // its mark.
    for (int i = 0; i < 5; ++i)
        network.update(10);
    EXPECT_TRUE(calls.empty());
}

TEST_F(QVInternetTest, LoadingByNameMakesTheProgramsModuleBehindTheGlobals) {
    qv::ModuleRegistry registry;
    QVInternet::registerModule(registry);
    EXPECT_FALSE(qv::internet().has_value()) << "absent before the module loads";
    EXPECT_TRUE(registry.load(qv::configQV().libPath + "QVInternet").truthy());
    ASSERT_TRUE(QVInternet::isLoaded());
    EXPECT_EQ(qv::executeIfInternet(mark("on-line"), mark("off-line")), std::nullopt);
    // The module made by the registry probes through the engine's global network, so settling the
    // fixture's own network would not bring its answer.
    settle(engine::data::network());
    EXPECT_EQ(qv::internet(), true);
    EXPECT_EQ(calls, std::vector<std::string>{"on-line"});
    EXPECT_EQ(qv::executeIfInternet(mark("on-line"), mark("off-line")), true);
}

} // namespace
