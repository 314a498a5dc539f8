/*
 * Builds buttons of each kind from option tables and checks their errors, looks, layout, labels
 * and touch handling. Images are small PNG files written to a temporary folder for every test, so
 * expected sizes and positions follow from 60 x 40 files and 10 x 10 sheet frames. Touches are
 * injected into the runtime, which routes them to the button; the tests then compare its state,
 * its focus and the callbacks recorded by Calls. Where touch is not the point, setState() switches
 * the look directly.
 */
#include "qvlibrary/widget/WidgetButton.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "engine/widget/Control.hpp"
#include "engine/widget/Theme.hpp"
#include "qvlibrary/QVAssert.hpp"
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
using qv::WidgetButton;

// Takes the colour as 0xRRGGBBAA, so 0xFF0000FF is opaque red. An ASSERT leaves this function
// alone and marks the test as failed; the caller goes on.
void writeSolidPng(const std::string& path, int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        // Rows are found through the pitch, which may be larger than w * 4 because SDL can pad
        // each row.
        auto* row = static_cast<Uint8*>(s->pixels) + std::size_t(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            // The format stores the bytes as R, G, B, A in memory on any byte order, so the shifts
            // take the colour from its top byte down.
            row[x * 4 + 0] = Uint8(rgba >> 24);
            row[x * 4 + 1] = Uint8(rgba >> 16);
            row[x * 4 + 2] = Uint8(rgba >> 8);
            row[x * 4 + 3] = Uint8(rgba);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Records the phases each callback receives.
struct Calls {
    // The callbacks below write into these vectors by reference, so a Calls object has to stay in
    // place for as long as its button can be touched.
    std::vector<std::string> press, release, event;
    std::vector<bool> drag;

    Value onPress() { return phasesInto(press); }
    Value onRelease() { return phasesInto(release); }
    Value onEvent() { return phasesInto(event); }
    Value onDrag() {
        return Value([this](const Args& a) {
            // Drag events are recorded by whether the finger is within the button, not by phase.
            drag.push_back(a[0].asTable()->get("withinBounds").truthy());
            return Args{};
        });
    }

private:
    static Value phasesInto(std::vector<std::string>& phases) {
        return Value([&phases](const Args& a) {
            phases.push_back(a[0].asTable()->get("phase").asString());
            return Args{};
        });
    }
};

// Starts each test with an empty texture cache, no theme and newly written images. Theme, cache
// and the stock button constructor are program-wide, so TearDown resets them as well.
class WidgetButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before anything is loaded, so that plain names such as "up.png" are looked up in
        // the temporary folder.
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The file names repeat from test to test while the folder changes, so a cached texture
        // could come from an earlier test's file.
        engine::TextureCache::instance().clear();
        engine::widget::setTheme(nullptr);
        writeSolidPng(dir.file("up.png"), 60, 40, 0xFF0000FF);
        writeSolidPng(dir.file("down.png"), 60, 40, 0x00FF00FF);
        writeSolidPng(dir.file("wide.png"), 100, 40, 0x0000FFFF);
        // 18 frames of 10 x 10, nine per row: the nine slices, then their over frames.
        writeSolidPng(dir.file("slices.png"), 90, 20, 0x808080FF);
        sheet = engine::ImageSheet::load(
            "slices.png",
            Table::of({{"width", 10}, {"height", 10}, {"numFrames", 18}, {"sheetContentWidth", 90}}));
        ASSERT_TRUE(sheet);
    }
    void TearDown() override {
        engine::widget::setTheme(nullptr);
        // Undoes WidgetButton::install(), which one of the tests calls, and changes nothing for
        // the others.
        engine::widget::resetButtonConstructor();
        engine::TextureCache::instance().clear();
    }

    TablePtr nineSliceOptions(double width, double height) {
        // The order matches the frames in the sheet: left to right, top to bottom, the default
        // name beside its pressed one.
        static const char* keys[9][2] = {
            {"topLeftFrame", "topLeftOverFrame"},        {"topMiddleFrame", "topMiddleOverFrame"},
            {"topRightFrame", "topRightOverFrame"},      {"middleLeftFrame", "middleLeftOverFrame"},
            {"middleFrame", "middleOverFrame"},          {"middleRightFrame", "middleRightOverFrame"},
            {"bottomLeftFrame", "bottomLeftOverFrame"},  {"bottomMiddleFrame", "bottomMiddleOverFrame"},
            {"bottomRightFrame", "bottomRightOverFrame"}};
        TablePtr o =
            Table::of({{"sheet", Value(sheet)}, {"width", width}, {"height", height}, {"label", "Go"}});
        for (int i = 0; i < 9; ++i) {
            // Frames count from 1, and the pressed ones follow nine later: the middle slice, at
            // index 4, gets frame 5 and, while pressed, frame 14.
            o->set(keys[i][0], i + 1);
            o->set(keys[i][1], i + 10);
        }
        return o;
    }

    static std::string errorOf(const TablePtr& options, const TablePtr& theme = nullptr) {
        // Gives back the assertion's text so that it can be compared; an exception of another type
        // passes through and fails the test.
        try {
            WidgetButton::create(options, theme);
        } catch (const qv::AssertionError& e) {
            return e.what();
        }
        return "no error";
    }

    static engine::Point centreOf(const engine::DisplayObject& o) {
        // Measured in content coordinates, so objects inside different groups can be compared with
        // each other.
        engine::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    // The folder is declared first and so removed last, after the runtime and the sheet have gone.
    testsupport::TempDir dir;
    engine::Runtime runtime;
    engine::ImageSheetPtr sheet;
};

TEST_F(WidgetButtonTest, ConstructionErrorsNameTheMissingOption) {
    const std::string prefix = "ERROR: widget.newButton";
    // Starts from a complete set of options and takes one away, so the message can concern nothing
    // else.
    TablePtr noWidth = nineSliceOptions(50, 50);
    noWidth->remove("width");
    TablePtr noHeight = nineSliceOptions(50, 50);
    noHeight->remove("height");
    TablePtr noSheet = nineSliceOptions(50, 50);
    noSheet->remove("sheet");
    struct Case {
        TablePtr options;
        std::string ending;
    };
    // An over option without its default partner is an error too, and this holds for frames,
    // files, label colours and extra content. A shape does not excuse a lone overFrame.
    std::vector<Case> cases{
        {noWidth, ": width expected, got nil"},
        {noHeight, ": height expected, got nil"},
        {noSheet, ": 9 piece frame or default/over frame definition expected, got nil"},
        {Table::of({{"defaultFrame", 1}}), ": sheet definition expected, got nil"},
        {Table::of({{"overFrame", 2}}), ": defaultFrame definition expected, got nil"},
        {Table::of({{"overFrame", 2}, {"shape", "rect"}}), ": defaultFrame definition expected, got nil"},
        {Table::of({{"overFile", "down.png"}}), ": defaultFile definition expected, got nil"},
        {Table::of({{"labelColor", Table::of({{"over", Table::list({1})}})}, {"textOnly", true}}),
         ": labelColor.default expected, got nil"},
        {Table::of({{"textOnly", true}, {"extraContent", Table::make()}}),
         ": extraContent.default expected, got nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.options), prefix + c.ending);
    // A failed construction leaves nothing on the stage.
    EXPECT_EQ(runtime.stage().numChildren(), 0);
}

// Options for several kinds may come together, and the first match wins: text only, then shape,
// then sheet frames, then files. A label alone is not enough for a look and gives the empty kind.
TEST_F(WidgetButtonTest, KindIsChosenInItsOrder) {
    struct Case {
        TablePtr options;
        WidgetButton::Kind kind;
    };
    std::vector<Case> cases{
        {Table::of({{"textOnly", true}, {"defaultFile", "up.png"}, {"overFile", "down.png"}, {"label", "A"}}),
         WidgetButton::Kind::TextOnly},
        {Table::of({{"shape", "rect"}, {"defaultFrame", 1}, {"sheet", Value(sheet)}}),
         WidgetButton::Kind::Shape},
        {Table::of({{"defaultFrame", 1}, {"sheet", Value(sheet)}, {"defaultFile", "up.png"}}),
         WidgetButton::Kind::ImageSheet},
        {Table::of({{"defaultFile", "up.png"}}), WidgetButton::Kind::ImageFiles},
        {nineSliceOptions(50, 50), WidgetButton::Kind::NineSlice},
        {Table::of({{"label", "nothing"}}), WidgetButton::Kind::Empty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetButton::create(c.options, nullptr)->kind(), c.kind);
}

TEST_F(WidgetButtonTest, ShapeNamesAndSizes) {
    auto unknown =
        WidgetButton::create(Table::of({{"shape", "star"}, {"width", 300}, {"height", 90}}), nullptr);
    // An unknown shape name becomes a rectangle of 150 x 50, and the 300 x 90 asked for is ignored
    // with it.
    EXPECT_DOUBLE_EQ(unknown->view()->width(), 150);
    EXPECT_DOUBLE_EQ(unknown->view()->height(), 50);
    EXPECT_EQ(unknown->view()->typeName(), "rect");

    auto capitals =
        WidgetButton::create(Table::of({{"shape", "RoundedRect"}, {"width", 80}, {"height", 30}}), nullptr);
    // Capital letters in the shape's name do not matter, and here the given size is kept.
    EXPECT_EQ(capitals->view()->typeName(), "roundedRect");
    EXPECT_DOUBLE_EQ(capitals->view()->width(), 80);
    // Placed by its centre at half its size.
    EXPECT_DOUBLE_EQ(capitals->view()->x(), 40);
    EXPECT_DOUBLE_EQ(capitals->view()->y(), 15);

    auto circle = WidgetButton::create(Table::of({{"shape", "circle"}}), nullptr);
    // With no size given the circle is 100 across.
    EXPECT_DOUBLE_EQ(circle->view()->width(), 100);
}

TEST_F(WidgetButtonTest, ImageFilesAndSheetLooks) {
    auto one = WidgetButton::create(Table::of({{"defaultFile", "up.png"}}), nullptr);
    // Without an overFile the pressed image exists all the same, with the default file's texture,
    // and stays hidden until the button is pressed.
    ASSERT_TRUE(one->overImage());
    EXPECT_EQ(one->overImage()->texture(), std::static_pointer_cast<engine::Image>(one->view())->texture());
    EXPECT_DOUBLE_EQ(one->view()->width(), 60);
    EXPECT_FALSE(one->overImage()->isVisible());

    auto sprite = WidgetButton::create(
        Table::of({{"defaultFrame", 2}, {"sheet", Value(sheet)}, {"width", 300}, {"height", 300}}), nullptr);
    EXPECT_DOUBLE_EQ(sprite->view()->width(), 10); // the frame's own size
    sprite->setState("over");
    // With no overFrame given, the pressed state shows the default frame again, though the state
    // itself does change.
    EXPECT_EQ(std::static_pointer_cast<engine::Sprite>(sprite->view())->sheetFrame(), 2);
    EXPECT_EQ(sprite->getState(), "over");
}

// Follows a whole touch: the look goes back to default while the finger is outside and returns
// when it comes in again, and the release counts because the finger ends inside.
TEST_F(WidgetButtonTest, PressDragOutAndInThenReleaseInside) {
    Calls calls;
    auto b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                             {"overFile", "down.png"},
                                             {"x", 100},
                                             {"y", 100},
                                             {"onPress", calls.onPress()},
                                             {"onRelease", calls.onRelease()},
                                             {"onDrag", calls.onDrag()}}),
                                  nullptr);
    EXPECT_DOUBLE_EQ(b->x(), 100);
    std::vector<std::string> states;
    // The result true says that the button took the touch.
    EXPECT_EQ(runtime.injectTouch("began", 100, 100), Value(true));
    states.push_back(b->getState());
    EXPECT_TRUE(b->overImage()->isVisible());
    // 200, 200 lies outside the 60 x 40 button at 100, 100, whereas 105, 95 is inside it. Hence
    // the drag values false and then true.
    runtime.injectTouch("moved", 200, 200);
    states.push_back(b->getState());
    runtime.injectTouch("moved", 105, 95);
    states.push_back(b->getState());
    runtime.injectTouch("ended", 105, 95);
    states.push_back(b->getState());

    EXPECT_EQ(calls.press, std::vector<std::string>{"began"});
    EXPECT_EQ(calls.drag, (std::vector<bool>{false, true}));
    EXPECT_EQ(calls.release, std::vector<std::string>{"ended"});
    EXPECT_EQ(states, (std::vector<std::string>{"over", "default", "over", "default"}));
    // The end of the touch gives up the focus both in the button's own flag and in the runtime.
    EXPECT_FALSE(b->isFocus());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

TEST_F(WidgetButtonTest, ReleaseOutsideAndOnEventAlone) {
    Calls calls;
    auto b = WidgetButton::create(
        Table::of({{"shape", "rect"}, {"x", 100}, {"y", 100}, {"onRelease", calls.onRelease()}}), nullptr);
    runtime.injectTouch("began", 100, 100);
    // Lifting the finger outside puts the look back without calling onRelease.
    runtime.injectTouch("ended", 300, 400);
    EXPECT_TRUE(calls.release.empty());
    EXPECT_EQ(b->getState(), "default");

    Calls events;
    // A button with onEvent alone gets each phase through that one callback. A lift outside the
    // button is reported as "cancelled" and not as "ended".
    auto e = WidgetButton::create(
        Table::of(
            {{"textOnly", true}, {"label", "Tap"}, {"x", 100}, {"y", 300}, {"onEvent", events.onEvent()}}),
        nullptr);
    runtime.injectTouch("began", 100, 300);
    runtime.injectTouch("moved", 101, 300);
    runtime.injectTouch("ended", 10, 10);
    EXPECT_EQ(events.event, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(WidgetButtonTest, CancelledTouchNeverReleases) {
    Calls calls;
    Calls events;
    auto b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                             {"x", 100},
                                             {"y", 100},
                                             {"onPress", calls.onPress()},
                                             {"onRelease", calls.onRelease()}}),
                                  nullptr);
    runtime.injectTouch("began", 100, 100);
    // The position is inside the button, so the phase alone must keep onRelease from being called.
    runtime.injectTouch("cancelled", 100, 100); // inside: a scroll list took the touch over
    EXPECT_EQ(calls.press.size(), 1u);
    EXPECT_TRUE(calls.release.empty());
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

// With both kinds of callback given, onEvent and onPress cancel each other out and neither is
// called. The state still follows the touch.
TEST_F(WidgetButtonTest, OnEventWithOnPressCallsNothingButTheLookFollows) {
    Calls calls;
    auto b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                             {"x", 100},
                                             {"y", 100},
                                             {"onPress", calls.onPress()},
                                             {"onEvent", calls.onEvent()}}),
                                  nullptr);
    runtime.injectTouch("began", 100, 100);
    EXPECT_EQ(b->getState(), "over");
    runtime.injectTouch("ended", 100, 100);
    EXPECT_TRUE(calls.press.empty());
    EXPECT_TRUE(calls.event.empty());
    EXPECT_EQ(b->getState(), "default");
}

