/*
 * Adapts the engine's shared social login to the plug-in interface of the older clients. Login
 * installs one engine listener, which picks the event record out of the arguments and hands it to
 * deliver; each call takes the next sequence number, and deliver passes on only an event carrying
 * the current one.
 */
#include "qvlibrary/old/QVLegacySocialPlugin.hpp"

#include "engine/services/GameNetwork.hpp"

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

class EngineLegacySocialPlugin : public LegacySocialPlugin,
                                 public std::enable_shared_from_this<EngineLegacySocialPlugin> {
public:
    void login(const std::string&, LegacySocialListener listener, const std::vector<std::string>& permissions) override {
        listener_ = std::move(listener);
        // The engine's listener holds the plug-in weakly, so an event that comes after its
        // destruction is ignored and the shared login does not keep it alive.
        std::weak_ptr<EngineLegacySocialPlugin> weak = weak_from_this();
        engine::SocialLogin::shared().setListener(Value([weak](const Args& args) {
            auto self = weak.lock();
            if (!self) return Args{};
            // Called as listener(event) or, through a table, with the subject first.
            for (const Value& a : args)
                if (TablePtr event = a.tableOr(); event && event->has("type")) {
                    self->deliver(event);
                    break;
                }
            return Args{};
        }));
        engine::SocialLogin::shared().login(permissions, next());
    }
    void logout() override { engine::SocialLogin::shared().logout(next()); }
    void request(const std::string& path, const std::string& httpMethod, const TablePtr& params) override {
        engine::SocialLogin::shared().request(path, httpMethod.empty() ? "GET" : httpMethod, params, next());
    }
    void showDialog(const std::string& action, const TablePtr& params, const Value&) override {
        // The answer goes to the listener, as every other answer does.
        engine::SocialLogin::shared().showDialog(action, params, Value(), next());
    }

private:
    double next() { return ++sequence_; }
    void deliver(const TablePtr& event) {
        // With call 2 followed by call 3, an event with sequence 2 is dropped and one with 3 goes
        // through.
        if (event->get("sequence") != Value(sequence_)) return; // a late answer to an earlier call
        if (listener_) listener_(event);
    }

    LegacySocialListener listener_;
    double sequence_ = 0;
};

} // namespace

std::shared_ptr<LegacySocialPlugin> LegacySocialPlugin::engineSocialLogin() {
    // Shared ownership is required: without it weak_from_this in login would be empty and events
    // would be dropped.
    return std::make_shared<EngineLegacySocialPlugin>();
}

} // namespace qv
