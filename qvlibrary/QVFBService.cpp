/*
 * Keeps a local copy of the user's Facebook profile, pictures, inbound requests and friends list
 * in a notifying store, and refreshes it from QVFB. Fetch methods start a request and return; the
 * callback then passes its result through storeValue, which filters out unusable values before the
 * store is written. Login and logout arrive as notifications, so start() has to run before the
 * service reacts to either. Callbacks hold weak pointers and do nothing once the service is gone.
 */
#include "qvlibrary/QVFBService.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAsyncData.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <map>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using engine::files::Folder;

namespace {

// These names are saved inside picture entries and turned back into paths later. Renaming one
// would leave already saved entries pointing to no folder.
const std::pair<Folder, const char*> kFolderNames[] = {{Folder::Caches, "CachesDirectory"},
                                                       {Folder::Documents, "DocumentsDirectory"},
                                                       {Folder::Resource, "ResourceDirectory"},
                                                       {Folder::Temporary, "TemporaryDirectory"}};

// Finds the folder whose full path equals the given one exactly; a subfolder does not match.
// Saving the name instead of the path lets pictureFileExists ask for the folder's current path
// each time.
std::string folderNameOf(const std::string& path) {
    for (const auto& [folder, name] : kFolderNames)
        if (engine::files::folderPath(folder) == path) return name;
    return "";
}

// Rebuilds the path from the saved directory name and filename. An entry that is not a table, has
// no filename or names an unknown directory counts as missing.
bool pictureFileExists(const Value& entry) {
    const TablePtr picture = entry.tableOr();
    if (!picture) return false;
    const std::string directory = picture->get("directory").stringOr("");
    const std::string filename = picture->get("filename").stringOr("");
    for (const auto& [folder, name] : kFolderNames)
        if (directory == name && !filename.empty())
            return engine::files::exists(engine::files::folderPath(folder) + "/" + filename);
    return false;
}

// Nil and non-table values are not errors here, so a caller that needs a real result must check
// for a table as well, as onLoginFinished does.
bool isErrorValue(const Value& value) {
    const TablePtr t = value.tableOr();
    return t && t->get("isError").truthy();
}

/// One text for equal decoded data, so deep equality is a comparison of texts.
std::string canonicalData(const Value& data) {
    // Request data may be a JSON string or an already decoded value. The string {"b":2,"a":1} and
    // a table with a=1 and b=2 both end up as the same text, because strings are decoded first and
    // keys are sorted. A string that is not valid JSON is compared as the string itself.
    Value decoded = data;
    if (data.isString()) {
        auto result = engine::json::decode(data.asString());
        if (result.ok()) decoded = result.value;
    }
    engine::json::EncodeOptions options;
    options.sortKeys = true;
    return engine::json::encode(decoded, options).value_or(data.toString());
}

} // namespace

std::shared_ptr<QVFBService> QVFBService::new_(const TablePtr& config) {
    return std::make_shared<QVFBService>(config);
}

QVFBService::QVFBService(const TablePtr& config) {
    // The copy keeps the defaults set below out of the caller's table.
    config_ = config ? config->deepCopy() : Table::make();
    if (!config_->get("filename").isString()) config_->set("filename", kDefaultFilename);
    // A single prefix string or a list of prefixes is accepted; anything else is replaced by the
    // default.
    const Value prefix = config_->get("notificationsPrefix");
    if (!prefix.isString() && !engine::isList(prefix.tableOr())) config_->set("notificationsPrefix", kDefaultPrefix);

    // The store announces exactly the four data keys, a key without value included.
    auto notifications = Table::make();
    for (const char* key : kDataKeys)
        notifications->set(key, true);
    auto storeConfig = Table::of({{"filename", config_->get("filename")},
                                  {"notificationsPrefix", config_->get("notificationsPrefix")},
                                  {"dataNotifications", Value(notifications)},
                                  {"shouldNotifyNils", true},
                                  {"staticFields", true}});
    store_ = QVAsyncData::new_(storeConfig);
}

// Removes only the listener. Saving through hibernateData happens in stop(), not here.
QVFBService::~QVFBService() {
    if (!listenerDefinition_.isNil()) QVNotification::shared().deregister(listenerDefinition_);
}

