#include "qvlibrary/QVUtil.hpp"

#include "LogCapture.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMath.hpp"
#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using engine::files::Folder;
using qv::CopyFileResult;

namespace {

TEST(QVUtilTest, BindKeepsEveryPositionAndAllResults) {
    Args received;
    const Value f([&](const Args& a) {
        received = a;
        return Args{Value("r1"), Value(), Value("r3")};
    });
    const Value bound = qv::bind(f, {1, Value()});
    const Args results = bound.call({3});
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], Value(1));
    EXPECT_TRUE(received[1].isNil());
    EXPECT_EQ(received[2], Value(3));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2], Value("r3"));
}

TEST(QVUtilTest, DefaultCallbacks) {
    EXPECT_TRUE(qv::kfEmpty().call({1, 2}).empty());
    const Args same = qv::kfIdentity().call({1, Value(), "x"});
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[2], Value("x"));
}

TEST(QVUtilTest, InjectiveToStringQuotesTextsOnly) {
    EXPECT_EQ(qv::injectiveToString("ab"), "\"ab\"");
    EXPECT_EQ(qv::injectiveToString(5), "5");
    EXPECT_EQ(qv::injectiveToString(true), "true");
    EXPECT_EQ(qv::injectiveToString(Value()), "nil");
}

TEST(QVUtilTest, KeysOutsideDebugCountPerGroup) {
    qv::KeyFactory keys(false);
    EXPECT_EQ(keys.newKey("kFirst"), Value(1));
    const Value group = keys.newKeyGroup();
    EXPECT_EQ(group, Value(1));
    EXPECT_EQ(keys.newKey("kA", group), Value(1));
    EXPECT_EQ(keys.newKey("kB", group), Value(2));
    EXPECT_EQ(keys.newKey("kC", group), Value(3));
    EXPECT_EQ(keys.newKey("kSecond"), Value(2));
    EXPECT_EQ(keys.newKeyGroup(), Value(2));
    EXPECT_EQ(keys.newKey("kD", "some other group"), Value(1));
}

TEST(QVUtilTest, KeysInDebugAreTheirNames) {
    qv::KeyFactory keys(true);
    EXPECT_EQ(keys.newKey("kMyKey"), Value("kMyKey"));
    EXPECT_EQ(keys.newKeyGroup("groupId"), Value("groupId"));
    EXPECT_EQ(keys.newKey("kMyKey", "groupId"), Value("kMyKey"));
}

TEST(QVUtilTest, RelativePath) {
    struct Case {
        const char* path;
        const char* origin;
        const char* expected;
    };
    const Case cases[] = {
        {"Core.QVButton", "qvlibrary.QVWidget.ButtonBasic", "qvlibrary.QVWidget.Core.QVButton"},
        {"Sibling", "a.b.c", "a.b.Sibling"},
        {"../x.y", "a.b.c", "a.x.y"},
        {"../../x", "a.b.c", "x"},
        {"../../../x", "a.b.c", "x"},
        {"x../y", "a.b.c", "a.xy"},
        {"Top", "Single", "Top"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::relativePath(c.path, c.origin), c.expected) << c.path << " " << c.origin;
}

TEST(QVUtilTest, MinElementStartsAtTenThousand) {
    EXPECT_DOUBLE_EQ(qv::minElement({}), 10000);
    EXPECT_DOUBLE_EQ(qv::minElement({20000}), 10000);
    EXPECT_DOUBLE_EQ(qv::minElement({300, 7, 12000}), 7);
}

TEST(QVUtilTest, TimeStamps) {
    // 2015-03-01T10:20:30 UTC is 1425205230.
    EXPECT_EQ(qv::makeTimeStamp("2015-03-01T10:20:30.5+02:00"), std::optional<double>(1425205230 - 7200));
    EXPECT_EQ(qv::makeTimeStamp("2015-03-01T10:20:30-0530"), std::optional<double>(1425205230 + 19800));
    engine::wallclock::Calendar local;
    local.year = 2015;
    local.month = 3;
    local.day = 1;
    local.hour = 10;
    local.min = 20;
    local.sec = 30;
    const auto expectedLocal = engine::wallclock::fromLocal(local);
    ASSERT_TRUE(expectedLocal.has_value());
    EXPECT_EQ(qv::makeTimeStamp("2015-03-01T10:20:30Z00:00"), std::optional<double>(*expectedLocal));
    for (const char* bad :
         {"", "2015-03-01", "2015-03-01T10:20:30", "2015-03-01 10:20:30+02:00", "yesterday"})
        EXPECT_EQ(qv::makeTimeStamp(bad), std::nullopt) << bad;
}

TEST(QVUtilTest, SeedIsTheReversedMillisecondCount) {
    EXPECT_DOUBLE_EQ(qv::seedFromMilliseconds(1234567890123.7), 3210987654);
    EXPECT_DOUBLE_EQ(qv::seedFromMilliseconds(120), 21);
    qv::setRandomSeed(42);
    const double first = qv::randomUnit();
    qv::setRandomSeed(42);
    EXPECT_DOUBLE_EQ(qv::randomUnit(), first);
}

class QVUtilFilesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::files::configure({dir.file("res"), dir.file("data")}); }
    std::string documents(const std::string& name) { return engine::files::pathFor(name, Folder::Documents); }
    void write(const std::string& name, const std::string& contents) {
        testsupport::writeFile(documents(name), contents);
    }
    testsupport::TempDir dir;
    qvtest::LogCapture log;
};

