/*
 * Keeps settings in an SQLite table over a connection that the caller owns. One static state,
 * shared by every call, holds a pointer to that connection and the configured defaults. Loading
 * fills the state, creates and seeds the table, then starts listening for the runtime's exit.
 * Saving and reading by key then run one statement each against the table, and do nothing while no
 * connection is set.
 */
#include "qvlibrary/QVSettingsDB.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

namespace qv {

namespace {

// A null `db` means the unit is not loaded; the public calls test it before touching the table.
// The pointer is borrowed, so the database object must outlive its use here.
struct State {
    engine::data::Database* db = nullptr;
    std::vector<SettingsDBEntry> config;
};

State& state() {
    static State s;
    return s;
}

/// Closes the connection on the runtime's exit event.
RuntimeListener& exitEvents() {
    static RuntimeListener listener{"system"};
    return listener;
}

engine::Value stored(const engine::Value& value) {
    // A value that cannot be bound is logged and stored as nil, so one bad default does not stop
    // the seeding of the keys after it.
    try {
        return recordstore::bindable(value);
    } catch (const std::exception& e) {
        engine::log::error(std::string("ERROR: [QVSettings DB] ") + e.what());
        return {};
    }
}

void notFound(const std::string& key) {
    engine::log::error("ERROR: [QVSettings DB] Key: " + key + " not found. Verify config file.");
}

} // namespace

void QVSettingsDB::load(engine::data::Database& db, std::vector<SettingsDBEntry> configQVSettings) {
    // Drops the earlier connection, list and listener first, so loading again starts from an empty
    // state.
    unload();
    auto& s = state();
    s.db = &db;
    s.config = std::move(configQVSettings);
    init();
    exitEvents().listenToCurrent(engine::Value([](const engine::Args& args) {
        const auto event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("type") == engine::Value("applicationExit") && state().db) state().db->close();
        return engine::Args{};
    }));
}

void QVSettingsDB::init() {
    auto& s = state();
    if (!s.db) return;
    s.db->exec("CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT)");
    // A key that already has a row keeps its value: the insert stops at the key constraint.
    for (const auto& entry : s.config)
        s.db->run("INSERT OR IGNORE INTO settings (name, value) VALUES (?, ?)",
                  {engine::Value(entry.key), stored(entry.defaultValue)});
}

void QVSettingsDB::save(const std::string& key, const engine::Value& value) {
    auto& s = state();
    if (!s.db) return;
    s.db->run("UPDATE settings SET value = ? WHERE name = ?", {stored(value), engine::Value(key)});
    // An UPDATE on an unknown key changes no row and raises no error. The extra query that detects
    // this runs only in debug.
    if (configQV().debug &&
        s.db->rows("SELECT name FROM settings WHERE name = ?", {engine::Value(key)}).empty())
        notFound(key);
}

engine::Value QVSettingsDB::load(const std::string& key) {
    auto& s = state();
    if (!s.db) return {};
    auto rows = s.db->rows("SELECT value FROM settings WHERE name = ?", {engine::Value(key)});
    if (rows.empty()) {
        notFound(key);
        return {};
    }
    return rows.front()->get("value");
}

void QVSettingsDB::unload() {
    auto& s = state();
    exitEvents().stop();
    s = State{};
}

} // namespace qv