// Listeners are registered before connect() so that the login result cannot be missed, and saved
// data is restored first so that fetched data replaces it and not the reverse. A repeated call
// keeps the existing registration but restores the data again.
void QVFBService::start() {
    if (listenerDefinition_.isNil()) {
        // A strong pointer in the listener would keep the service alive for as long as it is
        // registered, and the destructor that deregisters it would never run. This also requires
        // the service to be owned by a shared_ptr, as new_ ensures.
        std::weak_ptr<QVFBService> weak = weak_from_this();
        Value loginFinished([weak](const Args& args) {
            // (subject, request, event)
            if (auto self = weak.lock())
                self->onLoginFinished(args.size() > 1 ? args[1] : Value(), args.size() > 2 ? args[2] : Value());
            return Args{};
        });
        Value logoutBegan([weak](const Args&) {
            if (auto self = weak.lock()) self->onLogoutBegan();
            return Args{};
        });
        // {"QVFB", "requestFinished", FB_LOGIN} and {"QVFB", "requestBegan", FB_LOGOUT}
        listenerDefinition_ = Value(Table::of(
            {{"QVFB", Value(Table::of({{"requestFinished", Value(Table::of({{Value(QVFB::FB_LOGIN), loginFinished}}))},
                                       {"requestBegan", Value(Table::of({{Value(QVFB::FB_LOGOUT), logoutBegan}}))}}))}}));
        QVNotification::shared().register_(listenerDefinition_);
    }
    started_ = true;
    store_->restoreLocalData();
    if (QVFB::didLogin() && !requireConfig("QVFBConfig")->get("dontReconnectOnStart").truthy()) connect();
}

void QVFBService::stop() {
    // Only a started service has data to save: a second stop, or one before any start, would
    // write its empty store over the file.
    if (!started_) return;
    if (!listenerDefinition_.isNil()) {
        QVNotification::shared().deregister(listenerDefinition_);
        // Going back to nil lets a later start() register again and keeps the destructor from
        // deregistering twice.
        listenerDefinition_ = Value();
    }
    started_ = false;
    store_->hibernateData();
}

// The outcome is not returned here; it reaches onLoginFinished through the listener.
void QVFBService::connect() {
    QVFB::login();
}

void QVFBService::disconnect() {
    QVFB::logout();
}

// Announces the state through the store's notifications without writing it as data.
void QVFBService::postLoggedIn(bool loggedIn) {
    store_->notifyWithPrefix(Value("loggedIn"), Value(loggedIn), Value("loggedIn"));
}

void QVFBService::onLoginFinished(const Value& request, const Value& event) {
    const bool success = event.isTable() && !isErrorValue(event);
    const bool additional = request.isObject() && request.asObject()->get("additionalPermissions").truthy();
    // A request for additional permissions leaves the profile and session alone, whatever its
    // result. For an ordinary login, success fetches the profile and failure logs out.
    if (!additional) {
        if (success)
            fetchUserInfo(Table::of({{"disconnectOnFailure", true}}));
        else
            disconnect();
    }
    postLoggedIn(success);
}

void QVFBService::onLogoutBegan() {
    // Clearing comes first, so an observer of loggedIn=false that reads the store no longer finds
    // the previous user's data.
    store_->clearLocalDataAndSave();
    postLoggedIn(false);
}

// Gatekeeper for fetched results: nil, error tables, unsupported types and, unless emptyAllowed is
// set, empty tables are dropped, leaving the stored value as it was. A failed fetch therefore does
// not wipe good data. False and 0 do get stored.
void QVFBService::storeValue(const std::string& key, const Value& value, bool emptyAllowed) {
    if (value.isNil()) return;
    if (const TablePtr table = value.tableOr()) {
        if (table->get("isError").truthy()) return;
        if (table->empty() && !emptyAllowed) return;
    } else if (!value.isString() && !value.isNumber() && !value.isBoolean()) {
        return;
    }
    store_->writeLocalDataAndSave(Value(key), value);
}

// Drops pictures whose files no longer exist before announcing, so observers are not sent entries
// without a file. The direct write, unlike storeValue with its filter, also saves an empty result
// when no file is left.
void QVFBService::broadcastCurrentState() {
    if (const TablePtr pictures = store_->getLocalData("pictures").tableOr()) {
        auto kept = Table::make();
        for (const auto& [user, entry] : *pictures)
            if (pictureFileExists(entry)) kept->set(user, entry);
        store_->writeLocalDataAndSave(Value("pictures"), Value(kept));
    }
    store_->notifyAllCurrentData();
}

void QVFBService::fetchUserInfo(const TablePtr& given) {
    const bool disconnectOnFailure = given && given->get("disconnectOnFailure").truthy();
    // The request may outlive the service, hence the weak pointer that the callback has to lock
    // first.
    std::weak_ptr<QVFBService> weak = weak_from_this();
    QVFB::getUserInfo(Table::of({{"userId", "me"}, {"callback", Value([weak, disconnectOnFailure](const Args& args) {
                                     auto self = weak.lock();
                                     if (!self) return Args{};
                                     const Value result = args.empty() ? Value() : args[0];
                                     self->storeValue("userInfo", result);
                                     if (disconnectOnFailure && !result.truthy()) self->disconnect();
                                     return Args{};
                                 })}}));
}

