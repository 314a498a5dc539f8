// The generated placeholder sheets, read back from the resource folder: each frame is its art and
// nothing else (a word only where the manifest gives one, and then that word shows), nine-part
// panels join without a seam, the tutorial masks are a dark field with a clear hole, and the
// recipients stand on their frame's floor with their walls at its sides.
#include "game/assets/RecipientShape.hpp"
#include "tools/assetgen/Art.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assetgen::Json;

namespace {

Json readJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

struct Image {
    std::shared_ptr<cairo_surface_t> surface;
    int width = 0, height = 0;
    explicit Image(cairo_surface_t* s) : surface(s, cairo_surface_destroy) {
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            width = cairo_image_surface_get_width(s);
            height = cairo_image_surface_get_height(s);
        }
    }
    static Image load(const fs::path& path) { return Image(cairo_image_surface_create_from_png(path.string().c_str())); }
    std::uint32_t at(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()) + x * 4);
    }
    static int alpha(std::uint32_t p) { return int(p >> 24); }
};

/// One frame of a generated sheet with the style the generator drew it by.
struct SheetFrame {
    std::string sheet, name;
    int x, y, width, height;
    Json style;
};

class AssetArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest = readJson(POTTLEBROOK_ASSET_MANIFEST);
        fonts = std::make_unique<assetgen::Fonts>(POTTLEBROOK_FONT_DIR);
    }
    static void TearDownTestSuite() { fonts.reset(); }

    static Json rules() { return manifest["art"]["rules"]; }

    static Json style(const std::string& module, const std::string& name, const Json& hints) {
        Json s = assetgen::styleFor(rules(), module, name, hints);
        if (!s.contains("seed")) s["seed"] = module + "/" + name;
        return s;
    }

    /// Every sheet the generator drew (the catalogue's sheets and the library's sheet images),
    /// with its image path and frames.
    static std::vector<std::pair<fs::path, std::vector<SheetFrame>>> sheets() {
        std::vector<std::pair<fs::path, std::vector<SheetFrame>>> out;
        const fs::path resources = POTTLEBROOK_RESOURCE_DIR;
        for (const Json& entry : manifest["sheets"]) {
            const std::string module = entry["module"].get<std::string>();
            std::string rel = module;
            std::replace(rel.begin(), rel.end(), '.', '/');
            std::map<std::string, Json> hints;
            for (const Json& f : entry["frames"])
                if (f.back().is_object()) hints[f[0].get<std::string>()] = f.back();
            std::vector<SheetFrame> frames;
            const Json descriptor = readJson(resources / (rel + ".json"));
            for (const Json& f : descriptor["frames"]) {
                const std::string name = f["name"].get<std::string>();
                frames.push_back({module, name, f["x"], f["y"], f["width"], f["height"],
                                  style(module, name, hints.count(name) ? hints[name] : Json::object())});
            }
            out.emplace_back(resources / (rel + ".png"), frames);
        }
        for (const Json& entry : manifest["images"]) {
            if (!entry.contains("frames")) continue;
            const std::string file = entry["file"].get<std::string>();
            std::vector<SheetFrame> frames;
            for (const Json& f : entry["frames"])
                frames.push_back({file, f[0], f[1], f[2], f[3], f[4], style(file, f[0], Json::object())});
            out.emplace_back(resources / file, frames);
        }
        return out;
    }

    /// The frame drawn alone as the generator draws it (inside a margin, as in its sheet), through
    /// a PNG like the sheet.
    static Image draw(const SheetFrame& f, bool words, const fs::path& scratch) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width + 2 * kMargin, f.height + 2 * kMargin);
        cairo_t* cr = cairo_create(s);
        assetgen::paintFrame(cr, kMargin, kMargin, f.width, f.height, f.style, *fonts, words);
        cairo_destroy(cr);
        assetgen::writePng(s, scratch);
        cairo_surface_destroy(s);
        return Image::load(scratch);
    }

    /// The rectangle of the frame's pixels that differ from `other`; empty when none does.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    static Box differing(const Image& sheet, const SheetFrame& f, const Image& other) {
        Box b;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (sheet.at(f.x + x, f.y + y) != other.at(x + kMargin, y + kMargin)) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }

    struct Rgb {
        double r, g, b;
    };
    static double luminance(Rgb c) {
        auto channel = [](double v) {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }
    static double contrast(Rgb a, Rgb b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    /// How a frame's edge stands out when drawn at `scale` on a `ground` colour: the median
    /// contrast to the ground of the pixels along the picture's edge (its half-covered pixels
    /// next to uncovered ones).
    static double edgeContrast(const Image& sheet, const SheetFrame& f, double scale, Rgb ground) {
        const int w = int(std::ceil(f.width * scale)) + 2, h = int(std::ceil(f.height * scale)) + 2;
        cairo_surface_t* piece = cairo_image_surface_create_for_data(
            cairo_image_surface_get_data(sheet.surface.get()) + f.y * cairo_image_surface_get_stride(sheet.surface.get()) +
                f.x * 4,
            CAIRO_FORMAT_ARGB32, f.width, f.height, cairo_image_surface_get_stride(sheet.surface.get()));
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(small);
        cairo_translate(cr, 1, 1);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, piece, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(small);
        const Image drawn(small);
        auto alpha = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : Image::alpha(drawn.at(x, y)); };
        std::vector<double> ratios;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (alpha(x, y) < 128) continue;
                if (alpha(x - 1, y) >= 128 && alpha(x + 1, y) >= 128 && alpha(x, y - 1) >= 128 && alpha(x, y + 1) >= 128)
                    continue;
                // Premultiplied colour over the ground.
                const std::uint32_t p = drawn.at(x, y);
                const double a = Image::alpha(p) / 255.0;
                const Rgb shown{double((p >> 16) & 255) + ground.r * (1 - a), double((p >> 8) & 255) + ground.g * (1 - a),
                                double(p & 255) + ground.b * (1 - a)};
                ratios.push_back(contrast(shown, ground));
            }
        cairo_surface_destroy(piece);
        if (ratios.empty()) return 1;
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    }

    fs::path scratch() const {
        const fs::path dir = fs::temp_directory_path() / ("asset-art-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return dir / "frame.png";
    }

    static constexpr int kMargin = 2;
    static Json manifest;
    static std::unique_ptr<assetgen::Fonts> fonts;
};

