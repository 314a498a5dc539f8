// The finished dishes' pictures show each its own dish: no two recipes' dishes are drawn alike,
// and the hot dog shows its bun, its sausage, ketchup and mustard. A recipe's icon is its dish:
// what it shows is nearer its own finished dish than any other recipe's.

#include "engine/display/Capture.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/assets/SheetInfo.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "tests/game/AssetFixture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Table;
using engine::Value;

/// A drawn dish as the mean colour of each cell of a coarse grid over its canvas, and the count
/// of its pixels of given colours.
struct DrawnDish {
    // Cells per side, so a dish is judged by 64 mean colours: coarse enough to ignore small
    // shifts, fine enough to tell where on the canvas a colour lies.
    static constexpr int kCells = 8;
    // Holds sums of red, green and blue while readDish walks the pixels, and their means once it
    // returns.
    std::array<std::array<double, 3>, kCells * kCells> cells{};
    int sausage = 0, ketchup = 0, mustard = 0, bun = 0;
};

// Adds to what `out` already holds, so it must be given a fresh DrawnDish. False means the picture
// could not be loaded or converted, and `out` is then untouched.
bool readDish(const std::string& path, DrawnDish& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, which the c[0]
    // to c[3] below rely on. The loaded surface is freed at once, as the conversion makes a new
    // one.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    // Pixels per cell, counted because a canvas side that 8 does not divide gives cells of unequal
    // size.
    std::array<int, DrawnDish::kCells * DrawnDish::kCells> counts{};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, not by width times 4, since a surface may pad its rows.
            const Uint8* c = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // Multiplying before the integer division keeps the column and row in 0 to 7. On a 100
            // x 100 picture the pixel x = 99, y = 50 falls in column 7, row 4, so in cell 4 * 8 +
            // 7 = 39.
            const int cell =
                (y * DrawnDish::kCells / s->h) * DrawnDish::kCells + x * DrawnDish::kCells / s->w;
            // Transparent counts as white, the plate under the dish.
            const double a = c[3] / 255.0;
            // With alpha 51, a is 0.2, so a channel of 100 adds 20 + 204 = 224, close to white.
            for (int k = 0; k < 3; ++k)
                out.cells[cell][k] += c[k] * a + 255 * (1 - a);
            ++counts[cell];
            // Soft edges count towards the cell means above but not towards the food colours,
            // where blending would blur the ranges.
            if (c[3] < 200) continue;
            const int r = c[0], g = c[1], b = c[2];
            // Each test adds 0 or 1. The ranges are open at both ends, and sausage and ketchup
            // meet: a pixel of 195, 60, 50 counts for both. Bun and mustard are kept apart by
            // their green, below 170 and above 170.
            out.sausage += r > 150 && r < 200 && g > 50 && g < 90 && b > 35 && b < 70;
            out.ketchup += r > 190 && g < 70 && b < 60;
            out.mustard += r > 220 && g > 170 && g < 215 && b < 70;
            out.bun += r > 190 && r < 230 && g > 130 && g < 170 && b > 60 && b < 100;
        }
    // The divisor is at least 1, because a picture under 8 pixels wide or high leaves some cells
    // without a pixel; these stay 0.
    for (std::size_t i = 0; i < out.cells.size(); ++i)
        for (double& v : out.cells[i])
            v /= std::max(1, counts[i]);
    SDL_FreeSurface(s);
    return true;
}

/// What a picture shows as food, at any size and on any plate: the share of its food pixels
/// near each of 5 x 5 x 5 colours (each pixel shared out between the colours around it, so a
/// shade drawn a little otherwise moves little). The plate's white and light greys and what is
/// see-through are left out.
struct Food {
    // Five levels per channel lie at 0, 63.75, 127.5, 191.25 and 255, which makes 125 colours.
    static constexpr int kSteps = 5;
    // After a successful readFood the shares add up to 1, so a small icon and a large dish can be
    // compared directly.
    std::array<double, kSteps * kSteps * kSteps> share{};
};

// Needs a fresh Food, as the weights are added to what is there. False means an unreadable picture
// or one with no food pixel left.
bool readFood(const std::string& path, Food& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    constexpr int n = Food::kSteps;
    double total = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* c = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const int r = c[0], g = c[1], b = c[2];
            if (c[3] < 200) continue;
            // Leaves out bright pixels with hardly any hue: 200, 205, 210 has a spread of 10 and
            // is dropped, while a cream of 250, 240, 200 spreads over 50 and stays.
            if (std::min({r, g, b}) > 195 && std::max({r, g, b}) - std::min({r, g, b}) < 14) continue;
            std::array<int, 3> low{};
            std::array<double, 3> up{};
            // Finds the two levels around each channel and how far it lies towards the upper one.
            // A value of 51 gives v = 0.8, so low is 0 and up is 0.8. For 255, v is 4, and the cap
            // at n - 2 makes low 3 and up 1, so the upper level still exists.
            for (int k = 0; k < 3; ++k) {
                const double v = c[k] / 255.0 * (n - 1);
                low[k] = std::min(n - 2, int(v));
                up[k] = v - low[k];
            }
            // The eight corners are the combinations of lower and upper level, one bit of `corner`
            // per channel. Their weights add up to 1 for each pixel, which is why `total` below
            // can count pixels.
            for (int corner = 0; corner < 8; ++corner) {
                double weight = 1;
                int index = 0;
                for (int k = 0; k < 3; ++k) {
                    const bool high = corner >> k & 1;
                    weight *= high ? up[k] : 1 - up[k];
                    // The index is a number in base 5 with red first: levels 3, 1, 0 give 3 * 25 +
                    // 1 * 5 + 0 = 80, and red one level higher gives 105.
                    index = index * n + low[k] + high;
                }
                out.share[index] += weight;
            }
            total += 1;
        }
    SDL_FreeSurface(s);
    // A picture of plate alone would otherwise divide by zero.
    if (total == 0) return false;
    for (double& v : out.share)
        v /= total;
    return true;
}

