// The four-way pad: which triangle answers a point, presses, slides and releases of one or more
// fingers, the hold-to-repeat timing, and what the pad is made of.

#include "qvlibrary/QVDPad.hpp"

#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/DPadButtons.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// One pad event as the listener saw it. The order of these in the list matters as much as their
// content, since the tests compare whole lists.
struct Report {
    std::string phase;
    std::string button;
    bool targetIsPad = false;
    double at = 0; // ms after the test's start
    // Memberwise equality compares the times exactly. That holds because the clock moves in whole
    // frames of 25 ms, which a double stores without rounding.
    bool operator==(const Report&) const = default;
};

// GoogleTest prints a failed comparison through this operator; without it a mismatch would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.phase << " " << r.button << (r.targetIsPad ? " (pad)" : " (button)") << " at " << r.at;
}

using Reports = std::vector<Report>;

using qvdpadtest::fourButtons;

// The pad at (160, 240): up is answered at (160, 176), right at (224, 240), down at (160, 304),
// left at (96, 240). Frames of 25 ms, so the repeat's times fall on frames.
class QVDPadTest : public qvdisplaytest::DisplayFixture {
protected:
    // 1000 ms / 40 frames = 25 ms a frame, and the 300, 100 and 75 ms used below are multiples of
    // that.
    QVDPadTest() : DisplayFixture(40) {}

    void SetUp() override {
        DisplayFixture::SetUp();
        qv::QVDPad::load();
        runtime.setMultitouchEnabled(true);
        start = runtime.clock().now();
        // The listener looks at the member `pad` when an event arrives, so a test that builds a
        // second pad has its events compared with the newer one.
        runtime.addEventListener(qv::kDPadEvent, Value([this](const Args& args) {
                                     const TablePtr& e = args[0].asTable();
                                     reports.push_back({e->get("phase").asString(), e->get("button").asString(),
                                                        e->get("target") == Value(pad),
                                                        runtime.clock().now() - start});
                                     return Args{};
                                 }));
    }
    // The pad lets go of its touches and its repeat while the runtime still exists. The pointer is
    // null if a test stops before building a pad.
    void TearDown() override {
        if (pad) pad->releaseAllButtons();
        DisplayFixture::TearDown();
    }

    // The caller's table is changed: `x` and `y` are overwritten, and `buttons` is filled in when
    // absent. The default argument is evaluated at each call, so two calls without arguments do
    // not share a table.
    qv::DPadPtr makePad(TablePtr params = Table::make()) {
        if (!params->has("buttons")) params->set("buttons", fourButtons());
        params->set("x", 160);
        params->set("y", 240);
        pad = qv::QVDPad::new_(params);
        return pad;
    }
    // Each finger needs its own id; tests with one finger can leave it at 0.
    void touch(const char* phase, double x, double y, int id = 0) { runtime.injectTouch(phase, x, y, id); }
    double now() const { return runtime.clock().now() - start; }

    qv::DPadPtr pad;
    Reports reports;
    double start = 0;
};

TEST_F(QVDPadTest, EachPointGoesToTheFirstTriangleThatHoldsIt) {
    makePad();
    // A null `button` stands for a point that no triangle answers.
    struct Case {
        double dx, dy; // from the pad's origin; the pad is 192 x 192
        const char* button;
    };
    // Points on a diagonal lie in two triangles and show the order of the search: (48, -48) goes
    // to up before right, (48, 48) to right before down, and (-48, -48) to up before left. The
    // edge belongs to the pad, so (96, 96) is answered while 97 is outside.
    const std::vector<Case> cases{
        {0, 0, qv::kDPadUp},        {0, -60, qv::kDPadUp},     {60, 0, qv::kDPadRight},
        {0, 60, qv::kDPadDown},     {-60, 0, qv::kDPadLeft},   {48, -48, qv::kDPadUp},
        {48, 48, qv::kDPadRight},   {-48, 48, qv::kDPadDown},  {-48, -48, qv::kDPadUp},
        {96, 96, qv::kDPadRight},   {97, 0, nullptr},          {0, -97, nullptr},
    };
    for (const auto& c : cases) {
        qv::DPadButtonPtr b = pad->buttonAt(160 + c.dx, 240 + c.dy);
        if (!c.button) {
            EXPECT_EQ(b, nullptr) << c.dx << ", " << c.dy;
        } else {
            // The pointer is tested first, so a point that wrongly finds nothing fails the check
            // instead of dereferencing null.
            EXPECT_TRUE(b && b->id == Value(c.button)) << c.dx << ", " << c.dy << " wanted " << c.button;
        }
    }
    // A direction without a button answers nothing.
    pad->removeSelf();
    TablePtr buttons = fourButtons();
    // `false` marks a direction as deliberately absent. Removing the key is something else:
    // ThePadsParts shows that building the pad then fails.
    buttons->set("up", false);
    makePad(Table::of({{"buttons", buttons}}));
    // (160, 200) is 40 above the centre, inside the triangle that up would have had; the
    // neighbours do not take it over.
    EXPECT_EQ(pad->buttonAt(160, 200), nullptr);
    EXPECT_EQ(pad->buttons.count(qv::kDPadUp), 0u);
}

