/*
 * Gets a native ad from a web API and shows it from local files. prepareNative collects the
 * parameters and starts a QVPubNativeClient, which decodes the answer, downloads the images one
 * after another and then hands over a PubNativeAd. That ad travels in the payload of an AdObject
 * to createNative, which draws the icon and confirms the impression. init comes first, because the
 * app token and the screens' records are read from the configuration it keeps.
 */
#include "qvlibrary/QVPluginWrappers/QVPubNative.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

engine::data::Network& networkOr(engine::data::Network* network) {
    return network ? *network : engine::data::network();
}

/// The caches-folder name of an image address.
std::string imageFileName(const std::string& url) {
    // Hashing gives a name of fixed length without characters a file system could refuse, whatever
    // the address holds. The same address gives the same name, so start can fill in the ad's file
    // names before the downloads run.
    return "QVPubNative-" + engine::data::digest::sha256Hex(url) + ".png";
}

/// Downloads each image address in turn into the caches folder; `done(ok)` after the last.
void downloadImages(engine::data::Network& network, std::vector<std::string> urls, std::function<void(bool)> done) {
    // The empty list ends the recursion. With an icon and a banner, the first call fetches the
    // icon and passes on one address, the second fetches the banner and passes on none, and the
    // third reports success.
    if (urls.empty()) {
        done(true);
        return;
    }
    const std::string url = urls.front();
    urls.erase(urls.begin());
    // The network is captured by reference and must outlive the downloads; the remaining addresses
    // and done are copied, so they survive this call's return.
    network.download(url, "GET", Value([&network, urls, done](const Args& args) -> Args {
                         const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                         // Progress events are skipped; an event without a phase counts as ended.
                         if (!event || event->get("phase").stringOr("ended") != "ended") return {};
                         const double status = event->get("status").numberOr(-1);
                         // A missing status reads as -1 and so fails. 200 to 299 pass, while 304
                         // fails; the first failure ends the chain and leaves the remaining
                         // addresses unfetched.
                         if (event->get("isError").truthy() || status < 200 || status >= 300) {
                             done(false);
                             return {};
                         }
                         downloadImages(network, urls, done);
                         return {};
                     }),
                     nullptr, imageFileName(url), engine::files::Folder::Caches);
}

} // namespace

void PubNativeAd::open() const {
    if (!clickUrl.empty()) engine::System::shared().openURL(clickUrl);
}

void PubNativeAd::confirmImpression() {
    if (confirmed_ || impressionUrl.empty()) return;
    // Set before the request goes out, so a second call sends nothing even while the first is
    // still running. The network's reply is ignored.
    confirmed_ = true;
    networkOr(network).request(impressionUrl, "GET", Value([](const Args&) { return Args{}; }));
}

void QVPubNativeClient::start(std::function<void(const Answer&)> done) {
    const std::string api = configQV().pubNativeApiUrl.value_or("");
    if (api.empty()) {
        // The error goes through a timer of zero delay instead of a direct call, so done is handed
        // its answer by an event here too.
        QVTimer::start(0, functionValue([done] { done({{}, "PubNative: no API address"}); }));
        return;
    }
    QueryBuilder query(api);
    for (const auto& [name, value] : params_) query.add(name, value);
    engine::data::Network& network = networkOr(network_);
    // The pointer is kept as it was given, perhaps null; the ad resolves it again through
    // networkOr when it confirms the impression.
    engine::data::Network* handle = network_;
    // The listener captures nothing of the client itself, so the client may be a local object that
    // is gone before the answer arrives, as it is in prepareNative.
    network.request(query.str(), "GET", Value([&network, handle, done](const Args& args) -> Args {
                        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                        if (!event || event->get("phase").stringOr("ended") != "ended") return {};
                        const double status = event->get("status").numberOr(-1);
                        if (event->get("isError").truthy() || status < 200 || status >= 300) {
                            done({{}, "PubNative: request failed"});
                            return {};
                        }
                        const auto decoded = engine::json::decode(event->get("response").stringOr(""));
                        // Text that does not decode and JSON that is not a table both end as null,
                        // and so as a malformed answer.
                        const TablePtr answer = decoded.ok() ? decoded.value.tableOr() : nullptr;
                        if (!answer) {
                            done({{}, "PubNative: malformed answer"});
                            return {};
                        }
                        if (answer->get("error").isString()) {
                            done({{}, answer->get("error").asString()});
                            return {};
                        }
                        const TablePtr ads = answer->get("ads").tableOr();
                        // Engine tables count from 1, so this is the first ad.
                        const TablePtr first = ads ? ads->get(1).tableOr() : nullptr;
                        const std::string iconUrl = first ? first->get("icon_url").stringOr("") : "";
                        // The icon is the one required field. A missing banner is not downloaded,
                        // and missing click or impression addresses stay empty, which turns open
                        // and confirmImpression into no-ops.
                        if (iconUrl.empty()) {
                            done({{}, "PubNative: no ad"});
                            return {};
                        }
                        auto ad = std::make_shared<PubNativeAd>();
                        ad->network = handle;
                        ad->icon = imageFileName(iconUrl);
                        ad->clickUrl = first->get("click_url").stringOr("");
                        ad->impressionUrl = first->get("impression_url").stringOr("");
                        std::vector<std::string> images{iconUrl};
                        if (const std::string banner = first->get("banner_url").stringOr(""); !banner.empty()) {
                            ad->banner = imageFileName(banner);
                            images.push_back(banner);
                        }
                        // All or nothing: if the banner fails after the icon has arrived, the ad
                        // is not handed out.
                        downloadImages(network, images, [ad, done](bool ok) {
                            if (ok) done({{ad}, ""});
                            else done({{}, "PubNative: image download failed"});
                        });
                        return {};
                    }));
}

