// The operations of the social-network client on top of its queue (QVFB.cpp): Graph requests,
// dialogs, the decoders and paged answers, profile pictures and their download, score sync and
// the maker's page.

#include "qvlibrary/QVFB.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/old/QVLegacyGraph.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct Caches {
    std::map<std::string, TablePtr> permissions;                     // user id -> finished event
    std::map<std::string, std::map<std::string, TablePtr>> pictureData; // user id -> cache id -> {url}
};
Caches& caches() {
    static Caches c;
    return c;
}
bool gLoopbackHttpAllowed = false;

TablePtr orEmpty(const TablePtr& params) {
    return params ? params : Table::make();
}
std::string textOr(const TablePtr& params, const char* key, std::string fallback) {
    const Value v = params->get(key);
    return v.isString() ? v.asString() : std::move(fallback);
}
std::string userIdOf(const TablePtr& params) {
    const Value v = params->get("userId");
    if (v.isString() && !v.asString().empty()) return v.asString();
    if (v.isNumber()) return v.toString();
    return "me";
}
Value callbackOf(const TablePtr& params) {
    return params->get("callback");
}
void call(const Value& callback, const Value& result) {
    if (callback.isFunction()) callback.call({result});
}
bool isError(const Value& event) {
    const TablePtr t = event.tableOr();
    return !t || t->get("isError").truthy();
}
/// The names of a set of field names ({name = true}) or of a list, sorted, joined with ",".
std::string joinedNames(const Value& fields) {
    const TablePtr set = fields.tableOr();
    if (!set) return {};
    std::vector<std::string> names;
    for (const auto& [key, value] : *set) {
        if (key.isString() && value.truthy())
            names.push_back(key.asString());
        else if (key.isNumber() && value.isString())
            names.push_back(value.asString());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& n : names)
        joined += (joined.empty() ? "" : ",") + n;
    return joined;
}
FBRequestPtr graphRequest(const std::string& path, const std::string& method, const TablePtr& params = nullptr) {
    auto request = std::make_shared<FBRequest>();
    request->type = QVFB::FB_REQUEST;
    request->path = path;
    request->httpMethod = method;
    request->params = params;
    request->cleanbuffer = true;
    return request;
}
FBRequestPtr dialogRequest(const std::string& action, const TablePtr& params) {
    auto request = std::make_shared<FBRequest>();
    request->type = QVFB::FB_SHOW_DIALOG;
    request->action = action;
    request->params = params;
    return request;
}
/// The event's decoded response list (`response.data`), or false for a failed request.
Value listOrFalse(const Value& result) {
    if (isError(result)) return Value(false);
    const TablePtr response = result.tableOr()->get("response").tableOr();
    return response ? response->get("data") : Value();
}
void pagedWith(const FBRequestPtr& request, bool filters) {
    request->processResponse = filters ? &QVFB::processResponseDataWithFilters : &QVFB::processResponseData;
}

/// The permission step: the request is built and submitted at once when the token grants the
/// operation's set, otherwise after a login for that set that grants it; else `onFail` runs.
void ensurePermissions(const std::string& operation, std::function<void()> submit, std::function<void()> onFail) {
    const auto needed = QVFB::permissionsFor(operation);
    if (QVFB::hasPermissions(needed)) {
        submit();
        return;
    }
    QVFB::LoginParams login;
    login.permissions = needed;
    login.callback = [needed, submit, onFail](const Value& event) {
        if (isError(event) || !QVFB::hasPermissions(needed))
            onFail();
        else
            submit();
    };
    QVFB::login(login);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
bool isHttpAddress(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return (startsWith(lower, "https://") && address.size() > 8) || (startsWith(lower, "http://") && address.size() > 7);
}

PictureDownloads& pictureFiles() {
    static PictureDownloads downloads;
    return downloads;
}

/// Downloads the picture at `data.url` into the temporary folder under the hex SHA-256 of the
/// address; the file record goes to `done`, or nothing.
void downloadPicture(const TablePtr& data, bool invalidate, std::function<void(const Value&)> done) {
    const Value url = data ? data->get("url") : Value();
    if (!url.isString() || !isHttpAddress(url.asString())) {
        done(Value());
        return;
    }
    const std::string address = url.asString();
    pictureFiles().fetch(address, engine::data::digest::sha256Hex(address), invalidate, done);
}

} // namespace

