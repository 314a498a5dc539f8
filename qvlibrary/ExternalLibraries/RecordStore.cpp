#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

#include "engine/core/Json.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace qv::recordstore {

namespace {

class NullSentinel : public engine::Object {
public:
    std::string_view typeName() const override { return "null"; }
};

std::map<std::string, AttributeType>& types() {
    static std::map<std::string, AttributeType> registered = [] {
        std::map<std::string, AttributeType> t;
        t["string"] = {[](const engine::Value& v) { return v.isString(); },
                       [](const engine::Value& v) -> std::optional<engine::Value> {
                           if (v.isNumber()) return engine::Value(engine::formatNumber(v.asNumber()));
                           return std::nullopt;
                       }};
        t["number"] = {[](const engine::Value& v) { return v.isNumber(); },
                       [](const engine::Value& v) -> std::optional<engine::Value> {
                           if (!v.isString()) return std::nullopt;
                           const std::string& s = v.asString();
                           if (s.empty()) return std::nullopt;
                           char* end = nullptr;
                           double n = std::strtod(s.c_str(), &end);
                           while (end && *end && std::isspace(static_cast<unsigned char>(*end)))
                               ++end;
                           if (!end || *end) return std::nullopt;
                           return engine::Value(n);
                       }};
        t["boolean"] = {[](const engine::Value& v) { return v.isBoolean(); }, nullptr};
        t["table"] = {[](const engine::Value& v) { return v.isTable(); }, nullptr};
        return t;
    }();
    return registered;
}

struct Registry {
    std::unordered_map<std::string, std::shared_ptr<engine::data::Database>> connections;
    std::unordered_map<std::string, std::weak_ptr<PersistentClass>> classes;
};

Registry& registry() {
    static Registry r;
    return r;
}

const char* kMemoryKey = "";

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void checkIdentifier(std::string_view name, std::string_view what) {
    if (!sql::isIdentifier(name))
        throw RecordStoreError("Invalid " + std::string(what) + " name '" + std::string(name) + "'");
}

std::string joinCondition(const std::optional<Condition>& cond, engine::Args& params) {
    if (!cond || cond->sql.empty()) return {};
    params.insert(params.end(), cond->params.begin(), cond->params.end());
    return " where " + cond->sql;
}

} // namespace

const engine::Value& nullValue() {
    static const engine::Value sentinel(std::make_shared<NullSentinel>());
    return sentinel;
}

bool isNullValue(const engine::Value& value) {
    return value.isObject() && value == nullValue();
}

std::string resultCodeText(int code) {
    static const std::map<int, const char*> texts = {
        {0, "Successful result"},
        {1, "SQL error or missing database"},
        {2, "Internal logic error in SQLite"},
        {3, "Access permission denied"},
        {4, "Callback routine requested an abort"},
        {5, "The database file is locked"},
        {6, "A table in the database is locked"},
        {7, "A malloc() failed"},
        {8, "Attempt to write a readonly database"},
        {9, "Operation terminated by sqlite3_interrupt("},
        {10, "Some kind of disk I/O error occurred"},
        {11, "The database disk image is malformed"},
        {12, "Unknown opcode in sqlite3_file_control()"},
        {13, "Insertion failed because database is full"},
        {14, "Unable to open the database file"},
        {15, "Database lock protocol error"},
        {16, "Database is empty"},
        {17, "The database schema changed"},
        {18, "String or BLOB exceeds size limit"},
        {19, "Abort due to constraint violation"},
        {20, "Data type mismatch"},
        {21, "Library used incorrectly"},
        {22, "Uses OS features not supported on host"},
        {23, "Authorization denied"},
        {24, "Auxiliary database format error"},
        {25, "2nd parameter to sqlite3_bind out of range"},
        {26, "File opened that is not a database file"},
        {27, "Notifications from sqlite3_log()"},
        {28, "Warnings from sqlite3_log()"},
        {100, "sqlite3_step() has another row ready"},
        {101, "sqlite3_step() has finished executing"},
    };
    auto it = texts.find(code & 0xff);
    if (code == 100 || code == 101) it = texts.find(code);
    return it == texts.end() ? std::string("Unknown result code") : std::string(it->second);
}

void registerType(const std::string& name, AttributeType type) {
    types()[name] = std::move(type);
}

