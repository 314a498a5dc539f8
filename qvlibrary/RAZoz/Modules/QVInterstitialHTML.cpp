/*
 * Fetches an HTML page by GET or POST, saves it in the temporary folder and shows it in a web
 * pop-up over a backdrop. Caching and showing both go through `requestPage`, which hands on either
 * the page body or nothing. The close button and the pop-up's address listener both end in
 * `close`, which clears the screen before it reports. `init` has to run before a fetch, because it
 * sets the parameter table that `requestPage` walks. Callbacks that can outlive the object test
 * `alive_` before they touch it.
 */
#include "qvlibrary/RAZoz/Modules/QVInterstitialHTML.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUI.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyAdCommon.hpp"

#include <cstdio>
#include <filesystem>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A pointer in a function-local static: it is created on first use of `shared` and, unlike a plain
// static object, can be dropped and made anew.
std::unique_ptr<QVInterstitialHTML>& slot() {
    static std::unique_ptr<QVInterstitialHTML> instance;
    return instance;
}

bool isAsciiAlphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr double kCloseButtonSize = 44;
constexpr double kPopupInset = 22;

} // namespace

QVInterstitialHTML& QVInterstitialHTML::shared() {
    if (!slot()) slot() = std::make_unique<QVInterstitialHTML>();
    return *slot();
}

void QVInterstitialHTML::resetShared() {
    // The view is removed directly and not through `close`, so neither the click nor the close
    // callback runs.
    if (slot() && slot()->view_) {
        slot()->view_->removeSelf();
        engine::System::shared().cancelWebPopup();
    }
    // Destroying the instance also ends `alive_`, which turns late network answers, timers and
    // button events into no-ops.
    slot().reset();
}

