#include "qvlibrary/QVUtilDisplay.hpp"

#include "AssertionText.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using ::testing::HasSubstr;

namespace {

class QVUtilDisplayTest : public qvdisplaytest::DisplayFixture {
protected:
    qv::FramedImagePtr trimmed(bool useEngineBehaviour = false) {
        auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor));
        return qv::imageFromImageSheet(Value(sheet.sheet), Value(descriptor), Value("trimmed"),
                                       useEngineBehaviour);
    }
};

using qvtest::assertionOf;

TEST_F(QVUtilDisplayTest, SheetCacheGivesTheLiveSheetAndRebuildsOnceItIsGone) {
    auto first = qv::newImageSheet(Value("sheet.png"), Value(descriptor));
    ASSERT_NE(first.sheet, nullptr);
    EXPECT_EQ(first.sheetInfo, descriptor);
    // The same path with another descriptor still gives the sheet built from the first one.
    TablePtr other = qvdisplaytest::makeDescriptor(
        Table::list({Value(Table::of({{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}}))}), 128, 64);
    auto second = qv::newImageSheet(Value("sheet.png"), Value(other));
    EXPECT_EQ(second.sheet, first.sheet);
    EXPECT_EQ(second.sheet->frameCount(), 3);

    std::weak_ptr<engine::ImageSheet> weak = first.sheet;
    first.sheet.reset();
    second.sheet.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(qv::isImageSheetCached("sheet.png"));
    auto third = qv::newImageSheet(Value("sheet.png"), Value(other));
    ASSERT_NE(third.sheet, nullptr);
    EXPECT_EQ(third.sheet->frameCount(), 1);
    EXPECT_TRUE(qv::isImageSheetCached("sheet.png"));
}

TEST_F(QVUtilDisplayTest, SheetsFromModulePathsAndLoadedSheets) {
    auto byPath = qv::newImageSheet(Value("sheet.png"), Value(qvdisplaytest::kSheetInfoModule));
    EXPECT_EQ(byPath.sheetInfo, descriptor);
    // A loaded sheet is used as it is.
    auto again = qv::newImageSheet(Value(byPath.sheet), Value(descriptor));
    EXPECT_EQ(again.sheet, byPath.sheet);
}

TEST_F(QVUtilDisplayTest, ProgrammingErrorsStopWithTheirMessages) {
    auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor)).sheet;
    EXPECT_EQ(assertionOf([&] { qv::newImageSheet(Value("sheet.png"), Value()); }),
              "ERROR : QVUtil : newImageSheet - sheetInfo could not be created");
    EXPECT_EQ(assertionOf([&] { qv::newImageSheet(Value("missing.png"), Value(descriptor)); }),
              "ERROR : QVUtil : newImageSheet - imageSheet could not be created");
    EXPECT_EQ(assertionOf([&] { qv::imageFromImageSheet(Value(sheet), Value(descriptor), Value()); }),
              "ERROR : QVUtil : imageFromImageSheet - missing input ");
    EXPECT_EQ(assertionOf([&] { qv::imageFromImageSheet(Value(sheet), Value(5), Value("plain")); }),
              "QVUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!");
    EXPECT_EQ(assertionOf([&] { qv::imageFromImageSheet(Value(sheet), Value(descriptor), Value(true)); }),
              "QVUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
}

TEST_F(QVUtilDisplayTest, UnknownFramesGiveNothing) {
    auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor)).sheet;
    EXPECT_EQ(qv::imageFromImageSheet(Value(sheet), Value(descriptor), Value("nosuch")), nullptr);
    EXPECT_EQ(qv::imageFromImageSheet(Value(sheet), Value(descriptor), Value(4)), nullptr);
    EXPECT_EQ(qv::imageFromImageSheet(Value(sheet), Value(descriptor), Value(0)), nullptr);
    auto byIndex = qv::imageFromImageSheet(Value(sheet), Value(qvdisplaytest::kSheetInfoModule), Value(1));
    ASSERT_NE(byIndex, nullptr);
    EXPECT_DOUBLE_EQ(byIndex->width(), 64);
    EXPECT_TRUE(byIndex->get("sourceWidth").isNil());
    EXPECT_FALSE(byIndex->hasTrimmedBehaviour());
}

