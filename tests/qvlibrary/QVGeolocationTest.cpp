/*
 * Looks up the player's country from a local HTTP server and checks what the object keeps, which
 * changes it posts to listeners and when it reports an error hit. SetUp points the service address
 * at that server and replaces the global error function, and TearDown puts both back. load()
 * creates the object and thereby starts its first lookup, while settle() runs the network until
 * the answer has been handled. A test therefore prepares the answer before load() and registers
 * its listeners between load() and settle().
 */
#include "qvlibrary/QVGeolocation.hpp"

#include "engine/data/Network.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVGeolocation;

namespace {

/// One listener call: the subject and the arguments after it.
struct Heard {
    Value subject;
    Args args;
};

class QVGeolocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address and the error function belong to the whole program, so their old values are
        // kept for TearDown.
        previousAddress_ = QVGeolocation::serviceAddress();
        QVGeolocation::serviceAddress() = server.url("/geolocation");
        previousHook_ = qv::getGlobal(qv::kQVSendErrorHit);
        // The function captures the fixture, so it must not stay installed once the test is over.
        qv::setGlobal(qv::kQVSendErrorHit, Value([this](const Args& args) {
                          errorHits.push_back(args.empty() ? "" : args[0].toString());
                          return Args{};
                      }));
    }
    void TearDown() override {
        // Both objects go before the address and the error function are put back, so a lookup
        // still running is cancelled first. The shared object is reset so that it cannot carry a
        // country into the next test.
        geo.reset();
        QVGeolocation::resetShared();
        QVGeolocation::serviceAddress() = previousAddress_;
        qv::setGlobal(qv::kQVSendErrorHit, previousHook_);
    }

    void load() { geo = QVGeolocation::make(&network); }
    // Takes the network as an argument because the shared object uses the program's own one, not
    // the fixture's. A failed ASSERT ends this helper, not the test that called it.
    static void settle(engine::data::Network& net) {
        testsupport::runUntilIdle(net);
        ASSERT_EQ(net.activeCount(), 0u);
    }
    void settle() { settle(network); }

    /// A plain function listener that records what it hears into `into`.
    static Value recorder(std::vector<Heard>& into) {
        // Holds the vector by reference, so the vector must live as long as the listener can still
        // be called.
        return Value([&into](const Args& args) {
            Heard h;
            if (!args.empty()) h.subject = args[0];
            // With no argument or just the subject the range is empty, so the begin iterator never
            // runs past the end.
            h.args.assign(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
            into.push_back(h);
            return Args{};
        });
    }
    /// The listener definition {valueChanged = {name = listener}}.
    static Value onValue(const std::string& name, const Value& listener) {
        return Value(Table::of({{"valueChanged", Value(Table::of({{name, listener}}))}}));
    }
    Value object() const { return Value(geo); }

    testsupport::LocalHttpServer server;
    engine::data::Network network;
    std::shared_ptr<QVGeolocation> geo;
    std::vector<std::string> errorHits;

private:
    std::string previousAddress_;
    Value previousHook_;
};

TEST_F(QVGeolocationTest, TheCountryOfTheAnswerIsPostedAsCurrentLocaleAndKept) {
    server.answer(200, R"({"country": "BR", "city": "Recife"})", "Content-Type: application/json\r\n");
    load();
    std::vector<Heard> everything, locale, other;
    // Three views of one event: the first listener hears every changed value, the others just the
    // value they name.
    geo->register_("valueChanged", recorder(everything));
    geo->register_(onValue("currentLocale", recorder(locale)));
    geo->register_(onValue("currentGeolocation", recorder(other)));
    EXPECT_TRUE(geo->getCurrentGeolocation().isNil()) << "none before the first answer";

    settle();
    ASSERT_EQ(everything.size(), 1u) << "currentGeolocation is stored without a signal";
    EXPECT_EQ(everything[0].subject, object());
    EXPECT_EQ(everything[0].args, (Args{Value("currentLocale"), Value("BR")}));
    EXPECT_EQ(locale.size(), 1u);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(geo->getCurrentGeolocation(), Value("BR"));
    // The same operation fetched by name, as a script would call it, with the object passed as the
    // first argument.
    EXPECT_EQ(geo->get("getCurrentGeolocation").call({object()}), Args{Value("BR")});
    EXPECT_EQ(geo->get("currentLocale"), Value("BR"));
    EXPECT_EQ(geo->data()->get("currentGeolocation"), Value("BR"));
    EXPECT_TRUE(errorHits.empty());

    const auto requests = server.requests();
    // Creating the object sends one request and no more; ASSERT guards the element access that
    // follows.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/geolocation");
}