TEST_F(WidgetButtonTest, DisabledButtonConsumesTouchesAndCallsNothing) {
    int beneath = 0;
    // Created before the button and so lies beneath it; its counter shows whether a touch got
    // through.
    auto under = engine::newRect(nullptr, 100, 100, 200, 200);
    under->addEventListener("touch", Value([&](const Args&) {
                                ++beneath;
                                return Args{Value(true)};
                            }));
    Calls calls;
    auto b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                             {"x", 100},
                                             {"y", 100},
                                             {"isEnabled", false},
                                             {"onPress", calls.onPress()},
                                             {"onRelease", calls.onRelease()}}),
                                  nullptr);
    EXPECT_FALSE(b->isEnabled());
    // A disabled button still takes the touch, so nothing below it reacts, but it neither changes
    // its look nor calls back.
    EXPECT_EQ(runtime.injectTouch("began", 100, 100), Value(true));
    runtime.injectTouch("ended", 100, 100);
    EXPECT_EQ(b->getState(), "default");
    EXPECT_TRUE(calls.press.empty());
    EXPECT_TRUE(calls.release.empty());
    EXPECT_EQ(beneath, 0);

    // An empty button lets touches through.
    WidgetButton::create(Table::of({{"label", "x"}, {"x", 100}, {"y", 100}}), nullptr);
    // The disabled button has to go first, as it would take the touch itself. After that just the
    // empty button lies above the rectangle.
    b->removeSelf();
    runtime.injectTouch("began", 100, 100);
    EXPECT_EQ(beneath, 1);
}

