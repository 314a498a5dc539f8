/*
 * Runs social-network operations one at a time: each builds a Request and passes it to
 * makeRequest, which starts it, queues it, or queues it behind a login. The plug-in's events come
 * back to onEvent, which updates the login state, fills buffer_ according to the request's
 * processor and finishes the request; finishing runs the callback and starts the next one. An
 * error event instead fails the current request and all waiting ones. Scores and achievements use
 * the queue just to learn the user id, then post through the network directly. The shared state is
 * current_, queue_, buffer_ and loggedIn_.
 */
#include "qvlibrary/old/QVFB-v1.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/old/QVLegacyGraph.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVFBv1>& slot() {
    static std::unique_ptr<QVFBv1> client;
    return client;
}

// Carries the same isError field that onEvent tests on plug-in events, so a callback can check one
// field for local and remote failures.
TablePtr errorRecord() {
    return Table::of({{"isError", true}});
}

// Callbacks are optional, and calling an empty std::function would throw.
void call(const QVFBv1::Callback& cb, const Value& result) {
    if (cb) cb(result);
}

// Text that does not decode gives nil, so callers need no separate error path.
Value decodeJson(const Value& text) {
    const auto decoded = engine::json::decode(text.stringOr(""));
    return decoded.ok() ? decoded.value : Value();
}

bool isSuccess(const TablePtr& event) {
    // A missing event or status becomes -1, which falls outside 200 to 299 and so counts as
    // failure.
    const double status = event ? event->get("status").numberOr(-1) : -1;
    return event && !event->get("isError").truthy() && status >= 200 && status < 300;
}

/// The error object of an HTTP answer's body, or null.
TablePtr errorObject(const TablePtr& event) {
    const TablePtr body = event ? decodeJson(event->get("response")).tableOr() : nullptr;
    // An error field that is not a table counts as no error object.
    return body ? body->get("error").tableOr() : nullptr;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

} // namespace

// ---- the request record --------------------------------------------------------------------------

TablePtr QVFBv1::Request::describe() const {
    // Empty fields are left out. The callback, processor and filters are not part of the record,
    // so the dump does not show them.
    auto record = Table::of({{"type", type}, {"cleanbuffer", cleanbuffer}});
    if (!path.empty()) record->set("path", path);
    if (!httpMethod.empty()) record->set("httpMethod", httpMethod);
    if (!action.empty()) record->set("action", action);
    if (params) record->set("params", Value(params));
    if (!permissions.empty()) record->set("permission", joined(permissions));
    return record;
}

const std::vector<std::string>& QVFBv1::defaultPermissions() {
    // Serves both the login that makeRequest inserts by itself and a login call without a list, so
    // a change here affects both.
    static const std::vector<std::string> names{"basic_info", "publish_stream", "user_likes", "friends_likes",
                                                "publish_actions"};
    return names;
}

// ---- the program's client ------------------------------------------------------------------------

QVFBv1& QVFBv1::shared() {
    if (!slot()) slot() = std::make_unique<QVFBv1>(LegacySocialPlugin::engineSocialLogin());
    return *slot();
}

// Waiting requests are dropped without their callbacks being run. A login listener still held by
// the plug-in finds alive_ expired and does nothing.
void QVFBv1::resetShared() {
    slot().reset();
}

void QVFBv1::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVFBv1ModuleName, [](const std::string&) {
        // Called for its effect: the client is built, and its configuration read, at load time.
        // The record itself looks the client up again on each call.
        shared();
        return Value(moduleRecord());
    });
}

QVFBv1::QVFBv1(LegacySocialPluginPtr plugin, engine::data::Network* network)
    : plugin_(std::move(plugin)), network_(network) {
    const TablePtr config = requireConfig("QVFBConfig");
    // The id may be configured as a number or as text; both end up as text, and nil as an empty
    // one.
    appId_ = config->get("appId").isNil() ? std::string() : config->get("appId").toString();
    appToken_ = config->get("appToken").stringOr("");
    buffer_ = Value(Table::make());
}

