#pragma once
// The older settings unit over an SQLite table `settings` (name TEXT PRIMARY KEY, value TEXT) of a
// program-wide open connection, with a configured list of keys and their defaults. Nothing in the
// game loads it; it stays for data of older builds. Keys and values enter its statements as bound
// parameters only.

#include "engine/core/Value.hpp"
#include "engine/data/Database.hpp"

#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

/// One entry of `configQVSettings`.
struct SettingsDBEntry {
    std::string key;
    engine::Value defaultValue;
};

class QVSettingsDB {
public:
    /// Loads the unit over the program's connection `db` and the list `configQVSettings`: makes
    /// the table when absent and inserts each configured key with its default (a key that already
    /// has a row keeps its value). On the runtime's exit event it closes the connection.
    static void load(engine::data::Database& db, std::vector<SettingsDBEntry> configQVSettings);
    /// Repeats the loading steps.
    static void init();
    /// Updates the value of the key's row (records and lists as JSON, numbers with 17 digits).
    static void save(const std::string& key, const engine::Value& value);
    /// The value of the key's row; nil, with "ERROR: [QVSettings DB] Key: <key> not found. Verify
    /// config file." printed, when it has no row.
    static engine::Value load(const std::string& key);
    /// Stops using the connection (and listening to the runtime).
    static void unload();
};

} // namespace qv
