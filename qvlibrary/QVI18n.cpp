/*
 * Finds localized texts, images, image sheets, records and stylesheets by walking a chain of
 * locale names from specific to general, then those of the fallback. setup picks the locale from
 * the saved choice, the configuration or the device, and loads the strings of that chain through a
 * backend into one tree per locale. translate and getNode search these trees; translate also picks
 * plural forms and fills placeholders. Changing a locale saves it and runs setup again, which
 * drops the loaded strings and the image cache.
 */
#include "qvlibrary/QVI18n.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Image.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTableToFile.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Empty levels are dropped, so "menu..play." gives menu and play, and a key of dots alone gives no
// level at all; callers must expect an empty result.
std::vector<std::string> splitLevels(const std::string& key) {
    std::vector<std::string> levels;
    std::string current;
    for (char c : key) {
        if (c == '.') {
            if (!current.empty()) levels.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it is cleared before it collects
            // the next level.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) levels.push_back(std::move(current));
    return levels;
}

// Unlike splitLevels this keeps empty parts: "en-" gives "en" and "", which lets isValidLocaleName
// refuse it. The result has at least one part, even for an empty name, and root and ancestry rely
// on that.
std::vector<std::string> splitLocale(const std::string& locale) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : locale) {
        if (c == '-' || c == '_') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

// A text under "other" is what tells a set of plural forms from a nested group of keys, so a group
// cannot have a text key named "other" without being taken for a plural set.
bool isPluralSet(const Value& value) {
    auto table = value.tableOr();
    return table && table->get("other").isString();
}

/// Merges a strings map into a locale's tree: nested objects extend the key, dots in keys
/// separate levels, later entries replace earlier ones of the same key.
void mergeStrings(const TablePtr& tree, const TablePtr& data) {
    for (const auto& [key, value] : *data) {
        if (!key.isString()) continue;
        auto levels = splitLevels(key.asString());
        if (levels.empty()) continue;
        // Tables that are not plural sets are groups to descend into; the next line skips numbers,
        // booleans and other values that are neither text nor table.
        bool nested = value.isTable() && !isPluralSet(value);
        if (!nested && !value.isString() && !isPluralSet(value)) continue;
        TablePtr node = tree;
        // Walks to the table that holds the last level and creates what is missing. A text or
        // plural set in the way is replaced by a table: with "menu" already a text, "menu.play"
        // discards that text.
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
            TablePtr child = node->get(levels[i]).tableOr();
            if (!child || isPluralSet(Value(child))) {
                child = Table::make();
                node->set(levels[i], child);
            }
            node = child;
        }
        const std::string& last = levels.back();
        if (nested) {
            TablePtr child = node->get(last).tableOr();
            if (!child || isPluralSet(Value(child))) {
                child = Table::make();
                node->set(last, child);
            }
            mergeStrings(child, value.asTable());
        } else if (value.isString()) {
            node->set(last, value);
        } else {
            // The plural set is copied so that the tree does not share a table with the data it
            // was loaded from.
            node->set(last, value.asTable()->deepCopy());
        }
    }
}

// ---- the checked formatter -----------------------------------------------------------------

struct Conversion {
    std::string flags;
    // -1 means not given, which differs from a precision of 0: "%.0f" asks for no decimals, "%f"
    // for the default number.
    int width = -1;
    int precision = -1;
    char letter = 0;
};

bool isIntegerLetter(char c) {
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X' || c == 'c';
}
bool isFloatLetter(char c) {
    return c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
}
bool isConversionLetter(char c) {
    return isIntegerLetter(c) || isFloatLetter(c) || c == 's' || c == 'q';
}

/// Cuts a text to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). "aé" has
    // three bytes; cut to two, the third is a continuation, so the end moves to 1 and "a" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Pads with spaces for the conversions that do not go through snprintf. The width counts bytes, as
// in printf, and a "-" flag puts the fill on the right.
std::string pad(std::string text, const Conversion& conversion) {
    if (conversion.width > 0 && text.size() < static_cast<std::size_t>(conversion.width)) {
        std::string fill(static_cast<std::size_t>(conversion.width) - text.size(), ' ');
        if (conversion.flags.find('-') != std::string::npos)
            text += fill;
        else
            text = fill + text;
    }
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            // A line break is written as a backslash followed by a real line break, not as the
            // letter n.
            out += "\\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

/// Formats one number with a conversion rebuilt from its checked parts.
template <class T>
std::string formatNumberWith(const Conversion& conversion, const char* length, T number) {
    // The format string is assembled from parsed flags, small numbers and a known letter, never
    // taken from the text. `length` has to match T: "ll" for the long long types and "" for
    // double, otherwise snprintf reads the argument wrongly.
    std::string rebuilt = "%" + conversion.flags;
    if (conversion.width >= 0) rebuilt += std::to_string(conversion.width);
    if (conversion.precision >= 0) rebuilt += "." + std::to_string(conversion.precision);
    rebuilt += length;
    rebuilt += conversion.letter;
    // The first call only measures; the buffer then needs one more byte for the terminating zero,
    // which the resize takes off again.
    int size = std::snprintf(nullptr, 0, rebuilt.c_str(), number);
    if (size < 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), rebuilt.c_str(), number);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

/// The value formatted by the conversion, or nullopt when it does not fit the value.
std::optional<std::string> formatOne(const Conversion& conversion, const Value& value) {
    char letter = conversion.letter;
    if (letter == 's') {
        // A missing value does not fit, so interpolate leaves the placeholder visible instead of
        // printing a nil.
        if (value.isNil()) return std::nullopt;
        std::string text = value.toString();
        if (conversion.precision >= 0) text = cutUtf8(text, static_cast<std::size_t>(conversion.precision));
        return pad(std::move(text), conversion);
    }
    if (letter == 'q') {
        if (!value.isString() && !value.isNumber()) return std::nullopt;
        return quoted(value.toString());
    }
    if (!value.isNumber()) return std::nullopt;
    double number = value.asNumber();
    if (isFloatLetter(letter)) return formatNumberWith(conversion, "", number);
    // Integer conversions need a whole number that fits.
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.2e18)
        return std::nullopt;
    auto whole = static_cast<long long>(number);
    if (letter == 'c') {
        if (whole < 0 || whole > 255) return std::nullopt;
        // Built by hand from the byte value, 65 giving "A", so that width and "-" work through
        // pad.
        return pad(std::string(1, static_cast<char>(whole)), conversion);
    }
    if (letter == 'd' || letter == 'i') return formatNumberWith(conversion, "ll", whole);
    // The unsigned conversions take the same 64 bits, so -1 with "%x" gives sixteen f digits.
    return formatNumberWith(conversion, "ll", static_cast<unsigned long long>(whole));
}

/// Parses the conversion after a "%" at `start`; gives the index after its letter, or npos.
std::size_t parseConversion(const std::string& text, std::size_t start, Conversion& conversion) {
    std::size_t i = start;
    while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos) {
        // Repeated flags are kept once, which bounds the length of the rebuilt conversion.
        if (conversion.flags.find(text[i]) == std::string::npos) conversion.flags += text[i];
        ++i;
    }
    // Widths and precisions have at most two digits, as the printf-style conversions allow.
    auto digits = [&](int& into) {
        std::size_t begin = i;
        // Reads up to three digits on purpose: the third shows that the number is too long, so
        // "%123d" is refused as a whole instead of being read as width 12. Without digits the
        // target keeps its value.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - begin < 3)
            ++i;
        if (i - begin > 2) return false;
        if (i > begin) into = std::stoi(text.substr(begin, i - begin));
        return true;
    };
    if (!digits(conversion.width)) return std::string::npos;
    if (i < text.size() && text[i] == '.') {
        ++i;
        // A dot without digits means precision 0, so "%.f" acts like "%.0f". For "%05.2f" the
        // parser ends with flag 0, width 5, precision 2 and letter f.
        conversion.precision = 0;
        if (!digits(conversion.precision)) return std::string::npos;
    }
    if (i >= text.size() || !isConversionLetter(text[i])) return std::string::npos;
    conversion.letter = text[i];
    return i + 1;
}

