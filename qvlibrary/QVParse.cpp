/*
 * Loads the Parse plug-in, or its dummy, as a module record and extends that record with helpers
 * for callbacks, paged queries, proxies and push registration. load checks the configuration,
 * initializes the plug-in, saves the current installation, adds the helpers and finally stores the
 * record with its notification listener in one shared slot. Calls into plug-in objects mostly go
 * through callMethod, which looks functions up by name at the time of the call. The helpers set on
 * the module are thin adapters that unpack positional arguments for the static methods here.
 */
#include "qvlibrary/QVParse.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/services/Push.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPluginWrappers/DummyQVParse.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTableProxy.hpp"

#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Keeps the module and its notification listener together, so replacing or resetting the slot
// drops both at once.
struct Loaded {
    TablePtr module;
    RuntimeListener notifications{"notification"};
};

std::unique_ptr<Loaded>& slot() {
    static std::unique_ptr<Loaded> loaded;
    return loaded;
}

// Reads a member from either a plain record or a native object. Any other value, nil included,
// gives nil, so callers can test the result without checking the type first.
Value field(const Value& record, const std::string& name) {
    if (record.isTable()) return record.asTable()->get(name);
    if (record.isObject()) return record.asObject()->get(name);
    return {};
}

// Creates and attaches the named record when the module has none or holds something else under
// that name, so helpers can be added whichever module was loaded.
TablePtr subRecord(const TablePtr& module, const char* name) {
    TablePtr sub = module->get(name).tableOr();
    if (!sub) {
        sub = Table::make();
        module->set(name, sub);
    }
    return sub;
}

Value fn(std::function<Args(const Args&)> body) {
    return Value(std::move(body));
}

/// One fetch of every result: the state the pages share.
struct FetchAll {
    Value query;
    double step = 100;
    Value callbacks;
    TablePtr results = Table::make();
    double skip = 0;
};

// Asks for one page and, from its success callback, for the next. The callbacks share ownership of
// the fetch, which keeps the query and the collected results alive between pages.
void fetchPage(const std::shared_ptr<FetchAll>& fetch) {
    QVParse::callMethod(fetch->query, "setLimit", {fetch->step});
    QVParse::callMethod(fetch->query, "setSkip", {fetch->skip});
    auto pageCallbacks = Table::of(
        {{"success", fn([fetch](const Args& args) -> Args {
              std::size_t count = 0;
              if (const TablePtr page = args.empty() ? nullptr : args[0].tableOr()) {
                  for (const Value& result : page->listValues()) {
                      fetch->results->push(result);
                      ++count;
                  }
              }
              // A page shorter than the step is the last. With step 100, 250 matches arrive as
              // 100, 100 and 50; 200 matches take a third, empty page to finish. An answer without
              // a result list counts as empty and ends the fetch too.
              if (static_cast<double>(count) < fetch->step) {
                  const Value success = field(fetch->callbacks, "success");
                  if (success.isFunction()) success.call({Value(fetch->results)});
                  return {};
              }
              fetch->skip += fetch->step;
              fetchPage(fetch);
              return {};
          })},
         {"error", fn([fetch](const Args& args) -> Args {
              // An error on any page ends the fetch. The caller gets the plug-in's error
              // arguments, not the results gathered from earlier pages.
              const Value error = field(fetch->callbacks, "error");
              if (error.isFunction()) error.call(args);
              return {};
          })}});
    QVParse::callMethod(fetch->query, "findInBackground", {Value(pageCallbacks)});
}

} // namespace

// Puts the object in front of the arguments, as the receiver the method expects. A missing method
// is passed over silently with an empty result, so a caller that needs the method has to check for
// it beforehand.
Args QVParse::callMethod(const Value& object, const std::string& name, Args args) {
    const Value method = field(object, name);
    if (!method.isFunction()) return {};
    args.insert(args.begin(), object);
    return method.call(args);
}

// Builds a new record on every call, so changing one result does not affect another.
TablePtr QVParse::errorCodes() {
    return Table::of({{"OtherCause", -1},
                      {"ObjectNotFound", 101},
                      {"MissingObjectId", 104},
                      {"ObjectTooLarge", 116},
                      {"Timeout", 124},
                      {"InvalidEmailAddress", 125},
                      {"DuplicateValue", 137},
                      {"ScriptFailed", 141},
                      {"ValidationFailed", 142},
                      {"RequestLimitExceeded", 155},
                      {"UsernameMissing", 200},
                      {"PasswordMissing", 201},
                      {"UsernameTaken", 202},
                      {"EmailTaken", 203},
                      {"EmailMissing", 204},
                      {"EmailNotFound", 205},
                      {"SessionMissing", 206},
                      {"MustCreateUserThroughSignup", 207},
                      {"AccountAlreadyLinked", 208},
                      {"InvalidSessionToken", 209},
                      {"LinkedIdMissing", 250},
                      {"InvalidLinkedSession", 251},
                      {"UserIsMissing", 8800},
                      {"UserIsNotAuthenticated", 8801},
                      {"UserIsNotOwnerOfObject", 8802},
                      {"MultipleActiveSessions", 8900}});
}

