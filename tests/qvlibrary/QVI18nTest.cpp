/*
 * Checks how a localiser settles on a locale, finds the string for a key and fills in its
 * placeholders. setup() combines the configuration module with a saved choice; lookups then walk a
 * chain from the most specific locale to the fallback, and the text found goes through a formatter
 * that checks each conversion against its argument. Images, sheets and stylesheets are resolved
 * along the same kind of chain. The fixture points the engine's folders at a temporary directory
 * and supplies strings from memory, so tests put strings and configuration in place before they
 * call setup().
 */
#include "qvlibrary/QVI18n.hpp"

#include "engine/core/Json.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <map>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVI18n;

namespace {

/// Strings per (folder, locale), given as JSON texts.
class FakeBackend : public qv::QVI18nBackend {
public:
    // The key is folder and locale joined as they come, so "localization/" and "en" give
    // "localization/en". An unlisted pair gives an empty table, not null. The JSON is decoded
    // without a check, so the texts in `files` must be valid objects.
    TablePtr getLocaleData(const std::string& folder, const std::string& locale) override {
        requests.push_back(folder + locale);
        auto found = files.find(folder + locale);
        if (found == files.end()) return Table::make();
        return engine::json::decode(found->second).value.asTable();
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
};

class QVI18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both roots lie in this test's own directory, so a locale saved by one test is not read
        // by the next.
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        i18n.setBackend(backend);
        // The hook captures this fixture, so the function it replaces is kept and must be put back
        // in TearDown, before the fixture is destroyed.
        previousLog = qv::setLogEventFunction([this](const std::string& name, const TablePtr& parameters) {
            events.emplace_back(name, parameters);
        });
    }
    void TearDown() override {
        qv::setLogEventFunction(previousLog);
        setConfig(nullptr);
    }
    /// Registers (or, with null, removes) the game's QVI18nConfig module.
    void setConfig(TablePtr config) {
        const std::string name = qv::configQV().libConfigPath + "QVI18nConfig";
        // Dropped before the change, so that a table loaded earlier under this name is not served
        // in place of the new one.
        qv::unrequire(name);
        if (config) {
            qv::ModuleRegistry::shared().registerModule(
                name, [config](const std::string&) { return Value(config); });
            configHolder = config;
        } else {
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
    }
    // Builds a set with the locale names as keys and true as value; a plain list of names would
    // not have this shape.
    static TablePtr supported(std::initializer_list<const char*> names) {
        auto set = Table::make();
        for (const char* name : names)
            set->set(name, true);
        return set;
    }
    std::string text(const std::string& key, TablePtr options = nullptr) { return i18n.text(key, options); }

    testsupport::TempDir temp;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    QVI18n i18n;
    TablePtr configHolder;
    qv::LogEventFunction previousLog;
    std::vector<std::pair<std::string, TablePtr>> events;
};

TEST_F(QVI18nTest, KeysWithoutStringsFilesShowThemselvesInterpolated) {
    i18n.setup();
    // With no strings at all the key serves as the text, and its placeholders are still filled.
    EXPECT_EQ(text("Add %s to the pan", Table::list({"Tomato"})), "Add Tomato to the pan");
    EXPECT_EQ(text("Well done, %{who}!", Table::of({{"who", "chef"}})), "Well done, chef!");
    EXPECT_EQ(text("Well done, %{ who }!", Table::of({{"who", "chef"}})), "Well done, chef!");
    EXPECT_EQ(text("100%% fresh"), "100% fresh");
    // The default replaces the missing key. The options hold no positional value, so nothing can
    // fill its %s.
    EXPECT_EQ(i18n.translate("missing", Table::of({{"default", "Fallback %s"}})), Value("Fallback %s"));
}

TEST_F(QVI18nTest, LocaleChains) {
    struct Case {
        const char* locale;
        const char* fallback;
        std::vector<std::string> chain;
    };
    // A chain starts with the locale, drops one subtag at a time and ends with the fallback: pt-BR
    // gives pt-BR, pt, en. Underscores become hyphens, and a locale appears once even if it is
    // also the fallback. When the fallback is a child of the locale, as en-GB is of en, it goes
    // ahead of its parent; otherwise the general strings would hide the more specific ones.
    const Case cases[] = {
        {"pt-BR", "en", {"pt-BR", "pt", "en"}},
        {"pt_BR", "en", {"pt-BR", "pt", "en"}},
        {"en-GB", "en", {"en-GB", "en"}},
        {"en", "en-GB", {"en-GB", "en"}},
        {"en", "en", {"en"}},
        {"zh-Hant-TW", "fr", {"zh-Hant-TW", "zh-Hant", "zh", "fr"}},
        // "ptx" does not begin with "pt" followed by a separator, so it is no child of pt.
        {"ptx", "pt", {"ptx", "pt"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVI18n::localeChain(c.locale, c.fallback), c.chain) << c.locale << " / " << c.fallback;
    }
    EXPECT_EQ(QVI18n::root("pt_BR"), "pt");
    // Either separator is accepted. The relation is strict: a locale is not its own parent.
    EXPECT_TRUE(QVI18n::isParent("pt", "pt_BR"));
    EXPECT_FALSE(QVI18n::isParent("pt", "pt"));
}

TEST_F(QVI18nTest, PluralCategoriesFollowTheLanguageRules) {
    struct Case {
        const char* language;
        double count;
        const char* category;
    };
    // Russian goes by the last digits: 21 counts as "one" and 24 as "few", but 11 is "many" in
    // spite of its final 1, and a fraction such as 1.5 is "other". Japanese has a single form, so
    // even 1 is "other", and so it is for an unknown language.
    const Case cases[] = {
        {"en", 1, "one"},   {"en", 0, "other"},   {"en", 5, "other"}, {"ru", 1, "one"},
        {"ru", 21, "one"},  {"ru", 3, "few"},     {"ru", 24, "few"},  {"ru", 5, "many"},
        {"ru", 11, "many"}, {"ru", 1.5, "other"}, {"ja", 1, "other"}, {"xx-unknown", 1, "other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVI18n::pluralCategory(c.language, c.count), c.category) << c.language << " " << c.count;
}

TEST_F(QVI18nTest, PluralSetsPickTheFormOfTheCount) {
    backend->files["localization/en"] = R"({"coins": {"one": "1 coin", "other": "%{count} coins"}})";
    backend->files["localization/ru"] =
        R"({"coins": {"one": "%{count} монета", "few": "%{count} монеты", "many": "%{count} монет",
                      "other": "%{count} монеты"}})";
    setConfig(Table::of({{"supportedLocales", supported({"en", "ru"})}, {"currentLocale", "ru"}}));
    i18n.setup();
    EXPECT_EQ(i18n.getLocale(), "ru");
    EXPECT_EQ(text("coins", Table::of({{"count", 1}})), "1 монета");
    EXPECT_EQ(text("coins", Table::of({{"count", 3}})), "3 монеты");
    EXPECT_EQ(text("coins", Table::of({{"count", 5}})), "5 монет");
    // The locale option holds for this one call and changes the plural rule along with the
    // strings: 5 is "many" in Russian but "other" in English.
    EXPECT_EQ(text("coins", Table::of({{"count", 5}, {"locale", "en"}})), "5 coins");
    // Without a count the "one" form is taken.
    EXPECT_EQ(text("coins", Table::of({{"locale", "en"}})), "1 coin");
}

TEST_F(QVI18nTest, SupportedLocaleFromTheChainAndFallbackTexts) {
    backend->files["localization/pt"] = R"({"play": "Jogar"})";
    backend->files["localization/en"] = R"({"play": "Play", "quit": "Quit"})";
    // pt-BR is not in the supported set, so its parent pt is chosen. pt has no "quit", which
    // therefore comes from the fallback, en.
    setConfig(Table::of({{"supportedLocales", supported({"pt", "en"})}, {"currentLocale", "pt-BR"}}));
    i18n.setup();
    EXPECT_EQ(i18n.getLocale(), "pt");
    EXPECT_EQ(text("play"), "Jogar");
    EXPECT_EQ(text("quit"), "Quit");
    EXPECT_EQ(i18n.getNearestSupportedLocale("fr", "en"), std::optional<std::string>("en"));
    // Neither fr nor de is supported, and the result is then empty; no default locale is put in.
    EXPECT_EQ(i18n.getNearestSupportedLocale("fr", "de"), std::nullopt);
}

TEST_F(QVI18nTest, WithoutASupportedSetTheLocaleIsEnglish) {
    // The configured pt-BR has no effect without a supported set. Locale and fallback are then
    // both en, and the chain holds it once.
    setConfig(Table::of({{"currentLocale", "pt-BR"}}));
    i18n.setup();
    EXPECT_EQ(i18n.getLocale(), "en");
    EXPECT_EQ(i18n.getFallbackLocale(), "en");
    EXPECT_EQ(i18n.fallbackIterator(), std::vector<std::string>{"en"});
}

TEST_F(QVI18nTest, NestedKeysDottedKeysAndTheLibraryFileWins) {
    backend->files["localization/en"] =
        R"({"menu": {"play": "Play", "options": {"sound": "Sound"}}, "title.main": "Game", "shared": "game's"})";
    backend->files["qvlibrary/localization/en"] = R"({"shared": "library's"})";
    i18n.setup();
    EXPECT_EQ(text("menu.play"), "Play");
    EXPECT_EQ(text("menu.options.sound"), "Sound");
    // Empty segments are skipped, so this reads as menu, then play.
    EXPECT_EQ(text("menu..play."), "Play");
    // Here the dot is part of the key itself: there is no "title" table to descend into, and the
    // whole key is matched as written.
    EXPECT_EQ(text("title.main"), "Game");
    // Both files define this key, and the library's strings take precedence over the game's.
    EXPECT_EQ(text("shared"), "library's");
    Value node = i18n.getNode("menu");
    ASSERT_TRUE(node.isTable());
    EXPECT_EQ(node.asTable()->get("play"), Value("Play"));
    // A key that stops at a branch gives back the table. Unlike text(), getNode() answers nil for
    // an unknown key and does not echo it.
    EXPECT_TRUE(i18n.translate("menu.options").isTable());
    EXPECT_TRUE(i18n.getNode("nothing.here").isNil());
}

TEST_F(QVI18nTest, KeysThatAreNotNonEmptyTextsAreErrors) {
    i18n.setup();
    // An empty text, a number and nil are each refused, where a well-formed unknown key would only
    // be echoed.
    EXPECT_THROW(i18n.translate(""), qv::AssertionError);
    EXPECT_THROW(i18n.translate(Value(3)), qv::AssertionError);
    EXPECT_THROW(i18n.translate(Value()), qv::AssertionError);
}

TEST_F(QVI18nTest, FormattedNamedValues) {
    struct Case {
        const char* text;
        TablePtr options;
        const char* expected;
    };
    // In this form the dot separates the name from the conversion letter and sets no precision, so
    // 2.5 with f prints the usual six decimals. A q puts the text in quotes and escapes the quotes
    // inside it. A doubled percent sign ahead of a placeholder turns it into plain text, leaving a
    // single percent sign.
    const Case cases[] = {
        {"%<price>.f", Table::of({{"price", 2.5}}), "2.500000"},
        {"%<n>.d items", Table::of({{"n", 7}}), "7 items"},
        {"%<n>.x", Table::of({{"n", 255}}), "ff"},
        {"%<name>.q", Table::of({{"name", "a\"b"}}), "\"a\\\"b\""},
        {"%<name>.s!", Table::of({{"name", "Tomato"}}), "Tomato!"},
        {"%%{who} and %%<who>.s", Table::of({{"who", "chef"}}), "%{who} and %<who>.s"},
        // A named value that is missing or does not fit its conversion leaves the placeholder.
        {"Hi %{missing}", Table::make(), "Hi %{missing}"},
        {"%<n>.d", Table::of({{"n", "many"}}), "%<n>.d"},
        {"%<n>.z", Table::of({{"n", 1}}), "%<n>.z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVI18n::interpolate(c.text, c.options), c.expected) << c.text;
}

TEST_F(QVI18nTest, PositionalConversionsAreCheckedAgainstTheirArguments) {
    struct Case {
        const char* text;
        TablePtr options;
        const char* expected;
    };
    // Arguments are taken from the list in order. Width, padding and precision work as in printf:
    // 42 with %05d gives 00042, and %.3s keeps "Tom". %d needs a whole number, so 2.5 leaves the
    // placeholder standing, while %s accepts the same 2.5. %c takes character codes, 72 and 105
    // being "H" and "i".
    const Case cases[] = {
        {"%s and %s", Table::list({"salt", "pepper"}), "salt and pepper"},
        {"%d eggs", Table::list({3}), "3 eggs"},
        {"%i eggs", Table::list({3}), "3 eggs"},
        {"%.2f kg", Table::list({1.234}), "1.23 kg"},
        {"[%5s|%-5s]", Table::list({"ab", "cd"}), "[   ab|cd   ]"},
        {"%05d", Table::list({42}), "00042"},
        {"%.3s", Table::list({"Tomato"}), "Tom"},
        {"%s", Table::list({2.5}), "2.5"},
        {"%c%c", Table::list({72, 105}), "Hi"},
        // A conversion that does not fit its argument, or has none, stays as written.
        {"%d eggs", Table::list({"three"}), "%d eggs"},
        {"%d eggs", Table::list({2.5}), "%d eggs"},
        {"%s and %s", Table::list({"salt"}), "salt and %s"},
        {"%.2f", Table::list({"x"}), "%.2f"},
        // Conversions printf would misread never reach it.
        {"%n%p%hhn", Table::list({1, 2, 3}), "%n%p%hhn"},
        {"%999999999d", Table::list({1}), "%999999999d"},
        {"50% off", nullptr, "50% off"},
        {"ends with %", nullptr, "ends with %"},
    };
    // The options may be null. In "50% off" the percent sign, space and "o" could be read as an
    // octal conversion with a space flag; with no argument to take, the text stays whole.
    for (const auto& c : cases)
        EXPECT_EQ(QVI18n::interpolate(c.text, c.options), c.expected) << c.text;
}

TEST_F(QVI18nTest, ValuesPutIntoTheTextAreNeverScannedAgain) {
    // A player name or a translated value holding conversions comes out as it stands.
    auto options = Table::list({"%s%s%n", 4});
    // One table carries both kinds of value: the list entries serve the positional conversions and
    // "who" serves the named one.
    options->set("who", "%d%{who}%s");
    // The named value uses up no list entry, so %s takes the first and %d takes 4. If inserted
    // text were scanned again, the %d inside the value of "who" would compete for those same
    // arguments.
    EXPECT_EQ(QVI18n::interpolate("%{who} / %s / %d", options), "%d%{who}%s / %s%s%n / 4");
}

TEST_F(QVI18nTest, TranslatedTextsGoThroughTheCheckedFormatter) {
    backend->files["localization/en"] = R"({"score": "Score: %d of %d", "bad": "%n%s"})";
    i18n.setup();
    EXPECT_EQ(text("score", Table::list({3, 5})), "Score: 3 of 5");
    // %n is left as written and uses up no argument, so "x" is still there for %s.
    EXPECT_EQ(text("bad", Table::list({"x"})), "%nx");
}

TEST_F(QVI18nTest, SetLocaleSavesTheFileAndLogsTheEvent) {
    setConfig(Table::of({{"supportedLocales", supported({"en", "pt"})}}));
    i18n.setup();
    // fr is not supported. The file and the event carry the name as requested, while getLocale()
    // answers with the supported locale found for it, en.
    i18n.setLocale("fr");
    auto saved = engine::json::decode(
        *engine::files::readFile(engine::files::pathFor(qv::kQVI18nFile, engine::files::Folder::Documents)));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value.asTable()->get("locale"), Value("fr"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "qv_change_locale");
    EXPECT_EQ(events[0].second->get("qv_locale"), Value("fr"));
    EXPECT_EQ(i18n.getLocale(), "en");

    i18n.setLocale("pt");
    EXPECT_EQ(i18n.getLocale(), "pt");
    i18n.setFallbackLocale("pt");
    EXPECT_EQ(i18n.getFallbackLocale(), "pt");
    // A new localiser reads the saved choice, which wins over the configuration.
    QVI18n other;
    other.setBackend(backend);
    other.setup();
    // Both setters have to reach the disk for this, as `other` is given nothing but a backend
    // before its setup().
    EXPECT_EQ(other.getLocale(), "pt");
    EXPECT_EQ(other.getFallbackLocale(), "pt");
}

TEST_F(QVI18nTest, JsonBackendReadsStringsFilesAndToleratesBadOnes) {
    testsupport::writeFile(temp.path() / "res/localization/en/Strings.json", R"({"hello": "Hello %s"})");
    testsupport::writeFile(temp.path() / "res/localization/pt/Strings.json", "{not json");
    std::vector<std::string> hits;
    // The hook refers to the local `hits`, so it has to be cleared before this test returns.
    qv::setGlobal(qv::kQVSendErrorHit, Value([&hits](const engine::Args& a) {
                      hits.push_back(a.at(0).asString());
                      return engine::Args{};
                  }));
    qv::QVI18nJsonBackend json;
    EXPECT_EQ(json.getLocaleData("localization/", "en")->get("hello"), Value("Hello %s"));
    EXPECT_TRUE(json.getLocaleData("localization/", "pt")->empty());
    // The malformed pt file gives an empty table and one report; the valid en file adds none.
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(json.getLocaleData("localization/", "de")->empty());
    // Locale names from outside never climb out of the folder.
    testsupport::writeFile(temp.path() / "res/secret/Strings.json", R"({"k": "v"})");
    // The file just written does exist at that relative path, so the empty result comes from
    // refusing the name and not from a missing file.
    EXPECT_TRUE(json.getLocaleData("localization/", "../secret")->empty());
    EXPECT_FALSE(QVI18n::isValidLocaleName("../secret"));
    EXPECT_TRUE(QVI18n::isValidLocaleName("zh_Hant-TW"));
    qv::setGlobal(qv::kQVSendErrorHit, Value());

    // No backend is set here, so the localiser falls back on reading the strings files under the
    // resource folder.
    QVI18n real;
    real.setup();
    EXPECT_EQ(real.text("hello", Table::list({"chef"})), "Hello chef");
}

TEST_F(QVI18nTest, LocalizedImagePathsAreCached) {
    std::vector<std::string> probes;
    // Only the pt picture exists for this probe, and each path asked about is recorded to show the
    // search order.
    i18n.setImageProbe([&probes](const std::string& path) {
        probes.push_back(path);
        return path == "localization/pt/title.png";
    });
    setConfig(Table::of({{"supportedLocales", supported({"pt-BR", "en"})}, {"currentLocale", "pt-BR"}}));
    i18n.setup();
    EXPECT_EQ(i18n.localizeImagePath("title.png"), "localization/pt/title.png");
    // The search goes from the most specific locale outwards and stops at the first hit, so en is
    // not asked about.
    EXPECT_EQ(probes,
              (std::vector<std::string>{"localization/pt-BR/title.png", "localization/pt/title.png"}));
    probes.clear();
    // li() shares the cache with localizeImagePath(): with the record emptied first, any new probe
    // would show up.
    EXPECT_EQ(i18n.li("title.png"), "localization/pt/title.png");
    EXPECT_TRUE(probes.empty());
    // With no localized picture the path comes back unchanged.
    EXPECT_EQ(i18n.localizeImagePath("logo.png"), "logo.png");
}

TEST_F(QVI18nTest, LocalizedTextRecordDropsItsOptions) {
    backend->files["localization/en"] = R"({"stars": "%{n} stars"})";
    i18n.setup();
    auto record = Table::of({{"label", "stars"}, {"labelOptions", Table::of({{"n", 3}})}, {"size", 12}});
    // The field label is paired with labelOptions, whose n gives "3 stars". The options are
    // dropped from the result because the text is already filled in, and unrelated fields such as
    // size are carried over.
    auto localized = i18n.lt("Text", record);
    EXPECT_EQ(localized->get("label"), Value("3 stars"));
    EXPECT_TRUE(localized->get("labelOptions").isNil());
    EXPECT_EQ(localized->get("size"), Value(12));
    // The caller's record is left as it was.
    EXPECT_EQ(record->get("label"), Value("stars"));
    EXPECT_TRUE(record->get("labelOptions").isTable());
    // Without its own options the call's options serve.
    auto share =
        i18n.lt("QVShare", Table::of({{"message", "I cooked %{dish}"}}), Table::of({{"dish", "soup"}}));
    // The message is no known key, so it serves as its own text, with dish taken from the third
    // argument.
    EXPECT_EQ(share->get("message"), Value("I cooked soup"));
}

TEST_F(QVI18nTest, LocalizedImageSheetNeedsEveryFrame) {
    auto& modules = qv::ModuleRegistry::shared();
    auto descriptor = [](std::vector<std::string> frames) {
        auto table = Table::make();
        // Called like a method: argument 0 is the descriptor and argument 1 the frame name.
        // Answers the position counted from 1, or no value for an unknown frame.
        table->set("getFrameIndex", Value([frames](const engine::Args& a) {
                       for (std::size_t i = 0; i < frames.size(); ++i)
                           if (a.at(1) == Value(frames[i]))
                               return engine::Args{Value(static_cast<double>(i + 1))};
                       return engine::Args{};
                   }));
        return table;
    };
    auto pt = descriptor({"play", "stop"});
    modules.registerModule("localization.pt.sheets.buttons", [pt](const std::string&) { return Value(pt); });
    setConfig(Table::of({{"supportedLocales", supported({"pt", "en"})}, {"currentLocale", "pt"}}));
    i18n.setup();
    auto style = Table::of({{"defaultImage", "play"},
                            {"overImage", "stop"},
                            {"imageSheet", "sheets/buttons.png"},
                            {"sheetInfo", "sheets.buttons"}});
    auto localized = i18n.lt("ButtonStyle", style);
    // Both frames the style uses exist in the pt sheet, so picture and descriptor are switched
    // together; a frame index is valid only for the sheet it was made for.
    EXPECT_EQ(localized->get("imageSheet"), Value("localization/pt/sheets/buttons.png"));
    EXPECT_EQ(localized->get("sheetInfo"), Value("localization.pt.sheets.buttons"));
    // The pt descriptor lacks "pause". One missing frame is enough to return both originals.
    auto [sheet, info] = i18n.ls(Table::list({"play", "pause"}), "sheets/buttons.png", "sheets.buttons");
    EXPECT_EQ(sheet, Value("sheets/buttons.png"));
    EXPECT_EQ(info, Value("sheets.buttons"));
    // TearDown removes only the configuration module, so modules registered by a test are taken
    // out here.
    qv::unrequire("localization.pt.sheets.buttons");
    modules.unregisterModule("localization.pt.sheets.buttons");
}

TEST_F(QVI18nTest, StylesheetsMergeMostSpecificFirst) {
    auto& modules = qv::ModuleRegistry::shared();
    auto pt = Table::of({{"text", Table::of({{"title", Table::of({{"font", "PtFont"}})}})}});
    auto base = Table::of(
        {{"text",
          Table::of({{"title", Table::of({{"font", "BaseFont"}, {"color", Table::list({1, 0, 0, 1})}})}})}});
    modules.registerModule("localization.pt.TestStylesheet", [pt](const std::string&) { return Value(pt); });
    modules.registerModule("TestStylesheet", [base](const std::string&) { return Value(base); });
    setConfig(Table::of({{"supportedLocales", supported({"pt", "en"})}, {"currentLocale", "pt"}}));
    i18n.setup();
    // The tables are merged level by level: the title takes its font from pt and keeps the colour
    // that only the base defines. No en version is registered, and the merge passes over it.
    auto sheet = i18n.localizeStylesheet("TestStylesheet");
    auto title = sheet->get("text").asTable()->get("title").asTable();
    EXPECT_EQ(title->get("font"), Value("PtFont"));
    EXPECT_TRUE(title->get("color").isTable());
    for (const char* name : {"localization.pt.TestStylesheet", "TestStylesheet"}) {
        qv::unrequire(name);
        modules.unregisterModule(name);
    }
}

} // namespace