bool hasType(const std::string& name) {
    return types().count(name) != 0;
}

std::string numberText(double number) {
    if (!std::isfinite(number)) throw RecordStoreError("Cannot store a number that is not finite");
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", number);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", number);
    return buf;
}

engine::Value bindable(const engine::Value& value) {
    if (isNullValue(value) || value.isNil()) return {};
    switch (value.type()) {
    case engine::ValueType::Table: {
        std::string error;
        auto text = engine::json::encode(value, {}, &error);
        if (!text) throw RecordStoreError("Cannot store a table: " + error);
        return engine::Value(*text);
    }
    case engine::ValueType::Boolean:
        return engine::Value(value.asBoolean() ? "true" : "false");
    case engine::ValueType::String:
        return value;
    case engine::ValueType::Number:
        return engine::Value(numberText(value.asNumber()));
    default:
        throw RecordStoreError("Cannot store a value of type " + std::string(value.typeName()));
    }
}

// ---- statement builder ------------------------------------------------------------------------

namespace sql {

bool isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string escape(std::string_view text, char ch, std::string_view sub) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ch) out += sub;
        out += c;
    }
    return out;
}

std::string quote(const engine::Value& value, char quoteChar, std::string_view sub) {
    if (isNullValue(value) || value.isNil()) return "NULL";
    const engine::Value b = bindable(value);
    std::string out(1, quoteChar);
    out += escape(b.asString(), quoteChar, sub);
    out += quoteChar;
    return out;
}

Condition AND(const engine::TablePtr& map) {
    std::vector<std::pair<std::string, engine::Value>> entries;
    if (map)
        for (const auto& [k, v] : *map) {
            std::string key = k.isString() ? k.asString() : k.toString();
            checkIdentifier(key, "column");
            entries.emplace_back(std::move(key), v);
        }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Condition c;
    for (const auto& [key, v] : entries) {
        if (!c.sql.empty()) c.sql += " AND ";
        if (isNullValue(v)) {
            c.sql += key + " IS NULL";
        } else {
            c.sql += key + " = ?";
            c.params.push_back(bindable(v));
        }
    }
    return c;
}

Statement select(std::string_view columns, std::string_view tabname, const std::optional<Condition>& cond,
                 std::string_view extra) {
    Statement s;
    s.sql = "select " + std::string(columns);
    if (!tabname.empty()) {
        checkIdentifier(tabname, "table");
        s.sql += " from " + std::string(tabname);
    }
    s.sql += joinCondition(cond, s.params);
    if (!extra.empty()) s.sql += " " + std::string(extra);
    return s;
}

Statement subselect(std::string_view columns, std::string_view tabname, const std::optional<Condition>& cond,
                    std::string_view extra) {
    Statement s = select(columns, tabname, cond, extra);
    s.sql = "(" + s.sql + ")";
    return s;
}

Statement insert(std::string_view tabname, const engine::TablePtr& contents) {
    checkIdentifier(tabname, "table");
    Statement s;
    std::string columns, marks;
    if (contents)
        for (const auto& [k, v] : *contents) {
            std::string key = k.isString() ? k.asString() : k.toString();
            checkIdentifier(key, "column");
            if (!columns.empty()) {
                columns += ",";
                marks += ",";
            }
            columns += "\"" + key + "\"";
            marks += "?";
            s.params.push_back(bindable(v));
        }
    s.sql = "insert into " + std::string(tabname) + " (" + columns + ") values (" + marks + ")";
    return s;
}

Statement update(std::string_view tabname, const engine::TablePtr& contents,
                 const std::optional<Condition>& cond) {
    checkIdentifier(tabname, "table");
    Statement s;
    s.sql = "update " + std::string(tabname);
    if (contents && !contents->empty()) {
        std::vector<std::pair<std::string, engine::Value>> entries;
        for (const auto& [k, v] : *contents) {
            std::string key = k.isString() ? k.asString() : k.toString();
            checkIdentifier(key, "column");
            entries.emplace_back(std::move(key), v);
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string sets;
        for (const auto& [key, v] : entries) {
            if (!sets.empty()) sets += ",";
            sets += "\"" + key + "\" = ?";
            s.params.push_back(bindable(v));
        }
        s.sql += " set " + sets;
    }
    s.sql += joinCondition(cond, s.params);
    return s;
}

Statement delete_(std::string_view tabname, const std::optional<Condition>& cond) {
    checkIdentifier(tabname, "table");
    Statement s;
    s.sql = "delete from " + std::string(tabname);
    s.sql += joinCondition(cond, s.params);
    return s;
}

} // namespace sql

