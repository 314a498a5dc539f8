/*
 * Exercises the record layer against an SQLite file in a temporary folder, from single rows up to
 * related classes. Most tests call makeItems for a class over the shop_item table, write through
 * records or plain SQL, and check the result by finding the records again. Where the stored form
 * matters, rawRow reads the column beside the typed value. Classes on one path share a connection
 * that outlives the test body, so the fixture closes it after each test.
 */
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

#include "qvlibrary/QVDB.hpp"
#include "tests/support/TempDir.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace qv::recordstore;
using engine::Table;
using engine::Value;

class RecordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded before a test declares a class or opens the file.
        qv::QVDB::load();
        path = temp.file("records.db");
    }
    // Runs before the members are destroyed, so the connections are closed before `temp` goes.
    void TearDown() override { closeAllConnections(); }

    /// A class over a table with a text column, a real column, a text column holding numbers, a
    /// boolean, a record and a free column.
    ClassPtr makeItems(const std::string& name = "Shop.Item") {
        // No table name is given, so it comes from the class name: "Shop.Item" works on shop_item,
        // which the statement below must create under that name.
        auto c = persistent(name);
        c->establish_connection("sqlite3", path);
        // IF NOT EXISTS lets makeItems run again on the same file. `amount` is CHAR while `price`
        // is REAL, so one number property can be tested over text and over numeric storage.
        c->execute("CREATE TABLE IF NOT EXISTS shop_item (id INTEGER PRIMARY KEY, label TEXT, price REAL, "
                   "amount CHAR, enabled CHAR, extra CHAR, free CHAR)");
        AttributeOptions text;
        text.isa = "string";
        c->has_p("label", text);
        AttributeOptions number;
        number.isa = "number";
        // With coerce, the text read from the `amount` column comes back as a number.
        number.coerce = true;
        c->has_p("price", number);
        c->has_p("amount", number);
        AttributeOptions flag;
        flag.isa = "bool";
        flag.coerce = true;
        c->has_p("enabled", flag);
        // A table in this property is stored as JSON text and parsed again on reading.
        AttributeOptions record;
        record.isa = "serializable";
        record.coerce = true;
        c->has_p("extra", record);
        c->has_p("free");
        return c;
    }

    // Reads through nrows, past the property types, so a boolean shows as the text "true". Gives
    // null when no row has the id.
    engine::TablePtr rawRow(const ClassPtr& c, double id) {
        auto rows = c->nrows({"select * from shop_item where id = ?", {Value(id)}});
        return rows.empty() ? nullptr : rows.front();
    }

    testsupport::TempDir temp;
    std::string path;
};

TEST_F(RecordStoreTest, TextWithQuotesSemicolonsAndParenthesesIsStoredAndFoundUnchanged) {
    auto items = makeItems();
    const std::vector<std::string> texts = {
        "it's \"quoted\"", "a; b; c", "(x)", "(select 1)", "'); DROP TABLE shop_item; --", "(1) OR 1=1"};
    for (const auto& text : texts)
        items->create(Table::of({{"label", text}}));
    EXPECT_EQ(items->getNumberOfRow(), static_cast<long long>(texts.size()));
    for (const auto& text : texts) {
        auto found = items->find_by("label", Value(text));
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found.front()->get("label"), Value(text));
    }
    // A value that looks like an expression is compared as data, so it matches nothing else.
    EXPECT_TRUE(items->find_by("label", Value("(label)")).empty());
    // The same holds for a string key.
    ClassOptions keyed;
    // With a string key, find takes the name itself, where the default key takes a number.
    keyed.primary_key = "name";
    keyed.primary_key_type = KeyType::String;
    auto named = persistent("Named", keyed);
    named->establish_connection("sqlite3", path);
    named->execute("CREATE TABLE named (name TEXT PRIMARY KEY, free CHAR)");
    named->has_p("free");
    named->create(Table::of({{"name", "(x); it's"}, {"free", "v"}}));
    auto found = named->find(Value("(x); it's"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->get("free"), Value("v"));
}

