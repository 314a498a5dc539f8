/*
 * Checks the cloud wrapper with and without a native plugin behind it. Without one, a logging
 * substitute takes the calls and answers nothing; with one, a fake plugin keeps the saved archive
 * in a shared string and hands it back through the load callback. Whether the build uses the cloud
 * is a separate question, answered from a settings file that the tests write and reload.
 */
#include "qvlibrary/QVNatives/QViCloud.hpp"

#include "engine/files/Files.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QViCloud;

namespace {

class QViCloudTest : public qvtest::PersistenceFixture {
protected:
    // The plugin registry and the build settings outlive a test. The file is removed before the
    // reload, so that the reload no longer finds this test's features.
    void TearDown() override {
        engine::plugins::unregisterPlugin("plugin.qvnicloud");
        std::remove(settingsPath().c_str());
        qv::QVBuildSettingsInfo::reload();
        PersistenceFixture::TearDown();
    }
    static std::string settingsPath() {
        return engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource);
    }
    // The reload makes the new file take effect. A failed `ASSERT_TRUE` leaves only this helper,
    // so the calling test would go on with the settings loaded before.
    static void useFeatures(const std::string& json) {
        ASSERT_TRUE(engine::files::writeFile(settingsPath(), json));
        qv::QVBuildSettingsInfo::reload();
    }
};

TEST_F(QViCloudTest, WithoutThePluginCallsArePrintedAndNothingIsAvailable) {
    qvtest::LogCapture log;
    QViCloud cloud;
    cloud.save("archive");
    bool called = false;
    cloud.load([&called](bool, const std::string&) { called = true; });
    EXPECT_FALSE(cloud.isAvailable());
    EXPECT_FALSE(called) << "the substitute answers nothing";
    int printed = 0;
    // `rfind` with position 0 can match only at the start of the line, and the comparison adds 0
    // or 1.
    for (const auto& line : log.lines)
        printed += line.rfind("plugin.qvnicloud: Calling method 'save'", 0) == 0;
    EXPECT_EQ(printed, 1);
}

TEST_F(QViCloudTest, ThePluginKeepsTheArchiveAndTheBuildSettingsSayWhetherTheBuildUsesIt) {
    // The plugin's closures share ownership of the string, so it lives as long as they do, even
    // after the test body ends.
    auto stored = std::make_shared<std::string>();
    engine::plugins::registerPlugin("plugin.qvnicloud", [stored] {
        return Value(Table::of({{"save", Value([stored](const Args& a) {
                                     *stored = a.at(0).asTable()->get("data").asString();
                                     return Args{};
                                 })},
                                {"load", Value([stored](const Args& a) {
                                     a.at(0).asTable()->get("callback").call(
                                         {Value(Table::of({{"success", true}, {"data", *stored}}))});
                                     return Args{};
                                 })},
                                {"isAvailable", Value([](const Args&) { return Args{Value(true)}; })}}));
    });
    QViCloud cloud;
    // The explicit length keeps the zero byte: 3 + 1 + 5 = 9. Built from the bare literal, the
    // string would end after `zip`, and the test would not show that binary data survives.
    std::string archive("zip\0bytes", 9);
    cloud.save(archive);
    std::string loaded;
    bool success = false;
    cloud.load([&](bool ok, const std::string& data) {
        success = ok;
        loaded = data;
    });
    EXPECT_TRUE(success);
    EXPECT_EQ(loaded, archive);
    EXPECT_TRUE(cloud.isAvailable());

    struct Case {
        const char* settings;
        bool uses;
    };
    // The feature must be listed: a list without it and a file without any list both give false.
    for (const Case& c : {Case{R"({"usesFeatures": ["push", "icloud"]})", true},
                          Case{R"({"usesFeatures": ["push"]})", false}, Case{R"({"appName": "P"})", false}}) {
        SCOPED_TRACE(c.settings);
        useFeatures(c.settings);
        EXPECT_EQ(cloud.isAvailableForThisPlatform(), c.uses);
        Value module = QViCloud::moduleValue();
        // The function in the module table must agree with the C++ method under the same settings.
        EXPECT_EQ(module.asTable()->get("isAvailableForThisPlatform").call1({}), Value(c.uses));
        EXPECT_TRUE(module.asTable()->get("save").isFunction());
    }
}

} // namespace
