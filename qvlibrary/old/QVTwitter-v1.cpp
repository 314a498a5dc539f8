/*
 * Signs a user in to the microblog service, keeps the access token on disk and posts messages
 * through the asynchronous callbacks of an OAuth client. login tries the saved token first, unless
 * told to skip it, and falls back to the web sign-in; both ways set token_ and user_ together, and
 * a set token_ is what counts as logged in. tweet logs in when needed and starts over, then asks
 * for confirmation before publish sends the message. Callbacks that use the client's fields first
 * check a weak reference to alive_, because the client may be reset while a reply is pending.
 */
#include "qvlibrary/old/QVTwitter-v1.hpp"

#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/time/Timers.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/old/ExternalLibraries/Twitter-v1.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVTwitterv1>& slot() {
    static std::unique_ptr<QVTwitterv1> client;
    return client;
}

// A nil or non-function callback is skipped here, which is what makes the callback of every
// operation optional.
void call(const Value& callback, const TablePtr& result) {
    if (callback.isFunction()) callback.call({Value(result)});
}

void indicator(bool on) {
    QVActivityIndicator::shared().setActivityIndicator(on);
}

// A null record, a missing key and a value of another type all read as empty text, so callers need
// one empty() test for all of them. Numbers are accepted and turned into text.
std::string textOf(const TablePtr& record, const char* key) {
    const Value v = record ? record->get(key) : Value();
    return v.isString() ? v.asString() : v.isNumber() ? v.toString() : std::string();
}

/// Stores the token record; a file of its own is made readable by its owner only.
void saveToken(const TablePtr& record) {
    QVTableToDisk::shared().write(Value(record), kQVTwitterTokenFile, engine::files::Folder::Documents);
    const std::filesystem::path file =
        std::filesystem::path(engine::files::folderPath(engine::files::Folder::Documents)) / kQVTwitterTokenFile;
    std::error_code ignored;
    // Where the store does not keep a file of this name there is nothing to restrict. Both calls
    // take an error_code, so a failure here does not throw into the sign-in that is saving its
    // token.
    if (std::filesystem::is_regular_file(file, ignored))
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
}

} // namespace

QVTwitterv1& QVTwitterv1::shared() {
    if (!slot()) slot() = std::make_unique<QVTwitterv1>();
    return *slot();
}

void QVTwitterv1::resetShared() {
    slot().reset();
}

// The pointer is not owned: a module passed in has to outlive the client. With null, oauth() looks
// up the program's module at each use instead of keeping its address.
QVTwitterv1::QVTwitterv1(TwitterOAuthv1* oauth) : oauth_(oauth) {}

TwitterOAuthv1& QVTwitterv1::oauth() {
    return oauth_ ? *oauth_ : TwitterOAuthv1::shared();
}

// Null means the code is not an expected one; publish then sends an error hit instead of showing
// an alert.
const char* QVTwitterv1::expectedErrorText(int code) {
    switch (code) {
    case 64: return "Your Twitter account is suspended and is not permitted to access this feature.";
    case 88: return "Rate limit exceeded. Try again later.";
    case 130: return "Twitter is over capacity. Try again later.";
    case 187: return "You've already recently shared this message.";
    default: return nullptr;
    }
}

TablePtr QVTwitterv1::config() const {
    const TablePtr config = requireConfig("QVTwitterConfig");
    if (textOf(config, "key").empty() || textOf(config, "secret").empty())
        raiseAssertion("ERRROR - Invalid QVTwitterConfig.");
    return config;
}

std::optional<std::string> QVTwitterv1::getScreenName() const {
    // user_ is set and cleared together with token_, so a name is given out only while logged in.
    if (!token_ || !user_) return std::nullopt;
    const Value name = user_->get("screen_name");
    return name.isString() ? std::optional<std::string>(name.asString()) : std::nullopt;
}

// ---- the token ------------------------------------------------------------------------------------

