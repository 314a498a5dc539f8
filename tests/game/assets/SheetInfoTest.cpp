/*
 * Checks how sheet descriptors are loaded, indexed and turned into pictures, sprites and skeleton
 * attachments. A module name leads through the registry to a descriptor, a frame name to a
 * position in it counted from 1, and that position to what is drawn. Descriptor tables are shared
 * between callers, so the tests only read them. Two tests point the resource folder at temporary
 * files to feed in unusable input; one of them also replaces the log sink, and restores both
 * before it looks at the warnings.
 */
#include "game/assets/SheetInfo.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Capture.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Sprite.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "qvskeleton/QVSkeleton.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <SDL_image.h>
#include <filesystem>
#include <gmock/gmock.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using ::testing::HasSubstr;

namespace {

// Module names are paths with dots: assets.Cut.Cut-sheet stands for assets/Cut/Cut-sheet.json in
// the resource folder.
constexpr const char* kMascot = "assets.Character.Ladlewick_Character-sheet";
constexpr const char* kLobby = "assets.ContentLobby.ContentLobby-sheet";
constexpr const char* kGeneral = "assets.General.General-sheet";
constexpr const char* kMinigameHud = "assets.General.MinigameHud-sheet";

class SheetInfoTest : public gametest::AssetFixture {
protected:
    static TablePtr info(const std::string& module) { return qv::require(module).tableOr(); }
    // Empty when the sheet has no such frame, so a result must be checked before it is
    // dereferenced.
    static std::optional<int> index(const std::string& module, const std::string& frame) {
        return game::SheetInfo::getFrameIndex(info(module), frame);
    }
    // The three fields the style factory needs: the frame, the picture's path, and the module
    // whose descriptor locates the frame in that picture.
    static Value imageSpec(const std::string& module, const std::string& frame) {
        return Value(Table::of({{"name", frame},
                                {"imageSheet", game::SheetInfo::imagePathOf(module)},
                                {"sheetInfo", module}}));
    }
};

TEST_F(SheetInfoTest, FramesAreIndexedInByteWiseOrderOfTheirNames) {
    // Capitals sort before small letters in byte order, so "Ponytail" comes directly before
    // "eyes_close_right"; an alphabetical order that ignored case would put them the other way
    // round.
    EXPECT_EQ(index(kMascot, "Ponytail"), 22);
    EXPECT_EQ(index(kMascot, "eyes_close_right"), 23);
    // A name that is the beginning of another sorts first.
    EXPECT_LT(index(kLobby, "icon_book"), index(kLobby, "icon_book01"));
    EXPECT_EQ(index("assets.ContentTutorial.NextButtonTutorial-sheet", "tutorialmask"), 1);

    // Every descriptor runs 1..n without gaps, each position holding the name indexed there.
    for (const std::string& module : modules) {
        TablePtr d = info(module);
        ASSERT_TRUE(d) << module;
        TablePtr frames = game::SheetInfo::getSheet(d)->get("frames").asTable();
        std::string previous;
        for (std::size_t i = 1; i <= frames->length(); ++i) {
            const std::string name = frames->get(i).asTable()->get("name").asString();
            // The strict comparison rules out duplicates as well as a wrong order.
            EXPECT_LT(previous, name) << module;
            // The position in the list and the looked-up index must agree, since the index is
            // passed to the display code as the frame number.
            EXPECT_EQ(game::SheetInfo::getFrameIndex(d, name), int(i)) << module << " " << name;
            previous = name;
        }
    }
}

TEST_F(SheetInfoTest, ANameIsFoundOnlyExactlyAndOnlyInItsOwnSheet) {
    // Case counts, and a miss gives an empty result instead of the nearest name.
    EXPECT_EQ(index(kMascot, "ponytail"), std::nullopt);
    EXPECT_EQ(index(kMascot, "PONYTAIL"), std::nullopt);
    EXPECT_EQ(index(kMascot, "icon_coin"), std::nullopt) << "icon_coin is a frame of other sheets";
    EXPECT_TRUE(index(kGeneral, "icon_coin"));
    EXPECT_TRUE(index("assets.General.ScreenHud-sheet", "icon_coin"));
    EXPECT_TRUE(index("assets.ContentRecipe.ContentRecipe-sheet", "icon_coin"));
}

TEST_F(SheetInfoTest, ADescriptorIsLoadedOnceAndShared) {
    TablePtr first = info(kGeneral);
    // Compares table pointers: loading directly and requiring by name must give the same object,
    // not an equal copy.
    EXPECT_EQ(qv::ModuleRegistry::shared().load(kGeneral).tableOr(), first);
    EXPECT_EQ(info(kGeneral), first);
}

TEST_F(SheetInfoTest, MalformedDescriptorsStopNamingTheProblem) {
    // Builds one frame record, so that the cases below show just the fields that matter.
    auto frame = [](std::initializer_list<std::pair<Value, Value>> fields) { return Value(Table::of(fields)); };
    struct Case {
        TablePtr frames;
        std::string message;
    };
    // Each descriptor has one defect. A nameless frame is reported by its position, counted from
    // 1, the others by name. The two frames called abcd differ in x, so the name alone makes a
    // duplicate. The four source fields must be given together or left out together.
    const Case cases[] = {
        {Table::list({frame({{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}})}), "frame 1 has no name"},
        {Table::list({frame({{"name", "abcd"}, {"x", 0}, {"y", 0}, {"width", 1}})}), "frame abcd has no height"},
        {Table::list({frame({{"name", "abcd"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}),
                      frame({{"name", "abcd"}, {"x", 2}, {"y", 0}, {"width", 1}, {"height", 1}})}),
         "frame abcd is given twice"},
        {Table::list({frame({{"name", "abcd"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}, {"sourceX", 0}})}),
         "frame abcd has only some of sourceX, sourceY, sourceWidth, sourceHeight"},
        {Table::make(), "no frames"},
    };
    for (const Case& c : cases) {
        // The second argument is the label that appears in the message, here "t".
        EXPECT_EQ(qvtest::assertionOf([&] { game::SheetInfo::fromOptions(Table::of({{"frames", Value(c.frames)}}), "t"); }),
                  "ERROR : SheetInfo : t - " + c.message);
    }
}

// A descriptor that cannot be read or parsed is named with the reason at the console's default
// level, besides the error the loader raises (whoever asked for the sheet only finds it missing).
TEST_F(SheetInfoTest, AnUnusableDescriptorIsNamedWithTheReason) {
    const std::string resources = engine::files::folderPath(engine::files::Folder::Resource);
    // The configuration takes the folder above Documents, so the parent is kept to put the same
    // setting back afterwards.
    const std::string data = std::filesystem::path(engine::files::folderPath(engine::files::Folder::Documents)).parent_path();
    testsupport::TempDir other;
    engine::files::configure({other.path().string(), data});
    // Three ways to be unusable: text cut off in the middle of a record, valid JSON that is not a
    // record, and a record that fails the frame checks. The Gone descriptor is left unwritten for
    // the unreadable case.
    testsupport::writeFile(other.path() / "assets" / "Cut" / "Cut-sheet.json", R"({"frames": [{"name": "play", "x")");
    testsupport::writeFile(other.path() / "assets" / "List" / "List-sheet.json", "42");
    testsupport::writeFile(other.path() / "assets" / "Odd" / "Odd-sheet.json", R"({"frames": [{"x": 1}]})");
    std::vector<std::string> warnings;
    // The sink refers to the local list, so the previous one must be back in place before this
    // test returns. The line is a view and is copied into the list.
    auto previous = engine::log::setSink([&](engine::log::Level level, std::string_view line) {
        if (level >= engine::log::Level::Warning) warnings.emplace_back(line);
    });
    for (const char* module : {"assets.Gone.Gone-sheet", "assets.Cut.Cut-sheet", "assets.List.List-sheet", "assets.Odd.Odd-sheet"})
        EXPECT_THROW(game::SheetInfo::load(module), qv::AssertionError) << module;
    // Restored ahead of the ASSERT below, which leaves the test at once on failure and would
    // otherwise keep the temporary setup active for later tests.
    engine::log::setSink(previous);
    engine::files::configure({resources, data});
    const std::string at = "SheetInfo: the sheet descriptor " + other.path().string() + "/assets/";
    // Exactly one warning per module, in the order they were loaded; the size must hold before the
    // entries are indexed.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], at + "Gone/Gone-sheet.json cannot be used: it cannot be read (No such file or directory)");
    // Only the beginning is compared, because the parser's own wording follows the bracket.
    EXPECT_THAT(warnings[1], ::testing::StartsWith(at + "Cut/Cut-sheet.json cannot be used: it is not JSON ("));
    EXPECT_EQ(warnings[2], at + "List/List-sheet.json cannot be used: it is not a JSON record");
    EXPECT_EQ(warnings[3], at + "Odd/Odd-sheet.json cannot be used: ERROR : SheetInfo : assets.Odd.Odd-sheet - frame 1 has no name");
}

TEST_F(SheetInfoTest, ThePointerOfTheDialReportsTheDialAndTurnsAboutItsCentre) {
    TablePtr pointer = game::SheetInfo::frame(info(kMinigameHud), "timer_pointer");
    ASSERT_TRUE(pointer);
    // The strip is stored 9 by 30 and sits at the top of a 52 by 51 canvas. Its middle is at 21 +
    // 4.5 = 25.5, within half a unit of the dial's centre at 26, so turning the full canvas swings
    // it about the dial.
    EXPECT_EQ(pointer->get("width"), Value(9));
    EXPECT_EQ(pointer->get("height"), Value(30));
    EXPECT_EQ(pointer->get("sourceX"), Value(21));
    EXPECT_EQ(pointer->get("sourceY"), Value(0));
    EXPECT_EQ(qv::imageFromImageSheetSize(Value(kMinigameHud), Value("timer_pointer")), std::make_pair(52.0, 51.0));

    auto image = qv::QVStyle::newImage(imageSpec(kMinigameHud, "timer_pointer"));
    EXPECT_EQ(image->width(), 52);
    EXPECT_EQ(image->height(), 51);

    // Drawn as the engine draws a trimmed frame, the strip stands in the upper half of the dial;
    // turned half round about the image's origin it stands in the lower half.
    qv::ImageSheetAndInfo sheet = qv::newImageSheet(Value(game::SheetInfo::imagePathOf(kMinigameHud)), Value(kMinigameHud));
    // Dereferenced without a test because the lookup above has already shown that the frame
    // exists.
    const int position = *index(kMinigameHud, "timer_pointer");
    // Draws the pointer at an angle, reads the saved picture back and returns the first and last
    // rows it covers, and the picture's height.
    auto rowsCovered = [&](double rotation) {
        auto dial = std::make_shared<engine::Image>(sheet.sheet, position, 52, 51);
        dial->setRotation(rotation);
        const std::string file = dir.file("pointer.png");
        EXPECT_TRUE(engine::captureObject(*dial, file));
        SDL_Surface* loaded = IMG_Load(file.c_str());
        EXPECT_TRUE(loaded) << file;
        // The height of 0 makes the caller's comparison with 51 fail, so an unreadable file cannot
        // pass.
        if (!loaded) return std::make_tuple(-1, -1, 0);
        // This format keeps red, green, blue and alpha in that byte order on any platform, so the
        // alpha is at offset 3 of each pixel.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Starting values outside the picture: if nothing was drawn, top stays at the height and
        // fails the upper limit below.
        int top = s->h, bottom = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (static_cast<Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const int height = s->h;
        SDL_FreeSurface(s);
        return std::make_tuple(top, bottom, height);
    };
    auto [top0, bottom0, h0] = rowsCovered(0);
    EXPECT_EQ(h0, 51);
    // Upright, the 30 rows are 0 to 29. Half a turn sends row y to 50 - y, so they become 21 to
    // 50. The limits leave a row or two for smoothing.
    EXPECT_LE(top0, 1);
    EXPECT_LE(bottom0, 31);
    auto [top180, bottom180, h180] = rowsCovered(180);
    EXPECT_EQ(h180, 51);
    EXPECT_GE(top180, 19);
    EXPECT_GE(bottom180, 49);
}

TEST_F(SheetInfoTest, AFrameReachingPastItsPictureLoadsDrawsAndReportsThePicture) {
    // The first two numbers are the canvas the image must report, the last two the stored frame,
    // which is larger in at least one direction.
    struct Case {
        std::string module, frame;
        double width, height, storedWidth, storedHeight;
    };
    const Case cases[] = {
        {"assets.MinigameIngredients.drag_apple-sheet", "drag_apple", 105, 85, 106, 86},
        {"assets.MinigameIngredients.drag_chickencooked-sheet", "drag_chickencooked", 138, 117, 140, 118},
        {"assets.FinalDishes.finalbase-sheet", "finalbase", 291, 259, 292, 214},
    };
    for (const Case& c : cases) {
        // The stored size is available on the framed image type alone; a factory result of another
        // type gives null and fails the ASSERT.
        auto image = std::dynamic_pointer_cast<qv::FramedImage>(qv::QVStyle::newImage(imageSpec(c.module, c.frame)));
        ASSERT_TRUE(image) << c.frame;
        EXPECT_EQ(image->width(), c.width) << c.frame;
        EXPECT_EQ(image->height(), c.height) << c.frame;
        EXPECT_EQ(image->trimWidth(), c.storedWidth) << c.frame;
        EXPECT_EQ(image->trimHeight(), c.storedHeight) << c.frame;
        // Drawing is checked too, since reading the sizes alone would not show whether such a
        // frame can be rendered.
        EXPECT_TRUE(engine::captureObject(*image, dir.file(c.frame + ".png"))) << c.frame;
    }
}

TEST_F(SheetInfoTest, AMissingFrameStopsTheStyleFactory) {
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVStyle::newImage(imageSpec(kGeneral, "recipebook_beginner")); }),
              "ERROR : QVStyle : newImage - cant find image recipebook_beginner");
}

