/*
 * Runs social requests one at a time over an exchangeable backend. makeRequest either queues a
 * request or hands it to processRequest, which makes it current, starts its timeout where it has
 * one and calls the backend. The answer comes back through fbListener, or the timeout fires, and
 * finishCurrentRequest then runs the callback, posts the finished signal and starts the next
 * waiting request. A request that lacks a token or permissions first causes a login, whose
 * callback submits it again. All of this shares the one State object.
 */
#include "qvlibrary/QVFB.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVPluginWrappers/DummyFacebook.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVWPWrappers/WPFacebookWrapper.hpp"

#include <algorithm>
#include <set>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The engine's desktop social login as a backend; it echoes the sequence numbers.
class EngineSocialLoginBackend : public SocialPlugin {
public:
    // No token means not logged in, and processRequest then logs in before it sends a request or
    // dialog.
    std::optional<AccessToken> getCurrentAccessToken() override {
        TablePtr token = engine::SocialLogin::shared().getCurrentAccessToken();
        if (!token) return std::nullopt;
        AccessToken result;
        result.token = token->get("token").stringOr("");
        result.expirationDate = token->get("expiration").numberOr(0);
        if (TablePtr granted = token->get("grantedPermissions").tableOr())
            for (const Value& name : granted->listValues())
                result.grantedPermissions.push_back(name.toString());
        return result;
    }
    void login(const std::vector<std::string>& permissions, double sequence) override {
        engine::SocialLogin::shared().login(permissions, sequence);
    }
    void logout(double sequence) override { engine::SocialLogin::shared().logout(sequence); }
    void request(const std::string& path, const std::string& httpMethod, const TablePtr& params,
                 double sequence) override {
        engine::SocialLogin::shared().request(path, httpMethod.empty() ? "GET" : httpMethod, params, sequence);
    }
    void showDialog(const std::string& action, const TablePtr& params, const Value&, double sequence) override {
        // The answer goes to the listener: the client relies on the event only.
        engine::SocialLogin::shared().showDialog(action, params, Value(), sequence);
    }
    void setFBConnectListener(SocialPluginListener listener) override {
        // The first argument that is a table with a "type" is taken as the event, and the rest are
        // ignored, so both call forms end in one listener call.
        engine::SocialLogin::shared().setListener(Value([listener](const Args& args) {
            // Called as listener(event) or, through a table, with the subject first.
            for (const Value& a : args)
                if (TablePtr event = a.tableOr(); event && event->has("type")) {
                    if (listener) listener(event);
                    break;
                }
            return Args{};
        }));
    }
};

// The state shared by the whole request queue. At most one request is current, and others wait
// until it is finished or continued.
struct State {
    bool loaded = false;
    std::shared_ptr<SocialPlugin> backend;
    FBRequestPtr current;
    std::vector<FBRequestPtr> waiting; // the end of the list runs next
    // True while the indicator was switched on for a request here, so that an indicator shown by
    // other code is not switched off.
    bool indicatorOn = false;
    TablePtr pageBuffer = Table::make();
    // Counts up by one for each request that becomes current; a request that is continued gets a
    // new number.
    double nextSequence = 0;
};
State& state() {
    static State s;
    return s;
}

TablePtr errorEvent() {
    return Table::of({{"isError", true}});
}

// The request type is the last part of the path, so a listener can subscribe to one kind of
// request.
Value signalPath(const char* name, int type) {
    return Value(Table::list({Value("QVFB"), Value(name), Value(type)}));
}

void setIndicator(bool on) {
    QVActivityIndicator::shared().setActivityIndicator(on);
}
void indicatorOffIfOurs() {
    if (state().indicatorOn) {
        state().indicatorOn = false;
        setIndicator(false);
    }
}
void indicatorOnWhenAsked(const FBRequest& request) {
    if (request.blockInterface) {
        state().indicatorOn = true;
        setIndicator(true);
    }
}

void cancelTimeout(FBRequest& request) {
    if (!request.timeoutTimer.isNil()) {
        // The handle is cleared before the cancel call, so a repeated cancelTimeout finds nothing
        // to do.
        const Value timer = request.timeoutTimer;
        request.timeoutTimer = Value();
        engine::timerFunctions().cancel(timer);
    }
}

