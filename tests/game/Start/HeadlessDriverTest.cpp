/*
 * Plays input into an app without a window and checks what comes of it: visible texts, listener
 * calls, frame counts, pixels and printed reports. The first group of tests holds a HeadlessDriver
 * directly, mostly on the starter stage, and reads its results, its runtime or the events noted by
 * record(). Scenario tests go one layer up, parsing a script and letting runScenario() turn it
 * into driver calls, an exit code and messages. The services tests add process-wide singletons
 * such as dialogs and notifications, which therefore have to be emptied around a test. The last
 * group enters through run() with a command line, so folders, script file and exit code take part
 * too.
 */
#include "engine/platform/HeadlessDriver.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "engine/platform/Run.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/LocalNotifications.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "engine/services/TextInput.hpp"
#include "tests/game/Start/StarterStage.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using namespace engine::platform;
using game::buildStarterStage;

namespace {

// GoogleTest makes a new fixture object for each test, so a test starts with its own temporary
// folder and finds no screenshots of an earlier one.
class HeadlessDriverTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Sets only the screenshot folder; a test that needs another window size changes the returned
    // copy before it makes its driver.
    HeadlessOptions options() const {
        HeadlessOptions o;
        o.screenshotsDir = dir.file("shots");
        return o;
    }
};

// Records the runtime events of one name as "field1 field2 ..." lines.
std::shared_ptr<std::vector<std::string>> record(Runtime& runtime, const std::string& name,
                                                 std::vector<std::string> fields, bool answer = false) {
    // The list is shared between the listener and the caller: the listener outlives this call and
    // goes on adding lines, which the test reads through the returned pointer.
    auto lines = std::make_shared<std::vector<std::string>>();
    runtime.addEventListener(name, Value([lines, fields, answer](const Args& args) {
                                 std::string line;
                                 for (const auto& f : fields) {
                                     if (!line.empty()) line += ' ';
                                     line += args.at(0)[f].toString();
                                 }
                                 lines->push_back(line);
                                 // The answer tells the runtime whether the event was handled.
                                 // With false, a released back key still leaves the app, so tests
                                 // that must stay in it pass true.
                                 return Args{Value(answer)};
                             }));
    return lines;
}

TEST_F(HeadlessDriverTest, TappingPlayShowsLetsCook) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    EXPECT_TRUE(driver.expect("Pottlebrook"));
    EXPECT_TRUE(driver.expect("Play"));
    // Checked before the tap as well, so that the later match can only come from the tap and not
    // from a text that was there from the start.
    EXPECT_FALSE(driver.expect("Let's cook!"));
    auto tapped = driver.tapText("Play");
    ASSERT_TRUE(tapped) << tapped.message;
    auto seen = driver.expect("Let's cook!");
    EXPECT_TRUE(seen) << seen.message << "\n" << driver.dump();
}

TEST_F(HeadlessDriverTest, TapTextFindsObjectsByNameToo) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    // "playButton" is the name of the button's shape, while "Play" is the text on its label; both
    // lead to the same tap.
    ASSERT_TRUE(driver.tapText("playButton"));
    EXPECT_TRUE(driver.expect("Let's cook!"));
    auto missing = driver.tapText("Settings");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message, "no visible object shows \"Settings\"");
}

TEST_F(HeadlessDriverTest, ExpectSeesOnlyVisibleObjects) {
    HeadlessDriver driver(options());
    auto missing = driver.expect("Nope");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message, "no visible object shows \"Nope\"");

    // No start() is needed here: the runtime and its stage exist as soon as the driver is made,
    // and objects can be put on the stage directly.
    auto group = newGroup(&driver.runtime().stage());
    TextOptions o;
    o.text = "Inside";
    auto text = newText(group.get(), o);
    EXPECT_TRUE(driver.expect("Inside"));
    group->setVisible(false);
    EXPECT_FALSE(driver.expect("Inside")) << "a hidden group hides its children";
    // The group is shown again first, so that the next check fails for the text's own alpha and
    // not for its hidden parent.
    group->setVisible(true);
    text->setAlpha(0);
    EXPECT_FALSE(driver.expect("Inside")) << "alpha 0 shows nothing";
    text->setAlpha(1);
    text->setName("label");
    EXPECT_FALSE(driver.expect("label")) << "expect looks at texts, not names";
}

