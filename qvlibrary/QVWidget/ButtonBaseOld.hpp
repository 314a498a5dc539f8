#pragma once
// The older look: a released group (the default image), a pressed group (the over image) and an
// overlay, with labels and extra content. A press shows the pressed group instead of the
// released one (or runs `pressEffect` / `releaseEffect` when the config gives them).
//
// Config (completed in place): `style` (required ButtonStyle: defaultImage, overImage,
// imageSheet, sheetInfo, width, height, font, fontSize (12), labelColor {default ({0, 0, 0, 1}),
// over}, labelWidth, labelAlign, labelXOffset, labelYOffset (0), pressedLabelXOffset,
// pressedLabelYOffset (the label offsets)), `label`, `extraContent` {over, default: {group,
// xOffset, yOffset}}, `onPress`, `onRelease` (else `onReleaseInBounds`), `onReleaseOutBounds`,
// `onCrossToInBounds`, `onCrossToOutBounds`, `onEvent` (its answer is ignored: the button consumes
// the touch), `pressEffect`, `releaseEffect`, `width`, `height` (default the pressed group's size).

#include "qvlibrary/QVWidget/Core/QVButton.hpp"

#include <map>
#include <string>

namespace qv {

class OldButtonGroup : public ButtonGroup {
public:
    engine::GroupPtr released, pressed, overlay;
    /// The label texts by "default" and "over", held weakly (the groups hold them).
    std::map<std::string, std::weak_ptr<engine::DisplayObject>> labels;
    /// Sets the text of every label.
    void setLabel(const std::string& text);
};

struct ButtonBaseOld {
    /// A look without touch handling; without a `style` record it is an AssertionError.
    static std::shared_ptr<OldButtonGroup> new_(const engine::TablePtr& config);
};

struct ButtonOld {
    /// The older look with touch handling (QVButton).
    static std::shared_ptr<OldButtonGroup> new_(const engine::TablePtr& config);
};

} // namespace qv