Json AssetArtTest::manifest;
std::unique_ptr<assetgen::Fonts> AssetArtTest::fonts;

// No frame shows its name: a frame without a word in the manifest is exactly its wordless
// picture, and a frame with one shows that word (and only that one) at a readable size.
TEST_F(AssetArtTest, AFrameShowsAWordOnlyWhereTheManifestGivesOne) {
    const fs::path file = scratch();
    int withWord = 0, frames = 0;
    for (const auto& [png, list] : sheets()) {
        const Image sheet = Image::load(png);
        ASSERT_GT(sheet.width, 0) << png;
        for (const SheetFrame& f : list) {
            SCOPED_TRACE(f.sheet + " " + f.name);
            ++frames;
            const std::string word = assetgen::wordOf(f.style);
            EXPECT_NE(word, f.name);
            const Box beyondArt = differing(sheet, f, draw(f, false, file));
            if (word.empty()) {
                EXPECT_TRUE(beyondArt.empty()) << "the sheet holds more than the frame's picture, within " << beyondArt.left
                                                << "," << beyondArt.top << " .. " << beyondArt.right << "," << beyondArt.bottom;
                continue;
            }
            ++withWord;
            std::vector<std::string> written;
            assetgen::setWordObserver([&](const std::string& w) { written.push_back(w); });
            const Image worded = draw(f, true, file);
            assetgen::setWordObserver(nullptr);
            EXPECT_EQ(written, std::vector<std::string>{word});
            EXPECT_TRUE(differing(sheet, f, worded).empty());
            ASSERT_FALSE(beyondArt.empty()) << "the word \"" << word << "\" does not show";
            EXPECT_GE(beyondArt.bottom - beyondArt.top + 1, std::min(8, f.height / 2)) << "the word is too small to read";
            EXPECT_GE(beyondArt.right - beyondArt.left + 1, int(word.size()) * 3) << "the word is too small to read";
        }
    }
    EXPECT_GT(frames, 690);
    EXPECT_GE(withWord, 10) << "the play button, the title, the tabs and the rank badges carry words";
}

