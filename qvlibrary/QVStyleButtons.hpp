#pragma once
// The button factories of the style factory (reached as QVStyle::...): button parameters from
// button styles, buttons, state buttons and state images.
//
// A button style (category "buttons") is itself a record of widget button options, copied whole
// into the button's options. With `imageSheet` and `sheetInfo` it names frames: `defaultImage`
// and `overImage` for a two-frame button (drawn at its default frame's untrimmed size), otherwise
// the eighteen nine-part names (`middleImage`, `middleOverImage`, `topLeftImage` ...), stretched
// to the style's `width` x `height`. `localize` switches the sheet to the current locale's.
// The factories translate no label and play no sound.

#include "engine/core/Value.hpp"
#include "engine/display/Sprite.hpp"
#include "qvlibrary/QVStateButton.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

/// A sprite with one single-frame sequence per state.
class StateImage : public engine::Sprite {
public:
    StateImage(engine::ImageSheetPtr sheet, std::vector<engine::SpriteSequence> sequences);
    std::string_view typeName() const override { return "stateImage"; }

    /// State value -> sequence name (the state as injectiveToString shows it).
    engine::TablePtr stateToSequenceKey;
    /// The state shown last (nil until one was set).
    engine::Value imageState;
    /// Shows the state's frame and records it in imageState; a state without a frame changes
    /// nothing and gives false.
    bool setImageState(const engine::Value& state);
};

using StateImagePtr = std::shared_ptr<StateImage>;

struct QVStyleButtonFactories {
    /// The widget button options of a button style (record, builder or id in the "buttons"
    /// category of `styleSheet`): a deep copy of the style with `sheet`, the frame indexes
    /// (`defaultFrame`, `overFrame` or the eighteen nine-part `...Frame` keys), `width` and
    /// `height` (a two-frame style: its default frame's untrimmed size), `labelWidth` and
    /// `labelHeight`. A frame the descriptor lacks stops with
    /// "ERROR : QVStyle : Cant find button image frame\n<name>".
    static engine::TablePtr getButtonParamsForStyle(const engine::Value& style,
                                                    const engine::Value& styleSheet = {});

    /// A widget button of `style` at `x`, `y`. Parameters (completed in place): `id` ("bt"),
    /// `style` (1), `styleSheet`, `label` (""), `x`, `y` (0), and optionally `width`, `height`,
    /// `labelWidth`, `labelHeight` (each replacing the style's), `labelAlign` (the style's is not
    /// used), `onPress`, `onRelease`, `onDrag`, `onEvent`, `extraContent` (replacing the style's).
    static WidgetButtonPtr newButton(engine::TablePtr params);

    /// A state button at `x`, `y` (0) of `states` (records with the parameters of newButton and
    /// `state`; the style's size, label box and alignment win over the entry's) showing
    /// `initialState` (1). The caller's `states` is replaced by the resolved button options.
    static StateButtonPtr newStateButton(engine::TablePtr params);

    /// A StateImage of `imageSheet` and `sheetInfo` with `states` (state value -> frame name),
    /// showing `initialState` when given (else the first state's frame). A frame name the
    /// descriptor lacks stops with "ERROR : QVStyle : newStateImage - cant find image <name>".
    static StateImagePtr newStateImage(engine::TablePtr params);
};

} // namespace qv