std::string trimBlanks(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// True when the name has no brace, angle bracket, percent sign or line break. interpolate uses it
// to leave a stray "%{" alone whose closing brace belongs to something later.
bool hasBlankOnlyOrText(const std::string& name) {
    return name.find_first_of("{}<>%\n") == std::string::npos;
}

// Accepts relative paths that do not climb: no leading slash, backslash or zero byte, and no part
// that is exactly "..". A name such as "a..b" passes, since whole parts are compared.
bool isValidPathFragment(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::string part;
    // The loop runs one step past the end so that the last part is checked like those followed by
    // a slash.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (part == "..") return false;
            part.clear();
        } else {
            part += path[i];
        }
    }
    return true;
}

/// A strings backend given as a module: a record whose `new()` gives an object with the
/// method `getLocaleData(folder, locale)`.
class ModuleBackend : public QVI18nBackend {
public:
    explicit ModuleBackend(Value object) : object_(std::move(object)) {}
    TablePtr getLocaleData(const std::string& folder, const std::string& locale) override {
        Value method = object_["getLocaleData"];
        if (!method.isFunction()) return Table::make();
        // The object is passed first, as the receiver a method call expects. A result that is no
        // table becomes an empty one, so loading goes on without strings.
        auto data = method.call1({object_, folder, locale}).tableOr();
        return data ? data : Table::make();
    }

private:
    Value object_;
};

} // namespace

