/*
 * Drives the year picker through its screen: where the empty entry stands, what Confirm answers,
 * how far the arrows go, the back key, refused target ages and the legal links. show() pushes a
 * picker on the fixture's stack and gathers confirmed years in a list, while entries() reads the
 * wheel's contents. Time moves through advance(), so a test steps past the opening before it taps.
 * Wheel positions count from 1 over 102 entries: the 101 years from Y - 100 to Y, plus one "----".
 */
#include "qvlibrary/QVContents/QVContentYearPicker/QVContentYearPicker.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/QVContents/FramedScreenFixture.hpp"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentStack;
using qv::QVContentYearPicker;

namespace {

// Takes the year in the local time zone. tm_year counts from 1900, so a value of 125 gives 2025.
int thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

class QVContentYearPickerTest : public qvtest::FramedScreenFixture {
protected:
    QVContentYearPickerTest() : FramedScreenFixture("QVContentYearPicker", 374, 124) {}
    void SetUp() override {
        FramedScreenFixture::SetUp();
        // show() pushes the picker by its module path, so the module is registered before a test
        // body runs.
        QVContentYearPicker::registerModule();
    }

    // Adds onConfirm to the caller's table before the push, so a test sets targetAge in that table
    // first. The default argument is evaluated anew at each call, so two pickers never share a
    // table through it.
    std::shared_ptr<QVContentYearPicker> show(TablePtr params = Table::make()) {
        params->set("onConfirm", Value([this](const Args& a) {
                        confirmed.push_back(int(a.at(0).asNumber()));
                        return Args{};
                    }));
        auto picker = std::dynamic_pointer_cast<QVContentYearPicker>(
            stack->pushContentAndStart(Value(QVContentYearPicker::modulePath()), {Value(params)}));
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns one.
        EXPECT_TRUE(picker);
        return picker;
    }
    /// The wheel's entries as shown.
    static std::vector<std::string> entries(const QVContentYearPicker& picker) {
        std::vector<std::string> out;
        for (const auto& builder : picker.yearPicker->ageScroll->model->builders) {
            // Years are numbers and the empty entry is text; both become strings so that one list
            // can hold them in wheel order.
            const Value year = builder->get("year");
            out.push_back(year.isNumber() ? std::to_string(int(year.asNumber())) : year.toString());
        }
        return out;
    }
    std::vector<int> confirmed;
};

TEST_F(QVContentYearPickerTest, TheEmptyEntryStandsBeforeTheTargetYearAndTheWheelOpensOnIt) {
    const int y = thisYear();
    struct Case {
        Value targetAge;
        std::size_t dashIndex; // 1-based
    };
    // A year Y - age is number 101 - age among the 101 years, and the empty entry takes that
    // place, pushing the year one further. Age 40 gives 61, age 100 gives 1 and age 0 gives 101;
    // without a target age 15 applies, which gives 86.
    const std::vector<Case> cases = {{Value(), 86}, {Value(100), 1}, {Value(0), 101}, {Value(40), 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetAge.toString());
        TablePtr params = Table::make();
        if (!c.targetAge.isNil()) params->set("targetAge", c.targetAge);
        auto picker = show(params);
        const auto shown = entries(*picker);
        ASSERT_EQ(shown.size(), 102u);
        EXPECT_EQ(shown[c.dashIndex - 1], "----");
        const int age = int(c.targetAge.numberOr(15));
        // dashIndex counts from 1 and the vector from 0, so shown[dashIndex] is the entry right
        // after the dash.
        EXPECT_EQ(shown[c.dashIndex], std::to_string(y - age)) << "directly before the year Y - targetAge";
        EXPECT_EQ(shown.front(), c.dashIndex == 1 ? "----" : std::to_string(y - 100));
        EXPECT_EQ(shown.back(), std::to_string(y));
        EXPECT_EQ(picker->yearPicker->wheel()->getFocusedIndex(), c.dashIndex);
        EXPECT_FALSE(picker->yearPicker->getYear());
        // Takes this picker off the stack before the next case pushes its own.
        stack->popOrStopContent(picker);
    }
}

TEST_F(QVContentYearPickerTest, ConfirmAnswersOnlyOnAYearAndOneArrowPressReachesIt) {
    const int y = thisYear();
    auto picker = show();
    advance(600);
    tap(picker->confirmButton);
    EXPECT_TRUE(confirmed.empty()) << "nothing happens on the empty entry";
    EXPECT_TRUE(picker->active);
    // The wheel opens on entry 86, the empty one; one step down is entry 87, the year Y - 15.
    tap(picker->yearPicker->downArrow);
    advance(300);
    EXPECT_EQ(picker->yearPicker->getYear(), y - 15);
    tap(picker->confirmButton);
    EXPECT_EQ(confirmed, std::vector<int>{y - 15});
    EXPECT_FALSE(picker->active);
    advance(400);
    EXPECT_EQ(stack->getAmountContents(), 0);
    // The test's own pointer has to go before the check, otherwise it would keep the picker alive
    // by itself.
    std::weak_ptr<QVContentYearPicker> gone = picker;
    picker = nullptr;
    EXPECT_TRUE(gone.expired()) << "the picker and its wheel do not keep each other alive";
}

TEST_F(QVContentYearPickerTest, TheArrowsStandJustOutsideTheWheelsScrollArea) {
    // Measured once the box has opened: the 24-unit arrows touch the 120-unit scroll area from
    // above and below, so no arrow lies over an entry.
    auto picker = show();
    advance(600);
    // The year picker's origin is the middle of the scroll area, so its edges lie 60 units, half
    // of 120, above and below. y grows downwards: the upper arrow ends at centre - 60 and the
    // lower one starts at centre + 60.
    const double centre = picker->yearPicker->localToContent(0, 0).y;
    const engine::Bounds up = picker->yearPicker->upArrow->contentBounds();
    const engine::Bounds down = picker->yearPicker->downArrow->contentBounds();
    EXPECT_NEAR(up.yMax, centre - 60, 0.5);
    EXPECT_NEAR(up.height(), 24, 0.5);
    EXPECT_NEAR(down.yMin, centre + 60, 0.5);
    EXPECT_NEAR(down.height(), 24, 0.5);
}

TEST_F(QVContentYearPickerTest, TheArrowsStopAtTheOldestAndTheNewestYear) {
    const int y = thisYear();
    auto picker = show();
    advance(600);
    auto wheel = picker->yearPicker->wheel();
    struct Case {
        long long focus;
        engine::DisplayObjectPtr arrow;
        int year;
    };
    // With the default target age the empty entry is at 86, so both ends of the wheel, 1 and 102,
    // hold years.
    for (const Case& c : {Case{1, picker->yearPicker->upArrow, y - 100}, Case{102, picker->yearPicker->downArrow, y}}) {
        SCOPED_TRACE(c.year);
        wheel->focusOnItem(c.focus);
        advance(1000);
        ASSERT_EQ(picker->yearPicker->getYear(), c.year);
        const double offset = picker->yearPicker->ageScroll->content->y();
        tap(c.arrow);
        advance(1000);
        EXPECT_EQ(picker->yearPicker->getYear(), c.year);
        // The year alone would not show a shifted wheel; an unchanged content offset proves that
        // the tap moved nothing.
        EXPECT_DOUBLE_EQ(picker->yearPicker->ageScroll->content->y(), offset);
    }
}

TEST_F(QVContentYearPickerTest, TheBackKeyAsksWhetherToLeaveTheAppAndNeverClosesThePicker) {
    auto picker = show();
    advance(300);
    backKey(); // opening: ignored
    EXPECT_TRUE(engine::NativeDialogs::shared().pendingAlerts().empty());
    advance(300);
    backKey();
    ASSERT_EQ(engine::NativeDialogs::shared().pendingAlerts().size(), 1u);
    engine::NativeDialogs::shared().answer(2); // stay
    // As long as the wait after Confirm in the test above, so a picker that had begun to close
    // would be gone by now.
    advance(400);
    EXPECT_TRUE(picker->active);
    EXPECT_EQ(stack->peekContent(), picker);
}

TEST_F(QVContentYearPickerTest, ATargetAgeWithoutAPlaceOnTheWheelStops) {
    // One value beyond each end of the range, a fraction, and a text: "15" is refused although it
    // reads as a valid age.
    for (const Value& age : {Value(101), Value(-1), Value(2.5), Value("15")}) {
        SCOPED_TRACE(age.toString());
        EXPECT_EQ(qvtest::assertionOf([&] { QVContentYearPicker::new_(nullptr, Table::of({{"targetAge", age}})); }),
                  "ERROR : QVContentYearPicker : new - targetAge must be a whole number from 0 to 100, got " +
                      age.toString());
    }
}

} // namespace

