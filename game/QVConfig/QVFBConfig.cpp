#include "game/QVConfig/QVFeatureConfigs.hpp"

#include "game/BuildSettings.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVFBConfig() {
    auto shareInfo = Table::of({
        {"name", "Pottlebrook"},
        {"caption", "Free Game for %{device_name}"},
        {"link", buildSettings().webHost + "/app/ladle-wick/"},
        {"description", "I am playing Pottlebrook ! Come and give it a try! Available for FREE on %{store_name}."},
    });
    auto source = Table::of({{"baseDir", "TemporaryDirectory"}, {"filename", ""}, {"type", "image"}});
    return Table::of({
        {"appId", buildSettings().socialAppId},
        {"graphBaseUrl", buildSettings().socialGraphUrl},
        {"makerPageId", buildSettings().socialPageId},
        {"makerPageUrl", buildSettings().socialPageUrl},
        {"permission", Value(Table::list({"publish_stream", "user_likes", "friends_likes"}))},
        {"shareInfo", Value(shareInfo)},
        {"sharePicture", Value(Table::of({{"source", Value(source)}}))},
    });
}

} // namespace game