TEST_F(QVUtilDisplayTest, TrimmedFrameAnswersItsUntrimmedSize) {
    auto image = trimmed();
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(image->get("width").asNumber(), 64);
    EXPECT_DOUBLE_EQ(image->get("height").asNumber(), 64);
    EXPECT_DOUBLE_EQ(image->get("trimWidth").asNumber(), 50);
    EXPECT_DOUBLE_EQ(image->get("trimHeight").asNumber(), 40);
    EXPECT_DOUBLE_EQ(image->get("sourceX").asNumber(), 7);
    EXPECT_DOUBLE_EQ(image->get("sourceY").asNumber(), 12);
    EXPECT_DOUBLE_EQ(image->get("sourceWidth").asNumber(), 64);
    EXPECT_DOUBLE_EQ(image->get("sourceHeight").asNumber(), 64);
    image->setXScale(2);
    EXPECT_DOUBLE_EQ(image->get("contentWidth").asNumber(), 128);
    EXPECT_DOUBLE_EQ(image->get("contentHeight").asNumber(), 64);

    auto plain = trimmed(true);
    EXPECT_DOUBLE_EQ(plain->get("width").asNumber(), 50);
    EXPECT_DOUBLE_EQ(plain->get("height").asNumber(), 40);
    EXPECT_DOUBLE_EQ(plain->get("sourceWidth").asNumber(), 64);
    EXPECT_DOUBLE_EQ(plain->contentWidth(), 50);
}

TEST_F(QVUtilDisplayTest, UntrimmedBoundsTurnWithTheImage) {
    auto image = trimmed();
    image->setPosition(100, 200);
    image->setRotation(90);
    TablePtr b = image->get("contentBounds").asTable();
    EXPECT_NEAR(b->get("xMin").asNumber(), 68, 1e-9);
    EXPECT_NEAR(b->get("xMax").asNumber(), 132, 1e-9);
    EXPECT_NEAR(b->get("yMin").asNumber(), 168, 1e-9);
    EXPECT_NEAR(b->get("yMax").asNumber(), 232, 1e-9);
    image->setRotation(45);
    EXPECT_NEAR(image->contentWidth(), 64 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(image->contentHeight(), 64 * std::sqrt(2.0), 1e-9);
    // A top-left anchor puts the untrimmed box to the right of and below the anchor point.
    image->setRotation(0);
    image->setAnchor(0, 0);
    TablePtr anchored = image->get("contentBounds").asTable();
    EXPECT_NEAR(anchored->get("xMin").asNumber(), 100, 1e-9);
    EXPECT_NEAR(anchored->get("yMax").asNumber(), 264, 1e-9);
}

TEST_F(QVUtilDisplayTest, SettingTheSizeOfATrimmedImageWarnsAndChangesTheDrawnSize) {
    auto image = trimmed();
    image->set("width", Value(25));
    EXPECT_TRUE(logged("WARNING: Setting width on a trimmed image."));
    EXPECT_DOUBLE_EQ(image->trimWidth(), 25);
    EXPECT_DOUBLE_EQ(image->width(), 64);
    image->setHeight(20);
    EXPECT_TRUE(logged("WARNING: Setting height on a trimmed image."));
    EXPECT_DOUBLE_EQ(image->trimHeight(), 20);
}

TEST_F(QVUtilDisplayTest, FrameSizesAreUntrimmed) {
    EXPECT_EQ(qv::imageFromImageSheetSize(Value(descriptor), Value("trimmed")), std::make_pair(64.0, 64.0));
    EXPECT_EQ(qv::imageFromImageSheetSize(Value(qvdisplaytest::kSheetInfoModule), Value("tile")),
              std::make_pair(30.0, 24.0));
}

TEST_F(QVUtilDisplayTest, Proportions) {
    EXPECT_DOUBLE_EQ(qv::fitProportion(320, 480, 640, 480), 0.5);
    EXPECT_DOUBLE_EQ(qv::fillProportion(320, 480, 640, 480), 1);
    EXPECT_DOUBLE_EQ(qv::fitProportion(100, 100, 50, 25), 2);
    EXPECT_DOUBLE_EQ(qv::fillProportion(100, 100, 50, 25), 4);
}

TEST_F(QVUtilDisplayTest, BackgroundsCoverTheScreen) {
    auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor)).sheet;
    auto bg = qv::bgImageFromImageSheet(Value(sheet), Value(descriptor), Value("trimmed"));
    ASSERT_NE(bg, nullptr);
    EXPECT_DOUBLE_EQ(bg->xScale(), 7.5); // 480 / 64 covers the 320 x 480 screen
    EXPECT_DOUBLE_EQ(bg->yScale(), 7.5);

    auto byName = qv::bgImageFromImageName("tile30.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_DOUBLE_EQ(byName->width(), 640); // 512 x 384 scaled by 1.25
    EXPECT_DOUBLE_EQ(byName->height(), 480);
    EXPECT_DOUBLE_EQ(byName->x(), 160);
    EXPECT_DOUBLE_EQ(byName->y(), 240);
}

