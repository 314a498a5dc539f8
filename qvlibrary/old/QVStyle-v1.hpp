#pragma once
// The library's older stylesheet-driven display factory ("qvlibrary.old.QVStyle-v1", loaded by
// its versioned name or through a "QVRequireConfig" redirect of "QVStyle"), kept for older games
// beside the current QVStyle.
//
// It builds through the current factories, in a dialect of their own (StyleDialect): its own
// default stylesheet (configureDefaultStyleSheet; until one is set, configQVStyle becomes it the
// first time a default is needed), its own failure message for a default stylesheet without the
// category ("... default style sheet %s has the value %s in the field %s, expected a table
// instead"), and "useEngineMetatable" as the trimmed-size flag of image descriptions. Styles are
// used as found (no merging); a style param is a record, a builder or an id. Inner styles (a
// header's, holder's or level bar's label, a box's background and border) are looked up in the
// default stylesheet.
//
// Every factory completes the caller's params record in place with its defaults (missing keys
// get the default's value, shared, not copied; nested records key by key), and hands a shallow
// copy of that record to the factory it builds with, so the caller's record gains only this
// module's defaults. Screen-metric defaults are the metrics of the moment the module was loaded.
// Header and holder style records gain their offset (and the holder's referencePoint) defaults,
// a box style its inset.
//
// Buttons take the older button style (category "buttons"): imageSheet and sheetInfo (both:
// frames defaultImage and overImage, drawn at the default frame's source size), defaultColor,
// overColor, strokeColor, width, height, font, fontSize, labelColor, labelReferencePoint,
// xOffset, yOffset (the label's offset), emboss. getButtonParamsForStyle gives the stock-button
// params of such a style (sheet, defaultIndex, overIndex and the keys above); newButton and
// newStateButton hand them, with the caller's keys, to the stock button (the widget button, which
// draws the sheet frames, or a rounded rectangle in the colours when there is no sheet).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/widget/ScrollView.hpp"
#include "qvlibrary/QVParallax.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVScrollList.hpp"
#include "qvlibrary/QVStateButton.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVStylev1ModuleName = "qvlibrary.old.QVStyle-v1";

struct QVStylev1 {
    /// Registers the loader of "qvlibrary.old.QVStyle-v1"; loading installs the stock button
    /// and takes the screen metrics of that moment for the defaults.
    static void registerModule(ModuleRegistry& registry);
    /// Takes the screen-metric defaults from the screen metrics as they are now.
    static void load();
    /// Forgets the default stylesheet and the loaded metrics (tests).
    static void reset();

    // ---- stylesheets -----------------------------------------------------------------------
    /// A module path (its module must be a record) or a record becomes the default stylesheet;
    /// anything else stops, leaving the default as it was.
    static void configureDefaultStyleSheet(const engine::Value& pathOrTable);
    /// The default stylesheet; when none is set, configQVStyle becomes it now.
    static engine::TablePtr defaultStyleSheet();
    /// The category of a stylesheet (module path, record, or absent for the default).
    static engine::TablePtr getStyleSheet(const engine::Value& styleSheet, const std::string& category);
    /// The style record of a style param in a category record.
    static engine::TablePtr getStyle(const engine::Value& style, const engine::TablePtr& category,
                                     const std::string& functionName, bool allowNilStyle = false);
    /// The cell style (category "cell"); builds nothing.
    static engine::TablePtr getCellStyle(const engine::Value& styleOrIndex, const engine::Value& styleSheet = {});

    // ---- texts -----------------------------------------------------------------------------
    static engine::DisplayObjectPtr newText(engine::TablePtr params);
    static engine::DisplayObjectPtr newMultilineText(engine::TablePtr params);
    /// Never with a shadow.
    static engine::DisplayObjectPtr newAlignedText(engine::TablePtr params);
    static UpdatableTextPtr newUpdatableText(engine::TablePtr params);

    // ---- images, tiles, gradients, backgrounds ---------------------------------------------
    static std::optional<std::pair<double, double>> getImageSize(const engine::TablePtr& params);
    /// A builder's result; a sheet frame or a file image; nothing for another description.
    static engine::DisplayObjectPtr newImage(const engine::Value& params);
    static engine::DisplayObjectPtr newBackgroundImage(const engine::Value& params);
    static std::shared_ptr<TiledImage> newTiledImage(engine::TablePtr params);
    static std::shared_ptr<TiledSprite> newTiledSprite(engine::TablePtr params);
    static engine::RectPtr newGradient(engine::TablePtr params);
    static engine::DisplayObjectPtr newBackground(engine::TablePtr params);
    static ParallaxGroupPtr newParallax(engine::TablePtr params);

    // ---- frames ----------------------------------------------------------------------------
    static engine::GroupPtr newBorder(engine::TablePtr params);
    static std::shared_ptr<Box> newBox(engine::TablePtr params);
    static std::shared_ptr<StyledHeader> newHeader(engine::TablePtr params);
    static std::shared_ptr<StyledHolder> newHolder(engine::TablePtr params);

    // ---- buttons and scrolling -------------------------------------------------------------
    static engine::TablePtr getButtonParamsForStyle(const engine::Value& styleOrIndex,
                                                    const engine::Value& styleSheet = {});
    /// The stock-button params newButton builds from (its defaults completed in place).
    static engine::TablePtr newButtonParams(engine::TablePtr params);
    static WidgetButtonPtr newButton(engine::TablePtr params);
    static StateButtonPtr newStateButton(engine::TablePtr params);
    static engine::widget::ScrollViewPtr newScrollView(engine::TablePtr params);
    /// Null when the style's orientation is neither "horizontal" nor "vertical".
    static ScrollListPtr newTableView(engine::TablePtr params);

    // ---- indicators ------------------------------------------------------------------------
    /// A level bar that is busy until its first movement ends at the next frame; stopping it
    /// makes it idle and drops the waiting requests.
    static std::shared_ptr<LevelBar> newLevelBar(engine::TablePtr params);
    static std::shared_ptr<PageMarker> newPageMarker(engine::TablePtr params);
    static StateImagePtr newStateImage(engine::TablePtr params);
};

} // namespace qv