TEST_F(HeadlessDriverTest, TapTextTapsTheTopmostMatch) {
    HeadlessDriver driver(options());
    Stage& stage = driver.runtime().stage();
    auto hits = std::make_shared<std::vector<std::string>>();
    // Two texts with the same words, far enough apart not to overlap. The one added later is drawn
    // above the other, so "upper" means the stacking order: it is the text at y 300, further down
    // the screen.
    for (double y : {100.0, 300.0}) {
        TextOptions o;
        o.text = "Same";
        o.x = 160;
        o.y = y;
        auto t = newText(&stage, o);
        t->setName(y == 100 ? "lower" : "upper");
        // Copied into the listener by value, since the listener runs long after this round of the
        // loop has ended.
        std::string name = t->name();
        t->addEventListener("tap", Value([hits, name](const Args&) {
                                hits->push_back(name);
                                return Args{Value(true)};
                            }));
    }
    ASSERT_TRUE(driver.tapText("Same"));
    // One entry also shows that the tap went to a single object and not to both matches.
    EXPECT_EQ(*hits, std::vector<std::string>{"upper"});
}

TEST_F(HeadlessDriverTest, ScreenshotIsAPngOfTheWindowSize) {
    auto o = options();
    // Twice the 320 by 480 content in both directions, so a content point is found at double its
    // coordinates in the image.
    o.pixelWidth = 640;
    o.pixelHeight = 960;
    HeadlessDriver driver(o);
    driver.start(buildStarterStage);
    auto shot = driver.screenshot("start");
    ASSERT_TRUE(shot) << shot.message;
    EXPECT_EQ(shot.path, (std::filesystem::path(dir.file("shots")) / "start.png").string());
    SDL_Surface* loaded = IMG_Load(shot.path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks a pixel format to suit the file. Converting to RGBA32 puts the bytes in the
    // order red, green, blue, alpha on any machine, which the pixel reader below relies on.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 960);
    auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, the row length in bytes, which may be more than width times
        // four; within a row a pixel takes four bytes.
        const auto* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // The background's cream at a corner, the button's green left of its label (content 100, 300).
    auto corner = pixel(4, 4);
    // A tolerance of 3 leaves room for rounding when colour fractions become bytes.
    EXPECT_NEAR(corner[0], 250, 3);
    EXPECT_NEAR(corner[1], 235, 3);
    EXPECT_NEAR(corner[2], 204, 3);
    EXPECT_EQ(corner[3], 255);
    // Pixel (200, 600) is content point (100, 300): inside the button, which spans x 80 to 240 and
    // y 272 to 328.
    auto green = pixel(200, 600);
    EXPECT_NEAR(green[0], 51, 3);
    EXPECT_NEAR(green[1], 140, 3);
    EXPECT_NEAR(green[2], 64, 3);
    SDL_FreeSurface(image);
}

TEST_F(HeadlessDriverTest, DumpListsTheTreeWithTextsAndNames) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    std::string dump = driver.dump();
    // Searching backwards from position 0 can only match at the very beginning, so this tests that
    // the dump starts with the stage's line.
    EXPECT_EQ(dump.rfind("stage ", 0), 0u) << dump;
    // The leading line break and two spaces pin the depth as well: a direct child of the stage is
    // indented by one step.
    EXPECT_NE(dump.find("\n  rect name=\"background\" bounds=(0, 0, 320, 480) visible=true\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("  text name=\"title\" text=\"Pottlebrook\" bounds=("), std::string::npos) << dump;
    EXPECT_NE(dump.find("  roundedRect name=\"playButton\" bounds=(80, 272, 240, 328) visible=true"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("text=\"Play\""), std::string::npos) << dump;
}

TEST_F(HeadlessDriverTest, DumpMarksHiddenObjectsAndQuotesTexts) {
    HeadlessDriver driver(options());
    auto group = newGroup(&driver.runtime().stage());
    group->setName("panel");
    TextOptions o;
    o.text = "say \"hi\"\nnext";
    newText(group.get(), o);
    group->setVisible(false);
    std::string dump = driver.dump();
    EXPECT_NE(dump.find("\n  group name=\"panel\" bounds=("), std::string::npos) << dump;
    // Four spaces put the text one level below the group. Its quotes and line break appear as
    // backslash sequences, so one object stays on one line of the dump.
    EXPECT_NE(dump.find("\n    text text=\"say \\\"hi\\\"\\nnext\" bounds=("), std::string::npos) << dump;
    EXPECT_NE(dump.find("visible=false\n    text"), std::string::npos) << "the group is hidden\n" << dump;
    // The search starts at the group's name because objects listed earlier may be visible. The
    // text itself was never hidden, so its line shows the visibility it gets from its parents.
    EXPECT_EQ(dump.find("visible=true", dump.find("panel")), std::string::npos) << "so is its text\n" << dump;
}

// A frame lasts 1000/60 ms, about 16.7 ms, so 500 ms make exactly 30 frames. The three short waits
// are 1.8 frames together and give 2; rounding each of them up by itself would give 3.
TEST_F(HeadlessDriverTest, WaitsAddUpToWholeFrames) {
    HeadlessDriver driver(options());
    Runtime& rt = driver.runtime();
    driver.wait(500);
    EXPECT_EQ(rt.frameCount(), 30u);
    driver.wait(10);
    driver.wait(10);
    driver.wait(10);
    EXPECT_EQ(rt.frameCount(), 32u) << "30 ms more is two frames (33.3 ms), not three";
    // Even with the frames run so far slightly ahead of the time asked for, an empty wait adds
    // none.
    driver.wait(0);
    EXPECT_EQ(rt.frameCount(), 32u);
}

TEST_F(HeadlessDriverTest, SuspendedAppsGetNoFrames) {
    HeadlessDriver driver(options());
    // Attached before start(), or the applicationStart event would be missed.
    auto system = record(driver.runtime(), "system", {"type"});
    driver.start(nullptr);
    driver.suspend();
    // Suspending twice is deliberate: the expected list below holds a single applicationSuspend,
    // so the repeated call sends nothing.
    driver.suspend();
    driver.wait(1000);
    EXPECT_EQ(driver.runtime().frameCount(), 0u);
    driver.resume();
    driver.wait(100);
    // 100 ms are 6 frames. Had the 1000 ms spent suspended been made up after the resume, the
    // count would be 66.
    EXPECT_EQ(driver.runtime().frameCount(), 6u) << "the background time is not played back";
    EXPECT_EQ(*system,
              (std::vector<std::string>{"applicationStart", "applicationSuspend", "applicationResume"}));
}

// The distance is shared out evenly over the frames: 60 units in three frames are 20 per move on
// both axes. The last move reaches the end point before the release, which comes at the same
// place.
TEST_F(HeadlessDriverTest, DragMovesEachFrameAlongTheLine) {
    HeadlessDriver driver(options());
    auto touches = record(driver.runtime(), "touch", {"phase", "x", "y"});
    driver.drag(10, 20, 70, 80, 50); // three frames of 16.7 ms
    EXPECT_EQ(*touches, (std::vector<std::string>{"began 10 20", "moved 30 40", "moved 50 60", "moved 70 80",
                                                  "ended 70 80"}));
}

TEST_F(HeadlessDriverTest, HoldKeepsTheTouchStillForItsTime) {
    HeadlessDriver driver(options());
    auto touches = record(driver.runtime(), "touch", {"phase", "x", "y"});
    driver.hold(5, 6, 1000);
    // No "moved" event appears in between, although frames go on running for the whole second.
    EXPECT_EQ(*touches, (std::vector<std::string>{"began 5 6", "ended 5 6"}));
    EXPECT_GE(driver.runtime().clock().now(), 1000);
}

TEST_F(HeadlessDriverTest, KeyPressesDownThenUp) {
    HeadlessDriver driver(options());
    // The listener answers true so that the release of back counts as handled and the app stays
    // open.
    auto keys = record(driver.runtime(), "key", {"keyName", "phase"}, true);
    EXPECT_TRUE(driver.key("back"));
    EXPECT_EQ(*keys, (std::vector<std::string>{"back down", "back up"}));
}

TEST_F(HeadlessDriverTest, AnUnhandledBackReleaseLeavesTheApp) {
    HeadlessDriver driver(options());
    auto system = record(driver.runtime(), "system", {"type"});
    driver.start(buildStarterStage);
    // The listener on the starter stage's runtime here hears only system events, so nobody handles
    // the key: key() reports false and the app leaves.
    EXPECT_FALSE(driver.key("back"));
    EXPECT_TRUE(driver.exited());
    // Taken after the exit, as the base for showing that neither the wait nor the tap below runs
    // another frame.
    auto frames = driver.runtime().frameCount();
    driver.wait(1000);
    driver.tap(160, 300);
    EXPECT_EQ(driver.runtime().frameCount(), frames) << "nothing runs after the exit";
    EXPECT_FALSE(driver.expect("Let's cook!")) << "the tap was not delivered";
    EXPECT_EQ(driver.tapText("Play").message, "the application has exited");
    EXPECT_EQ(*system, (std::vector<std::string>{"applicationStart", "applicationExit"}));
}

// The press goes unanswered and only the release is answered, yet key() reports true and the app
// stays: the release decides. The second driver has no key listener, which shows that an unhandled
// key other than back is no reason to leave.
TEST_F(HeadlessDriverTest, AHandledBackReleaseStaysAndOtherKeysNeverLeave) {
    HeadlessDriver driver(options());
    // Answers only the release, as the library's back-key stack does.
    driver.runtime().addEventListener("key", Value([](const Args& args) {
                                          bool up = args.at(0)["phase"].toString() == "up";
                                          return Args{up ? Value(true) : Value()};
                                      }));
    EXPECT_TRUE(driver.key("back"));
    EXPECT_FALSE(driver.exited());
    HeadlessDriver plain(options());
    EXPECT_FALSE(plain.key("b"));
    EXPECT_FALSE(plain.exited());
}

TEST_F(HeadlessDriverTest, ScenarioEndsWhereTheAppExits) {
    struct Case {
        std::string script;
        int code;
        std::string out, err;
    };
    const std::vector<Case> cases{
        {"wait 10\nkey back\n", 0, "the application exited\n", ""},
        {"key back\nwait 10\nexpect \"Play\"\n", 1, "",
         "s.txt:1: the application exited here; 2 more commands were not run\n"},
        {"tap \"quit\"\nwait 10\n", 1, "",
         "s.txt:1: the application exited here; 1 more command was not run\n"},
    };
    for (const auto& c : cases) {
        // A driver whose app has exited runs nothing more, so every case needs a new one.
        HeadlessDriver driver(options());
        driver.start([](Runtime& runtime) {
            buildStarterStage(runtime);
            // A button that asks the engine to leave the app.
            auto quit = newRect(&runtime.stage(), 300, 20, 30, 30);
            quit->setName("quit");
            // Leaves from inside a touch listener instead of by the back key; the runner must
            // notice both in the same way.
            quit->addEventListener("tap", Value([](const Args&) {
                                       requestExit();
                                       return Args{Value(true)};
                                   }));
        });
        auto parsed = parseScenario(c.script);
        ASSERT_TRUE(parsed.ok());
        std::ostringstream out, err;
        EXPECT_EQ(runScenario(driver, parsed.commands, "s.txt", out, err), c.code) << c.script;
        EXPECT_EQ(out.str(), c.out) << c.script;
        EXPECT_EQ(err.str(), c.err) << c.script;
    }
}

// The third line fails, so the screenshot on the fourth must not be taken. The message carries the
// script's name and the line number counted from 1.
TEST_F(HeadlessDriverTest, ScenarioStopsAtTheFirstFailedCheck) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    auto parsed =
        parseScenario("tap \"Play\"\nexpect \"Let's cook!\"\nexpect \"Dessert\"\nscreenshot after\n");
    ASSERT_TRUE(parsed.ok());
    std::ostringstream out, err;
    EXPECT_EQ(runScenario(driver, parsed.commands, "play.txt", out, err), 1);
    EXPECT_EQ(err.str(), "play.txt:3: expect \"Dessert\": no visible object shows \"Dessert\"\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.file("shots")) / "after.png"));
}

TEST_F(HeadlessDriverTest, ScenarioDumpsAndAnnouncesScreenshots) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    auto parsed = parseScenario("dump\nscreenshot first\n");
    ASSERT_TRUE(parsed.ok());
    std::ostringstream out, err;
    EXPECT_EQ(runScenario(driver, parsed.commands, "s.txt", out, err), 0) << err.str();
    EXPECT_NE(out.str().find("text=\"Pottlebrook\""), std::string::npos);
    EXPECT_NE(
        out.str().find("screenshot: " + (std::filesystem::path(dir.file("shots")) / "first.png").string()),
        std::string::npos)
        << out.str();
}

