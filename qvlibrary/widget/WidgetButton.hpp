#pragma once
// The widget button: the button the style factory, the state buttons and the heads-up display
// build on. It is a base control (engine::widget::Control, kind "button") that shows one look
// while released ("default") and another while pressed ("over"), carries a text label whose
// colour and scale follow the state, can carry extra content per state, and turns the touches on
// it into press, drag and release callbacks.
//
// Looks, chosen in this order from the options record (see WidgetButton::create):
// - nine-slice: eighteen frames of an image sheet (a default and an over frame per slice, from
//   the options or the theme), stretched to `width` x `height`;
// - image sheet: a sprite on `sheet` with the frames `defaultFrame` and `overFrame`;
// - shape: a rect, rounded rect, circle or polygon (`shape`), with an over image `overFile`;
// - image files: `defaultFile` and `overFile` read from `baseDir`;
// - text only (`textOnly`): the label alone;
// - none of these: an empty group that draws nothing and lets touches through.
//
// Positions inside the button are its own coordinates: at construction the look's top-left
// corner is the button's origin. The base control anchors its content as one block, and the
// placement step puts the button where `x`, `y` (or `left`, `top`) say.
//
// Touch: a touch that begins on an enabled button presses it ("over", label fade under the flat
// theme), calls `onPress` and takes the touch focus; moves switch the look by whether the point
// lies within the button and call `onDrag` with `withinBounds`; an "ended" inside calls
// `onRelease`. A "cancelled" touch never calls `onRelease`: scroll lists take a touch over from a
// button by cancelling it. `onEvent` alone gets every phase, an end outside as "cancelled".
// Every touch is answered as handled, also by a disabled button, which does nothing else.
// Disabling a button during a press ends that press and gives up its touch focus.
//
// A shape button without an over image keeps showing its shape (in its over colours) while
// pressed. An extra-content layer without `xOffset` or `yOffset` is put at 0 on that axis. Under
// the flat theme, ending a press with loseFocus() (or by disabling) brings the label back to full
// opacity, except on a shape button whose theme does not set `alphaFade`.
//
// Construction errors are qv::AssertionError with "ERROR: widget.newButton: ..." (the name the
// stock controls publish the constructor under).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/time/Transitions.hpp"
#include "engine/widget/Control.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class WidgetButton : public engine::widget::Control {
public:
    enum class Kind { Empty, TextOnly, ImageFiles, ImageSheet, Shape, NineSlice };

    /// The nine slices, top-left to bottom-right.
    enum Slice {
        TopLeft,
        TopMiddle,
        TopRight,
        MiddleLeft,
        Middle,
        MiddleRight,
        BottomLeft,
        BottomMiddle,
        BottomRight
    };

    explicit WidgetButton(engine::widget::ControlOptions options);
    ~WidgetButton() override;

    std::string_view typeName() const override { return "widgetButton"; }

    /// A new button from an options record and the theme's button record (null records count as
    /// empty), inserted into the current stage and placed by its options. Options records of
    /// `labelColor` and `labelScale` without `over` gain one equal to their `default`.
    static std::shared_ptr<WidgetButton> create(const engine::TablePtr& options,
                                                const engine::TablePtr& theme);
    /// Makes create() the stock controls' button constructor (engine::widget::newButton).
    static void install();

    // ---- operations ----------------------------------------------------------------------------
    void setLabel(const std::string& text);
    std::string getLabel() const;
    /// Stores the flag; disabling a pressed button ends its press as loseFocus() does.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Tints the look (1 to 4 numbers): the label of a text-only button, the shape and its over
    /// image, both images, the sprite, or every slice. False for a colour of another length.
    bool setFillColor(const std::vector<double>& components);
    /// Shape buttons: the stroke colour of the shape and of its over image.
    bool setStrokeColor(const std::vector<double>& components);
    /// Ends a press without any callback.
    void loseFocus();
    /// Forgets the press, drag, release and event handlers given at creation.
    void clearHandlers();

    /// Runs the touch handling for one touch event; always true (touches never pass through).
    bool touch(const engine::TablePtr& event);
    /// "over" or "default" applies that state's look, label colour and scale and extra content.
    void setState(const std::string& state);
    const std::string& getState() const { return pressedState_; }

    void _finalize() override;

    // ---- what the button is made of ------------------------------------------------------------
    Kind kind() const { return kind_; }
    bool isFocus() const { return isFocus_; }
    /// The drawn view: the label (text-only), the shape, the default image, the sprite, or the
    /// button itself (nine-slice); null for an empty button.
    engine::DisplayObjectPtr view() const;
    /// The label text object (null for an empty button).
    const engine::DisplayObjectPtr& label() const { return label_; }
    /// The over image of the image-files and shape kinds.
    const engine::ImagePtr& overImage() const { return over_; }
    const engine::ImageSheetPtr& imageSheet() const { return sheet_; }
    /// A nine-slice button's slice (null for other kinds).
    engine::SpritePtr slice(Slice which) const { return slices_[which]; }
    /// The extra-content container (null when none was given) and its groups.
    const engine::GroupPtr& extraContainer() const { return extra_; }
    const engine::DisplayObjectPtr& extraDefault() const { return extraDefault_; }
    const engine::DisplayObjectPtr& extraOver() const { return extraOver_; }

    /// Adds "_pressedState", "_isEnabled", "_isFocus".
    engine::Value get(std::string_view key) const override;

private:
    struct LabelLook {
        engine::Color color;
        double xScale = 1, yScale = 1;
    };

    void build(const engine::TablePtr& options, const engine::TablePtr& theme);
    void makeLabel(const engine::TablePtr& options, const engine::TablePtr& theme);
    void addExtraContent(const engine::TablePtr& extraContent, engine::Point at);
    void placeLabelByView();
    void placeLabelNineSlice(bool centreToo);
    void layoutNineSlice(double width, double height);
    void applyLabelLook(const std::string& state);
    void fadeLabel(double alpha);
    bool inside(const engine::TablePtr& event) const;

    Kind kind_ = Kind::Empty;
    std::string pressedState_ = "default";
    bool enabled_ = true;
    bool isFocus_ = false;
    int focusTouch_ = engine::kAllTouches;
    bool alphaFade_ = false;

    engine::DisplayObjectPtr view_;
    engine::DisplayObjectPtr label_;
    engine::ImagePtr over_;
    engine::ImageSheetPtr sheet_;
    std::array<engine::SpritePtr, 9> slices_{};
    std::array<std::optional<double>, 9> stretchedWidth_{}, stretchedHeight_{};
    double nineWidth_ = 0;
    engine::GroupPtr extra_;
    engine::DisplayObjectPtr extraDefault_, extraOver_;

    std::string labelAlign_ = "center";
    double labelXOffset_ = 0, labelYOffset_ = 0;
    LabelLook labelDefault_, labelOver_;

    std::optional<engine::Color> fillDefault_, fillOver_, strokeDefault_, strokeOver_;
    bool hasStroke_ = false;

    engine::Value onPress_, onRelease_, onDrag_, onEvent_;
    engine::TransitionHandlePtr labelFade_;
};

using WidgetButtonPtr = std::shared_ptr<WidgetButton>;

} // namespace qv
