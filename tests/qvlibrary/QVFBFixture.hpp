/*
 * Lets a test play the network's part for QVFB without leaving the process. A call made by the
 * client lands in the backend's list, the test inspects it there, and answer() builds an event and
 * passes it to the listener the client has set, on the test's own call stack. Configuration
 * modules given during a test are remembered by their full names and taken out again at its end.
 */
#pragma once
// A fixture for the social-network client: a runtime whose clock the tests drive, fresh settings,
// the client reset around each test, and a scripted backend that records every call (with its
// sequence number) and answers only when the test says so.

#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qvtest {

// Login and logout are only recorded: loggedIn stays as the test left it, so a test that answers a
// login sets the flag itself first.
class ScriptedSocialBackend : public qv::SocialPlugin {
public:
    struct Call {
        // A request made with a method has it before the path, as in "request GET me/friends".
        std::string what; // "login", "logout", "request <path>", "dialog <action>"
        double sequence = 0;
        engine::TablePtr params;
        std::vector<std::string> permissions;
    };

    // Reads the flag and the permissions on each call, so a test can change either between two
    // steps.
    std::optional<qv::AccessToken> getCurrentAccessToken() override {
        if (!loggedIn) return std::nullopt;
        qv::AccessToken token;
        token.token = "secret-token";
        token.grantedPermissions = granted;
        return token;
    }
    void login(const std::vector<std::string>& permissions, double sequence) override {
        calls.push_back({"login", sequence, nullptr, permissions});
        if (log) log->push_back("backend login");
    }
    void logout(double sequence) override {
        calls.push_back({"logout", sequence, nullptr, {}});
        if (log) log->push_back("backend logout");
    }
    void request(const std::string& path, const std::string& method, const engine::TablePtr& params,
                 double sequence) override {
        calls.push_back({"request " + (method.empty() ? std::string() : method + " ") + path, sequence, params, {}});
        if (log) log->push_back("backend request " + path);
    }
    // A dialog goes into calls but not into log, and its third argument is not recorded.
    void showDialog(const std::string& action, const engine::TablePtr& params, const engine::Value&,
                    double sequence) override {
        calls.push_back({"dialog " + action, sequence, params, {}});
    }
    void setFBConnectListener(qv::SocialPluginListener l) override { listener = std::move(l); }
    bool echoesSequence() const override { return echoes; }

    /// Answers the last call with `fields` and its sequence number.
    void answerLast(std::initializer_list<std::pair<engine::Value, engine::Value>> fields) {
        // Needs at least one recorded call. The listener may make the client send a follow-up at
        // once, so afterwards the last call can already be the next one to answer.
        answer(calls.back().sequence, fields);
    }
    // The sequence is set after the fields and replaces one given among them. The client must have
    // set its listener before.
    void answer(double sequence, std::initializer_list<std::pair<engine::Value, engine::Value>> fields) {
        auto event = engine::Table::of(fields);
        event->set("sequence", sequence);
        listener(event);
    }
    std::vector<std::string> what() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.what);
        return out;
    }

    bool loggedIn = false;
    bool echoes = true;
    std::vector<std::string> granted{"public_profile"};
    std::vector<Call> calls;
    qv::SocialPluginListener listener;
    // Borrowed from the test, which keeps it alive while calls can come in; null switches the log
    // off. Unlike calls, its request lines leave out the method.
    std::vector<std::string>* log = nullptr;
};

class QVFBFixture : public PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::NativeDialogs::shared().reset();
        qv::QVFB::reset();
        backend = std::make_shared<ScriptedSocialBackend>();
        qv::QVFB::useBackend(backend);
    }
    void TearDown() override {
        // The names are already full ones, with the configuration path in front, as both functions
        // were given them in setConfig.
        for (const auto& name : configNames_) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        qv::QVFB::reset();
        qv::QVFB::setLoopbackHttpAllowedForTesting(false);
        qv::QVNotification::shared().deregisterAll(engine::Value("QVFB"));
        qv::QVNotification::shared().deregisterAll(engine::Value("kFacebookService"));
        engine::NativeDialogs::shared().reset();
        runtime.reset();
        PersistenceFixture::TearDown();
    }

    /// Gives the game's configuration module `name`, made afresh by `make` on every load.
    void setConfig(const std::string& name, std::function<engine::TablePtr()> make) {
        const std::string full = qv::configQV().libConfigPath + name;
        // Drops a copy that is already loaded, so a second setConfig for the same name within one
        // test takes effect.
        qv::unrequire(full);
        qv::ModuleRegistry::shared().registerModule(full, [make](const std::string&) { return engine::Value(make()); });
        configNames_.insert(full);
    }

    /// Login parameters with only a callback.
    static qv::FBLoginParams loginWith(qv::FBCallback callback) {
        qv::FBLoginParams params;
        params.callback = std::move(callback);
        return params;
    }

    /// A Graph request with a recording callback.
    qv::FBRequestPtr graph(const std::string& path, std::vector<std::string>* results = nullptr) {
        auto request = std::make_shared<qv::FBRequest>();
        request->type = qv::QVFB::FB_REQUEST;
        request->path = path;
        if (results)
            request->callback = [results, path](const engine::Value& event) {
                const bool error = event.isTable() && event.asTable()->get("isError").truthy();
                results->push_back(path + (error ? " failed" : " done"));
            };
        return request;
    }

    std::unique_ptr<engine::Runtime> runtime;
    // Shared with the client, so the test can go on reading calls and sending answers.
    std::shared_ptr<ScriptedSocialBackend> backend;

private:
    std::set<std::string> configNames_;
};

} // namespace qvtest
