/*
 * Checks the widgets built by qv::QVStyle (header, holder, level bar, table view, page marker,
 * scroll view and cell styles) by handing the factories parameter tables and reading back
 * positions, texts, table entries and assertion messages. The fixture installs a small global
 * style sheet before a test runs and silences leftover tweens afterwards. Level bar tests move a
 * test clock with advanceTo in 10 ms frames, so their expected times follow from 12 ms per
 * percentage point, and the bar's sound calls land in a log held by the fixture. Several tests
 * also look at the caller's own tables after the call, because the factories write defaults into
 * some of them and must leave others unchanged.
 */
#include "AssertionText.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using qvtest::assertionOf;

// Wraps a fresh table in a Value so that style tables can be nested inline. Keys are Values as
// well, which is why a number such as 1 can serve as a key beside strings.
Value record(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(Table::of(entries));
}

Value fileImage(double w, double h) {
    return record({{"name", "tile30.png"}, {"width", w}, {"height", h}});
}

Value textStyle() {
    return record({{"size", 20}, {"color", Value(Table::list({1, 1, 1}))}});
}

// A null object and an object without text both give "(none)", so a missing label shows up as a
// failed comparison instead of a null dereference.
std::string textOf(const DisplayObjectPtr& object) {
    return object ? object->get("text").stringOr("(none)") : "(none)";
}

class QVStyleWidgetsTest : public qvdisplaytest::DisplayFixture {
protected:
    // 10 ms frames, so that fill times fall on frames.
    QVStyleWidgetsTest() : DisplayFixture(100) {}

    // The sheet lives in global state, so it is rebuilt from new tables before a test. Defaults
    // that a widget writes into a style during one test therefore cannot reach the next one.
    void SetUp() override {
        DisplayFixture::SetUp();
        // Holds only text style 1 and the cell style "row". There is no header entry, and the test
        // of a header made without parameters relies on that to get the missing background
        // message.
        qv::configQVStyle() = Table::of(
            {{"text", record({{1, textStyle()}})}, {"cell", record({{"row", record({{"height", 44}})}})}});
    }

    void TearDown() override {
        // Drop the tweens a test left running without calling back into it.
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            // The handlers are emptied before the cancel because they may hold references to
            // locals of the test body, such as its log vector, and those are already destroyed
            // when TearDown runs.
            tween->setOnStop({});
            tween->setOnCancel({});
            tween->setOnComplete({});
            qv::QVTransitionImproved::cancel(tween);
        }
        DisplayFixture::TearDown();
    }


    /// A bar 100 units wide whose fill runs from minX to maxX; its sounds are recorded.
    std::shared_ptr<qv::LevelBar> makeBar(std::initializer_list<std::pair<Value, Value>> extra = {}) {
        // With minX -100 and maxX 0 one percentage point is one unit, so the fill's x is the
        // percentage minus 100: 50 percent puts it at -50, 80 percent at -20. The position checks
        // below use this mapping.
        TablePtr params = Table::of({{"style", record({{"text", textStyle()},
                                                       {"background", fileImage(100, 20)},
                                                       {"fill", fileImage(100, 16)}})},
                                     {"minX", -100},
                                     {"maxX", 0}});
        // Applied after the defaults above, so an extra entry with the same key replaces the
        // default.
        for (const auto& [k, v] : extra)
            params->set(k, v);
        // The sound hooks are replaced only once the bar exists, so the log covers what happens
        // after construction. They capture the fixture, which outlives the bars held by test
        // bodies.
        auto bar = qv::QVStyle::newLevelBar(params);
        // A call without a volume is logged with "-", which keeps it distinct from one with an
        // explicit volume: "play jump.wav -" against "play up.wav 0.5".
        bar->soundPlayer.play = [this](const TablePtr& s, std::optional<double> volume) {
            soundLog.push_back("play " + s->get("file").asString() + " " +
                               (volume ? engine::formatNumber(*volume) : std::string("-")));
        };
        bar->soundPlayer.stop = [this](const TablePtr& s) {
            soundLog.push_back("stop " + s->get("file").asString());
        };
        bar->soundPlayer.pause = [this](const TablePtr& s) {
            soundLog.push_back("pause " + s->get("file").asString());
        };
        bar->soundPlayer.resume = [this](const TablePtr& s) {
            soundLog.push_back("resume " + s->get("file").asString());
        };
        return bar;
    }

    // Makes a script-style callback that appends its text to the log and returns no values. The
    // text is copied but the log is held by reference, so the log must live as long as the
    // callback can still fire.
    Value note(std::vector<std::string>& log, std::string what) {
        return Value([&log, what](const Args&) -> Args {
            log.push_back(what);
            return {};
        });
    }

    // Sound calls in the order they were made. Tests clear it between phases so that a later check
    // sees only the newer calls.
    std::vector<std::string> soundLog;
};