void QVTwitterv1::validate(const TablePtr& record, std::function<void(const TablePtr& result)> done) {
    // logout saves an empty record, so a restore after it ends here without a network request.
    if (textOf(record, "token").empty() || textOf(record, "secret").empty()) {
        // The failure is delivered by a timer of 0 delay, so `done` runs after the caller has
        // returned, just as it does with a network reply.
        engine::timerFunctions().after({Value(0), Value([done](const Args&) {
                                                       done(Table::of({{"isError", true}}));
                                                       return Args{};
                                                   })});
        return;
    }
    const TablePtr configuration = config();
    auto input = Table::of({{"key", configuration->get("key")},
                            {"secret", configuration->get("secret")},
                            {"apiBaseUrl", configuration->get("apiBaseUrl")},
                            {"access_token", record->get("token")},
                            {"access_token_secret", record->get("secret")}});
    // The list is positional: the operation, the endpoint, the HTTP method, then the request's own
    // parameters as a name followed by its value.
    input->set("values", Value(Table::list({Value("tweet"), Value("account/verify_credentials.json"), Value("GET"),
                                            Value(Table::list({Value("skip_status"), Value(true)}))})));
    oauth().send_request(input, [done](const Value& answer, bool failed, const Value& body) {
        if (failed) sendErrorHit("QVTwitter - send_request failed: " + (body.isNil() ? std::string("nil") : body.toString()));
        const TablePtr decoded = answer.tableOr();
        const TablePtr errors = decoded ? decoded->get("errors").tableOr() : nullptr;
        // A reply can arrive without `failed` and still carry a list of errors, so both are
        // tested; an empty list is no error. The text form of the id is preferred because a double
        // holds whole numbers exactly only up to 2^53.
        done(Table::of({{"isError", failed || (errors && !errors->empty())},
                        {"screen_name", decoded ? decoded->get("screen_name") : Value()},
                        {"id", decoded ? decoded->get("id_str").isNil() ? decoded->get("id") : decoded->get("id_str")
                                       : Value()}}));
    });
}

void QVTwitterv1::restoreSavedAccessToken(const TablePtr& params) {
    const Value callback = params ? params->get("callback") : Value();
    const bool background = params && params->get("backgroundRequest").truthy();
    const TablePtr record = QVTableToDisk::shared().read(kQVTwitterTokenFile, engine::files::Folder::Documents).tableOr();
    if (!background) indicator(true);
    // The lambda holds a plain `this`. alive_ dies with the client, so a failed lock tells that
    // `this` must not be touched.
    std::weak_ptr<bool> alive = alive_;
    validate(record, [this, alive, record, background, callback](const TablePtr& result) {
        // Switched off before the alive test, so that the indicator does not stay on when the
        // client was reset during the request.
        if (!background) indicator(false);
        if (!alive.lock()) return;
        const bool failed = result->get("isError").truthy();
        // A failed validation leaves token_ and user_ as they were. On success the token comes
        // from the saved record, the name and id from the service's reply.
        if (!failed) {
            token_ = Table::of({{"token", record->get("token")}, {"secret", record->get("secret")}});
            user_ = Table::of({{"screen_name", result->get("screen_name")}, {"id", result->get("id")}});
        }
        call(callback, Table::of({{"isError", failed}}));
    });
}

void QVTwitterv1::requestAccessToken(std::function<void(const TablePtr& result)> done) {
    TwitterOAuthv1::Callbacks callbacks;
    std::weak_ptr<bool> alive = alive_;
    callbacks.onSuccess = [this, alive, done](const std::map<std::string, std::string>& fields) {
        if (!alive.lock()) return;
        // A field that the sign-in did not return becomes nil instead of an empty string.
        auto get = [&](const char* name) {
            auto it = fields.find(name);
            return it == fields.end() ? Value() : Value(it->second);
        };
        token_ = Table::of({{"token", get("oauth_token")}, {"secret", get("oauth_token_secret")}});
        user_ = Table::of({{"id", get("user_id")}, {"screen_name", get("screen_name")}});
        // The store gets a copy, so token_ is not the same table as the one handed over for
        // writing.
        saveToken(token_->shallowCopy());
        // An empty record stands for success: callers test isError, which is nil here.
        done(Table::make());
    };
    callbacks.onError = [done](const std::string& message) {
        sendErrorHit("QVTwitter - requestAccessToken onError: " + message);
        done(Table::of({{"isError", true}, {"message", message}}));
    };
    // A cancelled sign-in reaches the caller as an error with a message, but sends no error hit,
    // unlike onError.
    callbacks.onCancel = [done] { done(Table::of({{"isError", true}, {"message", "User cancelled login."}})); };
    oauth().login(config(), std::move(callbacks));
}

