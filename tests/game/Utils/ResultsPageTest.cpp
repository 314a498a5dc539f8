// The results page: the bar's fill towards each stamp's share of the average, the goal marks
// that fill and fly exactly when the average reaches their goal, the diamond marks, and the
// stamps of a page without a bar.

#include "game/Utils/ResultsPage.hpp"

#include "engine/display/Image.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::ResultsPage;

// Plays the results page's stamping on a host screen that has a heads-up display, and watches the
// bar, the marks and the signals posted when marks land. The fixture hangs a page on the host,
// then stampFrom starts the first entry and each callback starts the next. Tests wait on the
// shared callback count, since fills, stamps and flights run on the runtime's time. A landing
// comes later than the fill that released the mark, so posts are waited for separately and then
// given more time to show a duplicate.
class PageHost : public qv::QVContent {
public:
    std::shared_ptr<game::ScreenHud> hud;
    // The display is answered by name for code that knows its host only as a content. Every other
    // key goes on to the base class.
    Value get(std::string_view key) const override {
        if (key == "hud") return Value(std::static_pointer_cast<engine::Object>(hud));
        return QVContent::get(key);
    }
};

class ResultsPageTest : public gametest::EndScreenFixture {
protected:
    void SetUp() override {
        EndScreenFixture::SetUp();
        host = std::make_shared<PageHost>();
        qv::QVGameObject::addFeaturesTo(*host);
        host->hud = game::ScreenHud::new_({});
        host->insert(host->hud);
        runtime.stage().insert(host);
        host->gameObject_start();
    }
    void TearDown() override {
        // The host is stopped and removed while the base fixture still stands, the reverse of
        // SetUp.
        host->gameObject_stop();
        host->removeSelf();
        host = nullptr;
        EndScreenFixture::TearDown();
    }

    std::shared_ptr<ResultsPage> newPage(const std::vector<std::optional<double>>& values,
                                         TablePtr extra = nullptr) {
        // A table passed as `extra` is filled in place, not copied, so it should not be shared
        // between pages.
        TablePtr params = extra ? extra : Table::make();
        params->set("minigames", Value(results(values)));
        params->set("recipeName", "Fried Egg");
        auto page = ResultsPage::new_(params);
        page->setPosition(240, 176);
        host->insert(page);
        return page;
    }
    /// Stamps entry `from` and, from its callback, the next ones; `done` counts the callbacks.
    void stampFrom(const std::shared_ptr<ResultsPage>& page, int from, std::shared_ptr<int> done) {
        // Entries count from 1, so the chain stops once `from` passes the length; an empty list
        // stamps nothing.
        if (from > static_cast<int>(page->minigames->length())) return;
        // The callback holds the page weakly, so a pending animation does not keep it alive, and
        // the chain simply ends if the page is gone. The count is shared because a callback may
        // outlast the test's own pointer.
        std::weak_ptr<ResultsPage> weak = page;
        page->animateResultStampByIndex(host, page->minigames->get(from).tableOr(), from,
                                        [this, weak, from, done] {
                                            ++*done;
                                            if (auto p = weak.lock()) stampFrom(p, from + 1, done);
                                        });
    }
    std::string percentText(const ResultsPage& page) const { return page.scorePercentageInText->text(); }

    std::shared_ptr<PageHost> host;
};

TEST_F(ResultsPageTest, TheStarFliesDuringTheFillThatPassesItsGoalAndTheBarEndsOnTheAverage) {
    auto stars = countPosts("kUpdateLevelRank");
    auto page = newPage({1, 0.2}, Table::of({{"starGoal", 0.5}}));
    ASSERT_TRUE(page->starMark);
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return *done == 1; }, 3000));
    EXPECT_FALSE(page->starMark) << "the star's mark left the bar during the first fill";
    EXPECT_EQ(page->scoreInPercent, 0.5);
    ASSERT_TRUE(waitUntil([&] { return *done == 2; }, 3000));
    EXPECT_EQ(page->scoreInPercent, 0.6);
    EXPECT_DOUBLE_EQ(page->scoreBar->percent, 0.6);
    ASSERT_TRUE(waitUntil([&] { return percentText(*page) == "60 %"; }, 300)) << percentText(*page);
    ASSERT_TRUE(waitUntil([&] { return *stars == 1; }, 2000));
    // A further second and a half would reveal a second post for the same star.
    runtime.advance(1500);
    EXPECT_EQ(*stars, 1);
}