// ---- header and holder -----------------------------------------------------------------------

TEST_F(QVStyleWidgetsTest, HeaderShowsItsLabelOnItsBackgroundAtTheTopOfTheScreen) {
    TablePtr params = Table::of({{"style", record({{"image", fileImage(200, 40)},
                                                   {"text", textStyle()},
                                                   {"xOffset", 10},
                                                   {"textAlign", "center"}})},
                                 {"label", "Recipes"}});
    auto header = qv::QVStyle::newHeader(params);
    // No position was passed in, so newHeader chose one and wrote it back into the caller's
    // parameter table.
    EXPECT_EQ(params->get("x"), Value(qv::QVStyle::loadedMetrics().centerX));
    EXPECT_EQ(params->get("y"), Value(qv::QVStyle::loadedMetrics().screenTop));
    EXPECT_EQ(params->get("style").asTable()->get("yOffset"), Value(0)); // the style is completed
    ASSERT_NE(header->background, nullptr);
    EXPECT_DOUBLE_EQ(header->background->contentWidth(), 200);
    EXPECT_EQ(textOf(header->label), "Recipes");
    EXPECT_DOUBLE_EQ(header->label->x(), 10);
    // Anchored as one block at its centre.
    EXPECT_NEAR(header->contentBounds().center().x, qv::QVStyle::loadedMetrics().centerX, 1e-9);
    // The label is read again through the header after the change, so the check holds whether the
    // text was updated in place or the label object was replaced.
    header->setText("Fridge");
    EXPECT_EQ(textOf(header->label), "Fridge");
}

// One style table serves two headers. The first takes the style's width of 90, the second lets the
// parameter's 300 win; if that override were stored in the shared style, later headers built from
// it would silently become 300 wide.
TEST_F(QVStyleWidgetsTest, TiledHeaderTakesItsSizeFromTheParameters) {
    Value style =
        record({{"tiled", true}, {"image", fileImage(30, 30)}, {"width", 90}, {"text", textStyle()}});
    auto fromStyle = qv::QVStyle::newHeader(Table::of({{"style", style}}));
    EXPECT_DOUBLE_EQ(fromStyle->background->contentWidth(), 90);
    auto fromParams = qv::QVStyle::newHeader(Table::of({{"style", style}, {"width", 300}}));
    EXPECT_DOUBLE_EQ(fromParams->background->contentWidth(), 300);
    EXPECT_EQ(style.asTable()->get("width"), Value(90)); // the style itself is left as it was
}