TEST_F(WidgetButtonTest, DisablingDuringAPressEndsItAndGivesUpTheFocus) {
    Calls calls;
    auto b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                             {"x", 100},
                                             {"y", 100},
                                             {"onPress", calls.onPress()},
                                             {"onRelease", calls.onRelease()}}),
                                  nullptr);
    runtime.injectTouch("began", 100, 100);
    // The press must have taken the focus, or the checks below would prove nothing.
    ASSERT_EQ(runtime.focusOf(0), b);
    b->setEnabled(false);
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    // The finger is lifted after the button was disabled. That press is already over, so no
    // release may follow from it.
    runtime.injectTouch("ended", 100, 100);
    EXPECT_TRUE(calls.release.empty());

    // Enabling it again has to bring back a full press and release, which shows that nothing of
    // the broken-off press is left.
    b->setEnabled(true);
    runtime.injectTouch("began", 100, 100);
    runtime.injectTouch("ended", 100, 100);
    EXPECT_EQ(calls.release.size(), 1u);

    // A press callback that disables its own button: the press ends at once, no focus is kept.
    std::shared_ptr<WidgetButton> self;
    self = WidgetButton::create(
        Table::of({{"defaultFile", "up.png"}, {"x", 100}, {"y", 300}, {"onPress", Value([&](const Args&) {
                                                                           self->setEnabled(false);
                                                                           return Args{};
                                                                       })}}),
        nullptr);
    runtime.injectTouch("began", 100, 300);
    EXPECT_EQ(self->getState(), "default");
    // The focus must not be taken after the callback returns, since the callback has already ended
    // the press.
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