// The pieces of a nine-part panel meet their neighbours: an edge piece is the same along its
// length (so it stretches without change), a corner's inner column or row is the edge's, the
// edge's inner side is the face the box fills its middle with, and the piece's edge pixels reach
// into its padding (so the stretched piece samples no transparent gap).
TEST_F(AssetArtTest, NinePartPanelsJoinWithoutASeam) {
    int checked = 0;
    for (const auto& [png, list] : sheets()) {
        const Image sheet = Image::load(png);
        std::map<std::string, std::map<std::string, const SheetFrame*>> panels;
        for (const SheetFrame& f : list)
            if (f.style.value("kind", "") == "panel") {
                // The pieces of one panel share its colours and measures.
                const std::string key = f.style.value("colour", "") + "|" + f.style.value("face", "") + "|" +
                                        std::to_string(f.style.value("border", 0.0)) + "|" +
                                        std::to_string(f.style.value("radius", 0.0));
                panels[key][f.style.value("role", "corner")] = &f;
            }
        auto column = [&](const SheetFrame& f, int x) {
            std::vector<std::uint32_t> c;
            for (int y = 0; y < f.height; ++y) c.push_back(sheet.at(f.x + x, f.y + y));
            return c;
        };
        auto row = [&](const SheetFrame& f, int y) {
            std::vector<std::uint32_t> r;
            for (int x = 0; x < f.width; ++x) r.push_back(sheet.at(f.x + x, f.y + y));
            return r;
        };
        for (const auto& [key, pieces] : panels) {
            if (pieces.size() < 2) continue;
            for (const auto& [role, piece] : pieces) {
                const SheetFrame& f = *piece;
                SCOPED_TRACE(f.sheet + " " + f.name + " (" + role + ")");
                const bool along = role == "top" || role == "bottom" || role == "middle";
                const bool down = role == "left" || role == "right";
                if (along) {
                    for (int x = 1; x < f.width; ++x) ASSERT_EQ(column(f, x), column(f, 0)) << "column " << x;
                }
                if (down) {
                    for (int y = 1; y < f.height; ++y) ASSERT_EQ(row(f, y), row(f, 0)) << "row " << y;
                }
                if (along || down) {
                    ++checked;
                    if (f.style.value("bleed", false) && f.x > 0 && f.y > 0) {
                        EXPECT_EQ(sheet.at(f.x - 1, f.y + f.height / 2), sheet.at(f.x, f.y + f.height / 2));
                        EXPECT_EQ(sheet.at(f.x + f.width / 2, f.y - 1), sheet.at(f.x + f.width / 2, f.y));
                    }
                }
                if (role == "top" || role == "left") {
                    // The side towards the box's middle is its face.
                    const std::uint32_t inner = role == "top" ? sheet.at(f.x, f.y + f.height - 1) : sheet.at(f.x + f.width - 1, f.y);
                    const std::string face = f.style.value("face", "");
                    ASSERT_EQ(face.size(), 7u);
                    const std::uint32_t expected = 0xff000000u | std::uint32_t(std::stoul(face.substr(1), nullptr, 16));
                    EXPECT_EQ(inner, expected) << "the edge does not meet the box's face";
                }
                struct Joint {
                    const char* corner;
                    const char* edge;
                    bool columnOfCorner; // compare a column (else a row)
                    bool last;           // the corner's last column / row (else its first)
                };
                for (const Joint& j : {Joint{"corner", "top", true, true}, Joint{"corner", "left", false, true},
                                       Joint{"topright", "top", true, false}, Joint{"topright", "right", false, true},
                                       Joint{"botleft", "bottom", true, true}, Joint{"botleft", "left", false, false},
                                       Joint{"botright", "bottom", true, false}, Joint{"botright", "right", false, false},
                                       Joint{"end", "middle", true, true}}) {
                    if (role != j.corner || !pieces.count(j.edge)) continue;
                    const SheetFrame& edge = *pieces.at(j.edge);
                    if (j.columnOfCorner && edge.height == f.height) {
                        ++checked;
                        EXPECT_EQ(column(f, j.last ? f.width - 1 : 0), column(edge, 0)) << "seam with " << edge.name;
                    }
                    if (!j.columnOfCorner && edge.width == f.width) {
                        ++checked;
                        EXPECT_EQ(row(f, j.last ? f.height - 1 : 0), row(edge, 0)) << "seam with " << edge.name;
                    }
                }
            }
        }
    }
    EXPECT_GE(checked, 30);
}