// Runs a table of incomplete styles and compares the start of the assertion text each one raises.
// Only the prefix is matched, so text following the message does not matter. In the missing file
// case the header's message comes first and the image loader's own message follows it.
TEST_F(QVStyleWidgetsTest, WidgetsWithoutTheirImagesStop) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* message;
    };
    const Case cases[] = {
        {"header with the default style", [] { qv::QVStyle::newHeader(nullptr); },
         "ERROR : QVStyle : newHeader - Cant find header background image\n"},
        {"header with a missing file",
         [] {
             qv::QVStyle::newHeader(Table::of(
                 {{"style",
                   record({{"image", record({{"name", "nosuch.png"}, {"width", 5}, {"height", 5}})}})}}));
         },
         "ERROR : QVStyle : newHeader - Cant find header background image\nERROR : QVStyle : newImage - cant "
         "find "
         "image nosuch.png"},
        {"holder",
         [] {
             qv::QVStyle::newHolder(Table::of({{"style", record({{"text", textStyle()}})}}));
         },
         "ERROR : QVStyle : newHolder - Cant find holder background\n"},
        {"level bar background",
         [] {
             // The two level bar cases leave out one image at a time, so each shows that its own
             // part is reported rather than a general failure.
             qv::QVStyle::newLevelBar(Table::of({{"style", record({{"fill", fileImage(10, 10)}})}}));
         },
         "ERROR : QVStyle : newLevelBar - Cant find level bar background\n"},
        {"level bar fill",
         [] {
             qv::QVStyle::newLevelBar(Table::of({{"style", record({{"background", fileImage(10, 10)}})}}));
         },
         "ERROR : QVStyle : newLevelBar - Cant find level bar fill\n"},
        {"page marker",
         [] {
             qv::QVStyle::newPageMarker(Table::of({{"style", record({})}, {"pageNumber", 2}}));
         },
         "ERROR : QVStyle : newPageMarker - Cant find page marker image\n"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(assertionOf(c.make), StartsWith(c.message)) << c.name;
}

// The label is anchored at its right end, so a longer value has to grow to the left. Going from
// "7" to "123456" must keep the right edge, the anchor and the offsets of 50 and 2 from the style.
TEST_F(QVStyleWidgetsTest, HolderKeepsARightAnchoredLabelRightAligned) {
    TablePtr style = Table::of({{"image", fileImage(120, 40)},
                                {"text", textStyle()},
                                {"referencePoint", qv::kCenterRightReferencePoint},
                                {"xOffset", 50},
                                {"yOffset", 2}});
    TablePtr params = Table::of({{"style", Value(style)}, {"label", "7"}});
    auto holder = qv::QVStyle::newHolder(params);
    EXPECT_EQ(params->get("x"), Value(qv::QVStyle::loadedMetrics().screenRight));
    ASSERT_NE(holder->label, nullptr);
    // Measured before the text changes, since the later comparison needs the edge of the short
    // label.
    const double right = holder->label->contentBounds().xMax;
    holder->setValue("123456");
    EXPECT_EQ(textOf(holder->label), "123456");
    EXPECT_NEAR(holder->label->contentBounds().xMax, right, 1e-6);
    EXPECT_DOUBLE_EQ(holder->label->anchorX(), 1);
    EXPECT_DOUBLE_EQ(holder->label->x(), 50);
    EXPECT_DOUBLE_EQ(holder->label->y(), 2);
    EXPECT_EQ(style->get("anchorY"), Value(0.5)); // defaults written into the style
}

// ---- level bar -------------------------------------------------------------------------------

TEST_F(QVStyleWidgetsTest, LevelBarPlacesItsPartsAndShowsTheInitialState) {
    // Halfway between -100 and 0 gives the fill x of -50. Level 7 is padded to two digits as
    // "LEVEL 07", while 12 needs no padding.
    auto bar = makeBar({{"initialPercent", 50}, {"initialLevel", 7}});
    EXPECT_DOUBLE_EQ(bar->fill->x(), -50);
    EXPECT_EQ(bar->currentPercent, 50);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 07");
    EXPECT_DOUBLE_EQ(bar->levelTextLabel->anchorX(), 1);
    // The background begins xOffset units right of the label's right end.
    EXPECT_DOUBLE_EQ(bar->background->x(), 55);
    // Nothing in makeBar's style sets these offsets, so this check and the one before it pin
    // values the widget supplies by itself.
    EXPECT_DOUBLE_EQ(bar->background->y(), -3);
    // The fill's parent sits at the background's x, so fill positions are relative to the bar and
    // not to the screen.
    EXPECT_EQ(bar->fill->parent()->x(), bar->background->x());
    EXPECT_EQ(bar->levelString(12), "LEVEL 12");
    // Replacing the function changes the text from the next setLevelString on. The custom text is
    // not padded, and the label must still be anchored at its right end afterwards.
    bar->levelStringFunction = [](double level) { return "Lv " + engine::formatNumber(level); };
    bar->setLevelString(3);
    EXPECT_EQ(textOf(bar->levelTextLabel), "Lv 3");
    EXPECT_DOUBLE_EQ(bar->levelTextLabel->anchorX(), 1);
}

// Going from 20 to 80 is 60 points, so at 12 ms each the fill ends at 720 ms: still moving at 710,
// finished at 720. A call made meanwhile goes into actionBuffer instead of disturbing the running
// fill.
TEST_F(QVStyleWidgetsTest, FillTakesTwelveMillisecondsAPointAndCallsWaitWhileBusy) {
    auto bar = makeBar({{"initialPercent", 20}});
    std::vector<std::string> log;
    bar->setPercentComplete(80);
    EXPECT_TRUE(bar->isBusy);
    bar->setPercentComplete(Value(Table::of({{"percent", 30}, {"callback", note(log, "30 done")}})));
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    advanceTo(710);
    EXPECT_LT(bar->fill->x(), -20);
    EXPECT_GT(bar->fill->x(), -80);
    EXPECT_TRUE(bar->isBusy);
    advanceTo(720);
    // The waiting call started as the first fill ended: from 80 down to 30 it jumps at the next frame.
    EXPECT_TRUE(bar->actionBuffer.empty());
    // The bar stays busy across the handover, because the waiting call has already started
    // although its callback has not fired yet.
    EXPECT_TRUE(bar->isBusy);
    EXPECT_TRUE(log.empty());
    advanceTo(730);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -70);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_THAT(log, ElementsAre("30 done"));
}

