/*
 * Checks scenario scripts at two levels: what the parser makes of their text, and what the engine
 * does when they are played. The parsing tests compare operations, numbers, texts, line numbers
 * and error messages without starting an engine. The playing tests create a HeadlessDriver, put
 * objects and listeners in place, parse a script and hand its commands to runScenario; the
 * listeners collect what arrives as strings, so one comparison covers both content and order. A
 * script has to parse cleanly before it is played, and the listeners have to be registered before
 * the run. Console logging is a global switch, turned off at the start of a playing test and on
 * again at its end.
 */
#include "engine/platform/Scenario.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/SdlInput.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using engine::platform::parseScenario;
using engine::platform::ScenarioOp;

namespace {

TEST(ScenarioTest, ParsesEveryCommandWithItsLineNumber) {
    auto r = parseScenario("# start\n"
                           "wait 500\n"
                           "\n"
                           "   tap 10 20.5\n"
                           "tap \"Play\"\n"
                           "drag 1 2 -3 4 250\n"
                           "hold 5 6 1000\n"
                           "key back\n"
                           "suspend\n"
                           "resume\n"
                           "screenshot title-1\n"
                           "dump\n"
                           "expect \"Let's cook!\"\r\n"
                           "tap \"say \\\"hi\\\"\"\n"
                           "\t# indented comment\n"
                           "alert \"Not now\"\n"
                           "alert 2\n"
                           "alert OK\n"
                           "type \"chef\\n\"\n"
                           "notifications\n"
                           "mails\n"
                           "opened-urls\n"
                           "app-store-popups\n");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty error list.
    ASSERT_TRUE(r.ok()) << r.errors.front().message;
    // ASSERT stops the test here on a wrong count, because the loop below indexes r.commands by
    // the size of the wanted table.
    ASSERT_EQ(r.commands.size(), 20u);
    struct Want {
        ScenarioOp op;
        int line;
        std::vector<double> numbers;
        std::string text;
    };
    // The line numbers jump from 2 to 4 and from 14 to 16, since skipped lines still count. The
    // word tap gives two operations: Tap with two numbers, or TapText with a quoted text. A
    // numeric alert button fills both fields, so "alert 2" has the number 2 and the text "2",
    // while "Not now" and OK leave the numbers empty.
    const std::vector<Want> want{
        {ScenarioOp::Wait, 2, {500}, ""},
        {ScenarioOp::Tap, 4, {10, 20.5}, ""},
        {ScenarioOp::TapText, 5, {}, "Play"},
        {ScenarioOp::Drag, 6, {1, 2, -3, 4, 250}, ""},
        {ScenarioOp::Hold, 7, {5, 6, 1000}, ""},
        {ScenarioOp::Key, 8, {}, "back"},
        {ScenarioOp::Suspend, 9, {}, ""},
        {ScenarioOp::Resume, 10, {}, ""},
        {ScenarioOp::Screenshot, 11, {}, "title-1"},
        {ScenarioOp::Dump, 12, {}, ""},
        {ScenarioOp::Expect, 13, {}, "Let's cook!"},
        {ScenarioOp::TapText, 14, {}, "say \"hi\""},
        {ScenarioOp::Alert, 16, {}, "Not now"},
        {ScenarioOp::Alert, 17, {2}, "2"},
        {ScenarioOp::Alert, 18, {}, "OK"},
        {ScenarioOp::Type, 19, {}, "chef\n"},
        {ScenarioOp::Notifications, 20, {}, ""},
        {ScenarioOp::Mails, 21, {}, ""},
        {ScenarioOp::OpenedUrls, 22, {}, ""},
        {ScenarioOp::AppStorePopups, 23, {}, ""},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        // Adds the index to the failure output, as the four comparisons below do not say which
        // command they belong to.
        SCOPED_TRACE(i);
        EXPECT_EQ(r.commands[i].op, want[i].op);
        EXPECT_EQ(r.commands[i].line, want[i].line);
        EXPECT_EQ(r.commands[i].numbers, want[i].numbers);
        EXPECT_EQ(r.commands[i].text, want[i].text);
    }
}

// Each bad line is set between two good ones, so a case proves three things: the error is found,
// it carries the right line, and it does not disturb its neighbours.
TEST(ScenarioTest, BadLinesAreReportedWithLineAndReason) {
    struct Case {
        std::string line;
        std::string message;
    };
    // Some entries hold just the start of the message, as they are looked up as substrings. The
    // cases separate wrong shape from wrong value: "tap 10" has too few arguments and gets the
    // usage text, while "tap 10 y" has the right count and names the bad argument. "1e12" is read
    // as a number and then fails the range, but "nan" and "inf" are not accepted as numbers at
    // all. A stroke needs an odd count of at least five numbers, two for each point and one for
    // the time, so four or six give the usage text. In "stroke 1 2 3 4 x 6 250" the fifth argument
    // is therefore X3.
    const std::vector<Case> cases{
        {"jump 3", "unknown command \"jump\""},
        {"Wait 3", "unknown command \"Wait\""},
        {"wait", "wait: expected wait MS"},
        {"wait 1 2", "wait: expected wait MS"},
        {"wait soon", "wait: MS must be a number, not \"soon\""},
        {"wait -5", "wait: MS must be from 0 to 3600000, not \"-5\""},
        {"wait 1e12", "wait: MS must be from 0 to 3600000, not \"1e12\""},
        {"wait nan", "wait: MS must be a number, not \"nan\""},
        {"wait inf", "wait: MS must be a number, not \"inf\""},
        {"wait \"5\"", "wait: MS must be a number, not \"5\""},
        {"tap", "tap: expected tap X Y or tap \"TEXT\""},
        {"tap 10", "tap: expected tap X Y or tap \"TEXT\""},
        {"tap 10 y", "tap: Y must be a number, not \"y\""},
        {"tap Play", "tap: expected tap X Y or tap \"TEXT\""},
        {"tap \"Play\" 3", "tap: expected tap \"TEXT\" or tap X Y"},
        {"tap \"\"", "tap: the text is empty"},
        {"tap \"Play", "unterminated quoted text"},
        {"tap \"Play\"x", "a space is needed after the closing quote"},
        {"tap Pl\"ay\"", "a quote inside a word"},
        {"drag 1 2 3 4", "drag: expected drag X1 Y1 X2 Y2 MS"},
        {"drag 1 2 3 4 -1", "drag: MS must be from 0 to 3600000"},
        {"hold 1 2", "hold: expected hold X Y MS"},
        {"stroke 1 2 250", "stroke: expected stroke X1 Y1 X2 Y2 ... Xn Yn MS (two points or more)"},
        {"stroke 1 2 3 4", "stroke: expected stroke X1 Y1 X2 Y2 ... Xn Yn MS"},
        {"stroke 1 2 3 4 5 6", "stroke: expected stroke X1 Y1 X2 Y2 ... Xn Yn MS"},
        {"stroke 1 2 3 y 250", "stroke: Y2 must be a number, not \"y\""},
        {"stroke 1 2 3 4 x 6 250", "stroke: X3 must be a number, not \"x\""},
        {"stroke 1 2 3 4 soon", "stroke: MS must be a number, not \"soon\""},
        {"stroke 1 2 3 4 -1", "stroke: MS must be from 0 to 3600000, not \"-1\""},
        {"circle 240 160 100 2", "circle: expected circle CX CY R TURNS MS"},
        {"circle 240 160 r 2 1000", "circle: R must be a number, not \"r\""},
        {"circle 240 160 100 nan 1000", "circle: TURNS must be a number, not \"nan\""},
        {"circle 240 160 100 2 4000000", "circle: MS must be from 0 to 3600000"},
        {"key", "key: expected key NAME"},
        {"key back now", "key: expected key NAME"},
        {"key \"back\"", "key: expected key NAME"},
        {"key explode", "key: unknown key \"explode\" (use back, menu,"},
        {"key Back", "key: unknown key \"Back\""},
        {"key F1", "key: unknown key \"F1\""},
        {"key ab", "key: unknown key \"ab\""},
        {"suspend now", "suspend: takes no arguments"},
        {"resume 1", "resume: takes no arguments"},
        {"dump all", "dump: takes no arguments"},
        {"screenshot", "screenshot: expected screenshot NAME"},
        {"screenshot ../../etc/passwd", "screenshot: \"../../etc/passwd\" is not a plain file name"},
        {"screenshot a/b", "screenshot: \"a/b\" is not a plain file name"},
        {"screenshot .hidden", "screenshot: \".hidden\" is not a plain file name"},
        {"expect", "expect: expected expect \"TEXT\""},
        {"expect Play", "expect: the text must be in double quotes"},
        {"expect \"\"", "expect: the text is empty"},
        {"\"tap\" 1 2", "a line must start with a command"},
        {"alert", "alert: expected alert BUTTON"},
        {"alert OK Cancel", "alert: expected alert BUTTON"},
        {"alert \"\"", "alert: expected alert BUTTON"},
        {"alert 0", "alert: button number must be a whole number from 1, not \"0\""},
        {"alert 1.5", "alert: button number must be a whole number from 1, not \"1.5\""},
        {"type chef", "type: expected type \"TEXT\""},
        {"type \"\"", "type: the text is empty"},
        {"notifications all", "notifications: takes no arguments"},
        {"mails 1", "mails: takes no arguments"},
        {"opened-urls x", "opened-urls: takes no arguments"},
        {"app-store-popups 2", "app-store-popups: takes no arguments"},
    };
    for (const auto& c : cases) {
        auto r = parseScenario("wait 1\n" + c.line + "\nwait 2\n");
        // Exactly one error means that both surrounding waits were accepted and that one bad line
        // is not reported twice.
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0].line, 2) << c.line;
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos)
            << "line: " << c.line << "\ngot: " << r.errors[0].message << "\nwanted: " << c.message;
    }
}

