/*
 * Passes cloud saves to a native plug-in by function name and turns its loosely typed answers into
 * plain C++ values. A missing or oddly typed answer becomes false or an empty text. Platform
 * support is read from the build settings alone, without asking the plug-in.
 */
#include "qvlibrary/QVNatives/QViCloud.hpp"

#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

const char* kPluginName = "plugin.qvnicloud";

Value loadPlugin() {
    return QVNativePluginLoader::loadPlugin(PluginRequest{kPluginName, {"save", "load", "isAvailable"}}).first;
}

} // namespace

QViCloud::QViCloud() : plugin_(loadPlugin()) {}

void QViCloud::save(const std::string& data) {
    QVNativePluginLoader::call(plugin_, "save", {Value(Table::of({{"data", data}}))});
}

void QViCloud::load(std::function<void(bool success, const std::string& data)> callback) {
    // Shared ownership keeps the callback alive inside the listener after load has returned, for
    // an answer that comes later.
    auto done = std::make_shared<std::function<void(bool, const std::string&)>>(std::move(callback));
    Value listener([done](const Args& a) -> Args {
        TablePtr answer = a.empty() ? nullptr : a[0].tableOr();
        const bool success = answer && answer->get("success").truthy();
        Value data = answer ? answer->get("data") : Value();
        // Data counts only together with success: {success = true, data = "x"} gives (true, "x"),
        // {success = false, data = "x"} gives (false, ""), and a success whose data is not text
        // gives (true, "").
        if (*done) (*done)(success, success && data.isString() ? data.asString() : std::string());
        return {};
    });
    QVNativePluginLoader::call(plugin_, "load", {Value(Table::of({{"callback", listener}}))});
}

bool QViCloud::isAvailable() {
    Args answer = QVNativePluginLoader::call(plugin_, "isAvailable");
    return !answer.empty() && answer[0].truthy();
}

bool QViCloud::isAvailableForThisPlatform() {
    return buildUsesICloud();
}

bool QViCloud::buildUsesICloud() {
    const Value& settings = QVBuildSettingsInfo::get();
    TablePtr features = settings.isTable() ? settings.asTable()->get("usesFeatures").tableOr() : nullptr;
    if (!features) return false;
    // Table positions start at 1, so the length itself is the last index read.
    for (std::size_t i = 1; i <= features->length(); ++i)
        if (features->get(i) == Value("icloud")) return true;
    return false;
}

Value QViCloud::moduleValue() {
    Value plugin = loadPlugin();
    TablePtr table = plugin.tableOr();
    // When the plug-in is already a table, this block is skipped and the extra function below is
    // added to that very table, not to a copy.
    if (!table) {
        // An engine object as the plug-in: a table of its three functions.
        table = Table::make();
        for (const char* name : {"save", "load", "isAvailable"}) {
            std::string function = name;
            // Plug-in and name are captured by value, since each wrapper outlives this loop.
            table->set(name, Value([plugin, function](const Args& a) {
                           return QVNativePluginLoader::call(plugin, function, a);
                       }));
        }
    }
    table->set("isAvailableForThisPlatform", Value([](const Args&) { return Args{Value(buildUsesICloud())}; }));
    return Value(table);
}

} // namespace qv
