#pragma once
// What the parental gate and the year picker draw alike inside their framed box: the box (a fill
// inset 32 units, bordered with tiles of a tiles sheet: one corner mirrored for the other three,
// the edges stretched between the corners), the optional header band, the icon, the optional
// title holder and the title; the bitmap font "QVkomikatitle" their default stylesheets register;
// the style records and sheet descriptors their default stylesheets are made of.
//
// Stylesheet shapes read here: `box.Default` {color (0..255 per channel), inset, border (a key of
// `border`)}; `border.<name>` {corner, top, left} or, for the header band, {left, center, inset};
// `images.icon` / `images.titleHolder` (frame names of the stylesheet's sheet), `positions.<Key>`
// {x, y} lists; `imageSheet` and `sheetInfo` name the screen's sheet, `tilesImageSheet` and
// `tilesSheetInfo` its tiles sheet.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <initializer_list>
#include <string>

namespace qv {

struct QVContentBoxParts {
    static constexpr const char* kFontName = "QVkomikatitle";
    static constexpr double kTileSize = 32;
    static constexpr double kTitleWidth = 300;
    /// What a text keeps clear of a picture beside it.
    static constexpr double kTextMargin = 4;

    /// One frame of a sheet descriptor.
    struct Frame {
        const char* name;
        double x, y, width, height;
    };
    /// A sheet descriptor {frames, sheetContentWidth, sheetContentHeight}.
    static engine::TablePtr sheetInfo(std::initializer_list<Frame> frames, double width, double height);
    /// The five frames of the tiles sheet (190 x 64) both screens use.
    static engine::TablePtr tilesSheetInfo();
    /// Registers a data module that builds a new descriptor on each load (once per path).
    static void registerDataModule(const std::string& path, engine::TablePtr (*build)());

    /// The module paths and files of a screen NAME of the library folder QVContents/NAME/.
    struct ScreenPaths {
        std::string name;
        /// <libPath>QVContents.NAME.<leaf>
        std::string module(const std::string& leaf) const;
        /// <libPath>QVAssets.NAME.NAME-sheet and .NAMETiles-sheet
        std::string sheetModule() const;
        std::string tilesModule() const;
        /// "<library folder>QVAssets/NAME/" and the two sheet images in it.
        std::string imageFolder() const;
        std::string sheetImage() const;
        std::string tilesImage() const;
    };
    /// Registers the screen's content module NAME (built by `build`), its stylesheet module
    /// NAMEStylesheet, its default data NAMEDefaultData {stylesheet}, its sheet and its tiles sheet.
    static void registerScreen(const ScreenPaths& paths, engine::Value contentModule,
                               engine::TablePtr (*stylesheet)(), engine::TablePtr (*sheetInfo)());
    /// The stylesheet of the parameters, after filling in the screen's default data.
    static engine::TablePtr stylesheetOf(const engine::TablePtr& params, const ScreenPaths& paths);
    /// The entries every default stylesheet starts with: both sheets, the backdrop, the box size
    /// and the button sound, with the box and border styles.
    static engine::TablePtr baseStylesheet(const ScreenPaths& paths, double boxWidth, double boxHeight);

    /// The library's folder as a file path ("qvlibrary/").
    static std::string libraryFolder();
    /// Loads "QVkomikatitle.fnt" from "Fonts/" of the library's asset folder.
    static void registerFont();

    /// A text style {font = "QVkomikatitle", size, color}.
    static engine::TablePtr textStyle(double size, engine::Color color);
    /// A ButtonOld style of two frames of the sheet; `labelSize` 0: no label font.
    static engine::TablePtr buttonStyle(const std::string& imageSheet, const std::string& sheetInfoPath,
                                        const char* released, const char* pressed, double width, double height,
                                        double labelSize = 0);
    /// The `box` and `border` categories of the default stylesheets, with the header band.
    static void addBoxStyles(const engine::TablePtr& stylesheet);

    /// A frame of the stylesheet's sheet (imageSheet / sheetInfo), or of its tiles sheet.
    static engine::DisplayObjectPtr sheetImage(const engine::TablePtr& stylesheet, const engine::Value& name,
                                               bool tiles = false);
    /// Puts the object at `positions.<key>` when the stylesheet gives it; true when it did.
    static bool place(const engine::DisplayObjectPtr& object, const engine::TablePtr& stylesheet, const char* key);

    /// Draws into the box group, bottom to top: the box, the header band (each a group of its
    /// pieces, so each reads as one picture), the icon; gives the icon (null without one).
    static engine::DisplayObjectPtr drawBox(engine::Group& boxGroup, const engine::TablePtr& stylesheet, double width,
                                            double height);
    /// Draws the title holder (when `images.titleHolder` is set) and the localised title of `key`
    /// in `text.Title` at `positions.Title`: kTitleWidth wide, or as wide as the room beside the
    /// icon in the box's top corner allows (so the words never run over the logo); a title too
    /// long for that room moves into the whole room between the icon and the box's far side
    /// (`boxDimensions.width`), `farInset` clear of its edge (room for a close button). It wraps
    /// and its font is lowered until its lines fit that width and `height`. Gives the title.
    static engine::DisplayObjectPtr drawTitle(engine::Group& boxGroup, const engine::TablePtr& stylesheet,
                                              const std::string& key, const engine::DisplayObjectPtr& icon,
                                              double height, double farInset = 2 * kTextMargin);
    /// How wide a text centred at `x` can be, at most `width`, without reaching the icon beside it
    /// (the icon's local size at its position; null: `width`).
    static double widthBeside(const engine::DisplayObjectPtr& icon, double x, double width);
};

} // namespace qv
