#include "qvlibrary/QVURLSchemeHandler.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDataAuth.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInterAppCommunication.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVURLSchemeHandler;

namespace {

const char* kKey = "Kx7q2LmP9zR4tW8vB3nC6yD1fG5hJ0s"; // a test key: 31 letters and digits

class QVURLSchemeHandlerTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        ::setenv(qv::QVDataAuth::kKeyVariable, kKey, 1);
        qv::QVDataAuth::reloadShared();
        savedConfig_ = qv::configQV();
        savedStore_ = qv::QVStore();
        qv::configQV().interAppAuthority = "maker-apps";
        std::ofstream(engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource))
            << R"({"bundleId": "com.example.pottlebrook", "appName": "Pottlebrook"})";
        qv::QVBuildSettingsInfo::reload();
        QVURLSchemeHandler::resetShared();
        QVURLSchemeHandler::shared();
        qv::QVNotification::shared().register_(Value(qv::kApplicationOpenedFromURL), Value([this](const Args& a) {
                                                   posted.push_back(a.size() > 1 ? a[1].tableOr() : nullptr);
                                                   return Args{};
                                               }));
        engine::System::shared().clearRecords();
        engine::System::shared().setBrowserLaunchEnabled(false);
        previousLog_ = qv::setLogEventFunction(
            [this](const std::string& name, const TablePtr& parameters) { events.push_back({name, parameters}); });
        previousHit_ = qv::setEventHitFunction([this](const std::string& category, const std::string& action,
                                                      const std::string&, const Value&) {
            hits.push_back(category + " | " + action);
        });
    }
    void TearDown() override {
        qv::setLogEventFunction(previousLog_);
        qv::setEventHitFunction(previousHit_);
        qv::QVNotification::shared().deregisterAll(Value(qv::kApplicationOpenedFromURL));
        QVURLSchemeHandler::resetShared();
        engine::plugins::unregisterPlugin(qv::kNativeInfoPluginName);
        qv::QVNativeInfo::reload();
        useSiblings(nullptr);
        engine::System::shared().clearRecords();
        ::unsetenv(qv::QVDataAuth::kKeyVariable);
        qv::QVDataAuth::reloadShared();
        std::remove(engine::files::pathFor(qv::QVBuildSettingsInfo::fileName(), engine::files::Folder::Resource).c_str());
        qv::QVBuildSettingsInfo::reload();
        qv::configQV() = savedConfig_;
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        PersistenceFixture::TearDown();
    }

    void openWith(const std::string& url) {
        runtime.dispatchEvent(Table::of({{"name", "system"}, {"type", "applicationOpen"}, {"url", url}}));
    }
    void useSiblings(TablePtr config) {
        const std::string name = qv::configQV().libConfigPath + "QVInterAppCommunicationConfig";
        qv::unrequire(name);
        if (config)
            qv::ModuleRegistry::shared().registerModule(name, [config](const std::string&) { return Value(config); });
        else
            qv::ModuleRegistry::shared().unregisterModule(name);
    }

    engine::Runtime runtime;
    std::vector<TablePtr> posted;
    std::vector<std::pair<std::string, TablePtr>> events;
    std::vector<std::string> hits;

private:
    qv::ConfigQV savedConfig_;
    qv::StoreFlags savedStore_;
    qv::LogEventFunction previousLog_;
    qv::EventHitFunction previousHit_;
};

TEST_F(QVURLSchemeHandlerTest, ABuiltURLOpensTheAppWithAnEqualTableWhoseSealChecksOut) {
    Value sealed = qv::QVDataAuth::shared().secureData(
        Value(Table::of({{"level", 7}, {"name", "crème brûlée; 100%"}})), Table::of({{"types", Value(Table::make())}}));
    ASSERT_TRUE(sealed.isTable());
    const std::string url = QVURLSchemeHandler::buildURL("sibling", sealed);
    EXPECT_EQ(url.rfind("sibling://maker-apps/data;%7B", 0), 0u) << url;
    EXPECT_EQ(url.find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_%", url.find(';') + 1),
              std::string::npos)
        << "only letters, digits and _ stay unescaped";

    openWith(url);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(qv::QVTable::equals(posted[0], sealed.asTable()));
    EXPECT_EQ(QVURLSchemeHandler::shared().params(), posted[0]);
    auto [valid, data] = qv::QVDataAuth::shared().authenticateData(Value(posted[0]));
    EXPECT_TRUE(valid);
    EXPECT_EQ(data.asTable()->get("name"), Value("crème brûlée; 100%"));

    // One character changed on the way: a table (or an empty one) is still posted, the seal fails.
    std::string changed = url;
    const std::size_t at = changed.find("level") != std::string::npos ? changed.find("level") : changed.size() - 5;
    changed[at] = 'L';
    openWith(changed);
    ASSERT_EQ(posted.size(), 2u);
    ASSERT_TRUE(posted[1]);
    EXPECT_FALSE(qv::QVDataAuth::shared().authenticateData(Value(posted[1])).first);
}

