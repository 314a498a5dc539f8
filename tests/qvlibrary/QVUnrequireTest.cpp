#include "qvlibrary/QVUnrequire.hpp"

#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using engine::Value;
using qv::ModuleRegistry;

TEST(QVUnrequireTest, ForgetsTheRecordAndTheGlobalOfTheName) {
    ModuleRegistry modules;
    int runs = 0;
    modules.registerModule("game.Levels", [&](const std::string&) {
        ++runs;
        return Value(runs);
    });
    EXPECT_EQ(modules.load("game.Levels"), Value(1));
    EXPECT_EQ(modules.load("game.Levels"), Value(1));
    qv::setGlobal("game.Levels", "published");
    EXPECT_TRUE(qv::unrequire(modules, "game.Levels"));
    EXPECT_TRUE(qv::getGlobal("game.Levels").isNil());
    EXPECT_EQ(modules.load("game.Levels"), Value(2));
}

TEST(QVUnrequireTest, ForgettingAFailedModuleLetsItLoadAgain) {
    ModuleRegistry modules;
    bool fail = true;
    modules.registerModule("game.Flaky", [&](const std::string&) -> Value {
        if (fail) throw std::runtime_error("first run fails");
        return Value("ok");
    });
    EXPECT_THROW(modules.load("game.Flaky"), qv::ModuleError);
    try {
        modules.load("game.Flaky");
        FAIL();
    } catch (const qv::ModuleError& e) {
        EXPECT_STREQ(e.what(), "loop or previous error loading module 'game.Flaky'");
    }
    fail = false;
    qv::unrequire(modules, "game.Flaky");
    EXPECT_EQ(modules.load("game.Flaky"), Value("ok"));
}

TEST(QVUnrequireTest, ErasesTheOneMatchingNativeLibraryRecord) {
    ModuleRegistry modules;
    modules.recordNativeLibrary("/plugins/libplugin.store.so", true);
    modules.recordNativeLibrary("/plugins/libother.so", true);
    EXPECT_TRUE(qv::unrequire(modules, "plugin.store"));
    auto keys = modules.nativeLibraryKeys();
    EXPECT_EQ(keys, (std::vector<std::string>{"LOADLIB: /plugins/libother.so"}));
}

TEST(QVUnrequireTest, AnAmbiguousNativeLibraryRecordErasesNothing) {
    ModuleRegistry modules;
    modules.recordNativeLibrary("/a/libstore.so", true);
    modules.recordNativeLibrary("/b/libstore.so", true);
    modules.registerModule("store", [](const std::string&) { return Value("store"); });
    modules.load("store");
    auto result = qv::unrequire(modules, "store");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message,
              "More than one possible key for module 'store'. Can't decide which one to erase.");
    EXPECT_FALSE(modules.isLoaded("store")); // the record is forgotten all the same
    EXPECT_EQ(modules.nativeLibraryKeys().size(), 2u);
}
