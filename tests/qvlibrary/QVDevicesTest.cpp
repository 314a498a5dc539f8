/*
 * Checks how raw device facts become a platform record. Most tests fill a DeviceFacts by hand
 * through one helper and hand it to computePlatform, so they need no engine configuration. The
 * last one takes the longer path, from engine device settings through QVDevices::reload to the
 * record that platform() also returns by reference.
 */
#include "qvlibrary/QVDevices.hpp"

#include "engine/services/Device.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Display sizes are left as DeviceFacts has them, so a test that depends on them must set them on
// the result.
qv::DeviceFacts facts(std::string name, std::string version = "1", std::string model = "",
                      std::string arch = "") {
    qv::DeviceFacts f;
    f.platformName = std::move(name);
    f.platformVersion = std::move(version);
    f.model = std::move(model);
    f.architecture = std::move(arch);
    return f;
}

// Text before the first digit is skipped, so "v8.1" gives 8, and text without digits gives 0. All
// adjoining digits count, so "10.3" gives 10 and not 1.
TEST(QVDevicesTest, MajorVersionIsTheWholeLeadingNumber) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"4.4.2", 4}, {"5.0", 5}, {"10.3", 10}, {"10", 10}, {"17.0.1", 17}, {"", 0}, {"beta", 0}, {"v8.1", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::majorVersionOf(c.text), c.expected) << c.text;
        EXPECT_EQ(qv::computePlatform(facts("android", c.text)).majorVersion, c.expected) << c.text;
    }
}

TEST(QVDevicesTest, OnePlatformFlagFromTheLowerCasedName) {
    struct Case {
        const char* name;
        // A pointer to member lets the table name the flag that each platform name must set.
        bool qv::Platform::*flag;
    };
    const Case cases[] = {
        {"Android", &qv::Platform::android}, {"iPhone OS", &qv::Platform::ios},
        {"tvOS", &qv::Platform::tvOS},       {"win", &qv::Platform::win},
        {"Mac OS X", &qv::Platform::mac},    {"WinPhone", &qv::Platform::winphone},
    };
    for (const auto& c : cases) {
        const auto p = qv::computePlatform(facts(c.name));
        EXPECT_TRUE(p.*(c.flag)) << c.name;
        // The bools add up as integers, so a second flag shows as 2. "WinPhone" needs this check
        // because it also contains "win".
        const int set = p.android + p.ios + p.tvOS + p.win + p.mac + p.winphone;
        EXPECT_EQ(set, 1) << c.name;
    }
    EXPECT_EQ(qv::computePlatform(facts("iPhone OS")).name, "iphone os");
    // An unrecognised name sets no flag at all; there is no fallback platform.
    const auto unknown = qv::computePlatform(facts("linux"));
    EXPECT_FALSE(unknown.android || unknown.ios || unknown.tvOS || unknown.win || unknown.mac ||
                 unknown.winphone);
}

TEST(QVDevicesTest, AndroidTabletsByDiagonalOthersByIPad) {
    struct Case {
        std::optional<double> width, height;
        bool tablet;
    };
    const Case cases[] = {
        {3.5, 6, false},                     // about 6.95 inches
        {4.2, 5.9, true},                    // about 7.24 inches
        {std::nullopt, std::nullopt, false}, // 1 and 1: about 1.41
    };
    for (const auto& c : cases) {
        auto f = facts("android");
        f.displayWidthInches = c.width;
        f.displayHeightInches = c.height;
        // An optional can't be streamed, so a missing width is printed as -1.
        EXPECT_EQ(qv::computePlatform(f).tablet, c.tablet) << c.width.value_or(-1);
    }
    EXPECT_TRUE(qv::computePlatform(facts("iPhone OS", "17", "iPad")).tablet);
    // The model text need not be exactly "iPad"; a longer one that starts with it counts too.
    EXPECT_TRUE(qv::computePlatform(facts("iPhone OS", "17", "iPad Simulator")).iPad);
    EXPECT_FALSE(qv::computePlatform(facts("iPhone OS", "17", "iPhone")).tablet);
}

TEST(QVDevicesTest, KindleModels) {
    EXPECT_TRUE(qv::computePlatform(facts("android", "4", "Kindle Fire")).kindle);
    EXPECT_TRUE(qv::computePlatform(facts("android", "4", "KFTT")).kindle);
    // "KF" marks a Kindle in "KFTT" but not at the end of another model's name.
    EXPECT_FALSE(qv::computePlatform(facts("android", "4", "Nexus KF")).kindle);
}

// For Apple devices the number before the comma decides: iPhone4 is too old and iPhone5 is enough.
// The two digits of iPad13 must be read as one number. A 64-bit Android architecture alone doesn't
// enable the flag, while the Windows case gets it.
TEST(QVDevicesTest, HighPerformanceFromTheDeviceGeneration) {
    EXPECT_FALSE(qv::computePlatform(facts("iPhone OS", "9", "iPhone", "iPhone4,1")).shouldEnableHighP);
    EXPECT_TRUE(qv::computePlatform(facts("iPhone OS", "9", "iPhone", "iPhone5,2")).shouldEnableHighP);
    EXPECT_FALSE(qv::computePlatform(facts("iPhone OS", "9", "iPod", "iPod3,1")).shouldEnableHighP);
    EXPECT_TRUE(qv::computePlatform(facts("iPhone OS", "9", "iPad", "iPad13,1")).shouldEnableHighP);
    EXPECT_FALSE(qv::computePlatform(facts("android", "9", "", "aarch64")).shouldEnableHighP);
    EXPECT_TRUE(qv::computePlatform(facts("win", "10", "", "x86_64")).shouldEnableHighP);
}

TEST(QVDevicesTest, RecordComesFromTheEngineDeviceFacts) {
    engine::device::DeviceSettings settings;
    settings.setPlatform("iphone os");
    settings.platformVersion = "10.3";
    settings.model = "iPad";
    settings.simulator = true;
    engine::device::configure(settings);
    const auto& p = qv::QVDevices::reload();
    EXPECT_TRUE(p.ios);
    EXPECT_TRUE(p.iPad);
    EXPECT_TRUE(p.tablet);
    EXPECT_TRUE(p.simulator);
    EXPECT_EQ(p.majorVersion, 10);
    // reload() and platform() must give the same object, not equal copies.
    EXPECT_EQ(&qv::platform(), &p);

    // Computed once: later device changes reach it only through reload().
    engine::device::configure(engine::device::DeviceSettings{});
    EXPECT_TRUE(qv::platform().ios);
    // Default engine settings describe an Android device, so this reload also replaces the iPad
    // record built above.
    EXPECT_TRUE(qv::QVDevices::reload().android);
}

} // namespace
