#include "qvlibrary/old/QVFB-v2.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/time/Timers.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVFBv2>& slot() {
    static std::unique_ptr<QVFBv2> client;
    return client;
}

TablePtr errorEvent() {
    return Table::of({{"isError", true}});
}

Value decodeJson(const Value& text) {
    if (!text.isString()) return Value();
    const auto decoded = engine::json::decode(text.asString());
    return decoded.ok() ? decoded.value : Value();
}

const std::vector<std::string> kBasicInfo{"basic_info"};

} // namespace

const std::vector<std::string>& QVFBv2::defaultPermissions() {
    static const std::vector<std::string> names{"basic_info", "user_likes", "friends_likes", "publish_stream",
                                                "publish_actions"};
    return names;
}

std::vector<std::string> QVFBv2::getPermissionsForRequest(const std::string& operation) {
    if (operation == "getUserInfo") return {"basic_info"};
    if (operation == "getUserFriends" || operation == "getUserFriendsWithApp") return {"basic_info", "user_friends"};
    if (operation == "postPhotoToUserAlbum") return {"basic_info", "photo_upload"};
    if (operation == "postToWall" || operation == "postPhotoToWall" || operation == "showDialog" ||
        operation == "showMessageDialog")
        return {"basic_info", "publish_stream"};
    if (operation == "setScore" || operation == "deleteScore" || operation == "deleteRequest")
        return {"basic_info", "publish_actions"};
    return {};
}

// ---- the program's client ------------------------------------------------------------------------

QVFBv2& QVFBv2::shared() {
    if (!slot()) slot() = std::make_unique<QVFBv2>(LegacySocialPlugin::engineSocialLogin());
    return *slot();
}

void QVFBv2::resetShared() {
    slot().reset();
}

void QVFBv2::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVFBv2ModuleName, [](const std::string&) {
        shared();
        return Value(moduleRecord());
    });
}

QVFBv2::QVFBv2(LegacySocialPluginPtr plugin, engine::data::Network* network)
    : plugin_(std::move(plugin)), network_(network), responseDataBuffer_(Table::make()) {
    TablePtr config = require(configQV().libConfigPath + "QVFBConfig").tableOr();
    if (!config) config = getGlobal("configQVFB").tableOr();
    if (!config) config = Table::make();
    appId_ = config->get("appId").isNil() ? std::string() : config->get("appId").toString();
    const Value timeout = config->get("timeoutTime");
    if (timeout.isNumber() && timeout.asNumber() >= 0) timeoutTime_ = timeout.asNumber();
}

QVFBv2::~QVFBv2() {
    if (current_) cancelTimeout(*current_);
    for (const auto& waiting : queue_)
        cancelTimeout(*waiting);
}

bool QVFBv2::didLogin() const {
    return QVSettings().read(QVFB::kDidLoginKey).truthy();
}

bool QVFBv2::hasPermissionsForRequest(const std::string& operation) const {
    const auto needed = getPermissionsForRequest(operation);
    return std::all_of(needed.begin(), needed.end(), [this](const std::string& name) {
        auto it = currentPermissions_.find(name);
        return it != currentPermissions_.end() && it->second.truthy();
    });
}

TablePtr QVFBv2::getCacheForId(const std::string& id) {
    TablePtr& cache = fbCache_[id];
    if (!cache) cache = Table::make();
    return cache;
}

// ---- the queue -----------------------------------------------------------------------------------

void QVFBv2::cancelTimeout(Request& request) {
    if (request.timeoutTimer.isNil()) return;
    const Value timer = request.timeoutTimer;
    request.timeoutTimer = Value();
    engine::timerFunctions().cancel(timer);
}

void QVFBv2::armTimeout(const RequestPtr& request) {
    std::weak_ptr<Request> weak = request;
    std::weak_ptr<bool> alive = alive_;
    request->timeoutTimer = engine::timerFunctions().after(
        {Value(timeoutTime_), Value([this, weak, alive](const Args&) {
             const RequestPtr r = weak.lock();
             if (!alive.lock() || !r || current_ != r) return Args{};
             r->timeoutTimer = Value();
             // A login made for a waiting request that never answers fails that request; it is
             // not asked for again. Any other request finishes with an empty event (no error
             // flag, no response).
             const RequestPtr waiting = std::move(r->waiting);
             if (waiting) r->callback = nullptr;
             finishCurrentRequest(Table::make());
             if (waiting) fail(waiting);
             return Args{};
         })});
}

void QVFBv2::fail(const RequestPtr& request) {
    cancelTimeout(*request);
    if (request->callback) request->callback(Value(errorEvent()));
}

QVFBv2::Callback QVFBv2::continuation(const RequestPtr& waiting) {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive, waiting](const Value& result) {
        if (!alive.lock()) return;
        // A completed login hands on the permissions list it read; a failed one its event.
        const TablePtr event = result.tableOr();
        const Value phase = event ? event->get("phase") : Value();
        if (!event || event->get("isError").truthy() || (!phase.isNil() && phase != Value("login"))) {
            fail(waiting);
            return;
        }
        waiting->queuePush = true;
        makeRequest(waiting);
    };
}