TEST_F(WidgetButtonTest, PressCallbackThatRemovesTheButtonTakesNoFocus) {
    // This pointer keeps the button alive after removeSelf(), so its focus flag can still be read.
    std::shared_ptr<WidgetButton> b;
    int releases = 0;
    b = WidgetButton::create(Table::of({{"defaultFile", "up.png"},
                                        {"x", 100},
                                        {"y", 100},
                                        {"onPress", Value([&](const Args&) {
                                             b->removeSelf();
                                             return Args{};
                                         })},
                                        {"onRelease", Value([&](const Args&) {
                                             ++releases;
                                             return Args{};
                                         })}}),
                             nullptr);
    runtime.injectTouch("began", 100, 100);
    EXPECT_FALSE(b->isFocus());
    EXPECT_EQ(runtime.focusOf(0), nullptr);
    // The same touch ends after the removal, and onRelease must stay silent.
    runtime.injectTouch("ended", 100, 100);
    EXPECT_EQ(releases, 0);
}

TEST_F(WidgetButtonTest, LabelStandsOnTheLooksCentreMovedByItsOffsets) {
    // The same offsets are tried on a file image, a shape and a sheet frame, since each kind
    // builds its look in its own way.
    std::vector<TablePtr> cases{
        Table::of({{"defaultFile", "up.png"}, {"label", "Go"}, {"labelXOffset", 3}, {"labelYOffset", -4}}),
        Table::of({{"shape", "rect"},
                   {"width", 60},
                   {"height", 40},
                   {"label", "Go"},
                   {"labelXOffset", 3},
                   {"labelYOffset", -4}}),
        Table::of({{"defaultFrame", 1},
                   {"sheet", Value(sheet)},
                   {"label", "Go"},
                   {"labelXOffset", 3},
                   {"labelYOffset", -4}}),
    };
    for (const auto& options : cases) {
        auto b = WidgetButton::create(options, nullptr);
        // The centre of the look is taken once, before the label changes, and serves as the fixed
        // point for both measurements.
        engine::Point look = centreOf(*b->view()), label = centreOf(*b->label());
        EXPECT_NEAR(label.x - look.x, 3, 1e-9) << int(b->kind());
        EXPECT_NEAR(label.y - look.y, -4, 1e-9) << int(b->kind());
        b->setLabel("A longer label");
        // A new text changes the label's size, yet its centre has to stay 4 above the look's
        // centre.
        EXPECT_NEAR(centreOf(*b->label()).y - look.y, -4, 1e-9) << int(b->kind());
    }
}

