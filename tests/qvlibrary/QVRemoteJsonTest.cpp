/*
 * Runs downloads against a local HTTP server and checks what reaches the callbacks: the fresh
 * body, the copy kept from an earlier good answer, or an error. The fetch helper starts a
 * download, pumps the network until it is idle and gives the outcomes as strings, so a test
 * compares a single vector. Resetting the server plays the part of being offline; an address has
 * to be built before that, since the pointer is null afterwards.
 */
#include "qvlibrary/QVRemoteJson.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Network.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>
#include <memory>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRemoteJson;

namespace {

class QVRemoteJsonTest : public qvtest::EconomyFixture {
protected:
    void TearDown() override {
        // Some tests drop the server themselves; resetting an empty unique_ptr again does nothing.
        server.reset();
        EconomyFixture::TearDown();
    }

    /// Downloads `url` to its end: "success <json>" or "error".
    std::vector<std::string> fetch(const std::string& url, const std::string& directory = {}) {
        std::vector<std::string> outcome;
        auto callbacks = Table::of({{"success", Value([&outcome](const Args& args) -> Args {
                                         outcome.push_back("success " + engine::json::encode(args.at(0)).value_or("?"));
                                         return {};
                                     })},
                                    {"error", Value([&outcome](const Args& args) -> Args {
                                         // An error has to arrive without arguments; any argument
                                         // changes this text, and the comparison in the test then
                                         // fails.
                                         outcome.push_back(args.empty() ? "error" : "error with arguments");
                                         return {};
                                     })}});
        auto params = Table::of({{"url", url}, {"callbacks", Value(callbacks)}});
        // With no directory given the key stays out of the record, so the download uses its
        // default folder.
        if (!directory.empty()) params->set("baseDirectory", directory);
        QVRemoteJson::download(params, &network);
        EXPECT_TRUE(outcome.empty()); // never answered during the call
        testsupport::runUntilIdle(network);
        return outcome;
    }

    engine::data::Network network;
    std::unique_ptr<testsupport::LocalHttpServer> server = std::make_unique<testsupport::LocalHttpServer>();
};

TEST_F(QVRemoteJsonTest, AGoodDownloadIsKeptAndServesWhenTheServerIsGone) {
    const std::string url = server->url("/config.json?v=1");
    server->answer(200, R"({"k":1})");
    EXPECT_EQ(fetch(url), std::vector<std::string>{R"(success {"k":1})"});
    EXPECT_EQ(fetch(server->url("/config.json?v=2")), std::vector<std::string>{R"(success {"k":1})"});

    // What is not a good answer leaves the copy alone and serves it.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {200, ""}, {200, "{broken"}, {200, "null"}, {200, "false"}, {500, R"({"k":2})"}}) {
        // The bodies null and false are well-formed JSON and still do not count as good answers.
        // The 500 carries k = 2, so storing or serving it would show up as 2 instead of 1.
        server->answer(status, body);
        EXPECT_EQ(fetch(url), std::vector<std::string>{R"(success {"k":1})"}) << status << " " << body;
    }
    server.reset();
    EXPECT_EQ(fetch(url), std::vector<std::string>{R"(success {"k":1})"});
}

TEST_F(QVRemoteJsonTest, EachAddressHasItsOwnCopy) {
    const std::string first = server->url("/c.json?a=1"), second = server->url("/c.json?a=2");
    server->answer(200, R"({"k":1})");
    fetch(first);
    server->answer(200, R"({"k":2})");
    fetch(second, "DocumentsDirectory");
    EXPECT_NE(QVRemoteJson::cacheName(first), QVRemoteJson::cacheName(second));
    // The fixed part has 18 characters and the part that depends on the address has 64, so the
    // name is 82 long.
    EXPECT_EQ(QVRemoteJson::cacheName(first).size(), std::string("QVRemoteJson-.json").size() + 64);
    server.reset();
    EXPECT_EQ(fetch(first), std::vector<std::string>{R"(success {"k":1})"});
    EXPECT_EQ(fetch(second, "DocumentsDirectory"), std::vector<std::string>{R"(success {"k":2})"});
    EXPECT_EQ(fetch(second), std::vector<std::string>{"error"}); // not in the temporary folder
}

TEST_F(QVRemoteJsonTest, AFirstDownloadOfflineCallsErrorWithoutArguments) {
    const std::string url = server->url("/never.json");
    server.reset();
    EXPECT_EQ(fetch(url), std::vector<std::string>{"error"});
    // Missing callbacks are skipped.
    QVRemoteJson::download(Table::of({{"url", url}}), &network);
    // The failure arrives while the network is pumped, so the absent error callback is put to the
    // test here and not in the call above.
    testsupport::runUntilIdle(network);
}

TEST_F(QVRemoteJsonTest, BadAddressesAreProgrammingErrors) {
    const std::pair<Value, std::string> cases[] = {
        {Value(), "QVRemoteJson :: Error :: URL is missing."},
        {Value(42), "QVRemoteJson :: Error :: URL is not a string."},
        {Value("http://example.com/c.json"), "QVRemoteJson :: Error :: URL is not https."},
    };
    for (const auto& c : cases) {
        const Value& url = c.first;
        // The refusal comes out of download itself, so nothing has to be pumped before the text is
        // compared.
        EXPECT_EQ(qvtest::assertionOf([&] { QVRemoteJson::download(Table::of({{"url", url}}), &network); }), c.second);
    }
}

} // namespace