// The defaults include a refresh time of 75 ms, yet 2000 ms of holding gives no repeat, so it
// takes a `holdDelayTime` to start one.
TEST_F(QVDPadTest, WithTheDefaultsAHeldButtonIsPressedOnce) {
    makePad();
    touch("began", 160, 176);
    runtime.advance(2000);
    touch("ended", 160, 176);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadUp, true, 0}, {"released", qv::kDPadUp, true, 2000}}));
}

// The first repeat comes after the delay plus one refresh, 300 + 75 = 375 ms, and then one follows
// every 75 ms. Repeats carry the button as target, while presses and releases made by a touch
// carry the pad.
TEST_F(QVDPadTest, AHeldButtonRepeatsAfterTheDelay) {
    makePad(Table::of({{"holdDelayTime", 300}, {"holdRefreshTime", 75}}));
    touch("began", 160, 176);
    EXPECT_TRUE(pad->buttons[qv::kDPadUp]->pressed);
    // Stopping at 575 ms leaves out the repeat due at 600, and the 500 ms after the release show
    // that the timer has stopped.
    runtime.advance(575);
    touch("ended", 160, 176);
    runtime.advance(500);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadUp, true, 0},
                                {"pressed", qv::kDPadUp, false, 375},
                                {"pressed", qv::kDPadUp, false, 450},
                                {"pressed", qv::kDPadUp, false, 525},
                                {"released", qv::kDPadUp, true, 575}}));
}

TEST_F(QVDPadTest, SlidingToAnotherButtonReleasesThenPressesAndRestartsTheDelay) {
    makePad(Table::of({{"holdDelayTime", 300}, {"holdRefreshTime", 75}}));
    touch("began", 160, 176);
    runtime.advance(200);
    // A move inside the same triangle reports "moved"; the next one crosses into another triangle
    // and reports a release and a press instead.
    touch("moved", 160, 180);
    touch("moved", 224, 240);
    // The wait counts from the slide at 200 ms: 200 + 300 + 75 = 575. The following repeat would
    // be at 650, past the end at 600.
    runtime.advance(400);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadUp, true, 0},
                                {"moved", qv::kDPadUp, true, 200},
                                {"released", qv::kDPadUp, true, 200},
                                {"pressed", qv::kDPadRight, true, 200},
                                {"pressed", qv::kDPadRight, false, 575}}));
    EXPECT_FALSE(pad->buttons[qv::kDPadUp]->pressed);
    EXPECT_TRUE(pad->buttons[qv::kDPadRight]->pressed);
}

// Up would have repeated at 375 ms, but the press of right at 100 takes the repeat over: 100 + 375
// = 475. When right is released at 500, up waits the full time again, until 500 + 375 = 875.
TEST_F(QVDPadTest, WithTwoFingersTheRepeatFollowsTheNewestHeldButton) {
    makePad(Table::of({{"holdDelayTime", 300}, {"holdRefreshTime", 75}}));
    touch("began", 160, 176, 1);
    runtime.advance(100);
    touch("began", 224, 240, 2);
    runtime.advance(400);
    touch("ended", 224, 240, 2);
    runtime.advance(400);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadUp, true, 0},
                                {"pressed", qv::kDPadRight, true, 100},
                                {"pressed", qv::kDPadRight, false, 475},
                                {"released", qv::kDPadRight, true, 500},
                                {"pressed", qv::kDPadUp, false, 875}}));
    // Up is still held by finger 1, and the release of finger 2 removed right alone.
    EXPECT_EQ(pad->pressedButtons.size(), 1u);
}