TEST(ScenarioTest, NumberedTouchesTiltAndOrientation) {
    // A touch keeps its phase as text and its X, Y and ID as numbers in that order. Coordinates
    // may be negative or fractional and 0 is a valid ID, as the second line shows. An
    // accelerometer line is six plain numbers, and an orientation is a name with no numbers.
    auto r = parseScenario("touch began 10 20 1\n"
                           "touch cancelled -5 7.5 0\n"
                           "accelerometer 0.25 -0.5 -1 0 0.1 0\n"
                           "orientation landscapeLeft\n");
    ASSERT_TRUE(r.ok()) << r.errors.front().message;
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[0].op, ScenarioOp::Touch);
    EXPECT_EQ(r.commands[0].text, "began");
    EXPECT_EQ(r.commands[0].numbers, (std::vector<double>{10, 20, 1}));
    EXPECT_EQ(r.commands[1].text, "cancelled");
    EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{-5, 7.5, 0}));
    EXPECT_EQ(r.commands[2].op, ScenarioOp::Accelerometer);
    EXPECT_EQ(r.commands[2].numbers, (std::vector<double>{0.25, -0.5, -1, 0, 0.1, 0}));
    EXPECT_EQ(r.commands[3].op, ScenarioOp::Orientation);
    EXPECT_EQ(r.commands[3].text, "landscapeLeft");

    // A wrong phase or orientation name gets the usage text, whereas a bad number gets a message
    // naming its argument. The ID is stricter than a coordinate: 1.5 is a number but not a whole
    // one, and -1 is whole but below 0.
    const std::vector<std::pair<std::string, std::string>> bad{
        {"touch began 1 2", "touch: expected touch PHASE X Y ID"},
        {"touch pressed 1 2 3", "touch: expected touch PHASE X Y ID"},
        {"touch began x 2 3", "touch: X must be a number, not \"x\""},
        {"touch began 1 2 1.5", "touch: ID must be a whole number from 0 to 1000, not \"1.5\""},
        {"touch began 1 2 -1", "touch: ID must be a whole number from 0 to 1000"},
        {"accelerometer 0.25 0 0", "accelerometer: expected accelerometer XG YG ZG XI YI ZI"},
        {"accelerometer 0 0 0 0 0 nan", "accelerometer: ZI must be a number"},
        {"orientation", "orientation: expected orientation NAME"},
        {"orientation faceUp", "orientation: expected orientation NAME"},
        {"orientation \"portrait\"", "orientation: expected orientation NAME"},
    };
    for (const auto& [line, message] : bad) {
        // The line is passed without a newline at its end, so these cases also show that a last
        // line needs none.
        auto e = parseScenario(line);
        ASSERT_EQ(e.errors.size(), 1u) << line;
        EXPECT_NE(e.errors[0].message.find(message), std::string::npos)
            << "line: " << line << "\ngot: " << e.errors[0].message;
    }
}

