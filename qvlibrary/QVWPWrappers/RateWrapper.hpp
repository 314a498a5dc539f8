#pragma once
// Rating on Windows Phone: the bridge call "WP8-rateApp" (no fields; the answer is not read).

namespace qv {

struct RateWrapper {
    static void rate();
    /// How often `rate` was called in this run.
    static int rateCalls();
};

} // namespace qv
