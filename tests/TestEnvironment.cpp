// Linked into every test executable: the tests need no window and no sound card, so SDL's dummy
// video and audio drivers are chosen before any test starts (unless the caller chose others).
#include <cstdlib>

namespace {
const bool chosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
