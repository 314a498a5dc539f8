/*
 * Exercises an asynchronous HTTP client against a server on the loopback address, so the tests
 * need no outside network. A test starts a request or download, which returns at once with an id,
 * and then calls update() in a loop; events reach the listener from inside update(), and a
 * Recorder keeps them for checking. Downloads go through the engine's file folders, which the
 * fixture points at a temporary directory before each test. The later tests replace the process's
 * host look-up with one held at a gate, so a slow, failed or silent name server can be played
 * without real DNS. Requests must be ended or cancelled before their Recorder goes away, as the
 * listener points back to it.
 */
#include "engine/data/Network.hpp"

#include "tests/support/LocalHttpServer.hpp"
#include "tests/support/TempDir.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::data;

namespace {

/// The local test server with these paths:
///   /hello     200 "hello world" with X-Test: yes
///   /echo      200, the body echoed back
///   /missing   404 "not here"
///   /big       200, kBigSize bytes with a Content-Length
///   /redirect  302 to /hello
///   /hold      200 with Content-Length 100, sends 10 bytes and waits until the client goes
class TestServer {
public:
    // This is 3,145,745 bytes: the odd 17 at the end keep the body from being a whole number of
    // round-sized blocks, so a lost short tail shows up.
    static constexpr std::size_t kBigSize = 3 * 1024 * 1024 + 17;
    using Request = testsupport::LocalHttpServer::Request;

    TestServer() {
        server_.setHandler([](const Request& r) -> testsupport::LocalHttpServer::Response {
            if (r.path == "/hello")
                return {200, "hello world", "Content-Type: text/plain\r\nX-Test: yes\r\n", {}};
            // The method is put before the body so that one comparison checks both, as in "POST
            // a=1&b=2" for a POST with that body.
            if (r.path == "/echo") return {200, r.method + " " + r.body, "", {}};
            if (r.path == "/big") return {200, bigBody(), "", {}};
            if (r.path == "/redirect") return {302, "", "Location: /hello\r\n", {}};
            if (r.path == "/hold") return {200, "0123456789", "", 100};
            // Any path not matched above ends here, so a mistyped path in a test shows up as a
            // 404.
            return {404, "not here", "", {}};
        });
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    // Several tests rely on this log being empty to prove that a refused request was stopped
    // before it reached the server.
    std::vector<Request> requests() { return server_.requests(); }

    static std::string bigBody() {
        std::string s(kBigSize, '\0');
        // Neighbouring letters are 7 apart (a, h, o, ...), and i / 4096 adds one more step per
        // block. Byte 4096 is 'v', since (28672 + 1) % 26 is 21, where byte 0 is 'a'. A dropped or
        // repeated 4096-byte block therefore shifts every letter after it and the comparison
        // fails.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        return s;
    }

private:
    testsupport::LocalHttpServer server_;
};

/// A refused connection, for network errors without a time-out.
class RefusingPort {
public:
    std::string url() const { return port_.url("/x"); }

private:
    testsupport::RefusingPort port_;
};

/// Collects the events a listener hears.
struct Recorder {
    std::vector<TablePtr> events;
    // The returned function holds a plain pointer to this Recorder, so the Recorder must stay
    // where it is, neither moved nor destroyed, for as long as the request can still call it.
    Value listener() {
        return Value([this](const Args& args) {
            events.push_back(args.at(0).asTable());
            return Args{};
        });
    }
    // The empty check comes first because back() on an empty vector is undefined. The loops call
    // this before the first event has come.
    bool ended() const { return !events.empty() && events.back()->get("phase") == Value("ended"); }
    std::vector<std::string> phases() const {
        std::vector<std::string> p;
        for (const auto& e : events)
            p.push_back(e->get("phase").asString());
        return p;
    }
};

class NetworkTest : public ::testing::Test {
protected:
    // The fixture's members are already built when SetUp runs, so dir exists here. Both roots are
    // the same fresh directory, which is why the listings in the download tests can expect exact
    // contents.
    void SetUp() override { files::configure({dir.path().string(), dir.path().string()}); }

