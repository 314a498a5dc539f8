#pragma once
// The record-to-database layer: record classes over SQLite tables.
//
// `persistent(name, options)` makes a record class over a table; `has_p` declares its persisted
// attributes (each one a column); records are then found, counted, saved and deleted through the
// class. Classes on the same database file share one connection (the connection registry); a
// class without a path uses one in-memory database shared by every class without a path.
//
// Outside values never become SQL text. Every value is bound as a parameter of a prepared
// statement, converted on save as follows:
//   absent            -> the column is left out of the statement
//   the null sentinel -> NULL
//   record or list    -> its JSON text
//   boolean           -> the text "true" or "false"
//   string            -> the text itself (a value such as "(x)" is data, never an expression)
//   number            -> its decimal text with 17 significant digits, so it reads back exactly;
//                        the column's affinity turns it back into a number in INTEGER and REAL
//                        columns
// Column and table names come from the program's own declarations and are checked to be plain
// identifiers. A raw condition (`Condition`) is code-supplied SQL text whose values are bound.
//
// Every failure is thrown as a RecordStoreError with the layer's message ("exec failed: %d - %s",
// "No connection for class <name>", "Failed to establish_connection: Code: %s, Message: %s" ...);
// callers that must not fail run the operations protected and report the message.

#include "engine/core/Value.hpp"
#include "engine/data/Database.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv::recordstore {

/// A failure of the record layer (statement, connection, validation, declaration).
class RecordStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The one null sentinel: a value every attribute type accepts, saved as SQL NULL.
const engine::Value& nullValue();
bool isNullValue(const engine::Value& value);

/// The layer's text for an SQLite primary result code ("The database file is locked" for 5).
std::string resultCodeText(int code);

// ---- attribute types ---------------------------------------------------------------------------

/// A named attribute type of the object model: a validity test, and the coercion of a value read
/// back from the database (texts above all) into the type.
struct AttributeType {
    std::function<bool(const engine::Value&)> valid;
    /// Converts a value of another type; nullopt when it cannot.
    std::function<std::optional<engine::Value>(const engine::Value&)> coerce;
};
/// Registers (or replaces) a type under its name. "string", "number", "boolean" and "table" are
/// built in.
void registerType(const std::string& name, AttributeType type);
bool hasType(const std::string& name);

// ---- statements ----------------------------------------------------------------------------------

/// SQL text written by the program, with the values bound to its "?" parameters.
struct Statement {
    std::string sql;
    engine::Args params;
};
/// A where-clause written by the program; its values are bound.
using Condition = Statement;

/// The value as it is bound (see the conversion table above). Throws RecordStoreError for a
/// function, an object or a table that cannot be encoded.
engine::Value bindable(const engine::Value& value);
/// A number as decimal text with 17 significant digits (whole numbers without a fraction).
std::string numberText(double number);

/// The statement builder. Every value becomes a bound parameter; names must be identifiers.
namespace sql {
/// A value as an SQL literal: NULL for the null sentinel, else quoted with `quoteChar`, every
/// `quoteChar` in the text preceded by `sub`. For SQL the program writes itself (no outside
/// values); statements built here bind their values instead.
std::string quote(const engine::Value& value, char quoteChar = '\'', std::string_view sub = "'");
/// The text with `sub` put in front of every `ch`.
std::string escape(std::string_view text, char ch = '\'', std::string_view sub = "'");
/// "key = ?" per entry, sorted by key in byte order, joined by " AND ".
Condition AND(const engine::TablePtr& map);
/// "select <columns> from <table>[ where <cond>][ <extra>]".
Statement select(std::string_view columns, std::string_view tabname,
                 const std::optional<Condition>& cond = {}, std::string_view extra = {});
/// The select in parentheses.
Statement subselect(std::string_view columns, std::string_view tabname,
                    const std::optional<Condition>& cond = {}, std::string_view extra = {});
/// "insert into <table> (<columns>) values (?, ...)" in the map's order.
Statement insert(std::string_view tabname, const engine::TablePtr& contents);
/// "update <table> set <col> = ?, ... (sorted)[ where <cond>]".
Statement update(std::string_view tabname, const engine::TablePtr& contents,
                 const std::optional<Condition>& cond = {});
/// "delete from <table>[ where <cond>]".
Statement delete_(std::string_view tabname, const std::optional<Condition>& cond = {});
/// Whether a name is a plain SQL identifier (letters, digits, "_", not starting with a digit).
bool isIdentifier(std::string_view name);
} // namespace sql