// ---- operations -----------------------------------------------------------------------------------

void QVTwitterv1::login(const TablePtr& params) {
    const Value callback = params ? params->get("callback") : Value();
    const bool skipRestore = params && params->get("skipRestore").truthy();
    std::weak_ptr<bool> alive = alive_;
    // Captured by value in the restore callback below, so it can run long after login has
    // returned; hence its own alive test.
    auto signIn = [this, alive, callback] {
        if (!alive.lock()) return;
        requestAccessToken([callback](const TablePtr& result) { call(callback, result); });
    };
    if (skipRestore) {
        // Called for its assertion alone: an unusable configuration stops here, before the sign-in
        // starts.
        config();
        signIn();
        return;
    }
    // Of the restore's outcomes, only success goes to the caller. A failure, or a call without a
    // result, starts the web sign-in, whose own result is then the one reported, so the caller's
    // callback is not run for both.
    restoreSavedAccessToken(Table::of({{"callback", Value([callback, signIn](const Args& args) {
                                            const TablePtr result = args.empty() ? nullptr : args[0].tableOr();
                                            if (result && !result->get("isError").truthy())
                                                call(callback, result);
                                            else
                                                signIn();
                                            return Args{};
                                        })}}));
}

void QVTwitterv1::logout(const TablePtr& params) {
    token_ = nullptr;
    user_ = nullptr;
    // Overwrites the saved token with an empty record; clearing the fields alone would let the
    // next login restore the old one.
    saveToken(Table::make());
    call(params ? params->get("callback") : Value(), Table::make());
}

void QVTwitterv1::tweet(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const Value callback = params->get("callback");
    // Checks the configuration before a sign-in or alert appears.
    config();
    if (!isLoggedIn()) {
        std::weak_ptr<bool> alive = alive_;
        // After a successful login tweet is entered again with the same params and now passes the
        // isLoggedIn test. Testing isLoggedIn here as well keeps a login that reports success
        // without a token from going round in a loop.
        login(Table::of({{"callback", Value([this, alive, params, callback](const Args& args) {
                              const TablePtr result = args.empty() ? nullptr : args[0].tableOr();
                              if (!alive.lock()) return Args{};
                              if (!result || result->get("isError").truthy() || !isLoggedIn())
                                  call(callback, result ? result : Table::of({{"isError", true}}));
                              else
                                  tweet(params);
                              return Args{};
                          })}}));
        return;
    }
    const TablePtr requestParams = params->get("requestParams").tableOr();
    // Without a requestParams table the message is empty text.
    const std::string message = textOf(requestParams, "message");
    const std::string text = "The following message will be posted to " + getScreenName().value_or("") +
                             "'s timeline:\n" + message;
    std::weak_ptr<bool> alive = alive_;
    engine::NativeDialogs::shared().showAlert(
        "Twitter", text, {"Cancel", "Tweet!"}, Value([this, alive, message, callback](const Args& args) {
            const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            if (!alive.lock() || !event || event->get("action") != Value("clicked")) return Args{};
            // Button indexes count from 1 in the order of the list above, so 2 is "Tweet!" and 1
            // is "Cancel".
            if (event->get("index") == Value(2))
                publish(message, callback);
            else
                call(callback, Table::of({{"isError", true}, {"message", "User refused Tweet."}}));
            return Args{};
        }));
}