TEST_F(QVDPadTest, TouchesThatStartOrEndAwayFromAButton) {
    TablePtr buttons = fourButtons();
    // With left switched off, the points near (96, 240) are on the pad but reach no button.
    buttons->set("left", false);
    makePad(Table::of({{"buttons", buttons}}));

    // Began where no button answers: the first move that reaches one presses it.
    touch("began", 96, 240, 1);
    touch("moved", 100, 240, 1);
    EXPECT_TRUE(reports.empty());
    touch("moved", 160, 176, 1);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadUp, true, 0}}));

    // Off the pad the touch keeps its button, and its end releases that button.
    touch("moved", 300, 460, 1);
    // The pad spans 64 to 256 across and 144 to 336 down, so (300, 460) is outside it.
    touch("ended", 300, 460, 1);
    EXPECT_EQ(reports.back(), (Report{"released", qv::kDPadUp, true, 0}));
    // Two reports in all: the move off the pad added none.
    EXPECT_EQ(reports.size(), 2u);

    // A began on a button another touch holds changes nothing.
    reports.clear();
    touch("began", 224, 240, 1);
    touch("began", 224, 240, 2);
    // Finger 2 did not become a holder of the button, so its end must not release what finger 1
    // still presses.
    touch("ended", 224, 240, 2);
    EXPECT_EQ(reports, (Reports{{"pressed", qv::kDPadRight, true, 0}}));
    EXPECT_EQ(pad->focusedTouches.size(), 1u);
}

TEST_F(QVDPadTest, ReleaseAllButtonsIsSilentAndStopsTheRepeat) {
    makePad(Table::of({{"holdDelayTime", 100}}));
    touch("began", 160, 176, 1);
    touch("began", 224, 240, 2);
    // Drops the two presses, so that whatever is in the list afterwards comes from the release or
    // later.
    reports.clear();
    pad->releaseAllButtons();
    // The first repeat would be due 100 + 75 = 175 ms after the press; 1000 ms leaves ample room
    // for it to show.
    runtime.advance(1000);
    touch("ended", 160, 176, 1);
    touch("ended", 224, 240, 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(pad->focusedTouches.empty());
    EXPECT_TRUE(pad->pressedButtons.empty());
    EXPECT_FALSE(pad->buttons[qv::kDPadRight]->pressed);
    // The runtime's focus has to be given up too, or later events of that finger would still be
    // sent to the pad.
    EXPECT_EQ(runtime.focusOf(1), nullptr);
}

TEST_F(QVDPadTest, ThePadsParts) {
    // The default place, taken when the module loads.
    TablePtr params = Table::of({{"buttons", fourButtons()}, {"padding", 10}});
    // Built without makePad, which would set a position and hide the default one. The defaults are
    // written into the caller's `params`, as the checks on it show.
    pad = qv::QVDPad::new_(params);
    EXPECT_EQ(pad->x(), qv::centerX() - 160);
    EXPECT_EQ(pad->y(), qv::centerY() + 75);
    EXPECT_EQ(params->get("holdRefreshTime"), Value(75));
    EXPECT_EQ(params->get("buttons").asTable()->get("up").asTable()->get("id"), Value(qv::kDPadUp));
    // Buttons left, up, right, down, then the invisible touch area: the content plus the padding.
    ASSERT_EQ(pad->numChildren(), 5);
    EXPECT_EQ(pad->child(2), pad->buttons[qv::kDPadUp]);
    EXPECT_EQ(pad->child(5), pad->touchArea);
    EXPECT_FALSE(pad->touchArea->isVisible());
    EXPECT_TRUE(pad->touchArea->touchableWhileHidden());
    // 192 of content plus a padding of 10 on both sides gives 212.
    EXPECT_EQ(pad->touchArea->width(), 212);
    EXPECT_EQ(pad->touchArea->height(), 212);

    // A button shows its over image while pressed.
    qv::DPadButtonPtr up = pad->buttons[qv::kDPadUp];
    EXPECT_TRUE(up->defaultImage->isVisible());
    EXPECT_FALSE(up->overImage->isVisible());
    up->setPressed(true);
    EXPECT_FALSE(up->defaultImage->isVisible());
    EXPECT_TRUE(up->overImage->isVisible());
    up->setPressed(false);

    // A direction left with its id alone cannot be built, and no pad is left behind.
    const int before = runtime.stage().numChildren();
    TablePtr missing = fourButtons();
    missing->remove("down");
    // The stage is counted before and after, so buttons built before the failing direction may not
    // stay on it.
    EXPECT_EQ(qvtest::assertionOf([&] { qv::QVDPad::new_(Table::of({{"buttons", missing}})); }),
              "ERROR : QVUtil : newImageSheet - sheetInfo could not be created");
    EXPECT_EQ(runtime.stage().numChildren(), before);
}

} // namespace
