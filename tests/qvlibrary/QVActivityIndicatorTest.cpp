/*
 * Checks which of two routes an activity indicator call takes: a progress bar plug-in, or the
 * engine's own function. The choice depends on the Android version and on whether a plug-in was
 * given. Recorder supplies both routes and notes the values each receives, so a test can see that
 * one was used and the other left alone.
 */
#include "qvlibrary/QVActivityIndicator.hpp"

#include <gtest/gtest.h>
#include <vector>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVActivityIndicator;

namespace {

qv::Platform android(const char* version) {
    qv::DeviceFacts facts;
    facts.platformName = "android";
    facts.platformVersion = version;
    return qv::computePlatform(facts);
}

// Both functions capture this, so a Recorder must outlive the indicator that is given them and
// must not be moved meanwhile.
struct Recorder {
    std::vector<bool> engineCalls, pluginCalls;
    engine::NativeDialogs::IndicatorFunction original() {
        return [this](bool on) { engineCalls.push_back(on); };
    }
    Value plugin() {
        return Value(Table::of({{"setActivityIndicator", Value([this](const Args& a) {
                                     pluginCalls.push_back(a.at(0).asBoolean());
                                     return Args{};
                                 })}}));
    }
};

TEST(QVActivityIndicatorTest, ProgressBarPluginOnlyFromAndroidFive) {
    struct Case {
        const char* version;
        bool withPlugin;
        bool usesPlugin;
    };
    // "10" shows that versions are compared as numbers, since as text it would sort before "5.0".
    // The last case has a recent enough version but no plug-in, and so falls back to the engine.
    const Case cases[] = {
        {"5.0", true, true}, {"10", true, true}, {"4.4", true, false}, {"5.0", false, false}};
    for (const auto& c : cases) {
        Recorder r;
        QVActivityIndicator indicator(android(c.version), c.withPlugin ? r.plugin() : Value(), r.original());
        indicator.setActivityIndicator(true);
        indicator.setActivityIndicator(false);
        const std::vector<bool> both{true, false};
        EXPECT_EQ(r.pluginCalls, c.usesPlugin ? both : std::vector<bool>{}) << c.version;
        EXPECT_EQ(r.engineCalls, c.usesPlugin ? std::vector<bool>{} : both) << c.version;
    }
}

TEST(QVActivityIndicatorTest, ReplaceNativeRoutesEveryCallerThroughIt) {
    auto& dialogs = engine::NativeDialogs::shared();
    Recorder r;
    QVActivityIndicator indicator(android("12"), r.plugin(), r.original());
    indicator.replaceNative();
    dialogs.setActivityIndicator(true);
    // Takes the replacement out again before the local indicator and recorder go out of scope;
    // otherwise the shared dialogs would keep a route to destroyed objects.
    dialogs.setActivityIndicatorFunction(nullptr);
    EXPECT_EQ(r.pluginCalls, std::vector<bool>{true});

    // The shared instance falls back on the engine's own indicator on a desktop without plug-ins.
    QVActivityIndicator::shared().setActivityIndicator(true);
    EXPECT_TRUE(dialogs.activityIndicatorVisible());
    QVActivityIndicator::shared().setActivityIndicator(false);
    EXPECT_FALSE(dialogs.activityIndicatorVisible());
}

} // namespace
