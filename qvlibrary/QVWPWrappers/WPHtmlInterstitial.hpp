#pragma once
// The HTML interstitial of Windows Phone: an interstitial ad network whose page is downloaded by
// the library and shown by the native side. The module "qvlibrary.QVWPWrappers.WPHtmlInterstitial"
// makes one instance per id through getInstance (no registry name of the mediation leads to it;
// whoever adds it to the mediation asks for its instances).
//
// An instance downloads networkParams.url with a GET into the temporary folder as "<id>.html";
// the download counts as loaded only when it ends without error with a 2xx status and more than
// 0 bytes. One slot: a loaded page stores a fresh ad object and answers the pending prepare with
// it (through safeCall); a failed or empty download answers false, and nothing is retried. The
// stored object stays after a display, so every later prepare answers at once and shows the same
// page file again; validateCache keeps it always.
//
// Display asks the native side "WPShowWebView" {file = the page file's full path, moduleId = the
// id, targetUrl}. The native side reports the page's close as "WP8-ClosedWebView-<id>": the
// listener, registered by init when interstitial callbacks are given, calls the close callback
// through safeCall and removes itself when it fires; each later display registers it again, so
// every display's close is reported once.

#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <string>

namespace engine::data {
class Network;
}

namespace qv {

class WPHtmlInterstitial : public AdNetworkAdapter, public std::enable_shared_from_this<WPHtmlInterstitial> {
public:
    static constexpr const char* kModulePath = "QVWPWrappers.WPHtmlInterstitial";

    explicit WPHtmlInterstitial(std::string id) : id_(std::move(id)) {}

    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string&) override { return stored_; }
    bool validateCache(const AdObjectPtr&) override { return true; }

    const std::string& name() const { return id_; }
    const std::string& targetUrl() const { return targetUrl_; }
    /// The page file's full path: "<id>.html" in the temporary folder.
    std::string pageFile() const;
    /// The report the native side sends when the page closes: "WP8-ClosedWebView-<id>".
    std::string closeReport() const { return "WP8-ClosedWebView-" + id_; }

    /// Registers the module under configQV's libPath followed by kModulePath.
    static void registerModule(ModuleRegistry& registry = ModuleRegistry::shared());
    /// The network the downloads go through (null: the program's); tests give their own.
    static void setNetwork(engine::data::Network* network);

private:
    void listenForClose();

    std::string id_;
    std::string targetUrl_;
    AdObjectPtr stored_;
    AdAnswer pending_;
    std::function<void()> close_;
    engine::Value closeListener_;
    bool listening_ = false;
};

} // namespace qv
