#pragma once
// The basic look (ButtonBaseBasic) with touch handling (QVButton).

#include "qvlibrary/QVWidget/ButtonBaseBasic.hpp"

namespace qv {

struct ButtonBasic {
    static std::shared_ptr<BasicButtonGroup> new_(const engine::TablePtr& config);
};

} // namespace qv