// Declared ahead because the timeout below ends the current request through it.
void finishCurrentRequest(const TablePtr& event);

void startTimeout(const FBRequestPtr& request) {
    // The timer's function holds the request weakly, so a pending timer does not keep a dropped
    // request alive.
    std::weak_ptr<FBRequest> weak = request;
    request->timeoutTimer = engine::timerFunctions().after(
        {Value(QVFB::timeoutTime()), Value([weak](const Args&) {
             FBRequestPtr r = weak.lock();
             // A timer that outlives its request's turn must not end the request that is current
             // now.
             if (!r || state().current != r) return Args{};
             // This timer has already fired, so its handle is cleared and finishCurrentRequest has
             // nothing to cancel.
             r->timeoutTimer = Value();
             indicatorOffIfOurs();
             finishCurrentRequest(errorEvent());
             return Args{};
         })});
}

// Fails a request that never got an answer of its own. It leaves the current request and the
// waiting list alone and posts no finished signal, so the caller must see to the queue.
void failRequest(const FBRequestPtr& request) {
    cancelTimeout(*request);
    if (!request->analytics.empty())
        sendErrorHit("FB-Request Failed (Login Failure): " + request->analytics);
    if (request->callback) request->callback(Value(errorEvent()));
}

/// Makes `request` current and hands it the next sequence number.
void becomeCurrent(const FBRequestPtr& request) {
    // The number ties an answer to its request: if request 4 times out and 5 becomes current, a
    // late answer numbered 4 is dropped by fbListener.
    state().current = request;
    state().nextSequence += 1;
    request->sequence = state().nextSequence;
}

void postBegan(const FBRequestPtr& request) {
    QVNotification::shared().notify(signalPath("requestBegan", request->type), {Value(request)});
}

void startNextWaiting() {
    auto& s = state();
    // A callback or signal listener may already have started another request, so the check for a
    // current one is made again here.
    if (s.current || s.waiting.empty()) return;
    FBRequestPtr next = s.waiting.back();
    s.waiting.pop_back();
    QVFB::makeRequest(next);
}

/// The continuation of a login made for a request: on success the request is submitted again
/// ahead of the waiting ones, otherwise it fails.
FBCallback retryAfterLogin(const FBRequestPtr& request) {
    // The function holds the request by shared_ptr, which keeps it alive during the login, when it
    // is neither current nor waiting.
    return [request](const Value& result) {
        TablePtr event = result.tableOr();
        if (!event || event->get("isError").truthy() || event->get("phase") != Value("login")) {
            failRequest(request);
            return;
        }
        // The login is still current while its callback runs, so makeRequest queues the request.
        // Pushed to the end of the list, it is the next to start once the login is cleared.
        request->queuePush = true;
        QVFB::makeRequest(request);
    };
}