// ---- the queue -----------------------------------------------------------------------------------

void QVFBv1::makeRequest(const RequestPtr& request) {
    if (!request) return;
    // One request is in flight at a time. With A running, B and then C arriving leave the queue as
    // {C, B}, and B is taken next from the end.
    if (current_) {
        queue_.insert(queue_.begin(), request);
        return;
    }
    // On a fresh client a friends request is parked here and a login becomes current; the login
    // event then finishes the login, and startNext sends the friends request. Login itself is
    // exempt, or this would recurse without end. A logout is not exempt, so it too waits for a
    // login.
    if (!loggedIn_ && request->type != FB_LOGIN) {
        queue_.insert(queue_.begin(), request);
        auto login = std::make_shared<Request>();
        login->type = FB_LOGIN;
        login->permissions = defaultPermissions();
        makeRequest(login);
        return;
    }
    // Must be set before the plug-in is called, because onEvent ignores events while nothing is
    // current and an answer could come during the call.
    current_ = request;
    // A new table replaces the old one instead of emptying it, so a result already handed to a
    // callback keeps its entries. Without cleanbuffer the buffer stays as the previous request
    // left it.
    if (request->cleanbuffer) buffer_ = Value(Table::make());
    QVLegacyNetwork::debugDump("MAKING REQUEST OLD", Value(request->describe()));
    if (!plugin_) {
        // Nothing can answer without a plug-in: the request fails at once.
        failEverything(errorRecord());
        return;
    }
    // The listener captures a bare this; the weak pointer expires with the client and tells a late
    // event that there is nothing left to reach.
    std::weak_ptr<bool> alive = alive_;
    switch (request->type) {
    case FB_LOGIN:
        // Only this call hands over a listener. Requests, dialogs and logouts have none of their
        // own, so their events arrive through the one given at login, which the login check above
        // guarantees came first.
        plugin_->login(appId_,
                       [this, alive](const TablePtr& event) {
                           if (alive.lock()) onEvent(event);
                       },
                       request->permissions);
        break;
    case FB_LOGOUT:
        plugin_->logout();
        break;
    case FB_REQUEST:
        plugin_->request(request->path, request->httpMethod, request->params);
        break;
    case FB_SHOW_DIALOG:
        plugin_->showDialog(request->action, request->params ? request->params : Table::make(), Value());
        break;
    default:
        break;
    }
}

void QVFBv1::finishCurrentRequest() {
    RequestPtr request = current_;
    if (!request) return;
    QVLegacyNetwork::debugDump("FINISH currentRequest", buffer_);
    // The callback runs while current_ is still set, so a request it makes is queued and does not
    // start in the middle of this one's finish.
    call(request->callback, buffer_);
    // If the callback led to another request becoming current, that one is kept, and startNext
    // then returns at once.
    if (current_ == request) current_ = nullptr;
    startNext();
}

void QVFBv1::startNext() {
    if (current_ || queue_.empty()) return;
    RequestPtr next = queue_.back();
    // Taken off before makeRequest runs, since makeRequest may put the same request back in the
    // queue when nobody is logged in.
    queue_.pop_back();
    makeRequest(next);
}

void QVFBv1::handOverWaiting(const TablePtr& event) {
    // The queue is moved out first, so that requests made by these callbacks join a fresh queue
    // and are not handed this event as well. Walking from the end serves the oldest request first.
    auto waiting = std::move(queue_);
    queue_.clear();
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        call((*it)->callback, Value(event));
}

void QVFBv1::failEverything(const TablePtr& event) {
    RequestPtr request = current_;
    // Cleared before any callback runs, so a request made by one of them can start at once; that
    // is why no startNext follows. The waiting callbacks run before the failed request's own.
    current_ = nullptr;
    handOverWaiting(event);
    if (request) call(request->callback, Value(event));
}