TEST_F(SheetInfoTest, NumberedFramesPlayAsSprites) {
    // The pattern expands to coin_01 up to coin_06, and the count shows that all six were found.
    EXPECT_EQ(qv::frameIndexesFromImageSheetByFormat(info(kGeneral), "coin_%02d", 1, 6).size(), 6u);

    // The letter of the heads-up display's letter button: 1, 2, 3, 4, 3, 2 over 500 ms.
    TablePtr general = info(kGeneral);
    std::vector<Value> names;
    // Four frames make six steps: the letter runs up to 4 and back to 2, so the repeat from 1
    // shows no frame twice in a row.
    for (int n : {1, 2, 3, 4, 3, 2}) names.emplace_back("bt_letter_icon" + std::to_string(n));
    std::vector<int> frames = qv::frameIndexesFromImageSheetByName(general, Value(Table::list(names)));
    ASSERT_EQ(frames.size(), 6u);
    TablePtr list = Table::make();
    for (int f : frames) list->push(Value(f));
    qv::ImageSheetAndInfo sheet = qv::newImageSheet(Value(game::SheetInfo::imagePathOf(kGeneral)), Value(kGeneral));
    engine::SpritePtr sprite =
        qv::newSprite(sheet.sheet, Value(Table::of({{"name", "letter"}, {"frames", Value(list)}, {"time", 500}})));
    sprite->play();
    std::vector<int> shown;
    for (int step = 0; step < 6; ++step) {
        // The 500 ms cover the whole cycle, about 83.3 ms a step. Sampling 1 ms after each change,
        // at 1, 84.3, 167.7 and so on, avoids rounding at the boundary.
        sprite->update(runtime.clock().now() + step * 500.0 / 6 + 1);
        shown.push_back(sprite->sheetFrame());
    }
    EXPECT_EQ(shown, frames);
}

