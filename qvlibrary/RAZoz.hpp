#pragma once
// Stand-in of the ad configuration unit: no ad network is part of this build; `init` only
// records that it ran.

namespace qv {

struct RAZoz {
    static void init();
    static int initCalls();
};

} // namespace qv
