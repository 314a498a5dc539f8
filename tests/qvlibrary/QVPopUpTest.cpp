/*
 * Tests the single global pop-up: a module is looked up by name, its "new" function builds the
 * display object, and the result is placed in a layer above the stage with a half-transparent
 * underlay. A rectangle beneath counts the touches and taps that get through, which shows whether
 * the layer blocks input and whether it is really gone after closing. The pop-up's clean-up and
 * the function run after closing write to one log, so their order can be checked.
 */
#include "qvlibrary/QVPopUp.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVPopUp;

// A pop-up object that records its clean-up.
class TestPopUp : public engine::Rect, public qv::PopUpCleanable {
public:
    explicit TestPopUp(std::vector<std::string>& log) : engine::Rect(50, 50), log_(log) {}
    // Recording whether the object is still displayed shows that clean runs before the removal,
    // while the pop-up can still use its place on the stage.
    void clean() override { log_.push_back(isOnDisplay() ? "clean on display" : "clean off display"); }

private:
    // Refers to the fixture's log, so the entries remain after the pop-up has been destroyed.
    std::vector<std::string>& log_;
};

class QVPopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>();
        // Needs the runtime created above. TearDown unloads it before that runtime is destroyed.
        qv::QVScreenDimensions::load(*runtime);
        // Something under the pop-up that would take every touch and tap.
        below = std::make_shared<engine::Rect>(320, 480);
        below->setPosition(160, 240);
        below->addEventListener("touch", Value([this](const Args&) {
                                    ++belowTouches;
                                    return Args{true};
                                }));
        // Touches and taps arrive separately, so both are counted: one unblocked press adds began,
        // ended and tap, 3 in all.
        below->addEventListener("tap", Value([this](const Args&) {
                                    ++belowTouches;
                                    return Args{true};
                                }));
        runtime->stage().insert(below);
        qv::ModuleRegistry::shared().registerModule("popups.TestPopUp", [this](const std::string&) {
            return Value(Table::of({{"new", Value([this](const Args& a) {
                                         // Null when "new" gets no arguments or a first argument
                                         // that is not a table.
                                         lastParams = a.empty() ? nullptr : a[0].tableOr();
                                         auto p = std::make_shared<TestPopUp>(log);
                                         p->setPosition(160, 240);
                                         // Only touch is handled here, not tap. The tap on the
                                         // pop-up must therefore be stopped by the layer to keep
                                         // belowTouches at zero.
                                         p->addEventListener("touch", Value([this](const Args&) {
                                                                 ++popUpTouches;
                                                                 return Args{true};
                                                             }));
                                         return Args{Value(p)};
                                     })}}));
        });
        qv::ModuleRegistry::shared().registerModule("popups.NotAnObject", [](const std::string&) {
            // Loads and runs without error but returns a plain table, which cannot be put on the
            // stage.
            return Value(Table::of({{"new", Value([](const Args&) { return Args{Value(Table::make())}; })}}));
        });
    }
    void TearDown() override {
        // The open pop-up is global state, so it is closed first, while the log, the modules and
        // the runtime it depends on are still there.
        QVPopUp::closePopUp();
        qv::ModuleRegistry::shared().unregisterModule("popups.TestPopUp");
        qv::ModuleRegistry::shared().unregisterModule("popups.NotAnObject");
        qv::ModuleRegistry::shared().forget("popups.TestPopUp");
        qv::ModuleRegistry::shared().forget("popups.NotAnObject");
        qv::QVScreenDimensions::unload();
        runtime.reset();
    }
    void touch(double x, double y) { testsupport::touchAt(*runtime, x, y); }

    std::unique_ptr<engine::Runtime> runtime;
    engine::RectPtr below;
    int belowTouches = 0, popUpTouches = 0;
    std::vector<std::string> log;
    engine::TablePtr lastParams;
};

