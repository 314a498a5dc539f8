#include "game/QVConfig/BuildSettings.hpp"
#include "game/QVConfig/QVFeatureConfigs.hpp"

#include <string>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVFBConfig() {
    auto shareInfo = Table::of({
        {"name", "Pottlebrook"},
        {"caption", "Free Game for %{device_name}"},
        {"link", std::string(buildsettings::webHost) + "/app/ladle-wick/"},
        {"description", "I am playing Pottlebrook ! Come and give it a try! Available for FREE on %{store_name}."},
    });
    auto source = Table::of({{"baseDir", "TemporaryDirectory"}, {"filename", ""}, {"type", "image"}});
    return Table::of({
        {"appId", buildsettings::socialAppId},
        {"graphBaseUrl", buildsettings::socialGraphUrl},
        {"makerPageId", buildsettings::socialPageId},
        {"makerPageUrl", buildsettings::socialPageUrl},
        {"permission", Value(Table::list({"publish_stream", "user_likes", "friends_likes"}))},
        {"shareInfo", Value(shareInfo)},
        {"sharePicture", Value(Table::of({{"source", Value(source)}}))},
    });
}

} // namespace game
