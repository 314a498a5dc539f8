/*
 * Saves and loads JSON documents through the one shared QVTableToFile, and raw bytes through QVIO,
 * against real files on disk. A test plants files or folders, makes the call, then compares the
 * answer, the bytes on disk and the messages collected as hits. A document goes to a "-new"
 * companion first and is then renamed over its target, so some tests put an obstacle at one of
 * these two paths.
 */
#include "qvlibrary/QVTableToFile.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVIO.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <filesystem>

namespace {

using engine::Table;
using engine::Value;
using engine::files::Folder;

class QVTableToFileTest : public qvtest::PersistenceFixture {
protected:
    qv::QVTableToFile& backend() { return *qv::QVTableToFile::sharedPtr(); }
};

TEST_F(QVTableToFileTest, TheVerifiedReplaceOverwritesALeftoverCompanionCompletely) {
    // The leftover is far longer than the seven bytes written over it, so a write that did not
    // truncate would leave a tail of z in the document after the rename.
    testsupport::writeFile(documentsPath("doc.json-new"), std::string(100000, 'z'));
    EXPECT_TRUE(backend().write(Value(Table::of({{"a", 1}})), "doc.json"));
    EXPECT_FALSE(engine::files::exists(documentsPath("doc.json-new")));
    EXPECT_EQ(testsupport::readFile(documentsPath("doc.json")), "{\"a\":1}");
    EXPECT_EQ(backend().getFilenameInDiskFor("doc.json"), "doc.json");
    // No temporary file is left beside the document.
    EXPECT_EQ(engine::files::listDirectory(engine::files::folderPath(Folder::Documents)),
              std::vector<std::string>{"doc.json"});
}

TEST_F(QVTableToFileTest, AnEmptyFileIsNotJsonAndAnUnreadableOneHoldsWrites) {
    testsupport::writeFile(documentsPath("empty.json"), "");
    EXPECT_EQ(backend().read("empty.json"), Value(false));
    EXPECT_TRUE(hit("QVTableToFile: File 'empty.json' is not a JSON file.")) << allHits();

    // A path that exists but cannot be read as a file.
    std::filesystem::create_directories(documentsPath("dir.json"));
    EXPECT_EQ(backend().readDocument("dir.json", Folder::Documents).status, qv::DocumentStatus::Failed);
    EXPECT_TRUE(hitStartingWith("QVTableToFile: Failed to read '" + documentsPath("dir.json") +
                                "'. Code 21, Reason: "))
        << allHits();
    // The failed read above is what stops this write early; without such a read the call gets as
    // far as the rename, as in the next test.
    EXPECT_FALSE(backend().write(Value(Table::make()), "dir.json"));
    EXPECT_TRUE(hit("QVTableToFile: Write to 'dir.json' refused: the stored document could not be read"));
}

TEST_F(QVTableToFileTest, AFailedRenameIsReportedAndAnswersFalse) {
    // A folder stands where the document should be: the rename over it fails.
    std::filesystem::create_directories(documentsPath("blocked.json/inner"));
    EXPECT_FALSE(backend().write(Value(Table::of({{"a", 1}})), "blocked.json"));
    EXPECT_TRUE(hitStartingWith("QVTableToFile: Failed to rename 'blocked.json-new'. Code ")) << allHits();
    EXPECT_TRUE(std::filesystem::is_directory(documentsPath("blocked.json")));
}

TEST_F(QVTableToFileTest, ADefaultFileIsCopiedUnchangedUnderTheAskedName) {
    // The odd spacing and the CRLF would be lost if the default were parsed and encoded again, so
    // equal text shows a byte copy.
    const std::string text = "{ \"b\" : [1, 2] }\r\n";
    testsupport::writeFile(engine::files::pathFor("seed.json", Folder::Resource), text);
    Value got = backend().read("copy.json", Folder::Documents, qv::DocumentRef{"seed.json", {}});
    EXPECT_EQ(got.asTable()->get("b").asTable()->get(2), Value(2));
    EXPECT_EQ(testsupport::readFile(documentsPath("copy.json")), text);

    testsupport::writeFile(engine::files::pathFor("bad.json", Folder::Resource), "nope");
    EXPECT_TRUE(backend().read("other.json", Folder::Documents, qv::DocumentRef{"bad.json", {}}).isNil());
    EXPECT_TRUE(hit("QVTableToFile: Default file 'bad.json' is not a JSON file."));
}

TEST_F(QVTableToFileTest, WholeFileReadAndWriteAreByteForByteAndReportFailures) {
    // The explicit length 6 keeps the zero byte and the c after it; a plain C string would end at
    // the zero. With 0xff there are seven bytes, which are not valid UTF-8.
    const std::string bytes = std::string("a\r\nb\0c", 6) + "\xff";
    EXPECT_TRUE(qv::QVIO::writeContentsToFile("raw.bin", Folder::Caches, bytes));
    EXPECT_EQ(qv::QVIO::readContentsOfFile("raw.bin", Folder::Caches), bytes);
    // Absence has a status of its own and is not reported, so hits is still empty after this read.
    EXPECT_EQ(qv::QVIO::readFile("absent.bin", Folder::Caches).status, qv::FileReadStatus::Absent);
    EXPECT_TRUE(hits.empty()) << allHits();
    // A write into a missing folder fails, is reported and answers false.
    EXPECT_FALSE(qv::QVIO::writeContentsToFile("missing/raw.bin", Folder::Caches, bytes));
    EXPECT_TRUE(hitStartingWith("QVTableToFile: Failed to write to file '")) << allHits();
    for (const char* bad : {"", "/etc/passwd", "../up", "a/../b", "a\\b"})
        EXPECT_FALSE(qv::QVIO::isValidName(bad)) << bad;
    EXPECT_TRUE(qv::QVIO::isValidName("localization/en/Strings.json"));
}

TEST_F(QVTableToFileTest, ProgrammingErrorsStopWithTheirAssertions) {
    try {
        backend().write(Value(), "doc.json");
        // Reached only if write did not throw; FAIL records the failure and returns from the test.
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVTableToFile : write - table to write is nil!");
    }
    // The table is valid here, so the Resource folder as target is what raises the assertion.
    EXPECT_THROW(backend().write(Value(Table::make()), "doc.json", Folder::Resource), qv::AssertionError);
}

} // namespace
