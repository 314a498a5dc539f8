#pragma once
// The stylesheet-driven display factory. A stylesheet is a record of categories ("text",
// "background", "gradient", "parallax", "border", "box", "buttons", ...), each mapping a style id
// to a style record. Every factory takes one parameter record, fills its defaults into it in
// place (the caller's keys win), finds its style (a record, a builder function giving a record,
// or an id looked up in the category of `styleSheet`: a module path, a stylesheet record, or
// absent for the default stylesheet) and builds its display objects.
//
// Programming errors stop with qv::AssertionError carrying "ERROR : QVStyle : <operation> - ..."
// (the tile builders' own messages begin "ERROR: Style : " / "ERROR : Style : "); warnings are
// printed as "WARNING : QVStyle : <operation> - ...". In the messages every placeholder but the
// operation's name shows its value as injectiveToString does (texts in double quotes).
//
// Screen-metric defaults (centerX, screenWidth ...) are the values the screen metrics hold when
// QVStyle::load() runs (the current ones until it has run).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVParallax.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvlibrary/QVStyleWidgets.hpp"
#include "qvlibrary/QVText.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

/// The game's default stylesheet (`configQVStyle`), set by the game's configuration.
engine::TablePtr& configQVStyle();

/// Tiles in a row, a column or a block, anchored as one block at its centre.
class TiledImage : public engine::Group, public FillColorable {
public:
    TiledImage();
    std::string_view typeName() const override { return "tiledImage"; }
    /// Every tile, in the order made.
    std::vector<engine::DisplayObjectPtr> images;
    /// Colours every tile.
    void setFillColor(engine::Color color) override;
};

/// A TiledImage of sprites.
class TiledSprite : public TiledImage {
public:
    std::string_view typeName() const override { return "tiledSprite"; }
    void play();
    void pause();
    void setSequence(const std::string& name);
};

/// A framed box: an optional background inside its insets and an optional border at full size.
class Box : public engine::Group {
public:
    std::string_view typeName() const override { return "box"; }
    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr border;
    engine::Value get(std::string_view key) const override;
};

/// Lines of multi-line texts, lineSpacing apart, anchored as one block.
class LineSpacedText : public engine::Group, public FillColorable {
public:
    LineSpacedText(engine::TablePtr params, double lineSpacing);
    std::string_view typeName() const override { return "lineSpacedText"; }
    const std::vector<engine::DisplayObjectPtr>& lines() const { return lines_; }
    /// Cuts the text at runs of line breaks; line k shows part k, further lines are cleared.
    /// Nothing for an absent text.
    void setText(const std::optional<std::string>& text);
    /// The line at index (or a new one at the end) shows the text and is made visible.
    void setLineText(int index, const std::string& text);
    /// The line's text becomes "" and it is hidden; nothing when there is no such line.
    void clearLine(int index);
    /// Appends a new line and gives it.
    engine::DisplayObjectPtr addLine();
    void setFillColor(engine::Color color) override;

private:
    engine::TablePtr params_;
    double lineSpacing_;
    std::optional<engine::Color> color_;
    std::vector<engine::DisplayObjectPtr> lines_;
};

/// The style factory. The button factories and the composite-widget factories live in their own
/// units and are reached through this one name (QVStyle::newButton, QVStyle::newTableView ...).
struct QVStyle : QVStyleButtonFactories, QVStyleWidgetFactories {
    /// Takes the screen-metric defaults from the screen metrics as they are now.
    static void load();
    /// The screen metrics the defaults are taken from: those of the last load(), else the current.
    static const ScreenDimensions& loadedMetrics();

    // ---- stylesheets and style lookup ----------------------------------------------------------
    /// A module path (loaded; must give a record) or a record becomes the default stylesheet.
    static void configureDefaultStyleSheet(const engine::Value& styleSheet);
    /// The default stylesheet; when none is configured, configQVStyle becomes it now.
    static engine::TablePtr defaultStyleSheet();
    /// Forgets the configured default stylesheet (tests).
    static void resetDefaultStyleSheet();
    /// The category of a stylesheet (module path, record or absent for the default).
    static engine::TablePtr getStyleSheet(const engine::Value& styleSheet, const std::string& category);
    /// The style record of a style parameter (record, builder or id in `category`).
    static engine::TablePtr getStyle(const engine::Value& style, const engine::TablePtr& category,
                                     const std::string& operation, bool allowAbsent = false);

    // ---- texts ---------------------------------------------------------------------------------
    /// A plain text, or a ShadowText when a shadow style is found.
    static engine::DisplayObjectPtr newText(engine::TablePtr params);
    static engine::DisplayObjectPtr newMultilineText(engine::TablePtr params);
    static engine::DisplayObjectPtr newAlignedText(engine::TablePtr params);
    static UpdatableTextPtr newUpdatableText(engine::TablePtr params);
    static std::shared_ptr<LineSpacedText> newLineSpacedText(engine::TablePtr params);

    // ---- images --------------------------------------------------------------------------------
    /// width and height of an image description: its own when both are given, else the untrimmed
    /// size of its sheet frame (sheetInfo and name); nothing otherwise.
    static std::optional<std::pair<double, double>> getImageSize(const engine::TablePtr& image);
    /// The image of an ImageSpec record: a sheet frame (imageSheet, sheetInfo, name), else a file
    /// shown at width x height; coloured and turned by `rotation`. A builder gives its result.
    /// Without a sheet or a size: a warning and null. A missing frame or file stops.
    static engine::DisplayObjectPtr newImage(const engine::Value& image);
    /// A screen-covering background of a sheet frame or a file (no colour or rotation applied).
    static engine::DisplayObjectPtr newBackgroundImage(const engine::Value& image);

    // ---- surfaces ------------------------------------------------------------------------------
    static std::shared_ptr<TiledImage> newTiledImage(engine::TablePtr params);
    static std::shared_ptr<TiledSprite> newTiledSprite(engine::TablePtr params);
    static engine::RectPtr newTiledTexturedImage(engine::TablePtr params);
    static engine::RectPtr newGradient(engine::TablePtr params);
    /// A tiled, image or colour background, or null.
    static engine::DisplayObjectPtr newBackground(engine::TablePtr params);
    /// The parallax group QVParallax makes from the style record itself (completed in place).
    static ParallaxGroupPtr newParallax(engine::TablePtr params);
    static engine::GroupPtr newBorder(engine::TablePtr params);
    static std::shared_ptr<Box> newBox(engine::TablePtr params);
};

} // namespace qv
