#include "game/Screens/ContentMinigames/CarriedFood.hpp"

#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::optional<CarriedFood>& store() {
    static std::optional<CarriedFood> food;
    return food;
}

/// The picture `frame` of the sheet `sheet` (module prefix and image folder given), or null when
/// the catalogue has no such sheet or frame.
TablePtr frameSpec(const std::string& path, const std::string& folder, const std::string& sheet, const std::string& frame) {
    const TablePtr descriptor = qv::require(path + sheet + "-sheet").tableOr();
    if (!descriptor || !qv::frameIndexOf(descriptor, frame)) return nullptr;
    return Table::of({{"name", frame}, {"imageSheet", folder + sheet + "-sheet.png"}, {"sheetInfo", path + sheet + "-sheet"}});
}

} // namespace

void CarriedFood::leave(CarriedFood food) {
    store() = std::move(food);
}

std::optional<CarriedFood> CarriedFood::take() {
    std::optional<CarriedFood> food = std::move(store());
    store().reset();
    return food;
}

void CarriedFood::forget() {
    store().reset();
}

std::vector<engine::DisplayObjectPtr> CarriedFood::showIn(engine::Group& into, engine::Point pictureCentre,
                                                          engine::Point openingCentre) const {
    const PathGlobals& p = paths();
    std::vector<engine::DisplayObjectPtr> shown;
    for (const Piece& piece : pieces) {
        engine::DisplayObjectPtr picture;
        engine::Point at = pictureCentre;
        if (piece.ingredient) {
            if (TablePtr record = frameSpec(p.minigameIngredientsResourcesPath, p.minigameIngredientsResourcesFolder,
                                          piece.picture, piece.picture))
                picture = newUntrimmedImage(record);
            at = {openingCentre.x + piece.dx, openingCentre.y + piece.dy};
        } else if (TablePtr record = frameSpec(p.minigameRecipientsContentResourcesPath,
                                             p.minigameRecipientsContentResourcesFolder, recipient, piece.picture)) {
            picture = qv::QVStyle::newImage(Value(record));
        }
        if (!picture) continue;
        into.insert(picture);
        picture->setPosition(at.x, at.y);
        picture->setXScale(piece.scale);
        picture->setYScale(piece.scale);
        shown.push_back(picture);
    }
    return shown;
}

} // namespace game
