// The words of the library's own screens as a player of the landscape game sees them (the game's
// content area of 320 by 480 turned across: 480 wide, 320 high), once each has opened: no text is
// a raw localisation key, an identifier or a file name; every text lies on the visible screen,
// inside the frame it stands on, clear of the other texts and not covered by a picture drawn
// after it; the words also read on the drawn frame (ink contrast and capital height). Each
// screen is walked in each of its states, in English and with long words (a German localisation
// and long texts from the caller), and drawn headless into library-screen-shots/<case>.png under
// the working folder, to be looked at.
//
// The screens are drawn with the sheets the game ships (the generated resources), so the words
// are read against the art a player sees.

#include "engine/display/Renderer.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/SystemBinding.hpp"
#include "qvlibrary/QVContents/QVContentBlockedVersion/QVContentBlockedVersion.hpp"
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"
#include "qvlibrary/QVContents/QVContentParentalGate/QVContentParentalGate.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"
#include "qvlibrary/QVContents/QVContentYearPicker/QVContentYearPicker.hpp"
#include "qvlibrary/QVFeedbackDialogue.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVInternals/ContentWebviewByPath.hpp"
#include "qvlibrary/QVLoadingScreen.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using testsupport::joined;
using testsupport::looksRaw;
using testsupport::layoutFaults;
using testsupport::readingFaults;

/// Long words for every text the library localises: what a German player reads.
const char* const kGermanStrings = R"({
    "QVBackKeyListenerExitTitle": "Spiel verlassen",
    "QVBackKeyListenerExitDescription": "Möchtest du das Spiel wirklich verlassen?",
    "QVBackKeyListenerConfirmExit": "Ja",
    "QVBackKeyListenerCancelExit": "Nein",
    "QVContentParentalGate Title": "Nur für Erwachsene",
    "QVContentYearPicker Title": "Willkommen in der Küche!",
    "QVContentYearPicker Subtitle": "Dein Geburtsjahr",
    "QVContentYearPicker Confirm": "Bestätigen",
    "QVLegalLinks Privacy Policy": "Datenschutzerklärung",
    "QVLegalLinks Terms of Service": "Nutzungsbedingungen",
    "QVLegalLinks and": "und",
    "QVFeedback Default Title": "Wie gefällt dir das Spiel bis jetzt? Wir freuen uns über jede einzelne Bewertung!",
    "QVFeedback Star1 Label": "Überhaupt nicht gut",
    "QVFeedback Star2 Label": "Nicht besonders gut",
    "QVFeedback Star3 Label": "Ganz in Ordnung",
    "QVFeedback Star4 Label": "Richtig gut",
    "QVFeedback Star5 Label": "Ausgezeichnet, einfach großartig und wunderbar!",
    "QVFeedback Later": "Vielleicht später",
    "QVFeedback Vote": "Bewertung abschicken"
})";

/// The rating texts the game gives, and a caller's long ones.
TablePtr gameRatingTexts() {
    return Table::of({{"title", "Rate Pottlebrook"},
                      {"message", "If you enjoy playing Pottlebrook please support us by taking a minute to rate it. Thanks!"},
                      {"rateButton", "Lets do it!"},
                      {"rateLaterButton", "Not now."},
                      {"rateCancelButton", "No, thanks."}});
}
TablePtr longRatingTexts() {
    return Table::of({{"title", "Pottlebrook bewerten"},
                      {"message", "Wenn dir Pottlebrook gefällt, unterstütze uns bitte und nimm dir eine Minute Zeit, "
                                  "um es im Store zu bewerten. Vielen herzlichen Dank für deine Hilfe beim Kochen!"},
                      {"rateButton", "Jetzt sofort bewerten!"},
                      {"rateLaterButton", "Vielleicht später"},
                      {"rateCancelButton", "Nein, danke schön"}});
}

class LibraryScreenFixture;

struct ScreenCase {
    const char* name; // also the screenshot's file name
    bool germanWords;
    /// Opens the screen and lets it open; gives what is walked.
    std::function<DisplayObjectPtr(LibraryScreenFixture&)> open;
    /// The see-through overlays of the screen that its texts show through.
    std::function<std::vector<DisplayObjectPtr>(const DisplayObjectPtr&)> overlays = {};
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

/// The year picker's wheel overlay: the picture laid over the masked entries.
std::vector<DisplayObjectPtr> wheelOverlay(const DisplayObjectPtr& screen) {
    auto picker = std::dynamic_pointer_cast<qv::QVContentYearPicker>(screen);
    if (!picker) return {};
    const auto& parts = picker->yearPicker->children();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i]->mask()) return {parts[i + 1]};
    return {};
}

