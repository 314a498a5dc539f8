#pragma once
// The order table along the bottom of the order screens: one crate per delivery clock, in slots
// 55 units apart centred on the table. A new order's crate slides in from the right into the
// first free slot; a claimed crate opens where it stands and the crates after it slide one slot
// left. A touch that begins anywhere else closes the open hurry balloon and goes on to the
// screen.
//
// Built with a crate in its slot for every clock that exists; while started it adds a crate on
// "kBoxBought" (id) and opens the crate of "kBoxClaimed" (id). The table shows one crate per
// clock: "kBoxBought" for an id that already has a crate changes nothing.

#include "engine/display/Group.hpp"
#include "game/Constants.hpp"
#include "game/Utils/Box.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class BoxesHud : public engine::Group, public qv::GameObject {
public:
    /// The slot a new crate starts in (outside the container, on the right).
    static constexpr int kEntrySlot = 9;
    static constexpr double kContainerSize = 400;

    struct Params {
        BoxesParams layout = constants().kBoxesParams;
        std::optional<qv::GameObjectNotifications> notifications;
    };
    static std::shared_ptr<BoxesHud> new_(const Params& params);
    static std::shared_ptr<BoxesHud> new_() { return new_(Params{}); }
    std::string_view typeName() const override { return "BoxesHud"; }

    /// Adds a crate for the item at the end of the row, sliding in or (inFinalPosition) in its slot.
    void addBox(const std::string& id, bool inFinalPosition = false);
    /// Opens the crate and removes it when the opening ends.
    void removeBox(const BoxPtr& box);
    /// Slides every crate that is not at its slot's x to it.
    void update();
    /// Whether fewer than kMaxBoxLineSize delivery clocks exist.
    static bool canAddAnotherBox();

    BoxesParams layout;
    std::vector<BoxPtr> boxes;
    engine::DisplayObjectPtr background;
    std::shared_ptr<engine::Group> boxesGroup;
    engine::RectPtr touchCatcher;

private:
    void onStart();
    void onStop();

    qv::GameObjectNotifications notifications_;
    engine::Value boughtListener_, claimedListener_;
};

} // namespace game
