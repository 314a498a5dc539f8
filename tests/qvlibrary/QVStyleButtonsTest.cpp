/*
 * Turns style records into button parameters and widgets and checks which values win: those of the
 * style, of the caller or of the sheet's frames. getButtonParamsForStyle resolves a style into a
 * copy with the sheet and frame numbers filled in, and newButton, newStateButton and newStateImage
 * build display objects from such styles and sheets. The helpers supply the three kinds of style:
 * two-frame, nine-part and text-only. Touches go through the fixture's runtime, while localization
 * and modules use shared registries that the test concerned has to put back.
 */
#include "qvlibrary/QVStyleButtons.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVStyle;

// The helpers return new tables on each call, so a test may change a style without affecting
// another one.
class QVStyleButtonsTest : public qvdisplaytest::DisplayFixture {
protected:
    // A two-frame style on the fixture's sheet: "trimmed" (50 x 40 drawn, 64 x 64 untrimmed)
    // released, "plain" pressed.
    static TablePtr twoFrameStyle() {
        // Width 10 and height 12 differ from the frame's 64 x 64 on purpose: a result of 64 can
        // then come only from the sheet.
        return Table::of({{"imageSheet", "sheet.png"},
                          {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                          {"defaultImage", "trimmed"},
                          {"overImage", "plain"},
                          {"width", 10},
                          {"height", 12},
                          {"labelWidth", 30},
                          {"font", "DejaVuSans"},
                          {"fontSize", 12}});
    }
    // A nine-part style: every part the "tile" frame, pressed parts "plain".
    static TablePtr ninePartStyle() {
        // The size is needed here because nine parts are stretched to fit, so no single frame
        // gives the size of the button.
        TablePtr s = Table::of({{"imageSheet", "sheet.png"},
                                {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                                {"width", 120},
                                {"height", 80}});
        // Each part name yields two keys, for example "topLeftImage" and "topLeftOverImage".
        for (const char* part : {"middle", "topLeft", "topMiddle", "topRight", "middleRight", "bottomRight",
                                 "bottomMiddle", "bottomLeft", "middleLeft"}) {
            s->set(std::string(part) + "Image", "tile");
            s->set(std::string(part) + "OverImage", "plain");
        }
        return s;
    }
    // A text-only style.
    static TablePtr textStyle(TablePtr extra = nullptr) {
        // Entries in `extra` are set last, so they replace a default of the same name.
        TablePtr s = Table::of({{"textOnly", true}, {"font", "DejaVuSans"}, {"fontSize", 12}});
        if (extra)
            for (const auto& [k, v] : *extra)
                s->set(k, v);
        return s;
    }

    // Returns the assertion's message, or "no error" if the call goes through. Exceptions of other
    // types are not caught and fail the test.
    static std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const qv::AssertionError& e) {
            return e.what();
        }
        return "no error";
    }

    void tap(double x, double y) { testsupport::touchAt(runtime, x, y); }
};

TEST_F(QVStyleButtonsTest, TwoFrameStyleTakesItsDefaultFramesSize) {
    TablePtr style = twoFrameStyle();
    TablePtr params = QVStyle::getButtonParamsForStyle(Value(style));
    // Frames are numbered by their place in the sheet: "plain" is 1, "trimmed" is 2 and "tile" is
    // 3. The other tests rely on the same numbers.
    EXPECT_EQ(params->get("defaultFrame"), Value(2));
    EXPECT_EQ(params->get("overFrame"), Value(1));
    EXPECT_EQ(params->get("width"), Value(64)) << "the untrimmed size of the default frame";
    EXPECT_EQ(params->get("height"), Value(64));
    EXPECT_EQ(params->get("labelWidth"), Value(30));
    EXPECT_TRUE(params->get("sheet").asObjectOf<engine::ImageSheet>());
    // A deep copy: the style itself is untouched.
    EXPECT_NE(params, style);
    // The size and the sheet were written into the copy only. If they reached the style, a later
    // button made from it would start from altered values.
    EXPECT_EQ(style->get("width"), Value(10));
    EXPECT_FALSE(style->has("sheet"));

    auto button = QVStyle::newButton(Table::of({{"style", Value(style)}, {"x", 100}, {"y", 50}}));
    // Having both a default and an over image selects the plain sheet button rather than the
    // nine-part one.
    EXPECT_EQ(button->kind(), qv::WidgetButton::Kind::ImageSheet);
    EXPECT_DOUBLE_EQ(button->x(), 100);
    EXPECT_DOUBLE_EQ(button->y(), 50);
}

