#pragma once
// The generic message popup ("Screens.Popups.PopupGeneric"): a box with a title, an optional
// picture with an optional description below it (centred together on the box centre) and an Ok
// button. Ok and the back key run one close: the closing sound, `onButtonEvent` when given, then
// the frame's finish; an inactive popup (already closing) ignores both, so `onButtonEvent` runs
// once.
//
// Params: title, description, popupContent (a display object), onButtonEvent (a function),
// boxWidth (250), boxHeight (250).

#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

namespace game {

class PopupGeneric : public Popup {
public:
    static constexpr double kDefaultBoxSize = 250;

    static std::shared_ptr<PopupGeneric> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupGeneric"; }

    static std::string modulePath() { return popupPath("PopupGeneric"); }
    static void registerModule(qv::ModuleRegistry& registry);

    engine::GroupPtr box;
    engine::DisplayObjectPtr title;
    /// The picture and description, anchored as one block on the box centre.
    engine::GroupPtr contentBlock;
    engine::DisplayObjectPtr description;
    qv::SkeletonButtonGroupPtr okButton;
    engine::Value onButtonEvent;

protected:
    void close() override;
};

/// The skeleton button of the popups: 81 x 33 over the green button image with a white label.
qv::SkeletonButtonGroupPtr newPopupButton(const std::string& label, double textX,
                                          const engine::Value& onRelease);

} // namespace game