void QVTwitterv1::publish(const std::string& message, const Value& callback) {
    // Analytics are optional: without an instance the hit is skipped and the message is posted all
    // the same.
    if (QVAnalytics* analytics = QVAnalytics::sharedOrNull())
        analytics->sendSocialHit(Value("Twitter"), Value("QV-Send Tweet"), Value());
    indicator(true);
    const TablePtr configuration = config();
    auto input = Table::of({{"key", configuration->get("key")},
                            {"secret", configuration->get("secret")},
                            {"apiBaseUrl", configuration->get("apiBaseUrl")},
                            {"access_token", token_->get("token")},
                            {"access_token_secret", token_->get("secret")}});
    input->set("values", Value(Table::list({Value("tweet"), Value("statuses/update.json"), Value("POST"),
                                            Value(Table::list({Value("status"), Value(message)}))})));
    // Captures the callback and not the client, so the reply is handled in full even after
    // resetShared.
    oauth().send_request(input, [callback](const Value& answer, bool failed, const Value& body) {
        indicator(false);
        if (failed) sendErrorHit("QVTwitter - send_request failed: " + (body.isNil() ? std::string("nil") : body.toString()));
        bool isError = failed;
        const TablePtr decoded = answer.tableOr();
        if (const TablePtr errors = decoded ? decoded->get("errors").tableOr() : nullptr) {
            // The first known code ends the scan with one alert and one callback marked
            // `expected`. Unknown codes before it have already sent their hits: for the codes 1
            // and then 187, the first sends a hit and the second shows the alert about the
            // repeated message.
            for (const Value& entry : errors->listValues()) {
                const TablePtr error = entry.tableOr();
                const Value code = error ? error->get("code") : Value();
                if (const char* known = code.isNumber() ? expectedErrorText(static_cast<int>(code.asNumber())) : nullptr) {
                    engine::NativeDialogs::shared().showAlert("Twitter", std::string("Failed to post message: ") + known,
                                                              {"Ok"});
                    call(callback, Table::of({{"isError", true}, {"message", known}, {"expected", true}}));
                    return;
                }
                char line[64];
                // The longest line is 15 characters of prefix, 11 for the lowest int and 4 for the
                // dashes, 31 bytes with the terminator, so 64 are enough. A code that is not a
                // number is printed as 0.
                std::snprintf(line, sizeof line, "Twitter-Error: %d -- ",
                              code.isNumber() ? static_cast<int>(code.asNumber()) : 0);
                sendErrorHit(line + (error ? error->get("message").toString() : std::string("nil")));
                isError = true;
            }
        }
        // Reached when no known code was found; isError is then true for a failed request or for
        // an unknown error in the list.
        call(callback, Table::of({{"isError", isError}}));
    });
}

// ---- the module's value --------------------------------------------------------------------------

TablePtr QVTwitterv1::moduleRecord() {
    using Op = void (QVTwitterv1::*)(const TablePtr&);
    // These operations share one signature, a params record in and nothing out, so a new one of
    // that form needs just a row here. The two queries below return values and are set separately.
    const std::pair<const char*, Op> ops[] = {{"restoreSavedAccessToken", &QVTwitterv1::restoreSavedAccessToken},
                                              {"login", &QVTwitterv1::login},
                                              {"logout", &QVTwitterv1::logout},
                                              {"tweet", &QVTwitterv1::tweet}};
    auto record = Table::make();
    for (const auto& entry : ops) {
        const auto op = entry.second;
        // Looks up shared() at each call, so a record obtained before resetShared works on the new
        // client afterwards. A call without arguments passes null params, which the operations
        // accept.
        record->set(entry.first, Value([op](const Args& args) -> Args {
                        (shared().*op)(args.empty() ? nullptr : args[0].tableOr());
                        return {};
                    }));
    }
    record->set("isLoggedIn", Value([](const Args&) -> Args { return {Value(shared().isLoggedIn())}; }));
    record->set("getScreenName", Value([](const Args&) -> Args {
                    const auto name = shared().getScreenName();
                    return {name ? Value(*name) : Value()};
                }));
    return record;
}

void QVTwitterv1::registerModule(ModuleRegistry& registry) {
    // The OAuth module is registered along with this one, because the loader below requires it by
    // name.
    TwitterOAuthv1::registerModule(registry);
    registry.registerModule(kQVTwitterv1ModuleName, [](const std::string&) {
        // The client loads its OAuth module by its versioned name.
        require(configQV().libPath + "old.ExternalLibraries.Twitter-v1");
        shared();
        return Value(moduleRecord());
    });
}

} // namespace qv