TEST_F(QVStyleButtonsTest, NinePartStyleLooksUpEighteenFramesAndTakesTheCallersSize) {
    TablePtr params = QVStyle::getButtonParamsForStyle(Value(ninePartStyle()));
    for (const char* part : {"middle", "topLeft", "topMiddle", "topRight", "middleRight", "bottomRight",
                             "bottomMiddle", "bottomLeft", "middleLeft"}) {
        // Nine parts in two looks give the eighteen frames: "tile" is frame 3 for the released
        // look and "plain" is frame 1 for the pressed one.
        EXPECT_EQ(params->get(std::string(part) + "Frame"), Value(3)) << part;
        EXPECT_EQ(params->get(std::string(part) + "OverFrame"), Value(1)) << part;
    }
    // No single default frame exists, so the style's own 120 is kept and not replaced by a frame's
    // size.
    EXPECT_FALSE(params->has("defaultFrame"));
    EXPECT_EQ(params->get("width"), Value(120));

    auto styled = QVStyle::newButton(Table::of({{"style", Value(ninePartStyle())}}));
    EXPECT_EQ(styled->kind(), qv::WidgetButton::Kind::NineSlice);
    EXPECT_DOUBLE_EQ(styled->contentWidth(), 120);
    // A size given by the caller beats the style's: 200 x 60 instead of 120 x 80.
    auto sized =
        QVStyle::newButton(Table::of({{"style", Value(ninePartStyle())}, {"width", 200}, {"height", 60}}));
    EXPECT_DOUBLE_EQ(sized->contentWidth(), 200);
    EXPECT_DOUBLE_EQ(sized->contentHeight(), 60);
}

TEST_F(QVStyleButtonsTest, MissingFramesStop) {
    const std::string prefix = "ERROR : QVStyle : Cant find button image frame\n";
    TablePtr noOver = twoFrameStyle();
    // Removing one image changes how the style is read. It is now searched for nine parts, and the
    // first one looked up, the middle, is absent, so the message names the key "middleImage"
    // instead of an image.
    noOver->remove("overImage"); // a sheet without both frames is a nine-part style
    TablePtr unknown = twoFrameStyle();
    // The key is present but the sheet has no frame of that name, so the message gives the name
    // itself.
    unknown->set("overImage", "nosuch");
    TablePtr ninePartGap = ninePartStyle();
    // Only one of the eighteen names is wrong, which shows that the pressed parts are looked up as
    // well.
    ninePartGap->set("bottomLeftOverImage", "gone");
    struct Case {
        TablePtr style;
        std::string name;
    };
    for (const Case& c :
         {Case{noOver, "nil (middleImage)"}, Case{unknown, "nosuch"}, Case{ninePartGap, "gone"}})
        EXPECT_EQ(errorOf([&] { QVStyle::getButtonParamsForStyle(Value(c.style)); }), prefix + c.name);
}

