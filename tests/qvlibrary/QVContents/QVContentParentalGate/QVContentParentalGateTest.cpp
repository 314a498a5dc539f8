/*
 * Runs the parental gate through taps on its own keys, with the sum fixed by seeding the shared
 * random generator. The fixture's `show` sets the seed, passes three callbacks that note their
 * names in `called`, and pushes the gate on the fixture's stack. Time moves by hand:
 * `advance(600)` lets the box finish opening so that taps count, and `advance(400)` after a
 * decision lets the gate leave and its callback run. Tests therefore tap first, check the state at
 * once, and look at `called` after the second wait.
 */
#include "qvlibrary/QVContents/QVContentParentalGate/QVContentParentalGate.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "tests/qvlibrary/QVContents/FramedScreenFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentParentalGate;
using qv::QVContentStack;

namespace {

// The seed of the shared generator that asks "07 + 15 = ".
constexpr unsigned kSeedOf7Plus15 = 5456;

class QVContentParentalGateTest : public qvtest::FramedScreenFixture {
protected:
    QVContentParentalGateTest() : FramedScreenFixture("QVContentParentalGate", 62, 254) {}
    void SetUp() override {
        FramedScreenFixture::SetUp();
        QVContentParentalGate::registerModule();
    }

    /// A gate asking "07 + 15 = " whose callbacks note their names, pushed at the present time.
    std::shared_ptr<QVContentParentalGate> show(unsigned seed = kSeedOf7Plus15) {
        // The seed has to be set before the push: the question is already written when the push
        // returns, so a later seed could not change it.
        qv::seedSharedRandom(seed);
        // The inner closure keeps the bare `const char*`, which stays valid after `show` returns
        // because each name passed below is a string literal.
        auto note = [this](const char* name) {
            return Value([this, name](const Args&) {
                called.push_back(name);
                return Args{};
            });
        };
        auto params = Table::of({{"onRightAnswerEvent", note("right")},
                                 {"onWrongAnswerEvent", note("wrong")},
                                 {"onCloseEvent", note("close")}});
        auto gate = std::dynamic_pointer_cast<QVContentParentalGate>(
            stack->pushContentAndStart(Value(QVContentParentalGate::modulePath()), {Value(params)}));
        // EXPECT rather than ASSERT, since gtest's fatal assertions return void and cannot stand
        // in a function that returns a value.
        EXPECT_TRUE(gate);
        return gate;
    }
    static std::string typed(const QVContentParentalGate& gate) { return gate.answerText->get("text").stringOr(""); }

    std::vector<std::string> called;
};

TEST_F(QVContentParentalGateTest, TheSeededQuestionAndTheKeypadLayout) {
    auto gate = show();
    EXPECT_EQ(gate->questionText->get("text").stringOr(""), "07 + 15 = ");
    EXPECT_EQ(gate->correctAnswer, 22);
    EXPECT_EQ(typed(*gate), "");
    // Rows 7 8 9 / 4 5 6 / 1 2 3 / _ 0 erase at columns -55, 0, 55 from y -50, 55 apart.
    const std::vector<std::vector<int>> rows = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    // Key 6, for example, sits at r = 1, c = 2, so x = -55 + 110 = 55 and y = -50 + 55 = 5.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(rows[r][c]);
            const auto& key = gate->digitKeys[std::size_t(rows[r][c])];
            EXPECT_DOUBLE_EQ(key->x(), -55.0 + 55.0 * double(c));
            EXPECT_DOUBLE_EQ(key->y(), -50.0 + 55.0 * double(r));
        }
    // The fourth row has y = -50 + 3 * 55 = 115, with the zero in the middle column and erase in
    // the right one.
    EXPECT_DOUBLE_EQ(gate->digitKeys[0]->x(), 0);
    EXPECT_DOUBLE_EQ(gate->digitKeys[0]->y(), 115);
    ASSERT_TRUE(gate->eraseButton);
    EXPECT_DOUBLE_EQ(gate->eraseButton->x(), 55);
    EXPECT_DOUBLE_EQ(gate->eraseButton->y(), 115);
}