// ---- settings of the operations ----------------------------------------------------------------

void QVFB::setLoopbackHttpAllowedForTesting(bool allowed) {
    gLoopbackHttpAllowed = allowed;
}

std::string QVFB::graphBaseUrl() {
    std::string base = requireConfig("QVFBConfig")->get("graphBaseUrl").stringOr("");
    const bool https = startsWith(base, "https://") && base.size() > 8;
    const bool loopback = gLoopbackHttpAllowed && startsWith(base, "http://127.0.0.1");
    if (!https && !loopback) return {};
    if (base.back() != '/') base += '/';
    return base;
}

std::optional<std::string> QVFB::nextPagePath(const std::string& address) {
    const std::string base = graphBaseUrl();
    if (base.empty() || !startsWith(address, base)) return std::nullopt;
    std::string path = address.substr(base.size()) + "&";
    // A leading version segment: "v", its digits and dots, and the "/" after them.
    if (path.size() > 1 && path[0] == 'v') {
        std::size_t i = 1;
        while (i < path.size() && (std::isdigit(static_cast<unsigned char>(path[i])) || path[i] == '.'))
            ++i;
        if (i > 1 && i < path.size() && path[i] == '/') path.erase(0, i + 1);
    }
    return path;
}

std::string QVFB::percentEncode(const std::string& text) {
    return QVLegacyNetwork::percentEncode(text);
}

void QVFB::resetOperations() {
    caches() = Caches{};
    pictureFiles().clear();
}

// ---- decoders ---------------------------------------------------------------------------------

bool QVFB::processResponse(const TablePtr& event, const Value&) {
    if (!event || event->get("isError").truthy()) return true;
    const auto decoded = engine::json::decode(event->get("response").stringOr(""));
    event->set("response", decoded.ok() ? decoded.value : Value());
    return true;
}

bool QVFB::processResponseData(const TablePtr& event, const Value&) {
    return processResponseDataWithFilters(event, Value());
}

bool QVFB::processResponseDataWithFilters(const TablePtr& event, const Value& filters) {
    if (!event || event->get("isError").truthy()) return true;
    const auto decodedResult = engine::json::decode(event->get("response").stringOr(""));
    TablePtr decoded = decodedResult.ok() ? decodedResult.value.tableOr() : nullptr;
    if (!decoded) decoded = Table::make();
    TablePtr buffer = pageBuffer();
    const TablePtr wanted = filters.tableOr();
    if (TablePtr data = decoded->get("data").tableOr()) {
        for (const Value& entry : data->listValues()) {
            bool keep = true;
            if (wanted) {
                const TablePtr fields = entry.tableOr();
                for (const auto& [name, required] : *wanted)
                    if (!fields || fields->get(name) != required) keep = false;
            }
            if (keep) buffer->push(entry);
        }
        const TablePtr paging = decoded->get("paging").tableOr();
        const Value next = paging ? paging->get("next") : Value();
        if (next.isString()) {
            // Only a next page on the configured Graph base is followed; another host ends the
            // request with the pages so far.
            if (auto path = nextPagePath(next.asString())) {
                if (FBRequestPtr current = currentRequest()) {
                    current->path = *path;
                    continueCurrentRequest(current);
                    return false;
                }
            }
        }
    }
    decoded->set("data", Value(buffer));
    event->set("response", Value(decoded));
    return true;
}

