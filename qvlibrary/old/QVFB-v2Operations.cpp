// The Graph operations of the second social-network client (QVFB-v2.hpp) on top of its queue:
// posts and dialogs, photo upload, the user and friends, scores, app requests, pictures.

#include "qvlibrary/old/QVFB-v2.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr orEmpty(const TablePtr& params) {
    return params ? params : Table::make();
}

void call(const Value& callback, const Value& result) {
    if (callback.isFunction()) callback.call({result});
}

std::string userIdOf(const TablePtr& params) {
    const std::string id = QVLegacyNetwork::idText(params->get("userId"));
    return id.empty() ? "me" : id;
}

bool isError(const Value& result) {
    const TablePtr t = result.tableOr();
    return !t || t->get("isError").truthy();
}

/// The response of a finished event; false after an error; nothing after a time-out.
Value responseOrFalse(const Value& result) {
    if (isError(result)) return Value(false);
    return result.tableOr()->get("response");
}

/// The gathered list of a list request (`response.data`); false after an error; nothing after a
/// time-out.
Value listOrFalse(const Value& result) {
    if (isError(result)) return Value(false);
    const TablePtr response = result.tableOr()->get("response").tableOr();
    return response ? response->get("data") : Value();
}

/// The field names of a set ({name = true}), sorted.
std::vector<std::string> fieldNames(const Value& fields) {
    std::vector<std::string> names;
    if (const TablePtr set = fields.tableOr())
        for (const auto& [key, value] : *set)
            if (key.isString() && value.truthy()) names.push_back(key.asString());
    std::sort(names.begin(), names.end());
    return names;
}

void socialHit(const char* action) {
    if (QVAnalytics* analytics = QVAnalytics::sharedOrNull())
        analytics->sendSocialHit(Value("Facebook"), Value(action), Value());
}

QVFBv2::RequestPtr graph(const std::string& path, const std::string& method, bool cleanbuffer) {
    auto request = std::make_shared<QVFBv2::Request>();
    request->type = QVFBv2::FB_REQUEST;
    request->path = path;
    request->httpMethod = method;
    request->cleanbuffer = cleanbuffer;
    return request;
}

QVFBv2::RequestPtr dialog(const std::string& action, const TablePtr& params) {
    auto request = std::make_shared<QVFBv2::Request>();
    request->type = QVFBv2::FB_SHOW_DIALOG;
    request->action = action;
    request->params = params ? params : Table::make();
    return request;
}

} // namespace

// ---- posts and dialogs ---------------------------------------------------------------------------

namespace {
/// A feed or send dialog: its social hit first, then the dialog; the callback gets the event.
void postDialog(QVFBv2& client, const TablePtr& given, const char* action, const char* hit,
                const char* operation) {
    const TablePtr params = orEmpty(given);
    socialHit(hit);
    auto request = dialog(action, params->get("requestParams").tableOr());
    request->permissions = QVFBv2::getPermissionsForRequest(operation);
    request->processResponse = &QVFBv2::processPostToWallResponse;
    const Value callback = params->get("callback");
    request->callback = [callback](const Value& event) { call(callback, event); };
    client.makeRequest(request);
}
} // namespace

void QVFBv2::postToWall(const TablePtr& params) {
    postDialog(*this, params, "feed", "Post to Wall", "postToWall");
}

void QVFBv2::postPhotoToWall(const TablePtr& params) {
    postDialog(*this, params, "feed", "Post to Wall", "postPhotoToWall");
}

void QVFBv2::showDialog(const TablePtr& params) {
    postDialog(*this, params, "feed", "Show Dialog", "showDialog");
}

void QVFBv2::showMessageDialog(const TablePtr& params) {
    postDialog(*this, params, "send", "Send Message", "showMessageDialog");
}