// Keeps the first request for each pair of sender and data, and asks for the later ones to be
// deleted. The same data from two different senders is not a duplicate.
TablePtr QVFBService::removeDuplicates(const TablePtr& requests) {
    std::map<std::string, std::vector<std::string>> retained; // sender -> canonical data
    std::vector<std::size_t> duplicates;
    const auto list = requests->listValues();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TablePtr request = list[i].tableOr();
        const TablePtr from = request ? request->get("from").tableOr() : nullptr;
        const Value sender = from ? from->get("id") : Value();
        const Value data = request ? request->get("data") : Value();
        // Without a sender or data there is nothing to compare: the request is kept.
        if (sender.isNil() || data.isNil()) continue;
        auto& seen = retained[sender.toString()];
        const std::string canonical = canonicalData(data);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end())
            duplicates.push_back(i);
        else
            seen.push_back(canonical);
    }
    // Removal works on a copy, so the list passed in keeps its entries and the collected indexes
    // stay valid.
    auto result = requests->shallowCopy();
    // Going from the back keeps earlier positions correct. The indexes count from 0 and removeAt
    // from 1: duplicates at 1 and 3 remove position 4, then position 2.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
        const Value request = list[*it];
        // The deletion result is only logged; the duplicate leaves the returned list either way.
        deleteRequest(request.tableOr(), Value([request](const Args& args) {
                          if (args.empty() || !args[0].truthy())
                              engine::log::info("Delete request ERROR " +
                                                engine::json::encode(request).value_or(request.toString()));
                          return Args{};
                      }));
        result->removeAt(*it + 1);
    }
    return result;
}

void QVFBService::fetchInboundRequests(const TablePtr& given) {
    const bool filter = given && given->get("filterDuplicatedRequests").truthy();
    std::weak_ptr<QVFBService> weak = weak_from_this();
    QVFB::getReceivedRequests(Table::of({{"userId", "me"}, {"callback", Value([weak, filter](const Args& args) {
                                             auto self = weak.lock();
                                             if (!self) return Args{};
                                             TablePtr list = args.empty() ? nullptr : args[0].tableOr();
                                             if (list && !list->get("isError").truthy() && filter)
                                                 list = self->removeDuplicates(list);
                                             // Starts as an error marker, which storeValue
                                             // ignores. A failed or empty answer thus leaves the
                                             // stored requests unchanged.
                                             Value kept = Value(Table::of({{"isError", true}}));
                                             if (list && !list->empty() && !list->get("isError").truthy()) {
                                                 auto withData = Table::make();
                                                 for (const Value& request : list->listValues()) {
                                                     const TablePtr r = request.tableOr();
                                                     // Requests without data are deleted instead of kept;
                                                     // entries that are not tables arrive as null, which
                                                     // deleteRequest ignores.
                                                     if (r && !r->get("data").isNil())
                                                         withData->push(request);
                                                     else
                                                         self->deleteRequest(r);
                                                 }
                                                 kept = Value(withData);
                                             }
                                             self->storeValue("inboundRequests", kept);
                                             return Args{};
                                         })}}));
}

void QVFBService::fetchPicture(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr profile = store_->getLocalData("userInfo").tableOr();
    const Value profileId = profile ? profile->get("id") : Value();
    const Value givenId = params->get("userId");
    // An explicit userId wins over the id in the stored profile. With neither, the request below
    // asks for "me".
    const Value userId = !givenId.isNil() ? givenId : profileId;
    const std::string key = userId.isNil() ? std::string() : userId.toString();
    const Value width = params->get("width").isNil() ? Value(40) : params->get("width");
    const Value height = params->get("height").isNil() ? Value(40) : params->get("height");

    const TablePtr stored = store_->getLocalData("pictures").tableOr();
    // Skips the download only if the picture is in the store and was fetched by this service
    // instance. A restored picture is thus fetched again once, and one cleared by logout is
    // fetched again although its key is still in picturesFetched_. Size is not compared: after a
    // 40 by 40 fetch, a call for 100 by 100 also stops here unless ignoreSessionCache is set.
    if (!params->get("ignoreSessionCache").truthy() && stored && stored->has(Value(key)) &&
        picturesFetched_.count(key)) {
        std::weak_ptr<QVFBService> weak = weak_from_this();
        // Observers still get a pictures notification on a cache hit, sent through a timer with
        // delay 0.
        engine::timerFunctions().after({Value(0), Value([weak](const Args&) {
                                                       if (auto self = weak.lock())
                                                           self->store_->sendDataNotification(Value("pictures"));
                                                       return Args{};
                                                   })});
        return;
    }
    std::weak_ptr<QVFBService> weak = weak_from_this();
    QVFB::getPicture(Table::of(
        {{"userId", userId.isNil() ? Value("me") : userId},
         {"requestParams", Value(Table::of({{"width", width}, {"height", height}}))},
         {"callback", Value([weak, key, width, height](const Args& args) {
              auto self = weak.lock();
              if (!self) return Args{};
              const TablePtr file = args.empty() ? nullptr : args[0].tableOr();
              Value value = Value(Table::of({{"isError", true}}));
              if (file && file->get("filename").isString()) {
                  // Reads the pictures now, not when the request was made. If fetches for users A
                  // and B overlap, the later callback sees the other's entry and adds to it
                  // instead of overwriting it.
                  const TablePtr current = self->store_->getLocalData("pictures").tableOr();
                  TablePtr pictures = current ? current->deepCopy() : Table::make();
                  pictures->set(Value(key), Value(Table::of(
                                                {{"filename", file->get("filename")},
                                                 {"directory", folderNameOf(file->get("baseDirectory").stringOr(""))},
                                                 {"width", width},
                                                 {"height", height}})));
                  // Marked only on success, so a failed fetch is tried again on the next call.
                  self->picturesFetched_.insert(key);
                  value = Value(pictures);
              }
              self->storeValue("pictures", value);
              return Args{};
          })}}));
}