// ---- records ------------------------------------------------------------------------------------

Record::Record(ClassPtr recordClass) : class_(std::move(recordClass)) {}

std::string_view Record::typeName() const {
    return class_->name();
}

engine::Value Record::get(std::string_view key) const {
    if (const auto* r = class_->relation(key)) return class_->relationGet(*this, *r);
    return values_->get(engine::Value(key));
}

bool Record::set(std::string_view key, const engine::Value& value) {
    if (const auto* r = class_->relation(key)) {
        class_->relationSet(*this, *r, value);
        return true;
    }
    const auto* a = class_->attribute(key);
    if (!a)
        throw RecordStoreError("'" + std::string(key) + "' is not an attribute of class " + class_->name());
    if (a->options.is == "ro")
        throw RecordStoreError("Cannot write read-only attribute '" + std::string(key) + "'");
    values_->set(engine::Value(key), class_->checkedValue(std::string(key), *a, value));
    return true;
}

engine::Value Record::save() {
    return class_->save(*this);
}

int Record::delete_() {
    return class_->delete_(*this);
}

// ---- classes ------------------------------------------------------------------------------------

ClassPtr PersistentClass::persistent(const std::string& name, const ClassOptions& options) {
    auto c = std::make_shared<PersistentClass>(name, options);
    registry().classes[name] = c;
    return c;
}

ClassPtr PersistentClass::byName(const std::string& name) {
    auto& classes = registry().classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second.lock();
}

PersistentClass::PersistentClass(std::string name, const ClassOptions& options)
    : name_(std::move(name)), primaryKey_(options.primary_key), keyType_(options.primary_key_type) {
    std::string table = options.table_name;
    if (table.empty()) {
        table = name_;
        std::replace(table.begin(), table.end(), '.', '_');
    }
    tableName_ = lower(table);
    checkIdentifier(tableName_, "table");
    checkIdentifier(primaryKey_, "column");
    AttributeOptions key;
    key.isa = keyType_ == KeyType::Number ? "number" : "string";
    key.coerce = true;
    declareAttribute(primaryKey_, key);
    attrP_.push_back(primaryKey_);
}

std::function<void(const std::string&, const std::string&)>& PersistentClass::trace() {
    static std::function<void(const std::string&, const std::string&)> hook;
    return hook;
}

engine::data::Database& PersistentClass::establish_connection(std::string_view, const std::string& path) {
    path_ = path;
    const std::string key = path.empty() ? std::string(kMemoryKey) : path;
    auto& connections = registry().connections;
    auto it = connections.find(key);
    if (it != connections.end() && it->second->isOpen()) return *it->second;
    auto db = std::make_shared<engine::data::Database>();
    int code = db->open(path.empty() ? ":memory:" : path);
    if (code != 0) {
        std::string message = db->errorMessage();
        throw RecordStoreError("Failed to establish_connection: Code: " + std::to_string(code) +
                               ", Message: " + message);
    }
    connections[key] = db;
    return *db;
}

int PersistentClass::close_connection() {
    return path_ ? closeConnectionTo(*path_) : 0;
}

engine::data::Database* PersistentClass::connection() const {
    if (!path_) return nullptr;
    const std::string key = path_->empty() ? std::string(kMemoryKey) : *path_;
    auto& connections = registry().connections;
    auto it = connections.find(key);
    return it == connections.end() || !it->second->isOpen() ? nullptr : it->second.get();
}

engine::data::Database& PersistentClass::requireConnection() {
    if (auto* db = connection()) return *db;
    if (!path_) throw RecordStoreError("No connection for class " + name_);
    return establish_connection("sqlite3", *path_);
}

int PersistentClass::execute(std::string_view sqlText) {
    auto& db = requireConnection();
    if (trace()) trace()("#", std::string(sqlText));
    int code = db.exec(sqlText);
    if (code != 0) {
        throw RecordStoreError("exec failed: " + std::to_string(code & 0xff) + " - " + resultCodeText(code) +
                               " (" + db.errorMessage() + ")");
    }
    return code;
}

