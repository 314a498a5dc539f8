#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

namespace {

using engine::Value;

class QVBuildSettingsTest : public qvtest::PersistenceFixture {
protected:
    // The registry keeps the record a load by name gave, so an earlier load would answer with the
    // settings of its own time: each test starts and ends without one.
    void SetUp() override {
        PersistenceFixture::SetUp();
        qv::unrequire("qvlibrary.QVBuildSettingsInfo");
    }
    void TearDown() override {
        qv::unrequire("qvlibrary.QVBuildSettingsInfo");
        qv::QVBuildSettingsInfo::reload();
        PersistenceFixture::TearDown();
    }
    void writeSettings(const std::string& text) {
        testsupport::writeFile(
            engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource), text);
    }
};

TEST_F(QVBuildSettingsTest, TheRecordIsReadOnceFromTheResourceFolder) {
    writeSettings(
        R"({"appName":"Pottlebrook","bundleId":"com.example.pb","version":"1.2","versionCode":"12",)"
        R"("usesFeatures":["icloud"],"buildName":"Nightly"})");
    const Value& settings = qv::QVBuildSettingsInfo::reload();
    ASSERT_TRUE(settings.isTable());
    EXPECT_EQ(settings.asTable()->get("bundleId"), Value("com.example.pb"));
    EXPECT_EQ(settings.asTable()->get("versionCode"), Value("12"));
    EXPECT_EQ(settings.asTable()->get("usesFeatures").asTable()->get(1), Value("icloud"));
    EXPECT_TRUE(settings.asTable()->get("parseEnvironment").isNil());
    // Later changes of the file have no effect on this run.
    writeSettings(R"({"appName":"Changed"})");
    EXPECT_EQ(qv::QVBuildSettingsInfo::get().asTable()->get("appName"), Value("Pottlebrook"));
    // The module loads by name.
    qv::QVBuildSettingsInfo::registerModule();
    EXPECT_EQ(qv::require("qvlibrary.QVBuildSettingsInfo"), qv::QVBuildSettingsInfo::get());
}

TEST_F(QVBuildSettingsTest, AMissingOrBrokenFileGivesFalse) {
    EXPECT_EQ(qv::QVBuildSettingsInfo::reload(), Value(false));
    EXPECT_TRUE(hits.empty());
    writeSettings("{\"appName\": ");
    EXPECT_EQ(qv::QVBuildSettingsInfo::reload(), Value(false));
    EXPECT_TRUE(hit("QVTableToFile: File 'QVBuildSettings.json' is not a JSON file.")) << allHits();
    // Nothing is written into the read-only resource folder.
    EXPECT_EQ(engine::files::listDirectory(engine::files::folderPath(engine::files::Folder::Resource)),
              std::vector<std::string>{"QVBuildSettings.json"});
}

} // namespace
