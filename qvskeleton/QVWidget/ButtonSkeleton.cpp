/*
 * Adds QVButton's features to a finished skeleton button, passing button->config because the
 * caller's config may be null.
 */
#include "qvskeleton/QVWidget/ButtonSkeleton.hpp"

namespace qv {

SkeletonButtonGroupPtr ButtonSkeleton::new_(const engine::TablePtr& config) {
    auto button = ButtonBaseSkeleton::new_(config);
    return QVButton::addFeaturesTo(button, button->config);
}

} // namespace qv