void QVFBv2::hand(const RequestPtr& request) {
    current_ = request;
    QVLegacyNetwork::debugDump("MAKING REQUEST", Value(Table::of({{"type", request->type},
                                                                    {"path", request->path},
                                                                    {"action", request->action}})));
    armTimeout(request);
    std::weak_ptr<bool> alive = alive_;
    switch (request->type) {
    case FB_LOGIN:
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
        // The result is reported through the listener, as every other answer is.
        plugin_->showDialog(request->action, request->params, Value());
        break;
    default:
        break;
    }
}

void QVFBv2::makeRequest(const RequestPtr& request) {
    if (!request) return;
    cancelTimeout(*request);
    if (current_) {
        if (request->queuePush)
            queue_.push_back(request);
        else
            queue_.insert(queue_.begin(), request);
        return;
    }
    if (!plugin_) {
        fail(request); // nothing can answer without a plug-in
        return;
    }
    if (!loggedIn_) {
        auto first = std::make_shared<Request>();
        first->type = FB_LOGIN;
        first->permissions = kBasicInfo;
        first->cleanbuffer = true;
        first->callback = continuation(request);
        first->waiting = request;
        if (request->cleanbuffer) responseDataBuffer_ = Table::make();
        hand(first);
        return;
    }
    if (request->cleanbuffer) responseDataBuffer_ = Table::make();
    if (request->type == FB_LOGIN || request->type == FB_LOGOUT) {
        hand(request);
        return;
    }
    const bool granted = std::all_of(request->permissions.begin(), request->permissions.end(), [this](const auto& n) {
        auto it = currentPermissions_.find(n);
        return it != currentPermissions_.end() && it->second.truthy();
    });
    if (granted) {
        hand(request);
        return;
    }
    if (request->permissionsAsked) {
        fail(request);
        return;
    }
    request->permissionsAsked = true;
    auto extra = std::make_shared<Request>();
    extra->type = FB_LOGIN;
    extra->permissions = request->permissions;
    extra->queuePush = true;
    extra->callback = continuation(request);
    extra->waiting = request;
    makeRequest(extra);
}

void QVFBv2::finishCurrentRequest(const TablePtr& event) {
    const RequestPtr request = current_;
    if (!request) return;
    cancelTimeout(*request);
    Callback callback = std::move(request->callback);
    request->callback = nullptr;
    current_ = nullptr;
    if (!queue_.empty()) {
        const RequestPtr next = queue_.back();
        queue_.pop_back();
        makeRequest(next);
    }
    if (!callback) return;
    try {
        callback(Value(event));
    } catch (const std::exception& e) {
        engine::log::info(std::string("Failed on request callback: ") + e.what());
    }
}

void QVFBv2::onEvent(const TablePtr& event) {
    if (!event || !current_) return;
    QVLegacyNetwork::debugDump("FB LISTENER", Value(event));
    const std::string type = event->get("type").stringOr("");
    if (type == "session") {
        const std::string phase = event->get("phase").stringOr("");
        if (phase == "login") {
            loggedIn_ = true;
            const Value token = event->get("token");
            userAccessToken_ = token.isString() ? std::optional<std::string>(token.asString()) : std::nullopt;
            QVSettings().write(QVFB::kDidLoginKey, Value(true));
            // The permissions are read afresh right after the login; the login's caller hears of
            // the login when they are known.
            Callback loginCallback = std::move(current_->callback);
            current_->callback = nullptr;
            std::weak_ptr<bool> alive = alive_;
            getPermissions(Table::of({{"queuePush", true},
                                      {"invalidateCache", true},
                                      {"callback", Value([this, alive, loginCallback](const Args& args) {
                                           if (!alive.lock()) return Args{};
                                           const Value list = args.empty() ? Value() : args[0];
                                           currentPermissions_.clear();
                                           const TablePtr data = list.tableOr();
                                           const TablePtr granted =
                                               data ? data->get(Value(1)).tableOr() : nullptr;
                                           if (granted)
                                               for (const auto& [name, value] : *granted)
                                                   if (name.isString()) currentPermissions_[name.asString()] = value;
                                           if (loginCallback) loginCallback(list);
                                           return Args{};
                                       })}}));
        } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            loggedIn_ = false;
            auto waiting = std::move(queue_);
            queue_.clear();
            for (const auto& request : waiting)
                fail(request);
            QVSettings().write(QVFB::kDidLoginKey, Value(false));
        }
        finishCurrentRequest(event);
        return;
    }
    if (type == "request" || type == "dialog") {
        if (event->get("isError").truthy()) {
            sendErrorHit("FB-Error: " + QVLegacyNetwork::redactedText(event->get("response").toString()));
            finishCurrentRequest(event);
            return;
        }
        const RequestPtr request = current_;
        if (request->processResponse && !(this->*(request->processResponse))(event, request->processResponseParams))
            return;
        finishCurrentRequest(event);
        return;
    }
    finishCurrentRequest(event);
}

