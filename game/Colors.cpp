/*
 * Builds the palette table from two kinds of entry, byte values scaled to fractions and numbers
 * that are fractions already. The table is made on the first get() and kept, and both the C++
 * lookups and the registered module read it from there.
 */
#include "game/Colors.hpp"

namespace game::Colors {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Only red, green and blue are divided; alpha is already a fraction. Dividing by 255.0 keeps the
// integer arguments from truncating to 0 or 1: 248 gives about 0.973. Nothing is clamped.
TablePtr fromBytes(int red, int green, int blue, double alpha) {
    return Table::list({red / 255.0, green / 255.0, blue / 255.0, alpha});
}

namespace {
TablePtr fractions(double red, double green, double blue, double alpha) {
    return Table::list({red, green, blue, alpha});
}

TablePtr build() {
    return Table::of({
        {"Beige", Value(fromBytes(255, 248, 221))},
        {"BeigeLight", Value(fromBytes(255, 249, 248))},
        {"BlackTransparent", Value(fractions(0, 0, 0, 0.75))},
        {"GreenButtonColorDefault", Value(fromBytes(75, 0, 0))},
        {"Brown", Value(fromBytes(121, 57, 5))},
        {"DarkBrown", Value(fromBytes(75, 0, 0))},
        {"Purple", Value(fromBytes(123, 130, 177))},
        {"UnlockPackRed", Value(fromBytes(125, 0, 43))},
        {"White", Value(fractions(1, 1, 1, 1))},
        {"Black", Value(fractions(0, 0, 0, 1))},
        {"DarkRed", Value(fromBytes(104, 10, 10))},
        {"LightGrey", Value(fractions(0.9, 0.9, 0.9, 1))},
        {"DarkGrey", Value(fractions(0.25, 0.25, 0.25, 1))},
        {"DarkGrey2", Value(fractions(0.35, 0.35, 0.35, 1))},
        {"Grey", Value(fractions(0.65, 0.65, 0.65, 1))},
        // The grade words of the minigames.
        {"Fail", Value(fromBytes(255, 0, 0))},
        {"Bad", Value(fromBytes(200, 50, 20))},
        {"Ok", Value(fromBytes(255, 160, 0))},
        {"Great", Value(fromBytes(70, 90, 210))},
        {"Perfect", Value(fromBytes(70, 170, 30))},
    });
}
} // namespace

// Every caller shares this one table, so a change made to it would show everywhere.
const TablePtr& get() {
    static const TablePtr palette = build();
    return palette;
}

TablePtr color(const std::string& name) {
    return get()->get(name).tableOr();
}

// Entries that aren't numbers are skipped, which would move later ones forward. "Beige" gives
// about 1, 0.973, 0.867, 1.
std::vector<double> components(const std::string& name) {
    std::vector<double> out;
    if (TablePtr colour = color(name))
        for (const Value& c : colour->listValues())
            if (c.isNumber()) out.push_back(c.asNumber());
    return out;
}

// The loader ignores its argument and calls get() only when it runs, so registering doesn't build
// the palette.
void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kModule, [](const std::string&) { return Value(get()); });
}

} // namespace game::Colors