// The sum of the differences in share: 0 for the same mix of colours, 2 for two foods with no
// colour in common. Where a colour lies in the picture plays no part.
double distance(const Food& a, const Food& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.share.size(); ++i)
        sum += std::abs(a.share[i] - b.share[i]);
    return sum;
}

/// The mean difference of two drawn dishes' cells, 0 to 255.
double difference(const DrawnDish& a, const DrawnDish& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        for (int k = 0; k < 3; ++k)
            sum += std::abs(a.cells[i][k] - b.cells[i][k]);
    // Averaged over 64 * 3 = 192 values. One cell turned from black to white moves the result by
    // 765 / 192, just under 4.
    return sum / (a.cells.size() * 3);
}

class FinalDishPicturesTest : public gametest::AssetFixture {};

// Captures each dish to a PNG in the fixture's directory and reads it back, so the check is on
// drawn pixels and not on sheet data.
TEST_F(FinalDishPicturesTest, EachRecipesDishIsDrawnAsItsOwnAndTheHotDogAsAHotDog) {
    std::vector<std::string> names;
    for (auto config : {game::makePack1LevelsManagerConfig, game::makePack2LevelsManagerConfig,
                        game::makePack3LevelsManagerConfig, game::makePack4LevelsManagerConfig})
        for (const Value& level : config()->get("levels").asTable()->listValues())
            names.push_back(level.asTable()->get("finalDishName").asString());
    // Fatal, since a missing book or level would leave the comparisons below passing on fewer
    // dishes.
    ASSERT_EQ(names.size(), 40u);
    std::vector<DrawnDish> drawn(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string module = "assets.FinalDishes." + names[i] + "-sheet";
        auto image =
            qv::QVStyle::newImage(Value(Table::of({{"name", names[i]},
                                                   {"imageSheet", game::SheetInfo::imagePathOf(module)},
                                                   {"sheetInfo", module}})));
        ASSERT_TRUE(image) << names[i];
        const std::string path = (dir.path() / (names[i] + ".png")).string();
        ASSERT_TRUE(engine::captureObject(*image, path)) << names[i];
        ASSERT_TRUE(readDish(path, drawn[i])) << names[i];
    }
    // Starting j at i + 1 takes each pair once, 780 for 40 dishes. The bound of 4 asks for more
    // than one fully changed cell.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GT(difference(drawn[i], drawn[j]), 4) << names[i] << " is drawn like " << names[j];

    const auto hotDog = std::find(names.begin(), names.end(), "final_hotdog");
    // Must be fatal: the index on the next line is only valid when the name was found.
    ASSERT_NE(hotDog, names.end());
    const DrawnDish& dog = drawn[hotDog - names.begin()];
    // These are plain pixel counts, so unlike the cell means they grow and shrink with the size of
    // the captured picture.
    EXPECT_GT(dog.bun, 3000) << "no bun";
    EXPECT_GT(dog.sausage, 2000) << "no sausage";
    EXPECT_GT(dog.ketchup, 150) << "no ketchup";
    EXPECT_GT(dog.mustard, 150) << "no mustard";
}

TEST_F(FinalDishPicturesTest, EachRecipesIconShowsItsOwnDish) {
    // Icon and dish are kept side by side, so the last loop can set each icon against every dish
    // without capturing again.
    struct Recipe {
        std::string icon, dish;
        Food iconFood, dishFood;
    };
    std::vector<Recipe> recipes;
    for (auto config : {game::makePack1LevelsManagerConfig, game::makePack2LevelsManagerConfig,
                        game::makePack3LevelsManagerConfig, game::makePack4LevelsManagerConfig})
        for (const Value& level : config()->get("levels").asTable()->listValues())
            recipes.push_back({level.asTable()->get("iconImageName").asString(),
                               level.asTable()->get("finalDishName").asString(),
                               {},
                               {}});
    ASSERT_EQ(recipes.size(), 40u);
    // The fatal assertions need a function that returns nothing, so the result goes out through
    // the reference. They leave the lambda, not the test.
    auto capture = [this](const std::string& name, const std::string& module, Food& out) {
        auto image = qv::QVStyle::newImage(Value(Table::of(
            {{"name", name}, {"imageSheet", game::SheetInfo::imagePathOf(module)}, {"sheetInfo", module}})));
        ASSERT_TRUE(image) << name;
        const std::string path = (dir.path() / (name + ".png")).string();
        ASSERT_TRUE(engine::captureObject(*image, path)) << name;
        ASSERT_TRUE(readFood(path, out)) << name << " shows no food";
    };
    for (Recipe& r : recipes) {
        capture(r.icon, "assets.General.RecipesIcons-sheet", r.iconFood);
        capture(r.dish, "assets.FinalDishes." + r.dish + "-sheet", r.dishFood);
    }
    // Every icon is measured against the 39 other dishes. A tie fails too, as the own distance
    // must be strictly smaller.
    for (const Recipe& r : recipes) {
        const double own = distance(r.iconFood, r.dishFood);
        for (const Recipe& other : recipes) {
            // Both loops run over the same vector by reference, so comparing addresses skips the
            // recipe itself and nothing else.
            if (&other == &r) continue;
            EXPECT_LT(own, distance(r.iconFood, other.dishFood))
                << r.icon << " looks more like " << other.dish << " than like " << r.dish;
        }
    }
}

} // namespace