TEST_F(QVStyleButtonsTest, LocalizedStyleTakesTheLocalesSheetWhenItHasBothFrames) {
    // The Portuguese sheet holds both frames of the two-frame style, its "trimmed" frame at 80 x 30.
    const std::string config = qv::configQV().libConfigPath + "QVI18nConfig";
    // The locale's sheet description is the ordinary module name with the locale's prefix in
    // front.
    const std::string ptInfo = std::string("localization.pt.") + qvdisplaytest::kSheetInfoModule;
    auto& modules = qv::ModuleRegistry::shared();
    TablePtr i18nConfig = Table::of(
        {{"supportedLocales", Value(Table::of({{"pt", true}, {"en", true}}))}, {"currentLocale", "pt"}});
    // The loader captures the shared table pointer by value, so the table lives as long as the
    // registration does.
    modules.registerModule(config, [i18nConfig](const std::string&) { return Value(i18nConfig); });
    // The second frame is drawn 50 x 30 but has a source size of 80 x 30. Neither number equals
    // the 64 of the ordinary sheet, so the checks below can tell which sheet and which size were
    // used.
    TablePtr ptDescriptor = qvdisplaytest::makeDescriptor(
        Table::list({Value(Table::of({{"name", "plain"}, {"x", 0}, {"y", 0}, {"width", 64}, {"height", 64}})),
                     Value(Table::of({{"name", "trimmed"},
                                      {"x", 64},
                                      {"y", 0},
                                      {"width", 50},
                                      {"height", 30},
                                      {"sourceWidth", 80},
                                      {"sourceHeight", 30}}))}),
        128, 64);
    modules.registerModule(ptInfo, [ptDescriptor](const std::string&) { return Value(ptDescriptor); });
    // The folder has to exist before the image is written into it.
    std::filesystem::create_directories(resource("localization/pt"));
    qvdisplaytest::writePng(resource("localization/pt/sheet.png"), 128, 64,
                            [](int, int) -> Uint32 { return 0xFFFFFFFF; });
    qv::QVI18n& i18n = qv::QVI18n::shared();
    // Localization is set up again only now, after the config module is registered, because the
    // current locale "pt" comes from that module.
    i18n.reset();
    i18n.setup();

    TablePtr style = twoFrameStyle();
    style->set("localize", true);
    TablePtr params = QVStyle::getButtonParamsForStyle(Value(style));
    EXPECT_EQ(params->get("width"), Value(80)) << "the size of the locale's default frame";
    EXPECT_EQ(params->get("height"), Value(30));
    // The resolved copy names the locale's file, while the style keeps the plain name and can be
    // resolved again under another locale.
    EXPECT_EQ(params->get("imageSheet"), Value("localization/pt/sheet.png"));
    EXPECT_TRUE(qv::isImageSheetCached("localization/pt/sheet.png"));
    EXPECT_EQ(style->get("imageSheet"), Value("sheet.png")) << "the style itself is not localized";

    // A locale sheet that lacks a frame of the style is not used.
    TablePtr other = twoFrameStyle();
    // The Portuguese sheet has "trimmed" but no "tile". One missing frame rules out the whole
    // sheet, so the ordinary one is used and the width is 64 again, not 80.
    other->set("overImage", "tile");
    other->set("localize", true);
    EXPECT_EQ(QVStyle::getButtonParamsForStyle(Value(other))->get("width"), Value(64));

    // The registry and the localization object are shared by the process. Both modules are
    // unregistered and unrequired before the last setup, so that it does not pick up the
    // Portuguese settings for later tests.
    modules.unregisterModule(config);
    modules.unregisterModule(ptInfo);
    qv::unrequire(config);
    qv::unrequire(ptInfo);
    i18n.reset();
    i18n.setup();
}

TEST_F(QVStyleButtonsTest, StylesResolveThroughTheButtonsCategory) {
    // A style sheet groups styles by category, and a button style named "ok" is searched for under
    // "buttons".
    TablePtr sheet = Table::of({{"buttons", Value(Table::of({{"ok", Value(textStyle())}}))}});
    TablePtr params = QVStyle::getButtonParamsForStyle("ok", Value(sheet));
    EXPECT_EQ(params->get("textOnly"), Value(true));
    // A text-only style has no images, so no sheet is attached.
    EXPECT_TRUE(params->get("sheet").isNil());

    EXPECT_EQ(
        errorOf([&] { QVStyle::getButtonParamsForStyle("missing", Value(sheet)); }),
        "ERROR : QVStyle : getButtonParamsForStyle - Style ID \"missing\" gave rise to non-table style nil");
    // A stylesheet without the category stops even for a style record.
    TablePtr noButtons = Table::of({{"text", Value(Table::make())}});
    // Only the beginning of the message is compared. The style is given as a record and needs no
    // lookup, yet the sheet is still checked for its category.
    EXPECT_NE(
        errorOf([&] {
            QVStyle::newButton(Table::of({{"style", Value(textStyle())}, {"styleSheet", Value(noButtons)}}));
        }).find("ERROR : QVStyle : getStyleSheet - style sheet"),
        std::string::npos);
}