    /// Drives the network until `done` or a bounded number of updates.
    template <class Done>
    bool driveUntil(Done done, int maxUpdates = 2000) {
        // The condition is tested before each update, so one that already holds costs no update,
        // and nothing runs between the update that fulfils it and the return. The bound turns an
        // end that never comes into a failed assertion instead of a hang.
        for (int i = 0; i < maxUpdates; ++i) {
            if (done()) return true;
            net.update(10);
        }
        // The loop leaves after an update, not after a test, so the result of the last update
        // still has to be looked at.
        return done();
    }
    bool driveUntilEnded(Recorder& r) {
        return driveUntil([&] { return r.ended(); });
    }

    testsupport::TempDir dir;
    TestServer server;
    // Declared last and so destroyed first: the network goes while the server and the directory it
    // may still be using exist.
    Network net;
};

TEST_F(NetworkTest, GetGivesStatusBodyAndHeaders) {
    Recorder r;
    RequestId id = net.request(server.url("/hello"), "GET", r.listener());
    EXPECT_TRUE(r.events.empty()) << "no listener call before update";
    ASSERT_TRUE(driveUntilEnded(r));
    ASSERT_EQ(r.events.size(), 1u) << "without progress only the end is reported";
    // A reference into the vector: it stays valid because no further event is added while it is in
    // use.
    const TablePtr& e = r.events[0];
    EXPECT_EQ(e->get("name"), Value("networkRequest"));
    EXPECT_EQ(e->get("phase"), Value("ended"));
    EXPECT_EQ(e->get("isError"), Value(false));
    EXPECT_EQ(e->get("status"), Value(200));
    EXPECT_EQ(e->get("response"), Value("hello world"));
    EXPECT_EQ(e->get("url"), Value(server.url("/hello")));
    EXPECT_EQ(e->get("requestId"), Value(static_cast<double>(id)));
    // "hello world" has 11 bytes.
    EXPECT_EQ(e->get("bytesTransferred"), Value(11));
    auto headers = e->get("responseHeaders").asTable();
    EXPECT_EQ(headers->get("X-Test"), Value("yes"));
    EXPECT_EQ(headers->get("Content-Type"), Value("text/plain"));
    EXPECT_EQ(net.activeCount(), 0u);
    EXPECT_FALSE(net.cancel(id)) << "an ended request is no longer running";
}

TEST_F(NetworkTest, PostBodyAndHeadersArrive) {
    Recorder r;
    // The body holds characters that form encoding or quoting would change. It must arrive byte
    // for byte, as the params table gives it.
    auto params =
        Table::of({{"headers", Table::of({{"X-Custom", "kitchen"}, {"Content-Type", "text/plain"}})},
                   {"body", "a=1&b=x'); DROP"}});
    net.request(server.url("/echo"), "POST", r.listener(), params);
    ASSERT_TRUE(driveUntilEnded(r));
    EXPECT_EQ(r.events.back()->get("response"), Value("POST a=1&b=x'); DROP"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1&b=x'); DROP");
    // The test server's header map is looked up by lower-case names, whatever case the client
    // sent.
    EXPECT_EQ(requests[0].headers["x-custom"], "kitchen");
    EXPECT_EQ(requests[0].headers["content-type"], "text/plain");
    // curl can add "Expect: 100-continue" to a request with a body and then wait for the server's
    // go-ahead; the header must not be sent. count() is used because operator[] would insert the
    // missing key.
    EXPECT_EQ(requests[0].headers.count("expect"), 0u);
}

TEST_F(NetworkTest, OtherMethodsCarryTheirBody) {
    Recorder r;
    // The method is given in lower case and must go out as "PUT", which the echoed answer shows.
    net.request(server.url("/echo"), "put", r.listener(), Table::of({{"body", "pan"}}));
    ASSERT_TRUE(driveUntilEnded(r));
    EXPECT_EQ(r.events.back()->get("response"), Value("PUT pan"));
}

// isError speaks of the transfer, not of the HTTP result: a 404 is a complete answer, so its
// status and body are handed over like those of a 200.
TEST_F(NetworkTest, AnHttpErrorStatusIsReportedWithItsStatusNotAsAnError) {
    Recorder r;
    net.request(server.url("/missing"), "GET", r.listener());
    ASSERT_TRUE(driveUntilEnded(r));
    EXPECT_EQ(r.events.back()->get("isError"), Value(false));
    EXPECT_EQ(r.events.back()->get("status"), Value(404));
    EXPECT_EQ(r.events.back()->get("response"), Value("not here"));
}

TEST_F(NetworkTest, RedirectsAreFollowed) {
    Recorder r;
    net.request(server.url("/redirect"), "GET", r.listener());
    ASSERT_TRUE(driveUntilEnded(r));
    EXPECT_EQ(r.events.back()->get("status"), Value(200));
    EXPECT_EQ(r.events.back()->get("response"), Value("hello world"));
    // Location is sent by the 302 alone, so finding it here would mean that the headers of both
    // responses had been merged.
    EXPECT_FALSE(r.events.back()->get("responseHeaders").asTable()->has("Location"))
        << "the headers are the final response's";
}

TEST_F(NetworkTest, AnUnreachablePortGivesIsError) {
    RefusingPort refusing;
    std::string url = refusing.url();

    Recorder r;
    // Progress is asked for, yet "began" must not be heard: that event belongs to a response, and
    // here no response ever starts.
    net.request(url, "GET", r.listener(), Table::of({{"progress", true}}));
    ASSERT_TRUE(driveUntilEnded(r));
    EXPECT_EQ(r.phases(), std::vector<std::string>{"ended"});
    EXPECT_EQ(r.events.back()->get("isError"), Value(true));
    // There was no HTTP answer to take a status from, so -1 stands in its place.
    EXPECT_EQ(r.events.back()->get("status"), Value(-1));
    EXPECT_FALSE(r.events.back()->get("response").asString().empty()) << "the reason is given";
}

TEST_F(NetworkTest, OnlyHttpAndHttpsAddressesAreFetched) {
    const char* urls[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", ""};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        Recorder r;
        net.request(url, "GET", r.listener());
        EXPECT_TRUE(r.events.empty()) << "reported on the next update, never inside request()";
        // One update is enough, since a refused address needs no traffic; the error is merely kept
        // back until the caller is out of request().
        net.update();
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0]->get("isError"), Value(true));
        EXPECT_EQ(r.events[0]->get("phase"), Value("ended"));
        EXPECT_EQ(r.events[0]->get("url"), Value(url));
    }
}

TEST_F(NetworkTest, HeadersThatWouldInjectLinesAreRefused) {
    Recorder r;
    // The line break inside the value would end the X-A line and make the rest a header of its
    // own. The whole request must be refused rather than sent with the value cut.
    auto params = Table::of({{"headers", Table::of({{"X-A", "1\r\nX-Injected: yes"}})}});
    net.request(server.url("/hello"), "GET", r.listener(), params);
    net.update();
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0]->get("isError"), Value(true));
    EXPECT_NE(r.events[0]->get("response").asString().find("invalid request header"), std::string::npos);