namespace {

TEST_F(QVContentYearPickerTest, TheLegalLinksSitUnderConfirmAndOpenTheirPageInTheWebView) {
    qv::QVContentWebview::registerModule();
    engine::System::shared().clearRecords();
    auto picker = show();
    advance(600);
    ASSERT_TRUE(picker->legalLinks);
    EXPECT_DOUBLE_EQ(picker->legalLinks->x(), 0);
    // Under the Confirm button and inside the box (310 high), on one line or on two.
    const double linksTop = picker->legalLinks->y() - picker->legalLinks->height() / 2;
    const double linksBottom = picker->legalLinks->y() + picker->legalLinks->height() / 2;
    EXPECT_GE(linksTop, picker->confirmButton->y() + picker->confirmButton->height() / 2);
    // The box is centred on 0, so its lower edge is at 310 / 2 = 155; the links must end within
    // the last 15 units above it.
    EXPECT_LE(linksBottom, 155);
    EXPECT_GE(linksBottom, 140);
    auto links = std::dynamic_pointer_cast<engine::Group>(picker->legalLinks);
    ASSERT_TRUE(links);
    // child() counts from 1, so numChildren() is the index of the last link.
    tap(links->child(links->numChildren())); // the privacy-policy link
    advance(20);
    EXPECT_TRUE(engine::System::shared().openWebView()) << "the page opens in the web view";
    backKey(); // closes the web view, not the picker
    advance(20);
    EXPECT_FALSE(engine::System::shared().openWebView());
    EXPECT_TRUE(picker->active);
    engine::System::shared().clearRecords();
}

} // namespace