// ---- backend -------------------------------------------------------------------------------

TablePtr QVI18nJsonBackend::getLocaleData(const std::string& folder, const std::string& locale) {
    // The locale name becomes part of a path, so both are checked before the file system is asked;
    // a refused name counts as a locale without strings.
    if (!QVI18n::isValidLocaleName(locale) || !isValidPathFragment(folder + locale)) return Table::make();
    std::string name = folder + locale + "/Strings.json";
    // Many names in a chain may have no file of their own, so a missing one is normal and ends
    // here before the file store is asked to read it.
    if (!doesFileExist(name, engine::files::Folder::Resource)) return Table::make();
    // The file store reports a file that is not JSON with its own error hit.
    TablePtr data = QVTableToFile::sharedPtr()->read(name, engine::files::Folder::Resource).tableOr();
    return data ? data : Table::make();
}

// ---- locale names --------------------------------------------------------------------------

bool QVI18n::isValidLocaleName(const std::string& locale) {
    // Letters and digits in parts joined by "-" or "_" are accepted, as in "pt_BR"; an empty part,
    // a slash or a dot is not. Callers use this before they build a path or module name.
    if (locale.empty() || locale.size() > 64) return false;
    for (const auto& part : splitLocale(locale)) {
        if (part.empty()) return false;
        for (char c : part)
            if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string QVI18n::root(const std::string& locale) {
    return splitLocale(locale).front();
}

// Lists the name and its parents, most specific first: "zh-Hant-TW" gives zh-Hant-TW, zh-Hant, zh.
// The parts are joined with "-", so "pt_BR" comes out as "pt-BR", and string trees, folders and
// supported locales are looked up under that spelling.
std::vector<std::string> QVI18n::ancestry(const std::string& locale) {
    auto parts = splitLocale(locale);
    std::vector<std::string> result;
    for (std::size_t n = parts.size(); n >= 1; --n) {
        std::string name = parts[0];
        for (std::size_t i = 1; i < n; ++i)
            name += "-" + parts[i];
        result.push_back(std::move(name));
    }
    return result;
}

// A separator must follow the prefix, so "en" is a parent of "en-GB" but not of "eng".
bool QVI18n::isParent(const std::string& parent, const std::string& locale) {
    return locale.size() > parent.size() && locale.compare(0, parent.size(), parent) == 0 &&
           (locale[parent.size()] == '-' || locale[parent.size()] == '_');
}

// Related locales share one chain, taken from the more specific of the two: "en" with fallback
// "en-GB" gives en-GB, en. Unrelated ones are joined: "fr-CA" with "de" gives fr-CA, fr, de.
// Siblings repeat their parent, as en-US, en, en-GB, en; in a search for the first match the
// second visit changes nothing.
std::vector<std::string> QVI18n::localeChain(const std::string& locale, const std::string& fallback) {
    if (locale == fallback || isParent(fallback, locale)) return ancestry(locale);
    if (isParent(locale, fallback)) return ancestry(fallback);
    auto chain = ancestry(locale);
    for (auto& name : ancestry(fallback))
        chain.push_back(std::move(name));
    return chain;
}

// ---- plural rules --------------------------------------------------------------------------

std::string QVI18n::pluralCategory(const std::string& language, double count) {
    // Rules are kept per language for the life of the program. A failed load is kept as null, so
    // it is not tried again and that language uses "other" for every count.
    static std::unordered_map<std::string, std::shared_ptr<icu::PluralRules>> cache;
    auto found = cache.find(language);
    if (found == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::shared_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale(language.c_str()), status));
        if (U_FAILURE(status)) rules.reset();
        found = cache.emplace(language, std::move(rules)).first;
    }
    if (!found->second || !std::isfinite(count)) return "other";
    std::string category;
    // ICU gives the category by the language's own rules: in English 1 is "one" and 2 is "other".
    found->second->select(count).toUTF8String(category);
    return category.empty() ? "other" : category;
}

// ---- interpolation -------------------------------------------------------------------------

