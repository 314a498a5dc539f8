/*
 * Checks the helpers that turn plain numbers into grades, prices, titles and time labels, and the
 * saved order of the tutorial steps. The number tests are tables of input and expected result,
 * mostly picked at the edges of a band, and their rows do not depend on each other. The tutorial
 * test is different: it works on stored settings, each call builds on the one before, and
 * restart() comes in between to show that progress is kept. Its lines therefore cannot be
 * reordered.
 */
#include "game/Utils/Utils.hpp"

#include "game/Managers/TutorialManager.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

#include <limits>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::TutorialManager;
using game::Utils;

namespace {

class UtilsTest : public gametest::GameFixture {};

TEST_F(UtilsTest, GradeWordsOfPoints) {
    // Each grade includes its lower edge: 0.2 is already "Ok", 0.5999 still is, and 0.6 is
    // "Great". No points at all counts like a negative number, while 0 is "Bad" and not "Fail".
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "Fail"}, {-1, "Fail"}, {0, "Bad"},       {0.2, "Ok"},     {0.5999, "Ok"},
        {0.6, "Great"},         {0.99, "Great"}, {1, "Perfect"}, {1.5, "Perfect"}};
    // -99 only marks missing points in the failure message; it is not passed to the function.
    for (const auto& [points, word] : cases)
        EXPECT_EQ(Utils::getResultForPoints(points), word) << (points ? *points : -99);
}

TEST_F(UtilsTest, HurryPricesStarGoalsTitlesAndDictionarySizes) {
    // One diamond for each started 900 seconds: 900 costs 1, 901 already 2, and 3600 costs 4. Time
    // that has run out, here -30, costs nothing.
    const std::pair<double, double> prices[] = {{0, 0}, {1, 1}, {900, 1}, {901, 2}, {3600, 4}, {-30, 0}};
    for (const auto& [seconds, diamonds] : prices)
        EXPECT_EQ(Utils::getHurryPriceForTimeLeft(seconds), diamonds) << seconds;
    EXPECT_EQ(Utils::getRecipeGoalPercentforStar(1), 50);
    EXPECT_EQ(Utils::getRecipeGoalPercentforStar(5), 98);
    // Past the fifth star there is no goal, and the result is empty, not a number.
    EXPECT_FALSE(Utils::getRecipeGoalPercentforStar(6));
    // A title begins at its own star count, so 74 is still "Expert Chef" and 75 is "Cookbook
    // Guru". Missing or negative totals fall back to the first title.
    const std::pair<std::optional<double>, const char*> titles[] = {
        {std::nullopt, "Beginner"}, {4, "Beginner"},          {5, "Novice Cook"},  {74, "Expert Chef"},
        {75, "Cookbook Guru"},      {139, "Professional Chef"}, {200, "Master Chef"}, {-3, "Beginner"}};
    for (const auto& [stars, title] : titles)
        EXPECT_EQ(Utils::getRankForStars(stars), title);
    EXPECT_EQ(Utils::sizeOfDictionary(Table::make()), 0);
    // Number and string keys count alike: 1, "a" and "b" make 3.
    EXPECT_EQ(Utils::sizeOfDictionary(Table::of({{1, 1}, {"a", 2}, {"b", 3}})), 3);
}

TEST_F(UtilsTest, TimeLabels) {
    // 3725 seconds are 1 h, 2 min and 5 s. From one day on the seconds are dropped and the
    // separator shows them instead: a colon at the even 90060, a space at the odd 90061.
    const std::pair<double, const char*> cases[] = {{0, "00:00"},         {5, "00:05"},
                                                    {125, "02:05"},       {3725, "01:02:05"},
                                                    {3600, "01:00:00"},   {86400, "1d 00:00"},
                                                    {90060, "1d 01:01"}, {90061, "1d 01 01"}};
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(Utils::newTimeLabel(seconds), label) << seconds;
}

// Times and prices can come from a damaged save (a clock ending at 1e308): they are held to the
// range of whole numbers instead of overflowing the conversion.
TEST_F(UtilsTest, NumbersBeyondTheWholeRangeAreHeldToItsEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut towards zero, so -3.5 becomes -3 and not -4. Values too large end at the
    // limits of a signed 64-bit number, and NaN, which has no nearest limit, becomes 0.
    const std::pair<double, const char*> whole[] = {{12.9, "12"},
                                                    {-3.5, "-3"},
                                                    {1e308, "9223372036854775807"},
                                                    {inf, "9223372036854775807"},
                                                    {-1e308, "-9223372036854775808"},
                                                    {-inf, "-9223372036854775808"},
                                                    {nan, "0"}};
    for (const auto& [number, text] : whole)
        EXPECT_EQ(Utils::wholeText(number), text) << number;
    // The held value 9223372036854775807 is 153722867280912930 full minutes and 7 seconds.
    EXPECT_EQ(Utils::minutesSecondsText(1e308), "153722867280912930:07");
    EXPECT_EQ(Utils::minutesSecondsText(nan), "00:00");
    // The same held value leaves 55807 seconds after the full days, which is 15:30:07; the odd 7
    // gives the space between hours and minutes.
    EXPECT_EQ(Utils::newTimeLabel(1e308), "106751991167300d 15 30");
    EXPECT_EQ(Utils::newTimeLabel(-1e308), "00:00");
}

TEST_F(UtilsTest, TheTutorialStepsStartAsTheTwoDefaultsAndGoOneByOne) {
    // True while a tutorial step is pending; it turns false below once both have been cleaned.
    ASSERT_TRUE(Utils::boolFunction());
    const TablePtr first = TutorialManager::isTutorialActive();
    EXPECT_EQ(first->get("step"), Value("tutorialStep1"));
    EXPECT_EQ(first->get("buttonIndex"), Value(1));
    EXPECT_EQ(first->get("message"),
              Value("This is how your cookbook looks like. Let\u2019s start off with a fried egg, shall we? "
                    "Tap here to see how to make it."));
    EXPECT_EQ(qv::QVSettingsFile::shared().read("firstTimeInInventory"), Value(true));

    TutorialManager::cleanStep("tutorialStep9"); // not pending: the list is written all the same
    // Looks at the document in storage, not at the settings object in memory, to prove that the
    // list was really written.
    const TablePtr stored = storedDocument(qv::QVSettingsFile::fileName()).tableOr();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("tutorialSteps").asTable()->length(), 2u);

    TutorialManager::cleanStep("tutorialStep1");
    restart();
    EXPECT_EQ(TutorialManager::isTutorialActive()->get("step"), Value("tutorialStep2"));
    TutorialManager::cleanStep("tutorialStep2");
    EXPECT_FALSE(Utils::boolFunction());
    // An emptied list must be told apart from one never written: if it were not, the two default
    // steps would come back after a restart.
    restart();
    EXPECT_FALSE(TutorialManager::isTutorialActive());
}

} // namespace
