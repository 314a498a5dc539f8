#include "qvlibrary/old/QVStyle-v1.hpp"

#include "engine/display/Text.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVStylev1;
using qvtest::assertionOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

constexpr const char* kNotASheetModule = "test.notASheet";

Value record(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(Table::of(entries));
}

Value colour(double r, double g, double b) {
    return Value(Table::list({r, g, b, 1}));
}

Value fileImage(double w, double h) {
    return record({{"name", "tile30.png"}, {"width", w}, {"height", h}});
}

/// The game's default style group: every category the older factory reads but gradient and
/// parallax, all empty.
TablePtr gameStyleGroup() {
    TablePtr sheet = Table::make();
    for (const char* category : {"text", "background", "border", "header", "scrollView", "buttons", "box",
                                 "tableView", "cell", "pageMarker", "holder", "levelBar"})
        sheet->set(category, Value(Table::make()));
    return sheet;
}

/// A default stylesheet of the older factory: text style 1 and its shadow, a background and a
/// border by id (for boxes), button styles with and without a sheet.
TablePtr legacySheet() {
    return Table::of(
        {{"text", record({{1, record({{"size", 18}, {"color", colour(0, 1, 0)}})},
                          {"lostShadow", record({{"size", 12}, {"shadowStyle", "glow"}})},
                          {"numberShadow", record({{"size", 12}, {"shadowStyle", "broken"}})},
                          {"broken", 5}})},
         {"background", record({{"blue", record({{"color", colour(0, 0, 1)}})}})},
         {"border", record({{"edge", record({{"topBorder", record({{"scaled", true},
                                                                   {"insetLeft", 20},
                                                                   {"insetRight", 20},
                                                                   {"image", fileImage(10, 10)}})}})}})},
         {"buttons", record({{"plain", record({{"width", 120},
                                               {"height", 40},
                                               {"defaultColor", colour(1, 0, 0)},
                                               {"overColor", colour(0, 0, 1)}})},
                             {"framed", record({{"imageSheet", "sheet.png"},
                                                {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                                                {"defaultImage", "trimmed"},
                                                {"overImage", "plain"},
                                                {"width", 10},
                                                {"height", 10}})}})},
         {"levelBar", record({{1, record({{"text", 1},
                                          {"background", fileImage(100, 20)},
                                          {"fill", fileImage(100, 16)}})}})},
         {"pageMarker", record({{1, record({{"defaultImage", fileImage(8, 8)}, {"overImage", fileImage(10, 10)}})}})},
         {"scrollView", record({{"plain", record({{"hideBackground", true}})}})},
         {"header", record({})},
         {"holder", record({})},
         {"tableView", record({{"odd", record({{"orientation", "diagonal"}, {"maskX", 3}})},
                               {"list", record({{"orientation", "vertical"}})}})}});
}

class QVStylev1Test : public qvdisplaytest::DisplayFixture {
protected:
    // 10 ms frames, so that fill times fall on frames.
    QVStylev1Test() : DisplayFixture(100) {}

    void SetUp() override {
        DisplayFixture::SetUp();
        qv::setRequireConfigTable(nullptr);
        qv::configQVStyle() = gameStyleGroup();
        QVStylev1::reset();
        QVStylev1::load();
    }

    void TearDown() override {
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            tween->setOnStop({});
            tween->setOnCancel({});
            tween->setOnComplete({});
            qv::QVTransitionImproved::cancel(tween);
        }
        qv::ModuleRegistry::shared().unregisterModule(kNotASheetModule);
        qv::ModuleRegistry::shared().forget(kNotASheetModule);
        qv::setRequireConfigTable(nullptr);
        QVStylev1::reset();
        DisplayFixture::TearDown();
    }


    /// A bar whose fill runs from x -100 at 0 % to 0 at 100 %.
    std::shared_ptr<qv::LevelBar> makeBar(double initialPercent, double minX = -100) {
        QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
        return QVStylev1::newLevelBar(Table::of({{"minX", minX}, {"maxX", 0}, {"initialPercent", initialPercent}}));
    }

    const qv::ScreenDimensions& metrics() const { return qv::screenDimensions(); }
};

std::string textOf(const DisplayObjectPtr& object) {
    return object ? object->get("text").stringOr("(none)") : "(none)";
}

// ---- loading and stylesheets -------------------------------------------------------------------