TEST_F(ResultsPageTest, SharesThatSumToExactlyTheGoalFlyTheStarOnce) {
    // 0.04 / 3 + 0.77 / 3 + 0.69 / 3 falls just short of 0.5; (0.04 + 0.77 + 0.69) / 3 is 0.5,
    // the average the win screen pays the star for.
    ASSERT_LT(0.04 / 3 + 0.77 / 3 + 0.69 / 3, 0.5);
    auto stars = countPosts("kUpdateLevelRank");
    auto page = newPage({0.04, 0.77, 0.69}, Table::of({{"starGoal", 0.5}}));
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return *done == 3; }, 6000));
    // The comparison is exact on purpose: adding the three rounded shares would end just below the
    // goal and leave the star on the bar.
    EXPECT_EQ(page->scoreInPercent, 0.5);
    EXPECT_FALSE(page->starMark);
    ASSERT_TRUE(waitUntil([&] { return *stars == 1; }, 2000));
    runtime.advance(1500);
    EXPECT_EQ(*stars, 1);
}

TEST_F(ResultsPageTest, AResultOfZeroIsStampedBadAndEndsItsFillOnTheFirstTick) {
    auto page = newPage({0});
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    // Nothing is called back by 370 ms, yet the callback arrives within the next 100, so a fill of
    // zero adds hardly any wait.
    runtime.advance(370);
    EXPECT_EQ(*done, 0);
    ASSERT_TRUE(waitUntil([&] { return *done == 1; }, 100));
    EXPECT_EQ(page->scoreInPercent, 0);
    ASSERT_TRUE(page->stamps[0]);
    EXPECT_EQ(page->stamps[0]->get("text"), Value("Bad!"));
    EXPECT_EQ(percentText(*page), "0 %");
}

TEST_F(ResultsPageTest, TheLongestStepNamesEndBeforeTheirStamps) {
    const std::vector<std::optional<double>> values{1, 0.9, 0.5, 0.1, 1, 0.9, 0.5, 0.1, 1};
    // The page is built by hand here because newPage fills in its entries with results(), not with
    // the long step names.
    TablePtr params = Table::make();
    params->set("minigames", Value(longRecipeResults(values)));
    params->set("recipeName", "Fried Egg");
    auto page = ResultsPage::new_(params);
    page->setPosition(240, 176);
    host->insert(page);
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return *done == static_cast<int>(values.size()); }, 20000));
    runtime.advance(500);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The entry table counts from 1 and the stamps from 0, hence the added one.
        const std::string name = page->minigames->get(static_cast<double>(i + 1))["minigameName"].asString();
        auto text = engine::platform::findVisible(*page, name, true);
        ASSERT_TRUE(text && page->stamps[i]);
        EXPECT_LT(text->contentBounds().xMax, page->stamps[i]->contentBounds().xMin);
    }
}

// One dotted line under each step's name: 0.8 of its picture's width, inside the card, under the
// name and above the next row's name.
TEST_F(ResultsPageTest, EachRowsDottedLineIsFourFifthsOfItsPictureUnderTheName) {
    const std::vector<std::optional<double>> values{1, 0.5, 0.1};
    auto page = newPage(values);
    std::vector<std::shared_ptr<engine::Image>> lines;
    for (const engine::DisplayObjectPtr& child : page->children())
        if (auto image = std::dynamic_pointer_cast<engine::Image>(child);
            image && image->currentFrame().name == "dottedline")
            lines.push_back(image);
    // Lines are paired with rows by their order among the page's children, so there must be
    // exactly one for each row, made in row order.
    ASSERT_EQ(lines.size(), values.size());
    const engine::Bounds card = page->box->contentBounds();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const engine::Bounds line = lines[i]->contentBounds();
        // width() is the picture's own width, while the content bounds include its scale, so their
        // ratio gives the 0.8.
        EXPECT_NEAR(line.width(), 0.8 * lines[i]->width(), 1e-9);
        EXPECT_LT(line.width(), 0.8 * card.width());
        EXPECT_GE(line.xMin, card.xMin);
        EXPECT_LE(line.xMax, card.xMax);
        const std::string name = page->minigames->get(static_cast<double>(i + 1))["minigameName"].asString();
        auto text = engine::platform::findVisible(*page, name, true);
        ASSERT_TRUE(text);
        // An underline: below the name's middle, where only descenders reach.
        const engine::Bounds words = text->contentBounds();
        EXPECT_GT(line.yMin, (words.yMin + words.yMax) / 2) << "the line strikes its name through";
        // The last row has no name below it to compare with.
        if (i + 1 < lines.size()) {
            const std::string next =
                page->minigames->get(static_cast<double>(i + 2))["minigameName"].asString();
            auto below = engine::platform::findVisible(*page, next, true);
            ASSERT_TRUE(below);
            EXPECT_LE(line.yMax, below->contentBounds().yMin) << "the line crosses the next name";
        }
    }
}

