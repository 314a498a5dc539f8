/*
 * Builds nested tables whose functions stand in for a backend client. Calls that need no answer
 * return no values; calls with a callback set reach failLater, which reports the failure from a
 * timer, so the caller has already returned when `error` runs. The tables hold their state in
 * closures, and each make() call builds a separate record.
 */
#include "qvlibrary/QVPluginWrappers/DummyQVParse.hpp"

#include "qvlibrary/QVTimer.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kFailureDelayMs = 500;

Value nothing() {
    return Value([](const Args&) -> Args { return {}; });
}

/// A method whose callback set is argument `position` (0-based) and fails.
Value failing(std::size_t position) {
    return Value([position](const Args& args) -> Args {
        // Position 1 is the second argument: in Cloud.run(name, callbacks) the name comes first,
        // in saveInBackground(object, callbacks) the object does. A call with fewer arguments does
        // nothing.
        if (args.size() > position) DummyQVParse::failLater(args[position]);
        return {};
    });
}

} // namespace

void DummyQVParse::failLater(const Value& callbacks) {
    // The function is read out now, so changes to the set during the delay do not affect which
    // function is called.
    const Value error = callbacks.isTable() ? callbacks.asTable()->get("error") : Value();
    if (!error.isFunction()) return;
    QVTimer::start(kFailureDelayMs, Value([error](const Args&) -> Args {
                       error.call({Value(Table::make())});
                       return {};
                   }));
}

TablePtr DummyQVParse::make() {
    auto newObject = Value([](const Args& args) -> Args {
        auto object = Table::of({{"className", args.empty() ? Value() : args[0]}});
        // One field table per object, shared by its `get` and `set` closures. The class name lies
        // on the object itself, so get(object, "className") does not find it there.
        auto fields = Table::make();
        object->set("get", Value([fields](const Args& a) -> Args { return {a.size() > 1 ? fields->get(a[1]) : Value()}; }));
        object->set("set", Value([fields](const Args& a) -> Args {
                        // a[0] is the object, a[1] the key, a[2] the value. A nil key or a missing
                        // value leaves the fields unchanged.
                        if (a.size() > 2 && !a[1].isNil()) fields->set(a[1], a[2]);
                        return {};
                    }));
        object->set("saveInBackground", failing(1));
        return {Value(object)};
    });
    auto newQuery = Value([](const Args& args) -> Args {
        return {Value(Table::of({{"className", args.empty() ? Value() : args[0]},
                                 {"setLimit", nothing()},
                                 {"setSkip", nothing()},
                                 {"findInBackground", failing(1)}}))};
    });
    // Made once per record and captured below, so repeated currentInstallation calls return the
    // same table.
    auto installation = Table::of({{"setDeviceToken", nothing()}, {"saveInBackground", failing(1)}});
    return Table::of({
        {"initialize", nothing()},
        {"enableLocalDatastore", nothing()},
        {"enableAutomaticUser", nothing()},
        {"Cloud", Table::of({{"run", failing(1)}})},
        {"User", Table::of({{"current", nothing()},
                            {"logInWithFacebook", Value([](const Args& args) -> Args {
                                 if (!args.empty() && args[0].isTable()) failLater(args[0].asTable()->get("callbacks"));
                                 return {};
                             })}})},
        {"Installation", Table::of({{"currentInstallation", Value([installation](const Args&) -> Args {
                                         return {Value(installation)};
                                     })}})},
        {"Query", Table::of({{"new", newQuery}})},
        {"Object", Table::of({{"new", newObject}})},
    });
}

} // namespace qv