void QVFBv2::showRequestDialog(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    socialHit("App Request");
    auto request = dialog("apprequests", params->get("requestParams").tableOr());
    const Value callback = params->get("callback");
    request->callback = [callback](const Value& event) { call(callback, responseOrFalse(event)); };
    makeRequest(request);
}

void QVFBv2::postPhotoToUserAlbum(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    auto request = graph("me/photos", "POST", false);
    request->params = params->get("requestParams").tableOr();
    request->permissions = getPermissionsForRequest("postPhotoToUserAlbum");
    request->processResponse = &QVFBv2::processResponse;
    const Value callback = params->get("callback");
    request->callback = [callback](const Value& event) { call(callback, event); };
    makeRequest(request);
    socialHit("Post Photo to Album");
}

// ---- the user, friends, scores and app requests ----------------------------------------------------

void QVFBv2::getPlatformInfo() {
    makeRequest(graph("platform", "", true));
}

void QVFBv2::getUserInfo(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const std::string user = userIdOf(params);
    if (!QVLegacyNetwork::isSafePathId(user)) {
        call(callback, Value(false));
        return;
    }
    auto request = graph(user, "", true);
    request->permissions = getPermissionsForRequest("getUserInfo");
    request->processResponse = &QVFBv2::processResponse;
    request->callback = [callback](const Value& event) { call(callback, responseOrFalse(event)); };
    makeRequest(request);
}

void QVFBv2::withPermissions(const std::string& operation, std::function<void()> make, std::function<void()> failed) {
    if (hasPermissionsForRequest(operation) && userAccessToken_) {
        make();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    auto permissions = Table::make();
    for (const auto& name : getPermissionsForRequest(operation))
        permissions->push(name);
    login(Table::of({{"permissions", Value(permissions)},
                     {"callback", Value([this, alive, operation, make, failed](const Args& args) {
                          if (!alive.lock()) return Args{};
                          const Value result = args.empty() ? Value() : args[0];
                          const TablePtr event = result.tableOr();
                          const Value phase = event ? event->get("phase") : Value();
                          if (!event || event->get("isError").truthy() || (!phase.isNil() && phase != Value("login")) ||
                              !hasPermissionsForRequest(operation) || !userAccessToken_)
                              failed();
                          else
                              make();
                          return Args{};
                      })}}));
}

void QVFBv2::getUserFriends(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const std::string user = userIdOf(params);
    if (!QVLegacyNetwork::isSafePathId(user)) {
        call(callback, Value(Table::of({{"isError", true}})));
        return;
    }
    const auto fields = fieldNames(params->get("fields"));
    const Value filters = params->get("filters");
    withPermissions(
        "getUserFriends",
        [this, user, fields, filters, callback] {
            QueryBuilder path(user + "/friends");
            if (!fields.empty()) path.addList("fields", fields);
            path.add("access_token", userAccessToken_.value_or(""));
            auto request = graph(path.withTrailingAmpersand(), "GET", true);
            request->permissions = getPermissionsForRequest("getUserFriends");
            request->processResponse = &QVFBv2::processResponseDataWithFilters;
            request->processResponseParams = filters;
            request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
            makeRequest(request);
        },
        [callback] { call(callback, Value(Table::of({{"isError", true}}))); });
}

void QVFBv2::getUserFriendsWithApp(const TablePtr& given) {
    const TablePtr params = orEmpty(given)->shallowCopy();
    const TablePtr original = params->get("fields").tableOr();
    TablePtr fields = original ? original->shallowCopy() : Table::make();
    fields->set("name", true);
    fields->set("installed", true);
    params->set("fields", Value(fields));
    params->set("filters", Value(Table::of({{"installed", true}})));
    getUserFriends(params);
}

namespace {
/// The token paths of setScore, deleteScore and deleteRequest: a "POST" with no processor whose
/// callback gets the event as delivered.
QVFBv2::RequestPtr tokenPost(const std::string& path, const std::string& operation) {
    auto request = graph(path, "POST", true);
    request->permissions = QVFBv2::getPermissionsForRequest(operation);
    return request;
}
} // namespace

void QVFBv2::scorePost(const TablePtr& given, const std::string& operation, bool remove) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const std::string user = userIdOf(params);
    const Value score = params->get("score");
    if (!QVLegacyNetwork::isSafePathId(user)) {
        call(callback, Value(Table::of({{"isError", true}})));
        return;
    }
    withPermissions(
        operation,
        [this, user, score, remove, operation, callback] {
            QueryBuilder path(user + "/scores");
            if (remove)
                path.add("method", "delete");
            else
                path.add("score", score.toString());
            path.add("access_token", userAccessToken_.value_or(""));
            auto request = tokenPost(path.withTrailingAmpersand(), operation);
            request->callback = [callback](const Value& event) { call(callback, event); };
            makeRequest(request);
        },
        [callback] { call(callback, Value(Table::of({{"isError", true}}))); });
}

