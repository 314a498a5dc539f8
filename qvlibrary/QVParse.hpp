#pragma once
// The backend service: sets up the backend's native plug-in "plugin.parse" (DummyQVParse where it
// is missing) and gives the plug-in's own record extended with the library's additions.
//
// The plug-in is a record of functions and sub-records: initialize(appId, clientKey),
// enableLocalDatastore(), enableAutomaticUser(), Installation.currentInstallation(), Push.subscribe
// (channel), Query.new(className), Object.new(className), Cloud.run, User.*, FacebookUtils.*.
// Installations, queries and backend objects are records (or engine objects) whose methods take
// the object first: installation:setDeviceToken(token), installation:saveInBackground(callbacks),
// query:setLimit(n), query:setSkip(n), query:findInBackground(callbacks), object:get(key),
// object:set(key, value). Callback sets are records {success, error}.
//
// Configuration "QVParseConfig" (loading stops without it): appId, clientKey (settings),
// enableLocalDatastore, enableAutomaticUser, userVersion (a number; required).
//
// Additions: ErrorCodes, registerPush(), callCallback(field, callbacks), combineCallbacks(new,
// original), Query.findAll({query, step (100), callbacks}), Object.createProxy(object),
// Object.createTableProxy(t), and failing substitutes of FacebookUtils.isLinked / unlink / logIn and
// User.logInWithFacebook where the plug-in lacks them.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVParseModule = "qvlibrary.QVParse";
inline constexpr const char* kParsePluginName = "plugin.parse";

struct QVParse {
    /// The set-up; gives the extended plug-in record. Stops with an assertion without
    /// "QVParseConfig" or with a userVersion that is not a number.
    static engine::TablePtr load();
    /// The loaded record, or null.
    static engine::TablePtr loaded();
    static void resetShared();
    /// The module "qvlibrary.QVParse" (loading it runs load()).
    static void registerModule(ModuleRegistry& registry);

    /// The backend's error codes by name.
    static engine::TablePtr errorCodes();
    /// A function calling callbacks[field] with its own arguments (nothing when it is missing).
    static engine::Value callCallback(const std::string& field, const engine::Value& callbacks);
    /// A callback set whose success and error call the new set's function, then the original's,
    /// giving the latter's results.
    static engine::TablePtr combineCallbacks(const engine::Value& newCallbacks, const engine::Value& originalCallbacks);
    /// Fetches every result of params.query, params.step at a time; success(all) once, or
    /// error(backend error) at the first failed page.
    static void findAll(const engine::TablePtr& params);
    /// A view of one backend object: reads and writes go to the object's fields.
    static engine::Value createProxy(const engine::Value& object);
    /// A read-only view of a record of backend objects; each read gives a fresh createProxy.
    static engine::Value createTableProxy(const engine::TablePtr& objects);
    /// Calls object:name(args...) and gives its results (nothing without such a method).
    static engine::Args callMethod(const engine::Value& object, const std::string& name, engine::Args args = {});
};

} // namespace qv