TEST_F(RecordStoreTest, NumbersReadBackExactly) {
    auto items = makeItems();
    // 0.1 + 0.2 needs 17 digits: with 14 it would read back as 0.3. The literal 9007199254740993.0
    // is 2^53 + 1, which a double can't hold, so the value tested is 9007199254740992.
    const std::vector<double> numbers = {0.1 + 0.2, 1.0 / 3.0, 123456789.123456789, 1e300,
                                         -5,        2.5e-12,   9007199254740993.0,  0};
    for (double n : numbers) {
        auto record = items->create(Table::of({{"price", n}, {"amount", n}}));
        auto back = items->find(record->get("id"));
        ASSERT_EQ(back.size(), 1u);
        // Compared exactly, since a tolerance would hide lost digits.
        EXPECT_EQ(back.front()->get("price").asNumber(), n);
        EXPECT_EQ(back.front()->get("amount").asNumber(), n) << "text column";
    }
    // Numbers are bound as text: 17 significant digits.
    EXPECT_EQ(numberText(0.1), "0.10000000000000001");
    EXPECT_EQ(numberText(42), "42");
    // A value written the old way (14 digits) still reads.
    items->execute("insert into shop_item (id, amount) values (500, '0.33333333333333')");
    EXPECT_DOUBLE_EQ(items->find(Value(500)).front()->get("amount").asNumber(), 0.33333333333333);
}

TEST_F(RecordStoreTest, InsertAssignsTheRowIdAndASecondSaveUpdatesThatRow) {
    auto items = makeItems();
    auto record = items->newRecord(Table::of({{"label", "pan"}}));
    EXPECT_FALSE(record->stored());
    Value id = record->save();
    EXPECT_TRUE(record->stored());
    EXPECT_EQ(record->get("id"), id);
    record->set("label", Value("pot"));
    // The same id together with a row count of 1 shows that the second save updated instead of
    // inserting.
    EXPECT_EQ(record->save(), id);
    EXPECT_EQ(items->getNumberOfRow(), 1);
    EXPECT_EQ(items->find(id).front()->get("label"), Value("pot"));
    record->delete_();
    EXPECT_EQ(items->getNumberOfRow(), 0);
    EXPECT_TRUE(items->find().empty());
}

TEST_F(RecordStoreTest, BooleansNullsAndRecordsAreStoredAsDocumented) {
    auto items = makeItems();
    auto record = items->create(Table::of({{"enabled", true},
                                           {"extra", Table::of({{"a", Table::list({1, 2})}})},
                                           {"label", "x"},
                                           {"free", "kept"}}));
    const double id = record->get("id").asNumber();
    auto raw = rawRow(items, id);
    EXPECT_EQ(raw->get("enabled"), Value("true"));
    EXPECT_EQ(raw->get("extra"), Value("{\"a\":[1,2]}"));
    auto back = items->find(Value(id)).front();
    EXPECT_EQ(back->get("enabled"), Value(true));
    // Lists count from 1, so get(2) is the second element of {1, 2}.
    EXPECT_EQ(back->get("extra").asTable()->get("a").asTable()->get(2), Value(2));

    // An absent value leaves the column as it is; the null sentinel clears it.
    back->values()->remove("free");
    // Removing `free` from the values makes it absent, while the sentinel keeps `label` present as
    // a null, so this one save covers both cases.
    back->set("label", nullValue());
    back->save();
    raw = rawRow(items, id);
    EXPECT_EQ(raw->get("free"), Value("kept"));
    EXPECT_TRUE(raw->get("label").isNil());

    // The bool type: TRUE in capitals is true, the digit 1 is false.
    items->execute("insert into shop_item (id, enabled) values (7, 'TRUE'), (8, '1')");
    EXPECT_EQ(items->find(Value(7)).front()->get("enabled"), Value(true));
    EXPECT_EQ(items->find(Value(8)).front()->get("enabled"), Value(false));
}

