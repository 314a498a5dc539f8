/*
 * Checks what logged values leave on the console and in the log file. The tests log through
 * customPrint or through a QVLogger made with the debug flag on or off, then compare the captured
 * lines and the file's text. The logger takes the flag when it is created, so the shared instance
 * is dropped before the flag is set for a new one.
 */
#include "qvlibrary/QVLogger.hpp"

#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Value;

class QVLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDebug_ = qv::configQV().debug;
        // Sends the engine's folders into the temporary directory, so a test begins without a log
        // file.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        qv::QVLogger::resetShared();
    }
    void TearDown() override {
        // Dropped so that the next user of shared() gets a logger made under its own flag.
        qv::QVLogger::resetShared();
        qv::configQV().debug = savedDebug_;
    }
    /// The logger as it is made with the debug flag set or clear.
    const qv::QVLogger& loggerWithDebug(bool debug) {
        qv::QVLogger::resetShared();
        qv::configQV().debug = debug;
        return qv::QVLogger::shared();
    }
    std::string logPath() const {
        return engine::files::pathFor(qv::kLoggerFileName, engine::files::Folder::Documents);
    }
    std::string logFile() const { return testsupport::readFile(logPath()); }
    bool printedContaining(const std::string& fragment) const {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }

    testsupport::TempDir dir;
    qvtest::LogCapture log;

private:
    bool savedDebug_ = false;
};

TEST_F(QVLoggerTest, TextsGoToTheConsoleAndTheFileRecordsOnlyToTheConsole) {
    testsupport::writeFile(logPath(), "earlier\n");
    const engine::TablePtr record = engine::Table::of({{"secretRecordKey", 7}});
    qv::customPrint("INFO", {Value("first"), Value(record), Value(2.5)});
    // An empty line, then each value after its label and position.
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines.front(), "");
    EXPECT_TRUE(log.contains("INFO:1: first"));
    EXPECT_TRUE(log.contains("INFO:2: "));
    EXPECT_TRUE(printedContaining("secretRecordKey")) << "the record is dumped to the console";
    EXPECT_TRUE(log.contains("INFO:3: 2.5"));
    // The file keeps what it held and gains one line per value that is not a record.
    EXPECT_EQ(logFile(), "earlier\nfirst\n2.5\n");
}

TEST_F(QVLoggerTest, PrintingStopsAtTheFirstAbsentValueAndAnAbsentFileStartsEmpty) {
    // The nil in the middle ends the list for console and file alike, so "dropped" reaches
    // neither.
    qv::customPrint("WARNING", {Value("kept"), Value(), Value("dropped")});
    EXPECT_TRUE(log.contains("WARNING:1: kept"));
    EXPECT_FALSE(printedContaining("dropped"));
    EXPECT_EQ(logFile(), "kept\n");
    qv::customPrint("WARNING", {});
    EXPECT_EQ(logFile(), "kept\n");
}

TEST_F(QVLoggerTest, LevelsPickTheirLabels) {
    struct Case {
        const char* what;
        engine::Args args;
        std::string line;
    };
    // Positions count from after the level, so "n" in the info row is number 2. A first argument
    // that is not a known level is itself printed as INFO and the values after it are ignored: 42
    // and "dropped" give just "INFO:1: 42".
    const Case cases[] = {
        {"debug is info", {Value(qv::kLoggerDebug), Value("m")}, "INFO:1: m"},
        {"info", {Value(qv::kLoggerInfo), Value("m"), Value("n")}, "INFO:2: n"},
        {"warning", {Value(qv::kLoggerWarning), Value("m")}, "WARNING:1: m"},
        {"error", {Value(qv::kLoggerError), Value("m")}, "ERROR:1: m"},
        {"critical", {Value(qv::kLoggerCritical), Value("m")}, "CRITICAL:1: m"},
        {"a text without a level is info", {Value("just this")}, "INFO:1: just this"},
        {"an unknown level is itself the message", {Value(42), Value("dropped")}, "INFO:1: 42"},
    };
    const qv::QVLogger& logger = loggerWithDebug(true);
    ASSERT_TRUE(logger.isActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per row so that a match cannot come from an earlier one; the file is left to
        // collect the rows for the last check.
        log.lines.clear();
        logger.log(c.args);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_FALSE(printedContaining("dropped"));
    }
    log.lines.clear();
    logger.info({Value("i")});
    logger.warning({Value("w")});
    logger.error({Value("e")});
    EXPECT_TRUE(log.contains("INFO:1: i"));
    EXPECT_TRUE(log.contains("WARNING:1: w"));
    EXPECT_TRUE(log.contains("ERROR:1: e"));
    // The file holds bare values in call order, without label or position; the info row adds both
    // "m" and "n".
    EXPECT_EQ(logFile(), "m\nm\nn\nm\nm\nm\njust this\n42\ni\nw\ne\n");
}

TEST_F(QVLoggerTest, WithoutTheDebugFlagWhenMadeTheLoggerDoesNothing) {
    const qv::QVLogger& inert = loggerWithDebug(false);
    qv::configQV().debug = true; // the flag is read once, when the logger is made
    inert.info({Value("a")});
    inert.warning({Value("b")});
    inert.error({Value("c")});
    inert.log({Value(qv::kLoggerCritical), Value("d")});
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(engine::files::exists(logPath()));
    // customPrint works either way.
    qv::customPrint("INFO", {Value("direct")});
    EXPECT_EQ(logFile(), "direct\n");
    // Made again with the flag on, the logger is active, so the silence above came from the flag
    // at creation.
    EXPECT_TRUE(loggerWithDebug(true).isActive());
}

TEST_F(QVLoggerTest, ALogThatCannotBeReadIsNotReplacedAndWarnsOnce) {
    // A folder in the log's place: it exists but cannot be read as a file.
    std::filesystem::create_directories(logPath());
    testsupport::writeFile(std::filesystem::path(logPath()) / "inside.txt", "keep");
    qv::customPrint("INFO", {Value("one"), Value("two")});
    EXPECT_TRUE(log.contains("INFO:1: one"));
    EXPECT_TRUE(log.contains("INFO:2: two"));
    // rfind from position 0 can match only at the start of the line, which makes this a prefix
    // test.
    const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.rfind("WARNING : QVLogger : customPrint - ", 0) == 0;
    });
    // Two values were printed but one warning appears: it is given per call, not per value.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(testsupport::readFile(std::filesystem::path(logPath()) / "inside.txt"), "keep");
    // Once the log can be written again, it is.
    std::filesystem::remove_all(logPath());
    qv::customPrint("INFO", {Value("three")});
    // "one" and "two" were not held back for later; the file starts with what is printed after the
    // folder is gone.
    EXPECT_EQ(logFile(), "three\n");
}

TEST_F(QVLoggerTest, StartUpLoadsTheLoggerAsTheProgramsInstance) {
    qv::QVMain::registerModules();
    const Value module = qv::require(qv::configQV().libPath + "QVLogger");
    auto value = module.asObjectOf<qv::ModuleValue<qv::QVLogger>>();
    ASSERT_TRUE(value);
    // Compares addresses: the required module must wrap the same logger as shared(), not a second
    // one with its own flag.
    EXPECT_EQ(value->unit(), &qv::QVLogger::shared());
}

} // namespace
