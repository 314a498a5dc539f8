#pragma once
// Values the build gives the game's configuration (CMake cache settings of game/CMakeLists.txt).

namespace game::buildsettings {

#ifndef POTTLEBROOK_MAKER_PREFIX
#define POTTLEBROOK_MAKER_PREFIX "com.example.pottlebrook"
#endif
#ifndef POTTLEBROOK_SOCIAL_APP_ID
#define POTTLEBROOK_SOCIAL_APP_ID ""
#endif
#ifndef POTTLEBROOK_WEB_HOST
#define POTTLEBROOK_WEB_HOST "https://www.example.com"
#endif
#ifndef POTTLEBROOK_SOCIAL_GRAPH_URL
#define POTTLEBROOK_SOCIAL_GRAPH_URL "https://graph.example.com/"
#endif
#ifndef POTTLEBROOK_SOCIAL_PAGE_ID
#define POTTLEBROOK_SOCIAL_PAGE_ID ""
#endif
#ifndef POTTLEBROOK_SOCIAL_PAGE_URL
#define POTTLEBROOK_SOCIAL_PAGE_URL "https://www.example.com/social"
#endif
#ifndef POTTLEBROOK_MORE_GAMES_URL
#define POTTLEBROOK_MORE_GAMES_URL "https://www.example.com/more-games"
#endif
#ifndef POTTLEBROOK_FEEDBACK_ADDRESS
#define POTTLEBROOK_FEEDBACK_ADDRESS "feedback@example.com"
#endif

/// The maker's reverse-domain prefix of outside ids.
inline constexpr const char* makerPrefix = POTTLEBROOK_MAKER_PREFIX;
/// The game's application id on the social network.
inline constexpr const char* socialAppId = POTTLEBROOK_SOCIAL_APP_ID;
/// The social network's Graph base address (https).
inline constexpr const char* socialGraphUrl = POTTLEBROOK_SOCIAL_GRAPH_URL;
/// The maker's page on the social network: its identifier for the app links, its web address.
inline constexpr const char* socialPageId = POTTLEBROOK_SOCIAL_PAGE_ID;
inline constexpr const char* socialPageUrl = POTTLEBROOK_SOCIAL_PAGE_URL;
/// Host of the maker's web pages and documents.
inline constexpr const char* webHost = POTTLEBROOK_WEB_HOST;
inline constexpr const char* moreGamesUrl = POTTLEBROOK_MORE_GAMES_URL;
inline constexpr const char* feedbackAddress = POTTLEBROOK_FEEDBACK_ADDRESS;

} // namespace game::buildsettings
