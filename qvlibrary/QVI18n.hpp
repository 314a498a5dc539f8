#pragma once
// Localisation: the locale and its fallbacks, the texts of the game and of the library for them,
// translation with named, formatted, positional and plural values, and localized images, image
// sheets, records and stylesheets.
//
// Texts come from per-locale strings files read by a backend (by default "Strings.json" files of
// the resource folder: "<localesFolder><locale>/Strings.json" for the game and
// "<library folder>localization/<locale>/Strings.json" for the library). The saved locale and
// fallback live in "QVI18n.json" of the documents folder (written whole through the file store)
// and win over the configuration "QVI18nConfig".
//
// Translated texts, keys and values are outside text. Templates are expanded by our own
// formatter: each conversion ("%s", "%d", "%.2f", "%<n>.d" ...) is checked against its argument,
// and only a conversion rebuilt from its checked parts ever reaches the C formatting functions.
// A conversion that does not fit its argument, or lacks one, is left in the text as written.
// Values put into the text are never scanned again.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

/// Where strings come from: the strings map of one locale in one folder.
class QVI18nBackend {
public:
    virtual ~QVI18nBackend() = default;
    /// The strings map of `locale` in `folder` (empty when there is none). Never null.
    virtual engine::TablePtr getLocaleData(const std::string& folder, const std::string& locale) = 0;
};

/// Reads "<folder><locale>/Strings.json" from the resource folder through the file store. A
/// missing file gives an empty map; one that is not a JSON object gives an empty map (and the
/// store's error hit).
class QVI18nJsonBackend : public QVI18nBackend {
public:
    engine::TablePtr getLocaleData(const std::string& folder, const std::string& locale) override;
};

/// Module path of the default backend.
inline constexpr const char* kQVI18nJsonBackend = "qvlibrary.QVI18nJsonBackend";
/// Name of the saved-locale file in the documents folder.
inline constexpr const char* kQVI18nFile = "QVI18n.json";

class QVI18n {
public:
    /// A localiser with locale and fallback "en" and no texts; setup() loads them.
    QVI18n();
    QVI18n(const QVI18n&) = delete;
    QVI18n& operator=(const QVI18n&) = delete;

    /// The program-wide localiser, set up on first use.
    static QVI18n& shared();

    /// (Re)reads the configuration and the saved locale, chooses locale and fallback, and loads
    /// the texts of every locale of their chain.
    void setup();
    /// Empties the image cache and the text store; locale and fallback go back to "en".
    void reset();

    /// The supported-locale set (locale name to true); empty when not configured.
    engine::TablePtr getAvailableLocales() const;
    const std::string& getLocale() const { return locale_; }
    const std::string& getFallbackLocale() const { return fallback_; }
    /// Saves the locale in "QVI18n.json", logs "qv_change_locale" {qv_locale}, runs setup().
    void setLocale(const std::string& locale);
    /// Saves the fallback in "QVI18n.json" and runs setup().
    void setFallbackLocale(const std::string& locale);
    /// The first locale of the chain of (locale, fallback) in the supported set, or nullopt.
    std::optional<std::string> getNearestSupportedLocale(const std::string& locale,
                                                         const std::string& fallback) const;
    /// The chain of (locale, fallback); absent arguments are the current locale and fallback.
    std::vector<std::string>
    fallbackIterator(const std::optional<std::string>& locale = std::nullopt,
                     const std::optional<std::string>& fallback = std::nullopt) const;

    /// The translation of a key: a text, or a nested record as stored. `options` carries the
    /// named values and a list part of positional values, `count` (plural choice, default 1),
    /// `default` (the result when no locale has the key) and `locale`. A key that is not a
    /// non-empty text throws qv::AssertionError.
    engine::Value translate(const engine::Value& key, const engine::TablePtr& options = nullptr) const;
    engine::Value t(const engine::Value& key, const engine::TablePtr& options = nullptr) const {
        return translate(key, options);
    }
    /// The translation in text form (a nested record gives the key itself, interpolated).
    std::string text(const std::string& key, const engine::TablePtr& options = nullptr) const;
    /// The stored entry at the first locale of the chain that has the key, uninterpolated; nil
    /// when none has it.
    engine::Value getNode(const engine::Value& key, const engine::TablePtr& options = nullptr) const;