void QVFBv1::onEvent(const TablePtr& event) {
    if (!event || !current_) return; // nothing in flight: the event is ignored
    QVLegacyNetwork::debugDump("FB LISTENER", Value(event));
    const std::string type = event->get("type").stringOr("");
    const std::string phase = event->get("phase").stringOr("");
    // Stands before the error branch, which returns early: a failed session event must clear the
    // login state too. For example, phase "loginFailed" with isError set first resets both flags,
    // then shows the alert and fails all requests.
    if (type == "session" && phase != "login") {
        loggedIn_ = false;
        QVSettings().write(QVFB::kDidLoginKey, Value(false));
    }
    if (event->get("isError").truthy()) {
        const Value response = event->get("response");
        engine::NativeDialogs::shared().showAlert("FB-Error", response.isNil() ? std::string() : response.toString(),
                                                  {"OK"});
        // One error ends the waiting requests too, not just the one in flight.
        failEverything(event);
        return;
    }
    if (type == "session") {
        if (phase == "login") {
            loggedIn_ = true;
            QVSettings().write(QVFB::kDidLoginKey, Value(true));
        } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            // Has to come before finishCurrentRequest. Its startNext would otherwise pick up a
            // waiting request and, with loggedIn_ now false, open a new login for it.
            handOverWaiting(event);
        }
        finishCurrentRequest();
    } else if (type == "request") {
        const Value decoded = decodeJson(event->get("response"));
        // Whole replaces the buffer with the decoded body, or with nil if it does not decode. List
        // collects entries over several pages. None ignores the body, so the callback gets the
        // buffer as it stood when the request began.
        switch (current_->processor) {
        case Processor::Whole:
            buffer_ = decoded;
            finishCurrentRequest();
            break;
        case Processor::List:
            processList(decoded);
            break;
        case Processor::None:
            finishCurrentRequest();
            break;
        }
    } else if (type == "dialog") {
        finishCurrentRequest();
    }
}

void QVFBv1::processList(const Value& decoded) {
    RequestPtr request = current_;
    const TablePtr answer = decoded.tableOr();
    TablePtr buffer = buffer_.tableOr();
    // A Whole answer can leave something other than a table in the buffer; the entries need a
    // table to go into.
    if (!buffer) buffer_ = Value(buffer = Table::make());
    if (const TablePtr data = answer ? answer->get("data").tableOr() : nullptr) {
        for (const Value& entry : data->listValues()) {
            bool keep = true;
            if (request->filters) {
                const TablePtr fields = entry.tableOr();
                // Every filter must match. With {installed = true}, an entry {name = "A",
                // installed = true} is kept and {name = "B"} is dropped, as is an entry that is
                // not a table.
                for (const auto& [name, wanted] : *request->filters)
                    if (!fields || fields->get(name) != wanted) keep = false;
            }
            if (keep) buffer->push(entry);
        }
    }
    const TablePtr paging = answer ? answer->get("paging").tableOr() : nullptr;
    // Only a next page on the configured Graph endpoint is followed; another address ends the
    // request with the pages so far.
    const auto next = graphPathAfterBase(paging ? paging->get("next").stringOr("") : std::string());
    if (next) {
        // The same request object is sent again for the next page, so its callback runs once,
        // after the last page. Turning cleanbuffer off keeps what was collected: pages of 25 and
        // 10 entries give the callback 35.
        request->path = *next;
        request->cleanbuffer = false;
        // With current_ still set, makeRequest would queue the page behind a request that nothing
        // finishes. Cleared, the page starts ahead of the waiting requests.
        current_ = nullptr;
        makeRequest(request);
        return;
    }
    finishCurrentRequest();
}

// ---- operations -----------------------------------------------------------------------------------

