/*
 * Writes small JSON exports to a temporary directory, registers them under dotted names and checks
 * the tables that the reader makes of them. An export's `links` become `linksTo` and `linksFrom`
 * lists on the items, found by `linkId`. The helper `read` does the writing, registering and
 * reading and notes each record, so that teardown can break the cycles and clear the registry
 * shared by all tests. Problems show in two places, the captured log and the error hits, and the
 * failure tests check both.
 */
#include "qvlibrary/QVDameReader.hpp"

#include "engine/core/Json.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::TablePtr;
using engine::Value;
using qv::QVDameReader;

namespace {

// Holds everything a test changes outside itself: the registered names, the global error hook and
// the records whose items point at each other.
class QVDameReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The export files are looked up in the first of these two directories, which is where
        // `read` writes them.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The hook is a process-wide global and the replacement captures `this`, so the old value
        // must be back before the fixture is destroyed.
        previousHook_ = qv::getGlobal(qv::kQVSendErrorHit);
        qv::setGlobal(qv::kQVSendErrorHit, Value([this](const Args& args) {
                          errorHits.push_back(args.empty() ? "" : args[0].toString());
                          return Args{};
                      }));
    }
    void TearDown() override {
        // The registry outlives the test. A name left in it would give a later reader the cached
        // record, or an entry whose file went with the temporary directory.
        for (const auto& [name, record] : loaded) {
            unlink(record);
            qv::ModuleRegistry::shared().forget(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        qv::setGlobal(qv::kQVSendErrorHit, previousHook_);
    }

    // Registers `json` as the export of module `name` and reads it.
    TablePtr read(const std::string& name, const std::string& json) {
        // The dots stay in the file name: "levels.case1" is stored as "levels.case1.json", with no
        // subdirectories.
        testsupport::writeFile(dir.path() / (name + ".json"), json);
        QVDameReader::registerExport(name, name + ".json");
        TablePtr record = QVDameReader::readFile(name);
        // Noted even when the record is null, because the name was registered all the same.
        loaded.emplace_back(name, record);
        return record;
    }
    // Layer and index both count from 1, like the tables themselves. The entry must exist and be a
    // table.
    static TablePtr item(const TablePtr& record, int layer, int index) {
        return record->get("layers")[layer]["items"][index].asTable();
    }
    // The lists of an item as the linkIds of their items ("-" when the list is absent).
    static std::string links(const TablePtr& item, const char* key) {
        TablePtr list = item->get(key).tableOr();
        if (!list) return "-";
        std::string out;
        for (const Value& v : list->listValues())
            out += (out.empty() ? "" : ",") + v["linkId"].toString();
        return out;
    }
    // The lists make cycles between the items; the test takes them apart again.
    static void unlink(const TablePtr& record) {
        // Exports that failed to load were noted as null.
        if (!record) return;
        TablePtr layers = record->get("layers").tableOr();
        for (std::size_t l = 1; layers && l <= layers->length(); ++l) {
            // A layer may lack items or not be a table at all, such as the 7 in the odd export;
            // the list is then null and the inner loop does not run.
            TablePtr items = layers->get(l)["items"].tableOr();
            for (std::size_t i = 1; items && i <= items->length(); ++i) {
                if (TablePtr it = items->get(i).tableOr()) {
                    // Removing both lists breaks each pair of references, such as 1 to 2 and back,
                    // which reference counting alone could not free.
                    it->remove("linksTo");
                    it->remove("linksFrom");
                }
            }
        }
    }

    testsupport::TempDir dir;
    qvtest::LogCapture log;
    std::vector<std::string> errorHits;
    std::vector<std::pair<std::string, TablePtr>> loaded;

private:
    Value previousHook_;
};

// Item 1 and an item without a linkId are in the first layer, items 2 and 3 in the second, so a
// link can cross layers or stay inside one.
const char* const kTwoLayers = R"({
  "layers": [
    {"name": "ground", "items": [{"linkId": 1, "kind": "door"}, {"kind": "rock"}]},
    {"name": "things", "items": [{"linkId": 2, "kind": "key"}, {"linkId": 3}]}
  ],
  "links": %LINKS%
})";

