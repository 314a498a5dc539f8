#pragma once
// The game's single entry point to the library: runs the start of QVMain, adopts the remote tags
// fetched by an earlier run and fetches new ones, opens the blocked-version screen when the
// build is below the remote minimum version, and switches the debug overlay on when both
// `debug` and `debugTools` of configQV are set.

namespace engine {
class Runtime;
}

namespace qv {

struct QVLibrary {
    static void start(engine::Runtime& runtime);
};

} // namespace qv