TEST(ScenarioTest, EveryBadLineIsReportedNotOnlyTheFirst) {
    auto r = parseScenario("wait x\ntap 1 2\nfly\n\n# fine\nexpect nothing");
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].line, 1);
    EXPECT_EQ(r.errors[1].line, 3);
    EXPECT_EQ(r.errors[2].line, 6);
}

// A line, a comment line too, is bounded: a longer one is a bad line named by its number, and
// the lines after it are still read.
TEST(ScenarioTest, ALineLongerThanTheBoundIsABadLine) {
    using engine::platform::kMaxScenarioLineBytes;
    // The word type, a space and the two quotes take 7 bytes, so kMaxScenarioLineBytes - 7 letters
    // fill the line exactly to the bound. With 16384 that is 16377 letters.
    const std::string longest = "type \"" + std::string(kMaxScenarioLineBytes - 7, 'b') + "\"";
    ASSERT_EQ(longest.size(), kMaxScenarioLineBytes);
    // The first two lines are one byte over: the comment is 2 + (bound - 1) bytes, and the second
    // is the longest good line plus a space. That space shows that the length is taken before
    // blanks at the end could be dropped. The third is 7 bytes over.
    for (const std::string& tooLong : {"# " + std::string(kMaxScenarioLineBytes - 1, 'c'), longest + " ",
                                       "type \"" + std::string(kMaxScenarioLineBytes, 'b') + "\""}) {
        auto r = parseScenario("wait 1\n" + tooLong + "\nfly\n");
        ASSERT_EQ(r.errors.size(), 2u) << tooLong.substr(0, 20);
        EXPECT_EQ(r.errors[0].line, 2);
        EXPECT_EQ(r.errors[0].message, "the line is longer than 16384 bytes");
        EXPECT_EQ(r.errors[1].line, 3);
    }
    // A line of exactly the bound is accepted, so the limit is inclusive and the newline does not
    // count towards it.
    auto fits = parseScenario("wait 1\n" + longest + "\n");
    EXPECT_TRUE(fits.ok()) << fits.errors.front().message;
}