// A fill that has its own callback does not start the next waiting call on completion. The bar can
// therefore be idle while actionBuffer still holds an entry, and that entry runs only after a
// later fill without a callback finishes.
TEST_F(QVStyleWidgetsTest, AFillWithACallbackLeavesTheWaitingCallsWaiting) {
    auto bar = makeBar();
    std::vector<std::string> log;
    bar->setPercentComplete(10, note(log, "first"));
    bar->setPercentComplete(50);
    // Ten points take 120 ms, so the first fill is well over by now.
    advanceTo(200);
    EXPECT_THAT(log, ElementsAre("first"));
    EXPECT_FALSE(bar->isBusy);
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -90);
    // A later fill without callback runs the waiting call when it completes.
    bar->setPercentComplete(Value(Table::of({{"percent", 20}, {"timeFactor", 1}})));
    // From 10 to 20 the usual rate would need 120 ms; with the time factor of 1 the fill is done
    // within 30. The new call went ahead of the older waiting one, which starts only now.
    advanceTo(230);
    EXPECT_TRUE(bar->actionBuffer.empty());
    // The waiting call covers 20 to 50, which is 30 points or 360 ms. Even when started as late as
    // 230 it ends at 590.
    advanceTo(600);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -50);
    EXPECT_FALSE(bar->isBusy);
}