QVFBv1::RequestPtr QVFBv1::graph(const std::string& path, const std::string& method, Processor processor,
                                 bool cleanbuffer) {
    // Only builds the request. Callers must add parameters, filters and callback before
    // makeRequest, which may start or fail it at once.
    auto request = std::make_shared<Request>();
    request->type = FB_REQUEST;
    request->path = path;
    request->httpMethod = method;
    request->processor = processor;
    request->cleanbuffer = cleanbuffer;
    return request;
}

void QVFBv1::login(Callback cb, std::optional<std::vector<std::string>> permissions) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGIN;
    // No list means the defaults, while an empty list is passed on as empty.
    request->permissions = permissions ? *permissions : defaultPermissions();
    request->callback = std::move(cb);
    makeRequest(request);
}

void QVFBv1::logout(Callback cb) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGOUT;
    request->callback = std::move(cb);
    makeRequest(request);
}

void QVFBv1::postToWall(const TablePtr& info, Callback cb, const std::string& userId) {
    // The id becomes part of the path, so an unsuitable one is refused here: the callback runs
    // before this method returns and nothing is queued.
    if (!QVLegacyNetwork::isSafePathId(userId)) {
        call(cb, Value(errorRecord()));
        return;
    }
    // The buffer need not be cleaned first, because the Whole processor overwrites it with the
    // answer.
    auto request = graph(userId + "/feed", "POST", Processor::Whole, false);
    request->params = info;
    if (cb) {
        request->callback = std::move(cb);
    } else {
        // Used when the caller gave no callback. It stays quiet both for a failed event, marked
        // isError, and for an answer whose body carries an error field.
        request->callback = [](const Value& result) {
            const TablePtr answer = result.tableOr();
            if (answer && (answer->get("isError").truthy() || !answer->get("error").isNil())) return;
            engine::NativeDialogs::shared().showAlert("Share on Facebook", "Message posted!", {"Ok"});
        };
    }
    makeRequest(request);
}

void QVFBv1::postPhotoToWall(const TablePtr& info, Callback cb, const std::string& userId) {
    // Shares the id check, the feed path and the default message of postToWall.
    postToWall(info, std::move(cb), userId);
}

void QVFBv1::postPhotoToUserAlbum(const std::string&, const Value& baseDir, const std::string& fileName,
                                  Callback cb) {
    auto request = graph("me/photos", "POST", Processor::Whole, false);
    // The picture is described by its directory and file name; its contents are not read here.
    request->params = Table::of(
        {{"source", Value(Table::of({{"baseDir", baseDir}, {"filename", fileName}, {"type", "image"}}))}});
    request->callback = std::move(cb);
    makeRequest(request);
}

void QVFBv1::showDialog() {
    auto request = std::make_shared<Request>();
    request->type = FB_SHOW_DIALOG;
    request->action = "stream.publish";
    request->params = Table::make();
    makeRequest(request);
}

void QVFBv1::getPlatformInfo() {
    // With no processor and no callback, the answer shows up only in the debug dump of onEvent.
    makeRequest(graph("platform", "", Processor::None, true));
}

void QVFBv1::getUserInfo(Callback cb, const std::string& userId) {
    if (!QVLegacyNetwork::isSafePathId(userId)) {
        call(cb, Value(errorRecord()));
        return;
    }
    auto request = graph(userId, "", Processor::Whole, true);
    request->callback = [this, cb](const Value& result) {
        const TablePtr user = result.tableOr();
        const std::string id = user ? QVLegacyNetwork::idText(user->get("id")) : std::string();
        // Stored before the caller's callback runs, because the continuation in withUserId reads
        // userId_ from there. An answer without an id leaves the known one in place.
        if (!id.empty()) userId_ = id;
        call(cb, result);
    };
    makeRequest(request);
}

void QVFBv1::getUserFriends(Callback cb, const std::string& userId) {
    if (!QVLegacyNetwork::isSafePathId(userId)) {
        call(cb, Value(errorRecord()));
        return;
    }
    auto request = graph(userId + "/friends", "", Processor::List, true);
    request->callback = std::move(cb);
    makeRequest(request);
}