TEST_F(SheetInfoTest, SkeletonAttachmentsFindTheirSheets) {
    TablePtr general = game::SkeletonSheets::defaultNames("general/btn_back");
    // The part before the slash becomes the sheet's name with its first letter raised and "-sheet"
    // added.
    EXPECT_EQ(general->get("sheetName"), Value("General-sheet"));
    EXPECT_EQ(general->get("imageName"), Value("btn_back"));
    TablePtr custom = game::SkeletonSheets::defaultNames("_em/salt");
    EXPECT_FALSE(custom->has("sheetName"));
    // This prefix marks a custom attachment, which gets a type in place of a sheet.
    EXPECT_EQ(custom->get("customAttachmentType"), Value("_em"));
    // A name without a slash gives null and not an error here; the skeleton that uses it is what
    // stops, as the next test shows.
    EXPECT_FALSE(game::SkeletonSheets::defaultNames("btn_back"));

    // Covers a parent step at the start, one further in, an absolute path and a backslash, so both
    // kinds of separator count.
    for (const char* outside : {"../General/btn_back", "general/../../x", "/etc/btn_back", "a/b/..\\c"})
        EXPECT_EQ(qvtest::assertionOf([&] { game::SkeletonSheets::defaultNames(outside); }),
                  std::string("ERROR : SkeletonSheets : attachment leaves the assets folder ") + outside);
}