// The services used here are shared by the whole process, so anything one test leaves in them
// would show up in the counts and alerts of the next.
class HeadlessDriverServicesTest : public HeadlessDriverTest {
protected:
    void SetUp() override {
        files::configure({"", dir.file("data")});
        NativeDialogs::shared().reset();
        System::shared().clearRecords();
        // Keeps openURL() from starting a real browser on the test machine; the requests are still
        // recorded, which is what the tests read.
        System::shared().setBrowserLaunchEnabled(false);
        LocalNotifications::shared().reload();
        // Reloading may bring back notifications stored earlier, so the list is emptied after it
        // and not before.
        LocalNotifications::shared().cancelAll();
    }
    void TearDown() override {
        // The focus is shared too: without this, a field made by a test would still be the one
        // that receives typing in the next.
        TextInputFocus::shared().moveTo(nullptr);
        NativeDialogs::shared().reset();
        System::shared().clearRecords();
        LocalNotifications::shared().cancelAll();
    }
};

// Alerts wait in line: the second is shown only once the first is answered, so both failing and
// successful answers go to "Quit?" until "Leave" is given. Buttons are numbered from 1, hence
// "clicked 2" for the second label. A wrong label or number leaves the alert open.
TEST_F(HeadlessDriverServicesTest, AnswersTheAlertOnScreenByLabelOrNumber) {
    HeadlessDriver driver(options());
    auto answers = std::make_shared<std::vector<std::string>>();
    Value listener([answers](const Args& args) {
        answers->push_back(args.at(0)["action"].toString() + " " + args.at(0)["index"].toString());
        return Args{};
    });
    NativeDialogs::shared().showAlert("Quit?", "Leave the kitchen?", {"Stay", "Leave"}, listener);
    NativeDialogs::shared().showAlert("Second", "", {"OK"}, listener);
    auto wrong = driver.answerAlert("Maybe");
    EXPECT_FALSE(wrong);
    EXPECT_EQ(wrong.message,
              "the alert \"Quit?\" has no button \"Maybe\" (its buttons: \"Stay\", \"Leave\")");
    EXPECT_TRUE(driver.answerAlert("Leave"));
    EXPECT_EQ(driver.answerAlert(2).message, "the alert \"Second\" has no button 2 (it has 1)");
    EXPECT_TRUE(driver.answerAlert(1));
    EXPECT_EQ(*answers, (std::vector<std::string>{"clicked 2", "clicked 1"}));
    EXPECT_EQ(driver.answerAlert("OK").message, "no alert is open");
}