engine::data::Statement PersistentClass::prepare(const Statement& statement) {
    auto& db = requireConnection();
    if (trace()) trace()("#", statement.sql);
    auto prepared = db.prepare(statement.sql, statement.params);
    if (!prepared) {
        int code = db.errorCode();
        throw RecordStoreError("exec failed: " + std::to_string(code & 0xff) + " - " + resultCodeText(code) +
                               " (" + db.errorMessage() + ")");
    }
    return prepared;
}

int PersistentClass::execute(const Statement& statement) {
    auto prepared = prepare(statement);
    int code = prepared.step();
    if (code != 100 && code != 101) {
        std::string message = connection() ? connection()->errorMessage() : std::string();
        throw RecordStoreError("exec failed: " + std::to_string(code & 0xff) + " - " + resultCodeText(code) +
                               " (" + message + ")");
    }
    return 0;
}

std::vector<engine::TablePtr> PersistentClass::nrows(const Statement& statement) {
    auto prepared = prepare(statement);
    std::vector<engine::TablePtr> rows = prepared.all();
    int code = prepared.lastCode();
    if (code != 101) {
        std::string message = connection() ? connection()->errorMessage() : std::string();
        throw RecordStoreError("exec failed: " + std::to_string(code & 0xff) + " - " + resultCodeText(code) +
                               " (" + message + ")");
    }
    return rows;
}

std::vector<RecordPtr> PersistentClass::find_by_sql(const Statement& statement) {
    std::vector<RecordPtr> records;
    for (const auto& row : nrows(statement))
        records.push_back(recordFromRow(row));
    return records;
}

std::vector<RecordPtr> PersistentClass::find() {
    return find_by_sql(sql::select("*", tableName_));
}

std::vector<RecordPtr> PersistentClass::find(const engine::Value& key) {
    const bool ok = keyType_ == KeyType::Number ? key.isNumber() : key.isString();
    if (!ok) {
        throw RecordStoreError(std::string("bad argument #2 to find (") +
                               (keyType_ == KeyType::Number ? "number" : "string") + " expected, got " +
                               std::string(key.typeName()) + ")");
    }
    return find_by_sql(sql::select("*", tableName_, sql::AND(engine::Table::of({{primaryKey_, key}}))));
}

std::vector<RecordPtr> PersistentClass::find(const Condition& where) {
    return find_by_sql(sql::select("*", tableName_, where));
}

std::vector<RecordPtr> PersistentClass::find_by(const std::string& attr, const engine::Value& value) {
    if (!attribute(attr)) throw RecordStoreError("'" + attr + "' is not an attribute of class " + name_);
    if (value.isNil()) throw RecordStoreError("Cannot find without a value");
    return find_by_sql(sql::select("*", tableName_, sql::AND(engine::Table::of({{attr, value}}))));
}

long long PersistentClass::getNumberOfRow(const std::optional<Condition>& cond) {
    auto rows = nrows(sql::select("COUNT(*) AS count", tableName_, cond));
    if (rows.empty()) return 0;
    return static_cast<long long>(rows.front()->get("count").numberOr(0));
}

engine::Value PersistentClass::save(Record& record) {
    auto contents = engine::Table::make();
    std::vector<const PersistentClass*> chain{this};
    for (const auto& p : parents_)
        chain.push_back(p.get());
    for (const PersistentClass* c : chain)
        for (const auto& attr : c->attrP_) {
            engine::Value v = record.values_->get(engine::Value(attr));
            if (!v.isNil() && !contents->has(engine::Value(attr))) contents->set(engine::Value(attr), v);
        }
    engine::Value key = record.values_->get(engine::Value(primaryKey_));
    if (record.stored_) {
        execute(sql::update(tableName_, contents, sql::AND(engine::Table::of({{primaryKey_, key}}))));
    } else {
        execute(sql::insert(tableName_, contents));
        if (keyType_ == KeyType::Number) {
            key = engine::Value(static_cast<double>(requireConnection().lastInsertRowId()));
            record.values_->set(engine::Value(primaryKey_), key);
        }
        record.stored_ = true;
    }
    auto pending = std::move(record.subobjects_);
    record.subobjects_.clear();
    // The owner's key is known only now: attached records get it in their back-reference column.
    const std::string backColumn = tableName_ + "_" + primaryKey_;
    for (const auto& sub : pending) {
        if (sub->class_->attribute(backColumn)) sub->values_->set(engine::Value(backColumn), key);
        sub->save();
    }
    return key;
}

