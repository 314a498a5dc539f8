#pragma once
// Four-way pad buttons cut from the display fixture's sheet: "plain" (64 x 64) shown, "tile"
// while pressed.

#include "engine/core/Value.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

namespace qvdpadtest {

/// A button entry at an offset from the pad's origin.
inline engine::TablePtr buttonEntry(double x, double y) {
    return engine::Table::of({{"imageSheet", "sheet.png"},
                              {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                              {"defaultImageName", "plain"},
                              {"overImageName", "tile"},
                              {"xButtonOffset", x},
                              {"yButtonOffset", y}});
}

/// All four directions, one button size from the origin each: the pad is 192 x 192.
inline engine::TablePtr fourButtons() {
    return engine::Table::of({{"left", buttonEntry(-64, 0)},
                              {"up", buttonEntry(0, -64)},
                              {"right", buttonEntry(64, 0)},
                              {"down", buttonEntry(0, 64)}});
}

} // namespace qvdpadtest
