/*
 * Builds the social-network configuration from a set of build settings; the form without arguments
 * passes in the settings of the running build. App id, addresses and page ids come from those
 * settings, while the shared texts and the picture source are fixed here.
 */
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "game/BuildSettings.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVFBConfig() {
    return makeQVFBConfigFor(buildSettings());
}

TablePtr makeQVFBConfigFor(const BuildSettings& settings) {
    auto shareInfo = Table::of({
        {"name", "Pottlebrook"},
        {"caption", "Free Game for %{device_name}"},
        {"description", "I am playing Pottlebrook ! Come and give it a try! Available for FREE on %{store_name}."},
    });
    // A host "H" gives "H/app/ladle-wick/", so the setting carries no trailing slash. Without a
    // host the key is absent rather than a bare path.
    if (!settings.webHost.empty()) shareInfo->set("link", settings.webHost + "/app/ladle-wick/");
    auto source = Table::of({{"baseDir", "TemporaryDirectory"}, {"filename", ""}, {"type", "image"}});
    return Table::of({
        {"appId", settings.socialAppId},
        {"graphBaseUrl", settings.socialGraphUrl},
        {"makerPageId", settings.socialPageId},
        {"makerPageUrl", settings.socialPageUrl},
        {"permission", Value(Table::list({"publish_stream", "user_likes", "friends_likes"}))},
        {"shareInfo", Value(shareInfo)},
        {"sharePicture", Value(Table::of({{"source", Value(source)}}))},
    });
}

} // namespace game
