/*
 * Shows the "More Games" page and announces its opening and closing through notifications. Opening
 * picks one of three routes in order: the Windows Phone bridge, an ad network that has its own
 * page, or a web view on the configured address. For the web view, each request it reports goes
 * through allowRequest, which lets it load, closes the view or hands a store link to the system.
 * One shared state holds the current view and the configuration, which is loaded on first use.
 */
#include "qvlibrary/QVMoreGames.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Text.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternals/ContentWebviewByPath.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A nil view means that no page is open; a null config means that it has not been loaded yet.
struct State {
    Value view;
    TablePtr config;
};

State& state() {
    static State s;
    return s;
}

const TablePtr& config() {
    if (!state().config) QVMoreGames::load();
    return state().config;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The prefix of `url` among "http://<host>/", "https://<host>/" (and the extra scheme), or "".
std::string hostPrefix(const std::string& url, const std::optional<std::string>& host, const char* extraScheme) {
    // The slash closing the prefix ends the host name, so a longer host that merely begins with
    // the same text does not match.
    if (!host || !isPlainHostName(*host)) return {};
    for (const std::string& scheme : {std::string("http://"), std::string("https://"), std::string(extraScheme)}) {
        // An empty extra scheme means there is none; without this skip, an address starting with
        // the bare host would match.
        if (scheme.empty()) continue;
        const std::string prefix = scheme + *host + "/";
        if (startsWith(url, prefix)) return prefix;
    }
    return {};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // text would not be replaced again. The searched text must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The store app's address for a store link of the page, or nothing.
std::optional<std::string> storeAppUrl(const std::string& url) {
    if (!hostPrefix(url, configQV().appStoreWebHost, "itms-apps://").empty())
        return replaceAll(replaceAll(url, "https://", "itms-apps://"), "http://", "itms-apps://");
    // npos stands for "not a Play Store link", because 0 is a valid start for links that already
    // use the market scheme.
    std::size_t searchFrom = std::string::npos;
    const std::string play = hostPrefix(url, configQV().playStoreWebHost, "");
    if (!play.empty())
        searchFrom = play.size();
    else if (startsWith(url, "market://"))
        searchFrom = 0;
    if (searchFrom == std::string::npos) return std::nullopt;
    const std::size_t at = url.find("?id=", searchFrom);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t begin = at + 4;
    // The id runs up to the next question mark, not to an ampersand: "?id=abc&hl=en?x=1" gives
    // "abc&hl=en". A link without "?id=" is no store link and loads in the page.
    const std::size_t end = url.find('?', begin);
    return "market://details?id=" + url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void closeSoon() {
    // The view is copied now, so the timer stops this one even if another has become current by
    // then. Its state is cleared later, by the close callback.
    Value view = state().view;
    QVTimer::start(1, Value([view](const Args&) -> Args {
                       stopContentWebview(view);
                       return {};
                   }));
}

void closed(const Value& view) {
    removeContentWebview(view);
    // A view that closes late must not clear the one that replaced it. The state is cleared before
    // the notification, so an observer that opens the page again finds no current view.
    if (state().view == view) state().view = Value();
    QVNotification::shared().notify(Value(AdConstants::kMoreGamesClosedNotification));
}

} // namespace

void QVMoreGames::load() {
    const std::string path = configQV().libConfigPath + "QVMoreGamesConfig";
    // The missing loader is only logged here; the require below still runs and decides what
    // happens.
    if (!ModuleRegistry::shared().hasLoader(path)) engine::log::warning("WARNING : QVMoreGamesConfig not found");
    state().config = requireConfig("QVMoreGamesConfig");
    setGlobal("kMoreGamesOpenedNotification", Value(AdConstants::kMoreGamesOpenedNotification));
    setGlobal("kMoreGamesClosedNotification", Value(AdConstants::kMoreGamesClosedNotification));
}

Value QVMoreGames::open(const std::optional<std::string>& url) {
    sendEventHit("QV-General", "Opened More Games", "");
    logEvent("qv_opened_more_games", Table::make());
    // The analytics calls above cover this route too, but it returns before the opened
    // notification is sent.
    if (platform().winphone) return WPBridge::call("WP8-WPMoreGames");

    QVNotification::shared().notify(Value(AdConstants::kMoreGamesOpenedNotification));
    if (RAZoz::hasMoreGamesNetwork()) {
        RAZoz::showMoreGames();
        return {};
    }
    // Stopping may run onClose at once, which clears the state through closed(); the second test
    // catches the case where it did not.
    if (!state().view.isNil()) stopContentWebview(state().view);
    // A view that did not close when stopped is dropped here, so that at most one stays.
    if (!state().view.isNil()) closed(state().view);

    Value configured = config()->get("url");
    // An address from the caller wins over the configured one, and a configured value that is not
    // a string counts as empty.
    std::string address = url ? *url : configured.isString() ? configured.asString() : std::string();
    if (QVStore().amazon) address += "&store=amz";

    auto viewConfig = Table::of({{"title", "More Games"}, {"stylesheet", Value(webviewTitleStylesheet())}, {"link", address}});
    viewConfig->set("urlRequestListener", Value([](const Args& a) -> Args {
                        // The event is the second argument; a call without an event table is
                        // answered with false.
                        TablePtr event = a.size() > 1 ? a[1].tableOr() : nullptr;
                        return {Value(event && allowRequest(event))};
                    }));
    viewConfig->set("onClose", Value([](const Args& a) -> Args {
                        closed(a.empty() ? Value() : a[0]);
                        return {};
                    }));
    Value view = openContentWebview(viewConfig);
    if (view.isNil()) {
        // No web view could be built: close at once, so the title screen hears its closed signal.
        QVNotification::shared().notify(Value(AdConstants::kMoreGamesClosedNotification));
        return {};
    }
    // A view that closed while starting has already been forgotten.
    if (contentWebviewOpen(view)) state().view = view;
    return {};
}

bool QVMoreGames::allowRequest(const TablePtr& event) {
    // False keeps the view from loading the request. Failed requests end here, before their
    // address is looked at, so they neither close the view nor open a store.
    if (!event->get("errorCode").isNil()) return false;
    Value urlValue = event->get("url");
    const std::string url = urlValue.isString() ? urlValue.asString() : std::string();
    if (startsWith(url, "engine:close")) {
        closeSoon();
        return false;
    }
    if (auto store = storeAppUrl(url)) {
        // The view closes as well when a store link is followed, so the player does not come back
        // to the page.
        closeSoon();
        engine::System::shared().openURL(*store);
        return false;
    }
    return true;
}

// The reference follows the shared state, so it reads nil once the page has closed; copy the value
// to keep it.
const Value& QVMoreGames::currentWebView() {
    return state().view;
}

void QVMoreGames::reset() {
    // An open view is forgotten, not stopped, and no closed notification goes out. The
    // configuration is loaded again on next use.
    state() = State{};
}

} // namespace qv