bool QVFB::processPostToWallResponse(const TablePtr& event, const Value&) {
    if (!event || event->get("isError").truthy()) return true;
    const std::string text = event->get("response").stringOr("");
    if (text.find("was cancelled by user") != std::string::npos || text == "fbconnect://success?PostID=(null)" ||
        text == "fbconnect://success?PostID=") {
        event->set("isError", true);
        event->set("response", "User cancelled");
        return true;
    }
    const auto decoded = engine::json::decode(text);
    event->set("response", decoded.ok() ? decoded.value : Value());
    return true;
}

// ---- Graph requests ---------------------------------------------------------------------------

void QVFB::getPermissions(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const std::string user = userIdOf(params);
    const Value callback = callbackOf(params);
    if (params->get("invalidateCache").truthy()) caches().permissions.erase(user);
    if (auto it = caches().permissions.find(user); it != caches().permissions.end()) {
        call(callback, Value(it->second));
        return;
    }
    auto request = graphRequest(user + "/permissions", "GET");
    request->queuePush = params->get("queuePush").truthy();
    pagedWith(request, false);
    request->callback = [user, callback](const Value& event) {
        if (!isError(event)) caches().permissions[user] = event.tableOr();
        call(callback, event);
    };
    makeRequest(request);
}

void QVFB::getUserInfo(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    auto request = graphRequest(userIdOf(params), "GET",
                                Table::of({{"fields", "name,first_name,last_name,age_range,gender"}}));
    request->permissions = permissionsFor("getUserInfo");
    request->processResponse = &QVFB::processResponse;
    request->callback = [callback](const Value& event) {
        call(callback, isError(event) ? Value(false) : event.tableOr()->get("response"));
    };
    makeRequest(request);
}

void QVFB::getUserFriends(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    const std::string path =
        userIdOf(params) + "/" + (params->get("friendsWithoutApp").truthy() ? "invitable_friends" : "friends");
    const std::string fields = joinedNames(params->get("fields"));
    const Value filters = params->get("filters");
    ensurePermissions(
        "getUserFriends",
        [=] {
            auto request = graphRequest(path, "GET", fields.empty() ? nullptr : Table::of({{"fields", fields}}));
            request->permissions = permissionsFor("getUserFriends");
            request->processResponseParams = filters;
            pagedWith(request, true);
            request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
            makeRequest(request);
        },
        [callback] { call(callback, Value(Table::of({{"isError", true}}))); });
}

void QVFB::getUserFriendsWithApp(const TablePtr& params) {
    getUserFriends(params);
}

void QVFB::getUserFriendsWithoutApp(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    params->set("friendsWithoutApp", true);
    getUserFriends(params);
}

void QVFB::getScore(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    auto request = graphRequest(userIdOf(params) + "/scores", "GET");
    pagedWith(request, false);
    request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
    makeRequest(request);
}

namespace {
void postScore(const std::string& operation, const TablePtr& params, const TablePtr& requestParams) {
    const Value callback = callbackOf(params);
    const std::string path = userIdOf(params) + "/scores";
    ensurePermissions(
        operation,
        [=] {
            auto request = graphRequest(path, "POST", requestParams);
            request->permissions = QVFB::permissionsFor(operation);
            request->callback = [callback](const Value& event) { call(callback, event); };
            QVFB::makeRequest(request);
        },
        [callback] { call(callback, Value(Table::of({{"isError", true}}))); });
}
} // namespace

void QVFB::setScore(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    if (!getEnableScoreSync()) return;
    postScore("setScore", params, Table::of({{"score", params->get("score")}}));
}

void QVFB::deleteScore(const TablePtr& given) {
    postScore("deleteScore", orEmpty(given), Table::of({{"method", "delete"}}));
}

void QVFB::getReceivedRequests(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    std::string path = userIdOf(params) + "/apprequests";
    const std::string fields = joinedNames(params->get("fields"));
    if (!fields.empty()) path += "?fields=" + percentEncode(fields);
    auto request = graphRequest(path, "GET");
    pagedWith(request, false);
    request->callback = [callback](const Value& event) { call(callback, listOrFalse(event)); };
    makeRequest(request);
}