TEST_F(WidgetButtonTest, NineSliceLayoutAndLabel) {
    // With slices of 10 x 10, a width of 50 leaves 30 for the middle column, and a height of 20
    // leaves nothing for the middle row.
    auto b = WidgetButton::create(nineSliceOptions(50, 20), nullptr);
    ASSERT_EQ(b->kind(), WidgetButton::Kind::NineSlice);
    auto tl = b->slice(WidgetButton::TopLeft);
    double top = tl->contentBounds().yMin;
    // Without a middle row the label stands 15 below the top edge, not at half the height. The 40
    // high button below has its label at 20.
    EXPECT_NEAR(centreOf(*b->label()).y - top, 15, 1e-9);
    EXPECT_DOUBLE_EQ(b->label()->x(), 25);
    // 20 high: no middle row; the bottom row stands right under the top one.
    EXPECT_FALSE(b->slice(WidgetButton::Middle)->isVisible());
    // The slice is placed by its centre: 10 for the top row plus half of its own 10.
    EXPECT_DOUBLE_EQ(b->slice(WidgetButton::BottomLeft)->y(), 15);
    EXPECT_DOUBLE_EQ(b->slice(WidgetButton::TopMiddle)->width(), 30);

    // Pressing keeps the button where it stands and its stretched parts stretched.
    auto tall = WidgetButton::create(nineSliceOptions(60, 40), nullptr);
    engine::Point before{tall->contentBounds().xMin, tall->contentBounds().yMin};
    tall->setState("over");
    // 14 is the middle slice's pressed frame: index 4 plus 10.
    EXPECT_EQ(tall->slice(WidgetButton::Middle)->sheetFrame(), 14);
    // Showing another frame must not bring the slice back to its own size of 10 x 10.
    EXPECT_DOUBLE_EQ(tall->slice(WidgetButton::Middle)->width(), 40);
    EXPECT_DOUBLE_EQ(tall->slice(WidgetButton::Middle)->height(), 20);
    EXPECT_DOUBLE_EQ(tall->contentBounds().xMin, before.x);
    EXPECT_DOUBLE_EQ(tall->contentBounds().yMin, before.y);
    tall->removeSelf();
    EXPECT_EQ(tall->imageSheet(), nullptr); // let go when removed
    EXPECT_NEAR(centreOf(*tall->label()).y - tall->slice(WidgetButton::TopLeft)->contentBounds().yMin, 20,
                1e-9);
}