    /// A localized variant of an image path ("<localesFolder><l>/<path>" for the first locale l
    /// of the chain whose image can be made), or the path itself. Cached per requested locale.
    std::string localizeImagePath(const std::string& path, const engine::TablePtr& options = nullptr);
    std::string li(const std::string& path, const engine::TablePtr& options = nullptr) {
        return localizeImagePath(path, options);
    }
    /// A localized (image-sheet path, sheet-info module path) pair whose descriptor knows every
    /// frame name, or the given pair. `frameNames` is one name or a list of names.
    std::pair<engine::Value, engine::Value> localizeImageSheet(const engine::Value& frameNames,
                                                               const engine::Value& imageSheet,
                                                               const engine::Value& sheetInfo,
                                                               const engine::TablePtr& options = nullptr);
    std::pair<engine::Value, engine::Value> ls(const engine::Value& frameNames,
                                               const engine::Value& imageSheet,
                                               const engine::Value& sheetInfo,
                                               const engine::TablePtr& options = nullptr) {
        return localizeImageSheet(frameNames, imageSheet, sheetInfo, options);
    }
    /// A localized copy of a record by a format (a name of formats() or a format record).
    engine::TablePtr localizeTable(const engine::Value& format, const engine::TablePtr& record,
                                   const engine::TablePtr& options = nullptr);
    engine::TablePtr lt(const engine::Value& format, const engine::TablePtr& record,
                        const engine::TablePtr& options = nullptr) {
        return localizeTable(format, record, options);
    }
    /// The stylesheet module at `path` merged over its per-locale variants, most specific first.
    engine::TablePtr localizeStylesheet(const std::string& path, const engine::TablePtr& options = nullptr);

    /// The system's interface language, or its locale identifier when the language's root is not
    /// two characters long.
    std::string getSystemLocale() const;

    /// The formats of localizeTable: format name to {field = {type = ..., text = ..., remove = ...}}.
    static engine::TablePtr formats();

    /// Replaces the strings backend (null: the configured one at the next setup).
    void setBackend(std::shared_ptr<QVI18nBackend> backend) { backendOverride_ = std::move(backend); }
    /// Replaces the image test of localizeImagePath (null: make an engine image and remove it).
    void setImageProbe(std::function<bool(const std::string& path)> probe) { imageProbe_ = std::move(probe); }

    // ---- locale names ----------------------------------------------------------------------
    /// A locale name is parts of letters and digits separated by "-" or "_".
    static bool isValidLocaleName(const std::string& locale);
    /// The first part: "pt" for "pt-BR".
    static std::string root(const std::string& locale);
    /// The locale and every shorter prefix, parts joined by "-": pt_BR gives pt-BR, pt.
    static std::vector<std::string> ancestry(const std::string& locale);
    /// Whether `parent` is a parent of `locale` ("pt" of "pt-BR" or "pt_BR").
    static bool isParent(const std::string& parent, const std::string& locale);
    /// The locale chain of a locale and a fallback.
    static std::vector<std::string> localeChain(const std::string& locale, const std::string& fallback);

    // ---- texts -----------------------------------------------------------------------------
    /// The plural category ("zero", "one", "two", "few", "many", "other") of `count` in a
    /// language; "other" when the language has no rules.
    static std::string pluralCategory(const std::string& language, double count);
    /// Expands a template with named values ("%{name}", "%<name>.d"), positional values (the
    /// options' list part for "%s", "%d", "%.2f" ...) and "%%".
    static std::string interpolate(const std::string& text, const engine::TablePtr& options);

private:
    std::shared_ptr<QVI18nBackend> makeBackend(const engine::TablePtr& config) const;
    void loadStrings(const std::string& locale, const engine::TablePtr& data);
    engine::Value lookup(const std::string& locale, const std::vector<std::string>& levels) const;
    engine::TablePtr readSaved() const;
    void writeSaved(const engine::TablePtr& saved) const;
    std::pair<std::string, std::string> localesOf(const engine::TablePtr& options) const;
    std::string libraryLocalizationFolder() const;

    std::string locale_ = "en";
    std::string fallback_ = "en";
    std::string localesFolder_ = "localization/";
    std::string localesPath_ = "localization.";
    engine::TablePtr supported_;
    std::unordered_map<std::string, engine::TablePtr> store_;
    std::unordered_map<std::string, engine::Value> imageCache_;
    std::shared_ptr<QVI18nBackend> backendOverride_;
    std::shared_ptr<QVI18nBackend> backend_;
    std::function<bool(const std::string& path)> imageProbe_;
};

/// The translation in text form through the program-wide localiser.
std::string t(const std::string& key, const engine::TablePtr& options = nullptr);

} // namespace qv