// ---- classes and records ---------------------------------------------------------------------

enum class KeyType { Number, String };

struct ClassOptions {
    std::string primary_key = "id";
    KeyType primary_key_type = KeyType::Number;
    /// Empty: the class name with every "." replaced by "_". Lower-cased in both cases.
    std::string table_name;
};

struct AttributeOptions {
    std::string is = "rw"; ///< "rw" or "ro"
    std::string isa;       ///< type name; empty accepts any value
    bool coerce = false;
    engine::Value defaultValue; ///< nil: no default
    bool required = false;
};

struct RelationOptions {
    std::string class_name;
    std::string foreign_key;
};

class PersistentClass;
using ClassPtr = std::shared_ptr<PersistentClass>;
class Record;
using RecordPtr = std::shared_ptr<Record>;

/// One record of a class: its attribute values beside the layer's own state.
class Record : public engine::Object {
public:
    Record(ClassPtr recordClass);
    std::string_view typeName() const override;

    /// An attribute (or relation) by name; nil for an absent value.
    engine::Value get(std::string_view key) const override;
    /// Writes an attribute (or relation). Throws RecordStoreError for a name that is no attribute
    /// of the class, a read-only attribute, or a value that fails the attribute's type.
    bool set(std::string_view key, const engine::Value& value) override;

    const ClassPtr& recordClass() const { return class_; }
    /// The attribute values (absent ones missing).
    const engine::TablePtr& values() const { return values_; }
    /// True once the record was inserted or built from a row (`_db_exist`).
    bool stored() const { return stored_; }

    /// The class's save and delete applied to this record.
    engine::Value save();
    int delete_();

private:
    friend class PersistentClass;
    ClassPtr class_;
    engine::TablePtr values_ = engine::Table::make();
    bool stored_ = false;
    std::vector<RecordPtr> subobjects_;
};

/// A record class (`PersistentRecord`).
class PersistentClass : public std::enable_shared_from_this<PersistentClass> {
public:
    /// The global `persistent`: makes and registers a class (replacing one of the same name).
    static ClassPtr persistent(const std::string& name, const ClassOptions& options = {});
    /// The class registered under a name, or null.
    static ClassPtr byName(const std::string& name);

    PersistentClass(std::string name, const ClassOptions& options);

    const std::string& name() const { return name_; }
    const std::string& primaryKey() const { return primaryKey_; }                  ///< `_PRIMARY_KEY`
    KeyType primaryKeyType() const { return keyType_; }                            ///< `_PRIMARY_KEY_TYPE`
    const std::string& tableName() const { return tableName_; }                    ///< `_TABLE_NAME`
    const std::vector<std::string>& persistedAttributes() const { return attrP_; } ///< `_ATTR_P`
    const std::string& accessor() const { return accessor_; }                      ///< `_ACCESSOR`
    /// Parent classes, whose persisted attributes are saved too.
    void setParents(std::vector<ClassPtr> parents) { parents_ = std::move(parents); }

    // connections
    /// Records `path` (empty: the shared in-memory database) and opens or reuses its connection.
    engine::data::Database& establish_connection(std::string_view driver = "sqlite3",
                                                 const std::string& path = {});
    /// Finalises and closes the connection of the class's database (for every class on it);
    /// SQLite's close code, 0 when nothing was open.
    int close_connection();
    /// The open connection of the class's database, or null.
    engine::data::Database* connection() const;
    /// The recorded path (nullopt before establish_connection).
    const std::optional<std::string>& path() const { return path_; }