TEST_F(QVUtilDisplayTest, FramePositionsByNameAndFormat) {
    EXPECT_EQ(qv::frameIndexesFromImageSheetByName(descriptor, Value("tile")), std::vector<int>{3});
    EXPECT_EQ(qv::frameIndexesFromImageSheetByName(
                  descriptor, Value(Table::list({Value("tile"), Value("nosuch"), Value("plain")}))),
              (std::vector<int>{3, 1}));
    EXPECT_TRUE(qv::frameIndexesFromImageSheetByName(descriptor, Value(5)).empty());

    EXPECT_EQ(qv::numberedImageNames("frame_%02d", 1, 3),
              (std::vector<std::string>{"frame_01", "frame_02", "frame_03"}));
    EXPECT_EQ(qv::numberedImageNames("f%d", 5, 1, -2), (std::vector<std::string>{"f5", "f3", "f1"}));

    TablePtr numbered = qvdisplaytest::makeDescriptor(
        Table::list(
            {Value(Table::of({{"name", "frame_02"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}})),
             Value(Table::of({{"name", "frame_01"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}))}),
        1, 1);
    EXPECT_EQ(qv::frameIndexesFromImageSheetByFormat(numbered, "frame_%02d", 1, 3), (std::vector<int>{2, 1}));
}

TEST_F(QVUtilDisplayTest, OneNumberFormats) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%d", 2.7, "2"},
        {"%d", -2.7, "-2"},
        {"%.2f", 3.14159, "3.14"},
        {"%05.1f", 2.5, "002.5"},
        {"Score: %d pts", 42, "Score: 42 pts"},
        {"100%% %d", 7, "100% 7"},
        {"%d and %d", 1, "1 and %d"},
        {"%x", 255, "ff"},
        {"plain", 3, "plain"},
        {"%d", 1e300, "9200000000000000000"},
        {"%d", std::nan(""), "0"},
        {"%9999d", 1, "%9999d"},
        {"%s", 1.5, "1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::formatOneNumber(c.format, c.value), c.expected) << c.format;
}

TEST_F(QVUtilDisplayTest, DistributeAlongAxis) {
    auto objects = [] {
        return Table::list({Value(Table::of({{"width", 40}})), Value(Table::of({{"width", 40}}))});
    };
    TablePtr spread = objects();
    TablePtr params = Table::of({{"objects", Value(spread)}, {"coordinate", "x"}, {"segmentSize", 200}});
    qv::distributeAlongAxis(params);
    EXPECT_DOUBLE_EQ(spread->get(1).asTable()->get("x").asNumber(), -40);
    EXPECT_DOUBLE_EQ(spread->get(2).asTable()->get("x").asNumber(), 40);
    EXPECT_EQ(params->get("measure"), Value("width"));
    EXPECT_EQ(params->get("leftSpaceSizeFactor"), Value(1));

    TablePtr packed = objects();
    qv::distributeAlongAxis(Table::of({{"objects", Value(packed)},
                                       {"coordinate", "x"},
                                       {"segmentSize", 200},
                                       {"leftSpaceSizeFactor", 0},
                                       {"rightSpaceSizeFactor", 0}}));
    EXPECT_DOUBLE_EQ(packed->get(1).asTable()->get("x").asNumber(), -80);
    EXPECT_DOUBLE_EQ(packed->get(2).asTable()->get("x").asNumber(), 80);

    auto rect = engine::newRect(nullptr, 0, 0, 20, 60);
    TablePtr vertical = Table::of(
        {{"objects", Value(Table::list({Value(rect)}))}, {"coordinate", "y"}, {"segmentSize", 100}});
    qv::distributeAlongAxis(vertical);
    EXPECT_EQ(vertical->get("measure"), Value("height"));
    EXPECT_DOUBLE_EQ(rect->y(), 0);
}

TEST_F(QVUtilDisplayTest, ADragOfEightUnitsHandsTheTouchToTheContainer) {
    auto container = engine::newRect(nullptr, 160, 240, 300, 300);
    auto button = engine::newRect(nullptr, 160, 240, 50, 50);
    std::vector<std::string> listenerPhases, containerPhases;
    Value handler = qv::newTouchEventListenerForScrollListObjects(
        container, Value([&](const Args& args) -> Args {
            listenerPhases.push_back(args[1].asTable()->get("phase").asString());
            return {Value(true)};
        }));
    button->addEventListener("touch",
                             Value([handler, b = std::weak_ptr<engine::Rect>(button)](const Args& args) {
                                 return handler.call({Value(b.lock()), args[0]});
                             }));
    container->addEventListener("touch", Value([&](const Args& args) -> Args {
                                    containerPhases.push_back(args[0].asTable()->get("phase").asString());
                                    return {Value(true)};
                                }));
    auto move = [&](double dx, double dy) {
        return Table::of({{"name", "touch"},
                          {"phase", "moved"},
                          {"xStart", 160},
                          {"yStart", 240},
                          {"x", 160 + dx},
                          {"y", 240 + dy},
                          {"target", Value(button)}});
    };
    EXPECT_FALSE(qv::isOutOfBoundsForScroll(move(7, -7)));
    EXPECT_TRUE(qv::isOutOfBoundsForScroll(move(0, -8)));
    TablePtr far = move(8, 0);
    far->set("phase", "ended");
    EXPECT_FALSE(qv::isOutOfBoundsForScroll(far));

    button->dispatchEvent(move(7, 0));
    EXPECT_EQ(listenerPhases, std::vector<std::string>{"moved"});
    EXPECT_TRUE(containerPhases.empty());
    button->dispatchEvent(move(-8, 0));
    EXPECT_EQ(listenerPhases, (std::vector<std::string>{"moved", "cancelled"}));
    EXPECT_EQ(containerPhases, std::vector<std::string>{"moved"});
}

TEST_F(QVUtilDisplayTest, ReferencePointsMapToAnchors) {
    struct Case {
        const char* point;
        double ax, ay;
    };
    const Case cases[] = {{qv::kCenterReferencePoint, 0.5, 0.5},     {qv::kTopCenterReferencePoint, 0.5, 0},
                          {qv::kBottomCenterReferencePoint, 0.5, 1}, {qv::kCenterLeftReferencePoint, 0, 0.5},
                          {qv::kCenterRightReferencePoint, 1, 0.5},  {qv::kTopLeftReferencePoint, 0, 0},
                          {qv::kTopRightReferencePoint, 1, 0},       {qv::kBottomLeftReferencePoint, 0, 1},
                          {qv::kBottomRightReferencePoint, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(qv::convertReferencePointConstantsToAnchor(Value(c.point)), std::make_pair(c.ax, c.ay))
            << c.point;
        TablePtr pair = qv::anchorForReferencePoint()->get(c.point).asTable();
        EXPECT_DOUBLE_EQ(pair->get("anchorX").asNumber(), c.ax);
    }
    EXPECT_THROW(qv::convertReferencePointConstantsToAnchor(Value("Middle")), qv::AssertionError);
}

TEST_F(QVUtilDisplayTest, DisplayObjectTestAndCollisionFilters) {
    EXPECT_TRUE(qv::isDisplayObject(Value(Table::of({{"x", 3}}))));
    EXPECT_FALSE(qv::isDisplayObject(Value(Table::of({{"x", "3"}}))));
    EXPECT_TRUE(qv::isDisplayObject(Value(engine::newRect(nullptr, 0, 0, 1, 1))));
    EXPECT_FALSE(qv::isDisplayObject(Value(4)));

    TablePtr filter = Table::of({{"categoryBits", 2}});
    TablePtr shape = Table::of({{"density", 1}, {"shape", Value(Table::list({1, 2, 3}))}});
    auto copies = qv::setCollisionFilterForShapes(Value(filter), {shape, shape});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], shape);
    EXPECT_EQ(copies[0]->get("filter"), Value(filter));
    EXPECT_EQ(copies[1]->get("shape"), shape->get("shape"));
    EXPECT_FALSE(shape->has("filter"));
}