void QVFB::deleteRequest(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    const TablePtr record = params->get("request").tableOr();
    const Value id = record ? record->get("id") : Value();
    if (!id.isString() && !id.isNumber()) {
        if (callback.isFunction()) callback.call({});
        return;
    }
    // The id comes from a remote answer: it is one path segment, encoded as such.
    const std::string path = percentEncode(id.toString());
    ensurePermissions(
        "deleteRequest",
        [=] {
            auto request = graphRequest(path, "POST", Table::of({{"method", "delete"}}));
            request->permissions = permissionsFor("deleteRequest");
            request->callback = [callback](const Value& event) {
                call(callback, isError(event) ? Value(false) : event.tableOr()->get("response"));
            };
            makeRequest(request);
        },
        [callback] { call(callback, Value(false)); });
}

void QVFB::postPhotoToUserAlbum(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    auto request = graphRequest("me/photos", "POST", params->get("requestParams").tableOr());
    request->cleanbuffer = false;
    request->permissions = permissionsFor("postPhotoToUserAlbum");
    request->processResponse = &QVFB::processResponse;
    request->blockInterface = params->get("blockInterface") != Value(false);
    request->analytics = textOr(params, "analytics", "QV-Post Photo to Album");
    request->callback = [callback](const Value& event) { call(callback, event); };
    makeRequest(request);
}

void QVFB::getPlatformInfo() {
    makeRequest(graphRequest("platform", ""));
}

// ---- dialogs ----------------------------------------------------------------------------------

void QVFB::postToWall(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const TablePtr post = params->get("requestParams").tableOr();
    const bool complete = post && post->get("name").isString() && post->get("caption").isString() &&
                          post->get("description").isString();
    if (!complete)
        raiseError("QVFB", "postToWall",
                   "missing at least one of the required fields 'name', 'caption' and 'description'.");
    TablePtr copy = post->deepCopy();
    TablePtr descriptionOptions = copy->get("descriptionOptions").tableOr();
    if (!descriptionOptions) copy->set("descriptionOptions", Value(descriptionOptions = Table::make()));
    if (descriptionOptions->get("store_name").isNil())
        descriptionOptions->set("store_name", QVI18n::shared().t(Value(getStoreName())));
    TablePtr captionOptions = copy->get("captionOptions").tableOr();
    if (!captionOptions) copy->set("captionOptions", Value(captionOptions = Table::make()));
    if (captionOptions->get("device_name").isNil())
        captionOptions->set("device_name", QVI18n::shared().t(Value(getSupportedDevices())));
    TablePtr localized = QVI18n::shared().lt(Value("FacebookShare"), copy);

    const Value callback = callbackOf(params);
    auto request = dialogRequest("feed", localized);
    request->permissions = permissionsFor("postToWall");
    request->processResponse = &QVFB::processPostToWallResponse;
    request->blockInterface = params->get("blockInterface") != Value(false);
    request->analytics = textOr(params, "analytics", "QV-Post to Wall");
    request->omniataAnalytics = textOr(params, "omniataAnalytics", "qv_fb_post_to_wall");
    request->callback = [callback](const Value& event) { call(callback, event); };
    makeRequest(request);
}

void QVFB::postPhotoToWall(const TablePtr& params) {
    postToWall(params);
}

void QVFB::showDialog(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    auto request = dialogRequest("feed", params->get("requestParams").tableOr());
    request->permissions = permissionsFor("showDialog");
    request->processResponse = &QVFB::processPostToWallResponse;
    request->blockInterface = params->get("blockInterface").truthy();
    request->callback = [callback](const Value& event) { call(callback, event); };
    makeRequest(request);
}

void QVFB::showMessageDialog(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    auto request = dialogRequest("send", params->get("requestParams").tableOr());
    request->permissions = permissionsFor("showMessageDialog");
    request->processResponse = &QVFB::processPostToWallResponse;
    request->blockInterface = params->get("blockInterface").truthy();
    request->analytics = textOr(params, "analytics", "QV-Send Message");
    request->callback = [callback](const Value& event) { call(callback, event); };
    makeRequest(request);
}

