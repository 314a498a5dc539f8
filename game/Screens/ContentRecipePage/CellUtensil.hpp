#pragma once
// The utensil card of the recipe page, shown while the recipe needs an appliance the player does
// not own: the card "reminder_card", the utensil's icon and message, and one order button
// (OrderButton, its order look with a blank caption and the unlock price in coins). Claiming the
// delivery, here or from the order box, gives the utensil for good; the card then calls
// `utensilBoughtCallback` (the page unlocks its ingredient frame and removes the card). A claim
// heard for the utensil calls it only once the utensil is owned, so a stray signal never lets
// the recipe start without it.
//
// `clockState` is "buy" until a delivered order is seen ("completed") until its claim. While
// started it hears its clock and "kBoxClaimed"; it does not hear "kUpdateCell".

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "game/Utils/OrderButton.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class CellUtensil : public engine::Group, public qv::GameObject {
public:
    struct Params {
        std::string utensilID;
        std::function<void()> utensilBoughtCallback;
        std::optional<qv::GameObjectNotifications> notifications;
    };
    /// A card, not started.
    static std::shared_ptr<CellUtensil> new_(const Params& params);
    std::string_view typeName() const override { return "CellUtensil"; }

    bool alreadyBoughtUtensil() const;
    /// Redraws the button's price and the clock (the latest tick's time when none is given).
    void update(std::optional<double> timeLeft = std::nullopt);

    Params params;
    engine::TablePtr utensil;
    OrderButtonPtr orderButton;
    engine::DisplayObjectPtr card, icon;
    std::shared_ptr<engine::Text> message;

    const std::string& clockState() const { return orderButton->clockState; }

protected:
    void finalizeTree() override;

private:
    void build();
    void onStart();
    void onStop();
    void delivered();
};

using CellUtensilPtr = std::shared_ptr<CellUtensil>;

} // namespace game
