#pragma once
// Two interstitial modules of the older protocol (init, showInterstitial, cacheScreen and an
// on/off switch), which games call directly; the ad mediation does not load them.
//
// QVInterstitialHTML ("RAZoz.Modules.QVInterstitialHTML") fetches an advertisement page from the
// configured address (networkParams requestUrl, requestType "GET" or "POST", requestParams),
// keeps it as "interstitialHTML.html" in the temporary folder and shows it in the web pop-up over
// a dark backdrop that takes every touch, with a close button at the top-right corner. The page
// file itself loads in the pop-up; a link to any other file:// address closes the ad as not
// clicked; every other link closes it as clicked and is opened in the system browser. An answer
// counts as a page only with a 2xx status and a body. Request values are form-encoded for both
// methods. One ad at a time.
//
// QVInterstitialModule ("RAZoz.Modules.QVInterstitialModule") is the protocol's empty template:
// every operation does nothing, and showInterstitial never answers.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::data {
class Network;
}

namespace qv {

class ModuleRegistry;

class QVInterstitialHTML {
public:
    static constexpr const char* kModulePath = "RAZoz.Modules.QVInterstitialHTML";
    static constexpr const char* kPageFile = "interstitialHTML.html";

    static QVInterstitialHTML& shared();
    /// A fresh module state (a restarted library, tests); an ad on display is closed silently.
    static void resetShared();

    void init(const engine::Value& networkParams, std::function<void()> didClick, std::function<void()> didClose);
    /// Shows the cached page at once (answering true first), or fetches one: false and nothing
    /// shown when the fetch fails, else true and the new page shown.
    void showInterstitial(const std::string& screen, std::function<void(bool)> loadedAdCallback);
    /// Fetches a page ahead of time; `cached` tells whether the last fetch got one.
    void cacheScreen(const std::string& screen);
    void interstitialEnabled(bool flag) { enabled_ = flag; }

    bool cached() const { return cached_; }
    bool enabled() const { return enabled_; }
    /// The ad's display group while it is shown.
    const std::shared_ptr<engine::Group>& adView() const { return view_; }
    /// The page file's address as the web pop-up reports it.
    static std::string pageUrl();

    /// Each line feed as carriage return and line feed, every byte but ASCII letters, digits and
    /// spaces as %XX (upper case), then spaces as "+".
    static std::string formEncode(const std::string& value);
    /// The network requests go through (the program's by default; tests give their own).
    void setNetwork(engine::data::Network* network) { network_ = network; }

    static void registerModules(ModuleRegistry& registry);

private:
    void requestPage(std::function<void(std::optional<std::string>)> done);
    void show();
    /// Takes the ad off the screen and reports it: as a click, or as a plain close.
    void close(bool clicked);

    std::string requestUrl_;
    std::string requestType_ = "GET";
    engine::TablePtr requestParams_;
    bool cached_ = false;
    bool enabled_ = true;
    std::function<void()> didClick_, didClose_;
    std::shared_ptr<engine::Group> view_;
    engine::data::Network* network_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The empty template of the protocol.
struct QVInterstitialModule {
    static constexpr const char* kModulePath = "RAZoz.Modules.QVInterstitialModule";
    static void init(const engine::Value&, std::function<void()>, std::function<void()>) {}
    static void showInterstitial(const std::string&, std::function<void(bool)>) {}
    static void adsEnabled(bool) {}
    static void cacheScreen(const std::string&) {}
};

} // namespace qv
