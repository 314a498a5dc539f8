/*
 * Runs a SQLite wrapper against real files in a temporary folder. The fixture opens one connection
 * on a new file with a table `t`; tests write through one-shot calls or prepared statements and
 * read the result back as rows keyed by column name. Tests about locks and the write-ahead log
 * bring in further connections on the same path, copies of the main file alone, or a forked child
 * that dies with its log in place. Codes are compared raw (0 for success, 100 for a row, 101 for
 * done) or reduced through `primaryCode`, and error texts are read from the connection that
 * failed.
 */
#include "engine/data/Database.hpp"

#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using namespace engine::data;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so rows and ids start afresh. A failed ASSERT
    // here keeps the test body from running on a connection without its table.
    void SetUp() override {
        ASSERT_EQ(db.open(dir.file("test.db")), 0) << db.errorMessage();
        // `amount` and `flag` are declared without a type on purpose of storage: SQLite then keeps
        // whatever type was bound, while the TEXT columns turn numbers into text. Giving `amount`
        // a type would break the round-trip test. `id` is an alias of the rowid, so inserts that
        // leave it out count up from 1.
        ASSERT_EQ(db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount, flag, note TEXT)"), 0)
            << db.errorMessage();
    }

    // Declared before `db` because members are destroyed in reverse order: the connection goes
    // first, then the folder object that its file lives in.
    testsupport::TempDir dir;
    Database db;
};

TEST_F(DatabaseTest, OpenCreatesAMissingFileAndKeepsDataAcrossConnections) {
    std::string path = dir.file("fresh.db");
    ASSERT_FALSE(std::filesystem::exists(path));
    {
        Database other;
        ASSERT_EQ(other.open(path), 0);
        EXPECT_TRUE(std::filesystem::exists(path));
        // One call carries two statements. Finding 'kept' through the second connection shows that
        // the INSERT ran as well as the CREATE.
        EXPECT_EQ(other.exec("CREATE TABLE k (v TEXT); INSERT INTO k VALUES ('kept')"), 0);
        EXPECT_EQ(other.close(), 0);
        EXPECT_FALSE(other.isOpen());
        EXPECT_EQ(other.close(), 0) << "closing twice is harmless";
    }
    Database again;
    ASSERT_EQ(again.open(path), 0);
    auto rows = again.rows("SELECT v FROM k");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("v"), Value("kept"));
}

TEST_F(DatabaseTest, OpenFailureGivesCantOpenAndItsMessage) {
    Database other;
    // SQLite creates a missing file but not missing folders, so this open cannot succeed.
    int code = other.open(dir.file("no/such/folder/x.db"));
    EXPECT_EQ(primaryCode(code), ResultCode::CantOpen);
    // The code and message of the failed open stay readable although no connection exists, and a
    // later call on the closed object is answered with Misuse.
    EXPECT_EQ(other.primaryErrorCode(), ResultCode::CantOpen);
    EXPECT_FALSE(other.errorMessage().empty());
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(primaryCode(other.exec("SELECT 1")), ResultCode::Misuse);
}

TEST_F(DatabaseTest, EveryValueTypeRoundTrips) {
    struct Case {
        Value value;
        Value expected;
        // The name that SQL `typeof` gives for the value as it lies in the table, which shows a
        // conversion that reading the value back could hide.
        const char* storedType;
    };
    // Whole numbers are stored as integers even when given as doubles: 9007199254740992.0 is 2^53
    // and fits, whereas 1e300 is far beyond 64 bits and stays real. Booleans come back as 1 and 0
    // under the default storage. The string with a NUL is built with its length, 3 + 1 + 6 = 10
    // bytes, since a plain literal would end at "nul".
    const Case cases[] = {
        {Value(), Value(), "null"},
        {Value(42), Value(42), "integer"},
        {Value(-7), Value(-7), "integer"},
        {Value(9007199254740992.0), Value(9007199254740992.0), "integer"},
        {Value(0.5), Value(0.5), "real"},
        {Value(1e300), Value(1e300), "real"},
        {Value(""), Value(""), "text"},
        {Value("plain text"), Value("plain text"), "text"},
        {Value(std::string("nul\0inside", 10)), Value(std::string("nul\0inside", 10)), "text"},
        {Value("it's \"quoted\""), Value("it's \"quoted\""), "text"},
        {Value(true), Value(1), "integer"},
        {Value(false), Value(0), "integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString());
        // Emptying the table first leaves exactly one row for each case to read.
        ASSERT_EQ(db.run("DELETE FROM t", Args{}), 0);
        ASSERT_EQ(db.run("INSERT INTO t (amount) VALUES (?)", {c.value}), 0) << db.errorMessage();
        auto rows = db.rows("SELECT amount, typeof(amount) AS kind FROM t");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->get("amount"), c.expected);
        EXPECT_EQ(rows[0]->get("kind"), Value(c.storedType));
        // `get` gives an empty Value for an absent column too, so the comparison above passes
        // either way; only `has` tells that the key is missing.
        if (c.value.isNil()) {
            EXPECT_FALSE(rows[0]->has("amount")) << "a NULL column is absent from the row";
        }
    }
}