// Expects that no request is current, which makeRequest checks first. Each path either makes a
// request current, starts a login on its behalf, or fails it and moves the queue on.
void processRequest(const FBRequestPtr& request) {
    auto& s = state();
    SocialPlugin* backend = s.backend.get();
    if (!backend) {
        // No backend in this build: nothing can answer, so the request fails at once.
        failRequest(request);
        startNextWaiting();
        return;
    }
    switch (request->type) {
    case QVFB::FB_LOGOUT: {
        // The logout becomes current before the waiting requests fail, so a request made from one
        // of their callbacks is queued instead of started in the middle of this.
        becomeCurrent(request);
        startTimeout(request);
        // The list is moved out first because a failing request's callback may add new entries to
        // s.waiting. The reverse walk fails the requests in the order in which they would have
        // run.
        auto dropped = std::move(s.waiting);
        s.waiting.clear();
        for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
            failRequest(*it);
        postBegan(request);
        // Listeners of the began signal run first and may have replaced the current request, in
        // which case the backend must not be called for this one.
        if (s.current == request) backend->logout(request->sequence);
        return;
    }
    case QVFB::FB_LOGIN: {
        becomeCurrent(request);
        indicatorOnWhenAsked(*request);
        startTimeout(request);
        postBegan(request);
        if (s.current == request)
            backend->login(request->permissions.empty() ? QVFB::basicPermissions() : request->permissions,
                           request->sequence);
        return;
    }
    case QVFB::FB_REQUEST:
    case QVFB::FB_SHOW_DIALOG: {
        if (backend->getCurrentAccessToken()) {
            if (request->cleanbuffer) s.pageBuffer = Table::make();
            // requestedPermissions lets a request through after one login for its permissions,
            // even if they were not granted. Without it a refusal would lead to the same login
            // again and again.
            if (QVFB::hasPermissions(request->permissions) || request->requestedPermissions) {
                becomeCurrent(request);
                indicatorOnWhenAsked(*request);
                // A dialog gets no timeout, so it stays current until the backend answers.
                if (request->type == QVFB::FB_REQUEST) startTimeout(request);
                postBegan(request);
                if (s.current != request) return;
                if (request->type == QVFB::FB_REQUEST)
                    backend->request(request->path, request->httpMethod, request->params, request->sequence);
                else
                    backend->showDialog(request->action, request->params, Value(), request->sequence);
                return;
            }
            // Set before the login so that the second attempt, made by retryAfterLogin, takes the
            // branch above.
            request->requestedPermissions = true;
            QVFB::LoginParams login;
            login.permissions = request->permissions;
            login.queuePush = true;
            login.additionalPermissions = true;
            login.callback = retryAfterLogin(request);
            QVFB::login(login);
            return;
        }
        // With no token the request first needs a plain login, made current directly. It asks for
        // the basic permissions alone, so a request that needs "user_friends" as well may cause a
        // second login when it is retried.
        auto login = std::make_shared<FBRequest>();
        login->type = QVFB::FB_LOGIN;
        login->permissions = QVFB::basicPermissions();
        login->cleanbuffer = true;
        login->callback = retryAfterLogin(request);
        becomeCurrent(login);
        if (request->cleanbuffer) s.pageBuffer = Table::make();
        startTimeout(login);
        postBegan(login);
        if (s.current == login) backend->login(login->permissions, login->sequence);
        return;
    }
    default:
        // An unknown type never becomes current, so the queue has to be moved on here.
        failRequest(request);
        startNextWaiting();
    }
}

// The request stays current through the callback, the analytics and the finished signal, so
// requests made from any of them are queued. Only then is the place freed and the next one
// started.
void finishCurrentRequest(const TablePtr& event) {
    auto& s = state();
    FBRequestPtr request = s.current;
    if (!request) return;
    cancelTimeout(*request);
    if (request->callback) {
        // An exception from the caller's callback stops here; otherwise the request would stay
        // current and block the queue.
        try {
            request->callback(Value(event));
        } catch (const std::exception& e) {
            if (configQV().debug) engine::log::info(std::string("Failed on request callback: ") + e.what());
        }
    }
    if (!event->get("isError").truthy()) {
        if (!request->analytics.empty())
            if (QVAnalytics* analytics = QVAnalytics::sharedOrNull())
                analytics->sendSocialHit(Value("Facebook"), Value(request->analytics), Value());
        if (!request->omniataAnalytics.empty()) logEvent(request->omniataAnalytics, Table::make());
    }
    QVNotification::shared().notify(signalPath("requestFinished", request->type), {Value(request), Value(event)});
    // A callback or listener may have continued this request or put another in its place, and that
    // one must stay current.
    if (s.current == request) s.current = nullptr;
    startNextWaiting();
}