    // statements
    /// Runs SQL text written by the program (one or more statements). Throws on failure.
    int execute(std::string_view sqlText);
    /// Runs one statement with bound values. Throws on failure.
    int execute(const Statement& statement);
    /// The result rows as column maps. Throws on failure.
    std::vector<engine::TablePtr> nrows(const Statement& statement);
    /// Each row as a new stored record.
    std::vector<RecordPtr> find_by_sql(const Statement& statement);
    /// Every row.
    std::vector<RecordPtr> find();
    /// The rows whose key equals `key` (a number or a string, by the key type).
    std::vector<RecordPtr> find(const engine::Value& key);
    /// The rows matching a condition the program wrote.
    std::vector<RecordPtr> find(const Condition& where);
    /// `find_by_<attr>`: the rows whose column equals the value. Throws "Cannot find without a value".
    std::vector<RecordPtr> find_by(const std::string& attr, const engine::Value& value);
    /// "select COUNT(*) AS count from <table>[ where cond]"; 0 without a row.
    long long getNumberOfRow(const std::optional<Condition>& cond = {});

    /// Inserts or updates; gives the key value.
    engine::Value save(Record& record);
    /// Deletes the record's row; gives the result code.
    int delete_(Record& record);
    /// A new (unsaved) record from a map of attribute values, coerced and validated.
    RecordPtr newRecord(const engine::TablePtr& values = nullptr);
    /// Builds a record from the map, saves it and gives it.
    RecordPtr create(const engine::TablePtr& values);
    /// Creates each map of a list in turn.
    std::vector<RecordPtr> createAll(const engine::TablePtr& list);

    // declarations
    void has_p(const std::string& attr, const AttributeOptions& options = {});
    void has_one(const std::string& name, const RelationOptions& options = {});
    void has_many(const std::string& name, const RelationOptions& options = {});

    /// Called with "#" and the statement text before every statement; unset by default.
    static std::function<void(const std::string&, const std::string&)>& trace();

private:
    friend class Record;
    struct Attribute {
        AttributeOptions options;
    };
    struct Relation {
        bool many = false;
        std::string ownedClass;
        std::string foreignKey; // has_one: the column on this class
    };
    engine::data::Database& requireConnection();
    engine::data::Statement prepare(const Statement& statement);
    const Attribute* attribute(std::string_view name) const;
    const Relation* relation(std::string_view name) const;
    engine::Value checkedValue(const std::string& attr, const Attribute& a, const engine::Value& value) const;
    RecordPtr recordFromRow(const engine::TablePtr& row);
    void declareAttribute(const std::string& attr, const AttributeOptions& options);
    ClassPtr ownedClass(const std::string& name, const RelationOptions& options, const char* op) const;
    engine::Value relationGet(const Record& record, const Relation& relation) const;
    void relationSet(Record& record, const Relation& relation, const engine::Value& value);

    std::string name_;
    std::string primaryKey_;
    KeyType keyType_;
    std::string tableName_;
    std::vector<std::string> attrP_;
    std::string accessor_;
    std::vector<ClassPtr> parents_;
    std::vector<std::pair<std::string, Attribute>> attributes_;
    std::vector<std::pair<std::string, Relation>> relations_;
    std::optional<std::string> path_;
};

/// The global `persistent`.
inline ClassPtr persistent(const std::string& name, const ClassOptions& options = {}) {
    return PersistentClass::persistent(name, options);
}

/// Closes every registered connection (program exit, tests).
void closeAllConnections();
/// Finalises and closes the registered connection to the database file at `path`, before the
/// file is replaced; SQLite's close code, 0 when none was open.
int closeConnectionTo(const std::string& path);

} // namespace qv::recordstore
