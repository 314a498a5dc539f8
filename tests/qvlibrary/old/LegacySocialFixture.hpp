#pragma once
// A fixture for the older social-network clients: fresh settings and configuration modules, a
// runtime whose clock the tests drive, a scripted plug-in that records every call and answers
// only when the test says so, and the local HTTP server as the Graph endpoint.

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/old/QVLegacySocialPlugin.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class ScriptedLegacyPlugin : public qv::LegacySocialPlugin {
public:
    struct Call {
        std::string what; // "login <permissions>", "logout", "request <METHOD> <path>", "dialog <action>"
        engine::TablePtr params;
    };

    void login(const std::string& appId, qv::LegacySocialListener l, const std::vector<std::string>& permissions) override {
        listener = std::move(l);
        lastAppId = appId;
        std::string names;
        for (const auto& p : permissions)
            names += (names.empty() ? "" : ",") + p;
        add({"login " + names, nullptr});
    }
    void logout() override { add({"logout", nullptr}); }
    void request(const std::string& path, const std::string& method, const engine::TablePtr& params) override {
        add({"request " + (method.empty() ? std::string("GET") : method) + " " + path, params});
    }
    void showDialog(const std::string& action, const engine::TablePtr& params, const engine::Value&) override {
        add({"dialog " + action, params});
    }
    void add(Call call) {
        calls.push_back(std::move(call));
        if (onCall) onCall(calls.back().what);
    }

    void send(std::initializer_list<std::pair<engine::Value, engine::Value>> fields) {
        listener(engine::Table::of(fields));
    }
    void loginSucceeds(const std::string& token = "user-token-1") {
        send({{"type", "session"}, {"phase", "login"}, {"token", token}, {"isError", false}});
    }
    void answer(const std::string& json) { send({{"type", "request"}, {"response", json}, {"isError", false}}); }

    std::vector<std::string> what() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.what);
        return out;
    }

    std::vector<Call> calls;
    std::function<void(const std::string& what)> onCall;
    qv::LegacySocialListener listener;
    std::string lastAppId;
};

class LegacySocialFixture : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::NativeDialogs::shared().reset();
        plugin = std::make_shared<ScriptedLegacyPlugin>();
        qv::QVFB::setLoopbackHttpAllowedForTesting(true);
        const std::string base = server.url("/");
        setConfig("QVFBConfig", [base] {
            return engine::Table::of({{"appId", "app-1"}, {"appToken", "app-secret-token"}, {"graphBaseUrl", base}});
        });
    }
    void TearDown() override {
        qv::QVFB::setLoopbackHttpAllowedForTesting(false);
        engine::NativeDialogs::shared().reset();
        runtime.reset();
        EconomyFixture::TearDown();
    }

    /// Lets the transfers run to their end (waiting on the sockets, never sleeping).
    void settle() { testsupport::runUntilIdle(network); }
    /// The titles and messages of the open alerts, "title: message".
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& alert : engine::NativeDialogs::shared().pendingAlerts())
            out.push_back(alert->title + ": " + alert->message);
        return out;
    }
    /// The paths (with query) the server was asked, "METHOD path".
    std::vector<std::string> served() {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            out.push_back(r.method + " " + r.path);
        return out;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<ScriptedLegacyPlugin> plugin;
    engine::data::Network network;
    testsupport::LocalHttpServer server;
};

} // namespace qvtest