/// The landscape screen with the library's sheets, strings and screens, in English or German.
class LibraryScreenFixture : public qvtest::PromptFixture {
public:
    LibraryScreenFixture() {
        // The game's settings: the 320 x 480 content area, landscape.
        runtimeOptions = engine::platform::runtimeOptionsFor(0, 0, {320, 480, engine::platform::Orientation::Landscape, 100});
    }

    void SetUp() override {
        PromptFixture::SetUp();
        saved_ = qv::configQV();
        qv::configQV().libAssetsFolder = "qvlibrary/QVAssets/";
        qv::configQV().privacyPolicyUrl = "https://privacy.example.com/";
        qv::configQV().termsOfServiceUrl = "https://terms.example.com/";
        writeArt();
        writeStrings();
        tags = std::make_unique<qvtest::RemoteTags>();
        forgetRemoteConfigs();
        qv::QVContentStack::registerModules();
        qv::registerRateModules();
        qv::QVContentFeedback::registerModules();
        qv::QVContentBlockedVersion::registerModule();
        qv::QVContentParentalGate::registerModule();
        qv::QVContentYearPicker::registerModule();
        qv::QVContentWebview::registerModule();
        qv::QVContentLoading::registerModules(qv::ModuleRegistry::shared());
        qv::ModuleRegistry::shared().registerModule(ratingConfigPath(), [](const std::string&) {
            return Value(gameRatingTexts());
        });
        useLocale(germanWords() ? "de" : "en");
        binding = std::make_unique<engine::ServicesBinding>(*runtime);
    }

