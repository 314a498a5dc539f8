#pragma once
// A text field that, while the player types, is lifted into a dimmed popup above everything else
// (QVTextFieldInputHighlightPopup on the given content stack) and returned to its place
// afterwards. The native field opens only when the lift ends.
//
// config: the parameters of QVTextField plus `highlightTextFieldParams` {contentStack (required),
// animationTime (lift 160 ms, return 150 ms by default), textFieldXPosition (centerX),
// textFieldYPosition (screenTop + 100)}. The caller's onStartCallback and onSubmitCallback in
// config are replaced in place by wrappers that call them.

#include "qvlibrary/QVTextField/QVTextField.hpp"

namespace qv {

struct QVTextFieldHighlighted {
    static QVTextFieldPtr new_(engine::TablePtr config);
};

} // namespace qv
