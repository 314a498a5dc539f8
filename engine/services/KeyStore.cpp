/*
 * Keeps no copy in memory: a lookup decodes the file afresh, and a store reads it, changes one
 * entry and writes the result back, so an edit made to the file between two calls is seen by the
 * second. The plug-in's functions only check their arguments and pass them on to retrieveKey and
 * storeKey.
 */
#include "engine/services/KeyStore.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Plugins.hpp"

namespace engine::keystore {

namespace {

std::string filePath() {
    return files::pathFor(kFileName, files::Folder::Documents);
}

TablePtr readAll() {
    const std::string path = filePath();
    if (!files::exists(path)) return Table::make();
    const auto text = files::readFile(path);
    if (!text) return Table::make();
    const json::DecodeResult decoded = json::decode(*text);
    // A JSON list decodes to a table too; its length tells it from an object, so [1, 2] is
    // refused.
    if (!decoded.ok() || !decoded.value.isTable() || (decoded.value.asTable()->length() > 0)) {
        log::warning(std::string("QVNPersistence: ignoring ") + path + ": not a JSON object");
        return Table::make();
    }
    return decoded.value.asTable();
}

bool storable(const Value& value) {
    return value.isNil() || value.isString() || value.isNumber() || value.isBoolean();
}

} // namespace

Value retrieveKey(const std::string& key) {
    // A nested table put into the file by hand is answered as nil, as if the key had never been
    // stored.
    const Value value = readAll()->get(key);
    return storable(value) ? value : Value();
}

bool storeKey(const std::string& key, const Value& value) {
    if (!storable(value)) {
        log::warning("QVNPersistence: storeKey - only texts, numbers and booleans are kept; '" + key +
                     "' unchanged");
        return false;
    }
    TablePtr all = readAll();
    if (value.isNil())
        all->remove(key);
    else
        all->set(key, value);
    std::string error;
    const auto text = json::encode(all, {2, true}, &error);
    // The error text is filled by the encoder alone, so a failed write is logged without a reason.
    if (!text || !files::writeFile(filePath(), *text)) {
        log::warning("QVNPersistence: cannot save " + filePath() + (error.empty() ? "" : ": " + error));
        return false;
    }
    return true;
}

void registerPlugin() {
    if (plugins::isRegistered(kPluginName)) return;
    plugins::registerPlugin(kPluginName, [] {
        auto plugin = Table::make();
        plugin->set("retrieveKey", Value([](const Args& args) -> Args {
                        if (args.empty() || !args[0].isString()) return {};
                        return {retrieveKey(args[0].asString())};
                    }));
        plugin->set("storeKey", Value([](const Args& args) -> Args {
                        if (args.empty() || !args[0].isString()) return {};
                        // A call without a second argument passes nil and so removes the key.
                        storeKey(args[0].asString(), args.size() > 1 ? args[1] : Value());
                        return {};
                    }));
        return Value(plugin);
    });
}

} // namespace engine::keystore