// Unlike the other fetch methods, this one requires params.
void QVFBService::fetchUserFriendsList(const TablePtr& params) {
    assertThat(params != nullptr, "ERROR : QVFBService : fetchUserFriendsList - params must be a table");
    std::weak_ptr<QVFBService> weak = weak_from_this();
    QVFB::getUserFriendsWithApp(Table::of({{"fields", params->get("fields")}, {"callback", Value([weak](const Args& args) {
                                               auto self = weak.lock();
                                               const TablePtr list = args.empty() ? nullptr : args[0].tableOr();
                                               if (!self || !list || !list->isList()) return Args{};
                                               logEvent("qv_fb_friends",
                                                        Table::of({{"qv_number_of_friends", list->length()}}));
                                               // Empty is allowed here: having no friends with the
                                               // app is a valid answer and must replace an older
                                               // list.
                                               self->storeValue("friendsList", Value(list), true);
                                               return Args{};
                                           })}}));
}

void QVFBService::sendRequest(const TablePtr& request, const Value& callback) {
    // The dialog gets its own copy, so changes to it do not reach the caller's table.
    QVFB::showRequestDialog(Table::of({{"requestParams", request ? Value(request->deepCopy()) : Value()},
                                       {"callback", callback}}));
}

// Null, empty and error requests are ignored. The local entry is removed at once, without waiting
// for the remote result. With doNotDeleteLocal the stored list is left to the caller.
void QVFBService::deleteRequest(const TablePtr& request, const Value& callback, bool doNotDeleteLocal) {
    if (!request || request->empty() || request->get("isError").truthy()) return;
    QVFB::deleteRequest(Table::of({{"request", Value(request)}, {"callback", callback}}));
    if (doNotDeleteLocal) return;
    const TablePtr stored = store_->getLocalData("inboundRequests").tableOr();
    auto kept = Table::make();
    bool removed = false;
    if (stored) {
        for (const Value& entry : stored->listValues()) {
            const TablePtr e = entry.tableOr();
            // Only the first entry with the id goes: deleting 7 from 7, 8, 7 leaves 8, 7.
            if (!removed && e && e->get("id") == request->get("id")) {
                removed = true;
                continue;
            }
            kept->push(entry);
        }
    }
    store_->writeLocalDataAndSave(Value("inboundRequests"), Value(kept));
}

// Asks for every remote deletion without touching the stored list, then empties it with a single
// write. Five entries mean five deletions and one save, not five.
void QVFBService::deleteAllInboundRequests() {
    const TablePtr stored = store_->getLocalData("inboundRequests").tableOr();
    if (!stored) return;
    const auto entries = stored->listValues();
    for (const Value& entry : entries)
        deleteRequest(entry.tableOr(), Value(), true);
    if (!entries.empty()) store_->writeLocalDataAndSave(Value("inboundRequests"), Value(Table::make()));
}

namespace {
std::shared_ptr<QVFBService>& sharedService() {
    // Returned by reference so that singleton() and resetSingleton() change the same pointer.
    static std::shared_ptr<QVFBService> service;
    return service;
}
} // namespace

std::shared_ptr<QVFBService> QVFBService::singleton() {
    auto& service = sharedService();
    if (!service) {
        // Assigned before start(), so code that runs during start() and calls singleton() gets
        // this instance instead of creating another.
        service = new_();
        service->start();
    }
    return service;
}

// Gives up only this reference and does not call stop(). Other owners keep the old instance alive
// and listening, while the next singleton() call creates and starts a new one.
void QVFBService::resetSingleton() {
    sharedService().reset();
}

} // namespace qv
