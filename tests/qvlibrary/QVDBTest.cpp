/*
 * Fixes the name and place of the shared database and checks how a shipped file replaces it, by
 * comparing what is on disk after each copy.
 */
#include "qvlibrary/QVDB.hpp"

#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

namespace {

using engine::Value;

class QVDBTest : public qvtest::PersistenceFixture {};

TEST_F(QVDBTest, TheSharedDatabaseIsDataDbInTheDocumentsFolder) {
    EXPECT_STREQ(qv::QVDB::fileName(), "data.db");
    EXPECT_EQ(qv::QVDB::path(), documentsPath("data.db"));
    EXPECT_TRUE(qv::recordstore::hasType("serializable"));
    EXPECT_TRUE(qv::recordstore::hasType("bool"));

    testsupport::writeFile(engine::files::pathFor("shipped.db", engine::files::Folder::Resource), "shipped");
    // An older database is put in place first, so the copy has to overwrite a file.
    testsupport::writeFile(documentsPath("data.db"), "old");
    EXPECT_TRUE(qv::QVDB::copyDefaultDB(engine::files::Folder::Resource, "shipped.db"));
    EXPECT_EQ(testsupport::readFile(documentsPath("data.db")), "shipped");
    // A missing source gives false and leaves the earlier copy untouched.
    EXPECT_FALSE(qv::QVDB::copyDefaultDB(engine::files::Folder::Resource, "absent.db"));
    EXPECT_EQ(testsupport::readFile(documentsPath("data.db")), "shipped");
}

} // namespace
