#pragma once
// The SQLite binding: connections, SQL text, prepared statements with bound parameters, rows as
// column maps, and transactions.
//
// Outside values never become SQL text: they are bound to the parameters of a prepared statement
// (positional "?" / "?NNN" or named ":name", "@name", "$name"). Every call answers SQLite's result
// code (0 is OK, 100 a row is ready, 101 the statement has finished); the connection keeps the
// code and message of the last failure for errorCode() / errorMessage().
//
// Values bind as: nil -> NULL, boolean -> 1/0 or "true"/"false" (the connection's choice), number
// -> INTEGER when it is whole and fits 64 bits, otherwise REAL, string -> TEXT. Tables, functions
// and objects cannot be bound (SQLITE_MISMATCH). Columns read back as: NULL -> nil (so a NULL
// column is absent from a row's column map), INTEGER and REAL -> number, TEXT and BLOB -> string.

#include "engine/core/Value.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

/// SQLite's primary result codes (the low byte of an extended code).
enum class ResultCode : int {
    Ok = 0,
    Error = 1,
    Internal = 2,
    Perm = 3,
    Abort = 4,
    Busy = 5,
    Locked = 6,
    NoMem = 7,
    ReadOnly = 8,
    Interrupt = 9,
    IoErr = 10,
    Corrupt = 11,
    NotFound = 12,
    Full = 13,
    CantOpen = 14,
    Protocol = 15,
    Empty = 16,
    Schema = 17,
    TooBig = 18,
    Constraint = 19,
    Mismatch = 20,
    Misuse = 21,
    NoLfs = 22,
    Auth = 23,
    Format = 24,
    Range = 25,
    NotADb = 26,
    Notice = 27,
    Warning = 28,
    Row = 100,
    Done = 101,
};

/// The primary code of a raw (possibly extended) result code.
inline ResultCode primaryCode(int raw) {
    return static_cast<ResultCode>(raw & 0xff);
}
inline int rawCode(ResultCode code) {
    return static_cast<int>(code);
}
/// SQLite's own English text for a result code.
std::string resultText(int code);

/// How booleans are stored when bound.
enum class BooleanStorage {
    Integer, // 1 and 0
    Text,    // "true" and "false"
};

struct Connection;
struct StatementState;

/// A prepared statement. It belongs to its connection: closing the connection finalises it, after
/// which every call answers SQLITE_MISUSE. Destroying or finalising it releases it: the open
/// connection keeps the compiled statement, reset and without its bound values, for the next
/// prepare of the same text.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// False when preparing failed or the statement was finalised.
    bool valid() const;
    explicit operator bool() const { return valid(); }

    /// Number of parameters the SQL text declares.
    int parameterCount() const;
    /// Binds one parameter by 1-based position.
    int bind(int position, const Value& value);
    /// Binds one named parameter. The name may be given with or without its prefix
    /// ("id" finds ":id", "@id" or "$id"). An unknown name answers SQLITE_RANGE.
    int bind(std::string_view name, const Value& value);
    /// Binds values to positions 1, 2, ... in order.
    int bindAll(const Args& values);
    /// Binds a table: its list part by position, its string keys by name.
    int bindAll(const TablePtr& values);
    int clearBindings();

    /// Runs one step: SQLITE_ROW (a row is ready), SQLITE_DONE, or an error code.
    int step();
    /// Makes the statement ready to run again (bindings stay).
    int reset();
    /// Releases the statement; later calls answer SQLITE_MISUSE.
    int finalize();

    int columnCount() const;
    std::string columnName(int index) const;
    /// The value of a column of the current row (0-based).
    Value column(int index) const;
    /// The current row as a map from column name to value.
    TablePtr row() const;

    /// Steps once and gives the row as a column map; null when the statement has finished or
    /// failed (lastCode() tells which), and from then on until reset().
    TablePtr next();
    /// The code of the last step (SQLITE_ROW, SQLITE_DONE or the error).
    int lastCode() const { return lastCode_; }
    /// Every remaining row as column maps. Stops at the first failure (see lastCode()).
    std::vector<TablePtr> all();

    /// Input iteration over the remaining rows: `for (const TablePtr& row : statement)`.
    class iterator {
    public:
        iterator() = default;
        explicit iterator(Statement* s) : statement_(s) { ++*this; }
        const TablePtr& operator*() const { return row_; }
        iterator& operator++() {
            row_ = statement_->next();
            if (!row_) statement_ = nullptr;
            return *this;
        }
        bool operator==(const iterator& o) const { return statement_ == o.statement_; }
        bool operator!=(const iterator& o) const { return statement_ != o.statement_; }

    private:
        Statement* statement_ = nullptr;
        TablePtr row_;
    };
    iterator begin() { return valid() ? iterator(this) : iterator(); }
    iterator end() { return iterator(); }

private:
    friend class Database;
    int fail(int code, std::string message);

    std::shared_ptr<StatementState> state_;
    int lastCode_ = 0;
};