// The four tutorial masks darken everything but a clear hole in their middle; the dark field
// fills the whole sheet, so a mask stretched and clamped at its edges darkens the whole screen.
TEST_F(AssetArtTest, TutorialMasksAreADarkTranslucentFieldWithAClearHole) {
    int masks = 0;
    for (const auto& [png, list] : sheets()) {
        if (list.size() != 1 || list[0].style.value("kind", "") != "mask") continue;
        ++masks;
        const SheetFrame& f = list[0];
        SCOPED_TRACE(f.name);
        const Image sheet = Image::load(png);
        EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width / 2, f.y + f.height / 2)), 0) << "the hole is clear";
        for (int x = 0; x < sheet.width; ++x)
            for (int y : {0, sheet.height - 1}) {
                const std::uint32_t p = sheet.at(x, y);
                ASSERT_GE(Image::alpha(p), 120) << "the field is dark at " << x << "," << y;
                ASSERT_LT(Image::alpha(p), 255) << "the field is translucent";
                ASSERT_EQ(p & 0xffffffu, 0u) << "the field is black";
            }
        for (int y = 0; y < sheet.height; ++y)
            for (int x : {0, sheet.width - 1}) ASSERT_GE(Image::alpha(sheet.at(x, y)), 120) << x << "," << y;
    }
    EXPECT_EQ(masks, 4);
}

