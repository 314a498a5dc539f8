/*
 * Checks the widgets built by QVUI (paragraphs, buttons, labels, device-sized images) and its font
 * registration against a live runtime. The fixture gives each test its own temporary folder of
 * small PNGs and an empty texture cache, so bare file names in the parameter tables resolve there.
 * Widgets are configured through tables, and buttons are then driven by touches injected into the
 * runtime. Results are read from child objects, callback records and touch focus. Missing required
 * parameters are expected to raise AssertionError.
 */
#include "qvlibrary/QVUI.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVUI;

// Returns void because the ASSERT macros leave by a plain return. Such a failure ends only this
// helper, so SetUp would carry on with its next line.
void writeSolidPng(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // All bits set gives opaque white whatever the channel order, so no pixel format mapping is
    // needed.
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Member order matters: dir is built before runtime and destroyed after it, so the folder outlasts
// the runtime that loads images from it.
class QVUITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search folders must be set before a test builds an image, since the tests pass names
        // such as up.png without a path.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // Each test writes the same file names again, so the cache is emptied to keep textures
        // from an earlier test out of this one.
        engine::TextureCache::instance().clear();
        writeSolidPng(dir.file("up.png"), 40, 20);
        writeSolidPng(dir.file("down.png"), 40, 20);
        // The pixels are a tenth of the size in the name, which lets the image test tell which of
        // the two a result came from.
        writeSolidPng(dir.file("back_960x540.png"), 96, 54);
    }
    // Runs before the fixture's members are destroyed, so the cache is emptied while the runtime
    // still exists.
    void TearDown() override { engine::TextureCache::instance().clear(); }

    testsupport::TempDir dir;
    engine::Runtime runtime;
};

TEST_F(QVUITest, ParagraphWrapsWordsAtTheWidth) {
    // Kept in a variable because newParagraph writes into the caller's table, which is read again
    // below.
    TablePtr params = Table::of({{"size", 10}, {"lineHeight", 2}});
    auto p = QVUI::newParagraph("ab cd ef", 5, Value(params));
    // The width counts characters and leaves out the space that ends a line: "ab cd" is exactly 5
    // and fits, while adding "ef" would make 8 and starts a new line.
    EXPECT_EQ(p->lines, (std::vector<std::string>{"ab cd ", "ef "}));
    EXPECT_EQ(p->text, "ab cd ef ");
    EXPECT_EQ(p->get("text"), Value("ab cd ef "));
    ASSERT_EQ(p->numChildren(), 2);
    // Children are numbered from 1, so child 2 is the last line, at 10 x 2 x 2 = 40.
    EXPECT_DOUBLE_EQ(p->child(2)->y(), 40);                  // size x lineHeight x line number
    EXPECT_EQ(params->get("color").asTable()->length(), 3u); // the colour used is written back

    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // In the first case "abcdef" has 6 characters against a width of 5, so the still empty line is
    // closed before the word is placed. That leaves an empty string at the front of the result.
    std::vector<Case> cases{
        {"abcdef gh", 5, {"", "abcdef ", "gh "}}, // a first word longer than the width
        {" ab", 5, {"ab "}},                      // a leading space is dropped
        {"ab  cd", 10, {"ab  cd "}},              // a run of spaces gives an empty word
        {"ab \n cd", 10, {"ab ", "cd "}},         // a newline word closes the line
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVUI::wrapLines(c.text, c.width), c.lines) << c.text;

    // A table without its settings is refused, yet a plain number in place of the table is
    // accepted.
    EXPECT_THROW(QVUI::newParagraph("ab", 5, Value(Table::make())), qv::AssertionError);
    EXPECT_EQ(QVUI::newParagraph("ab", 5, Value(12))->numChildren(), 1);
}