TEST_F(DatabaseTest, BooleansCanBeStoredAsText) {
    // The setting acts when a value is bound. `flag` has no declared type, so the word "true"
    // found there comes from the binding and not from a conversion by the column.
    db.setBooleanStorage(BooleanStorage::Text);
    ASSERT_EQ(db.run("INSERT INTO t (flag, note) VALUES (?, ?)", {true, false}), 0);
    auto rows = db.rows("SELECT flag, note FROM t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("flag"), Value("true"));
    EXPECT_EQ(rows[0]->get("note"), Value("false"));
}

TEST_F(DatabaseTest, BoundSqlLookingTextIsStoredAsData) {
    // Pasted into the statement, the quote would end the literal and the DROP would follow as SQL.
    // Bound by position or by name, the text is only a value.
    const std::string hostile = "x'); DROP TABLE t; --";
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {hostile}), 0) << db.errorMessage();
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (:name)", Table::of({{"name", hostile + "2"}})), 0);
    auto rows = db.rows("SELECT name FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u) << "the table is still there";
    EXPECT_EQ(rows[0]->get("name"), Value(hostile));
    EXPECT_EQ(rows[1]->get("name"), Value(hostile + "2"));
    // The same text used as a search value matches one row, since the other row ends in "2".
    auto found = db.rows("SELECT count(*) AS n FROM t WHERE name = ?", {hostile});
    EXPECT_EQ(found.at(0)->get("n"), Value(1));
}