TEST_F(QVURLSchemeHandlerTest, URLsWithoutAReadableRecordPostAnEmptyTable) {
    for (const std::string url : {"sibling://maker-apps/data", "sibling://maker-apps/data;%7Bnot%20json",
                                  "sibling://maker-apps/data;%7G", "sibling://maker-apps/data;5",
                                  "sibling://other/place;%7B%7D?q=1"}) {
        SCOPED_TRACE(url);
        posted.clear();
        openWith(url);
        ASSERT_EQ(posted.size(), 1u);
        ASSERT_TRUE(posted[0]);
        EXPECT_TRUE(posted[0]->empty());
    }
    // The query and fragment do not belong to the record; scheme and authority are not examined.
    posted.clear();
    openWith("other://x/any/path;%7B%22a%22%3A1%7D?from=web#top");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->get("a"), Value(1));
    // Not a URL at all: ignored; other system events: ignored.
    posted.clear();
    openWith("no scheme here");
    runtime.injectSystem("applicationResume");
    EXPECT_TRUE(posted.empty());
}

TEST_F(QVURLSchemeHandlerTest, RedirectToOpensAnInstalledSiblingElseItsStorePage) {
    useSiblings(Table::of({{"kitchen", Value(Table::of({{"scheme", "kitchenapp"}, {"bundleID", "com.example.kitchen"}}))}}));
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().google = true;
    qv::QVConfigSelectorByStore::reload();

    // A desktop refuses the custom scheme: the sibling counts as missing, its store page opens.
    qv::QVInterAppCommunication::redirectTo(Value("kitchen"), Value(Table::of({{"gift", 3}})));
    const auto& opened = engine::System::shared().openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].accepted);
    auto record = QVURLSchemeHandler::decodeURL(opened[0].url);
    ASSERT_TRUE(record);
    auto [valid, data] = qv::QVDataAuth::shared().authenticateData(Value(*record));
    EXPECT_TRUE(valid);
    EXPECT_EQ(data.asTable()->get("bundleId"), Value("com.example.pottlebrook"));
    EXPECT_EQ(data.asTable()->get("appName"), Value("Pottlebrook"));
    EXPECT_EQ(data.asTable()->get("data").asTable()->get("gift"), Value(3));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "qv_cross");
    EXPECT_EQ(events[0].second->get("qv_cross_schema"), Value("kitchenapp"));
    EXPECT_EQ(events[0].second->get("qv_cross_has_app"), Value(false));
    EXPECT_EQ(hits, std::vector<std::string>{"QV-Cross Promotion | Will open app : Pottlebrook"});
    ASSERT_EQ(engine::System::shared().appStorePopups().size(), 1u);
    EXPECT_EQ(engine::System::shared().appStorePopups()[0].androidAppPackageName, "com.example.kitchen");

    // An http scheme opens (the system accepts it): no store page, no hit.
    events.clear();
    hits.clear();
    qv::QVInterAppCommunication::redirectTo(Value(Table::of({{"scheme", "https"}})));
    EXPECT_EQ(events[0].second->get("qv_cross_has_app"), Value(true));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(engine::System::shared().appStorePopups().size(), 1u);

    // An identifier without an entry does nothing.
    engine::System::shared().clearRecords();
    qv::QVInterAppCommunication::redirectTo(Value("unknown"));
    EXPECT_TRUE(engine::System::shared().openedUrls().empty());

    // Installed: the native-info plug-in's answer for the sibling's scheme.
    EXPECT_FALSE(qv::QVInterAppCommunication::isInstalled(Value("kitchen")));
    engine::plugins::registerPlugin(qv::kNativeInfoPluginName, [] {
        return Value(Table::of({{"hasAppInstalled", Value([](const Args& a) {
                                     return Args{Value(a.at(0) == Value("kitchenapp"))};
                                 })}}));
    });
    qv::QVNativeInfo::reload();
    EXPECT_TRUE(qv::QVInterAppCommunication::isInstalled(Value("kitchen")));
    EXPECT_FALSE(qv::QVInterAppCommunication::isInstalled(Value("unknown")));
}

} // namespace
