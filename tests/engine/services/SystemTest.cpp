/*
 * Drives one System, set up in a temporary folder, through opening addresses, sending mail,
 * showing web content, sharing and saving pictures. No real browser or mail program takes part:
 * the checks read the lists the System keeps and the files it writes. Callbacks and web page loads
 * wait for update, so a test makes its request, calls update with a growing time and only then
 * looks at the result. The fixture silences the console log and collects the tables that mail and
 * share callbacks receive.
 */
#include "engine/services/System.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
        // With launching off, openURL still judges and records an address, but its record says
        // launched is false and no browser opens on the test machine.
        system.setBrowserLaunchEnabled(false);
    }
    // The console switch is set through a free function and outlives the fixture, so it has to be
    // turned on again for the tests that follow in the same program.
    void TearDown() override { log::setConsoleEnabled(true); }

    // Makes a callback that appends the table it is given to answers and returns no values. It
    // captures this, so it may be called only while the fixture lives.
    Value recorder() {
        return Value([this](const Args& args) -> Args {
            answers.push_back(args.at(0).asTable());
            return {};
        });
    }

    // Must stay declared before system: members are initialised in declaration order and system's
    // initialiser reads this path. They are destroyed in reverse, so the System also goes before
    // its folder does.
    testsupport::TempDir dir;
    System system{dir.path().string()};
    std::vector<TablePtr> answers;
};

// Runs each address through openURL and canOpenURL, which must give the same verdict.
TEST_F(SystemTest, OpenUrlAcceptsOnlyWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"mailto:chef@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"market://details?id=x", false},
        {"itms-apps://itunes.example.com/app", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"-https://example.com", false},
        {"", false},
        {"example.com", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system.openURL(c.url), c.accepted) << c.url;
        EXPECT_EQ(system.canOpenURL(c.url), c.accepted) << c.url;
    }
    // Fifteen cases give fifteen records although two calls were made for each: refused addresses
    // are recorded too, and canOpenURL records nothing.
    ASSERT_EQ(system.openedUrls().size(), std::size(cases));
    EXPECT_EQ(system.openedUrls()[0].url, "https://example.com/privacy");
    EXPECT_EQ(system.openedUrls()[0].source, "openURL");
    EXPECT_FALSE(system.openedUrls()[0].launched) << "launching is off in tests";
    // isWebUrl is narrower than openURL, which accepted this same mailto address above.
    EXPECT_FALSE(System::isWebUrl("mailto:chef@example.com")) << "web views take no mail addresses";
}