    void TearDown() override {
        if (webview) qv::stopContentWebview(webview);
        webview = Value();
        qv::QVLoadingScreen::resetShared();
        binding.reset();
        forgetRemoteConfigs();
        tags.reset();
        qv::unrequire(ratingConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(ratingConfigPath());
        qv::unrequire(i18nConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(i18nConfigPath());
        qv::QVI18n::shared().reset();
        qv::configQV() = saved_;
        PromptFixture::TearDown();
    }

    /// A content pushed by path on a new stack, given time to open its box.
    DisplayObjectPtr push(const std::string& path, const TablePtr& params = Table::make()) {
        auto stack = newStack();
        DisplayObjectPtr screen = stack->pushContentAndStart(Value(path), {Value(params)});
        advance(600);
        return screen;
    }
    /// A page in the web view with a title in the style the legal links and the more-games page give.
    DisplayObjectPtr page(const std::string& title) {
        webview = qv::openContentWebview(Table::of({{"title", title},
                                                    {"stylesheet", Value(qv::webviewTitleStylesheet())},
                                                    {"link", "https://privacy.example.com/"}}));
        advance(100);
        return webview.asObjectOf<engine::DisplayObject>();
    }
    /// The remote tags are fetched with these values and the screens' remote tables read anew.
    void remote(const std::string& key, const TablePtr& table) {
        tags->set(key, Value(table));
        forgetRemoteConfigs();
    }

    using PromptFixture::advance;
    using PromptFixture::newStack;
    using PromptFixture::backKey;

    /// Whether the screens show the German words.
    virtual bool germanWords() const { return false; }

    std::unique_ptr<qvtest::RemoteTags> tags;
    Value webview;

private:
    static std::string ratingConfigPath() { return qv::configQV().libConfigPath + "QVRatingConfig"; }
    static std::string i18nConfigPath() { return qv::configQV().libConfigPath + "QVI18nConfig"; }
    static void forgetRemoteConfigs() {
        qv::QVContentScreening::forgetRemoteConfig();
        qv::QVContentRating::forgetRemoteConfig();
        qv::QVContentFeedback::forgetRemoteConfig();
    }

    std::string resourcePath(const std::string& name) const {
        return engine::files::folderPath(engine::files::Folder::Resource) + "/" + name;
    }
    /// A generated resource of the game copied into the test's resources.
    void copyGenerated(const std::string& name) {
        const std::filesystem::path from = std::filesystem::path(POTTLEBROOK_RESOURCE_DIR) / name;
        ASSERT_TRUE(std::filesystem::exists(from)) << from;
        const std::filesystem::path to = resourcePath(name);
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    /// A flat launch image of one colour, for the devices the game has none for.
    void writeLaunchImage(const std::string& name, int width, int height) {
        graphicstest::writePng(resourcePath(name), width, height, [](int, int) -> Uint32 { return 0xF5D08AFF; });
    }

    /// The library's art as the game ships it: the generated sheets, the close button, the
    /// wheel's mask and the launch images the game has.
    void writeArt() {
        const std::filesystem::path generated = std::filesystem::path(POTTLEBROOK_RESOURCE_DIR);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(generated / "qvlibrary/QVAssets"))
            if (entry.is_regular_file())
                copyGenerated(std::filesystem::relative(entry.path(), generated).string());
        for (const char* file : {"Default.png", "Default-Landscape~ipad.png"}) copyGenerated(file);
        // The launch images of the phones and the dense tablets.
        for (const char* file : {"Default~iphone.png", "Default@2x~iphone.png"}) writeLaunchImage(file, 320, 480);
        writeLaunchImage("Default-Landscape@2x~ipad.png", 480, 360);
    }

    /// The library's strings as the program reads them, and a German localisation of long words.
    void writeStrings() {
        const std::string source =
            std::string(POTTLEBROOK_QVLIBRARY_TESTS_DIR) + "/../../qvlibrary/localization/en/Strings.json";
        auto english = engine::files::readFile(source);
        ASSERT_TRUE(english) << source;
        testsupport::writeFile(resourcePath("qvlibrary/localization/en/Strings.json"), *english);
        testsupport::writeFile(resourcePath("qvlibrary/localization/de/Strings.json"), kGermanStrings);
    }
    void useLocale(const std::string& locale) {
        qv::ModuleRegistry::shared().registerModule(i18nConfigPath(), [locale](const std::string&) {
            return Value(Table::of({{"supportedLocales", Value(Table::of({{"en", true}, {"de", true}}))},
                                    {"currentLocale", locale},
                                    {"fallbackLocale", "en"}}));
        });
        qv::QVI18n::shared().setup();
    }

    std::unique_ptr<engine::ServicesBinding> binding;
    qv::ConfigQV saved_;
};

class LibraryScreenTextsTest : public LibraryScreenFixture, public ::testing::WithParamInterface<ScreenCase> {
public:
    bool germanWords() const override { return GetParam().germanWords; }
};

TEST_P(LibraryScreenTextsTest, ShowsWordsThatFitTheirPlaces) {
    const ScreenCase& c = GetParam();
    ASSERT_EQ(qv::screenWidth(), 480);
    ASSERT_EQ(qv::screenHeight(), 320);
    const DisplayObjectPtr screen = c.open(*this);
    ASSERT_TRUE(screen);
    auto faults = layoutFaults(screen, c.overlays ? c.overlays(screen) : std::vector<DisplayObjectPtr>{});
    for (std::string& fault : readingFaults(screen)) faults.push_back(std::move(fault));
    EXPECT_TRUE(faults.empty()) << joined(faults);

    const std::string shots = "library-screen-shots";
    std::filesystem::create_directories(shots);
    auto renderer = engine::Renderer::headless(480, 320);
    ASSERT_TRUE(renderer);
    renderer->render(*runtime);
    EXPECT_TRUE(renderer->savePng(shots + "/" + c.name + ".png"));
}

std::shared_ptr<qv::QVContentScreening> screening(LibraryScreenFixture& t) {
    return std::dynamic_pointer_cast<qv::QVContentScreening>(t.push(qv::QVContentFeedback::modulePath()));
}

/// Opens the screening screen with the star `star` chosen.
std::function<DisplayObjectPtr(LibraryScreenFixture&)> screeningWithStar(int star) {
    return [star](LibraryScreenFixture& t) {
        auto screen = screening(t);
        screen->selectIndex(star);
        return DisplayObjectPtr(screen);
    };
}

const ScreenCase kScreens[] = {
    {"loading_content", false,
     [](LibraryScreenFixture& t) {
         auto stack = t.newStack();
         auto loading = qv::QVContentLoading::new_(stack, Table::make());
         stack->insert(loading);
         loading->gameObject_start();
         t.advance(300);
         return DisplayObjectPtr(loading);
     }},
    {"loading_screen", false,
     [](LibraryScreenFixture& t) {
         qv::QVLoadingScreen::shared().showLoadingScreen();
         t.advance(1000);
         return DisplayObjectPtr(qv::QVLoadingScreen::shared().loadingGroup());
     }},
    {"rating", false, [](LibraryScreenFixture& t) {
         return t.push(qv::QVContentRating::modulePath(), Table::of({{"rateAlert", Value(gameRatingTexts())}}));
     }},
    {"rating_after_an_update", false,
     [](LibraryScreenFixture& t) {
         TablePtr texts = gameRatingTexts();
         texts->set("message", "Rate us so we can keep updates coming! Thanks!");
         texts->set("rateCancelButton", "No, Thanks.");
         return t.push(qv::QVContentRating::modulePath(), Table::of({{"rateAlert", Value(texts)}}));
     }},
    {"rating_rate_and_later_only", false,
     [](LibraryScreenFixture& t) {
         t.remote("QVContentRatingConfig", Table::of({{"buttonsOrder", Value(Table::list({"rateButton", "rateLaterButton"}))}}));
         return t.push(qv::QVContentRating::modulePath(), Table::of({{"rateAlert", Value(gameRatingTexts())}}));
     }},
    {"rating_long_words", true,
     [](LibraryScreenFixture& t) {
         return t.push(qv::QVContentRating::modulePath(), Table::of({{"rateAlert", Value(longRatingTexts())}}));
    }},
    {"feedback_no_star", false, [](LibraryScreenFixture& t) { return DisplayObjectPtr(screening(t)); }},
    {"feedback_five_stars", false, screeningWithStar(5)},
    {"feedback_long_words", true, screeningWithStar(5)},
    {"feedback_long_words_first_star", true, screeningWithStar(1)},
    {"feedback_chooser_showing_the_rating", false,
     [](LibraryScreenFixture& t) {
         t.remote("QVFeedbackConfig", Table::of({{"targetContent", "QVContentRating"}}));
         return t.push(qv::QVContentFeedback::modulePath());
     }},
    {"blocked_version_closable", false,
     [](LibraryScreenFixture& t) {
         return t.push(qv::QVContentBlockedVersion::modulePath(), Table::of({{"canClose", true}}));
     }},
    {"blocked_version_not_closable", false,
     [](LibraryScreenFixture& t) { return t.push(qv::QVContentBlockedVersion::modulePath()); }},
    {"blocked_version_long_words", true,
     [](LibraryScreenFixture& t) {
         return t.push(qv::QVContentBlockedVersion::modulePath(),
                       Table::of({{"canClose", true},
                                  {"title", "Diese Version des Spiels ist leider veraltet.\nBitte aktualisiere das Spiel "
                                            "im Store, um weiterzuspielen!"}}));
     }},
    {"web_view_privacy_policy", false,
     [](LibraryScreenFixture& t) { return t.page(qv::t("QVLegalLinks Privacy Policy")); }},
    {"web_view_more_games", false, [](LibraryScreenFixture& t) { return t.page("More Games"); }},
    {"web_view_long_words", true,
     [](LibraryScreenFixture& t) {
         return t.page("Datenschutzerklärung und Nutzungsbedingungen von Pottlebrook, der Kochspiel-Küche");
    }},
    {"parental_gate", false, [](LibraryScreenFixture& t) { return t.push(qv::QVContentParentalGate::modulePath());}},
    {"parental_gate_long_words", true,
     [](LibraryScreenFixture& t) { return t.push(qv::QVContentParentalGate::modulePath());}},
    {"year_picker", false, [](LibraryScreenFixture& t) { return t.push(qv::QVContentYearPicker::modulePath()); },
     wheelOverlay},
    {"year_picker_long_words", true,
     [](LibraryScreenFixture& t) { return t.push(qv::QVContentYearPicker::modulePath()); }, wheelOverlay},
};

// The native alerts the library's screens open show words, not keys.
class LibraryAlertWordsTest : public LibraryScreenFixture {
protected:
    void expectWords(const char* what) {
        SCOPED_TRACE(what);
        auto alert = engine::NativeDialogs::shared().frontAlert();
        ASSERT_TRUE(alert);
        std::vector<std::string> shown = alert->buttons;
        shown.push_back(alert->title);
        shown.push_back(alert->message);
        for (const std::string& words : shown) {
            EXPECT_FALSE(words.empty());
            EXPECT_FALSE(looksRaw(words)) << "\"" << words << "\"";
        }
        engine::NativeDialogs::shared().reset();
    }
};

TEST_F(LibraryAlertWordsTest, EveryAlertOfTheScreensShowsWords) {
    // A page that cannot load.
    page("Privacy Policy");
    webview.asObjectOf<qv::WebviewScreen>()->urlRequest(Table::of({{"url", "https://privacy.example.com/"}, {"errorCode", -1}}));
    expectWords("the web view's load error");
    advance(100);
    // A rating where the store cannot be reached.
    engine::System::shared().setNativePopupsShown(false);
    qv::QVRateDialogue::new_(qv::QVContentScreening::rateAction()->get("params").asTable());
    expectWords("the rating's error");
    engine::System::shared().setNativePopupsShown(true);
    // The thanks after a low vote.
    qv::QVFeedbackDialogue::new_(qv::QVContentScreening::thankAction()->get("params").asTable());
    expectWords("the thanks for a vote");
    // The back key on the year picker asks whether to leave the game.
    push(qv::QVContentYearPicker::modulePath());
    backKey();
    advance(100);
    expectWords("leaving the game");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LibraryScreenTextsTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