// The callback is looked up when the returned function runs, not when it is made. A missing
// callback record or entry turns the call into a no-op, so the result can be handed out without
// checks.
Value QVParse::callCallback(const std::string& name, const Value& callbacks) {
    return fn([name, callbacks](const Args& args) -> Args {
        const Value callback = field(callbacks, name);
        if (!callback.isFunction()) return {};
        return callback.call(args);
    });
}

// Both callbacks receive the same arguments, the new one first. Only the original's results are
// returned; those of the new one are dropped.
TablePtr QVParse::combineCallbacks(const Value& newCallbacks, const Value& originalCallbacks) {
    auto both = [&](const std::string& name) {
        // The inner function copies the name and both callback records, because it outlives this
        // call and the references held by the enclosing lambda.
        return fn([name, newCallbacks, originalCallbacks](const Args& args) -> Args {
            callCallback(name, newCallbacks).call(args);
            return callCallback(name, originalCallbacks).call(args);
        });
    };
    return Table::of({{"success", both("success")}, {"error", both("error")}});
}

void QVParse::findAll(const TablePtr& params) {
    if (!params || params->get("query").isNil()) raiseError("QVParse", "findAll", "a query is required");
    auto fetch = std::make_shared<FetchAll>();
    fetch->query = params->get("query");
    fetch->step = params->get("step").numberOr(100);
    // A step of 0 would never finish: the end test compares the page's count with the step, and 0
    // < 0 is false even for an empty page.
    if (fetch->step < 1) raiseError("QVParse", "findAll", "step must be at least 1");
    fetch->callbacks = params->get("callbacks");
    fetchPage(fetch);
}

// The view's own record is an empty placeholder; reads and writes go to the object's get and set
// methods. An object without get reads as nil, and one without set ignores writes.
Value QVParse::createProxy(const Value& object) {
    auto view = QVTableProxy::new_(Table::make());
    view->setLookup([object](TableView&, const Value& key) -> Value {
        const Args got = callMethod(object, "get", {key});
        return got.empty() ? Value() : got[0];
    });
    view->setWriteHandler(
        [object](TableView&, const Value& key, const Value& value) { callMethod(object, "set", {key, value}); });
    return Value(view);
}

Value QVParse::createTableProxy(const TablePtr& objects) {
    auto view = QVTableProxy::new_(objects ? objects : Table::make());
    view->setLookup([](TableView& self, const Value& key) -> Value {
        const Value object = self.record()->get(key);
        // Each read wraps the object anew, so reading a key twice gives two views that forward to
        // the same object.
        return object.isNil() ? Value() : createProxy(object);
    });
    view->setWriteHandler(QVTableProxy::readOnlyNewIndex);
    return Value(view);
}