// Takes each backend event, checks that it belongs to the current request, updates the login state
// for session events and then finishes the request.
void fbListener(const TablePtr& event) {
    auto& s = state();
    if (!event) return;
    FBRequestPtr request = s.current;
    // An answer numbered for another exchange (a late answer to a timed-out request) is no answer.
    if (request && s.backend && s.backend->echoesSequence() && event->get("sequence") != Value(request->sequence))
        return;
    indicatorOffIfOurs();
    if (!request) return;
    const std::string expected = QVFB::answerType(request->type);
    const std::string type = event->get("type").stringOr("");
    // An answer of another kind does not end the request, which goes on waiting for its own answer
    // or its timeout.
    if (type != expected) {
        if (configQV().debug)
            raiseAssertion("Unexpected response type. Expecting " + expected + ", got " + type);
        return;
    }
    if (type == "session") {
        const std::string phase = event->get("phase").stringOr("");
        if (phase == "login") {
            QVSettings().write(QVFB::kDidLoginKey, Value(true));
        } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            // Marks a failed or cancelled login as an error, which finishCurrentRequest and
            // retryAfterLogin both test. A logout is an expected result and is not marked.
            if (phase != "logout") event->set("isError", true);
            // With the session gone, the waiting requests fail instead of each starting a login.
            // The session request is still current, so requests made by their callbacks join the
            // new waiting list.
            auto dropped = std::move(s.waiting);
            s.waiting.clear();
            for (const auto& waiting : dropped)
                failRequest(waiting);
            QVSettings().write(QVFB::kDidLoginKey, Value(false));
        }
    } else if (event->get("isError").truthy()) {
        sendErrorHit("FB-Error (" + (request->analytics.empty() ? std::string("Unk") : request->analytics) +
                     "): " + event->get("response").toString());
    } else if (request->processResponse) {
        // A false result means the request is not complete, for instance because processResponse
        // has passed it to continueCurrentRequest for another page. It is then not finished here.
        if (!request->processResponse(event, request->processResponseParams)) return;
    }
    if (s.current == request) finishCurrentRequest(event);
}

} // namespace

// ---- FBRequest ------------------------------------------------------------------------------

Value FBRequest::get(std::string_view key) const {
    // Gives signal listeners a read-only view of the request by field name. Empty texts and
    // unknown keys read as nil, and the permissions are copied into a new list.
    if (key == "type") return Value(type);
    if (key == "path") return path.empty() ? Value() : Value(path);
    if (key == "httpMethod") return httpMethod.empty() ? Value() : Value(httpMethod);
    if (key == "action") return action.empty() ? Value() : Value(action);
    if (key == "params") return params ? Value(params) : Value();
    if (key == "analytics") return analytics.empty() ? Value() : Value(analytics);
    if (key == "omniataAnalytics") return omniataAnalytics.empty() ? Value() : Value(omniataAnalytics);
    if (key == "additionalPermissions") return Value(additionalPermissions);
    if (key == "requestedPermissions") return Value(requestedPermissions);
    if (key == "blockInterface") return Value(blockInterface);
    if (key == "permissions") {
        auto list = Table::make();
        for (const auto& name : permissions)
            list->push(name);
        return Value(list);
    }
    return Value();
}

// ---- QVFB -------------------------------------------------------------------------------------

const std::vector<std::string>& QVFB::basicPermissions() {
    static const std::vector<std::string> basic{"public_profile"};
    return basic;
}

std::vector<std::string> QVFB::permissionsFor(const std::string& operation) {
    static const std::vector<std::string> publish{"public_profile", "publish_actions"};
    static const std::vector<std::string> friends{"public_profile", "user_friends"};
    if (operation == "setScore" || operation == "deleteScore" || operation == "showDialog" ||
        operation == "showMessageDialog" || operation == "postPhotoToUserAlbum")
        return publish;
    if (operation == "showRequestDialog" || operation == "deleteRequest" || operation == "postToWall" ||
        operation == "getUserInfo")
        return basicPermissions();
    if (operation == "getUserFriends") return friends;
    // An unknown operation needs no permissions; hasPermissions accepts the empty list as soon as
    // there is a token.
    return {};
}

// The event type that fbListener accepts for each kind of request. Login and logout share
// "session" and are told apart by the event's phase.
const char* QVFB::answerType(int requestType) {
    switch (requestType) {
    case FB_LOGIN:
    case FB_LOGOUT:
        return "session";
    case FB_REQUEST:
        return "request";
    case FB_SHOW_DIALOG:
        return "dialog";
    default:
        return "";
    }
}

void QVFB::load() {
    auto& s = state();
    if (s.loaded) return;
    // Set before the backend is chosen, so later calls return at once. makeRequest and
    // getAccessToken both call load, so no separate start-up call is needed for them.
    s.loaded = true;
    if (!QVSettings().read(kDataKey).isTable()) QVSettings().write(kDataKey, Value(Table::make()));
    if (platform().simulator)
        useBackend(std::make_shared<DummyFacebook>());
    else if (platform().winphone)
        useBackend(std::make_shared<WPFacebookWrapper>());
    else
        useBackend(std::make_shared<EngineSocialLoginBackend>());
}

