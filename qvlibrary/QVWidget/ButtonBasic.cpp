/*
 * Builds the look first, then adds touch handling with the config it completed.
 */
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

namespace qv {

std::shared_ptr<BasicButtonGroup> ButtonBasic::new_(const engine::TablePtr& config) {
    auto button = ButtonBaseBasic::new_(config);
    return QVButton::addFeaturesTo(button, button->config);
}

} // namespace qv