TEST_F(SheetInfoTest, AnAttachmentWithoutASheetPartStopsTheSkeleton) {
    const std::string json = dir.file("bare.json");
    // The smallest skeleton with one slot and an attachment that has no slash. The temporary
    // stream closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(json) << R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"bare_frame"}],)"
                           R"("skins":{"default":{"s":{"bare_frame":{"width":40,"height":40}}}}})";
    TablePtr config = game::SkeletonSheets::mascotConfig();
    // The skeleton wrapper reads its files from the resource folder: here, the test's own.
    engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
    config->set("json", "bare.json");
    // The update is part of the checked call, so the assertion counts whether it comes while
    // building or while updating.
    EXPECT_EQ(qvtest::assertionOf([&] { qv::QVSkeleton::new_(config)->updateWorldTransform(); }),
              "QVSkeleton : ERROR : Found atachment without '/' nor custom createImage bare_frame");
}

TEST_F(SheetInfoTest, TheMascotPlacesEveryFrameOfItsSheetAndHoldsItsAnimations) {
    const std::vector<std::string> animations{"Character_Soft2", "Character_Happy", "Character_Blink",
                                              "Character_Angry", "Character_Shy"};
    auto mascot = qv::QVSkeleton::new_(gametest::withAnimations(game::SkeletonSheets::mascotConfig(), animations));
    ASSERT_TRUE(mascot);
    mascot->updateWorldTransform();
    TablePtr frames = game::SheetInfo::getSheet(info(kMascot))->get("frames").asTable();
    ASSERT_EQ(frames->length(), 28u);
    std::set<std::string> placed;
    // Keeps the text after the slash, which is the frame's name. Without a slash, find gives npos
    // and adding 1 wraps to 0, so the whole name is kept.
    for (const auto& slot : mascot->data()->slots()) placed.insert(slot.attachment.substr(slot.attachment.find('/') + 1));
    for (std::size_t i = 1; i <= frames->length(); ++i) {
        const std::string name = frames->get(i).asTable()->get("name").asString();
        EXPECT_TRUE(placed.count(name)) << name;
        // Each frame also has a slot of the same name, so a picture can be looked up by frame name
        // directly.
        EXPECT_TRUE(mascot->getObjectFromSlot(name)) << name;
    }
    for (const std::string& animation : animations) {
        EXPECT_TRUE(mascot->hasAnimation(animation)) << animation;
        mascot->setAnimationByName(animation);
        EXPECT_TRUE(mascot->hasAnimationPlaying()) << animation;
    }
}

} // namespace
