#pragma once
// The skeleton look (ButtonBaseSkeleton) with touch handling (QVButton).

#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

namespace qv {

struct ButtonSkeleton {
    static SkeletonButtonGroupPtr new_(const engine::TablePtr& config);
    static const engine::TablePtr& defaultSkeletonConfig() {
        return ButtonBaseSkeleton::defaultSkeletonConfig();
    }
};

} // namespace qv