// With onEvent present, one callback receives both phases and onPress is left uncalled, even
// though it was supplied.
TEST_F(QVUITest, ButtonWithOnEventReportsPressAndReleaseOnly) {
    std::vector<std::string> phases;
    std::vector<double> xs;
    int pressed = 0;
    auto b = QVUI::newButton(Table::of({{"defaultSrc", "up.png"},
                                        {"defaultX", 40},
                                        {"defaultY", 20},
                                        {"overSrc", "down.png"},
                                        {"overX", 40},
                                        {"overY", 20},
                                        {"x", 100},
                                        {"y", 100},
                                        {"id", "ok"},
                                        {"onPress", Value([&](const Args&) {
                                             ++pressed;
                                             return Args{};
                                         })},
                                        {"onEvent", Value([&](const Args& a) {
                                             TablePtr e = a[0].asTable();
                                             phases.push_back(e->get("phase").asString());
                                             xs.push_back(e->get("x").asNumber());
                                             EXPECT_EQ(e->get("id"), Value("ok"));
                                             return Args{Value(true)};
                                         })}}));
    EXPECT_FALSE(b->overImage()->isVisible());
    // The button is 40 wide and centred on 100, so its left edge is 100 - 40 / 2 = 80. Touches at
    // 95 and 110 are therefore reported as 15 and 30.
    runtime.injectTouch("began", 95, 100);
    EXPECT_TRUE(b->overImage()->isVisible());
    EXPECT_FALSE(b->defaultImage()->isVisible());
    runtime.injectTouch("ended", 110, 100);
    EXPECT_EQ(phases, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(xs, (std::vector<double>{15, 30})); // from the button's left edge at 80
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(b->isPressed);
}

// A release counts only when the touch ends over the button. Ending elsewhere or being cancelled
// must still clear the pressed state and focus, or the next press would start from stale state.
TEST_F(QVUITest, ButtonEndOutsideOrCancelCallsNothingAndLetsGo) {
    int beneath = 0, released = 0;
    // Created before the button so that it lies beneath it and can count touches the button lets
    // through.
    auto under = engine::newRect(nullptr, 100, 100, 300, 300);
    under->addEventListener("touch", Value([&](const Args&) {
                                ++beneath;
                                return Args{Value(true)};
                            }));
    auto b = QVUI::newButton(Table::of({{"defaultSrc", "up.png"},
                                        {"overSrc", "down.png"},
                                        {"x", 100},
                                        {"y", 100},
                                        {"onRelease", Value([&](const Args&) {
                                             ++released;
                                             return Args{};
                                         })}}));
    runtime.injectTouch("began", 100, 100);
    EXPECT_EQ(beneath, 1); // the callbacks answered nothing: the touch went on below
    // The button keeps following the touch after it leaves: the over image hides outside and
    // returns when the touch comes back, without a new "began".
    runtime.injectTouch("moved", 250, 250);
    EXPECT_FALSE(b->overImage()->isVisible());
    runtime.injectTouch("moved", 100, 100);
    EXPECT_TRUE(b->overImage()->isVisible());
    runtime.injectTouch("ended", 250, 250);
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(b->isFocus);
    // The runtime's own record for touch 0 is checked as well as the button's flag, since the two
    // could disagree.
    EXPECT_EQ(runtime.focusOf(0), nullptr);

    runtime.injectTouch("began", 100, 100);
    runtime.injectTouch("cancelled", 100, 100);
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(b->isPressed);
    // A complete press after the cancelled one shows that the button still works, and brings the
    // count to exactly 1.
    runtime.injectTouch("began", 100, 100);
    runtime.injectTouch("ended", 100, 100);
    EXPECT_EQ(released, 1);

    // Giving defaultSrc without overSrc is refused.
    EXPECT_THROW(QVUI::newButton(Table::of({{"defaultSrc", "up.png"}})), qv::AssertionError);
}

TEST_F(QVUITest, EmbossedLabelIsReplacedBySetText) {
    auto b = QVUI::newButton(Table::of({{"defaultSrc", "up.png"},
                                        {"overSrc", "down.png"},
                                        {"text", "One"},
                                        {"emboss", true},
                                        {"offsetX", 4}}));
    ASSERT_EQ(b->numChildren(), 5); // images, highlight, shadow, label
    auto shadow = std::static_pointer_cast<engine::Text>(b->shadow());
    auto highlight = std::static_pointer_cast<engine::Text>(b->highlight());
    EXPECT_NEAR(highlight->fillColor().a, 20.0 / 255, 1e-6); // white label: bright
    EXPECT_NEAR(shadow->fillColor().a, 128.0 / 255, 1e-6);
    // Both copies are placed relative to offsetX: the highlight at 4 + 1.5 = 5.5 and the shadow at
    // 4 - 1 = 3.
    EXPECT_DOUBLE_EQ(highlight->x(), 5.5);
    EXPECT_DOUBLE_EQ(shadow->x(), 3);
    // setText builds a new label object instead of editing this one. Holding the old one keeps it
    // alive, so its removal from the button can be checked.
    auto old = b->text();
    b->setText("Two");
    EXPECT_EQ(b->numChildren(), 5);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(std::static_pointer_cast<engine::Text>(b->text())->text(), "Two");
    // The replacement must take up the same offset of 4, or the label would jump when its text
    // changes.
    EXPECT_DOUBLE_EQ(b->text()->x(), 4);
}

TEST_F(QVUITest, LabelInBounds) {
    // Without bounds the result is an empty group, not an error, but a bounds table that lacks its
    // fields is refused.
    EXPECT_EQ(QVUI::newLabel(Table::of({{"text", "x"}}))->numChildren(), 0);
    EXPECT_THROW(QVUI::newLabel(Table::of({{"bounds", Table::make()}})), qv::AssertionError);

    auto label = QVUI::newLabel(
        Table::of({{"bounds", Table::of({{"left", 10}, {"top", 50}, {"width", 200}, {"height", 30}})},
                   {"text", "Hello"},
                   {"align", "left"},
                   {"shadow", true}}));
    ASSERT_TRUE(label->shadow());
    // Left alignment pins the text's left edge to the bounds' left, and it must still be at 10
    // after setText makes the text wider.
    EXPECT_NEAR(label->label()->contentBounds().xMin, 10, 1e-9);
    EXPECT_NEAR(label->label()->contentBounds().yMin, 50, 1e-9);
    // The shadow sits one unit below the label, at 50 + 1 = 51.
    EXPECT_NEAR(label->shadow()->contentBounds().yMin, 51, 1e-9);
    double shadowX = label->shadow()->x();
    label->setText("Hello there");
    EXPECT_NEAR(label->label()->contentBounds().xMin, 10, 1e-9);
    EXPECT_EQ(std::static_pointer_cast<engine::Text>(label->shadow())->text(), "Hello there");
    // The shadow takes the new text but keeps its x, even though the text is now longer.
    EXPECT_DOUBLE_EQ(label->shadow()->x(), shadowX);
    label->setFillColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(std::static_pointer_cast<engine::Text>(label->label())->fillColor().g, 0);
}

TEST_F(QVUITest, ImageAllRectPicksTheDeviceVariant) {
    auto group = engine::newGroup();
    qv::Platform android;
    android.android = true;
    // Asking for back.png with the android flag set picks up back_960x540.png; no file called
    // back.png exists in the folder.
    auto image = QVUI::newImageAllRect(group.get(), "back.png", 320, 480, android);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->width(), 96);
    // 16/27 is 320 / 540, so the scale agrees with the size in the file name and not with the 54
    // pixels in the file. The width stays at the file's own 96 because only the scale changes.
    EXPECT_DOUBLE_EQ(image->xScale(), 16.0 / 27);
    EXPECT_EQ(image->parent(), group);

    qv::Platform desktop;
    auto plain = QVUI::newImageAllRect(group.get(), "up.png", 320, 480, desktop);
    ASSERT_TRUE(plain);
    // With no platform flag set, the named file is used and its 40 pixel width is stretched to the
    // 320 asked for.
    EXPECT_DOUBLE_EQ(plain->width(), 320);
}

TEST_F(QVUITest, RegisterGlobalFont) {
    QVUI::registerGlobalFont("Gluten", "kMainFont");
    EXPECT_EQ(qv::getGlobal("kMainFont"), Value("Gluten"));
    // The global is not part of the fixture, so it is cleared by hand to keep it from reaching
    // later tests.
    qv::setGlobal("kMainFont", Value());
}

} // namespace