TEST_F(SystemTest, MailIsWrittenToTheOutboxWithItsHeaders) {
    // These eight bytes are the PNG signature. Their base64 form is eleven characters and one "=",
    // which is the string looked for in the written mail below.
    testsupport::writeFile(dir.path() / "att" / "dish.png", std::string("\x89PNG\r\n\x1a\n", 8));
    auto options = Table::of({{"to", Table::list({"a@example.com", "b@example.com"})},
                              {"cc", "c@example.com"},
                              {"bcc", "d@example.com"},
                              {"subject", "My dish\r\nBcc: evil@example.com"},
                              {"body", "<b>Look</b>"},
                              {"isBodyHtml", true},
                              {"attachment", Table::of({{"baseDir", (dir.path() / "att").string()},
                                                        {"filename", "dish.png"},
                                                        {"type", "image/png"}})}});
    EXPECT_TRUE(system.showMailPopup(options, recorder()));
    // The call has already returned true, yet the callback is still waiting; it runs in the update
    // that follows.
    EXPECT_TRUE(answers.empty());
    system.update(16);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->get("name"), Value("popup"));
    EXPECT_EQ(answers[0]->get("type"), Value("mail"));
    EXPECT_EQ(answers[0]->get("action"), Value("sent"));

    ASSERT_EQ(system.mails().size(), 1u);
    const SentMail& mail = system.mails()[0];
    // Mail files are numbered from 1 with four digits, inside an outbox folder below the System's
    // own folder.
    EXPECT_EQ(mail.file, (dir.path() / "outbox" / "mail-0001.eml").string());
    EXPECT_EQ(mail.attachments, std::vector<std::string>{"dish.png"});
    std::string eml = testsupport::readFile(mail.file);
    EXPECT_NE(eml.find("To: a@example.com, b@example.com\r\n"), std::string::npos);
    EXPECT_NE(eml.find("Cc: c@example.com\r\n"), std::string::npos);
    EXPECT_NE(eml.find("Bcc: d@example.com\r\n"), std::string::npos);
    // The carriage return and the line feed each become a space, hence the two spaces after
    // "dish". The injected text stays part of the subject.
    EXPECT_NE(eml.find("Subject: My dish  Bcc: evil@example.com\r\n"), std::string::npos)
        << "a line break in a header value must not start a new header";
    // Searches with the line break in front, because the words "Bcc: evil" do appear inside the
    // subject; they just may not begin a line.
    EXPECT_EQ(eml.find("\r\nBcc: evil"), std::string::npos);
    EXPECT_NE(eml.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(eml.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
    EXPECT_NE(eml.find("<b>Look</b>"), std::string::npos);
    EXPECT_NE(eml.find("Content-Disposition: attachment; filename=\"dish.png\""), std::string::npos);
    EXPECT_NE(eml.find("iVBORw0KGgo="), std::string::npos) << "the attachment's bytes in base64";

    // A second mail gets its own file; a plain one has no multipart.
    system.showMailPopup(Table::of({{"to", "x@example.com"}, {"subject", "Crème"}, {"body", "a\nb"}}));
    ASSERT_EQ(system.mails().size(), 2u);
    std::string plain = testsupport::readFile(system.mails()[1].file);
    // "Crème" has a letter outside ASCII, so the subject is written as a base64 encoded word
    // instead of plain text.
    EXPECT_NE(plain.find("Subject: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(plain.find("Content-Type: text/plain; charset=UTF-8"), std::string::npos);
    // The body was given with a bare line feed; mail lines end in CR LF, so it is converted on
    // writing.
    EXPECT_NE(plain.find("a\r\nb"), std::string::npos);
    EXPECT_EQ(plain.find("multipart"), std::string::npos);
}

TEST_F(SystemTest, MailAttachmentNamesCannotLeaveTheirFolder) {
    // The file has to exist where "../secret.txt" points, so that an empty attachment list shows a
    // refusal and not just a missing file.
    testsupport::writeFile(dir.path() / "secret.txt", "secret");
    auto options = Table::of(
        {{"to", "x@example.com"},
         {"attachment",
          Table::list({Table::of({{"baseDir", (dir.path() / "att").string()}, {"filename", "../secret.txt"}}),
                       Table::of({{"filename", "/etc/passwd"}})})}});
    // A refused attachment does not stop the mail: it is still written and reported as shown, only
    // without the file.
    EXPECT_TRUE(system.showMailPopup(options));
    ASSERT_EQ(system.mails().size(), 1u);
    EXPECT_TRUE(system.mails()[0].attachments.empty());
    EXPECT_EQ(testsupport::readFile(system.mails()[0].file).find("secret"), std::string::npos);
}

TEST_F(SystemTest, WebViewAsksItsListenerBeforeLoading) {
    auto view = system.newWebView(0, 44, 320, 436);
    std::vector<std::string> asked;
    view->addEventListener("urlRequest", Value([&](const Args& args) -> Args {
                               std::string url = args.at(0).asTable()->get("url").asString();
                               asked.push_back(url);
                               // rfind with position 0 is a starts-with test. "engine:close" gives
                               // 0, so the answer is false and the load is declined; the https
                               // address gives npos, so the answer is true.
                               return {Value(url.rfind("engine:close", 0) != 0)};
                           }));
    view->request("https://example.com/more-games");
    view->request("engine:close");
    EXPECT_TRUE(asked.empty()) << "answers come from update";
    system.update(16);
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.com/more-games", "engine:close"}));
    // The declined address came last, but the view keeps the address it last loaded.
    EXPECT_EQ(view->url(), "https://example.com/more-games");
    ASSERT_EQ(system.openedUrls().size(), 1u) << "a declined request is not loaded";
    EXPECT_EQ(system.openedUrls()[0].source, "webView");
    EXPECT_TRUE(system.openedUrls()[0].accepted);

    // After removal the view's requests lead nowhere, so the count of opened addresses stays at 1.
    view->removeSelf();
    view->request("https://example.com/other");
    system.update(32);
    EXPECT_EQ(system.openedUrls().size(), 1u);
}

TEST_F(SystemTest, FailedLoadsReachTheListenerWithTheirErrorCodeAndLoadNothing) {
    auto older = system.newWebView(0, 44, 320, 436);
    auto view = system.newWebView(0, 44, 320, 436);
    // Keeps the error code as a Value, because a normal request has nil there and that must stay
    // distinct from a number.
    std::vector<std::pair<std::string, Value>> asked;
    view->addEventListener("urlRequest", Value([&](const Args& args) -> Args {
                               const TablePtr event = args.at(0).asTable();
                               asked.emplace_back(event->get("url").asString(), event->get("errorCode"));
                               return {Value(true)};
                           }));
    // With two views shown, navigateWebView goes to the one openWebView returns. Once that is
    // removed the older view takes its place, and with none left navigateWebView returns false.
    EXPECT_EQ(system.openWebView(), view) << "the newest view shown";
    EXPECT_TRUE(system.navigateWebView("https://example.com/next"));
    EXPECT_TRUE(system.navigateWebView("https://example.com/slow", -999));
    EXPECT_TRUE(system.navigateWebView("https://example.com/offline", -1009));
    system.update(16);
    // The listener answers true to all three, so it is the error code alone that keeps the last
    // two from loading.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].second.isNil());
    EXPECT_EQ(asked[1].second, Value(-999));
    EXPECT_EQ(asked[2].second, Value(-1009));
    ASSERT_EQ(system.openedUrls().size(), 1u) << "only the page that did not fail loads";
    EXPECT_EQ(view->url(), "https://example.com/next");

    view->removeSelf();
    EXPECT_EQ(system.openWebView(), older);
    older->removeSelf();
    EXPECT_FALSE(system.navigateWebView("https://example.com/none"));

    // The pop-up hears of failed loads the same way; a true answer keeps it open.
    std::vector<Value> codes;
    system.showWebPopup(0, 0, 320, 480, "https://example.com/page",
                        Table::of({{"urlRequest", Value([&](const Args& args) -> Args {
                                        codes.push_back(args.at(0).asTable()->get("errorCode"));
                                        return {Value(true)};
                                    })}}));
    // Lets the pop-up's first page load before the failing one is requested. That first question
    // fills codes[0], which is why the failure is expected in codes[1].
    system.update(32);
    system.navigateWebPopup("https://example.com/gone", -1001);
    system.update(48);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1], Value(-1001));
    EXPECT_TRUE(system.webPopupOpen());
    // The two records are the web view's "next" page and the pop-up's first page.
    EXPECT_EQ(system.openedUrls().size(), 2u) << "the failed address is not recorded as loaded";
}

TEST_F(SystemTest, WebPopupClosesWhenItsListenerSaysSo) {
    int calls = 0;
    auto options =
        Table::of({{"baseUrl", (dir.path() / "tmp").string()},
                   {"hasBackground", true},
                   {"urlRequest", Value([&](const Args& args) -> Args {
                        ++calls;
                        EXPECT_EQ(args.at(0).asTable()->get("url").asString().rfind("file://", 0), 0u);
                        return {Value(false)};
                    })}});
    system.showWebPopup(22, 22, 276, 436, "interstitialHTML.html", options);
    EXPECT_TRUE(system.webPopupOpen());
    system.update(16);
    EXPECT_EQ(calls, 1);
    // A false answer closes the pop-up during update, which leaves cancelWebPopup nothing to
    // close, so it returns false.
    EXPECT_FALSE(system.webPopupOpen());
    EXPECT_FALSE(system.cancelWebPopup());

    system.showWebPopup(0, 0, 320, 480, "https://example.com/login");
    EXPECT_TRUE(system.cancelWebPopup());
    system.update(32);
    // Being empty also shows that the first pop-up's declined file was not recorded.
    EXPECT_TRUE(system.openedUrls().empty()) << "cancelled before it loaded";

    system.showWebPopup(0, 0, 320, 480, "../../etc/passwd", options);
    // The refusal happens in showWebPopup itself, before any update.
    EXPECT_FALSE(system.webPopupOpen()) << "a base folder file name may not climb out";
}

TEST_F(SystemTest, WebPopupAsksItsListenerAboutEveryAddressItsPageGoesTo) {
    std::vector<std::string> asked;
    auto options = Table::of({{"urlRequest", Value([&](const Args& args) -> Args {
                                   const std::string url = args.at(0).asTable()->get("url").asString();
                                   asked.push_back(url);
                                   return {Value(url.find("/stay") != std::string::npos)};
                               })}});
    system.showWebPopup(0, 0, 320, 480, "https://example.com/stay/1", options);
    system.update(16);
    system.navigateWebPopup("https://example.com/stay/2");
    // The address changes as soon as navigateWebPopup is called; the listener is asked about it in
    // the next update.
    EXPECT_EQ(system.webPopupUrl(), "https://example.com/stay/2");
    system.update(32);
    EXPECT_TRUE(system.webPopupOpen());
    system.navigateWebPopup("https://example.com/leave");
    system.update(48);
    EXPECT_FALSE(system.webPopupOpen());
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.com/stay/1", "https://example.com/stay/2",
                                               "https://example.com/leave"}));
    system.navigateWebPopup("https://example.com/stay/3"); // no pop-up: nothing
    system.update(64);
    EXPECT_EQ(asked.size(), 3u);

    // A listener that closes the pop-up itself stays alive until its call ends.
    std::string seen;
    const std::string held = "held by the listener";
    system.showWebPopup(0, 0, 320, 480, "https://example.com/close",
                        Table::of({{"urlRequest", Value([&seen, held, this](const Args&) -> Args {
                                        // Cancelling ends the pop-up that holds this very
                                        // listener. held is captured by copy and so lives inside
                                        // the listener; reading it on the next line needs the
                                        // listener to outlive the cancel.
                                        system.cancelWebPopup();
                                        seen = held;
                                        return {Value(false)};
                                    })}}));
    system.update(80);
    EXPECT_EQ(seen, held);
    EXPECT_FALSE(system.webPopupOpen());
}