void QVFB::showRequestDialog(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    TablePtr requestParams = params->get("requestParams").tableOr();
    if (requestParams && requestParams->get("filter").isNil() && !requestParams->get("filters").isNil())
        requestParams->set("filter", requestParams->get("filters"));
    auto request = dialogRequest("requests", requestParams);
    request->callback = [callback](const Value& event) {
        call(callback, isError(event) ? Value(false) : event.tableOr()->get("response"));
    };
    makeRequest(request);
}

void QVFB::showInviteFriendsWithoutAppDialog(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    const TablePtr original = params->get("requestParams").tableOr();
    TablePtr requestParams = original ? original->deepCopy() : Table::make();
    requestParams->set("app_id", requireConfig("QVFBConfig")->get("appId"));
    requestParams->set("filters", "app_non_users");
    auto request = dialogRequest("requests", requestParams);
    request->callback = [callback](const Value& result) {
        TablePtr event = result.tableOr();
        if (event && !event->get("isError").truthy() && event->get("response").isString()) {
            const std::string text = event->get("response").asString();
            const auto code = text.find("error_code=");
            if (text.find("error_code=4201") != std::string::npos) {
                event->set("isError", true);
                event->set("error", Value(Table::of({{"code", 4201}, {"message", "User cancelled the Dialog flow"}})));
            } else if (code != std::string::npos && code + 11 < text.size() &&
                       std::isdigit(static_cast<unsigned char>(text[code + 11]))) {
                std::size_t end = code + 11;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                    ++end;
                event->set("isError", true);
                event->set("error",
                           Value(Table::of({{"code", text.substr(code + 11, end - code - 11)}, {"message", "See error code"}})));
            } else if (text.find("success") == std::string::npos) {
                event->set("isError", true);
                event->set("error", Value(Table::of({{"message", "Unknown error"}})));
            }
        }
        call(callback, result);
    };
    makeRequest(request);
}

// ---- pictures ---------------------------------------------------------------------------------

void QVFB::getPicture(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    const Value callback = callbackOf(params);
    const std::string user = userIdOf(params);
    const TablePtr requestParams = params->get("requestParams").tableOr();
    const bool invalidate = params->get("invalidateCache").truthy();
    auto finish = [callback](const Value& record) { protectedPictureCallback(callback, record); };

    std::string cacheId = "pictureURL";
    if (requestParams && !requestParams->get("type").isNil())
        cacheId += "_" + requestParams->get("type").toString();
    else if (requestParams && !requestParams->get("width").isNil() && !requestParams->get("height").isNil())
        cacheId += "_" + requestParams->get("width").toString() + "x" + requestParams->get("height").toString();
    auto& userCache = caches().pictureData[user];
    if (invalidate) userCache.erase(cacheId);
    if (auto it = userCache.find(cacheId); it != userCache.end()) {
        downloadPicture(it->second, invalidate, finish);
        return;
    }

    const std::string base = graphBaseUrl();
    if (base.empty()) {
        // A build without the social network's Graph address has no picture to ask for; one with
        // an address that is not https is told.
        if (!requireConfig("QVFBConfig")->get("graphBaseUrl").stringOr("").empty())
            printWarning("QVFB", "getPicture", "the Graph base address is not an https address");
        finish(Value());
        return;
    }
    std::string path = percentEncode(user) + "/picture?redirect=false";
    if (requestParams) {
        for (const auto& [name, value] : *requestParams) {
            Value sent = value;
            if (name == Value("width")) sent = devicePixels(value, true);
            if (name == Value("height")) sent = devicePixels(value, false);
            path += "&" + percentEncode(name.toString()) + "=" + percentEncode(sent.toString());
        }
    }
    path += "&";
    engine::data::network().request(
        base + "v2.5/" + path, "GET", Value([user, cacheId, invalidate, finish](const Args& args) {
            TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            if (!event || event->get("phase") != Value("ended")) return Args{};
            TablePtr data;
            if (!event->get("isError").truthy() && event->get("status").numberOr(-1) == 200) {
                const auto decoded = engine::json::decode(event->get("response").stringOr(""));
                const TablePtr body = decoded.ok() ? decoded.value.tableOr() : nullptr;
                data = body ? body->get("data").tableOr() : nullptr;
                const Value url = data ? data->get("url") : Value();
                if (!url.isString() || !isHttpAddress(url.asString())) data = nullptr;
            }
            if (!data) {
                finish(Value());
                return Args{};
            }
            caches().pictureData[user][cacheId] = data;
            downloadPicture(data, invalidate, finish);
            return Args{};
        }));
}