// ---- processors ----------------------------------------------------------------------------------

bool QVFBv2::processResponse(const TablePtr& event, const Value&) {
    event->set("response", decodeJson(event->get("response")));
    return true;
}

bool QVFBv2::processResponseData(const TablePtr& event, const Value&) {
    return processResponseDataWithFilters(event, Value());
}

bool QVFBv2::processResponseDataWithFilters(const TablePtr& event, const Value& filters) {
    TablePtr decoded = decodeJson(event->get("response")).tableOr();
    if (!decoded) decoded = Table::make();
    const TablePtr wanted = filters.tableOr();
    auto passes = [&](const Value& entry) {
        if (!wanted) return true;
        const TablePtr fields = entry.tableOr();
        for (const auto& [name, required] : *wanted)
            if (!fields || fields->get(name) != required) return false;
        return true;
    };
    if (const TablePtr data = decoded->get("data").tableOr()) {
        if (data->isList()) {
            // Pages are appended in page order; a rejected entry leaves no gap.
            for (const Value& entry : data->listValues())
                if (passes(entry)) responseDataBuffer_->push(entry);
        } else {
            // An object (a picture's data) keeps its field names.
            for (const auto& [name, entry] : *data)
                if (passes(entry)) responseDataBuffer_->set(name, entry);
        }
    }
    const TablePtr paging = decoded->get("paging").tableOr();
    if (const auto next = graphPathAfterBase(paging ? paging->get("next").stringOr("") : std::string())) {
        if (const RequestPtr request = current_) {
            request->path = *next + "&";
            request->cleanbuffer = false;
            current_ = nullptr;
            makeRequest(request);
            return false;
        }
    }
    decoded->set("data", Value(responseDataBuffer_));
    event->set("response", Value(decoded));
    return true;
}

bool QVFBv2::processPostToWallResponse(const TablePtr& event, const Value&) {
    const std::string text = event->get("response").stringOr("");
    if (text.find("success?post_id") != std::string::npos) {
        event->set("response", decodeJson(Value(text)));
    } else {
        event->set("isError", true);
        event->set("response", "User cancelled");
    }
    return true;
}

// ---- the core operations -------------------------------------------------------------------------

namespace {

Value callbackOf(const TablePtr& params) {
    return params ? params->get("callback") : Value();
}

QVFBv2::Callback asCallback(const Value& f) {
    if (!f.isFunction()) return {};
    return [f](const Value& result) { f.call({result}); };
}

std::vector<std::string> namesOf(const Value& list) {
    std::vector<std::string> names;
    if (const TablePtr t = list.tableOr())
        for (const Value& v : t->listValues())
            names.push_back(v.toString());
    return names;
}

} // namespace

void QVFBv2::login(const TablePtr& params) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGIN;
    const Value given = params ? params->get("permissions") : Value();
    request->permissions = given.isTable() ? namesOf(given) : defaultPermissions();
    request->callback = asCallback(callbackOf(params));
    makeRequest(request);
}

void QVFBv2::logout(const TablePtr& params) {
    auto request = std::make_shared<Request>();
    request->type = FB_LOGOUT;
    request->callback = asCallback(callbackOf(params));
    makeRequest(request);
}

void QVFBv2::getPermissions(const TablePtr& params) {
    const Value callback = callbackOf(params);
    const std::string user = params && params->get("userId").isString() ? params->get("userId").asString() : "me";
    if (!QVLegacyNetwork::isSafePathId(user)) {
        if (callback.isFunction()) callback.call({});
        return;
    }
    const TablePtr cache = getCacheForId("permissionsCacheId");
    if (params && params->get("invalidateCache").truthy()) cache->remove(user);
    if (const Value cached = cache->get(user); !cached.isNil()) {
        if (callback.isFunction()) callback.call({cached});
        return;
    }
    auto request = std::make_shared<Request>();
    request->path = user + "/permissions";
    request->httpMethod = "GET";
    request->cleanbuffer = true;
    request->processResponse = &QVFBv2::processResponseData;
    request->queuePush = params && params->get("queuePush").truthy();
    std::weak_ptr<bool> alive = alive_;
    request->callback = [this, alive, user, callback](const Value& result) {
        const TablePtr event = result.tableOr();
        const TablePtr response = event && !event->get("isError").truthy() ? event->get("response").tableOr() : nullptr;
        const Value data = response ? response->get("data") : Value();
        if (data.isTable() && alive.lock()) getCacheForId("permissionsCacheId")->set(user, data);
        if (callback.isFunction()) callback.call({data});
    };
    makeRequest(request);
}

} // namespace qv
