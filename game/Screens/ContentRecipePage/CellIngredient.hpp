#pragma once
// One ingredient of the recipe page: its icon, the amount the recipe needs ("x3"), the stock
// ("in stock: 5", red while short, dark red once enough) and, while the stock is short, the
// order button (OrderButton: order a pack for coins, hurry it with diamonds, claim it), inside a
// clipping box of 66 x 80. The clock box shows over the icon while an order of the ingredient
// runs, also once the stock suffices and the button is hidden.
//
// `clockState` is "buy" while short and "" once enough, "completed" while a delivered order
// waits for its claim. Two invisible 61 x 22 rectangles at the button's place, `buyTarget` and
// `hurryTarget`, are the guided tutorial's targets; they never show and take no touches.
//
// While started it hears its clock, "kBoxClaimed" and "kUpdateCell" (a redraw of the stock).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "game/Utils/OrderButton.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <optional>
#include <string>

namespace game {

inline constexpr const char* kUpdateCell = "kUpdateCell";

class CellIngredient : public engine::Group, public qv::GameObject {
public:
    static constexpr double kWidth = 66;
    static constexpr double kHeight = 80;
    static constexpr double kButtonY = 29.5;
    /// The order button stands a little left of the middle: its picture and its caption lie
    /// right of its origin, and so stay inside the cell's 66 units.
    static constexpr double kButtonX = -6;
    /// The order button's caption's middle, above the price's: its line ends on the pill's top
    /// edge, and its top on the foot of the stock line's (one line) above it.
    static constexpr double kCaptionY = -18.5;
    /// The icon's middle and scale, the stock line's middle just under the icon, and the height
    /// of the clock box along the icon's top. The clock, the amount, the stock line and the
    /// button's caption each keep their capitals at least 8 units high.
    static constexpr double kIconY = -23, kIconScale = 0.55, kStockY = -2, kClockHeight = 16;
    /// The space between the icon and the amount beside it, and kept to the cell's sides.
    static constexpr double kAmountGap = 2;
    /// The stock line's box: 58 wide about the cell's middle (one line of "in stock: 0" at the
    /// style's size), so that in the first and the last column it keeps 1.5 clear of the
    /// ingredient frame's rim, which lies 30.5 from those cells' middles. The line is set smaller
    /// to stay on one line down to kLeastStockSize (the regular font's capitals 8 high); a longer
    /// one ("in stock: 100") wraps its number onto a second line at the style's size, under the
    /// first. A stock of 10 or more is never short of a recipe's amount (8 at most), so the order
    /// button, whose caption stands where the second line goes, is hidden then.
    static constexpr double kStockWidth = 58, kLeastStockSize = 11;

    struct Params {
        std::string ingredientID;
        double recipeAmount = 0;
        std::optional<qv::GameObjectNotifications> notifications;
    };
    /// A cell, not started.
    static std::shared_ptr<CellIngredient> new_(const Params& params);
    std::string_view typeName() const override { return "CellIngredient"; }

    /// Whether the stock is at least the recipe's amount.
    bool haveEnoughtIngredients() const;
    /// Redraws the stock and the button; the time left is the given one, else the latest tick's.
    void update(std::optional<double> timeLeft = std::nullopt);

    Params params;
    engine::TablePtr ingredient;
    OrderButtonPtr orderButton;
    engine::ClipGroupPtr container;
    engine::DisplayObjectPtr icon;
    std::shared_ptr<engine::Text> amountText, stockAmountText;
    engine::RectPtr buyTarget, hurryTarget;

    qv::MultiStateButton& buyButton() const { return *orderButton->buyButton; }
    const std::string& clockState() const { return orderButton->clockState; }

protected:
    void finalizeTree() override;

private:
    void build();
    void onStart();
    void onStop();
    double stock() const;
    void showStock(double inStock);

    engine::Value updateListener_;
    /// The stock line's size in the page's stylesheet.
    double stockSize_ = 0;
};

using CellIngredientPtr = std::shared_ptr<CellIngredient>;

} // namespace game