void QVFB::getUserListPictures(const TablePtr& given) {
    const TablePtr params = orEmpty(given);
    picturesOfUsers(params->get("userList").tableOr(), params->get("requestParams"), callbackOf(params),
                    [](const TablePtr& one) { getPicture(one); });
}

// ---- score sync, store names, the maker's page ---------------------------------------------------

void QVFB::setEnableScoreSync(bool enabled, const Value& callback) {
    assertThat(callback.isFunction(), "ERROR : QVFB : setEnableScoreSync - a callback is required");
    auto store = [](bool value) {
        Value data = QVSettings().read(kDataKey);
        if (!data.isTable()) {
            data = Value(Table::make());
            QVSettings().write(kDataKey, data, true);
        }
        data.asTable()->set("enabledScoreSync", value);
        QVSettings().save();
    };
    const auto needed = permissionsFor("setScore");
    if (enabled && !hasPermissions(needed)) {
        LoginParams login;
        login.permissions = needed;
        login.callback = [store, needed, callback](const Value&) {
            const bool granted = hasPermissions(needed);
            store(granted);
            callback.call({Value(granted)});
        };
        QVFB::login(login);
        return;
    }
    store(enabled);
    engine::timerFunctions().after({Value(0), Value([callback, enabled](const Args&) {
                                                   callback.call({Value(enabled)});
                                                   return Args{};
                                               })});
}

bool QVFB::getEnableScoreSync() {
    const Value data = QVSettings().read(kDataKey);
    const Value stored = data.isTable() ? data.asTable()->get("enabledScoreSync") : Value();
    if (stored.isBoolean()) return stored.asBoolean();
    return hasPermissions(permissionsFor("setScore"));
}

namespace {
/// The store's word in the store and device name keys.
std::string storeKeyWord() {
    const auto& store = QVConfigSelectorByStore::shared().getCurrentStore();
    if (store && *store == "amazon") return "Amazon";
    if (store && *store == "microsoft") return "Microsoft";
    return "Default";
}
} // namespace

std::string QVFB::getStoreName() {
    return "QVFB Store " + storeKeyWord();
}

std::string QVFB::getSupportedDevices() {
    return "QVFB Device " + storeKeyWord();
}

void QVFB::openQuivaneFBPage() {
    sendEventHit("QV-Social", "Facebook Like", "");
    logEvent("qv_opened_facebook_page", Table::make());
    const TablePtr config = requireConfig("QVFBConfig");
    const std::string pageId = config->get("makerPageId").stringOr("");
    const std::string pageUrl = config->get("makerPageUrl").stringOr("");
    auto& system = engine::System::shared();
    const Platform& p = platform();
    bool opened = false;
    if (!pageId.empty() && (p.android || p.ios)) {
        const std::string link = (p.android ? "fb://page/" : "fb://profile/") + percentEncode(pageId);
        opened = system.canOpenURL(link) && system.openURL(link);
    }
    if (!opened && (p.android || p.ios || p.winphone) && !pageUrl.empty()) system.openURL(pageUrl);
}

} // namespace qv
