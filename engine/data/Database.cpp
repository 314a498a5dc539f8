#include "engine/data/Database.hpp"

#include "engine/files/Files.hpp"

#include <cmath>
#include <cstring>
#include <iterator>
#include <sqlite3.h>
#include <utility>

namespace engine::data {

static_assert(SQLITE_OK == 0 && SQLITE_BUSY == 5 && SQLITE_MISMATCH == 20 && SQLITE_RANGE == 25 &&
              SQLITE_ROW == 100 && SQLITE_DONE == 101);

struct StatementState {
    sqlite3_stmt* stmt = nullptr;
    std::weak_ptr<Connection> connection;
    BooleanStorage booleans = BooleanStorage::Integer;
    /// The SQL text it was prepared from: when it is released, the compiled statement is kept
    /// under this text by its connection for the next prepare of the same text.
    std::string sql;
};

struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    int lastCode = SQLITE_OK;
    std::string lastMessage = "not an error";
    BooleanStorage booleans = BooleanStorage::Integer;
    std::vector<std::weak_ptr<StatementState>> statements;
    /// Compiled statements released by their users, reset and without bindings, by SQL text; the
    /// most recently released last. A prepare of the same text takes one instead of compiling
    /// the text again (the store runs the same few statements on every read and write).
    std::vector<std::pair<std::string, sqlite3_stmt*>> released;

    /// A released statement of the text, taken out of the cache; null when there is none.
    sqlite3_stmt* takeReleased(std::string_view sql) {
        for (auto it = released.rbegin(); it != released.rend(); ++it) {
            if (it->first != sql) continue;
            sqlite3_stmt* stmt = it->second;
            released.erase(std::next(it).base());
            return stmt;
        }
        return nullptr;
    }
    /// Keeps a statement its user is done with for the next prepare of its text. Reset first, so
    /// that it holds no read or write lock while it waits, and its bound values (a document's
    /// text) are dropped.
    void release(std::string sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        released.emplace_back(std::move(sql), stmt);
        if (released.size() > Database::kReleasedStatements) {
            sqlite3_finalize(released.front().second);
            released.erase(released.begin());
        }
    }

    void succeed() {
        lastCode = SQLITE_OK;
        lastMessage = "not an error";
    }
    /// Records a code from SQLite itself, with its message for the failures.
    int record(int code) {
        if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
            succeed();
        } else {
            lastCode = code;
            lastMessage = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            // A failure of the disk names the system's reason too ("disk I/O error (No space
            // left on device)"), which SQLite's own words leave out.
            const int primary = code & 0xff;
            const int systemError = db ? sqlite3_system_errno(db) : 0;
            if (systemError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
                                     primary == SQLITE_READONLY))
                lastMessage += std::string(" (") + std::strerror(systemError) + ")";
        }
        return code;
    }
    int fail(int code, std::string message) {
        lastCode = code;
        lastMessage = std::move(message);
        return code;
    }
    void finalizeAll() {
        for (auto& weak : statements) {
            if (auto s = weak.lock()) {
                if (s->stmt) sqlite3_finalize(s->stmt);
                s->stmt = nullptr;
            }
        }
        statements.clear();
        for (auto& [sql, stmt] : released)
            sqlite3_finalize(stmt);
        released.clear();
    }
    int close() {
        if (!db) {
            succeed();
            return SQLITE_OK;
        }
        finalizeAll();
        int code = sqlite3_close(db);
        if (code != SQLITE_OK) {
            // Only statements prepared outside this binding can hold it open; let SQLite close
            // it when they go.
            fail(code, sqlite3_errmsg(db));
            sqlite3_close_v2(db);
        } else {
            succeed();
        }
        db = nullptr;
        return code;
    }
};

std::string resultText(int code) {
    return sqlite3_errstr(code);
}