TEST_F(QVStylev1Test, LoadsByItsVersionedNameOrThroughARedirectOfTheCurrentName) {
    qv::ModuleRegistry modules;
    qv::QVRequire loader(modules);
    QVStylev1::registerModule(modules);
    modules.registerModule("qvlibrary.QVStyle", [](const std::string& name) {
        return Value(std::make_shared<qv::LibraryModule>(name));
    });
    auto nameOf = [](const Value& v) {
        auto module = v.asObjectOf<qv::LibraryModule>();
        return module ? module->moduleName() : std::string("(none)");
    };
    EXPECT_EQ(nameOf(loader.require("qvlibrary.QVStyle-v1")), qv::kQVStylev1ModuleName);
    EXPECT_EQ(nameOf(loader.require("qvlibrary.QVStyle")), "qvlibrary.QVStyle");
    qv::setRequireConfigTable(Table::of({{"QVStyle", "QVStyle-v1"}}));
    EXPECT_EQ(nameOf(loader.require("QVStyle")), qv::kQVStylev1ModuleName);
    EXPECT_EQ(loader.require("QVStyle"), loader.require("qvlibrary.QVStyle-v1")) << "one module for every requester";
}

TEST_F(QVStylev1Test, AnEmptyTextInTheConfiguredDefaultStyleIsCentredOnTheOrigin) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    TablePtr params = Table::make();
    DisplayObjectPtr text = QVStylev1::newText(params);
    ASSERT_TRUE(text);
    EXPECT_EQ(textOf(text), "");
    EXPECT_DOUBLE_EQ(text->x(), 0);
    EXPECT_DOUBLE_EQ(text->y(), 0);
    EXPECT_DOUBLE_EQ(text->anchorX(), 0.5);
    EXPECT_DOUBLE_EQ(text->anchorY(), 0.5);
    EXPECT_EQ(text->get("size"), Value(18));
    EXPECT_EQ(params->get("referencePoint"), Value(qv::kCenterReferencePoint)) << "the caller's record is completed";
    EXPECT_FALSE(params->has("anchorX")) << "and gains this module's defaults only";
}

TEST_F(QVStylev1Test, TheGamesStyleGroupAsDefaultStopsTextsGradientsAndParallax) {
    EXPECT_EQ(QVStylev1::defaultStyleSheet(), qv::configQVStyle());
    EXPECT_EQ(assertionOf([] { QVStylev1::newText(nullptr); }),
              "ERROR : QVStyle : newText - Style ID 1 gave rise to non-table style nil");
    for (const char* field : {"gradient", "parallax"}) {
        std::string message = assertionOf([field] {
            if (std::string(field) == "gradient")
                QVStylev1::newGradient(nullptr);
            else
                QVStylev1::newParallax(nullptr);
        });
        EXPECT_THAT(message, StartsWith("ERROR : QVStyle : getStyleSheet - default style sheet "));
        EXPECT_THAT(message, HasSubstr(std::string("has the value nil in the field \"") + field +
                                       "\", expected a table instead"));
    }
}

TEST_F(QVStylev1Test, RefusedDefaultStyleSheetsLeaveTheDefaultUnchanged) {
    TablePtr sheet = legacySheet();
    QVStylev1::configureDefaultStyleSheet(Value(sheet));
    qv::ModuleRegistry::shared().registerModule(kNotASheetModule, [](const std::string&) { return Value(7); });
    EXPECT_EQ(assertionOf([] { QVStylev1::configureDefaultStyleSheet(Value(kNotASheetModule)); }),
              "ERROR : QVStyle : configureDefaultStyleSheet - module path \"test.notASheet\" returned 7 instead of "
              "a table");
    EXPECT_EQ(assertionOf([] { QVStylev1::configureDefaultStyleSheet(Value(5)); }),
              "ERROR : QVStyle : configureDefaultStyleSheet - expected a table or a path, got 5 instead");
    EXPECT_EQ(QVStylev1::defaultStyleSheet(), sheet);
}