TEST_F(QVGeolocationTest, AnUnusableAnswerChangesNothing) {
    testsupport::RefusingPort refusing;
    struct Case {
        std::string name;
        bool refused;
        int status;
        std::string body;
        bool errorHit; // a successful answer whose body is malformed
    };
    // An error hit is expected when the server answered with success but the body is unusable. A
    // refused connection or an error status is silent, even if the body of the 500 holds a valid
    // country. The line break is a JSON escape, so it becomes a real one on decoding, and 65
    // letters exceed the accepted length.
    const std::vector<Case> cases = {
        {"no network", true, 0, "", false},
        {"server error with a country", false, 500, R"({"country": "BR"})", false},
        {"not found", false, 404, "not here", false},
        {"not JSON", false, 200, "<html>BR</html>", true},
        {"truncated JSON", false, 200, R"({"country": "B)", true},
        {"a list", false, 200, R"(["BR"])", true},
        {"no country member", false, 200, R"({"countryCode": "BR"})", true},
        {"country null", false, 200, R"({"country": null})", true},
        {"country a number", false, 200, R"({"country": 76})", true},
        {"country an object", false, 200, R"({"country": {"code": "BR"}})", true},
        {"country empty", false, 200, R"({"country": ""})", true},
        {"country with a line break", false, 200, R"({"country": "BR\nSet-Cookie: x"})", true},
        {"country far too long", false, 200, "{\"country\": \"" + std::string(65, 'B') + "\"}", true},
        {"empty body", false, 200, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errorHits.clear();
        server.answer(c.status, c.body);
        // Set before load(), since the lookup starts there and would otherwise go to the address
        // of the previous row.
        QVGeolocation::serviceAddress() = c.refused ? refusing.url("/") : server.url("/geolocation");
        load();
        std::vector<Heard> heard;
        geo->register_("valueChanged", recorder(heard));
        settle();
        EXPECT_TRUE(heard.empty());
        EXPECT_TRUE(geo->getCurrentGeolocation().isNil());
        EXPECT_EQ(geo->data()->get("currentLocale"), Value());
        EXPECT_EQ(errorHits.size(), c.errorHit ? 1u : 0u);
        if (c.errorHit && !errorHits.empty()) {
            // Finding the name at position 0 means that the text begins with it.
            EXPECT_EQ(errorHits[0].rfind("QVGeolocation", 0), 0u);
        }
        geo.reset();
    }
}

TEST_F(QVGeolocationTest, TheObjectPostsEveryWriteOfAnObservableValue) {
    // Constructed directly instead of through make(), which is what starts a lookup; here no
    // request may interfere with the counts.
    geo = std::make_shared<QVGeolocation>(&network);
    EXPECT_EQ(network.activeCount(), 0u) << "a bare object asks nothing";
    std::vector<Heard> everything, score;
    // Kept in variables because deregistering needs the same listener again.
    const Value all = recorder(everything), scores = recorder(score);
    geo->get("register").call({object(), Value("valueChanged"), all});
    geo->register_(onValue("score", scores));

    // Three writes give three posts, though the second repeats the value 3. The listener for score
    // hears two of them.
    EXPECT_TRUE(geo->set("score", Value(3)));
    EXPECT_TRUE(geo->set("score", Value(3)));
    EXPECT_TRUE(geo->set("mood", Value("calm")));
    EXPECT_EQ(geo->get("score"), Value(3));
    EXPECT_EQ(geo->data()->get("mood"), Value("calm"));
    ASSERT_EQ(everything.size(), 3u) << "an unchanged value posts again";
    EXPECT_EQ(everything[1].args, (Args{Value("score"), Value(3)}));
    EXPECT_EQ(everything[2].args, (Args{Value("mood"), Value("calm")}));
    EXPECT_EQ(score.size(), 2u);

    // The centre's operations cannot be overwritten; writing them posts nothing.
    const Value registerFn = geo->get("register");
    // A refused write returns false, keeps the old operation and leaves no entry among the data.
    EXPECT_FALSE(geo->set("register", Value(1)));
    EXPECT_FALSE(geo->set("deregister", Value(1)));
    EXPECT_EQ(geo->get("register"), registerFn);
    EXPECT_TRUE(geo->data()->get("register").isNil());

    // Plain fields are written as they are, without a signal.
    const Value replacement([](const Args&) { return Args{Value("XX")}; });
    EXPECT_TRUE(geo->set("getCurrentGeolocation", replacement));
    EXPECT_EQ(geo->get("getCurrentGeolocation"), replacement);
    // The data field takes nothing but a record, so the string is refused and the old data stays.
    EXPECT_FALSE(geo->set("__data", Value("not a record")));
    EXPECT_EQ(geo->get("__data"), Value(geo->data()));
    EXPECT_EQ(everything.size(), 3u);

    geo->get("deregister").call({object(), Value("valueChanged"), all});
    geo->deregister(onValue("score", scores));
    // The write still happens; it is the listeners that are gone, so both counts stay as they
    // were.
    geo->set("score", Value(4));
    EXPECT_EQ(everything.size(), 3u) << "deregistered";
    EXPECT_EQ(score.size(), 2u) << "deregistered";
    EXPECT_TRUE(geo->get("nothing here").isNil());
}

TEST_F(QVGeolocationTest, ALaterLookupPostsItsOwnAnswer) {
    server.answer(200, R"({"country": "BR"})");
    load();
    std::vector<Heard> heard;
    geo->register_(onValue("currentLocale", recorder(heard)));
    settle();
    server.answer(200, R"({"country": "PT"})");
    // The server's answer is changed first, then a second lookup is started by name on the same
    // object. The listener registered earlier hears this one as well.
    geo->get("updateGeolocation").call({object()});
    EXPECT_EQ(geo->runningLookups(), 1u);
    settle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].args, (Args{Value("currentLocale"), Value("PT")}));
    EXPECT_EQ(geo->getCurrentGeolocation(), Value("PT"));

    // A failed later lookup keeps the last country.
    server.answer(503, R"({"country": "ES"})");
    geo->updateGeolocation();
    settle();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(geo->getCurrentGeolocation(), Value("PT"));
}

TEST_F(QVGeolocationTest, ALookupStillRunningIsCancelledWithItsObject) {
    load();
    ASSERT_EQ(network.activeCount(), 1u);
    // Dropping the last reference must cancel the request, so that no answer can reach an object
    // that is gone.
    geo.reset();
    EXPECT_EQ(network.activeCount(), 0u);
}

TEST_F(QVGeolocationTest, LoadingByNameGivesTheProgramsObjectAndStartsItsLookup) {
    server.answer(200, R"({"country": "BR"})");
    qv::ModuleRegistry registry;
    QVGeolocation::registerModule(registry);
    // Loading by the full module name gives the program's shared object and starts its lookup, so
    // SetUp must have set the address before this.
    const Value module = registry.load(qv::configQV().libPath + "QVGeolocation");
    ASSERT_TRUE(module.isObject());
    EXPECT_EQ(module.asObject().get(), &QVGeolocation::shared());
    // The shared object does not use the fixture's network, so the program's own one has to be run
    // until idle.
    settle(engine::data::network());
    EXPECT_EQ(QVGeolocation::shared().getCurrentGeolocation(), Value("BR"));
}

} // namespace