// The page size of a database file made by open. The program's databases hold small rows that
// are rewritten often (a document of a few kilobytes, a metadata row), and a commit writes every
// page it changes to the log, and once more to the file when the log is folded: small pages keep
// what a commit writes close to the size of what it changed.
namespace {

constexpr const char* kNewFilePageSize = "PRAGMA page_size=1024";

constexpr double kTwoTo63 = 9223372036854775808.0;

int bindValue(sqlite3_stmt* stmt, int position, const Value& value, BooleanStorage booleans) {
    switch (value.type()) {
    case ValueType::Nil:
        return sqlite3_bind_null(stmt, position);
    case ValueType::Boolean:
        if (booleans == BooleanStorage::Text)
            return sqlite3_bind_text(stmt, position, value.asBoolean() ? "true" : "false", -1, SQLITE_STATIC);
        return sqlite3_bind_int(stmt, position, value.asBoolean() ? 1 : 0);
    case ValueType::Number: {
        double n = value.asNumber();
        if (std::isfinite(n) && std::floor(n) == n && n >= -kTwoTo63 && n < kTwoTo63)
            return sqlite3_bind_int64(stmt, position, static_cast<sqlite3_int64>(n));
        return sqlite3_bind_double(stmt, position, n);
    }
    case ValueType::String: {
        const std::string& s = value.asString();
        return sqlite3_bind_text64(stmt, position, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
        return SQLITE_MISMATCH;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Statement

Statement::~Statement() {
    finalize();
}

Statement::Statement(Statement&& o) noexcept : state_(std::move(o.state_)), lastCode_(o.lastCode_) {}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        finalize();
        state_ = std::move(o.state_);
        lastCode_ = o.lastCode_;
    }
    return *this;
}

bool Statement::valid() const {
    return state_ && state_->stmt;
}

int Statement::fail(int code, std::string message) {
    if (state_) {
        if (auto c = state_->connection.lock()) c->fail(code, std::move(message));
    }
    return code;
}

int Statement::parameterCount() const {
    return valid() ? sqlite3_bind_parameter_count(state_->stmt) : 0;
}

int Statement::bind(int position, const Value& value) {
    if (!valid()) return fail(SQLITE_MISUSE, "statement is finalized");
    auto connection = state_->connection.lock();
    int code = bindValue(state_->stmt, position, value, state_->booleans);
    if (code == SQLITE_MISMATCH && connection) {
        return connection->fail(code, "cannot bind a " + std::string(value.typeName()) + " to parameter " +
                                          std::to_string(position));
    }
    if (code == SQLITE_RANGE && connection) {
        return connection->fail(code, "no parameter " + std::to_string(position));
    }
    return connection ? connection->record(code) : code;
}

int Statement::bind(std::string_view name, const Value& value) {
    if (!valid()) return fail(SQLITE_MISUSE, "statement is finalized");
    std::string key(name);
    int position = 0;
    if (!key.empty() && (key[0] == ':' || key[0] == '@' || key[0] == '$')) {
        position = sqlite3_bind_parameter_index(state_->stmt, key.c_str());
    } else {
        for (char prefix : {':', '@', '$'}) {
            position = sqlite3_bind_parameter_index(state_->stmt, (prefix + key).c_str());
            if (position > 0) break;
        }
    }
    if (position <= 0) return fail(SQLITE_RANGE, "no parameter named " + key);
    return bind(position, value);
}

int Statement::bindAll(const Args& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        int code = bind(static_cast<int>(i + 1), values[i]);
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

int Statement::bindAll(const TablePtr& values) {
    if (!values) return SQLITE_OK;
    for (const auto& [key, value] : *values) {
        int code;
        if (key.isString()) {
            code = bind(std::string_view(key.asString()), value);
        } else if (auto position = key.asInteger(); position && *position > 0 && *position <= INT32_MAX) {
            code = bind(static_cast<int>(*position), value);
        } else {
            code =
                fail(SQLITE_MISMATCH, "a parameter key must be a name or a position, not " + key.toString());
        }
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

int Statement::clearBindings() {
    if (!valid()) return fail(SQLITE_MISUSE, "statement is finalized");
    return sqlite3_clear_bindings(state_->stmt);
}

int Statement::step() {
    if (!valid()) {
        lastCode_ = SQLITE_MISUSE;
        return fail(SQLITE_MISUSE, "statement is finalized");
    }
    lastCode_ = sqlite3_step(state_->stmt);
    files::operationDone();
    if (auto c = state_->connection.lock()) c->record(lastCode_);
    return lastCode_;
}

int Statement::reset() {
    if (!valid()) return fail(SQLITE_MISUSE, "statement is finalized");
    // sqlite3_reset repeats the last step's error; a reset itself always succeeds.
    sqlite3_reset(state_->stmt);
    lastCode_ = SQLITE_OK;
    return SQLITE_OK;
}

int Statement::finalize() {
    if (!valid()) {
        state_.reset();
        return SQLITE_OK;
    }
    // The compiled statement goes back to its open connection for the next prepare of its text.
    if (auto c = state_->connection.lock(); c && c->db)
        c->release(std::move(state_->sql), state_->stmt);
    else
        sqlite3_finalize(state_->stmt);
    state_->stmt = nullptr;
    state_.reset();
    return SQLITE_OK;
}

int Statement::columnCount() const {
    return valid() ? sqlite3_column_count(state_->stmt) : 0;
}

std::string Statement::columnName(int index) const {
    if (!valid()) return {};
    const char* name = sqlite3_column_name(state_->stmt, index);
    return name ? name : "";
}

Value Statement::column(int index) const {
    if (!valid() || lastCode_ != SQLITE_ROW) return {};
    sqlite3_stmt* s = state_->stmt;
    switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
        return Value(static_cast<double>(sqlite3_column_int64(s, index)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s, index));
    case SQLITE_TEXT: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
        int size = sqlite3_column_bytes(s, index);
        return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
        auto blob = static_cast<const char*>(sqlite3_column_blob(s, index));
        int size = sqlite3_column_bytes(s, index);
        return Value(blob ? std::string(blob, static_cast<std::size_t>(size)) : std::string());
    }
    default:
        return {};
    }
}

TablePtr Statement::row() const {
    auto t = Table::make();
    int n = columnCount();
    for (int i = 0; i < n; ++i)
        t->set(columnName(i), column(i));
    return t;
}

TablePtr Statement::next() {
    // A finished or failed statement stays so until reset (SQLite itself would start it over).
    if (lastCode_ != SQLITE_OK && lastCode_ != SQLITE_ROW) return nullptr;
    if (step() != SQLITE_ROW) return nullptr;
    return row();
}

std::vector<TablePtr> Statement::all() {
    std::vector<TablePtr> result;
    while (auto r = next())
        result.push_back(std::move(r));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() : connection_(std::make_shared<Connection>()) {}

Database::~Database() {
    if (connection_) connection_->close();
}

Database::Database(Database&& o) noexcept : connection_(std::move(o.connection_)) {
    o.connection_ = std::make_shared<Connection>();
}

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        connection_->close();
        connection_ = std::move(o.connection_);
        o.connection_ = std::make_shared<Connection>();
    }
    return *this;
}

int Database::open(const std::string& path) {
    Connection& c = *connection_;
    c.close();
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        c.fail(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        sqlite3_close(db);
        return code;
    }
    if (path != ":memory:" && !path.empty()) {
        // The settings may fail (a file busy, read-only or not a database): the file is then used
        // as it is. The page size holds for a file made now (before the log's mode, which the
        // file keeps, is written to it); one that exists keeps its own.
        sqlite3_exec(db, kNewFilePageSize, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        files::operationDone();
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit);
        sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr);
    }
    c.db = db;
    c.path = path;
    c.succeed();
    return SQLITE_OK;
}

bool Database::isOpen() const {
    return connection_->db != nullptr;
}

const std::string& Database::path() const {
    return connection_->path;
}

int Database::exec(std::string_view sql) {
    Connection& c = *connection_;
    if (!c.db) return c.fail(SQLITE_MISUSE, "database is not open");
    char* message = nullptr;
    int code = sqlite3_exec(c.db, std::string(sql).c_str(), nullptr, nullptr, &message);
    files::operationDone();
    if (code != SQLITE_OK) {
        c.fail(code, message ? message : sqlite3_errmsg(c.db));
    } else {
        c.succeed();
    }
    sqlite3_free(message);
    return code;
}

Statement Database::prepare(std::string_view sql) {
    Statement statement;
    Connection& c = *connection_;
    if (!c.db) {
        c.fail(SQLITE_MISUSE, "database is not open");
        return statement;
    }
    sqlite3_stmt* stmt = c.takeReleased(sql);
    if (!stmt) {
        int code = sqlite3_prepare_v2(c.db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (code != SQLITE_OK) {
            c.record(code);
            sqlite3_finalize(stmt);
            return statement;
        }
        if (!stmt) {
            c.fail(SQLITE_MISUSE, "no SQL statement in the text");
            return statement;
        }
    }
    auto state = std::make_shared<StatementState>();
    state->stmt = stmt;
    state->sql = std::string(sql);
    state->connection = connection_;
    state->booleans = c.booleans;
    // Forget statements that are gone so the list does not grow without bound.
    std::erase_if(c.statements, [](const std::weak_ptr<StatementState>& w) {
        auto s = w.lock();
        return !s || !s->stmt;
    });
    c.statements.push_back(state);
    statement.state_ = std::move(state);
    c.succeed();
    return statement;
}

template <class Params>
Statement Database::prepareBound(std::string_view sql, const Params& params) {
    Statement statement = prepare(sql);
    if (statement && statement.bindAll(params) != SQLITE_OK) {
        int code = connection_->lastCode;
        std::string message = connection_->lastMessage;
        statement.finalize();
        connection_->fail(code, std::move(message));
    }
    return statement;
}

Statement Database::prepare(std::string_view sql, const Args& params) {
    return prepareBound(sql, params);
}

Statement Database::prepare(std::string_view sql, const TablePtr& params) {
    return prepareBound(sql, params);
}

namespace {

int runToEnd(Statement& statement, Connection& c) {
    if (!statement) return c.lastCode;
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

} // namespace

int Database::run(std::string_view sql, const Args& params) {
    Statement statement = prepare(sql, params);
    return runToEnd(statement, *connection_);
}

int Database::run(std::string_view sql, const TablePtr& params) {
    Statement statement = prepare(sql, params);
    return runToEnd(statement, *connection_);
}

std::vector<TablePtr> Database::rows(std::string_view sql, const Args& params) {
    Statement statement = prepare(sql, params);
    if (!statement) return {};
    auto result = statement.all();
    if (statement.lastCode() != SQLITE_DONE) return {};
    return result;
}

std::int64_t Database::lastInsertRowId() const {
    return connection_->db ? sqlite3_last_insert_rowid(connection_->db) : 0;
}

int Database::changes() const {
    return connection_->db ? sqlite3_changes(connection_->db) : 0;
}

int Database::setBusyTimeout(int milliseconds) {
    Connection& c = *connection_;
    if (!c.db) return c.fail(SQLITE_MISUSE, "database is not open");
    return c.record(sqlite3_busy_timeout(c.db, milliseconds));
}

void Database::setBooleanStorage(BooleanStorage storage) {
    connection_->booleans = storage;
}

BooleanStorage Database::booleanStorage() const {
    return connection_->booleans;
}

void Database::finalizeAll() {
    connection_->finalizeAll();
}

int Database::close() {
    return connection_->close();
}

int Database::errorCode() const {
    return connection_->lastCode;
}

std::string Database::errorMessage() const {
    return connection_->lastMessage;
}

int Database::begin() {
    return exec("BEGIN");
}

int Database::commit() {
    return exec("COMMIT");
}

int Database::rollback() {
    return exec("ROLLBACK");
}

bool Database::inTransaction() const {
    return connection_->db && !sqlite3_get_autocommit(connection_->db);
}

int Database::checkpoint(Checkpoint how) {
    Connection& c = *connection_;
    if (!c.db) return c.fail(SQLITE_MISUSE, "database is not open");
    // The pragma's row tells whether it was kept from finishing (1) besides the result code.
    Statement statement =
        prepare(how == Checkpoint::Passive ? "PRAGMA wal_checkpoint(PASSIVE)" : "PRAGMA wal_checkpoint(TRUNCATE)");
    if (!statement) return c.lastCode;
    TablePtr row = statement.next();
    if (!row) return statement.lastCode() == SQLITE_DONE ? SQLITE_OK : statement.lastCode();
    if (statement.column(0) == Value(1.0))
        return c.fail(SQLITE_BUSY, "the write-ahead log is in use by another connection");
    c.succeed();
    return SQLITE_OK;
}

int checkpointFile(const std::string& path) {
    if (!files::exists(path + "-wal") || !files::exists(path)) return SQLITE_OK;
    Database db;
    int code = db.open(path);
    if (code != SQLITE_OK) return code;
    db.setBusyTimeout(250);
    code = db.checkpoint();
    const int closed = db.close();
    return code != SQLITE_OK ? code : closed;
}

void removeLogFiles(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"})
        if (files::exists(path + suffix)) files::removeFile(path + suffix);
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(db), beginCode_(db.begin()), active_(beginCode_ == SQLITE_OK) {}

Transaction::~Transaction() {
    if (active_ && db_.inTransaction()) db_.rollback();
}

int Transaction::commit() {
    if (!active_) return SQLITE_MISUSE;
    int code = db_.commit();
    // A commit that failed with SQLITE_BUSY leaves the transaction open for a retry.
    active_ = code != SQLITE_OK && db_.inTransaction();
    return code;
}

int Transaction::rollback() {
    if (!active_) return SQLITE_MISUSE;
    active_ = false;
    return db_.rollback();
}

} // namespace engine::data