    Recorder bad;
    // The method stands on the request's first line, so a line break in it would add a header in
    // the same way.
    net.request(server.url("/hello"), "GET\r\nX: y", bad.listener());
    net.update();
    ASSERT_EQ(bad.events.size(), 1u);
    EXPECT_EQ(bad.events[0]->get("isError"), Value(true));
    // Read after both attempts, so it covers the header and the method: neither request reached
    // the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetworkTest, ADownloadIsWrittenWholeAndRenamedIntoPlace) {
    std::string path = files::pathFor("big.bin", files::Folder::Documents);
    // A file of the same name is there beforehand, so the test can tell when it is replaced and
    // not just that a file appears.
    testsupport::writeFile(path, "old contents");
    Recorder r;
    net.download(server.url("/big"), "GET", r.listener(), Table::of({{"progress", "download"}}), "big.bin",
                 files::Folder::Documents);
    bool sawTempWhileRunning = false;
    // The condition doubles as an observer: it runs between updates, looking at the folder and at
    // the old file while the download is still under way.
    ASSERT_TRUE(driveUntil([&] {
        if (!r.ended()) {
            // The folder held just big.bin at the start, so any other name must be the file the
            // download is being written to.
            for (const auto& name : files::listDirectory(files::folderPath(files::Folder::Documents)))
                if (name != "big.bin") sawTempWhileRunning = true;
            if (r.events.size() > 0) {
                EXPECT_EQ(testsupport::readFile(path), "old contents") << "the old file stays until the end";
            }
        }
        return r.ended();
    }));
    EXPECT_TRUE(sawTempWhileRunning);
    auto phases = r.phases();
    // How many "progress" events come depends on how the data arrives, so only the first and last
    // phases are fixed.
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases.front(), "began");
    EXPECT_EQ(phases.back(), "ended");
    // Checks what lies between the first and last event: with 4 phases, indexes 1 and 2. Writing i
    // + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < phases.size(); ++i)
        EXPECT_EQ(phases[i], "progress");
    EXPECT_EQ(r.events.front()->get("status"), Value(200));
    double last = 0;
    for (const auto& e : r.events) {
        double bytes = e->get("bytesTransferred").asNumber();
        // Equal values are allowed, as the final event may repeat the count of the last progress
        // event.
        EXPECT_GE(bytes, last) << "bytes only grow";
        last = bytes;
    }

    const TablePtr& end = r.events.back();
    EXPECT_EQ(end->get("isError"), Value(false));
    EXPECT_EQ(end->get("bytesTransferred"), Value(TestServer::kBigSize));
    EXPECT_EQ(end->get("bytesEstimated"), Value(TestServer::kBigSize));
    // For a download the response is a table naming the file and its folder, where a plain request
    // gives the body as a string.
    auto response = end->get("response").asTable();
    EXPECT_EQ(response->get("filename"), Value("big.bin"));
    EXPECT_EQ(response->get("baseDirectory"), Value(files::folderPath(files::Folder::Documents)));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 3 MB each.
    EXPECT_TRUE(testsupport::readFile(path) == TestServer::bigBody()) << "the whole body, byte for byte";
    EXPECT_EQ(files::listDirectory(files::folderPath(files::Folder::Documents)),
              std::vector<std::string>{"big.bin"})
        << "no temporary file is left";
}