TEST_F(QVStyleButtonsTest, NewButtonFillsTheCallersRecordAndReplacesTheStylesHandlers) {
    std::vector<std::string> calls;
    // Makes handlers that log their name, so the test can tell the style's handlers from the
    // caller's.
    auto handler = [&calls](const std::string& name) {
        return Value([&calls, name](const Args&) {
            calls.push_back(name);
            return Args{};
        });
    };
    // The style brings both handlers and a label, each of which must lose against the caller's
    // parameters.
    TablePtr style = textStyle(Table::of({{"onRelease", handler("style release")},
                                          {"onPress", handler("style press")},
                                          {"label", "from style"}}));
    // Only onRelease is given. The missing onPress, label and id show what newButton does with
    // absent entries.
    TablePtr params =
        Table::of({{"style", Value(style)}, {"onRelease", handler("release")}, {"x", 160}, {"y", 240}});
    auto button = QVStyle::newButton(params);
    // The defaults are written into the caller's own table: "bt" as the id and an empty text as
    // the label. That empty label then counts as given and hides "from style".
    EXPECT_EQ(params->get("id"), Value("bt"));
    EXPECT_EQ(params->get("label"), Value(""));
    EXPECT_EQ(button->id(), "bt");
    EXPECT_EQ(button->getLabel(), "") << "the parameters' label replaces the style's";

    button->setLabel("Play");
    tap(160, 240);
    // The caller gave no press handler, and the style's is not used as a fallback. A handler kept
    // only in the style would therefore never run for a button made this way.
    EXPECT_EQ(calls, (std::vector<std::string>{"release"})) << "the style's press handler is not used";
}

TEST_F(QVStyleButtonsTest, LabelBoxAndAlignmentFromParametersOrStyle) {
    // The label of a left-aligned label sits left of the look's centre; a centred one on it.
    auto labelOffset = [](const qv::WidgetButton& b) { return b.label()->x() - b.view()->x(); };
    // Alignment and label height are put into the style alone, so the effect on the two kinds of
    // button can be compared.
    TablePtr leftStyle = twoFrameStyle();
    leftStyle->set("labelAlign", "left");
    leftStyle->set("labelHeight", 20);

    auto button = QVStyle::newButton(Table::of({{"style", Value(leftStyle)}, {"label", "Go"}}));
    EXPECT_DOUBLE_EQ(labelOffset(*button), 0) << "newButton ignores the style's alignment";

    // The entry contradicts its style in label width, alignment and width: 90 against 30, "right"
    // against "left", and 300 against the frame's 64. For a state the style and the frame win all
    // three.
    TablePtr entries = Table::list({Value(Table::of({{"style", Value(leftStyle)},
                                                     {"label", "Go"},
                                                     {"labelWidth", 90},
                                                     {"labelAlign", "right"},
                                                     {"width", 300}}))});
    TablePtr params = Table::of({{"states", Value(entries)}});
    auto stateButton = QVStyle::newStateButton(params);
    auto first = stateButton->buttons().at(0);
    // A negative offset means the label sits to the left of the centre, as the style asks, and not
    // to the right, as the entry does.
    EXPECT_LT(labelOffset(*first), 0) << "a state takes the style's alignment";
    // newStateButton stores the resolved options back into the caller's record, so they can be
    // read from there.
    TablePtr options = params->get("states").asTable()->get(1).asTable();
    EXPECT_EQ(options->get("labelWidth"), Value(30)) << "the style's label box wins for a state";
    EXPECT_EQ(options->get("labelHeight"), Value(20));
    EXPECT_EQ(options->get("width"), Value(64)) << "a state's size is its frame's";
}