// Only the keys the window reports can be pressed: every name the SDL translation gives is taken,
// and nothing else.
TEST(ScenarioTest, KeyTakesTheNamesTheWindowReports) {
    // A set, because several key codes can share one name: SDLK_ESCAPE and SDLK_AC_BACK both give
    // "back".
    std::set<std::string> reported;
    // Every SDL key code: the characters, and the keys without one (their scan code's code).
    std::vector<SDL_Keycode> codes;
    for (SDL_Keycode c = 0; c < 128; ++c)
        codes.push_back(c);
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        codes.push_back(SDL_SCANCODE_TO_KEYCODE(code));
    for (SDL_Keycode code : codes)
        if (auto name = engine::platform::keyNameFor(code)) reported.insert(*name);
    // Guards the loop below, which would pass without checking anything if keyNameFor returned no
    // names.
    ASSERT_GT(reported.size(), 40u);
    for (const std::string& name : reported) {
        // The name check and the parser are tested side by side, so the two cannot drift apart
        // unnoticed.
        EXPECT_TRUE(engine::platform::isKeyName(name)) << name;
        auto r = parseScenario("key " + name);
        EXPECT_TRUE(r.ok()) << name;
    }
    // Likely guesses that must be refused. The escape key is reported as "back", backspace as
    // "deleteBack" and return as "enter"; letters are reported in lower case, so "A" is no name
    // either.
    for (const char* name : {"escape", "shift", "A", "f1", "backspace", "return", ""})
        EXPECT_FALSE(engine::platform::isKeyName(name)) << name;
}