/// One connection to a database file.
class Database {
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens (and creates when missing) a database file; ":memory:" gives a private in-memory
    /// database. Closes a connection that was open. Answers the result code.
    ///
    /// A file is opened as an application file: with a write-ahead log ("-wal" beside it, with
    /// its index "-shm"; the file keeps the mode) and synchronous=NORMAL. A commit then appends
    /// its pages to the log without syncing; the log is synced when it is folded back into the
    /// file (a checkpoint: when it grows past 1000 pages, and when the last connection closes,
    /// which also removes both files). A commit survives a crash of the program; a power cut may
    /// lose the last commits but never corrupts the file. Readers do not wait for a writer. A
    /// file whose mode cannot be changed now (busy, read-only, not a database) is opened as it
    /// is, and its first statement tells what is wrong with it. A log that was folded in whole is
    /// cut back to `kLogSizeLimit` bytes when it starts over.
    int open(const std::string& path);
    static constexpr int kLogSizeLimit = 64 * 1024;
    bool isOpen() const;
    const std::string& path() const;

    /// Runs SQL text of one or more statements. Use only with text that holds no outside values;
    /// values go through prepare() and bind, or the run() form below.
    int exec(std::string_view sql);
    /// Prepares, binds and runs one statement to its end, ignoring its rows.
    int run(std::string_view sql, const Args& params);
    int run(std::string_view sql, const TablePtr& params);

    /// Prepares one statement (the first of the text). An invalid statement when it fails; the
    /// code and message are then in errorCode() / errorMessage(). A statement of the same text
    /// released before is used again rather than compiled anew (a change of the schema since
    /// compiles it again on its first step, as SQLite does for every prepared statement).
    Statement prepare(std::string_view sql);
    /// How many released statements a connection keeps (the least recently released go first).
    static constexpr std::size_t kReleasedStatements = 24;
    /// Prepares and binds; invalid when either fails.
    Statement prepare(std::string_view sql, const Args& params);
    Statement prepare(std::string_view sql, const TablePtr& params);

    /// All rows of a query as column maps; empty with errorCode() set when it fails.
    std::vector<TablePtr> rows(std::string_view sql, const Args& params = {});

    /// Row id of the last successful insert on this connection.
    std::int64_t lastInsertRowId() const;
    /// Rows changed by the last insert, update or delete.
    int changes() const;
    /// How long a statement waits for a lock held by another connection before SQLITE_BUSY.
    int setBusyTimeout(int milliseconds);

    /// How booleans are bound by statements prepared from now on (Integer by default).
    void setBooleanStorage(BooleanStorage storage);
    BooleanStorage booleanStorage() const;

    /// Finalises every statement of this connection that is still alive, and those it kept.
    void finalizeAll();
    /// Finalises pending statements and closes. Closing a closed connection answers OK.
    int close();

    /// The code (raw, possibly extended) and message of the last failure; 0 and "not an error"
    /// after a success.
    int errorCode() const;
    ResultCode primaryErrorCode() const { return primaryCode(errorCode()); }
    std::string errorMessage() const;

    int begin();
    int commit();
    int rollback();
    bool inTransaction() const;

    /// How far a checkpoint goes (see checkpoint()).
    enum class Checkpoint {
        /// Folds in what no reader or writer of another connection is using, never waiting.
        Passive,
        /// Folds in everything and empties the log, waiting for others within the busy time-out.
        Truncate,
    };
    /// Folds the write-ahead log into the database file. A TRUNCATE checkpoint also empties it,
    /// so that the file alone holds every commit: before the file is copied or read as bytes.
    /// SQLITE_BUSY when a reader or writer of another connection kept it from finishing (within
    /// the busy time-out); OK for a database without a log. A passive one folds in what it can
    /// at once (for a time the program is idle): the log, kept at most `kLogSizeLimit` bytes
    /// long, starts over at the next commit once all of it was folded in.
    int checkpoint(Checkpoint how = Checkpoint::Truncate);

private:
    friend class Statement;
    /// prepare() with `params` bound; the bind failure is the connection's error when it fails.
    template <class Params>
    Statement prepareBound(std::string_view sql, const Params& params);

    std::shared_ptr<Connection> connection_;
};

/// Before the database file at `path` is copied, read as bytes or replaced: when a write-ahead log
/// lies beside it (the file is open elsewhere, or a crash left the log), folds the log into the
/// file through a connection of its own, which then closes (the last connection to close removes
/// the log). Connections of this process to the file must not be inside a transaction. Answers
/// OK when the file alone now holds every commit (also when there is no log).
int checkpointFile(const std::string& path);

/// After another file was put in place of the database file at `path`: removes the write-ahead
/// log and its index left by the file it replaced ("-wal", "-shm"), so that the file put in place
/// is what is read. The log must hold nothing any more (`checkpointFile` before the file was
/// replaced, with every connection to it closed).
void removeLogFiles(const std::string& path);

/// Begins a transaction and rolls it back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// The code of the BEGIN.
    int beginCode() const { return beginCode_; }
    bool active() const { return active_; }
    int commit();
    int rollback();

private:
    Database& db_;
    int beginCode_;
    bool active_;
};

} // namespace engine::data
