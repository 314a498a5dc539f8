/*
 * Sends a redirect request under different store settings and checks whether a native store popup
 * was requested or a web page opened, as recorded by the shared engine::System. The store flags
 * and the configuration are process-wide, so the fixture saves them, and each change of flags is
 * followed by a reload of the selector.
 */
#include "qvlibrary/QVStoreRedirector.hpp"

#include "engine/services/System.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>

namespace {

class QVStoreRedirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStore_ = qv::QVStore();
        savedConfig_ = qv::configQV();
        qv::configQV().storeWebPageHost = "store.example.test";
        engine::System::shared().clearRecords();
    }
    void TearDown() override {
        engine::System::shared().clearRecords();
        // The flags go back first because reload() has to work from the restored values.
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        qv::configQV() = savedConfig_;
    }
    // Takes a pointer to the flag to switch on. Null leaves the flags at their defaults, which
    // stands for having no store chosen.
    static void useStore(bool qv::StoreFlags::*flag) {
        qv::QVStore() = qv::StoreFlags{};
        if (flag) qv::QVStore().*flag = true;
        qv::QVConfigSelectorByStore::reload();
    }
    // The space in the package name makes escaping visible: the popup receives it as it is, while
    // the page address carries %20.
    static void redirect() { qv::QVStoreRedirector::redirect({"123456", std::nullopt, "com.example.pot brook"}); }
    static const std::vector<engine::OpenedUrl>& opened() { return engine::System::shared().openedUrls(); }
    static const std::vector<engine::AppStorePopupRequest>& popups() {
        return engine::System::shared().appStorePopups();
    }

private:
    qv::StoreFlags savedStore_;
    qv::ConfigQV savedConfig_;
};

TEST_F(QVStoreRedirectorTest, AmazonFallsBackToItsWebPageWhenThePopupIsNotShown) {
    useStore(&qv::StoreFlags::amazon);
    redirect();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(opened().empty()); // the popup was shown

    // From here on popups are still requested but count as not shown, which triggers the fallback
    // page.
    engine::System::shared().setNativePopupsShown(false);
    redirect();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].url, "http://store.example.test/gp/mas/dl/android?p=com.example.pot%20brook");

    // Without a usable host no page opens.
    for (const char* host : {"", "evil.test/x?y=", "user@host"}) {
        qv::configQV().storeWebPageHost = host;
        redirect();
    }
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(QVStoreRedirectorTest, GoogleOffersOnlyItselfAndNeverOpensAPage) {
    useStore(&qv::StoreFlags::google);
    engine::System::shared().setNativePopupsShown(false);
    redirect();
    // The request is recorded even though the popup is not shown, so its contents can be checked
    // along with the absence of a page.
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].supportedAndroidStores, std::vector<std::string>{"google"});
    EXPECT_EQ(popups()[0].iOSAppId, "123456");
    EXPECT_EQ(popups()[0].androidAppPackageName, "com.example.pot brook");
    EXPECT_TRUE(opened().empty());
}

TEST_F(QVStoreRedirectorTest, StoresWithoutPopupOrPageDoNothing) {
    // The cast gives both list elements the same type, which the braced list in a range-for needs.
    for (bool qv::StoreFlags::*flag : {&qv::StoreFlags::microsoft, static_cast<bool qv::StoreFlags::*>(nullptr)}) {
        useStore(flag);
        redirect();
    }
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(opened().empty());
}

} // namespace