TEST_F(DatabaseTest, NamedParametersAcceptEveryPrefixWithOrWithoutIt) {
    Statement s = db.prepare("INSERT INTO t (name, amount, note) VALUES (:name, @amount, $note)");
    ASSERT_TRUE(s);
    EXPECT_EQ(s.parameterCount(), 3);
    // Names are given bare for `:name` and `$note` and with the prefix for `@amount`; both forms
    // have to find their parameter.
    EXPECT_EQ(s.bind("name", "pan"), 0);
    EXPECT_EQ(s.bind("@amount", 3), 0);
    EXPECT_EQ(s.bind("note", "hot"), 0);
    // 101 is SQLite's code for done: an INSERT yields no rows, so the first step completes it.
    EXPECT_EQ(s.step(), 101);
    // An unknown name is refused like a position out of range, and the message carries the name so
    // that the caller can find the typo.
    EXPECT_EQ(primaryCode(s.bind("missing", 1)), ResultCode::Range);
    EXPECT_NE(db.errorMessage().find("missing"), std::string::npos);

    auto rows = db.rows("SELECT name, amount, note FROM t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("name"), Value("pan"));
    EXPECT_EQ(rows[0]->get("amount"), Value(3));
    EXPECT_EQ(rows[0]->get("note"), Value("hot"));
}

TEST_F(DatabaseTest, ATableOfParametersBindsItsListByPositionAndItsNamesByName) {
    // One table holds list items 1 and 2 and the key "note". SQLite numbers `:note` as parameter
    // 3, after `?1` and `?2`, so the two-item list does not reach it and the name has to.
    auto params = Table::list({"first", 2});
    params->set("note", "named");
    ASSERT_EQ(db.run("INSERT INTO t (name, amount, note) VALUES (?1, ?2, :note)", params), 0)
        << db.errorMessage();
    auto rows = db.rows("SELECT name, amount, note FROM t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->get("name"), Value("first"));
    EXPECT_EQ(rows[0]->get("amount"), Value(2));
    EXPECT_EQ(rows[0]->get("note"), Value("named"));
}

TEST_F(DatabaseTest, ValuesThatHaveNoSqlFormAreRefused) {
    Statement s = db.prepare("INSERT INTO t (name) VALUES (?)");
    // A table has no SQL value. The bind fails with Mismatch and a message naming the type,
    // instead of storing NULL or some text form.
    EXPECT_EQ(primaryCode(s.bind(1, Table::make())), ResultCode::Mismatch);
    EXPECT_NE(db.errorMessage().find("table"), std::string::npos);
    // Positions count from 1 and this statement has a single parameter, so 2 is out of range.
    EXPECT_EQ(primaryCode(s.bind(2, "x")), ResultCode::Range);
    EXPECT_EQ(primaryCode(db.run("INSERT INTO t (name) VALUES (?)", {Value(Table::make())})),
              ResultCode::Mismatch);
    // The refused bind stopped `run` before its statement was executed: not even a row with a NULL
    // name was added.
    EXPECT_TRUE(db.rows("SELECT * FROM t").empty());
}

TEST_F(DatabaseTest, RowsIterateAsColumnMaps) {
    // The amounts are 10, 20 and 30, so the bound limit of 20 lets the last two through.
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(db.run("INSERT INTO t (name, amount) VALUES (?, ?)", {"n", i * 10}), 0);
    Statement s = db.prepare("SELECT id, name, amount FROM t WHERE amount >= ? ORDER BY id", {20});
    ASSERT_TRUE(s);
    std::vector<double> amounts;
    // Each turn of the loop steps the statement and yields a row whose keys follow the order of
    // the SELECT list.
    for (const TablePtr& row : s) {
        EXPECT_EQ(row->keys(), (std::vector<Value>{"id", "name", "amount"}));
        amounts.push_back(row->get("amount").asNumber());
    }
    EXPECT_EQ(amounts, (std::vector<double>{20, 30}));
    EXPECT_EQ(s.lastCode(), 101);
    // SQLite itself may start a finished statement again on the next step. Here the end has to
    // hold until `reset`, or a caller looping on `next` would read the rows twice.
    EXPECT_EQ(s.next(), nullptr);

    EXPECT_EQ(s.reset(), 0);
    EXPECT_EQ(s.all().size(), 2u) << "a reset statement runs again with its bindings";
}

TEST_F(DatabaseTest, LastInsertRowIdAndChanges) {
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    // The first row of an empty table gets id 1. An id given explicitly is reported just the same,
    // as the 40 below shows.
    EXPECT_EQ(db.lastInsertRowId(), 1);
    ASSERT_EQ(db.run("INSERT INTO t (id, name) VALUES (?, ?)", {40, "b"}), 0);
    EXPECT_EQ(db.lastInsertRowId(), 40);
    ASSERT_EQ(db.run("UPDATE t SET note = ?", {"x"}), 0);
    // The UPDATE has no WHERE, so it counts both rows.
    EXPECT_EQ(db.changes(), 2);
}

TEST_F(DatabaseTest, AFailingStatementGivesItsCodeAndMessage) {
    EXPECT_EQ(primaryCode(db.exec("SELEKT nonsense")), ResultCode::Error);
    EXPECT_NE(db.errorMessage().find("syntax error"), std::string::npos) << db.errorMessage();

    Statement bad = db.prepare("SELECT * FROM nowhere");
    // A failed prepare gives a statement that tests false; the reason is kept on the connection.
    EXPECT_FALSE(bad);
    EXPECT_EQ(db.primaryErrorCode(), ResultCode::Error);
    EXPECT_NE(db.errorMessage().find("no such table: nowhere"), std::string::npos) << db.errorMessage();

    ASSERT_EQ(db.run("INSERT INTO t (id) VALUES (?)", {1}), 0);
    // The insert that worked has replaced the earlier failure. "not an error" is SQLite's own text
    // for code 0, so the message must not be used as a sign of failure.
    EXPECT_EQ(db.errorCode(), 0);
    EXPECT_EQ(db.errorMessage(), "not an error");
    // SQLite's extended codes keep the primary one in the low byte, for example 1555 & 255 = 19
    // for a duplicate primary key. Comparing through `primaryCode` works for either form.
    EXPECT_EQ(primaryCode(db.run("INSERT INTO t (id) VALUES (?)", {1})), ResultCode::Constraint);
    EXPECT_NE(db.errorMessage().find("UNIQUE"), std::string::npos) << db.errorMessage();
    EXPECT_EQ(resultText(19), "constraint failed");
}

TEST_F(DatabaseTest, ARolledBackTransactionLeavesNothing) {
    {
        // The guard begins the transaction when built, and `beginCode` tells whether that worked.
        // Statements still go through `db`, since the transaction belongs to the connection.
        Transaction tx(db);
        ASSERT_EQ(tx.beginCode(), 0);
        ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"gone"}), 0);
        EXPECT_TRUE(db.inTransaction());
    } // not committed: rolled back
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(db.rows("SELECT * FROM t").empty());

    ASSERT_EQ(db.begin(), 0);
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"gone too"}), 0);
    ASSERT_EQ(db.rollback(), 0);
    EXPECT_TRUE(db.rows("SELECT * FROM t").empty());

    {
        Transaction tx(db);
        ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"kept"}), 0);
        EXPECT_EQ(tx.commit(), 0);
        // After a commit the guard is inactive, so the end of the block has nothing to roll back.
        // The single row counted below is this one: both earlier inserts were undone.
        EXPECT_FALSE(tx.active());
    }
    EXPECT_EQ(db.rows("SELECT * FROM t").size(), 1u);
}