TEST_F(NetworkTest, AFailedDownloadLeavesTheOldFileAndNoTemporaryFile) {
    std::string path = files::pathFor("keep.txt", files::Folder::Caches);
    testsupport::writeFile(path, "keep me");
    Recorder notFound;
    // A 404 is not an error for the listener, but its body must not take the place of the file
    // already there.
    net.download(server.url("/missing"), "GET", notFound.listener(), nullptr, "keep.txt",
                 files::Folder::Caches);
    ASSERT_TRUE(driveUntilEnded(notFound));
    EXPECT_EQ(notFound.events.back()->get("status"), Value(404));
    EXPECT_EQ(testsupport::readFile(path), "keep me");

    RefusingPort refusing;
    Recorder refused;
    net.download(refusing.url(), "GET", refused.listener(), nullptr, "keep.txt", files::Folder::Caches);
    ASSERT_TRUE(driveUntilEnded(refused));
    EXPECT_EQ(refused.events.back()->get("isError"), Value(true));
    EXPECT_EQ(testsupport::readFile(path), "keep me");
    // Looked at after both failures, so a temporary file left by either the 404 or the refused
    // connection would show.
    EXPECT_EQ(files::listDirectory(files::folderPath(files::Folder::Caches)),
              std::vector<std::string>{"keep.txt"});
}