// Runs in a fixed order: module, configuration checks, plug-in start, installation, listener,
// helpers. The slot is filled last, so an error raised on the way leaves loaded() returning what
// it returned before.
TablePtr QVParse::load() {
    std::string error;
    std::optional<Value> plugin = engine::plugins::load(kParsePluginName, &error);
    TablePtr module;
    // A plug-in that loads but is not a record is treated like a missing one, since everything
    // below sets fields on the module.
    if (plugin && plugin->isTable()) {
        module = plugin->asTable();
    } else {
        engine::log::info("QVParse: plugin.parse is unavaiable, using DummyQVParse");
        module = DummyQVParse::make();
    }
    QVFB::load();

    const Value config = require(configQV().libConfigPath + "QVParseConfig");
    if (!config.isTable()) raiseError("QVParse", "load", "QVParseConfig not found");
    const TablePtr settings = config.asTable();
    const Value userVersion = settings->get("userVersion");
    // A bad version stops the load before initialize is called, so the plug-in is never started
    // with a configuration that failed this check.
    if (!userVersion.isNumber())
        raiseAssertion("QVParse :: ERROR :: Bad QVParseConfig.userVersion, expected number, got " +
                       std::string(userVersion.typeName()) + " instead.");

    module->set("ErrorCodes", errorCodes());
    // The Parse SDK requires the local datastore to be enabled before initialize, so this step
    // cannot move below it.
    if (settings->get("enableLocalDatastore").truthy())
        if (const Value enable = module->get("enableLocalDatastore"); enable.isFunction()) enable.call();
    if (const Value initialize = module->get("initialize"); initialize.isFunction())
        initialize.call({settings->get("appId"), settings->get("clientKey")});
    if (settings->get("enableAutomaticUser").truthy())
        if (const Value enable = module->get("enableAutomaticUser"); enable.isFunction()) enable.call();

    const TablePtr installations = subRecord(module, "Installation");
    safeCall(fn([installations](const Args&) -> Args {
        const Value current = installations->get("currentInstallation");
        const Value installation = current.isFunction() ? current.call1() : Value();
        // callMethod would skip a missing saveInBackground without a word; this check turns that
        // case into an error.
        if ((!installation.isTable() && !installation.isObject()) || !field(installation, "saveInBackground").isFunction())
            raiseError("QVParse", "load", "the current installation is not an installation of the plug-in");
        callMethod(installation, "saveInBackground");
        return {};
    }));

    auto loaded = std::make_unique<Loaded>();
    loaded->module = module;
    loaded->notifications.setListener(fn([installations](const Args& args) -> Args {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        // Only a remote registration on iOS with a text token gets through; other notifications
        // leave the installation untouched.
        if (!event || !platform().ios || event->get("type") != Value("remoteRegistration")) return {};
        const Value token = event->get("token");
        if (!token.isString()) return {};
        // The installation is fetched again for each registration instead of being kept from load.
        // If there is none, both calls below do nothing.
        const Value current = installations->get("currentInstallation");
        const Value installation = current.isFunction() ? current.call1() : Value();
        callMethod(installation, "setDeviceToken", {token});
        callMethod(installation, "saveInBackground");
        return {};
    }));
    loaded->notifications.followCurrentRuntime();

    const TablePtr push = subRecord(module, "Push");
    // The closure holds the Push record weakly; once that record is gone, the Android branch does
    // nothing.
    std::weak_ptr<Table> weakPush = push;
    module->set("registerPush", fn([weakPush](const Args&) -> Args {
                    if (platform().ios) {
                        engine::PushNotifications::shared().registerForRemoteNotifications();
                    } else if (const TablePtr channels = weakPush.lock(); channels && platform().android) {
                        const Value subscribe = channels->get("subscribe");
                        if (subscribe.isFunction()) subscribe.call({""});
                    }
                    return {};
                }));
    module->set("callCallback", fn([](const Args& args) -> Args {
                    // Missing arguments become an empty name or nil callbacks, so the call still
                    // returns a function.
                    return {callCallback(args.empty() ? "" : args[0].toString(), args.size() > 1 ? args[1] : Value())};
                }));
    module->set("combineCallbacks", fn([](const Args& args) -> Args {
                    return {Value(combineCallbacks(args.empty() ? Value() : args[0], args.size() > 1 ? args[1] : Value()))};
                }));
    subRecord(module, "Query")->set("findAll", fn([](const Args& args) -> Args {
                                        // A first argument that is not a record reaches findAll as
                                        // null and raises its missing query error.
                                        findAll(args.empty() ? nullptr : args[0].tableOr());
                                        return {};
                                    }));
    const TablePtr objects = subRecord(module, "Object");
    objects->set("createProxy", fn([](const Args& args) -> Args { return {createProxy(args.empty() ? Value() : args[0])}; }));
    objects->set("createTableProxy",
                 fn([](const Args& args) -> Args { return {createTableProxy(args.empty() ? nullptr : args[0].tableOr())}; }));

    // Social-login substitutes where the plug-in lacks the call.
    auto failWithParams = fn([](const Args& args) -> Args {
        // The caller's callbacks sit inside the first argument; without a record there, the
        // substitute returns without reporting anything.
        if (!args.empty() && args[0].isTable()) DummyQVParse::failLater(args[0].asTable()->get("callbacks"));
        return {};
    });
    const TablePtr facebook = subRecord(module, "FacebookUtils");
    // Each substitute is set only where no function exists, so the plug-in's own calls are kept.
    if (!facebook->get("isLinked").isFunction()) facebook->set("isLinked", fn([](const Args&) -> Args { return {false}; }));
    for (const char* name : {"unlink", "logIn"})
        if (!facebook->get(name).isFunction()) facebook->set(name, failWithParams);
    const TablePtr users = subRecord(module, "User");
    if (!users->get("logInWithFacebook").isFunction()) users->set("logInWithFacebook", failWithParams);

    // The registration listener refers to the record's installations only, so the record and its
    // listener do not hold each other.
    slot() = std::move(loaded);
    return module;
}

// Null until a load has completed and again after resetShared; asking does not start a load.
TablePtr QVParse::loaded() {
    return slot() ? slot()->module : nullptr;
}

void QVParse::resetShared() {
    slot().reset();
}

void QVParse::registerModule(ModuleRegistry& registry) {
    // Only a loader is handed over here; the slot is filled when the registry runs it, and each
    // run builds the module afresh and replaces the stored one.
    registry.registerModule(kQVParseModule, [](const std::string&) { return Value(load()); });
}

} // namespace qv