void QVFB::useBackend(std::shared_ptr<SocialPlugin> backend) {
    auto& s = state();
    // Marks the module as loaded so that a later load does not replace this backend. A null
    // backend is accepted, and requests then fail at once in processRequest.
    s.loaded = true;
    s.backend = std::move(backend);
    if (s.backend) s.backend->setFBConnectListener([](const TablePtr& event) { fbListener(event); });
}

SocialPlugin* QVFB::backend() {
    return state().backend.get();
}

void QVFB::reset() {
    auto& s = state();
    if (s.current) cancelTimeout(*s.current);
    for (const auto& waiting : s.waiting)
        cancelTimeout(*waiting);
    // The backend may outlive this state if others share it, so its listener is emptied before the
    // state is replaced. Callbacks of dropped requests are not called.
    if (s.backend) s.backend->setFBConnectListener({});
    s = State{};
    resetOperations();
}

void QVFB::login(LoginParams params) {
    auto request = std::make_shared<FBRequest>();
    request->type = FB_LOGIN;
    // An absent list means the basic permissions. An explicitly empty one is kept here and
    // replaced by the same basic list in processRequest.
    request->permissions = params.permissions ? *params.permissions : basicPermissions();
    request->callback = std::move(params.callback);
    request->blockInterface = params.blockInterface;
    request->queuePush = params.queuePush;
    request->additionalPermissions = params.additionalPermissions;
    makeRequest(request);
}

void QVFB::logout(FBCallback callback) {
    auto request = std::make_shared<FBRequest>();
    request->type = FB_LOGOUT;
    request->callback = std::move(callback);
    // Puts the logout next in line when another request is current; once it starts, it fails the
    // rest of the waiting list.
    request->queuePush = true;
    makeRequest(request);
}

std::optional<AccessToken> QVFB::isLoggedIn() {
    return getAccessToken();
}

std::optional<AccessToken> QVFB::getAccessToken() {
    load();
    SocialPlugin* b = backend();
    return b ? b->getCurrentAccessToken() : std::nullopt;
}

bool QVFB::didLogin() {
    // Reads the stored flag that fbListener writes on session answers, so it can be true while
    // there is no current token.
    return QVSettings().read(kDidLoginKey).truthy();
}

bool QVFB::hasPermissions(const std::vector<std::string>& names) {
    auto token = getAccessToken();
    if (!token) return false;
    const std::set<std::string> granted(token->grantedPermissions.begin(), token->grantedPermissions.end());
    // True for an empty list of names, provided there is a token.
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return granted.count(n) > 0; });
}

void QVFB::makeRequest(const FBRequestPtr& request) {
    if (!request) return;
    load();
    cancelTimeout(*request);
    auto& s = state();
    if (s.current) {
        // The end of the list runs next, so plain requests keep their order: A then B gives [B,
        // A], and A runs first. A pushed C gives [B, A, C] and overtakes both.
        if (request->queuePush)
            s.waiting.push_back(request);
        else
            s.waiting.insert(s.waiting.begin(), request);
        return;
    }
    processRequest(request);
}

void QVFB::continueCurrentRequest(const FBRequestPtr& request) {
    auto& s = state();
    if (s.current != request) return;
    // With the place freed, makeRequest starts the request at once instead of queueing it behind
    // the waiting ones. cleanbuffer is cleared so that the pages gathered so far are kept.
    s.current = nullptr;
    request->cleanbuffer = false;
    makeRequest(request);
}

FBRequestPtr QVFB::currentRequest() {
    return state().current;
}

std::size_t QVFB::waitingCount() {
    return state().waiting.size();
}

double QVFB::timeoutTime() {
    const Value configured = requireConfig("QVFBConfig")->get("timeoutTime");
    // Zero is accepted, while a negative number, NaN or a value that is not a number gives the
    // default.
    return configured.isNumber() && configured.asNumber() >= 0 ? configured.asNumber() : kDefaultTimeoutTime;
}

TablePtr QVFB::pageBuffer() {
    // Gives the live table, not a copy. processRequest puts a new table in its place for a request
    // with cleanbuffer set, so a pointer kept from earlier then refers to the old pages.
    return state().pageBuffer;
}

} // namespace qv