TEST_F(NetworkTest, ADownloadNameMustStayInsideItsFolder) {
    // Names are judged by where they lead, not by how they begin: in "a/../../escape.bin" the
    // first ".." undoes "a" and the second climbs out of the folder.
    for (const char* name : {"../escape.bin", "/tmp/escape.bin", "a/../../escape.bin", ""}) {
        SCOPED_TRACE(name);
        Recorder r;
        net.download(server.url("/hello"), "GET", r.listener(), nullptr, name, files::Folder::Documents);
        net.update();
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0]->get("isError"), Value(true));
    }
    EXPECT_TRUE(server.requests().empty());
}

// A host given by name is looked up away from update(): the request is answered as one to the
// numeric address, and one cancelled while its name is looked up hears nothing.
TEST_F(NetworkTest, AHostNameIsLookedUpAndARequestCancelledMeanwhileHearsNothing) {
    std::string byName = server.url("/hello");
    const std::string numeric = "127.0.0.1";
    // Stops the test if the server's address is not numeric: replace() throws when it is given
    // npos as its position.
    ASSERT_NE(byName.find(numeric), std::string::npos);
    byName.replace(byName.find(numeric), numeric.size(), "localhost");
    Recorder answered, cancelled;
    net.request(byName, "GET", answered.listener());
    const RequestId dropped = net.request(byName, "GET", cancelled.listener());
    // No update has run yet, so this also shows that a request can be cancelled between its start
    // and the first update.
    EXPECT_TRUE(net.cancel(dropped));
    ASSERT_TRUE(driveUntilEnded(answered));
    EXPECT_EQ(answered.events.back()->get("isError"), Value(false));
    EXPECT_EQ(answered.events.back()->get("response"), Value("hello world"));
    // The event carries the address as the caller wrote it, not the numeric one the name was
    // resolved to.
    EXPECT_EQ(answered.events.back()->get("url"), Value(byName));
    EXPECT_TRUE(cancelled.events.empty());
    EXPECT_EQ(net.activeCount(), 0u);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NetworkTest, ACancelledRequestCallsNothingMore) {
    Recorder r;
    // /hold sends 10 of its 100 promised bytes and then waits, so the request cannot end by itself
    // before it is cancelled.
    RequestId id = net.request(server.url("/hold"), "GET", r.listener(), Table::of({{"progress", true}}));
    ASSERT_TRUE(driveUntil([&] { return !r.events.empty(); }));
    EXPECT_EQ(r.events[0]->get("phase"), Value("began"));
    EXPECT_TRUE(net.cancel(id));
    // The id is no longer known after the first cancel, so a second one reports false.
    EXPECT_FALSE(net.cancel(id));
    std::size_t heard = r.events.size();
    for (int i = 0; i < 50; ++i)
        net.update(1);
    EXPECT_EQ(r.events.size(), heard);
    EXPECT_EQ(net.activeCount(), 0u);
}

TEST_F(NetworkTest, ACancelledDownloadRemovesItsTemporaryFile) {
    Recorder r;
    RequestId id = net.download(server.url("/hold"), "GET", r.listener(), Table::of({{"progress", true}}),
                                "held.bin", files::Folder::Temporary);
    ASSERT_TRUE(driveUntil([&] { return !r.events.empty(); }));
    EXPECT_TRUE(net.cancel(id));
    // Checked with no update in between: cancel() itself has to remove the file, not some later
    // update.
    EXPECT_TRUE(files::listDirectory(files::folderPath(files::Folder::Temporary)).empty());
}

TEST_F(NetworkTest, AListenerMayCancelAnotherRequestOfTheSameUpdate) {
    Recorder second;
    // The first listener captures this by reference and reads it only when called. The id is
    // filled in below, before update() runs that listener, so the order of these statements
    // matters.
    RequestId secondId = 0;
    bool firstHeard = false;
    // Both fail on the same update; the first listener cancels the second before it is called.
    net.request("ftp://x/", "GET", Value([&](const Args&) {
                    firstHeard = true;
                    net.cancel(secondId);
                    return Args{};
                }));
    secondId = net.request("ftp://y/", "GET", second.listener());
    net.update();
    EXPECT_TRUE(firstHeard);
    // Both ends are due in the same update, so the network must check that a request is still
    // there just before calling its listener, not once for the whole batch.
    EXPECT_TRUE(second.events.empty());
}