bool QVPubNative::init(const Value& networkParams, const TypeCallbacks&) {
    if (inited_) return true;
    const TablePtr params = networkParams.tableOr(Table::make());
    config_ = Table::make();
    // The entries are copied into a new table, so adding "screens" below leaves the caller's table
    // unchanged. The copy is shallow: nested tables are still shared.
    for (const auto& [key, value] : *params) config_->set(key, value);
    if (!config_->get("screens").isTable()) config_->set("screens", Table::make());
    // Checked before inited_ is set, so after an error init can be called again with other
    // parameters.
    assertThat(config_->get("app_token").isString(), "PubNative: app_token missing");
    inited_ = true;
    return true;
}

// Gives an empty table when the configuration, the screen or its record is missing, so callers can
// read fields without a null test.
TablePtr QVPubNative::screenRecord(const std::string& screen) const {
    const TablePtr screens = config_ ? config_->get("screens").tableOr() : nullptr;
    const TablePtr record = screens ? screens->get(screen).tableOr() : nullptr;
    return record ? record : Table::make();
}

void QVPubNative::prepareNative(const std::string& screen, AdAnswer answer) {
    QVPubNativeClient client(network_);
    client.addParameter("app_token", config_ ? config_->get("app_token").stringOr("") : "");
    client.addParameter("bundle_id", QVBuildSettingsInfo::get()["bundleId"].stringOr(""));
    client.addParameter("ad_count", "1");
    if (platform().android) {
        const Value id = QVNativeInfo::shared().getAdvertisingId();
        client.addParameter("android_advertiser_id", id.isString() ? id.asString() : "");
    }
    const TablePtr record = screenRecord(screen);
    const TablePtr iconSize = record->get("icon_size").tableOr();
    const Value width = iconSize ? iconSize->get("width") : Value();
    const Value height = iconSize ? iconSize->get("height") : Value();
    // Both sides must be numbers, as the request's icon size is computed from them; otherwise
    // nothing is sent and the answer is false.
    if (!width.isNumber() || !height.isNumber()) {
        QVTimer::start(0, functionValue([answer] {
            if (answer) answer(false, nullptr);
        }));
        return;
    }
    bool bannerSize = false;
    if (const TablePtr extra = record->get("parameters").tableOr()) {
        for (const auto& [name, value] : *extra) {
            client.addParameter(name.toString(), value.toString());
            bannerSize = bannerSize || name == Value("banner_size");
        }
    }
    // Added just when the screen's own parameters had no banner_size, so the name is not sent
    // twice.
    if (!bannerSize) client.addParameter("banner_size", "1200x627");
    // Doubles, then rounds to a whole number: 75 gives "150", and 50.3 gives 100.6 and so "101".
    const auto twice = [](const Value& v) { return std::to_string(static_cast<long long>(std::lround(v.asNumber() * 2))); };
    client.addParameter("icon_size", twice(width) + "x" + twice(height));
    client.start([screen, answer](const QVPubNativeClient::Answer& result) {
        if (!answer) return;
        if (!result.error.empty() || result.ads.empty()) {
            answer(false, nullptr);
            return;
        }
        const PubNativeAdPtr ad = result.ads.front();
        // createNative reads "image" and "ad" back from this payload, so these keys must match
        // there.
        const TablePtr payload =
            Table::of({{"screen", screen}, {"image", ad->icon}, {"ad", Value(std::static_pointer_cast<engine::Object>(ad))}});
        answer(true, std::make_shared<AdObject>(Value(payload), screen));
    });
}

engine::DisplayObjectPtr QVPubNative::createNative(const AdObjectPtr& nativeObject, const std::string& screen,
                                                   const TablePtr&) {
    const TablePtr payload = nativeObject ? nativeObject->payload.tableOr() : nullptr;
    if (!payload) return nullptr;
    auto view = std::make_shared<PubNativeAdView>();
    view->setAnchorChildren(true);
    // An object of another type gives null here; the view then has no ad, and its open() does
    // nothing.
    view->ad = std::dynamic_pointer_cast<PubNativeAd>(payload->get("ad").asObject());
    const TablePtr iconSize = screenRecord(screen)->get("icon_size").tableOr();
    const double width = iconSize ? iconSize->get("width").numberOr(0) : 0;
    const double height = iconSize ? iconSize->get("height").numberOr(0) : 0;
    view->image = engine::newSizedImage(view.get(), payload->get("image").stringOr(""), width, height,
                                       engine::files::Folder::Caches);
    if (view->image) view->image->setPosition(0, 0);
    // The ad remembers that it was confirmed, so a second view made from the same object sends no
    // second report.
    if (view->ad) view->ad->confirmImpression();
    return view;
}

void QVPubNative::registerModule(ModuleRegistry& registry) {
    registerNativeAdModule(registry, kModulePath, [] { return std::make_shared<QVPubNative>(); });
}

} // namespace qv
