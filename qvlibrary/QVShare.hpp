#pragma once
// Shares a message, a link and an image through what the platform offers: the system share sheet
// on iOS 7 and later, the social-share popup on Android, the bridge's share on Windows Phone, and
// elsewhere (the desktop, older iOS) a photo upload or a wall post through the social-network
// client, whose answer is shown in a native alert.
//
// share(params) returns at once; the share happens on the next frame and reports nothing back.
// params.requestParams: message (a translation key, localised with messageOptions), caption, url
// or link (else the maker's web site, configQV().makerWebSite), image {filename, baseDir},
// appName (else the build's), serviceName (Android), hashtags (appended to the message as
// " #tag"). A share without a text message and without an image table is a programming error.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

inline constexpr const char* kQVShareNeedsMessageOrImage =
    "[ERROR - QVShare] Configure 'message' or 'image' on 'QVShare params'.";
inline constexpr const char* kQVShareBadImage = "[ERROR - QVShare] Image table must have fields 'filename' and 'baseDir'.";

struct QVShare {
    /// Checks the parameters at once (the two assertions above) and shares on the next frame.
    static void share(const engine::TablePtr& params);

    /// What a share sends, after localising and the defaults (exposed for the share paths and
    /// their tests).
    struct Content {
        std::string appName;
        std::string link;
        engine::Value caption;
        engine::Value message; // text with the hashtags appended, or nil
        engine::TablePtr image;
        std::string serviceName;
    };
    static Content prepare(const engine::TablePtr& requestParams);
};

} // namespace qv
