/*
 * Holds the slideshow's texts and pictures and turns them into the table of pages that the page
 * machine receives. make() describes each page with small structs, and page() converts those into
 * label and image entries, adding the shared text style, the sprite sheet and a page counter.
 * pages() then fetches the list through the module loader. Styles are copied into the entries
 * while the table is built, so the stylesheet must be obtainable at that point.
 */
#include "game/Screens/ContentTutorial/ContentTutorialData.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentTutorial/ContentTutorialStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <optional>
#include <vector>

namespace game::ContentTutorialData {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Used only for the counter's second number; it has to equal the number of pages make() pushes, or
// the counter would show a wrong total.
constexpr int kPageCount = 4;
// One position for all pages, so the counter stays in place as the pages turn.
constexpr double kCounterX = 185, kCounterY = 105;

// One line or paragraph of a page. A `width` makes it a centred block of that width; std::nullopt
// leaves both width and alignment out of the entry, as the short opening lines of pages 2 and 4
// do.
struct TextAt {
    const char* label;
    double x, y;
    std::optional<double> width;
};
// One picture, named by its frame in the slideshow's sheet.
struct ImageAt {
    const char* name;
    double x, y;
};

// Builds one page as {texts, images}, keeping the given order. For page 2, three texts and three
// images become four text entries, the fourth being the counter, and three image entries.
TablePtr page(int number, const std::vector<TextAt>& texts, const std::vector<ImageAt>& images) {
    const TablePtr styles = ContentTutorialStylesheet::get();
    const Value description = styles->get("text")["Description"];
    auto textList = Table::make();
    for (const TextAt& t : texts) {
        auto entry = Table::of({{"label", t.label}, {"style", description}, {"x", t.x}, {"y", t.y}});
        // Tests for presence, not for a non-zero value, so a width of 0 would still be set.
        if (t.width) {
            entry->set("width", *t.width);
            entry->set("align", "center");
        }
        textList->push(Value(entry));
    }
    // Added after the page's own texts, so it is the last entry; page 2 reads "2/4".
    textList->push(Value(Table::of({{"label", std::to_string(number) + "/" + std::to_string(kPageCount)},
                                    {"style", description},
                                    {"x", kCounterX},
                                    {"y", kCounterY}})));
    auto imageList = Table::make();
    for (const ImageAt& i : images)
        imageList->push(Value(Table::of({{"name", i.name},
                                         {"imageSheet", styles->get("imageSheet")},
                                         {"sheetInfo", styles->get("sheetInfo")},
                                         {"x", i.x},
                                         {"y", i.y}})));
    return Table::of({{"texts", Value(textList)}, {"images", Value(imageList)}});
}

} // namespace

std::string modulePath() {
    return paths().tutorialContentPath + "ContentTutorialData";
}

// The order of the pushes is the order of the pages, and the number passed to page() feeds only
// the counter. When moving or adding a page, change both.
TablePtr make() {
    auto list = Table::make();
    list->push(Value(page(1,
                          {{"Welcome to Ladlewick!\nBecome a Master Chef by mastering recipes and earning stars.", 0,
                            -55, 360}},
                          {{"tutorial1_1", 0, 25}})));
    list->push(Value(page(2,
                          {{"Reach the level's goal to earn a star.", 0, -92, std::nullopt},
                           {"Get stars on every recipe to raise your rank on each book!", 0, -74, 380},
                           {"With good ranks, you can unlock new recipe books and new goals for all your recipes!", 0,
                            55, 330}},
                          {{"tutorial2_1", -130, -12}, {"tutorial2_2", 0, -12}, {"tutorial2_3", 130, -12}})));
    list->push(Value(page(3,
                          {{"When you don't have enough engredients to make a recipe, use coins to place an order.", 0,
                            -80, 380},
                           {"Your current orders can be viewed at the order table.\nWhen a order is ready, just tap the "
                            "box to receive its contents!",
                            0, 55, 340}},
                          {{"tutorial3_1", -90, -15}, {"tutorial3_2", 90, -15}})));
    list->push(Value(page(4,
                          {{"You can also speed up any delivery by using diamonds.", 0, -92, std::nullopt},
                           {"Diamonds are earned through Diamond Challenges. They appear from time to time, so keep an "
                            "eye out for them! When in a challenge, reach the required score to win a bunch of "
                            "diamonds!",
                            0, 45, 340}},
                          {{"tutorial4_1", -90, -38}, {"tutorial4_2", 90, -38}})));
    return Table::of({{"pages", Value(list)}});
}

// Returns the page list alone, without the surrounding table; the result is null if the loaded
// data has no `pages` table.
TablePtr pages() {
    TablePtr data = qv::require(modulePath()).tableOr();
    // Falls back to freshly built data when the module does not load as a table, so the lookup
    // below never goes through a null pointer.
    if (!data) data = make();
    return data->get("pages").tableOr();
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ContentTutorialData