void QVFBv1::getUserFriendsWithApp(Callback cb, const std::string& userId) {
    if (!QVLegacyNetwork::isSafePathId(userId)) {
        call(cb, Value(errorRecord()));
        return;
    }
    // The installed field is asked for by name because the filter set below tests it on each
    // entry.
    auto request = graph(userId + "/friends?fields=name,installed", "", Processor::List, true);
    request->filters = Table::of({{"installed", true}});
    request->callback = std::move(cb);
    makeRequest(request);
}

void QVFBv1::likeObject(const std::string& objectId, Callback cb) {
    if (!QVLegacyNetwork::isSafePathId(objectId)) {
        call(cb, Value(errorRecord()));
        return;
    }
    // The body is not processed, so the callback receives an empty table once the request is
    // answered, or the error event if it fails.
    auto request = graph(objectId + "/likes", "POST", Processor::None, true);
    request->callback = std::move(cb);
    makeRequest(request);
}

bool QVFBv1::didLogin() const {
    // Reads the stored setting, not loggedIn_. A new client starts with loggedIn_ false, so this
    // can be true while the next request still has to log in.
    return QVSettings().read(QVFB::kDidLoginKey).truthy();
}

// ---- scores and achievements ------------------------------------------------------------------------

void QVFBv1::withUserId(std::function<void(const std::string& id)> then, std::function<void()> unusable) {
    auto proceed = [this, then, unusable] {
        if (userId_.empty()) return; // the user cannot be learned: nothing further
        // A missing Graph address counts as unusable as well, since no URL could be built from it.
        if (!QVLegacyNetwork::isSafePathId(userId_) || QVFB::graphBaseUrl().empty()) {
            unusable();
            return;
        }
        then(userId_);
    };
    // A known id skips the lookup, so the post goes out without passing through the queue.
    if (!userId_.empty()) {
        proceed();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The lookup is an ordinary queued request and may bring a login with it. By the time this
    // runs, getUserInfo has stored the id, which proceed then reads.
    getUserInfo([alive, proceed](const Value&) {
        if (alive.lock()) proceed();
    });
}

void QVFBv1::post(const std::string& url, std::function<void(const TablePtr& event)> done) {
    engine::data::Network& network = network_ ? *network_ : engine::data::network();
    std::weak_ptr<bool> alive = alive_;
    network.request(url, "POST", Value([alive, done](const Args& args) {
                        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                        // Progress events are passed over; done runs for the "ended" event, and
                        // not after the client is gone.
                        if (!alive.lock() || !event || event->get("phase") != Value("ended")) return Args{};
                        done(event);
                        return Args{};
                    }));
}

void QVFBv1::setScore(const Value& score, Callback cb) {
    withUserId(
        [this, score, cb](const std::string& id) {
            const std::string url = QVFB::graphBaseUrl() + QueryBuilder(id + "/scores")
                                                               .add("score", score.toString())
                                                               .add("access_token", appToken_)
                                                               .str();
            // Both tests are needed: status 200 with a body {"error": {"code": 100}} passes
            // isSuccess but still reports false.
            post(url, [cb](const TablePtr& event) { call(cb, Value(isSuccess(event) && !errorObject(event))); });
        },
        [cb] { call(cb, Value(false)); });
}

void QVFBv1::completeAchievement(const std::string& achievementURL, Callback cb) {
    withUserId(
        [this, achievementURL, cb](const std::string& id) {
            const std::string url = QVFB::graphBaseUrl() + QueryBuilder(id + "/achievements")
                                                               .add("achievement", achievementURL)
                                                               .add("access_token", appToken_)
                                                               .str();
            post(url, [cb](const TablePtr& event) {
                const TablePtr error = errorObject(event);
                const bool completed =
                    error ? error->get("code") == Value(3501) : isSuccess(event);
                call(cb, Value(Table::of({{"didComplete", completed}})));
            });
        },
        [cb] { call(cb, Value(Table::of({{"didComplete", false}}))); });
}

// ---- the module's value --------------------------------------------------------------------------

namespace {

Value arg(const Args& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

/// A function argument as a callback (nothing for another value).
QVFBv1::Callback callbackArg(const Args& args, std::size_t i) {
    const Value f = arg(args, i);
    // Empty, not a function that does nothing, so that postToWall can tell that no callback was
    // given and show its own message.
    if (!f.isFunction()) return {};
    return [f](const Value& result) { f.call({result}); };
}

std::string textArg(const Args& args, std::size_t i, const std::string& fallback) {
    const Value v = arg(args, i);
    if (v.isString()) return v.asString();
    // Scripts may pass an id as a number; idText turns it into text for the path.
    if (v.isNumber()) return QVLegacyNetwork::idText(v);
    return fallback;
}

// Wraps an operation that returns nothing to its caller. The client is looked up at each call, so
// a record kept across resetShared reaches the new client.
template <class F>
Value op(F f) {
    return Value([f](const Args& args) -> Args {
        f(QVFBv1::shared(), args);
        return {};
    });
}

} // namespace

TablePtr QVFBv1::moduleRecord() {
    auto record = Table::make();
    record->set("login", op([](QVFBv1& c, const Args& a) {
                    std::optional<std::vector<std::string>> permissions;
                    if (const TablePtr list = arg(a, 1).tableOr()) {
                        // Creates the list even when the table holds no names, which keeps an
                        // empty table distinct from a missing one.
                        permissions.emplace();
                        for (const Value& name : list->listValues())
                            permissions->push_back(name.toString());
                    }
                    c.login(callbackArg(a, 0), permissions);
                }));
    record->set("logout", op([](QVFBv1& c, const Args& a) { c.logout(callbackArg(a, 0)); }));
    record->set("postToWall", op([](QVFBv1& c, const Args& a) {
                    c.postToWall(arg(a, 0).tableOr(), callbackArg(a, 1), textArg(a, 2, "me"));
                }));
    record->set("postPhotoToWall", op([](QVFBv1& c, const Args& a) {
                    c.postPhotoToWall(arg(a, 0).tableOr(), callbackArg(a, 1), textArg(a, 2, "me"));
                }));
    record->set("postPhotoToUserAlbum", op([](QVFBv1& c, const Args& a) {
                    c.postPhotoToUserAlbum(textArg(a, 0, ""), arg(a, 1), textArg(a, 2, ""), callbackArg(a, 3));
                }));
    record->set("showDialog", op([](QVFBv1& c, const Args&) { c.showDialog(); }));
    record->set("getPlatformInfo", op([](QVFBv1& c, const Args&) { c.getPlatformInfo(); }));
    record->set("getUserInfo",
                op([](QVFBv1& c, const Args& a) { c.getUserInfo(callbackArg(a, 0), textArg(a, 1, "me")); }));
    record->set("getUserFriends",
                op([](QVFBv1& c, const Args& a) { c.getUserFriends(callbackArg(a, 0), textArg(a, 1, "me")); }));
    record->set("getUserFriendsWithApp", op([](QVFBv1& c, const Args& a) {
                    c.getUserFriendsWithApp(callbackArg(a, 0), textArg(a, 1, "me"));
                }));
    record->set("likeObject",
                op([](QVFBv1& c, const Args& a) { c.likeObject(textArg(a, 0, ""), callbackArg(a, 1)); }));
    record->set("setScore", op([](QVFBv1& c, const Args& a) { c.setScore(arg(a, 0), callbackArg(a, 1)); }));
    record->set("completeAchievement", op([](QVFBv1& c, const Args& a) {
                    c.completeAchievement(textArg(a, 0, ""), callbackArg(a, 1));
                }));
    // Not built with op, which would discard the result.
    record->set("didLogin", Value([](const Args&) -> Args { return {Value(shared().didLogin())}; }));
    return record;
}

} // namespace qv
