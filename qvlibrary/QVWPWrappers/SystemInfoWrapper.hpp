#pragma once
// Device facts of the Windows Phone native side: the anonymous id is the answer of the bridge call
// "WP8-getAnonId" (an empty text when the native side gives none).

#include <string>

namespace qv {

struct SystemInfoWrapper {
    /// The install's anonymous id.
    static std::string getAnonId();
};

} // namespace qv