TEST_F(SystemTest, WebPopupFunctionsCanBeReplacedAndChained) {
    std::vector<std::string> shown;
    // Installs a show and a cancel function and gets back the pair that was active until now.
    System::WebPopupFunctions engineOwn =
        system.setWebPopupFunctions({[&](double, double, double, double, const std::string& url,
                                         const TablePtr&) { shown.push_back(url); },
                                     [] { return false; }});
    system.showWebPopup(0, 0, 320, 480, "https://example.com/offer");
    EXPECT_EQ(shown, std::vector<std::string>{"https://example.com/offer"});
    // webPopupOpen reports the engine's own pop-up, and the replacement only noted the address.
    EXPECT_FALSE(system.webPopupOpen()) << "the replacement decides";

    // The previous functions are the engine's own, so a replacement can chain to them.
    engineOwn.show(0, 0, 320, 480, "https://example.com/login", nullptr);
    EXPECT_TRUE(system.webPopupOpen());
    // This goes to the replacement, which returns false and closes nothing; only the saved engine
    // function closes the pop-up.
    EXPECT_FALSE(system.cancelWebPopup()) << "the replacement's cancel";
    EXPECT_TRUE(system.webPopupOpen());
    EXPECT_TRUE(engineOwn.cancel());

    // Empty functions put the engine's own back.
    system.setWebPopupFunctions({});
    system.showWebPopup(0, 0, 320, 480, "https://example.com/news");
    EXPECT_EQ(system.webPopupUrl(), "https://example.com/news");
    EXPECT_TRUE(system.cancelWebPopup());
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SystemTest, ShareAndPicturesAreRecorded) {
    EXPECT_TRUE(system.showSharePopup(
        "share", Table::of({{"message", "My pie"}, {"url", "https://example.com"}}), recorder()));
    system.update(16);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->get("type"), Value("social"));
    EXPECT_EQ(answers[0]->get("action"), Value("sent"));
    ASSERT_EQ(system.shares().size(), 1u);
    EXPECT_EQ(system.shares()[0].options->get("message"), Value("My pie"));

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::string saved = system.saveToPhotoLibrary(surface);
    // saveToPhotoLibrary leaves the surface with its caller, which must free it.
    SDL_FreeSurface(surface);
    EXPECT_EQ(saved, (dir.path() / "pictures" / "picture-0001.png").string());
    // The first byte of a PNG file is not a letter; the three after it spell "PNG".
    EXPECT_EQ(testsupport::readFile(saved).substr(1, 3), "PNG");
    // Pictures and copied files share one counter, so the copy gets number 2. The missing file
    // below gives an empty path and adds no record.
    EXPECT_EQ(system.saveFileToPhotoLibrary(saved), (dir.path() / "pictures" / "picture-0002.png").string());
    EXPECT_EQ(system.saveFileToPhotoLibrary((dir.path() / "missing.png").string()), "");
    EXPECT_EQ(system.savedPictures().size(), 2u);

    system.setStatusBar("hidden");
    system.setIdleTimer(false);
    EXPECT_EQ(system.statusBar(), "hidden");
    EXPECT_FALSE(system.idleTimer());
}

} // namespace
} // namespace engine
