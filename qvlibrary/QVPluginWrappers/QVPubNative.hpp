#pragma once
// QVPubNative (module "QVPluginWrappers.QVPubNative", registry name "pubnative"): native ads of a
// network reached over its web API, whose address is the setting configQV().pubNativeApiUrl.
//
// A prepare asks the API for one ad for a screen, with the app token of the remote configuration,
// the bundle id, on Android the advertising id, the screen's further parameters, a banner size
// ("1200x627" unless the screen gives one) and the icon size at twice the screen's icon_size (for
// dense screens). The answer {ads = [{icon_url, banner_url, click_url, impression_url}]} or
// {error} is read by QVPubNativeClient, which downloads the first ad's images into the caches
// folder before it answers. createNative shows the ad's icon at the screen's icon_size in a group
// whose open() follows the ad's link, and confirms the impression when the group is made.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

/// One ad of the network, its images already in the caches folder.
class PubNativeAd : public engine::Object {
public:
    std::string_view typeName() const override { return "PubNativeAd"; }
    /// The icon's file name in the caches folder.
    std::string icon, banner;
    std::string clickUrl, impressionUrl;
    /// Opens the ad's target in the system browser.
    void open() const;
    /// Reports the impression to the network (once).
    void confirmImpression();
    engine::data::Network* network = nullptr;

private:
    bool confirmed_ = false;
};
using PubNativeAdPtr = std::shared_ptr<PubNativeAd>;

/// The network's client: a request of named parameters, sent to the API address, answered with
/// the ads whose images were downloaded, or an error message.
class QVPubNativeClient {
public:
    struct Answer {
        std::vector<PubNativeAdPtr> ads;
        std::string error; ///< empty on success
    };
    explicit QVPubNativeClient(engine::data::Network* network = nullptr) : network_(network) {}
    void addParameter(const std::string& name, const std::string& value) { params_.emplace_back(name, value); }
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return params_; }
    /// Sends the request; `done` runs on the event thread with the answer.
    void start(std::function<void(const Answer&)> done);

private:
    engine::data::Network* network_;
    std::vector<std::pair<std::string, std::string>> params_;
};

/// The group createNative gives: the icon, and open() for the screen's tap.
class PubNativeAdView : public engine::Group {
public:
    std::string_view typeName() const override { return "PubNativeAdView"; }
    engine::ImagePtr image;
    PubNativeAdPtr ad;
    void open() const {
        if (ad) ad->open();
    }
};

class QVPubNative : public AdNetworkAdapter {
public:
    static constexpr const char* kModulePath = "QVPluginWrappers.QVPubNative";
    NetworkCapabilities capabilities() const override {
        return static_cast<NetworkCapabilities>(NetworkCapability::Native);
    }
    /// The first call keeps the configuration and raises "PubNative: app_token missing" without
    /// a text app_token; later calls change nothing.
    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return true; }
    void prepareNative(const std::string& screen, AdAnswer answer) override;
    engine::DisplayObjectPtr createNative(const AdObjectPtr& nativeObject, const std::string& screen,
                                          const engine::TablePtr& params) override;

    /// The network requests and downloads go through (the program's by default).
    void setNetwork(engine::data::Network* network) { network_ = network; }
    static void registerModule(ModuleRegistry& registry);

private:
    engine::TablePtr screenRecord(const std::string& screen) const;

    bool inited_ = false;
    engine::TablePtr config_;
    engine::data::Network* network_ = nullptr;
};

} // namespace qv
