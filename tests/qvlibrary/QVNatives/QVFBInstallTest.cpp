// The install report to the social network through the maker's plug-in: the configured
// application id reaches the plug-in's registerInstall; without the plug-in the usual missing
// line is printed once and nothing is called.

#include "qvlibrary/QVNatives/QVFBInstall.hpp"

#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <gtest/gtest.h>

using qv::QVFBInstall;
using Strings = std::vector<std::string>;

namespace {

class QVFBInstallTest : public qvtest::AnalyticsFixture {
protected:
    static Strings pluginCalls() { return callsOf(qv::kFacebookInstallPluginName); }
    int missingLines() const {
        int count = 0;
        for (const auto& line : log.lines)
            if (line.find("Native build: QVNFacebook missing.") != std::string::npos) ++count;
        return count;
    }
};

TEST_F(QVFBInstallTest, TheInstallReachesThePluginWithTheConfiguredApplicationId) {
    setConfig("QVFBConfig", [] { return engine::Table::of({{"appId", "412345678901234"}}); });
    QVFBInstall::registerInstall();
    EXPECT_EQ(pluginCalls(), (Strings{"registerInstall(412345678901234)"}));
    EXPECT_EQ(missingLines(), 0);
}

TEST_F(QVFBInstallTest, WithoutThePluginTheMissingLineIsPrintedOnceAndNothingIsCalled) {
    setConfig("QVFBConfig", [] { return engine::Table::of({{"appId", "412345678901234"}}); });
    engine::plugins::unregisterPlugin(qv::kFacebookInstallPluginName);
    QVFBInstall::load();
    EXPECT_EQ(missingLines(), 1);
    QVFBInstall::registerInstall();
    QVFBInstall::registerInstall();
    EXPECT_EQ(missingLines(), 1) << "looked up once, at load";
    EXPECT_TRUE(pluginCalls().empty());
}

} // namespace