std::string withLinks(const std::string& links) {
    std::string text = kTwoLayers;
    // 7 is the length of the placeholder. If the placeholder were not found, `replace` would
    // throw, because the position would lie beyond the end.
    text.replace(text.find("%LINKS%"), 7, links);
    return text;
}

TEST_F(QVDameReaderTest, LinksGiveEachItemTheItemsItLinksToAndFromInTheOrderOfTheLinks) {
    // The expected texts are in the form `links` returns, and the digit in a field's name is the
    // item's linkId.
    struct Case {
        const char* links;
        const char* to1;
        const char* from1;
        const char* to2;
        const char* from2;
        const char* from3;
    };
    // Case three lists the link from 3 before the one from 2, so item 1 gets "3,2": the order is
    // that of the links, not of the ids. A link to itself appears in both lists, and a repeated
    // link is kept twice.
    const Case cases[] = {
        {R"([{"from": 1, "to": 2}])", "2", "-", "-", "1", "-"},
        {R"([{"from": 1, "to": 2}, {"from": 1, "to": 3}])", "2,3", "-", "-", "1", "1"},
        {R"([{"from": 3, "to": 1}, {"from": 2, "to": 1}])", "-", "3,2", "1", "-", "-"},
        {R"([{"from": 1, "to": 1}])", "1", "1", "-", "-", "-"},
        {R"([{"from": 1, "to": 2}, {"from": 1, "to": 2}])", "2,2", "-", "-", "1,1", "-"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a new name, since a name that was read before gives back its first
        // record.
        TablePtr level = read("levels.case" + std::to_string(++n), withLinks(c.links));
        ASSERT_TRUE(level) << c.links;
        EXPECT_EQ(links(item(level, 1, 1), "linksTo"), c.to1) << c.links;
        EXPECT_EQ(links(item(level, 1, 1), "linksFrom"), c.from1) << c.links;
        EXPECT_EQ(links(item(level, 2, 1), "linksTo"), c.to2) << c.links;
        EXPECT_EQ(links(item(level, 2, 1), "linksFrom"), c.from2) << c.links;
        EXPECT_EQ(links(item(level, 2, 2), "linksFrom"), c.from3) << c.links;
        // One key means that "kind" is still alone and no empty lists were added.
        EXPECT_EQ(item(level, 1, 2)->size(), 1u) << "an item without linkId is left alone";
        EXPECT_EQ(item(level, 1, 1)->get("kind"), Value("door"));
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(QVDameReaderTest, TheLinkedItemsAreTheItemsOfTheExport) {
    TablePtr level = read("levels.identity", withLinks(R"([{"from": 1, "to": 2}])"));
    ASSERT_TRUE(level);
    // The lists count from 1 as well, so this is the first linked item.
    EXPECT_EQ(item(level, 1, 1)->get("linksTo")[1], Value(item(level, 2, 1)));
    EXPECT_EQ(item(level, 2, 1)->get("linksFrom")[1], Value(item(level, 1, 1)));
}

TEST_F(QVDameReaderTest, ReadingAPathAgainGivesTheSameRecordWithTheSameLists) {
    TablePtr first = read("levels.twice", withLinks(R"([{"from": 1, "to": 2}, {"from": 1, "to": 3}])"));
    ASSERT_TRUE(first);
    TablePtr second = QVDameReader::readFile("levels.twice");
    EXPECT_EQ(second, first);
    // Applying the links a second time to the same record would give "2,3,2,3".
    EXPECT_EQ(links(item(first, 1, 1), "linksTo"), "2,3");
    EXPECT_EQ(links(item(first, 2, 1), "linksFrom"), "1");
}

TEST_F(QVDameReaderTest, AnExportWithoutLinksOrLayersIsGivenBackUnchanged) {
    for (const char* text : {R"({"layers": [{"items": [{"linkId": 1}, {"linkId": 2, "a": [1, 2]}]}], "title": "x"})",
                             R"({"title": "empty"})", "{}"}) {
        // `loaded` grows with each read, which makes the names plain0, plain1 and plain2.
        const std::string name = "levels.plain" + std::to_string(loaded.size());
        TablePtr level = read(name, text);
        ASSERT_TRUE(level) << text;
        const Value original = engine::json::decode(text).value;
        // Both sides are encoded with sorted keys, so the order of keys cannot cause a difference,
        // while any list added to an item would.
        EXPECT_EQ(engine::json::encode(Value(level), {.sortKeys = true}),
                  engine::json::encode(original, {.sortKeys = true}))
            << text;
    }
    EXPECT_TRUE(log.lines.empty());
}

// Both layers have an item "a". The link from "b" reaches the one with n = 2, and the earlier one
// gets no list. Ids may be strings as well as numbers.
TEST_F(QVDameReaderTest, ALaterItemWithTheSameLinkIdHoldsTheKey) {
    TablePtr level = read("levels.dup", R"({"layers": [{"items": [{"linkId": "a", "n": 1}]},
                                                        {"items": [{"linkId": "a", "n": 2}, {"linkId": "b"}]}],
                                            "links": [{"from": "b", "to": "a"}]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(item(level, 2, 2)->get("linksTo")[1]["n"], Value(2));
    EXPECT_FALSE(item(level, 1, 1)->has("linksFrom"));
}

TEST_F(QVDameReaderTest, ALinkNamingNoItemAndALayerWithoutItemsAreSkippedWithAWarning) {
    // Skipped layers keep their positions, so the items are still found in layer 2. The good link
    // stands between two bad ones to show that a bad one does not end the work.
    TablePtr level = read("levels.odd", R"({"layers": [{"name": "sky"}, {"items": [{"linkId": 1}, {"linkId": 2}]}, 7],
                                            "links": [{"from": 1, "to": 9}, {"from": 1, "to": 2}, "x"]})");
    ASSERT_TRUE(level);
    EXPECT_EQ(links(item(level, 2, 1), "linksTo"), "2");
    EXPECT_EQ(links(item(level, 2, 2), "linksFrom"), "1");
    // The layer warnings come before the link warnings, as the items are gathered before any link
    // is resolved. The numbers in the texts count from 1.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "WARNING : QVDameReader : readFile - layer 1 \"sky\" has no items; it is skipped",
                             "WARNING : QVDameReader : readFile - layer 3 has no items; it is skipped",
                             "WARNING : QVDameReader : readFile - link 1 (from 1 to 9) names no item; it is skipped",
                             "WARNING : QVDameReader : readFile - link 3 (from nil to nil) names no item; it is skipped",
                         }));
}