std::string QVI18n::interpolate(const std::string& text, const TablePtr& options) {
    std::string out;
    out.reserve(text.size());
    // Positions start at 1, matching the list part of the options table.
    std::size_t positional = 1;
    std::size_t i = 0;
    auto option = [&](const std::string& name) { return options ? options->get(name) : Value(); };
    while (i < text.size()) {
        char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (next == '%') {
            // "%%" is one percent sign; "%%{" and "%%<" are the literal "%{" and "%<".
            out += '%';
            i += 2;
            if (i < text.size() && (text[i] == '{' || text[i] == '<')) {
                out += text[i];
                ++i;
            }
            continue;
        }
        if (next == '{') {
            std::size_t close = text.find('}', i + 2);
            // With no closing brace, control falls to the end of the loop, which copies the
            // percent sign alone and goes on with the next character.
            if (close != std::string::npos) {
                std::string raw = text.substr(i + 2, close - i - 2);
                Value value = hasBlankOnlyOrText(raw) ? option(trimBlanks(raw)) : Value();
                out += value.isNil() ? text.substr(i, close - i + 1) : value.toString();
                i = close + 1;
                continue;
            }
        } else if (next == '<') {
            std::size_t close = text.find('>', i + 2);
            // The form is "%<name>.d": a dot and one letter right after the bracket, without flags
            // or width. With count = 3, "%<count>.d" becomes "3". The length test guards the two
            // characters read after the bracket.
            if (close != std::string::npos && close + 2 < text.size() && text[close + 1] == '.' &&
                isConversionLetter(text[close + 2]) && text[close + 2] != 'a' && text[close + 2] != 'A') {
                std::string raw = text.substr(i + 2, close - i - 2);
                Conversion conversion;
                conversion.letter = text[close + 2];
                std::optional<std::string> formatted;
                if (hasBlankOnlyOrText(raw)) formatted = formatOne(conversion, option(trimBlanks(raw)));
                out += formatted ? *formatted : text.substr(i, close + 3 - i);
                i = close + 3;
                continue;
            }
        } else {
            Conversion conversion;
            std::size_t end = parseConversion(text, i + 1, conversion);
            if (end != std::string::npos) {
                Value value = options ? options->get(static_cast<double>(positional)) : Value();
                // The position advances even when the value does not fit, so later conversions
                // still take their own arguments: in "%d %s" a bad first value leaves "%d" in
                // place and "%s" still reads the second.
                ++positional;
                auto formatted = formatOne(conversion, value);
                out += formatted ? *formatted : text.substr(i, end - i);
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// ---- the localiser -------------------------------------------------------------------------

QVI18n::QVI18n() : supported_(Table::make()) {}

QVI18n& QVI18n::shared() {
    // The instance is created on first use and never destroyed. setup runs while this static is
    // still being initialised, so nothing it reaches may call shared() again.
    static QVI18n* instance = [] {
        auto* created = new QVI18n();
        created->setup();
        return created;
    }();
    return *instance;
}

// Puts back what setup derives from the locales. The backend override and the image probe are not
// touched, so they survive a change of locale.
void QVI18n::reset() {
    imageCache_.clear();
    store_.clear();
    locale_ = "en";
    fallback_ = "en";
}

// The choice goes from the override to the configured module to the JSON files. A module whose
// `new` is missing, throws or gives no object ends in the JSON backend with a warning, so the game
// still gets a backend.
std::shared_ptr<QVI18nBackend> QVI18n::makeBackend(const TablePtr& config) const {
    if (backendOverride_) return backendOverride_;
    std::string path = config->get("backend").stringOr(kQVI18nJsonBackend);
    if (path != kQVI18nJsonBackend) {
        Value module = require(path);
        Value make = module["new"];
        if (make.isFunction()) {
            try {
                Value object = make.call1({module});
                if (object.isTable() || object.isObject()) return std::make_shared<ModuleBackend>(object);
            } catch (const std::exception& e) {
                sendErrorHit("QVI18n: backend '" + path + "' failed: " + e.what());
            }
        }
        engine::log::warning("WARNING : QVI18n : setup - backend '" + path +
                             "' not usable, reading Strings.json");
    }
    return std::make_shared<QVI18nJsonBackend>();
}

std::string QVI18n::libraryLocalizationFolder() const {
    std::string folder;
    if (configQV().libFolder) {
        folder = *configQV().libFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
    } else {
        // The library path is a module path, so its dots become slashes: "qvlibrary." gives
        // "qvlibrary/localization/". No slash is added in this branch; the path has to end in a
        // dot itself.
        folder = configQV().libPath;
        for (char& c : folder)
            if (c == '.') c = '/';
    }
    return folder + "localization/";
}

TablePtr QVI18n::readSaved() const {
    TablePtr saved =
        QVTableToFile::sharedPtr()->read(kQVI18nFile, engine::files::Folder::Documents).tableOr();
    return saved ? saved : Table::make();
}

void QVI18n::writeSaved(const TablePtr& saved) const {
    QVTableToFile::sharedPtr()->write(Value(saved), kQVI18nFile, engine::files::Folder::Documents);
}

void QVI18n::loadStrings(const std::string& locale, const TablePtr& data) {
    if (!data) return;
    // The tree of a locale is kept between calls, so several sources add up under one name and
    // mergeStrings settles keys they share.
    auto& tree = store_[locale];
    if (!tree) tree = Table::make();
    mergeStrings(tree, data);
}

void QVI18n::setup() {
    // Has to come first: it empties the stores and sets both locales to "en" before the new values
    // are worked out.
    reset();
    TablePtr config = requireConfig("QVI18nConfig");
    localesFolder_ = config->get("localesFolder").stringOr("localization/");
    localesPath_ = config->get("localesPath").stringOr("localization.");
    supported_ = config->get("supportedLocales").tableOr(Table::make());
    backend_ = makeBackend(config);

    TablePtr saved = readSaved();
    // A locale saved by the player's choice wins over the configured one, and the device is asked
    // only when neither is a text.
    std::string locale = saved->get("locale").isString()           ? saved->get("locale").asString()
                         : config->get("currentLocale").isString() ? config->get("currentLocale").asString()
                                                                   : getSystemLocale();
    std::string fallback = saved->get("fallbackLocale").isString() ? saved->get("fallbackLocale").asString()
                           : config->get("fallbackLocale").isString()
                               ? config->get("fallbackLocale").asString()
                               : std::string("en");
    fallback_ = fallback;
    // The active locale must be a supported one, so "fr-CA" becomes "fr" if only that is listed.
    // The fallback is kept as given, without that check.
    locale_ = getNearestSupportedLocale(locale, fallback).value_or("en");

    std::string libraryFolder = libraryLocalizationFolder();
    for (const auto& name : localeChain(locale_, fallback_)) {
        if (!isValidLocaleName(name)) continue;
        try {
            // Both folders merge into the same tree and the later load wins for a shared key, so
            // the order of these two calls decides which text is used.
            loadStrings(name, backend_->getLocaleData(localesFolder_, name));
            loadStrings(name, backend_->getLocaleData(libraryFolder, name));
        } catch (const std::exception& e) {
            sendErrorHit("QVI18n: loading strings of '" + name + "' failed: " + e.what());
        }
    }
}

TablePtr QVI18n::getAvailableLocales() const {
    return supported_ ? supported_ : Table::make();
}

void QVI18n::setLocale(const std::string& locale) {
    TablePtr saved = readSaved();
    // The wish is stored as given, even if it is not supported; setup then reads it back and
    // settles on the nearest supported locale. Saving must therefore come before setup. The other
    // saved fields are kept because the table is read first.
    saved->set("locale", locale);
    writeSaved(saved);
    logEvent("qv_change_locale", Table::of({{"qv_locale", locale}}));
    setup();
}

void QVI18n::setFallbackLocale(const std::string& locale) {
    TablePtr saved = readSaved();
    saved->set("fallbackLocale", locale);
    writeSaved(saved);
    setup();
}

std::optional<std::string> QVI18n::getNearestSupportedLocale(const std::string& locale,
                                                             const std::string& fallback) const {
    if (!supported_) return std::nullopt;
    // The fallback's names are part of the chain, so the answer can be a locale unrelated to the
    // requested one. An entry set to false counts as not supported.
    for (const auto& name : localeChain(locale, fallback))
        if (supported_->get(name).truthy()) return name;
    return std::nullopt;
}

std::vector<std::string> QVI18n::fallbackIterator(const std::optional<std::string>& locale,
                                                  const std::optional<std::string>& fallback) const {
    return localeChain(locale.value_or(locale_), fallback.value_or(fallback_));
}

// Follows the levels through one locale's tree and gives nil as soon as one is missing. It does
// not try other locales; that is left to the callers.
Value QVI18n::lookup(const std::string& locale, const std::vector<std::string>& levels) const {
    auto found = store_.find(locale);
    if (found == store_.end() || levels.empty()) return {};
    Value node = found->second;
    for (const auto& level : levels) {
        auto table = node.tableOr();
        // A plural set is a leaf: "apples.other" finds nothing when "apples" is a set, so single
        // forms cannot be reached by key.
        if (!table || isPluralSet(node)) return {};
        node = table->get(level);
        if (node.isNil()) return {};
    }
    return node;
}

namespace {
void checkKey(const Value& key, const char* operation) {
    if (!key.isString() || key.asString().empty())
        raiseError("QVI18n", operation, "key must be a non-empty text, got " + std::string(key.typeName()));
}
} // namespace

// Gives the first node found in the chain as it is, a text with its placeholders, a plural set or
// a whole group, where translate would resolve the first two.
Value QVI18n::getNode(const Value& key, const TablePtr& options) const {
    checkKey(key, "getNode");
    Value requested = options ? options->get("locale") : Value();
    auto levels = splitLevels(key.asString());
    for (const auto& name : localeChain(requested.stringOr(locale_), fallback_)) {
        Value node = lookup(name, levels);
        if (!node.isNil()) return node;
    }
    return {};
}

Value QVI18n::translate(const Value& key, const TablePtr& options) const {
    checkKey(key, "translate");
    Value requested = options ? options->get("locale") : Value();
    auto levels = splitLevels(key.asString());
    // A requested locale changes the search order but loads nothing: strings are there only for
    // the names setup loaded, and other names are passed over until the fallback is reached.
    for (const auto& name : localeChain(requested.stringOr(locale_), fallback_)) {
        Value node = lookup(name, levels);
        if (node.isNil()) continue;
        if (node.isString()) return interpolate(node.asString(), options);
        if (isPluralSet(node)) {
            double count = options ? options->get("count").numberOr(1) : 1;
            auto set = node.asTable();
            // The rules come from the locale that holds the text, not from the requested one, so
            // an English fallback text shown to a Polish player still uses English forms.
            Value form = set->get(pluralCategory(root(name), count));
            // isPluralSet has made sure that "other" is a text, so the form is one from here on. A
            // set with just "other" thus serves all counts.
            if (!form.isString()) form = set->get("other");
            return interpolate(form.asString(), options);
        }
        return node;
    }
    // The default is returned untouched, without interpolation, and may be of another type than
    // text.
    if (options && !options->get("default").isNil()) return options->get("default");
    // With nothing found the key itself is shown, which makes a missing text easy to spot on
    // screen.
    return interpolate(key.asString(), options);
}

// For callers that need a string: when translate gives a group or a default that is no text, the
// key is used instead.
std::string QVI18n::text(const std::string& key, const TablePtr& options) const {
    Value result = translate(key, options);
    return result.isString() ? result.asString() : interpolate(key, options);
}

std::pair<std::string, std::string> QVI18n::localesOf(const TablePtr& options) const {
    std::string locale = options ? options->get("locale").stringOr(locale_) : locale_;
    std::string fallback = options ? options->get("fallbackLocale").stringOr(fallback_) : fallback_;
    return {locale, fallback};
}

std::string QVI18n::getSystemLocale() const {
    std::string language = engine::device::language();
    // The language is used when its first part is a two-letter code, as in "en-US"; anything else,
    // such as a written-out language name, leads to the locale identifier.
    if (root(language).size() == 2) return language;
    return engine::device::localeIdentifier();
}

// ---- localized images, sheets, records and stylesheets -------------------------------------

std::string QVI18n::localizeImagePath(const std::string& path, const TablePtr& options) {
    auto [locale, fallback] = localesOf(options);
    std::string cacheKey = locale + "." + path;
    auto cached = imageCache_.find(cacheKey);
    // Paths and sheet pairs share this cache. A path is kept as a text and a pair as a table, so
    // the type is checked along with the key.
    if (cached != imageCache_.end() && cached->second.isString()) return cached->second.asString();
    std::string result = path;
    for (const auto& name : localeChain(locale, fallback)) {
        if (!isValidLocaleName(name)) continue;
        std::string candidate = localesFolder_ + name + "/" + path;
        if (!isValidPathFragment(candidate)) continue;
        bool made = false;
        if (imageProbe_) {
            // The existence test comes first, so that an image is created only for files that are
            // there. The trial image shows that the file really loads and is removed at once.
            made = imageProbe_(candidate);
        } else if (engine::files::exists(
                       engine::files::pathFor(candidate, engine::files::Folder::Resource))) {
            if (auto image = engine::newImage(nullptr, candidate)) {
                made = true;
                image->removeSelf();
            }
        }
        if (made) {
            result = candidate;
            break;
        }
    }
    // The unchanged path is stored too when no locale has its own image, which saves the file
    // checks next time. Entries last until reset.
    imageCache_[cacheKey] = result;
    return result;
}

std::pair<Value, Value> QVI18n::localizeImageSheet(const Value& frameNames, const Value& imageSheet,
                                                   const Value& sheetInfo, const TablePtr& options) {
    auto [locale, fallback] = localesOf(options);
    std::vector<std::string> frames;
    // Frame names come as one text or a table; entries that are no text are ignored.
    if (frameNames.isString()) {
        frames.push_back(frameNames.asString());
    } else if (auto list = frameNames.tableOr()) {
        for (const auto& [key, value] : *list)
            if (value.isString()) frames.push_back(value.asString());
    }
    std::string infoPath = sheetInfo.stringOr("");
    std::string cacheKey = locale;
    for (const auto& frame : frames)
        cacheKey += "." + frame;
    cacheKey += "\n" + infoPath;
    auto cached = imageCache_.find(cacheKey);
    if (cached != imageCache_.end() && cached->second.isTable()) {
        auto pair = cached->second.asTable();
        return {pair->get(1), pair->get(2)};
    }
    std::pair<Value, Value> result{imageSheet, sheetInfo};
    // Without both a sheet path and an info path, the arguments are returned as they came.
    if (imageSheet.isString() && sheetInfo.isString()) {
        for (const auto& name : localeChain(locale, fallback)) {
            if (!isValidLocaleName(name)) continue;
            Value descriptor = require(localesPath_ + name + "." + infoPath);
            if (descriptor.isNil()) continue;
            Value frameIndex = descriptor["getFrameIndex"];
            // A localized sheet is taken only if its descriptor knows all requested frames;
            // otherwise a button could lose one of its states. A lookup that throws counts as an
            // unknown frame. With an empty frame list, having getFrameIndex is enough.
            bool knowsAll = frameIndex.isFunction();
            for (const auto& frame : frames) {
                if (!knowsAll) break;
                try {
                    knowsAll = !frameIndex.call1({descriptor, frame}).isNil();
                } catch (const std::exception&) {
                    knowsAll = false;
                }
            }
            if (knowsAll) {
                // The image is named by folder and the descriptor by module path: for "fr" and the
                // default settings, "localization/fr/" before the sheet and "localization.fr."
                // before the info. Both must come from the same locale to fit together.
                result = {Value(localesFolder_ + name + "/" + imageSheet.asString()),
                          Value(localesPath_ + name + "." + infoPath)};
                break;
            }
        }
    }
    imageCache_[cacheKey] = Table::list({result.first, result.second});
    return result;
}

TablePtr QVI18n::formats() {
    // Built once and handed out to all callers as the same table, so a change made to the result
    // would affect later calls.
    static TablePtr table = [] {
        auto text = [] { return Table::of({{"type", "text"}}); };
        auto options = [](const char* field) {
            // Such a field holds the interpolation options for the named text field; `remove`
            // takes it out of the localized record.
            return Table::of({{"type", "textOptions"}, {"text", field}, {"remove", true}});
        };
        auto frame = [] { return Table::of({{"type", "imageSheetPath"}}); };
        auto sheet = [] { return Table::of({{"type", "imageSheet"}}); };
        auto info = [] { return Table::of({{"type", "sheetInfo"}}); };
        auto all = Table::make();
        all->set("ButtonStyle", Table::of({{"defaultImage", frame()},
                                           {"overImage", frame()},
                                           {"imageSheet", sheet()},
                                           {"sheetInfo", info()}}));
        all->set("Image", Table::of({{"name", frame()}, {"imageSheet", sheet()}, {"sheetInfo", info()}}));
        all->set("StateImage",
                 Table::of({{"states", frame()}, {"imageSheet", sheet()}, {"sheetInfo", info()}}));
        all->set("FacebookShare", Table::of({{"name", text()},
                                             {"caption", text()},
                                             {"description", text()},
                                             {"captionOptions", options("caption")},
                                             {"descriptionOptions", options("description")}}));
        all->set("QVShare", Table::of({{"message", text()}, {"messageOptions", options("message")}}));
        all->set("LocalNotifications", Table::of({{"alert", text()}, {"alertOptions", options("alert")}}));
        all->set(
            "TwitterShare",
            Table::of({{"message", text()}, {"url", text()}, {"descriptionOptions", options("message")}}));
        all->set("Text", Table::of({{"label", text()}, {"labelOptions", options("label")}}));
        return all;
    }();
    return table;
}

TablePtr QVI18n::localizeTable(const Value& format, const TablePtr& record, const TablePtr& options) {
    // The format is either the name of a built-in one or a field table of the caller's own. An
    // unknown name still gives a copy of the record, not translated.
    TablePtr fields = format.isString() ? formats()->get(format).tableOr() : format.tableOr();
    if (!record) return nullptr;
    TablePtr copy = QVTable::copy(record);
    if (!fields) return copy;

    std::vector<std::string> textFields, removed;
    // The links are collected first because the fields come in no fixed order: an options field
    // may be met before or after its text.
    std::unordered_map<std::string, std::string> optionsOf; // text field -> its option field
    auto frames = Table::make();
    Value sheetField, infoField;
    for (const auto& [name, kindValue] : *fields) {
        auto kind = kindValue.tableOr();
        if (!name.isString() || !kind) continue;
        const std::string& field = name.asString();
        std::string type = kind->get("type").stringOr("");
        if (type == "text") {
            textFields.push_back(field);
        } else if (type == "textOptions") {
            if (kind->get("text").isString()) optionsOf[kind->get("text").asString()] = field;
        } else if (type == "imageSheetPath") {
            // Frame names of all such fields are gathered into one list, so the sheet chosen below
            // must hold the frames of every state.
            Value value = copy->get(field);
            if (value.isString())
                frames->push(value);
            else if (auto list = value.tableOr())
                for (const auto& [k, v] : *list)
                    frames->push(v);
        } else if (type == "imageSheet") {
            sheetField = name;
        } else if (type == "sheetInfo") {
            infoField = name;
        }
        if (kind->get("remove").truthy()) removed.push_back(field);
    }

    if (!sheetField.isNil() && !infoField.isNil()) {
        auto [sheet, info] = localizeImageSheet(frames, copy->get(sheetField), copy->get(infoField), options);
        copy->set(sheetField, sheet);
        copy->set(infoField, info);
    }
    for (const auto& field : textFields) {
        Value value = copy->get(field);
        if (value.isNil()) continue;
        TablePtr textOptions = options;
        auto optionField = optionsOf.find(field);
        if (optionField != optionsOf.end()) {
            // The options kept in the record are combined with a copy of the caller's, so that the
            // caller's table is not the one passed on for completion.
            if (auto own = copy->get(optionField->second).tableOr())
                textOptions = QVTable::insertDefaultKeys(own, options ? QVTable::copy(options) : nullptr);
        }
        if (value.isString() && !value.asString().empty()) copy->set(field, translate(value, textOptions));
    }
    // Removal has to wait until here, as the option fields are still read by the translation
    // above.
    for (const auto& field : removed)
        copy->remove(field);
    return copy;
}

namespace {
// Fills gaps without replacing: what was merged first wins. With color present and size missing, a
// loaded {color, size} adds just size. Nested tables are merged key by key, while a present value
// that is neither nil, false nor a table stays in place of a nested one.
void mergeStylesheet(const TablePtr& into, const TablePtr& loaded) {
    for (const auto& [key, value] : *loaded) {
        Value present = into->get(key);
        if (auto nested = value.tableOr()) {
            if (present.isNil() || present == Value(false)) {
                // A new table is filled instead of storing the loaded one, so later merges do not
                // write into a module's own table.
                auto created = Table::make();
                into->set(key, created);
                mergeStylesheet(created, nested);
            } else if (auto target = present.tableOr()) {
                mergeStylesheet(target, nested);
            }
        } else if (!present.truthy()) {
            into->set(key, value);
        }
    }
}
} // namespace

TablePtr QVI18n::localizeStylesheet(const std::string& path, const TablePtr& options) {
    auto [locale, fallback] = localesOf(options);
    auto stylesheet = Table::make();
    // The chain runs from specific to general and mergeStylesheet keeps earlier values, so a style
    // from "fr-CA" beats one from "fr".
    for (const auto& name : localeChain(locale, fallback)) {
        if (!isValidLocaleName(name)) continue;
        if (auto loaded = require(localesPath_ + name + "." + path).tableOr())
            mergeStylesheet(stylesheet, loaded);
    }
    // The stylesheet without a locale comes last and supplies whatever no localized one has set.
    if (auto base = require(path).tableOr()) mergeStylesheet(stylesheet, base);
    return stylesheet;
}

// Short form for game code; the first call also creates the shared instance and loads its strings.
std::string t(const std::string& key, const TablePtr& options) {
    return QVI18n::shared().text(key, options);
}

} // namespace qv
