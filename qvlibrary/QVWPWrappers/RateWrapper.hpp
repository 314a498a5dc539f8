#pragma once
// Stand-in of the Windows Phone bridge's rating module until the bridge exists here: `rate`
// would dispatch the bridge event "WP8-rateApp" to the native side, which gives no answer; the
// stand-in only counts the calls.

namespace qv {

struct RateWrapper {
    static void rate();
    /// How often `rate` was called in this run.
    static int rateCalls();
};

} // namespace qv