TEST_F(QVStyleButtonsTest, StateButtonOfTwoStylesShowsTheInitialValue) {
    std::vector<std::string> calls;
    // State 1 carries true and state 2 carries false, and the initial value false must select the
    // second one. Only that state has a release handler.
    TablePtr params = Table::of(
        {{"states", Value(Table::list(
                        {Value(Table::of({{"style", Value(textStyle())}, {"label", "On"}, {"state", true}})),
                         Value(Table::of({{"style", Value(textStyle())},
                                          {"label", "Off"},
                                          {"state", false},
                                          {"onRelease", Value([&calls](const Args&) {
                                               calls.push_back("off released");
                                               return Args{};
                                           })}}))}))},
         {"initialState", false},
         {"x", 160},
         {"y", 240}});
    // Keeps hold of the original list, because newStateButton puts a different table under
    // "states".
    TablePtr callersEntries = params->get("states").asTable();
    auto button = QVStyle::newStateButton(params);
    EXPECT_EQ(button->currentStateIndex(), 2);
    EXPECT_FALSE(button->buttons()[0]->isVisible());
    EXPECT_EQ(button->currentStateButton()->getLabel(), "Off");
    EXPECT_DOUBLE_EQ(button->x(), 160);
    // The caller's entries gained the defaults; its states list is now the resolved options.
    EXPECT_EQ(callersEntries->get(1).asTable()->get("id"), Value("bt"));
    TablePtr resolved = params->get("states").asTable();
    EXPECT_NE(resolved, callersEntries);
    // The value false has to survive the resolving as a real value. If it were dropped as empty,
    // the initial state could not be found.
    EXPECT_EQ(resolved->get(2).asTable()->get("state"), Value(false));
    // Both looks lie at the same point, but only the visible "Off" button takes the touch.
    tap(160, 240);
    EXPECT_EQ(calls, (std::vector<std::string>{"off released"}));
}

TEST_F(QVStyleButtonsTest, StateImageSwitchesFrames) {
    // Here "states" maps a state value to a frame name. One key is the boolean true, next to the
    // text keys "on" and "off".
    TablePtr params =
        Table::of({{"imageSheet", "sheet.png"},
                   {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                   {"states", Value(Table::of({{"on", "plain"}, {"off", "tile"}, {true, "trimmed"}}))},
                   {"initialState", "off"}});
    auto image = QVStyle::newStateImage(params);
    // "off" stands for "tile", the third frame of the sheet.
    EXPECT_EQ(image->sheetFrame(), 3);
    EXPECT_EQ(image->imageState, Value("off"));
    EXPECT_TRUE(image->setImageState("on"));
    EXPECT_EQ(image->sheetFrame(), 1);
    EXPECT_EQ(image->imageState, Value("on"));
    // The text "true" and the value true are different states.
    EXPECT_EQ(image->stateToSequenceKey->get(true), Value("true"));
    // Text states are stored with quotes around them and other values without. The text "true"
    // would thus get a key different from that of the value true, and the two cannot collide.
    EXPECT_EQ(image->stateToSequenceKey->get("on"), Value("\"on\""));
    EXPECT_TRUE(image->setImageState(true));
    EXPECT_EQ(image->sheetFrame(), 2);
    // Only the boolean true was registered, so the text is refused with false, as is a name that
    // does not occur. The image stays in its last valid state.
    EXPECT_FALSE(image->setImageState("true"));
    EXPECT_FALSE(image->setImageState("elsewhere"));
    EXPECT_EQ(image->imageState, Value(true)) << "an unknown state changes nothing";

    // The frame name is looked up while the image is being built, so an unknown one stops
    // construction and not a later switch to that state.
    TablePtr bad = Table::of({{"imageSheet", "sheet.png"},
                              {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                              {"states", Value(Table::of({{"on", "nosuch"}}))}});
    EXPECT_EQ(errorOf([&] { QVStyle::newStateImage(bad); }),
              "ERROR : QVStyle : newStateImage - cant find image \"nosuch\"");
}

} // namespace
