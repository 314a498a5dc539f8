#pragma once
// The backend service's substitute where its plug-in "plugin.parse" is missing (a desktop, the
// simulator): every call that takes a callback set {success, error} fails through `error` with an
// empty record 500 ms later (nothing without a set or an `error`).
//
// The record: Cloud.run(name, callbacks), User.current() (nothing), User.logInWithFacebook(params)
// (params.callbacks), and, so that the backend's set-up completes, initialize, enableLocalDatastore
// and enableAutomaticUser (doing nothing), Installation.currentInstallation() (an installation
// whose setDeviceToken does nothing and whose saveInBackground fails), Query.new(className) (a
// query whose findInBackground fails) and Object.new(className) (an object keeping its fields).
// Methods of installations, queries and objects take the object first.

#include "engine/core/Value.hpp"

namespace qv {

struct DummyQVParse {
    /// A new substitute record.
    static engine::TablePtr make();
    /// Calls `callbacks.error({})` 500 ms from now when the set has an `error` function.
    static void failLater(const engine::Value& callbacks);
};

} // namespace qv