TEST_F(NetworkTest, ATableListenerIsCalledByTheEventName) {
    std::vector<TablePtr> heard;
    auto listener = Table::make();
    listener->set("networkRequest", Value([&](const Args& args) {
                      // The event is the second argument here, where a function listener gets it
                      // as the first.
                      heard.push_back(args.at(1).asTable());
                      return Args{};
                  }));
    net.request(server.url("/hello"), "GET", listener);
    ASSERT_TRUE(driveUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0]->get("response"), Value("hello world"));
}

TEST_F(NetworkTest, RequestsFromAListenerRunOnLaterUpdates) {
    Recorder inner;
    bool outerDone = false;
    net.request(server.url("/hello"), "GET", Value([&](const Args&) {
                    outerDone = true;
                    net.request(server.url("/missing"), "GET", inner.listener());
                    // A nested update that did run could deliver events while the outer one is
                    // still going through its requests.
                    net.update(); // ignored inside an update
                    return Args{};
                }));
    ASSERT_TRUE(driveUntil([&] { return outerDone; }));
    // driveUntil returns straight after the update that called the outer listener, so this shows
    // that the inner request was not finished within it.
    EXPECT_TRUE(inner.events.empty());
    ASSERT_TRUE(driveUntilEnded(inner));
    EXPECT_EQ(inner.events.back()->get("status"), Value(404));
}

} // namespace

namespace {

/// A host look-up that answers only when the gate opens (never, unless the test opens it): it
/// stands for a name server that swallows the query. It counts the names it was asked.
class HeldLookUp {
public:
    HeldLookUp() {
        // The replacement holds its own share of the gate, so a look-up still running when this
        // object is gone keeps a valid mutex and condition. The hook is static on Network and so
        // applies to every Network in the process, which is why the former one is kept and put
        // back.
        previous_ = Network::setHostLookUpForTesting([gate = gate_](const std::string& host, const std::string&) {
            std::unique_lock lock(gate->mutex);
            gate->asked.push_back(host);
            gate->changed.notify_all();
            // Waiting releases the mutex, so other look-ups can register and the test can open the
            // gate. The condition also covers a gate that is already open: the look-up then
            // returns at once.
            gate->changed.wait(lock, [&] { return gate->open; });
            return gate->answer;
        });
    }
    ~HeldLookUp() {
        // Opening comes first so that look-ups still held are let go with no address; otherwise
        // they would wait for ever.
        open({});
        Network::setHostLookUpForTesting(std::move(previous_));
    }
    /// Lets every held look-up answer with `addresses`.
    void open(std::vector<std::string> addresses) {
        std::lock_guard lock(gate_->mutex);
        gate_->answer = std::move(addresses);
        // The gate does not close again, so look-ups that begin later answer at once too.
        gate_->open = true;
        gate_->changed.notify_all();
    }
    /// Waits (boundedly) until `count` look-ups have begun.
    bool waitForAsked(std::size_t count) {
        std::unique_lock lock(gate_->mutex);
        // Counts the look-ups begun since construction, whether or not they have been answered.
        // The result is false if the time runs out first.
        return gate_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate_->asked.size() >= count; });
    }
    std::vector<std::string> asked() {
        std::lock_guard lock(gate_->mutex);
        return gate_->asked;
    }

private:
    // The mutex guards the other fields. Look-ups wait on the one condition for open and the test
    // waits on it for asked, so notifying must wake all waiters: waking one could pick the wrong
    // kind.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::vector<std::string> answer;
        std::vector<std::string> asked;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    Network::HostLookUp previous_;
};

/// The server's address with its numeric host replaced by `name`.
std::string byName(const std::string& url, const std::string& name) {
    std::string out = url;
    const std::string numeric = "127.0.0.1";
    out.replace(out.find(numeric), numeric.size(), name);
    return out;
}

/// Far above what letting go costs, far below the seconds a waited-for look-up takes.
constexpr auto kPromptly = std::chrono::milliseconds(500);