TEST_F(WidgetButtonTest, NarrowNineSliceHidesTheMiddleColumn) {
    // Two side columns need 20, so a width of 15 leaves no room for the middle one, and the sides
    // are not shrunk to fit.
    auto b = WidgetButton::create(nineSliceOptions(15, 40), nullptr);
    for (auto s : {WidgetButton::TopMiddle, WidgetButton::Middle, WidgetButton::BottomMiddle})
        EXPECT_FALSE(b->slice(s)->isVisible());
    for (auto s : {WidgetButton::TopRight, WidgetButton::MiddleRight, WidgetButton::BottomRight})
        EXPECT_DOUBLE_EQ(b->slice(s)->x(), 15); // its left edge against the left column
    // The height of 40 leaves 20 for the middle row, so its side slices remain visible.
    EXPECT_TRUE(b->slice(WidgetButton::MiddleLeft)->isVisible());
}

TEST_F(WidgetButtonTest, ExtraContentPlacesAndSwapsWithTheState) {
    auto icon = std::make_shared<engine::Group>();
    auto empty = std::make_shared<engine::Group>();
    auto b = WidgetButton::create(
        Table::of(
            {{"defaultFile", "up.png"},
             {"label", "Go"},
             {"extraContent", Table::of({{"default", Table::of({{"group", Value(icon)}, {"xOffset", 3}})},
                                         {"over", Table::of({{"group", Value(empty)}})}})}}),
        nullptr);
    ASSERT_TRUE(b->extraContainer());
    // The container stands on the centre of the 60 x 40 image; the offset of 3 moves the icon
    // inside it and not the container.
    EXPECT_DOUBLE_EQ(b->extraContainer()->x(), 30);
    EXPECT_DOUBLE_EQ(b->extraContainer()->y(), 20);
    EXPECT_DOUBLE_EQ(icon->x(), 3);
    // Children count from 1, so the index numChildren() is the topmost one.
    EXPECT_EQ(b->child(b->numChildren()), b->extraContainer()); // above the label
    // Each state shows its own group and hides the other, even when the group is empty.
    b->setState("over");
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(empty->isVisible());
    b->setState("default");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(empty->isVisible());

    auto only = std::make_shared<engine::Group>();
    auto low = WidgetButton::create(
        Table::of(
            {{"defaultFile", "up.png"},
             {"extraContent", Table::of({{"default", Table::of({{"group", Value(only)}})}, {"zIndex", 1}})}}),
        nullptr);
    // A zIndex of 1 puts the container at the very bottom, beneath the image.
    EXPECT_EQ(low->child(1), low->extraContainer());
    // With no group for the pressed state the default one stays in view instead of leaving the
    // button bare.
    low->setState("over");
    EXPECT_TRUE(only->isVisible());

    auto nine = std::make_shared<engine::Group>();
    TablePtr o = nineSliceOptions(50, 50);
    o->set("extraContent", Table::of({{"default", Table::of({{"group", Value(nine)}})}}));
    auto n = WidgetButton::create(o, nullptr);
    // For a nine-slice button the container stays at the origin and is not moved to the centre.
    EXPECT_DOUBLE_EQ(n->extraContainer()->x(), 0);
    EXPECT_DOUBLE_EQ(n->extraContainer()->y(), 0);
}