TEST_F(DatabaseTest, BusyTimeOutAndTheBusyCode) {
    Database other;
    ASSERT_EQ(other.open(db.path()), 0);
    // With no timeout the blocked write fails at once instead of waiting for a lock that this same
    // thread holds.
    EXPECT_EQ(other.setBusyTimeout(0), 0);
    ASSERT_EQ(db.exec("BEGIN EXCLUSIVE"), 0);
    EXPECT_EQ(primaryCode(other.exec("INSERT INTO t (name) VALUES ('x')")), ResultCode::Busy);
    EXPECT_EQ(other.primaryErrorCode(), ResultCode::Busy);
    // `rollback` also ends a transaction that was begun by plain SQL, after which the other
    // connection can write.
    ASSERT_EQ(db.rollback(), 0);
    EXPECT_EQ(other.exec("INSERT INTO t (name) VALUES ('x')"), 0);
}

TEST_F(DatabaseTest, ClosingFinalisesPendingStatements) {
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    Statement pending = db.prepare("SELECT * FROM t");
    ASSERT_TRUE(pending);
    // 100 is SQLite's code for a row, so the statement is still reading when the connection
    // closes.
    ASSERT_EQ(pending.step(), 100) << "mid-way through its rows";
    // SQLite refuses to close a connection that has unfinalised statements, so a result of 0 needs
    // `close` to finalise them first. The handle kept here then tests false and answers Misuse or
    // null.
    EXPECT_EQ(db.close(), 0);
    EXPECT_FALSE(pending);
    EXPECT_EQ(primaryCode(pending.step()), ResultCode::Misuse);
    EXPECT_EQ(pending.next(), nullptr);

    ASSERT_EQ(db.open(dir.file("test.db")), 0);
    Statement a = db.prepare("SELECT 1");
    // Ends the statements while leaving the connection open.
    db.finalizeAll();
    EXPECT_FALSE(a);
}