// Follows a level-up through its order of events: the start callback and bar sound at once, the
// fill to 100, then the level sound, the new label and the final callback, and one frame later the
// drop to 0. A call queued during this has to wait for the drop as well.
TEST_F(QVStyleWidgetsTest, LevelUpFillsPlaysShowsTheLevelAndDropsTheFill) {
    auto bar = makeBar({{"initialPercent", 50}});
    std::vector<std::string> log;
    TablePtr barSound = Table::of({{"file", "bar.wav"}});
    TablePtr levelSound = Table::of({{"file", "up.wav"}});
    bar->levelUp(Value(Table::of({{"level", 2},
                                  {"sound", Value(levelSound)},
                                  {"soundVolume", 0.5},
                                  {"barSound", Value(barSound)},
                                  {"barSoundVolume", 0.3},
                                  {"onStart", note(log, "start")},
                                  {"callback", note(log, "leveled")}})));
    bar->setPercentComplete(40); // waits for the whole level-up
    EXPECT_THAT(log, ElementsAre("start"));
    EXPECT_THAT(soundLog, ElementsAre("play bar.wav 0.3"));
    advanceTo(590);
    // The old level stays visible until the bar is full. No initial level was given, so this is
    // also the starting level a bar gets without one.
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 01");
    advanceTo(600); // 50 points at 12 ms
    EXPECT_THAT(soundLog, ElementsAre("play bar.wav 0.3", "play up.wav 0.5", "stop bar.wav"));
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 02");
    EXPECT_THAT(log, ElementsAre("start", "leveled"));
    // The drop to 0 is pending; the waiting call runs after it.
    EXPECT_TRUE(bar->isBusy);
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    advanceTo(610);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -100);
    EXPECT_TRUE(bar->actionBuffer.empty());
    EXPECT_TRUE(bar->isBusy);
    // Starting from the emptied bar, 40 points take 480 ms, counted from the frame at 610 in which
    // the drop landed.
    advanceTo(610 + 480);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -60);
    EXPECT_FALSE(bar->isBusy);
}

TEST_F(QVStyleWidgetsTest, SoundsOfTheBar) {
    auto bar = makeBar();
    TablePtr jump = Table::of({{"file", "jump.wav"}});
    TablePtr slide = Table::of({{"file", "slide.wav"}});
    // A fill that does not animate completes (and stops its sound) before the sound starts.
    bar->setPercentComplete(
        Value(Table::of({{"percent", 30}, {"notAnimated", true}, {"sound", Value(jump)}})));
    EXPECT_THAT(soundLog, ElementsAre("stop jump.wav", "play jump.wav -"));
    EXPECT_DOUBLE_EQ(bar->fill->x(), -70);
    bar->setPercentComplete(Value(Table::of({{"percent", 60}, {"sound", Value(slide)}})));
    // Stops partway through a fill from 30 to 60 that needs 360 ms, leaving 260 ms to go.
    advanceTo(100);
    soundLog.clear();
    bar->pause();
    const double held = bar->fill->x();
    advanceTo(1000);
    EXPECT_DOUBLE_EQ(bar->fill->x(), held);
    bar->resume();
    // The sound of the earlier jump is paused and resumed too, although its fill ended long ago:
    // the bar acts on the sounds it has started, in the order they were first played.
    EXPECT_THAT(soundLog,
                ElementsAre("pause jump.wav", "pause slide.wav", "resume jump.wav", "resume slide.wav"));
    // Time spent paused does not count. The remaining 260 ms run from 1000 to 1260, so the fill
    // has reached 60 percent by 1300.
    advanceTo(1300);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -40);
    soundLog.clear();
    // stop() stops every sound the bar ever started and cancels the fill under way, which never
    // completes; the bar is idle again and drops what waited, so a later fill runs at once.
    int waitedCalls = 0;
    bar->setPercentComplete(90);
    bar->setPercentComplete(Value(20), Value([&waitedCalls](const Args&) -> Args {
                                ++waitedCalls;
                                return {};
                            }));
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    bar->stop();
    EXPECT_THAT(soundLog, ElementsAre("stop jump.wav", "stop slide.wav"));
    // Uncancelled, the fill from 60 to 90 would have ended at 1660 and the queued drop to 20 right
    // after it, so by 2000 either one would be visible.
    advanceTo(2000);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_TRUE(bar->actionBuffer.empty());
    EXPECT_EQ(waitedCalls, 0);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -40) << "the cancelled fill stays where it was";
    int calls = 0;
    bar->setPercentComplete(Value(10), Value([&calls](const Args&) -> Args {
                                ++calls;
                                return {};
                            }));
    // An empty buffer right after the call shows that the bar started the fill instead of queueing
    // it, which would fail if stop() had left the bar marked busy.
    EXPECT_TRUE(bar->actionBuffer.empty());
    advanceTo(2500);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -90);
}

