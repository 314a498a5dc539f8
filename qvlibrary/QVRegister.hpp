#pragma once
// Stand-in of the install registration: without the social network's plug-in (none in this
// build) `register` does nothing.

namespace qv {

struct QVRegister {
    static void registerInstall();
    static int calls();
};

} // namespace qv