TEST_F(QVStylev1Test, ShadowStylesAndStyleBuilders) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    DisplayObjectPtr text = QVStylev1::newText(Table::of({{"style", "lostShadow"}, {"label", "hi"}}));
    EXPECT_TRUE(logged("WARNING : QVStyle : newText (shadow) - Style Id \"glow\" gave rise to non-table style nil"));
    EXPECT_FALSE(std::dynamic_pointer_cast<qv::ShadowText>(text)) << "built without a shadow";
    EXPECT_EQ(textOf(text), "hi");

    EXPECT_EQ(assertionOf([] { QVStylev1::newText(Table::of({{"style", "numberShadow"}})); }),
              "ERROR : QVStyle : newText (shadow) - Style ID \"broken\" gave rise to non-table style 5");
    EXPECT_THAT(assertionOf([] {
                    QVStylev1::newText(Table::of({{"style", Value([](const Args&) { return Args{}; })}}));
                }),
                HasSubstr("returned nil instead of a table!"));

    TablePtr shadowed = Table::of({{"size", 14},
                                   {"shadowStyle", record({{"size", 14}, {"color", colour(0, 0, 0)}})},
                                   {"shadowOffset", record({{"x", 2}, {"y", 2}})}});
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::ShadowText>(QVStylev1::newText(Table::of({{"style", Value(shadowed)}}))));
    EXPECT_FALSE(std::dynamic_pointer_cast<qv::ShadowText>(
        QVStylev1::newAlignedText(Table::of({{"style", Value(shadowed)}}))))
        << "an aligned text never has a shadow";
    EXPECT_TRUE(shadowed->has("shadowStyle")) << "the style is used as found";
}

// ---- images and tiles --------------------------------------------------------------------------

TEST_F(QVStylev1Test, TilesAreLaidUntilBothTheSizeAndTheCountAreReached) {
    int built = 0;
    Value builder([&built](const Args&) -> Args {
        ++built;
        return {Value(qv::QVStylev1::newImage(fileImage(30, 30)))};
    });
    struct Case {
        const char* what;
        TablePtr params;
        std::size_t tiles;
        double width;
    };
    const Case cases[] = {
        {"squeezed to the width", Table::of({{"image", fileImage(30, 30)}, {"width", 100}}), 4, 100},
        {"counted tiles at their own size",
         Table::of({{"image", fileImage(30, 30)}, {"horizontalTiles", 3}, {"constrainScale", true}}), 3, 90},
        {"a builder is called once per tile", Table::of({{"image", builder}, {"width", 60}}), 2, 60},
    };
    for (const auto& c : cases) {
        auto tiled = QVStylev1::newTiledImage(c.params);
        EXPECT_EQ(tiled->images.size(), c.tiles) << c.what;
        EXPECT_NEAR(tiled->contentWidth(), c.width, 1e-6) << c.what;
    }
    EXPECT_EQ(built, 2);
    EXPECT_EQ(assertionOf([] {
                  QVStylev1::newTiledImage(Table::of({{"image", fileImage(30, 30)}, {"width", 100}, {"tileOffsetX", -30}}));
              }),
              "ERROR: Style : addNewHorizontalLine - tileOffsetX + tile width is negative");
    EXPECT_FALSE(QVStylev1::newImage(record({{"name", "tile30.png"}, {"color", colour(1, 0, 0)}})))
        << "no sheet and no size: nothing";
}

// ---- frames ------------------------------------------------------------------------------------

TEST_F(QVStylev1Test, BoxesInsetTheirBackgroundAndFindInnerStylesInTheDefaultSheet) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    TablePtr sheet = Table::of({{"box", record({{"framed", record({{"background", "blue"},
                                                                   {"border", "edge"},
                                                                   {"inset", record({{"left", 10},
                                                                                     {"top", 5},
                                                                                     {"right", 30},
                                                                                     {"bottom", 15}})}})}})}});
    auto box = QVStylev1::newBox(
        Table::of({{"style", "framed"}, {"styleSheet", Value(sheet)}, {"width", 200}, {"height", 100}}));
    ASSERT_TRUE(box->background) << "the background id is found in the default stylesheet";
    EXPECT_DOUBLE_EQ(box->background->contentWidth(), 160);
    EXPECT_DOUBLE_EQ(box->background->contentHeight(), 80);
    EXPECT_DOUBLE_EQ(box->background->x(), -10);
    EXPECT_DOUBLE_EQ(box->background->y(), -5);
    ASSERT_TRUE(box->border);

    auto border = QVStylev1::newBorder(Table::of({{"style", "edge"}, {"width", 300}, {"height", 100}}));
    auto group = std::dynamic_pointer_cast<engine::Group>(border);
    ASSERT_EQ(group->numChildren(), 2);
    DisplayObjectPtr top = group->child(2);
    EXPECT_DOUBLE_EQ(top->contentWidth(), 260);
    EXPECT_DOUBLE_EQ(top->x(), 0);
}

