/*
 * Builds the older look first, then adds touch handling with its completed config.
 */
#include "qvlibrary/QVWidget/ButtonOld.hpp"

namespace qv {

std::shared_ptr<OldButtonGroup> ButtonOld::new_(const engine::TablePtr& config) {
    auto button = ButtonBaseOld::new_(config);
    return QVButton::addFeaturesTo(button, button->config);
}

} // namespace qv