TEST_F(QVUtilFilesTest, DoesFileExistOnlyLooks) {
    write("there.txt", "x");
    EXPECT_TRUE(qv::doesFileExist("there.txt", Folder::Documents));
    EXPECT_FALSE(qv::doesFileExist("missing.txt", Folder::Documents));
    EXPECT_FALSE(qv::doesFileExist("there.txt", Folder::Temporary));
    // A folder is no file, and it is left where it is.
    std::filesystem::create_directories(documents("folder/inner"));
    EXPECT_FALSE(qv::doesFileExist("folder", Folder::Documents));
    EXPECT_TRUE(std::filesystem::exists(documents("folder/inner")));
}

TEST_F(QVUtilFilesTest, CopyFileOutcomes) {
    write("source.txt", "fresh contents");
    write("dest.txt", "old contents");

    EXPECT_EQ(qv::copyFile("nothing.txt", Folder::Documents, "dest.txt", Folder::Documents, true),
              CopyFileResult::SourceMissing);
    EXPECT_EQ(testsupport::readFile(documents("dest.txt")), "old contents");

    EXPECT_EQ(qv::copyFile("source.txt", Folder::Documents, "dest.txt", Folder::Documents, false),
              CopyFileResult::DestinationExists);
    EXPECT_EQ(testsupport::readFile(documents("dest.txt")), "old contents");

    EXPECT_EQ(qv::copyFile("source.txt", Folder::Documents, "dest.txt", Folder::Documents, true),
              CopyFileResult::Copied);
    EXPECT_EQ(testsupport::readFile(documents("dest.txt")), "fresh contents");

    EXPECT_EQ(qv::copyFile("source.txt", Folder::Documents, "new.txt", Folder::Temporary, false),
              CopyFileResult::Copied);
    EXPECT_EQ(testsupport::readFile(engine::files::pathFor("new.txt", Folder::Temporary)), "fresh contents");
}

TEST_F(QVUtilFilesTest, EmptySourceCopiesAsAnEmptyFile) {
    write("empty.txt", "");
    write("dest.txt", "old contents");
    EXPECT_EQ(qv::copyFile("empty.txt", Folder::Documents, "dest.txt", Folder::Documents, true),
              CopyFileResult::Copied);
    EXPECT_TRUE(std::filesystem::exists(documents("dest.txt")));
    EXPECT_EQ(std::filesystem::file_size(documents("dest.txt")), 0u);
}

TEST_F(QVUtilFilesTest, FailedCopyKeepsTheDestination) {
    write("dest.txt", "old contents");
    // A source that exists but cannot be read as a file.
    std::filesystem::create_directories(documents("sourceFolder"));
    EXPECT_NE(qv::copyFile("sourceFolder", Folder::Documents, "dest.txt", Folder::Documents, true),
              CopyFileResult::Copied);
    EXPECT_EQ(testsupport::readFile(documents("dest.txt")), "old contents");

    // A destination that cannot be written.
    write("source.txt", "fresh contents");
    std::filesystem::create_directories(documents("destFolder"));
    EXPECT_EQ(qv::copyFile("source.txt", Folder::Documents, "destFolder", Folder::Documents, true),
              CopyFileResult::Failed);
    EXPECT_TRUE(log.contains("writeFileName open error!"));
    EXPECT_EQ(qv::copyFile("source.txt", Folder::Documents, "no/such/folder.txt", Folder::Documents, true),
              CopyFileResult::Failed);
    EXPECT_TRUE(log.contains("write error!"));
}

class QVUtilPrintTableTest : public ::testing::Test {
protected:
    qvtest::LogCapture log;
};