TEST_F(ResultsPageTest, AMadePageLeavesNothingOfItsOwnOnTheStage) {
    const int before = runtime.stage().numChildren();
    // newPage is avoided because it inserts the page into the host; here the page must have no
    // parent.
    auto page = ResultsPage::new_(Table::of({{"minigames", Value(results({1, 0.5}))}, {"recipeName", "Fried Egg"}}));
    EXPECT_EQ(runtime.stage().numChildren(), before) << "what the page measures or shows lies in the page";
    EXPECT_FALSE(page->parent());
}

TEST_F(ResultsPageTest, AResultThatIsNoNumberFillsNothingAndShowsNoPercentageOfIt) {
    // The entry that is not a number adds nothing but still counts in the divisor: 0.3 / 2 = 0.15.
    auto page = newPage({0.3, std::numeric_limits<double>::quiet_NaN()});
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return *done == 2; }, 3000)) << "the second fill ends at once";
    EXPECT_EQ(page->scoreInPercent, 0.15);
    EXPECT_EQ(percentText(*page), "15 %");
}

TEST_F(ResultsPageTest, ThreeDiamondsFlyBeforeAHigherStarGoalAndEachLandingPostsOnce) {
    std::vector<std::string> order;
    // The handler keeps a reference to the local list, so both handlers are deregistered before
    // the test ends. They are held as named values so the same ones can be handed back.
    auto record = [&order](const char* what) {
        return Value([&order, what](const engine::Args&) {
            order.push_back(what);
            return engine::Args{};
        });
    };
    Value onDiamond = record("diamond"), onStar = record("star");
    qv::QVNotification::shared().register_(Value("kUpdateDiamondsAmount"), onDiamond);
    qv::QVNotification::shared().register_(Value("kUpdateLevelRank"), onStar);
    // The single result of 1 passes both goals in one fill, 0.86 before 0.95. Three diamonds and
    // one star make the four posts awaited below.
    auto page = newPage({1}, Table::of({{"starGoal", 0.95}, {"diamondGoal", 0.86}, {"diamondReward", 3}}));
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return order.size() == 4; }, 5000));
    runtime.advance(1500);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), "diamond") << "the lower goal's marks leave first";
    EXPECT_EQ(std::count(order.begin(), order.end(), "diamond"), 3);
    EXPECT_EQ(std::count(order.begin(), order.end(), "star"), 1);
    qv::QVNotification::shared().deregister(Value("kUpdateDiamondsAmount"), onDiamond);
    qv::QVNotification::shared().deregister(Value("kUpdateLevelRank"), onStar);
}

TEST_F(ResultsPageTest, AGoalAboveTheAverageKeepsItsEmptyMark) {
    auto stars = countPosts("kUpdateLevelRank");
    // The average is (0.4 + 0.59) / 2 = 0.495, just under the goal, although the second result
    // alone is above it.
    auto page = newPage({0.4, 0.59}, Table::of({{"starGoal", 0.5}}));
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    ASSERT_TRUE(waitUntil([&] { return *done == 2; }, 5000));
    runtime.advance(1500);
    EXPECT_TRUE(page->starMark);
    EXPECT_EQ(*stars, 0);
}

TEST_F(ResultsPageTest, WithoutABarStampsFollowEvery400MsAndAMissingResultIsStampedFail) {
    // The failed level gives a page without a bar, so stamps are paced by time alone: the first
    // callback falls between 370 and 420 ms, the second between 750 and about 850.
    auto page = newPage({0.7, std::nullopt}, Table::of({{"levelFailed", true}}));
    EXPECT_FALSE(page->scoreBar);
    auto done = std::make_shared<int>(0);
    stampFrom(page, 1, done);
    runtime.advance(370);
    EXPECT_EQ(*done, 0);
    runtime.advance(50);
    EXPECT_EQ(*done, 1) << "the callback comes as the first stamp starts to appear";
    runtime.advance(330);
    EXPECT_EQ(*done, 1);
    ASSERT_TRUE(waitUntil([&] { return *done == 2; }, 100));
    EXPECT_EQ(page->stamps[0]->get("text"), Value("Great!"));
    // A missing result is told apart from a result of 0, which is stamped "Bad!".
    EXPECT_EQ(page->stamps[1]->get("text"), Value("Fail!"));
}

} // namespace