// A statement released to its connection and prepared again from the same text behaves as one
// compiled afresh: it keeps no lock while it waits, forgets its bound values, sees the rows and
// columns of now, and never serves two users at once.
TEST_F(DatabaseTest, AReleasedStatementPreparedAgainIsAsNew) {
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"b"}), 0);
    Database other;
    ASSERT_EQ(other.open(db.path()), 0);
    {
        // Leaving the block releases this statement after one of its two rows, without an explicit
        // reset.
        Statement reading = db.prepare("SELECT name FROM t ORDER BY id");
        ASSERT_EQ(reading.step(), 100) << "mid-way through its rows, it holds the read";
    }
    // A truncating checkpoint cannot empty the log while a reader still uses it, so success here
    // shows that the released statement gave up its read.
    EXPECT_EQ(other.checkpoint(Database::Checkpoint::Truncate), 0)
        << "the released statement still reads: " << other.errorMessage();
    EXPECT_EQ(other.run("INSERT INTO t (name) VALUES (?)", {"c"}), 0) << other.errorMessage();

    // The rows another connection committed since, and a column added since.
    EXPECT_EQ(db.prepare("SELECT name FROM t ORDER BY id").all().size(), 3u);
    // `db` learned the columns before this change made elsewhere. Its next SELECT * still has to
    // show `extra`, which the three existing rows take from the DEFAULT.
    ASSERT_EQ(other.exec("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'new'"), 0);
    auto rows = db.rows("SELECT * FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 3u) << db.errorMessage();
    EXPECT_EQ(rows[0]->get("extra"), Value("new"));

    // The values bound by the last user are gone, and the booleans bind as the connection says now.
    EXPECT_EQ(db.rows("SELECT ? AS v", {"bound before"})[0]->get("v"), Value("bound before"));
    // The same text as the query before, now with nothing bound. SQLite reads an unbound parameter
    // as NULL, so a value left over from the last user would show up here.
    EXPECT_EQ(db.prepare("SELECT ? AS v").next()->get("v"), Value());
    db.setBooleanStorage(BooleanStorage::Text);
    EXPECT_EQ(db.rows("SELECT ? AS v", {true})[0]->get("v"), Value("true"));

    // Two users of one text at once each have a statement of their own.
    Statement first = db.prepare("SELECT name FROM t ORDER BY id");
    // Prepared while `first` is alive. Stepping them in turn gives a, a, b, b; with one shared
    // cursor the second would get "b" where "a" is expected.
    Statement second = db.prepare("SELECT name FROM t ORDER BY id");
    ASSERT_EQ(first.next()->get("name"), Value("a"));
    ASSERT_EQ(second.next()->get("name"), Value("a"));
    EXPECT_EQ(first.next()->get("name"), Value("b"));
    EXPECT_EQ(second.next()->get("name"), Value("b"));

    // A connection that kept statements closes cleanly, and a failed prepare keeps nothing.
    EXPECT_FALSE(db.prepare("SELECT nothing FROM nowhere"));
    // Each pass has a text of its own, "SELECT 0", "SELECT 1" and so on, for twice
    // `kReleasedStatements` different texts. `run` gives 0 although these statements yield a row.
    for (int i = 0; i < 2 * static_cast<int>(Database::kReleasedStatements); ++i)
        EXPECT_EQ(db.run("SELECT " + std::to_string(i), Args{}), 0);
    // One statement is finalised by hand and the other is left alive, so `close` meets both cases
    // along with those it had kept.
    first.finalize();
    EXPECT_EQ(db.close(), 0) << db.errorMessage();
    EXPECT_FALSE(second);
    EXPECT_EQ(other.close(), 0);
}