// A recipient fills its frame in three-quarter view: the rim's far edge on the frame's top, its
// ends on the frame's left and right sides at the opening's middle, the floor on the frame's
// bottom, as the physics walls expect; through the opening the inside shows, darker than the
// rim in front of it, so that what lies in it is seen between the two. A box (the fryer) stands
// as a side view, its walls at the sides just under its rim.
TEST_F(AssetArtTest, ContainersStandOnTheFloorOfTheirFrameAndShowTheirInside) {
    auto luminance = [](std::uint32_t p) {
        return 0.3 * double(p & 0xff) + 0.59 * double((p >> 8) & 0xff) + 0.11 * double((p >> 16) & 0xff);
    };
    int containers = 0, openings = 0;
    for (const auto& [png, list] : sheets()) {
        const Image sheet = Image::load(png);
        for (const SheetFrame& f : list) {
            if (f.style.value("kind", "") != "container" || f.style.value("view", "") == "top") continue;
            if (f.sheet.find("MinigameRecipients") == std::string::npos) continue;
            ++containers;
            SCOPED_TRACE(f.sheet + " " + f.name);
            const std::string shape = f.style.value("shape", "bowl");
            // The game lays food by these shares: the picture must be drawn by them too.
            namespace rs = game::recipientShape;
            const rs::Shape drawn = shape == "pan"    ? rs::Shape::Pan
                                    : shape == "tray" ? rs::Shape::Tray
                                                      : rs::Shape::Bowl;
            const double share = rs::openingShare(drawn);
            const int sideRow = shape == "box" ? f.y + 2 : f.y + int(f.height * share / 2);
            EXPECT_EQ(Image::alpha(sheet.at(f.x + 1, sideRow)), 255) << "left wall at the frame's side";
            EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width - 2, sideRow)), 255) << "right wall at the frame's side";
            EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width / 2, f.y + f.height - 2)), 255) << "floor on the bottom";
            if (shape == "box") continue;
            ++openings;
            EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width / 2, f.y + 1)), 255) << "the far rim on the top";
            const int openingRow = f.y + int(f.height * share * 0.3);
            const std::uint32_t inside = sheet.at(f.x + f.width / 2, openingRow);
            const std::uint32_t frontRim = sheet.at(f.x + f.width / 2, f.y + int(f.height * share) - 2);
            if (!f.style.contains("content")) {
                EXPECT_LT(luminance(inside) + 12, luminance(frontRim)) << "the inside does not show through the rim";
            }
        }
    }
    EXPECT_GE(containers, 10);
    EXPECT_GE(openings, 8);
}

// The blender's mix stands in its jar: each level reaches the jar's floor at the frame's bottom,
// where the jar narrows, so the floor's corners stay clear, and is whole above it.
TEST_F(AssetArtTest, TheBlendersMixFillsTheJarFromItsFloor) {
    int levels = 0;
    for (const auto& [png, list] : sheets()) {
        const Image sheet = Image::load(png);
        for (const SheetFrame& f : list) {
            if (!assetgen::globMatch("mix_*", f.name) || f.style.value("part", "") != "mix") continue;
            ++levels;
            SCOPED_TRACE(f.sheet + " " + f.name);
            const int bottom = f.y + f.height - 1, middle = f.x + f.width / 2;
            EXPECT_EQ(Image::alpha(sheet.at(middle, bottom)), 255)
                << "the mix does not reach the jar's floor";
            EXPECT_EQ(Image::alpha(sheet.at(f.x + 1, bottom)), 0) << "the mix is wider than the jar's floor";
            EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width - 2, bottom)), 0)
                << "the mix is wider than the jar's floor";
            EXPECT_EQ(Image::alpha(sheet.at(middle, f.y + f.height / 2)), 255) << "the mix is not whole";
        }
    }
    EXPECT_EQ(levels, 9) << "three levels for each of the three mixes";
}

// Each page of the help slideshow and each kind's picture on the pause screen shows a scene of
// its own: no two of them are (nearly) the same picture.
TEST_F(AssetArtTest, NoHelpOrPausePictureIsAnotherOnesTwin) {
    int sheetsSeen = 0;
    for (const auto& [png, list] : sheets()) {
        const Image sheet = Image::load(png);
        std::vector<const SheetFrame*> pictures;
        for (const SheetFrame& f : list)
            if (assetgen::globMatch("tutorial?_?", f.name) || assetgen::globMatch("pausetutorial_*", f.name))
                pictures.push_back(&f);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j) {
                const SheetFrame &a = *pictures[i], &b = *pictures[j];
                if (a.width != b.width || a.height != b.height) continue;
                int differing = 0;
                for (int y = 0; y < a.height; ++y)
                    for (int x = 0; x < a.width; ++x) differing += sheet.at(a.x + x, a.y + y) != sheet.at(b.x + x, b.y + y);
                EXPECT_GT(differing, a.width * a.height / 10) << a.name << " and " << b.name << " look alike";
            }
        const std::string file = png.filename().string();
        if (file == "ContentTutorial-sheet.png" || file == "ContentPause-sheet.png") {
            ++sheetsSeen;
            EXPECT_EQ(pictures.size(), file == "ContentTutorial-sheet.png" ? 8u : 7u) << file;
        }
    }
    EXPECT_EQ(sheetsSeen, 2);
}