TEST_F(QVStylev1Test, HoldersKeepARightAnchoredEdgeAndStyleRecordsGainTheirKeys) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    TablePtr holderStyle = Table::of(
        {{"image", fileImage(120, 40)}, {"text", 1}, {"referencePoint", qv::kCenterRightReferencePoint}, {"xOffset", 50}});
    auto holder = QVStylev1::newHolder(Table::of({{"style", Value(holderStyle)}, {"label", "7"}}));
    const double right = holder->label->contentBounds().xMax;
    holder->setValue("123456");
    EXPECT_EQ(textOf(holder->label), "123456");
    EXPECT_NEAR(holder->label->contentBounds().xMax, right, 1e-6);
    EXPECT_EQ(holderStyle->get("yOffset"), Value(0));

    TablePtr centred = Table::of({{"image", fileImage(120, 40)}, {"text", 1}});
    QVStylev1::newHolder(Table::of({{"style", Value(centred)}}));
    EXPECT_EQ(centred->get("referencePoint"), Value(qv::kCenterReferencePoint));
    TablePtr headerStyle = Table::of({{"image", fileImage(200, 40)}, {"text", 1}});
    auto header = QVStylev1::newHeader(Table::of({{"style", Value(headerStyle)}, {"label", "Top"}}));
    EXPECT_EQ(headerStyle->get("xOffset"), Value(0));
    EXPECT_EQ(headerStyle->get("yOffset"), Value(0));
    EXPECT_EQ(textOf(header->label), "Top");
}

// ---- buttons and scrolling ---------------------------------------------------------------------

TEST_F(QVStylev1Test, ButtonParamsTakeTheSheetFramesOrTheStylesSizeAndColours) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    TablePtr plain = QVStylev1::getButtonParamsForStyle(Value("plain"));
    EXPECT_EQ(plain->get("width"), Value(120));
    EXPECT_EQ(plain->get("height"), Value(40));
    EXPECT_TRUE(plain->get("defaultColor").isTable());
    EXPECT_TRUE(plain->get("overColor").isTable());
    EXPECT_FALSE(plain->has("defaultIndex"));
    EXPECT_FALSE(plain->has("overIndex"));

    TablePtr framed = QVStylev1::getButtonParamsForStyle(Value("framed"));
    EXPECT_EQ(framed->get("defaultIndex"), Value(2));
    EXPECT_EQ(framed->get("overIndex"), Value(1));
    EXPECT_EQ(framed->get("width"), Value(64)) << "the default frame's source size, not the style's";
    EXPECT_EQ(framed->get("height"), Value(64));
}

TEST_F(QVStylev1Test, ButtonsAndStateButtonsArePlacedAndHandedTheirHandlers) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    Value handler([](const Args&) { return Args{}; });
    auto button = QVStylev1::newButton(Table::of({{"style", "plain"}, {"label", "Go"}}));
    EXPECT_DOUBLE_EQ(button->x(), metrics().centerX);
    EXPECT_DOUBLE_EQ(button->y(), metrics().centerY);
    EXPECT_EQ(button->getLabel(), "Go");
    EXPECT_EQ(button->kind(), qv::WidgetButton::Kind::Shape);
    auto framed = QVStylev1::newButton(Table::of({{"style", "framed"}}));
    EXPECT_EQ(framed->kind(), qv::WidgetButton::Kind::ImageSheet);
    EXPECT_TRUE(QVStylev1::newButtonParams(Table::of({{"style", "plain"}, {"onReleaseOutside", handler}}))
                    ->get("onReleaseOutside")
                    .isFunction());

    TablePtr params = Table::of(
        {{"states", Value(Table::list({record({{"style", "plain"}, {"state", "on"}, {"onReleaseOutside", handler}}),
                                       record({{"style", "framed"}, {"state", "off"}})}))}});
    auto stateButton = QVStylev1::newStateButton(params);
    EXPECT_DOUBLE_EQ(stateButton->x(), 0);
    EXPECT_DOUBLE_EQ(stateButton->y(), 0);
    EXPECT_EQ(stateButton->numberOfStates(), 2);
    for (const Value& state : params->get("states").asTable()->listValues())
        EXPECT_FALSE(state.asTable()->has("onReleaseOutside"));
    EXPECT_EQ(stateButton->currentState(), Value("on"));
}

