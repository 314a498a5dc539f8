/*
 * Holds the program-wide state of the library in function-local statics, each built on first use
 * and so available to other units during their own static initialisation. Error hits look up their
 * hook in the named registry at every call and fall back to the log, while runtime events go
 * through one replaceable dispatcher. The random draws share a single generator, so each draw
 * shifts the results of the later ones.
 */
#include "qvlibrary/QVGlobals.hpp"

#include <cctype>

#include "qvlibrary/QVFiberUnwind.hpp"

#include "engine/core/Log.hpp"

#include <exception>
#include <unordered_map>

namespace qv {

namespace {
std::unordered_map<std::string, engine::Value>& registry() {
    static std::unordered_map<std::string, engine::Value> names;
    return names;
}

RuntimeEventDispatch& runtimeDispatch() {
    static RuntimeEventDispatch dispatch;
    return dispatch;
}
} // namespace

engine::Value getGlobal(const std::string& name) {
    // Looking up with find avoids adding an empty entry for an unknown name.
    auto& names = registry();
    auto it = names.find(name);
    return it == names.end() ? engine::Value() : it->second;
}

void setGlobal(const std::string& name, engine::Value value) {
    if (value.isNil())
        registry().erase(name);
    else
        registry()[name] = std::move(value);
}

engine::TablePtr requireConfigTable() {
    return getGlobal(kQVRequireConfig).tableOr();
}

void setRequireConfigTable(engine::TablePtr table) {
    setGlobal(kQVRequireConfig, engine::Value(std::move(table)));
}

void sendErrorHit(const std::string& description, const std::string& traceback) {
    // The hook is held in a local value, so it may replace or remove its own registration while it
    // runs.
    engine::Value hook = getGlobal(kQVSendErrorHit);
    if (hook.isFunction()) {
        try {
            if (traceback.empty())
                hook.call({description});
            else
                hook.call({description, traceback});
        } catch (const std::exception& e) {
            // The description is logged as well as the failure, so the original error is not lost
            // with the hook.
            engine::log::error(description);
            engine::log::error(std::string("__qvSendErrorHit failed: ") + e.what());
        } catch (...) {
            rethrowFiberUnwind();
            engine::log::error(description);
        }
        return;
    }
    engine::log::error(description);
}

ConfigQV& configQV() {
    static ConfigQV config;
    return config;
}

bool isPlainHostName(std::string_view host) {
    if (host.empty()) return false;
    // The unsigned type matters: isalnum is undefined for negative character values. For example,
    // "a-b.c" passes, while "a/b" and "a:80" do not.
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-') return false;
    return true;
}

RuntimeEventDispatch setRuntimeEventDispatch(RuntimeEventDispatch dispatch) {
    RuntimeEventDispatch previous = std::move(runtimeDispatch());
    runtimeDispatch() = std::move(dispatch);
    return previous;
}

void dispatchRuntimeEvent(const engine::TablePtr& event) {
    if (!event) return;
    const RuntimeEventDispatch& dispatch = runtimeDispatch();
    try {
        if (dispatch) {
            dispatch(event);
            return;
        }
        if (event->get("name") == engine::Value("unhandledError")) {
            engine::log::error("unhandledError: " + event->get("errorMessage").toString());
        }
    } catch (const std::exception& e) {
        engine::log::error(std::string("dispatching a program-wide event failed: ") + e.what());
    } catch (...) {
        rethrowFiberUnwind();
        engine::log::error("dispatching a program-wide event failed");
    }
}

std::mt19937& sharedRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void seedSharedRandom(std::uint32_t seed) {
    sharedRandom().seed(seed);
}

long long randomInteger(long long low, long long high) {
    // The standard leaves the distribution's algorithm open, so one seed may give different
    // numbers with another standard library.
    std::uniform_int_distribution<long long> draw(low, high);
    return draw(sharedRandom());
}

double randomFraction() {
    // The generator yields 0 to 4294967295, so the result stays below 1; an output of 2147483648
    // gives 0.5.
    return static_cast<double>(sharedRandom()()) / 4294967296.0;
}

} // namespace qv