TEST_F(WidgetButtonTest, LabelColourAndScaleFollowTheState) {
    auto plain = WidgetButton::create(
        Table::of({{"defaultFrame", 1}, {"sheet", Value(sheet)}, {"label", "A"}}), nullptr);
    auto text = std::static_pointer_cast<engine::Text>(plain->label());
    // Without colours given, the label is black in the default state and white while pressed.
    EXPECT_FLOAT_EQ(text->fillColor().r, 0);
    plain->setState("over");
    EXPECT_FLOAT_EQ(text->fillColor().r, 1); // white while pressed, one frame for both states

    // Only the default colour is given, so the pressed state has to take it over; the red part is
    // 0.2 in both.
    TablePtr colours = Table::of({{"default", Table::list({0.2, 0.4, 0.6})}});
    TablePtr scales = Table::of({{"default", Table::of({{"xScale", 1}, {"yScale", 1}})},
                                 {"over", Table::of({{"xScale", 1.2}, {"yScale", 1.2}})}});
    auto b = WidgetButton::create(
        Table::of(
            {{"defaultFile", "up.png"}, {"label", "B"}, {"labelColor", colours}, {"labelScale", scales}}),
        nullptr);
    // The missing entry is written into the caller's table, so a colour table shared between
    // buttons is changed for all of them.
    EXPECT_TRUE(colours->has("over")); // completed in place
    auto label = std::static_pointer_cast<engine::Text>(b->label());
    // Measured before scaling, so that the label grown to 1.2 can be compared with its former
    // centre.
    engine::Point centre = centreOf(*label);
    b->setState("over");
    EXPECT_FLOAT_EQ(label->fillColor().r, 0.2f);
    EXPECT_DOUBLE_EQ(label->xScale(), 1.2);
    EXPECT_NEAR(centreOf(*label).x, centre.x, 1e-9); // grows about its centre
    b->setState("default");
    EXPECT_DOUBLE_EQ(label->xScale(), 1);
}

