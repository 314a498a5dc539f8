/*
 * Runs the file functions on real files in a scratch folder, covering where each folder kind lies,
 * whole-file reads and writes, appending, errors, and what a write leaves behind when its process
 * dies. SetUp points the shared configuration at folders inside the scratch folder before each
 * test, so paths from pathFor land there. A test may therefore configure again, as the
 * relative-path test does. The last two tests fork a child that dies while writing, then judge the
 * file from the parent. Their content can be rebuilt from its number, so a damaged file is told
 * from a whole one.
 */
#include "engine/files/Files.hpp"

#include "tests/support/TempDir.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // Only the resource folder is created here. The data folder is left to configure, so a test
    // that finds Documents, Caches or tmp shows that configure made them.
    void SetUp() override {
        resources = (dir.path() / "res").string();
        data = (dir.path() / "data").string();
        fs::create_directories(resources);
        files::configure({resources, data});
    }

    testsupport::TempDir dir;
    std::string resources, data;
};

TEST_F(FilesTest, ConfigureMakesTheDataFolders) {
    struct Case {
        files::Folder folder;
        std::string path;
    };
    const Case cases[] = {
        {files::Folder::Resource, resources},
        {files::Folder::Documents, data + "/Documents"},
        {files::Folder::Caches, data + "/Caches"},
        {files::Folder::Temporary, data + "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files::folderPath(c.folder), c.path);
        EXPECT_TRUE(files::isDirectory(c.path));
        // An empty name gives the folder itself, with no slash at the end. The joined file need
        // not exist.
        EXPECT_EQ(files::pathFor("", c.folder), c.path);
        EXPECT_EQ(files::pathFor("a/b.json", c.folder), c.path + "/a/b.json");
    }
    EXPECT_EQ(files::pathFor("x.png"), resources + "/x.png") << "the resource folder is the default";
}

TEST_F(FilesTest, RelativeFoldersAreMadeAbsoluteOnce) {
    // The scratch path may run through symbolic links while the system reports the current folder
    // resolved, so the expected paths start from the resolved form.
    const std::string here = fs::canonical(dir.path()).string();
    {
        testsupport::CurrentFolder in(dir.path());
        files::configure({"./res/", "dA"});
        EXPECT_EQ(files::folderPath(files::Folder::Resource), here + "/res");
        EXPECT_EQ(files::folderPath(files::Folder::Temporary), here + "/dA/tmp");
        // A picture written to the temporary folder and then shown from it by its full path.
        const std::string photo = files::pathFor("dish.png", files::Folder::Temporary);
        EXPECT_EQ(photo, here + "/dA/tmp/dish.png");
        EXPECT_EQ(files::pathFor(photo, files::Folder::Temporary), photo)
            << "a full path is not joined again";
    }
    // The folders stay where they were when the current folder changes.
    EXPECT_EQ(files::folderPath(files::Folder::Documents), here + "/dA/Documents");
    EXPECT_TRUE(files::isDirectory(here + "/dA/Caches"));

    struct Case {
        std::string given, absolute;
    };
    // Empty stays empty instead of becoming the current folder. In the second case "." is dropped,
    // "b/.." cancels out and the last slash goes, but the root keeps its slash.
    const Case cases[] = {
        {"", ""},
        {"/a/./b/../c/", "/a/c"},
        {"/", "/"},
        {"x/y", fs::current_path().string() + "/x/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::absolutePath(c.given), c.absolute) << c.given;
}

TEST_F(FilesTest, WriteReadRenameRemoveAndList) {
    std::string a = files::pathFor("a.bin", files::Folder::Documents);
    std::string b = files::pathFor("b.bin", files::Folder::Documents);
    // The length is given because construction from a plain literal would stop at the nul, after 9
    // of the 14 bytes.
    const std::string bytes("line\r\nnul\0end\xff", 14);

    ASSERT_TRUE(files::writeFile(a, bytes));
    EXPECT_EQ(files::readFile(a), bytes) << "byte for byte, no newline translation";
    ASSERT_TRUE(files::writeFile(a, "shorter"));
    EXPECT_EQ(files::readFile(a), "shorter") << "a rewrite replaces the whole file";
    ASSERT_TRUE(files::writeFile(b, ""));
    // An empty file reads as an empty string, which is distinct from the nullopt of a failed read.
    EXPECT_EQ(files::readFile(b), "");
    EXPECT_EQ(files::listDirectory(files::folderPath(files::Folder::Documents)),
              (std::vector<std::string>{"a.bin", "b.bin"}))
        << "sorted, and no temporary files left";

    // The target already exists as an empty file, so this also checks that a rename replaces it.
    ASSERT_TRUE(files::renameFile(a, b));
    EXPECT_FALSE(files::exists(a));
    EXPECT_EQ(files::readFile(b), "shorter");
    ASSERT_TRUE(files::removeFile(b));
    EXPECT_FALSE(files::exists(b));
    EXPECT_TRUE(files::listDirectory(files::folderPath(files::Folder::Documents)).empty());
}

TEST_F(FilesTest, AppendMakesTheFileThenAddsAtItsEnd) {
    std::string path = files::pathFor("log.txt", files::Folder::Documents);
    ASSERT_TRUE(files::appendFile(path, "one\n"));
    ASSERT_TRUE(files::appendFile(path, "two\n"));
    EXPECT_EQ(files::readFile(path), "one\ntwo\n");
}

TEST_F(FilesTest, FailuresGiveTheSystemErrorNumberAndMessage) {
    std::string missing = files::pathFor("missing.txt", files::Folder::Documents);
    files::Result error;
    EXPECT_EQ(files::readFile(missing, &error), std::nullopt);
    EXPECT_FALSE(error.ok);
    EXPECT_EQ(error.errorNumber, ENOENT);
    EXPECT_FALSE(error.message.empty());

    struct Case {
        const char* what;
        files::Result result;
        int errorNumber;
    };
    // The operations run while this array is built; the loop below only inspects their results.
    const Case cases[] = {
        {"remove missing", files::removeFile(missing), ENOENT},
        {"rename missing", files::renameFile(missing, missing + "2"), ENOENT},
        {"write into a missing folder",
         files::writeFile(files::pathFor("no/such/x.txt", files::Folder::Documents), "x"), ENOENT},
        {"write over a folder", files::writeFile(files::folderPath(files::Folder::Caches), "x"), EISDIR},
        {"append to a folder", files::appendFile(files::folderPath(files::Folder::Caches), "x"), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result);
        EXPECT_EQ(c.result.errorNumber, c.errorNumber);
        EXPECT_FALSE(c.result.message.empty());
    }
    EXPECT_EQ(files::readFile(files::folderPath(files::Folder::Caches), &error), std::nullopt)
        << "a folder is not a readable file";
    EXPECT_FALSE(error.ok);
    // This lists the parent of Caches, so a leftover placed beside the target of the failed write
    // over Caches would show up.
    EXPECT_EQ(files::listDirectory(data), (std::vector<std::string>{"Caches", "Documents", "tmp"}))
        << "a failed write leaves no temporary file";
    // A missing folder lists as empty.
    EXPECT_TRUE(files::listDirectory(data + "/nowhere").empty());
}

TEST_F(FilesTest, MakeDirectoriesMakesParents) {
    std::string nested = files::pathFor("x/y/z", files::Folder::Caches);
    ASSERT_TRUE(files::makeDirectories(nested));
    EXPECT_TRUE(files::isDirectory(nested));
    EXPECT_TRUE(files::makeDirectories(nested)) << "an existing folder is fine";
    ASSERT_TRUE(files::writeFile(nested + "/f", "1"));
    EXPECT_FALSE(files::isDirectory(nested + "/f"));
    EXPECT_FALSE(files::makeDirectories(nested + "/f/g")) << "a file is in the way";
}

/// The content of generation `n`: a header naming the generation and a body of one letter, so a
/// mix of two generations or a cut-off file is recognisable.
std::string generation(int n) {
    std::string header = "generation " + std::to_string(n) + "\n";
    // The body is large so that a write takes long enough to be interrupted and exceeds the 1 MB
    // limit used below. Letters repeat after 26 generations (1 and 27 both give B), but the header
    // still differs.
    return header + std::string(4 * 1024 * 1024, static_cast<char>('A' + n % 26));
}

/// The file holds one whole generation.
void expectWholeGeneration(const std::string& path) {
    auto contents = files::readFile(path);
    ASSERT_TRUE(contents.has_value());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    ASSERT_EQ(contents->rfind("generation ", 0), 0u) << contents->substr(0, 20);
    // The number starts after the 11 characters of "generation " and stoi stops at the newline.
    int n = std::stoi(contents->substr(11));
    // Comparing inside EXPECT_TRUE keeps megabytes of content out of a failure message.
    EXPECT_TRUE(*contents == generation(n))
        << "generation " << n << " is not whole: " << contents->size() << " bytes";
}

TEST_F(FilesTest, AWriteKilledMidWayLeavesTheOldOrANewWholeFile) {
    std::string path = files::pathFor("save.dat", files::Folder::Documents);
    ASSERT_TRUE(files::writeFile(path, generation(0)));
    // Made before forking, so the child spends its time inside writeFile.
    const std::vector<std::string> generations = {generation(1), generation(2), generation(3)};
    // The file carries over between rounds. Round 0 kills without waiting for any write, so
    // generation 0 may survive; later rounds wait for as many writes as their number.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child rewrites the file forever, telling the parent after each complete write.
            ::close(ready[0]);
            for (std::size_t n = 0;; ++n) {
                // Leaving by _exit keeps the child out of the rest of the test and the fixture's
                // teardown, which belong to the parent.
                if (!files::writeFile(path, generations[n % generations.size()])) ::_exit(1);
                if (::write(ready[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        // After `round` complete writes the child is already into the next one: kill it there.
        char c;
        // With the parent's write end closed, a child that exits early makes read return 0,
        // failing the assertion instead of blocking.
        for (int i = 0; i < round; ++i)
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child was writing when it was killed";
        ::close(ready[0]);
        expectWholeGeneration(path);
    }
}

TEST_F(FilesTest, AWriterKilledAfterPartOfTheDataKeepsTheOldFile) {
    // The child may write only 1 MB per file: the system kills it (SIGXFSZ) in the middle of
    // writing a 4 MB file, every time, at the same point.
    std::string path = files::pathFor("save.dat", files::Folder::Documents);
    ASSERT_TRUE(files::writeFile(path, generation(0)));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit applies to the child alone. The default signal action matters because an
        // ignored SIGXFSZ would make the write fail instead of killing the process.
        rlimit limit{1024 * 1024, 1024 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        // The result is not needed: if this call returns at all, the child exits normally and the
        // signal check in the parent fails.
        files::writeFile(path, generation(1));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child died mid-write";
    EXPECT_TRUE(files::readFile(path) == generation(0)) << "the old file is untouched";
    ASSERT_TRUE(files::writeFile(path, generation(2))) << "a later write is not hindered by the leftover";
    expectWholeGeneration(path);
    // The helper accepts any whole generation, so the 13-character header pins down which one was
    // written.
    EXPECT_EQ(files::readFile(path)->substr(0, 13), "generation 2\n");
}

} // namespace