// ---- table view ------------------------------------------------------------------------------

TEST_F(QVStyleWidgetsTest, TableViewConfiguresAScrollListFromItsStyle) {
    int made = 0;
    Value items([&made](const Args&) -> Args {
        ++made;
        return {Value(engine::newRect(nullptr, 0, 0, 40, 30))};
    });
    // The style names this mask file, so it is written to the resource location before the list is
    // made.
    qvdisplaytest::writePng(resource("listmask.png"), 64, 64, [](int, int) -> Uint32 { return 0xFFFFFFFF; });
    TablePtr style = Table::of({{"orientation", "vertical"},
                                {"xOffset", 3},
                                {"yOffset", 4},
                                {"disableFocus", true},
                                {"topBorder", 90},
                                {"bottomBorder", 270},
                                {"mask", "listmask.png"},
                                {"maskX", 11}});
    TablePtr params = Table::of({{"style", Value(style)},
                                 {"numItems", 5},
                                 {"itemCallback", items},
                                 {"disableFocus", false},
                                 {"yOffset", 99},
                                 {"bottomBorder", 300},
                                 {"disableLazy", true},
                                 {"x", 100},
                                 {"y", 200}});
    qv::ScrollListPtr list = qv::QVStyle::newTableView(params);
    ASSERT_NE(list, nullptr);
    auto group = list->itemsGroup();
    // Lazy creation is disabled in the parameters, so all five items exist as soon as the factory
    // returns.
    EXPECT_EQ(made, 5);
    EXPECT_TRUE(group->disableFocus); // the style's true wins over the parameter's false
    EXPECT_EQ(group->yOffset, 4);     // the style's gap replaces the parameter
    EXPECT_EQ(group->border.top, 90);
    EXPECT_EQ(group->border.bottom, 300); // the parameter's border wins
    EXPECT_EQ(group->centerX, 100);
    EXPECT_EQ(group->orientation.y, 1);
    // The style's "mask" entry is handed on under the scroll list's own key, and this is visible
    // in the caller's parameter table.
    EXPECT_EQ(params->get("scrollMaskFile"), Value("listmask.png"));
    EXPECT_EQ(list->get("maskX"), Value(11));
    // The style gives maskX but no maskY, so the vertical mask position falls back to the list's y
    // of 200.
    EXPECT_EQ(list->get("maskY"), Value(200));
}

// An orientation other than "horizontal" or "vertical", including none at all, yields a null list
// and raises no assertion, so callers have to check the result. The axis value of the refused
// cases is never compared.
TEST_F(QVStyleWidgetsTest, TableViewOrientations) {
    Value items([](const Args&) -> Args { return {Value(engine::newRect(nullptr, 0, 0, 40, 30))}; });
    struct Case {
        Value orientation;
        bool made;
        double axisX;
    };
    for (const Case& c : {Case{"horizontal", true, 1}, Case{"vertical", true, 0}, Case{"diagonal", false, 0},
                          Case{Value(), false, 0}}) {
        TablePtr style = Table::of({{"orientation", c.orientation}});
        qv::ScrollListPtr list = qv::QVStyle::newTableView(
            Table::of({{"style", Value(style)}, {"numItems", 2}, {"itemCallback", items}}));
        EXPECT_EQ(list != nullptr, c.made) << c.orientation.toString();
        if (list) {
            EXPECT_EQ(list->itemsGroup()->orientation.x, c.axisX);
            EXPECT_EQ(list->getItems().size(), 2u);
        }
    }
    // Without an item callback the scroll list refuses.
    EXPECT_EQ(assertionOf([] {
                  qv::QVStyle::newTableView(Table::of({{"style", record({{"orientation", "horizontal"}})}}));
              }),
              "Error: missing input arguments!");
}

