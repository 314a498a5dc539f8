/*
 * Plays a floating text label on a simulated clock and checks where its move, growth and fade
 * leave it, and how often its completion callback runs. Each test builds a label through make(),
 * which hands the style factory and the tween engine in as services, then calls play() and steps
 * time with advanceTo(). The times are absolute, so advanceTo(520) after advanceTo(250) moves 270
 * ms on.
 */
#include "qvlibrary/QVAnimatedLabel.hpp"

#include "engine/display/Text.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVAnimatedLabel;

class QVAnimatedLabelTest : public qvtimetest::HeadlessTime {
protected:
    // The style factory and the tween engine, given explicitly.
    qv::AnimatedLabelServices services() {
        return {[](engine::TablePtr p) { return qv::QVStyle::newText(std::move(p)); },
                [](const Value& o, const engine::TablePtr& p) { return qv::QVTransitionImproved::to(o, p); }};
    }
    engine::TablePtr style(double size) {
        return Table::of(
            {{"font", engine::kSystemFont}, {"size", size}, {"color", Table::list({1, 0.5, 0})}});
    }
    // Fills in a default style if the caller gave none and overwrites "label" in any case, so the
    // text is "+10" throughout. The caller's own table is changed.
    std::shared_ptr<QVAnimatedLabel> make(engine::TablePtr params = nullptr) {
        if (!params) params = Table::make();
        if (!params->has("defaultStyle")) params->set("defaultStyle", style(20));
        params->set("label", "+10");
        return QVAnimatedLabel::new_(params, services());
    }
    // The callback holds n by reference, so the counter has to live as long as the callback may
    // run.
    Value counter(int& n) {
        return Value([&n](const Args&) {
            ++n;
            return Args{};
        });
    }
};

TEST_F(QVAnimatedLabelTest, EndsAtYMinusTwentyScaleOnePointTwoAndAlphaZeroAfter500Ms) {
    auto label = make(Table::of({{"x", 50}, {"y", 100}}));
    int done = 0;
    label->play(counter(done));
    advanceTo(250);
    // Halfway, y lies strictly between its start of 100 and its end of 100 - 20 = 80.
    EXPECT_GT(label->y(), 80);
    EXPECT_LT(label->y(), 100);
    EXPECT_EQ(done, 0);
    advanceTo(520);
    EXPECT_DOUBLE_EQ(label->y(), 80);
    EXPECT_DOUBLE_EQ(label->x(), 50);
    EXPECT_DOUBLE_EQ(label->xScale(), 1.2);
    EXPECT_DOUBLE_EQ(label->yScale(), 1.2);
    EXPECT_DOUBLE_EQ(label->alpha(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(label->isOnDisplay()); // left in place for its owner to remove
}

TEST_F(QVAnimatedLabelTest, ATextWithAShadowBehindIt) {
    auto label =
        make(Table::of({{"shadowStyle", style(20)}, {"shadowOffset", Table::of({{"x", 2}, {"y", 3}})}}));
    ASSERT_TRUE(label->mainText());
    ASSERT_TRUE(label->shadowText());
    // Children count from 1 and later ones are drawn on top, so the shadow has to be child 1 to
    // lie behind the text.
    EXPECT_EQ(label->child(1), label->shadowText());
    EXPECT_EQ(label->child(2), label->mainText());
    EXPECT_DOUBLE_EQ(label->shadowText()->x(), 2);
    EXPECT_DOUBLE_EQ(label->shadowText()->y(), 3);
    EXPECT_DOUBLE_EQ(label->mainText()->x(), 0);
    auto text = std::dynamic_pointer_cast<engine::Text>(label->mainText());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "+10");
    // Without a shadow style there is no shadow.
    EXPECT_FALSE(make()->shadowText());
}

TEST_F(QVAnimatedLabelTest, PlayTwiceRunsTheSecondCallbackOnceWhenTheFirstTransitionEnds) {
    auto label = make(Table::of({{"y", 100}}));
    int first = 0, second = 0;
    label->play(counter(first));
    advanceTo(100);
    label->play(counter(second));
    // The second play() adds a transition beside the running one instead of replacing it.
    EXPECT_EQ(label->qvtransitions().size(), 2u);
    advanceTo(520);
    // The first transition runs from 0 to 500, the second from 100 to 600. At 520 only the first
    // has ended, yet the second callback has run: play() replaced the stored callback.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The second transition has ended by now as well and must not run the callback again.
    advanceTo(700);
    EXPECT_EQ(second, 1);
}

TEST_F(QVAnimatedLabelTest, StopCutsTheAnimationShortAndRunsTheCallbackOnce) {
    auto label = make(Table::of({{"y", 100}}));
    int done = 0;
    label->stop(); // before play: no callback
    label->play(counter(done));
    advanceTo(200);
    label->pause();
    double pausedAt = label->y();
    // 200 ms pass while paused. They must not count as animation time, so y stays put until
    // resume().
    advanceTo(400);
    EXPECT_DOUBLE_EQ(label->y(), pausedAt);
    label->resume();
    advanceTo(450);
    EXPECT_LT(label->y(), pausedAt);
    label->stop();
    EXPECT_EQ(done, 1);
    double stoppedAt = label->y();
    advanceTo(1000);
    EXPECT_DOUBLE_EQ(label->y(), stoppedAt);
    label->stop(); // after the end: nothing more
    EXPECT_EQ(done, 1);
}

} // namespace
