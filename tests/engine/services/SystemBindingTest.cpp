#include "engine/services/SystemBinding.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/NativeDialogsOverlay.hpp"
#include "engine/services/Store.hpp"
#include "engine/services/TextInput.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ServicesBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
        files::configure({dir.path().string(), dir.path().string()});
        // The program's store keeps what was bought; this test starts from a store with nothing.
        Store::shared() = Store();
    }
    void TearDown() override {
        TextInputFocus::shared().moveTo(nullptr);
        NativeDialogs::shared().reset();
        log::setConsoleEnabled(true);
    }

    testsupport::TempDir dir;
    Runtime runtime;
};

TEST_F(ServicesBindingTest, FramesDeliverAnswersAndTextReachesTheFocusedField) {
    ServicesBinding binding(runtime);
    std::vector<std::string> states;
    Store::shared().init("google", Value([&](const Args& args) -> Args {
                             states.push_back(
                                 args.at(0).asTable()->get("transaction").asTable()->get("state").asString());
                             return {};
                         }));
    Store::shared().purchase({"binding.test"});
    EXPECT_TRUE(states.empty());
    runtime.step();
    EXPECT_EQ(states, std::vector<std::string>{"purchased"});

    auto field = TextInput::newTextField(160, 100, 200, 30);
    TextInputFocus::shared().moveTo(field);
    runtime.injectText("chef");
    EXPECT_EQ(runtime.injectKey("deleteBack", "down"), Value(true));
    EXPECT_EQ(field->text(), "che");

    NativeDialogs::shared().showAlert("Hello", "", {"OK"});
    EXPECT_GT(binding.overlay().group()->numChildren(), 0);
}

} // namespace
} // namespace engine