int PersistentClass::delete_(Record& record) {
    engine::Value key = record.values_->get(engine::Value(primaryKey_));
    return execute(sql::delete_(tableName_, sql::AND(engine::Table::of({{primaryKey_, key}}))));
}

RecordPtr PersistentClass::newRecord(const engine::TablePtr& values) {
    auto record = std::make_shared<Record>(shared_from_this());
    for (const auto& [name, a] : attributes_)
        if (!a.options.defaultValue.isNil())
            record->values_->set(engine::Value(name), a.options.defaultValue);
    if (values)
        for (const auto& [k, v] : *values) {
            if (!k.isString()) continue;
            const std::string& name = k.asString();
            if (const auto* r = relation(name)) {
                relationSet(*record, *r, v);
                continue;
            }
            const auto* a = attribute(name);
            if (!a) throw RecordStoreError("'" + name + "' is not an attribute of class " + name_);
            record->values_->set(k, checkedValue(name, *a, v));
        }
    for (const auto& [name, a] : attributes_)
        if (a.options.required && !record->values_->has(engine::Value(name)))
            throw RecordStoreError("Attribute (" + name + ") is required");
    return record;
}

RecordPtr PersistentClass::create(const engine::TablePtr& values) {
    auto record = newRecord(values);
    save(*record);
    return record;
}

std::vector<RecordPtr> PersistentClass::createAll(const engine::TablePtr& list) {
    std::vector<RecordPtr> records;
    if (list)
        for (const auto& v : list->listValues())
            records.push_back(create(v.tableOr()));
    return records;
}

const PersistentClass::Attribute* PersistentClass::attribute(std::string_view name) const {
    for (const auto& [n, a] : attributes_)
        if (n == name) return &a;
    for (const auto& p : parents_)
        if (const auto* a = p->attribute(name)) return a;
    return nullptr;
}

const PersistentClass::Relation* PersistentClass::relation(std::string_view name) const {
    for (const auto& [n, r] : relations_)
        if (n == name) return &r;
    return nullptr;
}

engine::Value PersistentClass::checkedValue(const std::string& attr, const Attribute& a,
                                            const engine::Value& value) const {
    if (value.isNil() || isNullValue(value) || a.options.isa.empty()) return value;
    auto it = types().find(a.options.isa);
    if (it == types().end())
        throw RecordStoreError("Unknown type " + a.options.isa + " of attribute " + attr);
    const AttributeType& type = it->second;
    if (type.valid && type.valid(value)) return value;
    if (a.options.coerce && type.coerce) {
        if (auto converted = type.coerce(value); converted && (!type.valid || type.valid(*converted)))
            return *converted;
    }
    throw RecordStoreError("Attribute (" + attr + ") does not pass the type constraint (" + a.options.isa +
                           ") with '" + value.toString() + "'");
}

RecordPtr PersistentClass::recordFromRow(const engine::TablePtr& row) {
    auto record = std::make_shared<Record>(shared_from_this());
    for (const auto& [k, v] : *row) {
        if (!k.isString() || v.isNil()) continue;
        const auto* a = attribute(k.asString());
        if (!a) continue;
        record->values_->set(k, checkedValue(k.asString(), *a, v));
    }
    record->stored_ = true;
    return record;
}

void PersistentClass::declareAttribute(const std::string& attr, const AttributeOptions& options) {
    checkIdentifier(attr, "column");
    if (!options.isa.empty() && !hasType(options.isa))
        throw RecordStoreError("Unknown type " + options.isa + " of attribute " + attr);
    for (auto& [n, a] : attributes_)
        if (n == attr) {
            a.options = options;
            return;
        }
    attributes_.emplace_back(attr, Attribute{options});
}

void PersistentClass::has_p(const std::string& attr, const AttributeOptions& options) {
    declareAttribute(attr, options);
    if (std::find(attrP_.begin(), attrP_.end(), attr) == attrP_.end()) attrP_.push_back(attr);
}