// Uses the steady clock, so a change of the system's time during the work cannot distort the
// result.
template <class Work>
std::chrono::steady_clock::duration timeOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

} // namespace

// While a name's look-up never answers, frames go on, a cancel and the network's end return at
// once, and nothing is heard; the answer that comes after the request was let go is dropped.
TEST_F(NetworkTest, ALookUpThatNeverAnswersHoldsNoFrameCancelOrExit) {
    HeldLookUp lookUp;
    Recorder cancelled, abandoned;
    const std::string url = byName(server.url("/hello"), "unanswered.test");
    // A second network, held by pointer so that it can be destroyed in the middle of the test
    // while its look-up is stuck.
    auto other = std::make_unique<Network>();
    const RequestId id = net.request(url, "GET", cancelled.listener());
    other->request(url, "GET", abandoned.listener());
    // Without this wait the cancel and the destruction could come before the look-ups begin, and
    // the test would pass without touching the case it is for.
    ASSERT_TRUE(lookUp.waitForAsked(2));

    EXPECT_LT(timeOf([&] {
                  for (int frame = 0; frame < 10; ++frame) {
                      net.update();
                      other->update();
                  }
              }),
              kPromptly);
    EXPECT_LT(timeOf([&] { net.update(20); }), kPromptly) << "a waiting update waits only as long as it was told";
    EXPECT_LT(timeOf([&] { EXPECT_TRUE(net.cancel(id)); }), kPromptly);
    // The destructor must not wait for the look-up's thread: the gate is still shut, so it would
    // hang here.
    EXPECT_LT(timeOf([&] { other.reset(); }), kPromptly);
    EXPECT_EQ(net.activeCount(), 0u);

    // The late answer is a usable address, so a request wrongly kept alive would now reach the
    // server and be seen in its log.
    lookUp.open({"127.0.0.1"});
    for (int frame = 0; frame < 20; ++frame)
        net.update(1);
    EXPECT_TRUE(cancelled.events.empty());
    EXPECT_TRUE(abandoned.events.empty());
    EXPECT_TRUE(server.requests().empty());
}

// The engine's look-up is the only one: a name it finds is fetched at the address it found, a name
// it cannot find ends the request as an error without curl looking it up again, and a look-up
// that outlasts the request's time-out ends the request too.
TEST_F(NetworkTest, TheRequestsHostIsLookedUpOnceAndOnlyByTheEngine) {
    struct Case {
        const char* name;
        std::vector<std::string> answer; // empty: none comes back
        bool answers;                    // false: the look-up never answers
        bool isError;
        std::string response;
    };
    const Case cases[] = {
        {"found.test", {"127.0.0.1"}, true, false, "hello world"},
        {"unknown.test", {}, true, true, "Could not resolve host: unknown.test"},
        {"silent.test", {}, false, true, "Resolving timed out after 200 milliseconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldLookUp lookUp;
        // Opened before the request starts, the gate answers straight away, with an empty list for
        // the unknown name. For the silent name it stays shut, so the time-out has to end the
        // request.
        if (c.answers) lookUp.open(c.answer);
        // The server and curl's counter live on from case to case, so each case compares against
        // the values at its start.
        const std::uint64_t curlBefore = Network::curlLookUpCount();
        const std::size_t servedBefore = server.requests().size();
        Recorder r;
        // The time-out is in seconds: 0.2 becomes the 200 milliseconds named in the expected text.
        net.request(byName(server.url("/hello"), c.name), "GET", r.listener(), Table::of({{"timeout", 0.2}}));
        ASSERT_TRUE(driveUntilEnded(r));
        EXPECT_EQ(r.events.back()->get("isError"), Value(c.isError));
        EXPECT_EQ(r.events.back()->get("response"), Value(c.response));
        EXPECT_EQ(lookUp.asked(), std::vector<std::string>{c.name});
        EXPECT_EQ(Network::curlLookUpCount(), curlBefore);
        EXPECT_EQ(server.requests().size() - servedBefore, c.isError ? 0u : 1u);
        EXPECT_EQ(net.activeCount(), 0u);
    }
}
