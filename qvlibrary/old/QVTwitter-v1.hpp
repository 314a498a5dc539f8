#pragma once
// The older microblog client ("qvlibrary.old.QVTwitter-v1", loaded by its versioned name
// "QVTwitter-v1") over the OAuth module "Twitter-v1": it keeps the user's access token in
// "qvtwitter-token.json" (the record {token, secret} in the documents folder, written owner-only
// where the store is a file of its own, never printed), validates it with the service, signs in
// through the web pop-up when needed, and posts a message after a confirmation alert, turning
// the service's known error codes into alert texts.
//
// Configuration: QVTwitterConfig {key, secret, webURL, apiBaseUrl}, read on every use; one
// without key or secret stops with the assertion "ERRROR - Invalid QVTwitterConfig." wherever
// the client needs it. Every operation takes one optional params record; callbacks default to
// doing nothing.

#include "engine/core/Value.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class ModuleRegistry;
class TwitterOAuthv1;

inline constexpr const char* kQVTwitterv1ModuleName = "qvlibrary.old.QVTwitter-v1";
inline constexpr const char* kQVTwitterTokenFile = "qvtwitter-token.json";

class QVTwitterv1 {
public:
    static QVTwitterv1& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVTwitter-v1"; its value is the record of the
    /// operations below.
    static void registerModule(ModuleRegistry& registry);

    /// A client over `oauth` (the program's OAuth module when null).
    explicit QVTwitterv1(TwitterOAuthv1* oauth = nullptr);

    /// params {callback, backgroundRequest}; callback({isError}).
    void restoreSavedAccessToken(const engine::TablePtr& params = nullptr);
    /// params {callback, skipRestore}; callback(the event of the sign-in that succeeded, or of the
    /// last one that failed).
    void login(const engine::TablePtr& params = nullptr);
    /// params {callback}; callback({}) at once.
    void logout(const engine::TablePtr& params = nullptr);
    bool isLoggedIn() const { return token_ != nullptr; }
    std::optional<std::string> getScreenName() const;
    /// params {requestParams {message}, callback}; callback({isError, message, expected}).
    void tweet(const engine::TablePtr& params = nullptr);

    /// The known error codes of the service and their texts.
    static const char* expectedErrorText(int code);

    static engine::TablePtr moduleRecord();

private:
    engine::TablePtr config() const;
    void validate(const engine::TablePtr& record, std::function<void(const engine::TablePtr& result)> done);
    void requestAccessToken(std::function<void(const engine::TablePtr& result)> done);
    void publish(const std::string& message, const engine::Value& callback);
    TwitterOAuthv1& oauth();

    TwitterOAuthv1* oauth_;
    engine::TablePtr token_; // {token, secret}
    engine::TablePtr user_;  // {screen_name, id}
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