TEST_F(QVContentParentalGateTest, TheQuestionReadsIntoTheAnswerFieldBesideTheLogo) {
    // Measured once the box has opened: the question ends at the field's left edge, and starts
    // right of the logo in the box's top-left corner (quivanepop_logo, 58 wide at x -100).
    auto gate = show();
    advance(600);
    const engine::Bounds question = gate->questionText->contentBounds();
    const engine::Bounds field = gate->answerText->parent()->contentBounds();
    // The logo is placed by its centre, so its right edge is -100 + 29 = -71 in the box's own
    // coordinates. It must be turned into content coordinates before it can be compared with the
    // bounds above.
    const double logoRight = gate->boxGroup->localToContent(-100 + 58 / 2.0, 0).x;
    EXPECT_NEAR(question.xMax, field.xMin, 1) << "reads into the field";
    EXPECT_GE(question.xMin, logoRight) << "clear of the logo";
    EXPECT_NEAR(question.center().y, field.center().y, 1);
}

TEST_F(QVContentParentalGateTest, TheSecondDigitDecidesAndTheCallbackFollowsTheLeaving) {
    struct Case {
        std::vector<int> keys; // -1 is the erase key
        const char* result;
    };
    // The expected sum is 22. In the second case the first 2 is erased and 2, 2 then make 22; in
    // the last one the 1 is erased and the field ends as 35.
    const std::vector<Case> cases = {
        {{2, 2}, "right"},
        {{2, -1, 2, 2}, "right"},
        {{-1, 2, 2}, "right"}, // erase on an empty field changes nothing
        {{0, 7}, "wrong"},     // a leading zero is always wrong
        {{2, 3}, "wrong"},
        {{1, -1, 3, 5}, "wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ends ") + c.result);
        called.clear();
        auto gate = show();
        advance(600);
        for (int key : c.keys) tap(key < 0 ? gate->eraseButton : gate->digitKeys[std::size_t(key)]);
        // No time passes between the last tap and these checks, so the second digit decides inside
        // the tap itself. Both digits stay readable while the gate leaves.
        EXPECT_EQ(typed(*gate).size(), 2u);
        EXPECT_FALSE(gate->active);
        EXPECT_TRUE(called.empty()) << "called only once the gate has left";
        advance(400);
        EXPECT_EQ(called, std::vector<std::string>{c.result});
        EXPECT_EQ(stack->getAmountContents(), 0);
    }
}

TEST_F(QVContentParentalGateTest, NothingAnswersWhileTheBoxOpensAndTheBackKeyThenClosesWithoutACallback) {
    auto gate = show();
    // Half of the opening time: the digit, the close button and the back key are all ignored here,
    // and the next 300 completes the opening.
    advance(300);
    tap(gate->digitKeys[2]);
    tap(gate->closeButton);
    backKey();
    EXPECT_EQ(typed(*gate), "");
    EXPECT_TRUE(gate->active);
    advance(300);
    tap(gate->digitKeys[2]);
    EXPECT_EQ(typed(*gate), "2");
    // Unlike the close button, the back key leaves without running onCloseEvent, so `called` stays
    // empty to the end.
    backKey();
    EXPECT_FALSE(gate->active);
    tap(gate->digitKeys[2]); // leaving: keys do nothing
    advance(400);
    EXPECT_EQ(typed(*gate), "2");
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(stack->getAmountContents(), 0);
}

TEST_F(QVContentParentalGateTest, TheCloseButtonCallsOnlyOnCloseEvent) {
    auto gate = show();
    advance(600);
    tap(gate->closeButton);
    advance(400);
    EXPECT_EQ(called, std::vector<std::string>{"close"});
    // The test's own pointer is dropped first; an expired weak pointer then shows that neither the
    // stack nor a pending timer still owns the gate.
    std::weak_ptr<QVContentParentalGate> gone = gate;
    gate = nullptr;
    EXPECT_TRUE(gone.expired()) << "nothing keeps a gate that has left";
}

TEST_F(QVContentParentalGateTest, TheSmallestSumShowsEveryFirstAddendWithALeadingZero) {
    const std::vector<std::pair<unsigned, const char*>> seeds = {
        {475, "01 + 09 = "}, {1360, "02 + 08 = "}, {886, "03 + 07 = "}, {9, "04 + 06 = "}, {954, "05 + 05 = "},
        {1985, "06 + 04 = "}, {106, "07 + 03 = "}, {252, "08 + 02 = "}, {1446, "09 + 01 = "}};
    for (const auto& [seed, question] : seeds) {
        SCOPED_TRACE(question);
        auto gate = show(seed);
        EXPECT_EQ(gate->correctAnswer, 10);
        EXPECT_EQ(gate->questionText->get("text").stringOr(""), question);
        // Each gate is taken off unanswered, so that the next seed starts without the previous
        // question on the stack.
        stack->popOrStopContent(gate);
    }
}

} // namespace