// For example, "a b" followed by a line feed becomes "a+b%0D%0A". The line feeds are expanded in a
// first pass so that the added carriage returns are encoded as well.
std::string QVInterstitialHTML::formEncode(const std::string& value) {
    std::string lines;
    for (char c : value) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    std::string out;
    // Read as unsigned: the byte C3 as a negative char would be printed as FFFFFFC3 and not as C3.
    for (unsigned char c : lines) {
        if (c == ' ') {
            out += '+';
        } else if (isAsciiAlphanumeric(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The address listener compares this text with the reported address character by character, so it
// must name the same file that the page is written to.
std::string QVInterstitialHTML::pageUrl() {
    return "file://" +
           (std::filesystem::path(engine::files::folderPath(engine::files::Folder::Temporary)) / kPageFile).string();
}

void QVInterstitialHTML::init(const Value& networkParams, std::function<void()> didClick,
                              std::function<void()> didClose) {
    const TablePtr params = networkParams.tableOr(Table::make());
    requestUrl_ = params->get("requestUrl").stringOr("");
    // Only the exact text "POST" selects POST; "post", a missing value or a value of another type
    // gives GET.
    requestType_ = params->get("requestType") == Value("POST") ? "POST" : "GET";
    requestParams_ = params->get("requestParams").tableOr(Table::make());
    didClick_ = std::move(didClick);
    didClose_ = std::move(didClose);
}

void QVInterstitialHTML::requestPage(std::function<void(std::optional<std::string>)> done) {
    // Each pair ends in "&", the last one too: a = 1 and b = "x y" give "a=1&b=x+y&". GET puts
    // this after "?" in the address, POST sends it as the body.
    std::string pairs;
    for (const auto& [name, value] : *requestParams_)
        pairs += formEncode(name.toString()) + "=" + formEncode(value.toString()) + "&";
    const bool post = requestType_ == "POST";
    const std::string url = post ? requestUrl_ : requestUrl_ + "?" + pairs;
    TablePtr options;
    if (post)
        options = Table::of({{"headers", Value(Table::of({{"Content-Type", "application/x-www-form-urlencoded"},
                                                          {"Accept", "text/html"}}))},
                             {"body", pairs}});
    std::weak_ptr<bool> alive = alive_;
    engine::data::Network& network = network_ ? *network_ : engine::data::network();
    network.request(url, post ? "POST" : "GET", Value([alive, done](const Args& args) -> Args {
                        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                        // Events of a phase other than "ended" are passed over, so `done` waits
                        // for the final one; an event without a phase counts as ended. With the
                        // object gone, `done` is not called.
                        if (!alive.lock() || !event || event->get("phase").stringOr("ended") != "ended") return {};
                        // A missing status reads as -1 and so fails the 2xx test below.
                        const double status = event->get("status").numberOr(-1);
                        const std::string body = event->get("response").stringOr("");
                        const bool page =
                            !event->get("isError").truthy() && status >= 200 && status < 300 && !body.empty();
                        done(page ? std::optional<std::string>(body) : std::nullopt);
                        return {};
                    }),
                    options);
}

void QVInterstitialHTML::cacheScreen(const std::string&) {
    // Capturing `this` is sound because `requestPage` checks `alive_` before it calls back. The
    // flag needs both a page and a successful write, and a failed fetch sets it back to false.
    requestPage([this](std::optional<std::string> page) {
        cached_ = page && engine::files::writeFile(
                              engine::files::pathFor(kPageFile, engine::files::Folder::Temporary), *page);
    });
}

void QVInterstitialHTML::showInterstitial(const std::string&, std::function<void(bool)> loadedAdCallback) {
    if (cached_) {
        if (loadedAdCallback) loadedAdCallback(true);
        show();
        return;
    }
    requestPage([this, loadedAdCallback](std::optional<std::string> page) {
        // The caller hears true only when the page is also on disk, since the pop-up loads it from
        // the file.
        const bool saved = page && engine::files::writeFile(
                                       engine::files::pathFor(kPageFile, engine::files::Folder::Temporary), *page);
        if (loadedAdCallback) loadedAdCallback(saved);
        if (saved) show();
    });
}

void QVInterstitialHTML::show() {
    view_ = std::make_shared<engine::Group>();
    engine::RectPtr backdrop = engine::newRect(view_.get(), centerX(), centerY(), screenWidth(), screenHeight());
    backdrop->setFillColor({45.0 / 255, 45.0 / 255, 45.0 / 255});
    backdrop->addEventListener("touch", takeTouches({}));

    std::weak_ptr<bool> alive = alive_;
    const std::string image = configQV().libAssetsFolder.value_or("") + "QVClose_button.png";
    auto button = QVUI::newButton(Table::of({{"defaultSrc", image},
                                             {"overSrc", image},
                                             {"id", "closeBtn"},
                                             {"emboss", true},
                                             {"onRelease", Value([this, alive](const Args&) -> Args {
                                                  if (alive.lock()) close(false);
                                                  return {Value(true)};
                                              })}}));
    // With the right edge at 320 and the top at 0 the button is placed at (298, 22). The pop-up's
    // inset of 22 is half the button's size, so the pop-up's top-right corner falls on that same
    // point; a 320 x 480 screen leaves the pop-up 276 x 436.
    button->setPosition(screenRight() - kCloseButtonSize / 2, screenTop() + kCloseButtonSize / 2);
    view_->insert(button);
    engine::insertIntoParentOrStage(nullptr, view_);

    // The page file loads in the pop-up; any other address closes the ad 10 ms later.
    const std::string page = pageUrl();
    const Value listener([this, alive, page](const Args& args) -> Args {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        const std::string url = event ? event->get("url").stringOr("") : "";
        if (url == page) return {Value(true)};
        const bool clicked = url.rfind("file://", 0) != 0;
        // The delay lets this listener return before `close` cancels the pop-up that called it.
        QVTimer::start(10, functionValue([this, alive, url, clicked] {
            // The close button or another link may have ended the ad within the 10 ms; the empty
            // `view_` then prevents a second report.
            if (!alive.lock() || !view_) return;
            close(clicked);
            if (clicked) engine::System::shared().openURL(url);
        }));
        return {Value(false)};
    });
    engine::System::shared().showWebPopup(screenLeft() + kPopupInset, screenTop() + kPopupInset,
                                          screenWidth() - 2 * kPopupInset, screenHeight() - 2 * kPopupInset,
                                          kPageFile,
                                          Table::of({{"baseUrl", engine::files::folderPath(engine::files::Folder::Temporary)},
                                                     {"hasBackground", true},
                                                     {"urlRequest", listener}}));
}

void QVInterstitialHTML::close(bool clicked) {
    // The view and pop-up are gone before the report, so a callback that starts another ad does
    // not have it torn down here.
    if (view_) {
        view_->removeSelf();
        view_.reset();
    }
    engine::System::shared().cancelWebPopup();
    const auto& report = clicked ? didClick_ : didClose_;
    if (report) report();
}

void QVInterstitialHTML::registerModules(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        // Creates the shared instance on load; the returned value carries only the module path,
        // and callers use the class itself.
        QVInterstitialHTML::shared();
        return Value(std::make_shared<LibraryModule>(kModulePath));
    });
    registry.registerModule(configQV().libPath + QVInterstitialModule::kModulePath, [](const std::string&) {
        return Value(std::make_shared<LibraryModule>(QVInterstitialModule::kModulePath));
    });
}

} // namespace qv