TEST_F(HeadlessDriverServicesTest, AlertsAreDrawnOnTopAndTakeTaps) {
    HeadlessDriver driver(options());
    driver.start(buildStarterStage);
    auto answers = std::make_shared<std::vector<double>>();
    NativeDialogs::shared().showAlert("Quit?", "Leave the kitchen?", {"Stay", "Leave"},
                                      Value([answers](const Args& args) {
                                          answers->push_back(args.at(0)["index"].numberOr(0));
                                          return Args{};
                                      }));
    // 20 ms is longer than a frame, so at least one runs and the alert becomes part of what
    // expect() and tapText() can find.
    driver.wait(20);
    EXPECT_TRUE(driver.expect("Leave the kitchen?")) << driver.dump();
    // The result is ignored on purpose: what matters is that the button below did not react, which
    // the next check shows.
    driver.tapText("Play"); // under the alert's dimmed screen: the alert takes the touch
    EXPECT_FALSE(driver.expect("Let's cook!"));
    ASSERT_TRUE(driver.tapText("Leave"));
    EXPECT_EQ(*answers, std::vector<double>{2});
    // The closed alert's drawing needs a frame to go away; only then can a tap reach the button
    // again.
    driver.wait(20);
    EXPECT_FALSE(driver.expect("Leave the kitchen?"));
    ASSERT_TRUE(driver.tapText("Play"));
    EXPECT_TRUE(driver.expect("Let's cook!"));
}