// ---- page marker, scroll view, cells ---------------------------------------------------------

TEST_F(QVStyleWidgetsTest, PageMarkerMovesItsCurrentMarkOnlyOntoExistingPages) {
    TablePtr params =
        Table::of({{"style", record({{"defaultImage", fileImage(8, 8)}, {"overImage", fileImage(10, 10)}})},
                   {"pageNumber", 3}});
    auto marker = qv::QVStyle::newPageMarker(params);
    EXPECT_EQ(params->get("y"), Value(qv::QVStyle::loadedMetrics().screenBottom));
    ASSERT_EQ(marker->markers.size(), 3u);
    EXPECT_DOUBLE_EQ(marker->markers[2]->x(), 20);
    EXPECT_EQ(marker->child(marker->numChildren()), marker->currentMarker); // above the marks
    struct Case {
        int index;
        double x;
    };
    // The cases share one marker and depend on their order. An index outside 1 to 3 must leave the
    // mark where the previous case put it: 0 and 4 keep the 10 set by page 2, and -1 keeps the 20
    // set by page 3.
    for (const Case& c : {Case{2, 10}, Case{0, 10}, Case{4, 10}, Case{3, 20}, Case{-1, 20}, Case{1, 0}}) {
        marker->setIndex(c.index);
        EXPECT_DOUBLE_EQ(marker->currentMarker->x(), c.x) << c.index;
    }
}

// The style's width of 999 loses to the parameter's 200, and the missing height becomes the screen
// height. The last two checks make sure this merging touched only a copy, so the style can be used
// again for another view.
TEST_F(QVStyleWidgetsTest, ScrollViewTakesItsBoxFromTheParametersAndTheRestFromACopyOfTheStyle) {
    TablePtr style = Table::of({{"hideBackground", true}, {"width", 999}});
    auto view = qv::QVStyle::newScrollView(Table::of(
        {{"style", Value(style)}, {"left", 20}, {"top", 30}, {"width", 200}, {"scrollHeight", 900}}));
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->width(), 200);
    EXPECT_DOUBLE_EQ(view->height(), qv::QVStyle::loadedMetrics().screenHeight);
    EXPECT_DOUBLE_EQ(view->scrollHeight(), 900);
    EXPECT_EQ(view->contentBounds().xMin, 20);
    EXPECT_EQ(view->contentBounds().yMin, 30);
    EXPECT_EQ(style->get("width"), Value(999));
    EXPECT_FALSE(style->has("left"));
}

TEST_F(QVStyleWidgetsTest, CellStylesComeFromTheCellCategory) {
    EXPECT_EQ(qv::QVStyle::getCellStyle("row")->get("height"), Value(44));
    // The name "wide" exists only in this sheet, so finding it proves that a sheet passed as
    // second argument is searched. Without that argument the lookup uses the global sheet from
    // SetUp.
    TablePtr sheet = Table::of({{"cell", record({{"wide", record({{"height", 80}})}})}});
    EXPECT_EQ(qv::QVStyle::getCellStyle("wide", Value(sheet))->get("height"), Value(80));
    // An unknown name raises an assertion that quotes the name, so the caller does not get an
    // empty style back.
    EXPECT_THAT(assertionOf([] { qv::QVStyle::getCellStyle("nosuch"); }),
                StartsWith("ERROR : QVStyle : getCellStyle - Style ID \"nosuch\""));
}

} // namespace
