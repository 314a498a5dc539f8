/*
 * Keeps the contents of a recipient in a single static slot between two minigames and turns them
 * back into pictures. leave() fills the slot, take() empties it into the caller's hands and
 * forget() clears it. Both showIn() overloads go through build(), which makes one picture per
 * piece; only the overload given the opening's bounds also passes ingredients through fitWithin().
 */
#include "game/Screens/ContentMinigames/CarriedFood.hpp"

#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The one slot behind leave(), take() and forget(). It holds a single food, so a second leave()
// replaces the first.
std::optional<CarriedFood>& store() {
    static std::optional<CarriedFood> food;
    return food;
}

/// The picture `frame` of the sheet `sheet` (module prefix and image folder given), or null when
/// the catalogue has no such sheet or frame.
TablePtr frameSpec(const std::string& path, const std::string& folder, const std::string& sheet, const std::string& frame) {
    // The frame is looked up before a record is made, so build() can skip a missing picture
    // instead of asking for an image that cannot be made.
    const TablePtr descriptor = qv::require(path + sheet + "-sheet").tableOr();
    if (!descriptor || !qv::frameIndexOf(descriptor, frame)) return nullptr;
    return Table::of({{"name", frame}, {"imageSheet", folder + sheet + "-sheet.png"}, {"sheetInfo", path + sheet + "-sheet"}});
}

} // namespace

void CarriedFood::leave(CarriedFood food) {
    store() = std::move(food);
}

std::optional<CarriedFood> CarriedFood::take() {
    // Moving out of an optional leaves it engaged with a moved-from value, so the reset is what
    // makes a second take() come back empty.
    std::optional<CarriedFood> food = std::move(store());
    store().reset();
    return food;
}

void CarriedFood::forget() {
    store().reset();
}

// Expects the position to be the picture's centre. Nothing changes when the picture or the opening
// has no area, which also avoids dividing by zero.
void CarriedFood::fitWithin(engine::DisplayObject& picture, const engine::Bounds& opening) {
    const double w = picture.width() * std::abs(picture.xScale()),
                 h = picture.height() * std::abs(picture.yScale());
    if (w <= 0 || h <= 0 || opening.empty()) return;
    // Shrinks but never enlarges. A 100 by 80 picture in a 120 by 40 opening gets min(1, 40/80,
    // 60/100) = 0.5 and ends 50 by 40; at x 110 in an opening from 0 to 120 it then moves to 95.
    const double fit = std::min({1.0, opening.height() / h, opening.width() * 0.5 / w});
    picture.setXScale(picture.xScale() * fit);
    picture.setYScale(picture.yScale() * fit);
    auto within = [](double at, double half, double low, double high) {
        // A picture as tall as the opening can make the lower limit pass the upper one by
        // rounding, and std::clamp is undefined for such limits, so the middle is taken instead.
        return low + half > high - half ? (low + high) / 2 : std::clamp(at, low + half, high - half);
    };
    picture.setPosition(within(picture.x(), w * fit / 2, opening.xMin, opening.xMax),
                        within(picture.y(), h * fit / 2, opening.yMin, opening.yMax));
}

std::vector<engine::DisplayObjectPtr> CarriedFood::showIn(engine::Group& into, engine::Point pictureCentre,
                                                          engine::Point openingCentre) const {
    return build(into, pictureCentre, openingCentre, nullptr);
}

std::vector<engine::DisplayObjectPtr> CarriedFood::showIn(engine::Group& into, engine::Point pictureCentre,
                                                          const engine::Bounds& opening) const {
    return build(into, pictureCentre, opening.center(), &opening);
}

std::vector<engine::DisplayObjectPtr> CarriedFood::build(engine::Group& into, engine::Point pictureCentre,
                                                         engine::Point openingCentre,
                                                         const engine::Bounds* opening) const {
    const PathGlobals& p = paths();
    std::vector<engine::DisplayObjectPtr> shown;
    for (const Piece& piece : pieces) {
        engine::DisplayObjectPtr picture;
        engine::Point at = pictureCentre;
        if (piece.ingredient) {
            // An ingredient has a sheet of its own named like its frame, while a filled-recipient
            // frame is looked up in the sheet named after `recipient`.
            if (TablePtr record = frameSpec(p.minigameIngredientsResourcesPath, p.minigameIngredientsResourcesFolder,
                                          piece.picture, piece.picture))
                picture = newUntrimmedImage(record);
            at = {openingCentre.x + piece.dx, openingCentre.y + piece.dy};
        } else if (TablePtr record = frameSpec(p.minigameRecipientsContentResourcesPath,
                                             p.minigameRecipientsContentResourcesFolder, recipient, piece.picture)) {
            picture = qv::QVStyle::newImage(Value(record));
        }
        // Skipped pieces leave no gap, so the result can be shorter than `pieces` and its indexes
        // need not match.
        if (!picture) continue;
        into.insert(picture);
        picture->setPosition(at.x, at.y);
        picture->setXScale(piece.scale);
        picture->setYScale(piece.scale);
        // Must follow the position and scale calls, since fitWithin() starts from both.
        if (piece.ingredient && opening) fitWithin(*picture, *opening);
        shown.push_back(picture);
    }
    return shown;
}

} // namespace game
