#pragma once
// Posts to the microblog. On iOS the system's compose popup reports the outcome; elsewhere the
// microblog's public compose page is opened with the system's URL handler, on the host that
// configQV().microblogHost names (a setting; without a valid host nothing opens), and nothing is
// known about the outcome.
//
// tweet(params): params.requestParams {message, url, hashtags} (required), params.callback(result)
// (optional). The result is {isError, traceable = true} after the popup and {traceable = false}
// after the page. A social hit ("Twitter", "QV-Post Tweet") is sent at once, whatever follows.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace qv {

struct QVTwitter {
    /// True on iOS only, where a post's outcome is reported.
    static bool canTraceTweet();
    static void tweet(const engine::TablePtr& params);
    /// The compose page's address for a post: "https://<host>/intent/tweet" followed by "?" and
    /// the parts present ("text=", "url=", "hashtags=" joined with ","), each percent-encoded;
    /// none without a valid host.
    static std::optional<std::string> composeAddress(const engine::TablePtr& requestParams);
};

} // namespace qv