// The ingredients' pictures are shown small (0.55 on the recipe page) on pale cream cells (the
// recipe page's and the refrigerator's): drawn so, each picture's edge stands out from the
// cream (a median of 2.5 : 1 along it), so that a pale shell, sack or carton still shows its
// shape.
TEST_F(AssetArtTest, IngredientPicturesStandOutFromTheCreamCellsTheyAreShownOn) {
    constexpr double kScale = 0.55;
    const Rgb creams[] = {{255, 249, 248}, {255, 248, 232}}; // the page's cell, the refrigerator's
    int checked = 0;
    for (const auto& [png, list] : sheets()) {
        if (png.filename() != "IngredientsIcons-sheet.png") continue;
        const Image sheet = Image::load(png);
        for (const SheetFrame& f : list) {
            if (f.name.rfind("icon_", 0) != 0 || f.name.rfind("icon_pack", 0) == 0 || f.name == "icon_coinpack_1")
                continue;
            SCOPED_TRACE(f.name);
            ++checked;
            for (const Rgb& cream : creams) {
                EXPECT_GE(edgeContrast(sheet, f, kScale, cream), 2.5);
            }
        }
    }
    EXPECT_GE(checked, 40);
}

// A triangle's mass lies towards its base: the centre of a glyph's ink, against the middle of the
// box the ink fills, tells the way it points. The year picker shows its arrow frame as it is
// above the wheel (up) and turned half round below it (down), so the frame points up; the other
// buttons drawn with triangles keep pointing the way their names say.
TEST_F(AssetArtTest, TriangleIconsPointTheWayTheirButtonsUseThem) {
    struct Case {
        const char* name;
        int dx, dy; // the way the point goes: x right, y down
    };
    const Case cases[] = {{"bt_miniarrow_notpressed", 0, -1}, {"bt_miniarrow_pressed", 0, -1},
                          {"bt_next_notpressed", 1, 0},       {"bt_resume_notpressed", 1, 0}};
    const fs::path file = scratch();
    int checked = 0;
    for (const auto& [png, list] : sheets())
        for (const SheetFrame& f : list)
            for (const Case& c : cases) {
                if (f.name != c.name) continue;
                SCOPED_TRACE(f.sheet + " " + f.name);
                ++checked;
                SheetFrame bare = f;
                bare.style.erase("icon");
                const Image with = draw(f, false, file), without = draw(bare, false, file);
                double sumX = 0, sumY = 0, count = 0;
                Box ink;
                for (int y = 0; y < with.height; ++y)
                    for (int x = 0; x < with.width; ++x) {
                        if (with.at(x, y) == without.at(x, y)) continue;
                        sumX += x;
                        sumY += y;
                        ++count;
                        ink.left = std::min(ink.left, x);
                        ink.top = std::min(ink.top, y);
                        ink.right = std::max(ink.right, x);
                        ink.bottom = std::max(ink.bottom, y);
                    }
                ASSERT_GT(count, 20) << "no glyph drawn";
                // The ink's centre from the middle of its box, as a share of the box's size: back
                // from the point (a sixth for a triangle) and on the line through it.
                const double offX = (sumX / count - (ink.left + ink.right) / 2.0) / (ink.right - ink.left + 1);
                const double offY = (sumY / count - (ink.top + ink.bottom) / 2.0) / (ink.bottom - ink.top + 1);
                EXPECT_LT(offX * c.dx + offY * c.dy, -0.08) << offX << ", " << offY;
                EXPECT_LT(std::abs(offX * c.dy - offY * c.dx), 0.04) << offX << ", " << offY;
            }
    EXPECT_EQ(checked, 4);
}

} // namespace

