#pragma once
// The library's oldest display constructors: an image button with an optional label
// (LegacyButton), a text placed in bounds (LegacyLabel), word-wrapped text (Paragraph), a
// full-screen background picked per device, and texts in bitmap fonts (createGlyphory).
//
// Colours given to these constructors (`textColor`, a paragraph's `color`) are on the 0 to 255
// scale, as their white defaults {255, 255, 255, 255} are; they are converted to the display's
// 0 to 1 when applied, and a colour is "bright" when the mean of its red, green and blue is above
// 127.
//
// A high-resolution display is one whose content scale is below 1 (more than one pixel per
// content unit): system-font button labels are then made at twice the size and scaled by 0.5,
// and bitmap-font texts are scaled by 0.5.
//
// Programming errors stop with qv::AssertionError "ERROR : QVUI : <operation> - ...".

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "qvlibrary/QVDevices.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qv {

/// The legacy image button: children 1 the default image, 2 the over image (hidden), then the
/// label texts (highlight, shadow and label for an embossed system-font label). The group
/// anchors its children, so its images are centred on its position.
class LegacyButton : public engine::Group {
public:
    LegacyButton();
    std::string_view typeName() const override { return "legacyButton"; }

    /// Replaces the label (a bitmap-font label is made once and then only changes its text).
    void setText(const std::string& text);
    /// Pressed shows the over look and hides the default look (the roles swap while selected);
    /// the label texts take the alpha of the default-look image.
    void setPressed(bool pressed);
    void setSelected(bool selected);
    /// The bitmap-font label (null until one is made).
    const engine::DisplayObjectPtr& getBitmapText() const { return bitmapText_; }

    /// The touch handling; gives the answer of the callback it called, false otherwise.
    bool touch(const engine::TablePtr& event);

    bool isActive = true;
    bool isPressed = false;
    bool isSelected = false;
    bool isFocus = false;

    const engine::DisplayObjectPtr& defaultImage() const { return default_; }
    const engine::DisplayObjectPtr& overImage() const { return over_; }
    /// The label (system-font or bitmap-font), and the emboss texts of a system-font label.
    const engine::DisplayObjectPtr& text() const { return text_; }
    const engine::DisplayObjectPtr& shadow() const { return shadow_; }
    const engine::DisplayObjectPtr& highlight() const { return highlight_; }

private:
    friend struct QVUI;
    engine::TablePtr buttonEvent(const std::string& phase, const engine::TablePtr& touch) const;

    engine::DisplayObjectPtr default_, over_;
    engine::DisplayObjectPtr text_, shadow_, highlight_, bitmapText_;
    engine::TablePtr params_;
    engine::Value onPress_, onRelease_, onEvent_, id_;
    int focusTouch_ = 0;
};

/// A label text placed in bounds, with an optional shadow under it.
class LegacyLabel : public engine::Group {
public:
    std::string_view typeName() const override { return "legacyLabel"; }
    /// Sets the text of the label (and of the shadow) and places the label again for its width.
    void setText(const std::string& text);
    /// Passes the components to the label's fill colour as they stand (not to the shadow).
    void setFillColor(const std::vector<double>& components);

    const engine::DisplayObjectPtr& label() const { return label_; }
    const engine::DisplayObjectPtr& shadow() const { return shadow_; }

private:
    friend struct QVUI;
    void place();
    engine::DisplayObjectPtr label_, shadow_;
    double left_ = 0, width_ = 0;
    std::string align_ = "center";
};

/// Word-wrapped text: one text object per line.
class Paragraph : public engine::Group {
public:
    std::string_view typeName() const override { return "paragraph"; }
    /// Every line joined together, each with its trailing space.
    std::string text;
    /// The lines as wrapped.
    std::vector<std::string> lines;
    engine::Value get(std::string_view key) const override;
};

struct QVUI {
    /// The legacy image button (see LegacyButton); `defaultSrc` and `overSrc` are required.
    static std::shared_ptr<LegacyButton> newButton(const engine::TablePtr& params);
    /// A label in `bounds` {left, top, width, height}; an empty group without bounds.
    static std::shared_ptr<LegacyLabel> newLabel(const engine::TablePtr& params);
    /// Wraps `text` at `width` characters (bytes); params is a font size or a record {size, font,
    /// lineHeight, align, color or textColor}. The colour used is written back as `color`.
    static std::shared_ptr<Paragraph> newParagraph(const std::string& text, double width,
                                                   const engine::Value& params);
    /// The lines of the word wrap of newParagraph.
    static std::vector<std::string> wrapLines(const std::string& text, double width);
    /// A background image inserted into `group` at the screen centre: on Android the file's
    /// "_960x540." variant scaled by 16/27, on an iPad its "_1024x768." variant scaled by 0.46875,
    /// elsewhere the file drawn at width x height.
    static engine::ImagePtr newImageAllRect(engine::Group* group, const std::string& file, double width,
                                            double height);
    static engine::ImagePtr newImageAllRect(engine::Group* group, const std::string& file, double width,
                                            double height, const Platform& device);
    /// Registers `fontName` under the global name `globalName`.
    static void registerGlobalFont(const std::string& fontName, const std::string& globalName);
    /// A text in the bitmap font `fontName` at `x`, `y` ({fontName, x, y, text}), centred; scaled
    /// by 0.5 on a high-resolution display. Glyphs are spaced by the font's own advances (the
    /// bitmap-text library takes no extra character spacing or space width).
    static engine::DisplayObjectPtr createGlyphory(const engine::TablePtr& params);
    /// Whether the display has more than one pixel per content unit on either axis.
    static bool isHighResolution();
};

} // namespace qv
