#pragma once
// A wheel for the paged scroller. The content follows the finger and coasts like LineMosaicScroll,
// stretches with a rubber band past either end of its free range, and whenever it comes to rest
// it snaps so that the centre of the line under the container's origin sits on the origin. It
// keeps a focused builder that callers set (focusOnItem) and read (getFocusedIndex).
//
// It is free (dragging or coasting), moving (a caller's move), snapping, or at rest and aligned.
// While a snap's move runs it ignores touches and focus requests; the snap state is cleared when
// that move completes, when it is cancelled (a caller's move replacing it) and when the
// controller stops, so the wheel never stays deaf to touches.

#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"

#include <cstddef>
#include <memory>

namespace qv {

class LineMosaicSnapScroll : public LineMosaicScroll {
public:
    /// The controller module's new. Unequal leftFocusOffset and rightFocusOffset throw
    /// AssertionError "LineMosaicSnapScroll :: Error known issue when leftFocusOffset and
    /// rightFocusOffset are different".
    static std::shared_ptr<LineMosaicSnapScroll> new_(ScrollPages& scrollPages,
                                                      const engine::TablePtr& config);

    std::string_view typeName() const override { return "LineMosaicSnapScroll"; }

    /// Set while a snap's move runs.
    bool snappingContent = false;
    std::size_t focusedIndex = 1;
    /// How many builders at each end can never be focused.
    std::size_t leftFocusOffset = 0, rightFocusOffset = 0;

    void enterFrame() override;
    /// The builder at a position: its limitedCoord and its line's centre.
    PagePosition getPositionOfBuilderInModel(std::size_t index) const override;
    /// Ignored while a snap runs and without builders; the index is clamped to the builders; a
    /// new focus snaps to it at once (or not at all while a touch is held or a move runs).
    void focusOnItem(long long index);
    std::size_t getFocusedIndex() const { return focusedIndex; }
    engine::Value newTouchListenerForObjects(const engine::Value& listener) override;

protected:
    void libraryStop() override;
    engine::Value touch(const engine::TablePtr& event) override;
    bool countsPageMoves() const override { return false; }
    /// The snap, to a given builder or to the one under the origin.
    void snap(std::optional<std::size_t> index);
};

} // namespace qv
