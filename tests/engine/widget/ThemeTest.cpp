/*
 * Tests how widgets read the active theme: finding a control's record, resolving its sheet
 * descriptor, turning frame names into indices and loading the image sheet. A record's "data"
 * entry leads to the descriptor, which may be a table, a module name passed to a replaceable
 * resolver, or a finished image sheet. Lookups that find nothing give null, nil or an empty
 * optional and do not throw. The theme and the resolver are shared state, so the fixture resets
 * both after a test.
 */
#include "engine/widget/Theme.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::widget;

namespace {

class WidgetThemeTest : public testing::Test {
protected:
    ~WidgetThemeTest() override {
        setTheme(nullptr);
        resetDescriptorResolver();
    }

    // A descriptor record in the form sheet descriptors take: frames under getSheet() and a
    // getFrameIndex method that is called with the descriptor first.
    static TablePtr methodDescriptor(std::vector<Value>* selves = nullptr) {
        // Two 4 x 4 frames side by side fill the 8 x 4 sheet that the options declare.
        auto frames = Table::list({Value(Table::of({{"x", 0}, {"y", 0}, {"width", 4}, {"height", 4}})),
                                   Value(Table::of({{"x", 4}, {"y", 0}, {"width", 4}, {"height", 4}}))});
        auto options = Table::of({{"frames", frames}, {"sheetContentWidth", 8}, {"sheetContentHeight", 4}});
        auto descriptor = Table::make();
        // The options are captured by value, so the record lives as long as the descriptor that
        // returns it.
        descriptor->set("getSheet", Value([options](const Args&) { return Args{Value(options)}; }));
        // Argument 0 is the descriptor and argument 1 the frame name, as in a method call. Frame
        // indices count from 1, and an empty result means the name is unknown. When selves is
        // given, the first argument is kept there for the test to inspect.
        descriptor->set("getFrameIndex", Value([selves](const Args& args) {
                            if (selves) selves->push_back(args.at(0));
                            const std::string name = args.at(1).asString();
                            if (name == "button_up") return Args{Value(1)};
                            if (name == "button_down") return Args{Value(2)};
                            return Args{};
                        }));
        return descriptor;
    }

