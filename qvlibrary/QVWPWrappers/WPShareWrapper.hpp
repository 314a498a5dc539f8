#pragma once
// Sharing on Windows Phone: the bridge call "WP8-QVShare" with the message, the url and the file
// name of the image (not its folder; an empty text without an image). The answer is not read.

#include "engine/core/Value.hpp"

namespace qv {

struct WPShareWrapper {
    /// options {message, url, image = {filename, baseDir}}; the first argument of the share
    /// module's call ("WinPhone") is not sent.
    static void share(const engine::TablePtr& options);
};

} // namespace qv
