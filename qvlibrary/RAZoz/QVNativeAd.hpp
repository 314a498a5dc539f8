#pragma once
// The native-ad manager: for every screen of the native section of the remote ad configuration,
// a small cache of prepared native ads, and the display object of one when the screen asks.
//
// Each screen keeps one caching run at a time: the backfill chain (try-next 5000 ms, time limit
// 15000 ms) over the screen's ordering of the native networks; the first report ends the run,
// while every attempt that succeeds still files its ad (into its own screen's cache when it names
// one, else into every screen whose ordering holds its network). A created ad leaves every cache
// and its screen starts a new run at once. The native default backfill priority is 1.

#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/RAZoz/AdObjectLoader.hpp"
#include "qvlibrary/RAZoz/NetworkOrdering.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qv {

class QVNativeAd : public SharedManager<QVNativeAd>, public std::enable_shared_from_this<QVNativeAd> {
public:
    static constexpr double kTimeToTryNext = 5000;
    static constexpr double kPrepareTimeLimit = 15000;
    static constexpr double kDefaultBackfillPriority = 1;

    void addNetwork(const engine::TablePtr& networkInfo);
    void addScreensInfo(const engine::TablePtr& screenInfos);
    void setConfiguration(const engine::TablePtr&) {}
    /// The display object the network makes of a cached ad for the screen, or null.
    engine::DisplayObjectPtr createNative(const std::string& screen, const engine::TablePtr& params);

    // What tests read.
    const std::map<std::string, NetworkPtr>& loadedNetworks() const { return loaded_; }
    bool cacheOnProgress(const std::string& screen) const { return inProgress_.count(screen) > 0; }
    /// The screen's cache (null when it has none).
    const std::vector<AdObjectPtr>* cacheOf(const std::string& screen) const;

private:
    struct Screen {
        std::shared_ptr<NetworkOrdering> ordering;
        std::shared_ptr<AdObjectLoader> loader;
    };

    void cacheScreen(const std::string& screen, std::function<void(bool)> callback = nullptr);
    AdObjectPtr canCreateNative(const std::string& screen);
    void fileObject(const NetworkPtr& network, const AdObjectPtr& object);

    std::map<std::string, NetworkPtr> loaded_;
    std::map<std::string, Screen> screens_;
    std::map<std::string, std::vector<AdObjectPtr>> caches_;
    std::set<std::string> inProgress_;
};

} // namespace qv