void QVFBv2::setScore(const TablePtr& params) {
    scorePost(params, "setScore", false);
}

void QVFBv2::deleteScore(const TablePtr& params) {
    scorePost(params, "deleteScore", true);
}

void QVFBv2::deleteRequest(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const TablePtr entry = params->get("request").tableOr();
    const std::string id = entry ? QVLegacyNetwork::idText(entry->get("id")) : std::string();
    if (id.empty()) {
        if (callback.isFunction()) callback.call({});
        return;
    }
    if (!QVLegacyNetwork::isSafePathId(id)) {
        call(callback, Value(false));
        return;
    }
    withPermissions(
        "deleteRequest",
        [this, id, callback] {
            auto request = tokenPost(QueryBuilder(id)
                                         .add("method", "delete")
                                         .add("access_token", userAccessToken_.value_or(""))
                                         .withTrailingAmpersand(),
                                     "deleteRequest");
            request->callback = [callback](const Value& event) { call(callback, responseOrFalse(event)); };
            makeRequest(request);
        },
        [callback] { call(callback, Value(false)); });
}

void QVFBv2::getScore(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const std::string user = userIdOf(params);
    if (!QVLegacyNetwork::isSafePathId(user)) {
        call(callback, Value(false));
        return;
    }
    auto request = graph(user + "/scores", "GET", true);
    request->processResponse = &QVFBv2::processResponseData;
    request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
    makeRequest(request);
}

void QVFBv2::getReceivedRequests(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const std::string user = userIdOf(params);
    if (!QVLegacyNetwork::isSafePathId(user)) {
        call(callback, Value(false));
        return;
    }
    QueryBuilder path(user + "/apprequests");
    const auto fields = fieldNames(params->get("fields"));
    if (!fields.empty()) path.addList("fields", fields);
    auto request = graph(path.str(), "GET", true);
    request->processResponse = &QVFBv2::processResponseData;
    request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
    makeRequest(request);
}

// ---- pictures ------------------------------------------------------------------------------------

void QVFBv2::pictureAddress(const TablePtr& params, std::function<void(const TablePtr& data)> then) {
    const std::string user = userIdOf(params);
    if (!QVLegacyNetwork::isSafePathId(user)) {
        then(nullptr);
        return;
    }
    const TablePtr requestParams = params->get("requestParams").tableOr();
    std::string key = "pictureURL";
    if (requestParams && !requestParams->get("type").isNil())
        key += "_" + requestParams->get("type").toString();
    else if (requestParams && !requestParams->get("width").isNil() && !requestParams->get("height").isNil())
        key += "_" + requestParams->get("width").toString() + "x" + requestParams->get("height").toString();
    const TablePtr cache = getCacheForId(user);
    if (params->get("invalidateCache").truthy()) cache->remove(key);
    if (const TablePtr cached = cache->get(key).tableOr()) {
        then(cached);
        return;
    }
    QueryBuilder path(user + "/picture");
    path.add("redirect", "false");
    if (requestParams)
        for (const auto& [name, value] : *requestParams) {
            Value sent = value;
            if (name == Value("width")) sent = devicePixels(value, true);
            if (name == Value("height")) sent = devicePixels(value, false);
            path.add(name.toString(), sent.toString());
        }
    auto request = graph(path.withTrailingAmpersand(), "GET", true);
    request->processResponse = &QVFBv2::processResponseData;
    std::weak_ptr<bool> alive = alive_;
    request->callback = [this, alive, user, key, then](const Value& result) {
        const Value list = isError(result) ? Value() : listOrFalse(result);
        const TablePtr data = list.tableOr();
        if (data && !data->empty() && alive.lock()) getCacheForId(user)->set(key, Value(data));
        then(data && !data->empty() ? data : nullptr);
    };
    makeRequest(request);
}