TEST_F(QVUtilDisplayTest, SelfRemovingSpriteRemovesItselfOnItsPhase) {
    auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor)).sheet;
    auto sprite = qv::newSprite(
        sheet,
        Value(Table::of(
            {{"name", "run"}, {"frames", Value(Table::list({1, 3}))}, {"time", 100}, {"loopCount", 1}})));
    ASSERT_NE(sprite, nullptr);
    int calls = 0;
    qv::addSelfRemoveToSprite(sprite, Value("ended"), Value([&](const Args&) -> Args {
                                  ++calls;
                                  return {};
                              }));
    sprite->play();
    EXPECT_GE(calls, 1); // "began"
    EXPECT_NE(sprite->parent(), nullptr);
    runtime.advance(300);
    EXPECT_GE(calls, 3); // began, next, ended
    EXPECT_EQ(sprite->parent(), nullptr);
}

TEST_F(QVUtilDisplayTest, DepressButtonSendsATouchFarBelowAndWarns) {
    auto button = engine::newRect(nullptr, 100, 100, 40, 20);
    TablePtr received;
    button->addEventListener("touch", Value([&](const Args& args) -> Args {
                                 received = args[0].asTable();
                                 return {};
                             }));
    button->setFocus();
    qv::depressButton(Value(button));
    EXPECT_TRUE(logged(
        "WARNING : QVUtil : depressButton - depressButton is deprecated, use button:loseFocus() instead"));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->get("phase"), Value("moved"));
    EXPECT_DOUBLE_EQ(received->get("y").asNumber(), 110 + 480);
    EXPECT_EQ(runtime.focusOf(0), nullptr);
}

} // namespace