TEST_F(QVDameReaderTest, AnExportThatCannotBeLoadedGivesNullWithAWarningAndAnErrorHit) {
    // The log line is the same for each fault; the reason in `fault` is looked for in the error
    // hit.
    struct Case {
        const char* name;
        std::string file;
        const char* contents; // nullptr: no file is written
        const char* fault;
    };
    const Case cases[] = {
        {"levels.up", "../outside.json", nullptr, "is not a relative path of plain names"},
        {"levels.abs", "/etc/hostname", nullptr, "is not a relative path of plain names"},
        {"levels.missing", "missing.json", nullptr, "cannot be read"},
        {"levels.broken", "broken.json", "{\"layers\": [", "is not valid JSON"},
        {"levels.list", "list.json", "[1, 2]", "does not hold a JSON object"},
    };
    for (const Case& c : cases) {
        if (c.contents) testsupport::writeFile(dir.path() / c.file, c.contents);
        QVDameReader::registerExport(c.name, c.file);
        // These cases do not go through `read`, so the name is noted here for teardown to
        // unregister.
        loaded.emplace_back(c.name, nullptr);
        // Both records are emptied for each case, so the exact counts below belong to this export
        // alone.
        log.lines.clear();
        errorHits.clear();
        EXPECT_EQ(QVDameReader::readFile(c.name), nullptr) << c.name;
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"WARNING : QVDameReader : readFile - cannot load the export \"" +
                                           std::string(c.name) + "\""})
            << c.name;
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(errorHits.size(), 1u) << c.name;
        EXPECT_NE(errorHits[0].find("the export file \"" + c.file + "\" " + c.fault), std::string::npos)
            << errorHits[0];
    }
    log.lines.clear();
    // A name that was not registered at all gives null and the same warning, here without a look
    // at the error hits.
    EXPECT_EQ(QVDameReader::readFile("levels.nowhere"), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "WARNING : QVDameReader : readFile - cannot load the export \"levels.nowhere\""});
}

} // namespace
