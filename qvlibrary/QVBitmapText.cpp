/*
 * Decides for each text whether tessfont draws it from a bitmap font or the engine's own
 * constructor makes it. newText looks the font name up in a shared cache that loadFont fills, and
 * a null entry there marks a failed load. The positional form is first turned into the same
 * parameter table. The engine's constructor has to be captured before overwriteDisplayNewText
 * replaces it, so loadFont, newText and overwriteDisplayNewText all begin by asking for it.
 */
#include "qvlibrary/QVBitmapText.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"

#include <exception>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::map<std::string, BitmapFontPtr>& cache() {
    static std::map<std::string, BitmapFontPtr> fonts;
    return fonts;
}

} // namespace

const engine::TextConstructor& QVBitmapText::engineTextConstructor() {
    // Captured on first use of the unit, so a later replacement never reaches it.
    static const engine::TextConstructor original =
        engine::textConstructor() ? engine::textConstructor()
                                  : engine::TextConstructor([](const TablePtr& p) {
                                        return engine::DisplayObjectPtr(engine::newText(p));
                                    });
    return original;
}

const char* QVBitmapText::fontExtension() {
    return ".fnt";
}

// The cache key is the name without the path: once a name has loaded, a later call with another
// path gets the same font.
BitmapFontPtr QVBitmapText::loadFont(const std::string& name, const std::string& path) {
    engineTextConstructor();
    auto& fonts = cache();
    // A null entry falls through to a new load, which is how a direct call retries a failed name.
    if (auto it = fonts.find(name); it != fonts.end() && it->second) return it->second;
    BitmapFontPtr font;
    try {
        font = tessfont::load(name + fontExtension(), path);
    } catch (const std::exception& e) {
        engine::log::debug(std::string("QVBitmapText : loadFont - ") + e.what());
        font = nullptr;
    }
    fonts[name] = font;
    return font;
}

const std::map<std::string, BitmapFontPtr>& QVBitmapText::loadedFonts() {
    return cache();
}

void QVBitmapText::clearLoadedFonts() {
    cache().clear();
}

engine::DisplayObjectPtr QVBitmapText::newText(const TablePtr& params) {
    const engine::TextConstructor& original = engineTextConstructor();
    TablePtr copy = params ? params->shallowCopy() : Table::make();
    Value fontValue = copy->get("font");
    if (fontValue.isString()) {
        const std::string& name = fontValue.asString();
        auto& fonts = cache();
        // Tests for presence, not for a non-null font, so a name that failed before goes straight
        // to the engine's constructor.
        if (fonts.find(name) == fonts.end()) loadFont(name);
        auto it = fonts.find(name);
        if (it != fonts.end() && it->second) {
            copy->set("font", Value(std::static_pointer_cast<engine::Object>(it->second)));
            return tessfont::newString(copy);
        }
    }
    return original(copy);
}

// Types decide which optional arguments are present. For (group, "Hi", 10, 20, 200, "arial", 16)
// the group moves i to 1, text, x and y move it to 4, and 200 becomes the width. "arial" is not a
// number, so height stays unset and font and fontSize come from positions 5 and 6.
TablePtr QVBitmapText::paramsFromArguments(const engine::Args& args) {
    if (args.size() == 1 && args[0].isTable()) return args[0].asTable();
    auto params = Table::make();
    std::size_t i = 0;
    // Positions past the end read as nil, so a short argument list is accepted.
    auto at = [&](std::size_t k) { return k < args.size() ? args[k] : Value(); };
    if (at(0).isTable() || at(0).asObjectOf<engine::Group>()) {
        params->set("parent", at(0));
        i = 1;
    }
    params->set("text", at(i));
    params->set("x", at(i + 1));
    params->set("y", at(i + 2));
    i += 3;
    if (at(i).isNumber()) {
        params->set("width", at(i));
        ++i;
        if (at(i).isNumber()) {
            params->set("height", at(i));
            ++i;
        }
    }
    params->set("font", at(i));
    params->set("fontSize", at(i + 1));
    return params;
}

engine::DisplayObjectPtr QVBitmapText::newTextFromArguments(const engine::Args& args) {
    return newText(paramsFromArguments(args));
}

void QVBitmapText::overwriteDisplayNewText() {
    // Without this capture first, the fallback in newText would pick up the replacement below and
    // call itself without end.
    engineTextConstructor();
    engine::textConstructor() = [](const TablePtr& params) { return newText(params); };
}

bool QVBitmapText::isStringInFont(const std::string& fontName, const std::string& text) {
    auto font = loadFont(fontName);
    if (!font) return false;
    for (const auto& ch : utf8Characters(text)) {
        // Rejects a character whose first byte announces another length than it has, and a code of
        // 0 that does not come from a real NUL byte. An empty text passes once the font loads.
        if (static_cast<std::size_t>(utf8AnnouncedLength(static_cast<unsigned char>(ch.bytes[0]))) !=
                ch.bytes.size() ||
            (ch.code == 0 && ch.bytes != std::string_view("\0", 1)))
            return false;
        if (!font->character(ch.code)) return false;
    }
    return true;
}

} // namespace qv