namespace {

// The art rules: patterns match whole names, every matching rule applies in order (a later one
// overriding an earlier), a rule with a sheet pattern applies in that sheet only, and the frame's
// own style comes last.
// A loading dial played frame after frame reads as one dial turning: each frame holds the whole
// round dial (nothing reaches the frame's edges, its middle is covered), and no two frames are
// alike.
TEST_F(AssetArtTest, ALoadingDialIsWholeInEveryFrameAndTurnsFromFrameToFrame) {
    int spinners = 0;
    for (const auto& [png, frames] : sheets()) {
        const Image sheet = Image::load(png);
        std::vector<std::vector<std::uint32_t>> seen;
        for (const SheetFrame& f : frames) {
            if (f.style.value("kind", std::string()) != "spinner") continue;
            SCOPED_TRACE(f.sheet + " " + f.name);
            ++spinners;
            for (int x = 0; x < f.width; ++x) {
                EXPECT_EQ(Image::alpha(sheet.at(f.x + x, f.y)), 0) << "cut at the top, x " << x;
                EXPECT_EQ(Image::alpha(sheet.at(f.x + x, f.y + f.height - 1)), 0) << "cut at the bottom, x " << x;
            }
            for (int y = 0; y < f.height; ++y) {
                EXPECT_EQ(Image::alpha(sheet.at(f.x, f.y + y)), 0) << "cut at the left, y " << y;
                EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width - 1, f.y + y)), 0) << "cut at the right, y " << y;
            }
            EXPECT_EQ(Image::alpha(sheet.at(f.x + f.width / 2, f.y + f.height / 2)), 255) << "no dial in the middle";
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) pixels.push_back(sheet.at(f.x + x, f.y + y));
            for (const auto& other : seen) EXPECT_NE(pixels, other) << "the dial stands still";
            seen.push_back(std::move(pixels));
        }
    }
    EXPECT_EQ(spinners, 4) << "the loading sheet's four frames";
}

TEST(AssetArtRulesTest, MatchingRulesMergeInOrderAndTheFramesOwnStyleWins) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {{"*", "anything", true},           {"bt_*_pressed", "bt_close_pressed", true},
                          {"bt_*_pressed", "bt_close_notpressed2", false}, {"*line", "dottedline", true},
                          {"*line", "linear", false},         {"coin_0?", "coin_03", true},
                          {"coin_0?", "coin_010", false},     {"Eyes_*", "eyes_close_left", false},
                          {"*_top", "bar_exp_top", true},     {"*_top", "utensil_mixertop", false}};
    for (const Case& c : cases) EXPECT_EQ(assetgen::globMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;

    const Json rules = Json::parse(R"([
        {"match": "*", "kind": "box"},
        {"match": "bt_*", "kind": "button", "colour": "#111111"},
        {"match": "*_pressed", "pressed": true},
        {"match": "bt_red_*", "colour": "#ff0000"},
        {"match": "bt_*", "sheet": "assets.Other-sheet", "kind": "star"}
    ])");
    const Json pressed = assetgen::styleFor(rules, "assets.General-sheet", "bt_red_pressed", Json::object());
    EXPECT_EQ(pressed, Json::parse(R"({"kind": "button", "colour": "#ff0000", "pressed": true})"));
    EXPECT_EQ(assetgen::styleFor(rules, "assets.Other-sheet", "bt_red_pressed", Json::object())["kind"], "star");
    EXPECT_EQ(assetgen::styleFor(rules, "assets.General-sheet", "icon_egg", Json::object()), Json::parse(R"({"kind": "box"})"));
    const Json own = assetgen::styleFor(rules, "assets.General-sheet", "bt_red_pressed", Json::parse(R"({"word": "Go", "colour": "#00ff00"})"));
    EXPECT_EQ(own["colour"], "#00ff00");
    EXPECT_EQ(assetgen::wordOf(own), "Go");
    EXPECT_EQ(assetgen::wordOf(pressed), "");
}

} // namespace
