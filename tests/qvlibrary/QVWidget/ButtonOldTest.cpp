/*
 * Exercises the image-based button, which keeps a released and a pressed group and switches their
 * visibility on touch, with labels held in a map by look. The fixture writes real PNG files into a
 * temporary resource folder first, because the style refers to its images by file name. One test
 * injects touches into the full button; the other uses the variant ButtonBaseOld to check label
 * placement.
 */
#include "qvlibrary/QVWidget/ButtonOld.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class ButtonOldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        // IMG_SavePNG does not create folders, so "res" must exist before the images are written.
        std::filesystem::create_directories(temp.path() / "res");
        for (const char* name : {"up.png", "down.png"}) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(surface, nullptr);
            ASSERT_EQ(IMG_SavePNG(surface, (temp.path() / "res" / name).string().c_str()), 0);
            SDL_FreeSurface(surface);
        }
    }
    void TearDown() override { qv::QVBackKeyListeners::resetShared(); }
    static TablePtr style() {
        return Table::of(
            {{"defaultImage", "up.png"}, {"overImage", "down.png"}, {"width", 80}, {"height", 40}});
    }
    // The hook keeps a reference to `count`, so the variable must outlive the config that holds
    // the hook; the test declares its counters first.
    Value counter(int& count) {
        return Value([&count](const Args&) {
            ++count;
            return Args{};
        });
    }
    static std::string textOf(const std::weak_ptr<engine::DisplayObject>& label) {
        auto held = label.lock();
        // Three distinct answers: the text, "?" when the label has no string text, and "(none)"
        // when the label itself is gone. An empty label thus cannot be mistaken for a lost one.
        return held ? held->get("text").stringOr("?") : "(none)";
    }

    // Declared before the runtime and so destroyed after it, which keeps the image files in place
    // for the runtime's whole life.
    testsupport::TempDir temp;
    engine::Runtime runtime;
};

TEST_F(ButtonOldTest, AnOverLabelShowsOnlyWhilePressedAndOnReleaseWinsOverOnReleaseInBounds) {
    auto s = style();
    // Naming an "over" colour is what gives the button a second label, placed in the pressed group
    // and hidden along with it.
    s->set("labelColor", Table::of({{"over", Table::list({1, 0, 0, 1})}}));
    int release = 0, releaseInBounds = 0;
    auto config = Table::of({{"style", s},
                             {"label", "Buy"},
                             {"onRelease", counter(release)},
                             {"onReleaseInBounds", counter(releaseInBounds)}});
    auto button = qv::ButtonOld::new_(config);
    button->setPosition(100, 100);
    runtime.stage().insert(button);
    EXPECT_EQ(config->get("width"), Value(80));
    auto over = button->labels["over"].lock();
    ASSERT_TRUE(over);
    EXPECT_EQ(over->parent(), button->pressed);
    EXPECT_FALSE(button->pressed->isVisible());

    runtime.injectTouch("began", 100, 100, 1);
    EXPECT_TRUE(button->pressed->isVisible());
    EXPECT_FALSE(button->released->isVisible());
    runtime.injectTouch("ended", 100, 100, 1);
    EXPECT_FALSE(button->pressed->isVisible());
    EXPECT_TRUE(button->released->isVisible());
    EXPECT_EQ(release, 1);
    EXPECT_EQ(releaseInBounds, 0);
}

TEST_F(ButtonOldTest, WithoutOverColourOneLabelStaysInBothLooksAndSetLabelFillsIt) {
    auto button = qv::ButtonBaseOld::new_(Table::of({{"style", style()}}));
    // count() looks without touching the map, whereas operator[] would add an empty "over" entry.
    EXPECT_EQ(button->labels.count("over"), 0u);
    auto label = button->labels["default"].lock();
    ASSERT_TRUE(label);
    // The overlay is neither the pressed nor the released group, so switching those leaves this
    // label showing.
    EXPECT_EQ(label->parent(), button->overlay);
    EXPECT_EQ(textOf(label), "");
    button->setLabel("Claim");
    EXPECT_EQ(textOf(label), "Claim");
    EXPECT_THROW(qv::ButtonOld::new_(Table::make()), qv::AssertionError);
}

} // namespace