TEST_F(DatabaseTest, AFileIsOpenedWithAWriteAheadLogAndNormalSyncs) {
    auto pragma = [](Database& d, const char* name) {
        auto rows = d.rows(std::string("PRAGMA ") + name);
        return rows.empty() ? Value() : rows[0]->get(name);
    };
    EXPECT_EQ(pragma(db, "journal_mode"), Value("wal"));
    EXPECT_EQ(pragma(db, "synchronous"), Value(1)) << "NORMAL";
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    EXPECT_TRUE(std::filesystem::exists(db.path() + "-wal"));
    // A reader is not kept waiting by a write under way: it reads the last commit.
    Database reader;
    ASSERT_EQ(reader.open(db.path()), 0);
    reader.setBusyTimeout(0);
    // In WAL mode an exclusive transaction keeps out other writers but not readers. The reader
    // counts 1 row until the commit and 2 after it.
    ASSERT_EQ(db.exec("BEGIN EXCLUSIVE; INSERT INTO t (name) VALUES ('b')"), 0);
    EXPECT_EQ(reader.rows("SELECT name FROM t").size(), 1u) << reader.errorMessage();
    ASSERT_EQ(db.commit(), 0);
    EXPECT_EQ(reader.rows("SELECT name FROM t").size(), 2u);

    // An in-memory database cannot use a write-ahead log and reports its own journal mode.
    Database memory;
    ASSERT_EQ(memory.open(":memory:"), 0);
    EXPECT_EQ(pragma(memory, "journal_mode"), Value("memory"));
}

/// Rows of `t` in a copy of the database file alone, as a backup or an archive of it would hold.
std::size_t rowsInACopyOf(const std::string& path, const std::string& copy) {
    // Only the main file is copied, under a new name, so SQLite finds no log beside the copy. A
    // copy that does not open counts as 0 rows.
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    Database d;
    if (d.open(copy) != 0) return 0;
    const std::size_t n = d.rows("SELECT * FROM t").size();
    d.close();
    return n;
}

// Committed rows live in the log until a checkpoint: a copy of the file alone would lose them.
TEST_F(DatabaseTest, ACheckpointLeavesEveryCommitInTheFileAlone) {
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("before.db")), 0u);
    ASSERT_EQ(db.checkpoint(), 0) << db.errorMessage();
    // The default checkpoint cuts the log to zero bytes and leaves it in place, because the
    // connection is still open.
    EXPECT_EQ(std::filesystem::file_size(db.path() + "-wal"), 0u);
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("after.db")), 1u);

    // Through a connection of its own, while this one stays open (between its transactions).
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"b"}), 0);
    EXPECT_EQ(checkpointFile(db.path()), 0);
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("after2.db")), 2u);

    // A reader in the middle of its transaction keeps the log from being emptied.
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"c"}), 0);
    Database reader;
    ASSERT_EQ(reader.open(db.path()), 0);
    // BEGIN alone takes no lock in SQLite. The SELECT that follows starts the read and fixes what
    // the reader sees, so without it the checkpoint would not be held up.
    ASSERT_EQ(reader.exec("BEGIN"), 0);
    ASSERT_EQ(reader.rows("SELECT * FROM t").size(), 3u);
    // Without this the checkpoint would first wait for the reader, which cannot finish while this
    // thread is waiting.
    db.setBusyTimeout(0);
    EXPECT_EQ(primaryCode(db.checkpoint()), ResultCode::Busy);
    EXPECT_EQ(db.primaryErrorCode(), ResultCode::Busy);
    ASSERT_EQ(reader.exec("COMMIT"), 0);
    EXPECT_EQ(db.checkpoint(), 0);

    // A normal open creates a missing file, so the absent path has to be noticed before any
    // connection is made.
    EXPECT_EQ(checkpointFile(dir.file("absent.db")), 0) << "nothing to fold";
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));
}