TEST_F(WidgetButtonTest, LabelPlacesAndSetLabel) {
    auto left = WidgetButton::create(
        Table::of(
            {{"defaultFile", "wide.png"}, {"label", "Hi"}, {"labelAlign", "left"}, {"labelXOffset", 5}}),
        nullptr);
    // A left label keeps a margin of 10 from the edge, and the offset of 5 is added to it.
    EXPECT_NEAR(left->label()->contentBounds().xMin - left->view()->contentBounds().xMin, 15, 1e-9);

    auto right = WidgetButton::create(
        Table::of({{"defaultFile", "wide.png"}, {"label", "Hi"}, {"labelAlign", "right"}}), nullptr);
    right->setLabel("A longer label");
    EXPECT_EQ(right->getLabel(), "A longer label");
    // The longer text grows to the left: its right edge keeps the margin of 10.
    EXPECT_NEAR(right->view()->contentBounds().xMax - right->label()->contentBounds().xMax, 10, 1e-9);

    auto nine = nineSliceOptions(60, 40);
    nine->set("labelAlign", "right");
    auto n = WidgetButton::create(nine, nullptr);
    n->setLabel("Wider");
    // In a nine-slice button the right edge of the label reaches 5 into the right column. At a
    // width of 60 that column runs from 50 to 60, so the label ends at 55.
    EXPECT_NEAR(n->label()->contentBounds().xMax, n->slice(WidgetButton::TopRight)->contentBounds().xMin + 5,
                1e-9);

    auto t = WidgetButton::create(Table::of({{"textOnly", true}, {"label", "ab"}}), nullptr);
    t->setLabel("a much longer text");
    EXPECT_EQ(t->getLabel(), "a much longer text");
    t->setState("over");
    // A text-only label sits at half its own width, so its left edge stays at 0 however long the
    // text becomes. The state change must not move it back to a place worked out for the old text.
    EXPECT_DOUBLE_EQ(t->label()->x(), t->label()->width() / 2);
    // A single number is used as grey. The colour lasts until the next state change, which sets
    // that state's own colour again.
    t->setFillColor({0.5});
    EXPECT_FLOAT_EQ(std::static_pointer_cast<engine::Text>(t->label())->fillColor().r, 0.5f);
    t->setState("default");
    EXPECT_FLOAT_EQ(std::static_pointer_cast<engine::Text>(t->label())->fillColor().r, 0);
}

TEST_F(WidgetButtonTest, FlatThemeFadesTheLabel) {
    // Set before the button is created, so that the button is made under the flat theme.
    engine::widget::setTheme(Table::of({{"flat", true}}));
    auto b = WidgetButton::create(
        Table::of({{"defaultFile", "up.png"}, {"label", "Go"}, {"x", 100}, {"y", 100}}), nullptr);
    runtime.injectTouch("began", 100, 100);
    runtime.advance(50);
    // The label fades instead of jumping: 50 ms after the press it stands at half alpha, and 50 ms
    // after the release it is full again.
    EXPECT_NEAR(b->label()->alpha(), 0.5, 1e-9);
    runtime.injectTouch("ended", 100, 100);
    runtime.advance(50);
    EXPECT_NEAR(b->label()->alpha(), 1, 1e-9);
}

TEST_F(WidgetButtonTest, StockConstructorReachesTheButtonWithTheThemeRecord) {
    // Makes the engine's own newButton() build this class; TearDown sets the stock constructor
    // back.
    WidgetButton::install();
    // Frames may be given by name. The position in this list gives the number, so "up" is frame 1
    // and "down" is frame 2.
    TablePtr descriptor = Table::of({{"frames", Table::list({Value(Table::of({{"name", "up"}})),
                                                             Value(Table::of({{"name", "down"}}))})}});
    // Width, frame names and their descriptor come from the theme's button record, while the sheet
    // and the label come from the caller's options.
    engine::widget::setTheme(Table::of(
        {{"button",
          Table::of({{"width", 70}, {"data", descriptor}, {"defaultFrame", "up"}, {"overFrame", "down"}})}}));
    auto made = engine::widget::newButton(Table::of({{"sheet", Value(sheet)}, {"label", "T"}}));
    auto b = std::dynamic_pointer_cast<WidgetButton>(made);
    // The cast fails if newButton() built something else, so this also proves that install() took
    // effect.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind(), WidgetButton::Kind::ImageSheet);
    b->setState("over");
    // The name "down" from the theme has been turned into frame 2 of the caller's sheet.
    EXPECT_EQ(std::static_pointer_cast<engine::Sprite>(b->view())->sheetFrame(), 2);
    EXPECT_EQ(b->get("kind"), Value("button"));
}

} // namespace