// The text goes from "chefs" to "chef" with deleteBack, to "the chef" after home, and to "the
// chef!" after end. The final line break submits the field and does not become part of its text.
TEST_F(HeadlessDriverServicesTest, TypesIntoTheFocusedFieldAndKeysEditIt) {
    HeadlessDriver driver(options());
    EXPECT_EQ(driver.type("chef").message, "no text field has the keyboard focus");
    auto field = TextInput::newTextField(160, 100, 200, 30);
    auto submitted = std::make_shared<std::string>();
    field->addEventListener("userInput", Value([submitted](const Args& args) {
                                // The field reports other phases of editing under the same event
                                // name, so only the submitted text is kept.
                                if (args.at(0)["phase"].toString() == "submitted")
                                    *submitted = args.at(0)["text"].toString();
                                return Args{};
                            }));
    TextInputFocus::shared().moveTo(field);
    EXPECT_TRUE(driver.type("chefs"));
    driver.key("deleteBack"); // the driver's runtime passes editing keys to the focused field
    EXPECT_EQ(field->text(), "chef");
    driver.key("home"); // and the keys that move the caret
    EXPECT_TRUE(driver.type("the "));
    driver.key("end");
    EXPECT_TRUE(driver.type("!\n"));
    EXPECT_EQ(*submitted, "the chef!");
}

