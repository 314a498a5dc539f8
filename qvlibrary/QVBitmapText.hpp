#pragma once
// Texts in bitmap fonts through the same call that makes the engine's text objects. A text whose
// font name has a loaded bitmap font (NAME.fnt with its page images) becomes a bitmap text object
// (BitmapString); every other text is the engine's own text object, made by the engine's text
// constructor as it was when this unit was first used.
//
// Fonts are cached by their bare name for the rest of the run, a failed load as "false": newText
// does not try a failed name again, a direct loadFont call does.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"

#include <map>
#include <optional>
#include <string>

namespace qv {

struct QVBitmapText {
    /// ".fnt", appended to a font name to form the description's file name.
    static const char* fontExtension();

    /// The font of a name: the cached record, or a load of NAME.fnt from the folder `path` inside
    /// the resource folder (absent: its root). A load that fails or raises gives null, which is
    /// cached as the name's failure. Never throws.
    static BitmapFontPtr loadFont(const std::string& name, const std::string& path = {});
    /// The font cache: name -> font record, or null for a name whose load failed.
    static const std::map<std::string, BitmapFontPtr>& loadedFonts();
    /// Forgets every cached font (tests).
    static void clearLoadedFonts();

    /// A bitmap text object when `font` names a (loadable) bitmap font, else the engine's own text
    /// object. The caller's record is not changed.
    static engine::DisplayObjectPtr newText(const engine::TablePtr& params);
    /// The positional form of the text constructor: (params) alone, or ([parent,] text, x, y,
    /// [width, [height,]] font, fontSize).
    static engine::TablePtr paramsFromArguments(const engine::Args& args);
    static engine::DisplayObjectPtr newTextFromArguments(const engine::Args& args);
    /// Puts newText in place of the program-wide text constructor (engine::textConstructor()).
    static void overwriteDisplayNewText();
    /// The engine's own constructor, captured before any replacement.
    static const engine::TextConstructor& engineTextConstructor();

    /// Whether the font loads and defines every character of the text (each well-formed UTF-8).
    static bool isStringInFont(const std::string& fontName, const std::string& text);
};

} // namespace qv
