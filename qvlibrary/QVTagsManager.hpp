#pragma once
// Stand-in of the remote tags: no remote-configuration provider is part of this build, so `apply`
// adopts nothing and `fetch` finishes at once with no results. Tags can be set for tests and for
// the version checker.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

struct QVTagsManager {
    /// A map from provider name to the provider's result (empty: no providers).
    static engine::TablePtr apply();
    /// Calls `onFinish` with the providers' successes (none) at once; `onTimeout` is never due.
    static void fetch(const std::function<void(const engine::TablePtr&)>& onFinish = {},
                      const std::function<void()>& onTimeout = {});
    static void logFetchApplyAnalytics(const engine::TablePtr& fetchResults,
                                       const engine::TablePtr& applyResults);
    /// The adopted remote tags.
    static engine::TablePtr& tags();
    /// A tag's value, nil when it cannot be read.
    static engine::Value getTag(const std::string& name);
};

} // namespace qv