TEST_F(HeadlessDriverServicesTest, ListsNotificationsMailsOpenedUrlsAndStorePopups) {
    HeadlessDriver driver(options());
    EXPECT_EQ(driver.notifications(), "notifications: 0\n");
    EXPECT_EQ(driver.mails(), "mails: 0\n");
    EXPECT_EQ(driver.openedUrls(), "opened-urls: 0\n");
    EXPECT_EQ(driver.appStorePopups(), "app-store-popups: 0\n");

    LocalNotifications::shared().scheduleAfter(300, Table::of({{"alert", "Soup is ready"}, {"badge", 1}}));
    // The first address is accepted and the file one is not; both requests go through the same
    // call, so the list has to tell them apart by its accepted mark.
    System::shared().openURL("https://example.com/recipes");
    System::shared().openURL("file:///etc/passwd");
    System::shared().showMailPopup(
        Table::of({{"to", "chef@example.com"}, {"subject", "Recipe"}, {"body", "Soup"}}));

    auto notes = driver.notifications();
    EXPECT_EQ(notes.rfind("notifications: 1\n", 0), 0u) << notes;
    EXPECT_NE(notes.find(" after=300s alert=\"Soup is ready\" badge=1\n"), std::string::npos) << notes;
    auto urls = driver.openedUrls();
    EXPECT_NE(urls.find("  url \"https://example.com/recipes\" source=openURL accepted=true\n"),
              std::string::npos)
        << urls;
    // The search begins at the file address because the accepted web address before it would match
    // otherwise.
    EXPECT_EQ(urls.find("accepted=true", urls.find("file:")), std::string::npos) << urls;
    auto mails = driver.mails();
    // The check stops at "file=" because the path that follows depends on the test's temporary
    // folder.
    EXPECT_NE(mails.find("mails: 1\n  mail to=\"chef@example.com\" subject=\"Recipe\" attachments=0 file="),
              std::string::npos)
        << mails;

    // The first line succeeds and prints its report before the second fails, so output and error
    // are both filled although the exit code is 1.
    auto parsed = parseScenario("mails\nalert \"OK\"\n");
    ASSERT_TRUE(parsed.ok());
    std::ostringstream out, err;
    EXPECT_EQ(runScenario(driver, parsed.commands, "s.txt", out, err), 1);
    EXPECT_NE(out.str().find("mail to=\"chef@example.com\""), std::string::npos);
    EXPECT_EQ(err.str(), "s.txt:2: alert OK: no alert is open\n");

    // Each request is listed, in order, with the stores it may offer.
    System::shared().showAppStorePopup({"1234", "", "com.example.cook", {"google"}});
    System::shared().showAppStorePopup({"", "9780", "com.example.cook", {"google", "amazon"}});
    EXPECT_EQ(driver.appStorePopups(),
              "app-store-popups: 2\n"
              "  popup appId=\"1234\" nookAppEAN=\"\" package=\"com.example.cook\" stores=\"google\"\n"
              "  popup appId=\"\" nookAppEAN=\"9780\" package=\"com.example.cook\" stores=\"google,amazon\"\n");
}