void QVFBv2::getPicture(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = params->get("callback");
    const bool invalidate = params->get("invalidateCache").truthy();
    std::weak_ptr<bool> alive = alive_;
    pictureAddress(params, [this, alive, callback, invalidate](const TablePtr& data) {
        const Value url = data ? data->get("url") : Value();
        if (!url.isString() || !alive.lock()) {
            protectedPictureCallback(callback, Value());
            return;
        }
        const std::string address = url.asString();
        pictures_.fetch(
            address, QVLegacyNetwork::pictureFileName(address), invalidate,
            [callback](const Value& record) { protectedPictureCallback(callback, record); }, network_);
    });
}

void QVFBv2::getUserListPictures(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    std::weak_ptr<bool> alive = alive_;
    picturesOfUsers(params->get("userList").tableOr(), params->get("requestParams"), params->get("callback"),
                    [this, alive](const TablePtr& one) {
                        if (alive.lock()) getPicture(one);
                    });
}

// ---- the module's value --------------------------------------------------------------------------

TablePtr QVFBv2::moduleRecord() {
    using Op = void (QVFBv2::*)(const TablePtr&);
    const std::pair<const char*, Op> ops[] = {
        {"login", &QVFBv2::login},
        {"logout", &QVFBv2::logout},
        {"getPermissions", &QVFBv2::getPermissions},
        {"postToWall", &QVFBv2::postToWall},
        {"postPhotoToWall", &QVFBv2::postPhotoToWall},
        {"showDialog", &QVFBv2::showDialog},
        {"showMessageDialog", &QVFBv2::showMessageDialog},
        {"showRequestDialog", &QVFBv2::showRequestDialog},
        {"postPhotoToUserAlbum", &QVFBv2::postPhotoToUserAlbum},
        {"getUserInfo", &QVFBv2::getUserInfo},
        {"getUserFriends", &QVFBv2::getUserFriends},
        {"getUserFriendsWithApp", &QVFBv2::getUserFriendsWithApp},
        {"setScore", &QVFBv2::setScore},
        {"getScore", &QVFBv2::getScore},
        {"deleteScore", &QVFBv2::deleteScore},
        {"getReceivedRequests", &QVFBv2::getReceivedRequests},
        {"deleteRequest", &QVFBv2::deleteRequest},
        {"getPicture", &QVFBv2::getPicture},
        {"getUserListPictures", &QVFBv2::getUserListPictures},
    };
    auto record = Table::make();
    for (const auto& entry : ops) {
        const auto op = entry.second;
        record->set(entry.first, Value([op](const Args& args) -> Args {
                        (shared().*op)(args.empty() ? nullptr : args[0].tableOr());
                        return {};
                    }));
    }
    record->set("getPlatformInfo", Value([](const Args&) -> Args {
                    shared().getPlatformInfo();
                    return {};
                }));
    record->set("isLoggedIn", Value([](const Args&) -> Args { return {Value(shared().isLoggedIn())}; }));
    record->set("didLogin", Value([](const Args&) -> Args { return {Value(shared().didLogin())}; }));
    return record;
}

} // namespace qv