ClassPtr PersistentClass::ownedClass(const std::string& name, const RelationOptions& options,
                                     const char*) const {
    const std::string className = options.class_name.empty() ? name : options.class_name;
    ClassPtr owned = byName(className);
    if (!owned) throw RecordStoreError("Unknown class " + className);
    if (owned->primaryKey_.empty())
        throw RecordStoreError("The class " + className + " has not a primary key.");
    return owned;
}

void PersistentClass::has_one(const std::string& name, const RelationOptions& options) {
    ClassPtr owned = ownedClass(name, options, "has_one");
    const std::string relationName = options.class_name.empty() ? owned->tableName_ : name;
    std::string foreignKey = options.foreign_key;
    if (foreignKey.empty()) foreignKey = owned->tableName_ + "_" + owned->primaryKey_;
    AttributeOptions fk;
    fk.isa = owned->keyType_ == KeyType::Number ? "number" : "string";
    fk.coerce = true;
    has_p(foreignKey, fk);
    relations_.emplace_back(relationName, Relation{false, owned->name_, foreignKey});
    accessor_ = relationName;
}

void PersistentClass::has_many(const std::string& name, const RelationOptions& options) {
    ClassPtr owned = ownedClass(name, options, "has_many");
    const std::string relationName = options.class_name.empty() ? owned->tableName_ + "s" : name;
    relations_.emplace_back(relationName, Relation{true, owned->name_, {}});
}

engine::Value PersistentClass::relationGet(const Record& record, const Relation& relation) const {
    ClassPtr owned = byName(relation.ownedClass);
    if (!owned) return {};
    if (!relation.many) {
        engine::Value fk = record.values_->get(engine::Value(relation.foreignKey));
        if (fk.isNil()) return {};
        auto found = owned->find(fk);
        return found.empty() ? engine::Value() : engine::Value(found.front());
    }
    const std::string column = tableName_ + "_" + primaryKey_;
    engine::Value key = record.values_->get(engine::Value(primaryKey_));
    auto list = engine::Table::make();
    if (key.isNil() || !owned->attribute(column)) return list;
    for (const auto& r : owned->find_by(column, key))
        list->push(engine::Value(r));
    return list;
}

void PersistentClass::relationSet(Record& record, const Relation& relation, const engine::Value& value) {
    ClassPtr owned = byName(relation.ownedClass);
    if (!owned) throw RecordStoreError("Unknown class " + relation.ownedClass);
    if (!relation.many) {
        auto other = value.asObjectOf<Record>();
        if (!other || other->class_ != owned)
            throw RecordStoreError("Not an object of class " + owned->name_ + " (got " +
                                   std::string(value.typeName()) + ")");
        record.values_->set(engine::Value(relation.foreignKey),
                            other->values_->get(engine::Value(owned->primaryKey_)));
        return;
    }
    auto list = value.tableOr();
    if (!list) throw RecordStoreError("Not an array of object");
    const std::string back = owned->accessor_.empty() ? tableName_ : owned->accessor_;
    for (const auto& element : list->listValues()) {
        auto other = element.asObjectOf<Record>();
        if (!other || other->class_ != owned)
            throw RecordStoreError("Not an object of class " + owned->name_ + " (got " +
                                   std::string(element.typeName()) + ")");
        if (owned->relation(back)) {
            owned->relationSet(*other, *owned->relation(back), engine::Value(record.shared_from_this()));
        } else {
            const std::string column = tableName_ + "_" + primaryKey_;
            if (owned->attribute(column))
                other->values_->set(engine::Value(column), record.values_->get(engine::Value(primaryKey_)));
        }
        record.subobjects_.push_back(other);
    }
}

int closeConnectionTo(const std::string& path) {
    auto& connections = registry().connections;
    auto it = connections.find(path.empty() ? std::string(kMemoryKey) : path);
    if (it == connections.end()) return 0;
    auto db = it->second;
    connections.erase(it);
    db->finalizeAll();
    return db->close();
}

void closeAllConnections() {
    auto& connections = registry().connections;
    for (auto& [path, db] : connections) {
        db->finalizeAll();
        db->close();
    }
    connections.clear();
}

} // namespace qv::recordstore