TEST(ScenarioTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // The last script is a lone carriage return and newline, which has to count as a blank line
    // and not as an unknown command.
    for (const char* text : {"", "\n\n", "# only\n  # comments\n", "\r\n"}) {
        auto r = parseScenario(text);
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_TRUE(r.commands.empty()) << text;
    }
}

} // namespace

namespace {

TEST(ScenarioTest, ScriptsPlayNumberedTouchesTiltAndTurns) {
    engine::log::setConsoleEnabled(false);
    engine::platform::HeadlessDriver driver;
    // The script starts touch 2 while touch 1 is still down, so multitouch is turned on before it
    // plays.
    driver.runtime().setMultitouchEnabled(true);
    std::vector<std::string> seen;
    auto pad = engine::newRect(nullptr, 100, 100, 50, 50);
    // Both touch points, (100, 100) and (110, 110), lie on this pad. The listener stores phase and
    // id, which shows that the ids from the script arrive unchanged.
    pad->addEventListener("touch", engine::Value([&](const engine::Args& args) {
                              const auto& e = args[0].asTable();
                              seen.push_back(e->get("phase").asString() + " " + e->get("id").toString());
                              return engine::Args{engine::Value(true)};
                          }));
    for (const char* name : {"accelerometer", "orientation"}) {
        // The name is captured by value because the loop variable is gone by the time the event
        // fires; a reference to it would dangle. The rest is captured by reference and outlives
        // the run.
        driver.runtime().addEventListener(name, engine::Value([&, name](const engine::Args& args) {
                                              const auto& e = args[0].asTable();
                                              // One listener body serves both events. An event
                                              // with a type field, here the orientation, is
                                              // recorded by that type; the accelerometer event has
                                              // none and is recorded by yGravity, the second
                                              // number of its line, giving "accelerometer 0.5".
                                              seen.push_back(std::string(name) + " " +
                                                             (e->has("type") ? e->get("type").toString()
                                                                             : e->get("yGravity").toString()));
                                              return engine::Args{};
                                          }));
    }
    auto parsed = parseScenario("touch began 100 100 1\n"
                                "touch began 110 110 2\n"
                                "touch cancelled 110 110 2\n"
                                "touch ended 100 100 1\n"
                                "accelerometer 0 0.5 0 0 0 0\n"
                                "orientation landscapeLeft\n");
    ASSERT_TRUE(parsed.ok());
    std::ostringstream out, err;
    // A return of 0 means that the whole script ran. "s.txt" is just the name put in front of
    // error messages, and no such file is read here; the error text is shown if the run fails.
    EXPECT_EQ(engine::platform::runScenario(driver, parsed.commands, "s.txt", out, err), 0) << err.str();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1", "began 2", "cancelled 2", "ended 1", "accelerometer 0.5",
                                              "orientation landscapeLeft"}));
    // The event alone is not enough: the runtime must also keep the new orientation for later
    // queries.
    EXPECT_EQ(driver.runtime().orientation(), "landscapeLeft");
    // Each command took one frame.
    EXPECT_EQ(driver.runtime().frameCount(), 6u);
    // The driver refuses a name that is no orientation.
    EXPECT_FALSE(driver.orientation("faceUp"));
    // A refused name leaves the earlier orientation in place.
    EXPECT_EQ(driver.runtime().orientation(), "landscapeLeft");
    engine::log::setConsoleEnabled(true);
}

} // namespace