// The whole program path: command line, folders, script file, exit code.
class RunTest : public HeadlessDriverTest {
protected:
    // Writes the script to a file, points the data and screenshot folders into the test's own one,
    // and returns the program's exit code. The extra arguments come last, after the fixed ones.
    int runWith(const std::string& script, std::vector<std::string> extra = {}) {
        testsupport::writeFile(dir.file("script.txt"), script);
        std::vector<std::string> args{"--headless",     "--script",      dir.file("script.txt"), "--data-dir",
                                      dir.file("data"), "--screenshots", dir.file("shots")};
        args.insert(args.end(), extra.begin(), extra.end());
        // The streams belong to the fixture, so they are emptied first; otherwise a second run in
        // a test would be judged by the first one's messages too.
        out.str("");
        err.str("");
        return run(args, game::starterApp(), out, err);
    }
    std::ostringstream out, err;
};

TEST_F(RunTest, AGoodScriptExitsZero) {
    // 160x240 is half the content size, so the image's size below proves that the option reached
    // the screenshot.
    EXPECT_EQ(
        runWith("tap \"Play\"\nwait 100\nexpect \"Let's cook!\"\nscreenshot done\n", {"--size", "160x240"}),
        0)
        << err.str();
    SDL_Surface* image = IMG_Load(dir.file("shots/done.png").c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 160);
    EXPECT_EQ(image->h, 240);
    SDL_FreeSurface(image);
}

TEST_F(RunTest, TheDeviceFactsActAsTheChosenPlatformAndStore) {
    // run() changes the device settings for the whole process and leaves them so after it returns,
    // which is why they can be read below and must be put back at the end. The checks are EXPECTs,
    // which carry on after a failure, so the restoring lines are still reached.
    auto saved = device::settings();
    EXPECT_EQ(runWith("wait 1\n",
                      {"--platform", "iphone os", "--store", "apple", "--simulator", "--size", "640x960"}),
              0)
        << err.str();
    EXPECT_EQ(device::platformName(), "iphone os");
    EXPECT_EQ(device::store(), "apple");
    EXPECT_TRUE(device::settings().simulator);
    EXPECT_EQ(device::settings().pixelWidth, 640);
    EXPECT_EQ(launchSettings().platform, "iphone os");
    device::configure(saved);
    setLaunchSettings({});
}

TEST_F(RunTest, AFailedExpectExitsOne) {
    EXPECT_EQ(runWith("expect \"Let's cook!\"\n"), 1);
    EXPECT_NE(err.str().find(":1: expect \"Let's cook!\": no visible object shows \"Let's cook!\""),
              std::string::npos)
        << err.str();
}

TEST_F(RunTest, ABadScriptExitsTwoAndRunsNothing) {
    EXPECT_EQ(runWith("screenshot before\nwait\nfly away\n"), 2);
    EXPECT_NE(err.str().find("script.txt:2: wait: expected wait MS"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("script.txt:3: unknown command \"fly\""), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots/before.png")));
}

// Usage errors and an unreadable script end with 2, apart from the 1 of a failed check, while
// asking for help is a success and prints to the output stream. Each call gets its own streams so
// that one message cannot stand in for another.
TEST_F(RunTest, BadCommandLinesAndMissingScriptsExitTwo) {
    std::ostringstream o, e;
    EXPECT_EQ(run({"--bogus"}, game::starterApp(), o, e), 2);
    EXPECT_NE(e.str().find("unknown option --bogus"), std::string::npos) << e.str();
    std::ostringstream o2, e2;
    EXPECT_EQ(run({"--headless", "--script", dir.file("none.txt"), "--data-dir", dir.file("data")},
                  game::starterApp(), o2, e2),
              2);
    EXPECT_NE(e2.str().find("cannot read the script"), std::string::npos) << e2.str();
    std::ostringstream o3, e3;
    EXPECT_EQ(run({"--help"}, game::starterApp(), o3, e3), 0);
    EXPECT_NE(o3.str().find("Usage: pottlebrook"), std::string::npos);
}

// No script is given: --demo plays the scenario that the app definition carries, and the two file
// names come from its screenshot commands.
TEST_F(RunTest, TheDemoWritesItsScreenshotsAndSaysWhere) {
    std::vector<std::string> args{"--demo", "--data-dir", dir.file("data"), "--screenshots",
                                  dir.file("demo")};
    EXPECT_EQ(run(args, game::starterApp(), out, err), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo/demo-1-start.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo/demo-2-play.png")));
    EXPECT_NE(out.str().find("demo: screenshots written to " + dir.file("demo")), std::string::npos)
        << out.str();
}

} // namespace
