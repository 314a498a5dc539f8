/*
 * Drives the shared database backend for documents and checks each outcome twice over: by reading
 * back through the backend, and in several tests by opening tables.db on a second connection.
 * Writes and reads go by document name, with one row for each name. The backend keeps state
 * between calls, namely its open connection and which documents failed their last read, so the
 * order of steps within a test matters. Failures reach the tests through the fixture's hits, which
 * are cleared before a step whose own report is checked.
 */
#include "qvlibrary/QVTableToDB.hpp"

#include "engine/data/Database.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/BusyDatabase.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <filesystem>

namespace {

using engine::Table;
using engine::Value;
using engine::files::Folder;

class QVTableToDBTest : public qvtest::PersistenceFixture {
protected:
    qv::QVTableToDB& backend() { return *qv::QVTableToDB::sharedPtr(); }
};

TEST_F(QVTableToDBTest, StoresOneRowPerDocumentInTablesDb) {
    EXPECT_EQ(backend().getFilenameInDiskFor("anything.json"), "tables.db");
    EXPECT_TRUE(backend().write(Value(Table::of({{"a", 1}})), "doc.json"));
    // The same name again must update the row, as the file column is UNIQUE; the count of 1 below
    // confirms it.
    EXPECT_TRUE(backend().write(Value(Table::of({{"a", 2}})), "doc.json"));
    EXPECT_EQ(backend().read("doc.json").asTable()->get("a"), Value(2));
    // An absent document reads as false here, not nil.
    EXPECT_EQ(backend().read("never.json"), Value(false));

    engine::data::Database db;
    ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
    auto schema = db.rows("select sql from sqlite_master where name = 'tabletodb'");
    ASSERT_EQ(schema.size(), 1u);
    // SQLite keeps the text of the CREATE statement, so this fails on a mere change of spacing or
    // column order.
    EXPECT_EQ(
        schema[0]->get("sql"),
        Value("CREATE TABLE tabletodb (id INTEGER PRIMARY KEY, file CHAR UNIQUE NOT NULL, content CHAR)"));
    EXPECT_EQ(db.rows("select * from tabletodb").size(), 1u);
    // The connection stays open from one operation to the next, until the store closes it.
    const engine::data::Database* kept = backend().database().recordClass->connection();
    // Without this check, two null pointers would pass the equality test below.
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(backend().write(Value(Table::of({{"a", 3}})), "doc.json"));
    EXPECT_EQ(backend().read("doc.json").asTable()->get("a"), Value(3));
    EXPECT_EQ(backend().database().recordClass->connection(), kept);
    backend().closeConnections();
    EXPECT_EQ(backend().database().recordClass->connection(), nullptr);
}

// The kept connection must follow the file that is at the path now: one deleted or replaced under
// it would otherwise take writes that nobody reads again, and answer reads with what it replaced.
TEST_F(QVTableToDBTest, AKeptConnectionFollowsADatabaseFileDeletedOrReplacedUnderIt) {
    const std::string path = documentsPath("tables.db");
    struct Case {
        const char* what;
        bool replace; // renamed over by another database file, else deleted
    };
    for (const Case& c : {Case{"replaced", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend().write(Value(Table::of({{"v", 1}})), "doc.json"));
        ASSERT_NE(backend().database().recordClass->connection(), nullptr);
        if (c.replace) {
            const std::string other = documentsPath("restored.db");
            {
                // The inner block ends this connection before the file is renamed.
                engine::data::Database db;
                ASSERT_EQ(db.open(other), 0);
                ASSERT_EQ(db.exec(backend().database().createStatement), 0);
                // 7 differs from the 1 written through the backend, so the value read tells which
                // file answered.
                ASSERT_EQ(db.exec("insert into tabletodb (file, content) values ('doc.json', '{\"v\":7}')"),
                          0);
            }
            std::filesystem::rename(other, path);
            EXPECT_EQ(backend().read("doc.json").asTable()->get("v"), Value(7));
        } else {
            // On POSIX systems an unlinked file lives on for whoever has it open, so a connection
            // not renewed would still answer with v = 1.
            std::filesystem::remove(path);
            EXPECT_EQ(backend().read("doc.json"), Value(false));
        }
        ASSERT_TRUE(backend().write(Value(Table::of({{"v", 8}})), "doc.json"));
        // A new connection opens whatever is at the path now, so it finds the 8 only if the write
        // went to the current file.
        engine::data::Database db;
        ASSERT_EQ(db.open(path), 0);
        auto rows = db.rows("select content from tabletodb where file = 'doc.json'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->get("content"), Value("{\"v\":8}"));
    }
}

TEST_F(QVTableToDBTest, AnAbsentDocumentTakesItsDefaultFromTheSameBackend) {
    backend().write(Value(Table::of({{"seed", true}})), "seed.json", Folder::Caches);
    Value got =
        backend().read("profile.json", Folder::Documents, qv::DocumentRef{"seed.json", Folder::Caches});
    EXPECT_EQ(got.asTable()->get("seed"), Value(true));
    // No default is passed this time: the first read must have stored the seed under the asked
    // name.
    EXPECT_EQ(backend().read("profile.json").asTable()->get("seed"), Value(true));
}

TEST_F(QVTableToDBTest, ADatabaseBusyPastItsTimeOutIsAFailedReadThatHoldsWrites) {
    backend().write(Value(Table::of({{"a", 1}})), "doc.json");
    {
        qvtest::BusyDatabase busy(documentsPath("tables.db"));
        // The read waits out the busy time-out, then reports the failure.
        EXPECT_EQ(backend().read("doc.json"), Value(false));
        // False alone could also mean an absent document; the report marks this as a failure.
        EXPECT_FALSE(hits.empty());
    }
    hits.clear();
    // The lock is gone by now, but the failed read still blocks the write, so 99 cannot replace a
    // document nobody could read. The successful read below returns 1 and lifts the block, after
    // which 3 is stored.
    EXPECT_FALSE(backend().write(Value(Table::of({{"a", 99}})), "doc.json"));
    EXPECT_TRUE(hit("QVTableToDB: Write to 'doc.json' refused: the stored document could not be read"))
        << allHits();
    EXPECT_EQ(backend().read("doc.json").asTable()->get("a"), Value(1));
    EXPECT_TRUE(backend().write(Value(Table::of({{"a", 3}})), "doc.json"));
    EXPECT_EQ(backend().read("doc.json").asTable()->get("a"), Value(3));
}

// Both documents carry the same version, so a half-done joint write shows up as two different
// numbers.
std::vector<qv::DocumentToWrite> twoDocuments(const char* first, const char* second, double version) {
    return {{first, Table::of({{"v", version}})}, {second, Table::of({{"v", version}})}};
}

TEST_F(QVTableToDBTest, WritingTogetherStoresEveryRowInOneTransactionOrNone) {
    ASSERT_TRUE(backend().writeTogether(twoDocuments("a.json", "b.json", 1)));
    EXPECT_EQ(backend().read("a.json").asTable()->get("v"), Value(1));
    EXPECT_EQ(backend().read("b.json").asTable()->get("v"), Value(1));
    {
        engine::data::Database db;
        ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
        // The trigger is stored in the database file, so it also acts on the backend's own
        // connection. It fires on updates only, which is why b.json must already have a row.
        // RAISE(ABORT) undoes just the failing statement; undoing the first document takes a
        // rollback of the whole transaction.
        ASSERT_EQ(db.exec("CREATE TRIGGER refuse_b BEFORE UPDATE ON tabletodb WHEN NEW.file = 'b.json' "
                          "BEGIN SELECT RAISE(ABORT, 'b refused'); END;"),
                  0);
    }
    // The second row fails inside the transaction: the update and the insert before it are undone.
    for (const char* first : {"a.json", "new.json"}) {
        // a.json has a row and takes the update path, while new.json has none and takes the insert
        // path.
        SCOPED_TRACE(first);
        hits.clear();
        EXPECT_FALSE(backend().writeTogether(twoDocuments(first, "b.json", 2)));
        EXPECT_TRUE(hitStartingWith("QVTableToDB: Failed to write to 'b.json'")) << allHits();
    }
    EXPECT_EQ(backend().read("a.json").asTable()->get("v"), Value(1));
    EXPECT_EQ(backend().read("b.json").asTable()->get("v"), Value(1));
    EXPECT_EQ(backend().read("new.json"), Value(false));

    // A document whose last read failed is refused before anything is written.
    {
        engine::data::Database db;
        ASSERT_EQ(db.open(documentsPath("tables.db")), 0);
        // With the trigger gone, only the failed read can be the cause of the next refusal.
        ASSERT_EQ(db.exec("DROP TRIGGER refuse_b"), 0);
    }
    {
        qvtest::BusyDatabase busy(documentsPath("tables.db"));
        EXPECT_EQ(backend().read("b.json"), Value(false));
    }
    hits.clear();
    // a.json comes first and is readable, yet it must stay at version 1 because b.json is refused.
    EXPECT_FALSE(backend().writeTogether(twoDocuments("a.json", "b.json", 3)));
    EXPECT_TRUE(hit("QVTableToDB: Write to 'b.json' refused: the stored document could not be read"))
        << allHits();
    EXPECT_EQ(backend().read("a.json").asTable()->get("v"), Value(1));
    // This successful read of b.json is what allows version 4 to be written next.
    EXPECT_EQ(backend().read("b.json").asTable()->get("v"), Value(1));
    EXPECT_TRUE(backend().writeTogether(twoDocuments("a.json", "b.json", 4)));
    EXPECT_EQ(backend().read("a.json").asTable()->get("v"), Value(4));
    EXPECT_EQ(backend().read("b.json").asTable()->get("v"), Value(4));

    // A null table or the resource folder throws instead of returning false.
    EXPECT_THROW(backend().writeTogether({{"a.json", nullptr}}), qv::AssertionError);
    EXPECT_THROW(backend().writeTogether(twoDocuments("a.json", "b.json", 5), Folder::Resource),
                 qv::AssertionError);
}

TEST_F(QVTableToDBTest, ProgrammingErrorsStopWithTheirAssertions) {
    try {
        backend().write(Value(), "doc.json");
        // Reached only if write did not throw; FAIL then ends the test.
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVTableToDB : write - table to write is nil!");
    }
    try {
        backend().write(Value(Table::make()), "doc.json", Folder::Resource);
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "Can't write to ResourceDirectory");
    }
    // A document that cannot be encoded is reported and not written.
    EXPECT_FALSE(backend().write(
        Value(Table::of({{"f", Value([](const engine::Args&) { return engine::Args{}; })}})), "doc.json"));
    // A function has no JSON form. Unlike the two cases above, this gives false and a report, not
    // an exception.
    EXPECT_TRUE(hitStartingWith("QVTableToDB: Failed to write to 'doc.json'"));
}

} // namespace