TEST_F(QVPopUpTest, OpenPopUpSwallowsTouchesOutsideThePopUp) {
    auto params = Table::of({{"title", "Pause"}});
    QVPopUp::openPopUp("popups.TestPopUp", params);
    ASSERT_TRUE(QVPopUp::popUp());
    EXPECT_EQ(lastParams, params);
    // Children are numbered from 1 in drawing order, so the last index is the topmost one and the
    // layer covers everything else.
    EXPECT_EQ(runtime->stage().child(runtime->stage().numChildren()), QVPopUp::layer());
    EXPECT_DOUBLE_EQ(QVPopUp::underlay()->alpha(), 0.5);
    // Two points near opposite corners and one just below the pop-up, which is 50 high and ends at
    // y = 240 + 25 = 265.
    for (auto [x, y] : {std::pair{5.0, 5.0}, {315.0, 475.0}, {160.0, 300.0}})
        touch(x, y);
    EXPECT_EQ(belowTouches, 0);
    touch(160, 240);
    EXPECT_EQ(popUpTouches, 2); // began and ended
    EXPECT_EQ(belowTouches, 0);
}

TEST_F(QVPopUpTest, ClosePopUpRunsCleanThenRemovesEverythingThenRunFunction) {
    QVPopUp::openPopUp("popups.TestPopUp");
    // Held here because closing clears QVPopUp::layer(), and the old layer's parent is checked
    // afterwards.
    auto layer = QVPopUp::layer();
    // The text depends on whether the layer still exists at that moment, so plain "run" proves the
    // removal came first.
    QVPopUp::closePopUp([this] { log.push_back(QVPopUp::layer() ? "run with layer" : "run"); });
    EXPECT_EQ(log, (std::vector<std::string>{"clean on display", "run"}));
    EXPECT_FALSE(layer->parent());
    EXPECT_FALSE(QVPopUp::popUp());
    EXPECT_FALSE(QVPopUp::underlay());
    touch(5, 5);
    EXPECT_EQ(belowTouches, 3); // began, ended and the tap
}

TEST_F(QVPopUpTest, AModuleThatGivesNoDisplayObjectIsReportedAndClosed) {
    qvtest::LogCapture printed;
    // A failed open must leave the stage with as many children as before, with no layer or
    // underlay remaining to block input.
    int before = runtime->stage().numChildren();
    QVPopUp::openPopUp("popups.NotAnObject");
    EXPECT_TRUE(printed.contains("Module popups.NotAnObject must return a table object"));
    // This name was never registered. It ends in the same message as a module that returns the
    // wrong kind of value.
    QVPopUp::openPopUp("popups.Missing");
    EXPECT_TRUE(printed.contains("Module popups.Missing must return a table object"));
    EXPECT_EQ(runtime->stage().numChildren(), before);
    EXPECT_FALSE(QVPopUp::layer());
    touch(5, 5);
    EXPECT_EQ(belowTouches, 3); // began, ended and the tap
}

// Callers can put their next step in the function without checking first whether a pop-up is open.
TEST_F(QVPopUpTest, ClosePopUpWithNothingOpenStillRunsRunFunction) {
    int runs = 0;
    QVPopUp::closePopUp([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(QVPopUpTest, OpeningAgainClosesTheOpenPopUpSoNoLayerIsLeftBehind) {
    QVPopUp::openPopUp("popups.TestPopUp");
    auto firstLayer = QVPopUp::layer();
    // Keeping a reference also keeps the first object alive, so the second cannot reuse its
    // address and make the comparison below misleading.
    auto firstPopUp = QVPopUp::popUp();
    QVPopUp::openPopUp("popups.TestPopUp");
    EXPECT_EQ(log, std::vector<std::string>{"clean on display"});
    EXPECT_FALSE(firstLayer->parent());
    EXPECT_NE(QVPopUp::popUp(), firstPopUp);
    QVPopUp::closePopUp();
    touch(5, 5);
    // A layer left over from the first opening would swallow this press and leave the count at 0.
    EXPECT_EQ(belowTouches, 3);
}

} // namespace
