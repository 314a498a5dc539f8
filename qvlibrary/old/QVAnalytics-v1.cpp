/*
 * Sends named analytics events through a backend table that the constructor picks, and keeps the
 * one live facade in a function-local slot. Category and social hits are folded into a single name
 * and end in logEvent, as do engine errors and calls to the published global. Both the global's
 * log function and the module record look the facade up at call time instead of holding a pointer
 * to it. The constructor settles the backend first, because the key, the error listener and the
 * global all build on it.
 */
#include "qvlibrary/old/QVAnalytics-v1.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kEngineAnalyticsLibrary = "analytics";

// A null slot means that no facade exists. The global's log function tests for that, while
// shared() fills the slot.
std::unique_ptr<QVAnalyticsv1>& slot() {
    static std::unique_ptr<QVAnalyticsv1> facade;
    return facade;
}

/// A substitute whose two operations do nothing.
TablePtr silentBackend() {
    auto ignore = Value([](const Args&) { return Args{}; });
    return Table::of({{"init", ignore}, {"logEvent", ignore}});
}

/// The engine's analytics library as a record of its operations, or null.
TablePtr engineLibrary() {
    const auto loaded = engine::plugins::load(kEngineAnalyticsLibrary);
    if (!loaded) return nullptr;
    // The loaded library may be a table, used as it is, or an engine object, whose two operations
    // are copied into a table so that callers deal with one shape.
    if (TablePtr table = loaded->tableOr()) return table;
    if (loaded->isObject()) {
        const engine::ObjectPtr object = loaded->asObject();
        return Table::of({{"init", object->get("init")}, {"logEvent", object->get("logEvent")}});
    }
    return nullptr;
}

/// The application key of the first store flagged, in the order google, apple, amazon; false
/// with none of these flags.
std::optional<Value> storeKey() {
    // The configuration is required before the flags are read, so it is needed even when no store
    // is flagged.
    const TablePtr config = requireConfig("QVAnalyticsConfig");
    const StoreFlags& store = QVStore();
    if (store.google) return config->get("android");
    if (store.apple) return config->get("iOS");
    if (store.amazon) return config->get("amazon");
    return std::nullopt;
}

} // namespace

QVAnalyticsv1& QVAnalyticsv1::shared() {
    if (!slot()) slot() = std::make_unique<QVAnalyticsv1>();
    return *slot();
}

// unique_ptr empties itself before it destroys the object, so a log call arriving through the
// global during destruction already finds no facade.
void QVAnalyticsv1::resetShared() {
    slot().reset();
}

void QVAnalyticsv1::registerModule(ModuleRegistry& registry) {
    // Registering builds nothing; the facade is set up when the loader runs.
    registry.registerModule(kQVAnalyticsv1ModuleName,
                            [](const std::string&) { return Value(shared().moduleRecord()); });
}

QVAnalyticsv1::QVAnalyticsv1() {
    engine::log::info("Using old analytics !!!");
    const Platform& p = platform();
    if ((p.ios || p.android) && !p.simulator) backend_ = engineLibrary();
    // Covers both an excluded platform and a library that failed to load. From here on backend_ is
    // not null, which logEvent relies on.
    if (!backend_) backend_ = silentBackend();

    if (const auto key = storeKey()) {
        const Value init = backend_->get("init");
        if (init.isFunction()) {
            try {
                init.call({*key});
            } catch (const std::exception& e) {
                sendErrorHit(std::string("QVAnalytics-v1: init failed: ") + e.what());
            }
        }
    }

    // The listener holds a bare this, so it must be stopped before the facade goes; the destructor
    // does that first.
    errors_.listenToCurrent(Value([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return Args{};
        logEvent("engineError",
                 Table::of({{"error", event->get("errorMessage")}, {"stackTrace", event->get("stackTrace")}}));
        return Args{};
    }));

    // The global outlives nothing: its log reaches the facade only while the facade exists.
    published_ = Table::of({{"init", backend_->get("init")}, {"logEvent", Value([](const Args& args) {
                                 const std::string name = args.empty() ? std::string() : args[0].toString();
                                 if (slot()) slot()->logEvent(name, args.size() > 1 ? args[1].tableOr() : nullptr);
                                 return Args{};
                             })}});
    setGlobal("analytics", Value(published_));
}

QVAnalyticsv1::~QVAnalyticsv1() {
    errors_.stop();
    // The global is cleared only if it still holds this facade's table, so a value that other code
    // has put there since is kept.
    if (getGlobal("analytics") == Value(published_)) setGlobal("analytics", Value());
}

std::string QVAnalyticsv1::eventName(const Value& category, const Value& action, const Value& label,
                                     const Value& value) {
    std::string name = category.toString() + "-" + action.toString();
    // An absent label leaves no gap: "Shop", "Buy", no label and the value 3 give "Shop-Buy-3".
    if (label.truthy()) name += "-" + label.toString();
    if (value.truthy()) name += "-" + value.toString();
    return name;
}

void QVAnalyticsv1::sendEventHit(const Value& category, const Value& action, const Value& label,
                                 const Value& value) {
    logEvent(eventName(category, action, label, value));
}

void QVAnalyticsv1::sendSocialHit(const Value& network, const Value& action, const Value& target) {
    // The target takes the label's place and the value is nil, so a social name has at most three
    // parts.
    sendEventHit(network, action, target, Value());
}

void QVAnalyticsv1::logEvent(const std::string& name, const TablePtr& parameters) {
    if (configQV().debug) {
        engine::log::info(name);
        if (parameters) QVLegacyNetwork::debugDump("parameters of " + name + ":", Value(parameters));
        return;
    }
    const Value log = backend_->get("logEvent");
    Args args{Value(name)};
    if (parameters) args.push_back(Value(parameters));
    try {
        log.call(args);
    } catch (...) {
        // The report calls the backend directly and not logEvent, so a backend that keeps failing
        // cannot cause endless recursion.
        try {
            log.call({Value("analyticsError"), Value(Table::of({{"event", name}}))});
        } catch (...) {
            // The report of a failed log is dropped when it fails too.
        }
    }
}

TablePtr QVAnalyticsv1::moduleRecord() {
    // The record may be kept by a caller past a restarted library: it reaches the facade of the
    // moment, made anew when needed.
    return Table::of({{"sendEventHit", Value([](const Args& a) {
                           // Arguments left out are read as nil, so a call with two arguments
                           // gives a name of just category and action.
                           auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                           shared().sendEventHit(at(0), at(1), at(2), at(3));
                           return Args{};
                       })},
                      {"sendSocialHit", Value([](const Args& a) {
                           auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                           shared().sendSocialHit(at(0), at(1), at(2));
                           return Args{};
                       })}});
}

} // namespace qv