// A passive checkpoint folds the log in while another connection stays open, without waiting;
// the log, grown far past its limit by a large commit, is cut back to the limit when it starts
// over after being folded in whole.
TEST_F(DatabaseTest, APassiveCheckpointFoldsTheLogInAndTheLogIsCutBackToItsLimit) {
    Database other;
    ASSERT_EQ(other.open(db.path()), 0);
    ASSERT_EQ(other.rows("SELECT * FROM t").size(), 0u);
    ASSERT_EQ(db.begin(), 0);
    const std::string big(4000, 'x');
    // 100 rows of 4000 bytes put about 400,000 bytes into a single commit, which takes the log
    // past `kLogSizeLimit`.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {big}), 0);
    ASSERT_EQ(db.commit(), 0);
    EXPECT_GT(std::filesystem::file_size(db.path() + "-wal"), std::uintmax_t(Database::kLogSizeLimit));
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("before.db")), 0u);
    // Afterwards the main file holds all 100 rows. The log keeps its size for now, as the limit is
    // applied when a later write starts it over.
    ASSERT_EQ(db.checkpoint(Database::Checkpoint::Passive), 0) << db.errorMessage();
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("after.db")), 100u);
    // The next commit starts the log over.
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"a"}), 0);
    EXPECT_LE(std::filesystem::file_size(db.path() + "-wal"), std::uintmax_t(Database::kLogSizeLimit));
    EXPECT_EQ(other.rows("SELECT * FROM t").size(), 101u);

    // A reader inside its transaction: the passive checkpoint does what it can and does not wait.
    Database reader;
    ASSERT_EQ(reader.open(db.path()), 0);
    ASSERT_EQ(reader.exec("BEGIN"), 0);
    ASSERT_EQ(reader.rows("SELECT * FROM t").size(), 101u);
    // Committed after the reader fixed its view. The passive checkpoint still returns 0 where the
    // default one gave Busy, so 0 does not mean that the whole log was folded in; the one after
    // the reader's COMMIT brings the file to 102 rows.
    ASSERT_EQ(db.run("INSERT INTO t (name) VALUES (?)", {"b"}), 0);
    EXPECT_EQ(db.checkpoint(Database::Checkpoint::Passive), 0);
    ASSERT_EQ(reader.exec("COMMIT"), 0);
    EXPECT_EQ(db.checkpoint(Database::Checkpoint::Passive), 0);
    EXPECT_EQ(rowsInACopyOf(db.path(), dir.file("last.db")), 102u);
}

/// Commits a row to the database file in a child process that then dies without closing it: the
/// log is left beside the file with the commit in it, as a crash leaves it.
void commitAndCrash(const std::string& path, const char* name) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child opens a connection of its own, since a SQLite connection must not be carried
        // across a fork. It leaves through `_exit`, which runs no destructors: `d` is not closed,
        // and the log survives.
        Database d;
        const bool ok = d.open(path) == 0 &&
                        d.exec("CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT, amount, flag, "
                               "note TEXT)") == 0 &&
                        d.run("INSERT INTO t (name) VALUES (?)", {name}) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // The exit code is the child's only report, as a GoogleTest failure recorded there would be
    // lost with its process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DatabaseTest, ALogLeftByACrashIsFoldedAndAStaleOneIsRemovedAfterAReplace) {
    // While this connection is open, `checkpointFile` would not be the last to close, and SQLite
    // removes the log only on the last close.
    db.close();
    const std::string path = dir.file("test.db");
    commitAndCrash(path, "crashed");
    ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
    ASSERT_EQ(checkpointFile(path), 0);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "the last connection removes the log";
    EXPECT_EQ(rowsInACopyOf(path, dir.file("copy.db")), 1u);

    // Another database file put in place of one whose log still holds commits: the stale log
    // would be read as the new file's.
    const std::string other = dir.file("other.db");
    {
        // The block ends this connection before the rename below, which moves the main file alone:
        // the row has to be out of its log by then.
        Database d;
        ASSERT_EQ(d.open(other), 0);
        ASSERT_EQ(d.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount, flag, note TEXT);"
                         "INSERT INTO t (name) VALUES ('other')"),
                  0);
    }
    commitAndCrash(path, "stale");
    ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
    // The rename replaces the main file only. The `-wal` and `-shm` files of the old one keep
    // their names, so they have to be removed after it and before the next open.
    std::filesystem::rename(other, path);
    removeLogFiles(path);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    ASSERT_EQ(db.open(path), 0);
    auto rows = db.rows("SELECT name FROM t");
    ASSERT_EQ(rows.size(), 1u) << db.errorMessage();
    EXPECT_EQ(rows[0]->get("name"), Value("other"));
}

TEST_F(DatabaseTest, EmptySqlIsNotAStatement) {
    // SQLite compiles blank text to no statement and reports success. The wrapper makes it Misuse,
    // so a false statement comes with an error code.
    EXPECT_FALSE(db.prepare("   "));
    EXPECT_EQ(db.primaryErrorCode(), ResultCode::Misuse);
}

} // namespace