TEST_F(QVStylev1Test, ScrollAndTableViewsTakeTheirStylesKeys) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    TablePtr scroll = Table::of({{"style", "plain"}, {"maskFile", "mask.png"}, {"width", 100}, {"height", 80}});
    ASSERT_TRUE(QVStylev1::newScrollView(scroll));
    EXPECT_FALSE(scroll->has("maskFile")) << "the style has none, so the caller's is dropped";
    EXPECT_EQ(scroll->get("hideBackground"), Value(true));

    Value items([](const Args&) -> Args { return {Value(engine::newRect(nullptr, 0, 0, 40, 30))}; });
    EXPECT_FALSE(QVStylev1::newTableView(Table::of({{"style", "odd"}, {"numItems", 2}, {"itemCallback", items}})));
    TablePtr list = Table::of({{"style", "list"}, {"numItems", 2}, {"itemCallback", items}, {"leftBorder", 12}});
    EXPECT_TRUE(QVStylev1::newTableView(list));
    EXPECT_FALSE(list->has("leftBorder")) << "the style's leftBorder, none here, replaces the caller's";
    EXPECT_EQ(list->get("centerX"), Value(metrics().centerX));
}

// ---- level bar, page marker, state image -------------------------------------------------------

TEST_F(QVStylev1Test, ALevelBarIsBusyUntilItsFirstMovementEnds) {
    auto bar = makeBar(40);
    EXPECT_TRUE(bar->isBusy);
    bar->setPercentComplete(60);
    EXPECT_EQ(bar->actionBuffer.size(), 1u) << "a request made at once waits for the initial move";
    advanceTo(10);
    EXPECT_TRUE(bar->actionBuffer.empty());
    advanceTo(240);
    EXPECT_TRUE(bar->isBusy) << "40 % to 60 % takes 240 ms";
    advanceTo(250);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -40);
    bar->setPercentComplete(20);
    advanceTo(260);
    EXPECT_FALSE(bar->isBusy) << "a move down jumps at the next frame";
    EXPECT_DOUBLE_EQ(bar->fill->x(), -80);

    auto still = makeBar(0, 0);
    bool called = false;
    still->setPercentComplete(Value(50), Value([&called](const Args&) {
                                  called = true;
                                  return Args{};
                              }));
    advanceTo(1000);
    EXPECT_TRUE(called);
    EXPECT_DOUBLE_EQ(still->fill->x(), 0) << "minX = maxX = 0 never moves";
}

TEST_F(QVStylev1Test, LevelUpFillsShowsTheLevelAndDropsBackToEmpty) {
    auto bar = makeBar(30);
    advanceTo(10);
    bar->levelUp(5);
    advanceTo(10 + 830);
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 01");
    advanceTo(10 + 840);
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 05");
    advanceTo(10 + 850);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -100);
    EXPECT_FALSE(bar->isBusy);
}

TEST_F(QVStylev1Test, AStoppedLevelBarTakesRequestsAgain) {
    auto bar = makeBar(0);
    advanceTo(10);
    bar->setPercentComplete(80);
    bar->setPercentComplete(90);
    advanceTo(100);
    bar->stop();
    EXPECT_FALSE(bar->isBusy);
    EXPECT_TRUE(bar->actionBuffer.empty()) << "the deferred request is dropped";
    bar->setPercentComplete(50);
    EXPECT_TRUE(bar->isBusy);
    advanceTo(2000);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -50);
}

TEST_F(QVStylev1Test, PageMarkersAndStateImages) {
    QVStylev1::configureDefaultStyleSheet(Value(legacySheet()));
    auto lone = QVStylev1::newPageMarker(Table::of({{"pageNumber", 0}}));
    EXPECT_TRUE(lone->markers.empty());
    EXPECT_EQ(lone->numChildren(), 1) << "only the current marker";
    EXPECT_DOUBLE_EQ(lone->y(), metrics().screenBottom);

    auto marker = QVStylev1::newPageMarker(Table::of({{"pageNumber", 3}}));
    marker->setIndex(3);
    EXPECT_DOUBLE_EQ(marker->currentMarker->x(), 20);
    for (int index : {0, 4}) {
        marker->setIndex(index);
        EXPECT_DOUBLE_EQ(marker->currentMarker->x(), 20) << index;
    }

    auto image = QVStylev1::newStateImage(Table::of({{"imageSheet", "sheet.png"},
                                                      {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                                                      {"states", record({{"on", "plain"}, {"off", "tile"}})}}));
    image->setImageState(Value("off"));
    EXPECT_EQ(image->imageState, Value("off"));
    EXPECT_EQ(image->sheetFrame(), 3);
}

} // namespace
