#pragma once
// Device facts of the Windows Phone native side. Until the bridge to that side exists here, the
// anonymous id is a fixed text.

#include <string>

namespace qv {

struct SystemInfoWrapper {
    /// The install's anonymous id.
    static std::string getAnonId();
};

} // namespace qv