TEST_F(RecordStoreTest, ConditionsBindTheirValues) {
    auto items = makeItems();
    items->create(Table::of({{"label", "a"}, {"price", 1}}));
    items->create(Table::of({{"label", "b'; --"}, {"price", 2}}));
    // The first row fails price > 1, and the second matches on both parts, its quote and dashes
    // being compared as plain text.
    auto found = items->find(Condition{"price > ? AND label = ?", {Value(1), Value("b'; --")}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(items->getNumberOfRow(Condition{"price >= ?", {Value(1)}}), 2);

    Condition both = sql::AND(Table::of({{"price", 2}, {"label", "(x)"}}));
    // Columns come out in name order, not in the order given, so the text is predictable and the
    // parameters follow it: label first, then price as the text "2".
    EXPECT_EQ(both.sql, "label = ? AND price = ?");
    ASSERT_EQ(both.params.size(), 2u);
    EXPECT_EQ(both.params[0], Value("(x)"));
    EXPECT_EQ(both.params[1], Value("2"));
    EXPECT_EQ(sql::update("t", Table::of({{"b", 1}, {"a", true}}), Condition{"id = ?", {Value(3)}}).sql,
              "update t set \"a\" = ?,\"b\" = ? where id = ?");
    EXPECT_EQ(sql::delete_("t").sql, "delete from t");
    EXPECT_EQ(sql::quote(Value("it's")), "'it''s'");
    EXPECT_EQ(sql::quote(Value("(x)")), "'(x)'");
    EXPECT_EQ(sql::quote(nullValue()), "NULL");
}

TEST_F(RecordStoreTest, NamesMustBeIdentifiersAndFailuresCarryTheLayersMessages) {
    ClassOptions bad;
    bad.table_name = "t; drop table x";
    // The table name is checked when the class is declared, before a connection exists.
    EXPECT_THROW(persistent("Bad", bad), RecordStoreError);
    auto items = makeItems();
    EXPECT_THROW(items->has_p("a b"), RecordStoreError);
    // Keys of the table become column names in the SQL, where a parameter can't stand, so they
    // must be identifiers.
    EXPECT_THROW(sql::AND(Table::of({{"x=1 or 1", 1}})), RecordStoreError);
    try {
        items->execute("select * from missing_table");
        // FAIL returns from the test and throws nothing, so the catch below can't swallow it.
        FAIL();
    } catch (const RecordStoreError& e) {
        // Tests the beginning of the message only; what follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("exec failed: 1 - SQL error or missing database", 0), 0u)
            << e.what();
    }
    try {
        // The key is a number here, and the string "1" is refused, not converted.
        items->find(Value("1"));
        FAIL();
    } catch (const RecordStoreError& e) {
        EXPECT_EQ(std::string(e.what()), "bad argument #2 to find (number expected, got string)");
    }
    EXPECT_THROW(items->find_by("label", Value()), RecordStoreError);
    EXPECT_THROW(items->newRecord(Table::of({{"nope", 1}})), RecordStoreError);
    auto noPath = persistent("NoPath");
    EXPECT_THROW(noPath->execute("select 1"), RecordStoreError);
}

TEST_F(RecordStoreTest, ClassesOnOneFileShareTheConnection) {
    auto items = makeItems();
    auto other = persistent("Other");
    other->establish_connection("sqlite3", path);
    EXPECT_EQ(items->connection(), other->connection());
    // Closing through one class closes the shared connection for the other too; the create below
    // opens it again.
    other->close_connection();
    EXPECT_EQ(items->connection(), nullptr);
    items->create(Table::of({{"label", "reopened"}}));
    EXPECT_NE(items->connection(), nullptr);
    EXPECT_EQ(items->getNumberOfRow(), 1);
}

TEST_F(RecordStoreTest, OneToManyRecordsAreSavedAfterTheirOwner) {
    auto pans = persistent("Pan");
    pans->establish_connection("sqlite3", path);
    pans->execute("CREATE TABLE pan (id INTEGER PRIMARY KEY, kitchen_id INTEGER)");
    auto kitchens = persistent("Kitchen");
    kitchens->establish_connection("sqlite3", path);
    kitchens->execute("CREATE TABLE kitchen (id INTEGER PRIMARY KEY, name CHAR)");
    kitchens->has_p("name");
    // Declared once both classes exist. The pan's row holds the link in kitchen_id.
    pans->has_one("kitchen", {"Kitchen", "kitchen_id"});
    kitchens->has_many("pans", {"Pan", ""});
    auto kitchen = kitchens->newRecord(Table::of({{"name", "main"}}));
    // Neither the pans nor the kitchen are stored yet. The kitchen's id exists only after its
    // insert, so the pans must follow it to have a kitchen_id to store.
    kitchen->set("pans", Value(Table::list({Value(pans->newRecord()), Value(pans->newRecord())})));
    kitchen->save();
    EXPECT_EQ(pans->getNumberOfRow(), 2);
    auto list = kitchen->get("pans").asTable();
    ASSERT_EQ(list->length(), 2u);
    auto pan = list->get(1).asObjectOf<Record>();
    // Follows the link back from a pan to its owner.
    EXPECT_EQ(pan->get("kitchen").asObjectOf<Record>()->get("name"), Value("main"));
    EXPECT_THROW(kitchen->set("pans", Value("no list")), RecordStoreError);
}

} // namespace