namespace {

// Records every touch of touch 0 on a full-stage pad as "phase x y", coordinates rounded to
// thousandths (so 6e-17 reads as 0).
std::vector<std::string> playTouches(const std::string& script) {
    engine::log::setConsoleEnabled(false);
    // Each call has its own driver and its own list, so touches from one script cannot show up in
    // the result of the next.
    engine::platform::HeadlessDriver driver;
    std::vector<std::string> seen;
    auto rounded = [](double v) {
        const double r = std::round(v * 1000) / 1000;
        // Rounding a tiny negative value gives negative zero: -0.0004 * 1000 rounds to -0. It
        // compares equal to 0, so this test replaces it with a plain 0.0 and the text cannot
        // become "-0".
        return engine::Value(r == 0 ? 0.0 : r).toString();
    };
    // Large enough for the points used here, which run from 0 to 30 on both axes, to land on it.
    auto pad = engine::newRect(nullptr, -1000, -1000, 3000, 3000);
    pad->addEventListener("touch", engine::Value([&](const engine::Args& args) {
                              const auto& e = args[0].asTable();
                              seen.push_back(e->get("phase").asString() + " " + rounded(e->get("x").asNumber()) +
                                             " " + rounded(e->get("y").asNumber()));
                              return engine::Args{engine::Value(true)};
                          }));
    auto parsed = parseScenario(script);
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void and this one
    // returns the list.
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.errors.front().message);
    std::ostringstream out, err;
    EXPECT_EQ(engine::platform::runScenario(driver, parsed.commands, "s.txt", out, err), 0) << err.str();
    engine::log::setConsoleEnabled(true);
    return seen;
}

TEST(ScenarioTest, StrokeAndCircleParseIntoTheirNumbers) {
    // The numbers stay in one flat list in script order. A stroke holds X Y pairs and then the
    // time, so the seven numbers of the second line are three points and 0 ms. A circle is centre,
    // radius, turns and time, and its turns may be fractional or negative.
    auto r = parseScenario("stroke 1 2 3 4 250\n"
                           "stroke 0 0 30 0 30 -30.5 0\n"
                           "circle 240 160 100 -1.5 2000\n");
    ASSERT_TRUE(r.ok()) << r.errors.front().message;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].op, ScenarioOp::Stroke);
    EXPECT_EQ(r.commands[0].numbers, (std::vector<double>{1, 2, 3, 4, 250}));
    EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{0, 0, 30, 0, 30, -30.5, 0}));
    EXPECT_EQ(r.commands[2].op, ScenarioOp::Circle);
    EXPECT_EQ(r.commands[2].numbers, (std::vector<double>{240, 160, 100, -1.5, 2000}));
    EXPECT_EQ(engine::platform::scenarioOpName(ScenarioOp::Stroke), "stroke");
    EXPECT_EQ(engine::platform::scenarioOpName(ScenarioOp::Circle), "circle");
}

// The time is turned into the nearest whole number of frames at about 16.7 ms each: 67 ms gives 4
// moves, 33 ms gives 2, and 0 ms still gives one. The path is divided by its total length and not
// by its corners, so the speed stays even across segments. The touch begins on the first point
// before a move is made, and "ended" repeats the position of the last move.
TEST(ScenarioTest, AStrokeMovesOnceAFrameAtAnEvenSpeedAlongItsCorners) {
    // 60 units over 4 frames: 15 a frame, turning the corner at (30, 0).
    EXPECT_EQ(playTouches("stroke 0 0 30 0 30 30 67\n"),
              (std::vector<std::string>{"began 0 0", "moved 15 0", "moved 30 0", "moved 30 15", "moved 30 30",
                                        "ended 30 30"}));
    // A repeated point is a segment of no length, skipped without a stop.
    EXPECT_EQ(playTouches("stroke 0 0 0 0 20 0 33\n"),
              (std::vector<std::string>{"began 0 0", "moved 10 0", "moved 20 0", "ended 20 0"}));
    // No time: one frame straight to the end; no length: every move stays on the point.
    EXPECT_EQ(playTouches("stroke 5 5 9 8 0\n"), (std::vector<std::string>{"began 5 5", "moved 9 8", "ended 9 8"}));
    // A path without length still uses up its time: 33 ms gives two moves on the same point, so a
    // still stroke lasts as long as asked.
    EXPECT_EQ(playTouches("stroke 7 7 7 7 33\n"),
              (std::vector<std::string>{"began 7 7", "moved 7 7", "moved 7 7", "ended 7 7"}));
}