    // The form without any methods: a name's index is its place in the frames list, so button_down
    // is 2.
    static TablePtr namedFramesDescriptor() {
        return Table::of({{"frames", Table::list({Value(Table::of({{"name", "button_up"}})),
                                                  Value(Table::of({{"name", "button_down"}}))})}});
    }
};

TEST_F(WidgetThemeTest, TheActiveThemeGivesItsControlRecordsAndTellsWhetherItIsFlat) {
    EXPECT_EQ(theme(), nullptr);
    EXPECT_EQ(themeRecord("button"), nullptr);
    EXPECT_FALSE(isFlatTheme());

    auto button = Table::of({{"width", 180}, {"height", 50}});
    // The scrollView entry is text on purpose: an entry that is not a table must read as no
    // record, just like the missing slider.
    setTheme(Table::of({{"button", button}, {"scrollView", "not a record"}}));
    EXPECT_EQ(themeRecord("button"), button);
    EXPECT_EQ(themeRecord("scrollView"), nullptr);
    EXPECT_EQ(themeRecord("slider"), nullptr);
    EXPECT_FALSE(isFlatTheme());

    setTheme(Table::of({{"flat", true}}));
    EXPECT_TRUE(isFlatTheme());
    setTheme(nullptr);
    EXPECT_FALSE(isFlatTheme());
}

TEST_F(WidgetThemeTest, FrameLookupFindsNamedFramesInEveryDescriptorForm) {
    auto sheetOptionsOnly = Table::make();
    TablePtr named = namedFramesDescriptor();
    // Has getSheet but no getFrameIndex, so the lookup has to fall back on the names in the
    // returned frames list.
    sheetOptionsOnly->set("getSheet", Value([named](const Args&) { return Args{Value(named)}; }));
    struct Case {
        const char* what;
        Value descriptor;
        std::string name;
        std::optional<int> expected;
    };
    // Names must match in full: "button" is a miss although two frame names begin with it. A plain
    // text, a nil or an empty table as descriptor is a miss as well, not an error.
    const std::vector<Case> cases = {
        {"method, first frame", Value(methodDescriptor()), "button_up", 1},
        {"method, second frame", Value(methodDescriptor()), "button_down", 2},
        {"method, miss", Value(methodDescriptor()), "slider", std::nullopt},
        {"frames list, hit", Value(namedFramesDescriptor()), "button_down", 2},
        {"frames list, miss", Value(namedFramesDescriptor()), "button", std::nullopt},
        {"sheet options, hit", Value(sheetOptionsOnly), "button_down", 2},
        {"empty record", Value(Table::make()), "button_up", std::nullopt},
        {"a text", Value("button_up"), "button_up", std::nullopt},
        {"nil", Value(), "button_up", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameIndex(c.descriptor, c.name), c.expected) << c.what;
}

TEST_F(WidgetThemeTest, TheFrameIndexMethodIsCalledWithItsDescriptor) {
    std::vector<Value> selves;
    TablePtr descriptor = methodDescriptor(&selves);
    EXPECT_EQ(frameIndex(Value(descriptor), "button_down"), 2);
    ASSERT_EQ(selves.size(), 1u);
    // A call that left out the descriptor would shift the name into its place, so the recorded
    // first argument is compared with the descriptor itself.
    EXPECT_EQ(selves[0], Value(descriptor));
}

TEST_F(WidgetThemeTest, ThemeFramesAreLookedUpInTheRecordsOwnDescriptor) {
    // The entries cover a known name, an unknown name and a plain number. The number is returned
    // without asking the descriptor, which is why 7 comes back although the sheet has two frames.
    auto record = Table::of({{"data", methodDescriptor()},
                             {"defaultFrame", "button_up"},
                             {"overFrame", "button_down"},
                             {"middleFrame", "no_such_frame"},
                             {"topLeftFrame", 7}});
    EXPECT_EQ(themeFrame(record, "defaultFrame"), 1);
    EXPECT_EQ(themeFrame(record, "overFrame"), 2);
    EXPECT_EQ(themeFrame(record, "middleFrame"), std::nullopt); // a name the sheet lacks
    EXPECT_EQ(themeFrame(record, "topLeftFrame"), 7);           // an index stands as it is
    EXPECT_EQ(themeFrame(record, "bottomRightFrame"), std::nullopt);
    EXPECT_EQ(themeFrame(nullptr, "defaultFrame"), std::nullopt);
    // Without a descriptor, no name is found.
    EXPECT_EQ(themeFrame(Table::of({{"defaultFrame", "button_up"}}), "defaultFrame"), std::nullopt);
}

TEST_F(WidgetThemeTest, ADescriptorModuleNameGoesThroughTheResolver) {
    // Here "data" is a module name, so the descriptor has to come from the resolver before a frame
    // can be found.
    auto record = Table::of({{"data", "themes.buttonSheet"}, {"defaultFrame", "button_down"}});
    // The engine's own resolver resolves nothing.
    EXPECT_TRUE(themeDescriptor(record).isNil());
    EXPECT_EQ(themeFrame(record, "defaultFrame"), std::nullopt);

    TablePtr descriptor = namedFramesDescriptor();
    std::vector<std::string> asked;
    // Holds the locals by reference, so it may be used during this test body alone; the fixture's
    // destructor resets it afterwards.
    descriptorResolver() = [&](const std::string& name) {
        asked.push_back(name);
        return name == "themes.buttonSheet" ? Value(descriptor) : Value();
    };
    EXPECT_EQ(themeDescriptor(record), Value(descriptor));
    EXPECT_EQ(themeFrame(record, "defaultFrame"), 2);
    // Two entries, one from themeDescriptor and one from themeFrame: the resolver is asked anew on
    // each lookup, so a changed name or resolver takes effect at once.
    EXPECT_EQ(asked, (std::vector<std::string>{"themes.buttonSheet", "themes.buttonSheet"}));

    record->set("data", "themes.missing");
    EXPECT_TRUE(themeDescriptor(record).isNil());
}

TEST_F(WidgetThemeTest, TheThemeSheetIsLoadedFromTheSheetFileWithTheDescriptorsOptions) {
    testsupport::TempDir dir;
    files::configure({dir.path().string(), (dir.path() / "data").string()});
    // Drops textures loaded by earlier tests, so the sheet really comes from the file written
    // below.
    TextureCache::instance().clear();
    log::setConsoleEnabled(false);
    {
        // The image is 8 x 4 pixels to match the sheetContentWidth and sheetContentHeight in the
        // descriptor's options.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xffffffffu);
        ASSERT_EQ(IMG_SavePNG(s, dir.file("theme.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    auto record = Table::of({{"sheet", "theme.png"}, {"data", methodDescriptor()}});
    ImageSheetPtr sheet = themeSheet(record);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frameCount(), 2);
    // The local sheet pointer keeps the first result alive, so the second call has to return that
    // same object instead of building another.
    EXPECT_EQ(themeSheet(record), sheet); // loaded once while it lives

    // An image sheet given as the descriptor is the sheet, and names its frames.
    auto bySheet = Table::of({{"data", sheet}});
    EXPECT_EQ(themeSheet(bySheet), sheet);

    // A file name, a descriptor and a readable image are needed together; each of these records
    // lacks one of them and yields null.
    EXPECT_EQ(themeSheet(Table::of({{"data", methodDescriptor()}})), nullptr); // no sheet file
    EXPECT_EQ(themeSheet(Table::of({{"sheet", "theme.png"}})), nullptr);       // no descriptor
    EXPECT_EQ(themeSheet(Table::of({{"sheet", "absent.png"}, {"data", methodDescriptor()}})), nullptr);
    log::setConsoleEnabled(true);
}

} // namespace