TEST_F(QVUtilPrintTableTest, FlatRecordAndPlainValue) {
    const auto t = Table::of({{"a", 1}, {"b", "x"}});
    const std::string name = Value(t).toString();
    qv::printTable(Value(t));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              "printTable call :\n    " + name + " {\n        [\"a\"] = 1,\n        [\"b\"] = \"x\",\n    }");

    log.lines.clear();
    qv::PrintTableOptions twoSpaces;
    twoSpaces.indentSize = 2;
    qv::printTable("word", twoSpaces);
    EXPECT_EQ(log.lines.at(0), "printTable call :\n  \"word\"");
}

TEST_F(QVUtilPrintTableTest, CyclesPrintOnceAndEnd) {
    const auto t = Table::of({{"n", 1}});
    t->set("self", t);
    const std::string name = Value(t).toString();
    qv::printTable(Value(t));
    t->remove("self"); // frees the cycle
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "printTable call :\n    " + name +
                                " {\n        [\"n\"] = 1,\n        [\"self\"] = " + name +
                                " {\n            *" + name + "\n        },\n    }");
}

TEST_F(QVUtilPrintTableTest, DepthLimitAndSkips) {
    const auto inner = Table::of({{"x", 1}});
    const auto other = Table::of({{"y", 2}});
    const auto t = Table::of({{"inner", inner}, {"other", other}, {"secret", "s"}});
    const std::string in = Value(inner).toString(), ot = Value(other).toString();

    qv::PrintTableOptions limited;
    limited.maxDepth = 1;
    qv::printTable(Value(t), limited);
    const std::string& dump = log.lines.at(0);
    EXPECT_NE(dump.find("[\"inner\"] = " + in + " {\n            (max depth limit reached)\n        },"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("[\"x\"]"), std::string::npos);

    log.lines.clear();
    qv::PrintTableOptions skipping;
    skipping.skipKeys = {Value("secret")};
    skipping.skipValues = {Value(other)};
    skipping.customIndent = "\t";
    qv::printTable(Value(t), skipping);
    const std::string& skipped = log.lines.at(0);
    EXPECT_NE(skipped.find("\t\t[\"secret\"] = (skipped),\n"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("\t\t[\"other\"] = " + ot + " { (skipped) },\n"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("\t\t\t[\"x\"] = 1,\n"), std::string::npos) << skipped;
}

TEST_F(QVUtilPrintTableTest, LongDumpsComeInChunks) {
    const auto t = Table::make();
    for (int i = 1; i <= 8000; ++i)
        t->push(i);
    qv::printTable(Value(t));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].rfind("printTable call :\n", 0), 0u);
    EXPECT_EQ(log.lines[1].rfind("printTable call (cont.) :\n", 0), 0u);
    EXPECT_NE(log.lines[1].find("[8000] = 8000,"), std::string::npos);
}

class QVUtilModuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::device::configure(engine::device::DeviceSettings{});
        qv::QVDevices::reload();
        engine::NativeDialogs::shared().reset();
    }
    qvtest::LogCapture log;
};

TEST_F(QVUtilModuleTest, UniqueStringsInTheSimulator) {
    engine::device::DeviceSettings settings;
    settings.simulator = true;
    engine::device::configure(settings);
    qv::QVDevices::reload();
    const std::string a = qv::QVUtil::generateUniqueString();
    const std::string b = qv::QVUtil::generateUniqueString();
    EXPECT_EQ(a.rfind("<SIMULATOR>-", 0), 0u) << a;
    EXPECT_EQ(b.rfind("<SIMULATOR>-", 0), 0u) << b;
    EXPECT_NE(a, b);
}

TEST_F(QVUtilModuleTest, ErrorAlerts) {
    struct Case {
        void (*show)(const std::string&, const std::string&);
        const char* title;
    };
    const Case cases[] = {{qv::QVUtil::showRecoverableError, "Recoverable error"},
                          {qv::QVUtil::showSeriousError, "Serious error"}};
    for (const auto& c : cases) {
        engine::NativeDialogs::shared().reset();
        log.lines.clear();
        c.show("it broke", "at line 3");
        EXPECT_TRUE(log.contains(std::string("QV - ") + c.title + ": it broke at line 3"));
        const auto alert = engine::NativeDialogs::shared().frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, "it broke\n\nat line 3");
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"Ok!"});
        EXPECT_TRUE(engine::NativeDialogs::shared().answerByLabel("Ok!"));
        EXPECT_FALSE(engine::NativeDialogs::shared().frontAlert());
    }
}

} // namespace