// With centre (10, 10) and radius 10, a point at angle a is (10 + 10 cos a, 10 - 10 sin a); the
// minus is there because y grows downwards. One turn over 4 frames is 90 degrees a move, so the
// first lands on (10, 0), above the centre. Half a turn backwards over 2 frames is -90 degrees a
// move, giving (10, 20) and then (0, 10). The recorded values are rounded because a computed
// cosine of 90 degrees is not exactly 0.
TEST(ScenarioTest, ACircleBeginsRightOfTheCentreAndPositiveTurnsRunCounterclockwiseOnTheScreen) {
    // A quarter turn a frame: up first (y down on the screen), then left, down and back.
    EXPECT_EQ(playTouches("circle 10 10 10 1 67\n"),
              (std::vector<std::string>{"began 20 10", "moved 10 0", "moved 0 10", "moved 10 20", "moved 20 10",
                                        "ended 20 10"}));
    // Negative turns run clockwise: down first; half a turn ends on the left.
    EXPECT_EQ(playTouches("circle 10 10 10 -0.5 33\n"),
              (std::vector<std::string>{"began 20 10", "moved 10 20", "moved 0 10", "ended 0 10"}));
}

} // namespace

namespace {

// `expect "TEXT"` passes on a visible object that shows the text or carries it as its name (as
// `tap "TEXT"` finds its target), and fails on a hidden one or on none.
TEST(ScenarioTest, ExpectFindsAVisibleObjectByItsTextOrItsName) {
    engine::log::setConsoleEnabled(false);
    engine::platform::HeadlessDriver driver;
    auto play = engine::newRect(nullptr, 100, 100, 50, 50);
    // This rectangle shows no text, so it can be found by its name alone.
    play->setName("Play");
    auto hidden = engine::newRect(nullptr, 200, 100, 50, 50);
    hidden->setName("Settings");
    // The object does carry the wanted name, so the "Settings" case can fail only because it is
    // hidden.
    hidden->setVisible(false);
    engine::TextOptions label;
    label.text = "Options";
    auto text = engine::newText(nullptr, label);
    struct Case {
        std::string script;
        int code;
        std::string err;
    };
    // A failed expect gives the code 1 and a message built from script name, line, command and
    // reason. The hidden object and the missing one get the same reason, as the script sees no
    // difference between them.
    const std::vector<Case> cases{
        {"expect \"Play\"\n", 0, ""},
        {"expect \"Options\"\n", 0, ""},
        {"expect \"Settings\"\n", 1, "s.txt:1: expect \"Settings\": no visible object shows \"Settings\"\n"},
        {"expect \"MoreGames\"\n", 1, "s.txt:1: expect \"MoreGames\": no visible object shows \"MoreGames\"\n"},
    };
    // The cases share one driver and one set of objects, so each of them runs against the same
    // scene.
    for (const Case& c : cases) {
        auto parsed = parseScenario(c.script);
        ASSERT_TRUE(parsed.ok());
        // Fresh streams for each case, because the error text is compared as a whole and must not
        // hold output from the case before.
        std::ostringstream out, err;
        EXPECT_EQ(engine::platform::runScenario(driver, parsed.commands, "s.txt", out, err), c.code) << c.script;
        EXPECT_EQ(err.str(), c.err) << c.script;
    }
    // The driver's own check keeps to shown texts unless asked for names.
    EXPECT_FALSE(driver.expect("Play"));
    EXPECT_TRUE(driver.expect("Play", true));
    engine::log::setConsoleEnabled(true);
}

} // namespace
