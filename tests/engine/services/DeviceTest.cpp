#include "engine/services/Device.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace device = engine::device;
using engine::Value;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        useDataFolder(data);
        device::configure({});
    }
    void TearDown() override {
        device::configure({});
        engine::log::setConsoleEnabled(true);
    }
    static void useDataFolder(const testsupport::TempDir& dir) {
        engine::files::configure({dir.path().string(), dir.path().string()});
    }
    testsupport::TempDir data;
};

TEST_F(DeviceTest, DefaultsActAsAnAndroid14DeviceOfTheGoogleStore) {
    EXPECT_EQ(device::platformName(), "android");
    EXPECT_EQ(device::platformVersion(), "14");
    EXPECT_EQ(device::androidApiLevel(), 34);
    EXPECT_EQ(device::store(), "google");
    EXPECT_EQ(device::environment(), "device");
    EXPECT_FALSE(device::isSimulator());
    EXPECT_EQ(device::fact("platform"), Value("android"));
    EXPECT_EQ(device::fact("environment"), Value("device"));
    EXPECT_GT(device::fact("androidDisplayApproximateDpi").numberOr(0), 0);
    EXPECT_GT(device::fact("androidDisplayWidthInInches").numberOr(0), 0);
    EXPECT_TRUE(device::fact("no such fact").isNil());
}

TEST_F(DeviceTest, DeviceIdIsKeptPerDataFolder) {
    const std::string first = device::deviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(device::deviceId(), first);

    testsupport::TempDir other;
    useDataFolder(other);
    const std::string second = device::deviceId();
    EXPECT_NE(second, first) << "each data folder makes its own id";

    useDataFolder(data);
    EXPECT_EQ(device::deviceId(), first) << "the id is read back from the data folder";
    EXPECT_EQ(device::fact("deviceID"), Value(first));
}

TEST_F(DeviceTest, ADamagedKeptIdIsMadeAfresh) {
    const std::string path =
        engine::files::pathFor(".pottlebrook-device-id", engine::files::Folder::Documents);
    ASSERT_TRUE(engine::files::writeFile(path, "not an id"));
    const std::string id = device::deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, "not an id");
    auto kept = engine::files::readFile(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->substr(0, 32), id);
}

TEST_F(DeviceTest, SettingsPickPlatformStoreAndSimulator) {
    struct Case {
        const char* platform;
        const char* store;
        bool simulator;
        const char* name;
        const char* model;
        const char* environment;
    };
    const Case cases[] = {
        {"android", "amazon", false, "android", "Desktop", "device"},
        {"iPhone OS", "apple", true, "iphone os", "iPhone Simulator", "simulator"},
        {"iphone os", "apple", false, "iphone os", "iPhone", "device"},
        {"winphone", "microsoft", false, "winphone", "Desktop", "device"},
        {"mac os x", "google", true, "mac os x", "Desktop", "simulator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        device::DeviceSettings s;
        ASSERT_TRUE(s.setPlatform(c.platform));
        ASSERT_TRUE(s.setStore(c.store));
        s.setSimulator(c.simulator);
        EXPECT_TRUE(device::configure(s));
        EXPECT_EQ(device::platformName(), c.name);
        EXPECT_EQ(device::store(), std::string(c.store));
        EXPECT_EQ(device::model(), c.model);
        EXPECT_EQ(device::environment(), c.environment);
        EXPECT_FALSE(device::platformVersion().empty());
        EXPECT_EQ(device::fact("androidApiLevel").isNil(), std::string(c.name) != "android");
    }
}

TEST_F(DeviceTest, UnknownNamesAreRefused) {
    device::DeviceSettings s;
    EXPECT_FALSE(s.setPlatform("beos"));
    EXPECT_FALSE(s.setStore("bazaar"));
    EXPECT_EQ(s.platform, "android");
    EXPECT_EQ(s.store, "google");

    s.platform = "beos";
    s.store = "bazaar";
    EXPECT_FALSE(device::configure(s));
    EXPECT_EQ(device::platformName(), "android");
    EXPECT_EQ(device::store(), "google");
}

TEST_F(DeviceTest, OverridesReachTheFacts) {
    device::DeviceSettings s;
    s.platformVersion = "4.4.2";
    s.model = "Kindle Fire";
    s.approximateDpi = 240;
    s.displayWidthInches = 4.2;
    s.displayHeightInches = 5.9;
    s.locale = "de_AT.UTF-8";
    device::configure(s);
    EXPECT_EQ(device::androidApiLevel(), 19);
    EXPECT_EQ(device::model(), "Kindle Fire");
    EXPECT_EQ(device::approximateDpi(), 240);
    EXPECT_EQ(device::displayDensityName(), "hdpi");
    EXPECT_EQ(device::fact("androidDisplayWidthInInches"), Value(4.2));
    EXPECT_EQ(device::fact("androidDisplayHeightInInches"), Value(5.9));
    EXPECT_EQ(device::localeIdentifier(), "de_AT");
    EXPECT_EQ(device::language(), "de");
    EXPECT_EQ(device::country(), "AT");
}

TEST_F(DeviceTest, AppVersionComesFromTheBuildSettings) {
    device::setAppVersion("2.3.1", 231);
    device::setAppName("Pottlebrook");
    EXPECT_EQ(device::fact("appVersionString"), Value("2.3.1"));
    EXPECT_EQ(device::fact("androidAppVersionCode"), Value(231));
    EXPECT_EQ(device::fact("appName"), Value("Pottlebrook"));
}

} // namespace
