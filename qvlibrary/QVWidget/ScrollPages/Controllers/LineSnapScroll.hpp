#pragma once
// A pager for the paged scroller. The content follows the finger without limits; on release a
// drag of more than 50 units steps the focus by one builder (to the previous one when the finger
// moved towards the positive end of the scroll axis, to the next one otherwise), and the focused
// builder's leading edge is brought back to the origin by a snap.
//
// During a snap the touch area's handler is detached and its group is touch-locked; both are
// restored when the snap's move completes, when it is cancelled and when the controller stops.

#include "engine/display/Group.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Controllers/ScrollPagesController.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv {

class LineSnapScroll : public ScrollPagesController {
public:
    /// The controller module's new: the touch group (holding the touch area) at the bottom of the
    /// container, scrolling enabled, unstarted.
    static std::shared_ptr<LineSnapScroll> new_(ScrollPages& scrollPages, const engine::TablePtr& config);

    std::string_view typeName() const override { return "LineSnapScroll"; }

    /// Holds the touch area and, during a snap, the touch lock.
    engine::GroupPtr touchGroup;
    std::size_t focusedIndex = 1;
    /// A snap is due as soon as no touch is held and no move runs.
    bool needsSnap = false;
    /// Set when a frame step moves the content outside a move, when the focus changes and when a
    /// move starts; cleared when a move completes, at a start and at a stop.
    bool dirtyPosition = false;
    bool isScrollEnabled = true;

    void enterFrame() override;
    /// Brings the focused builder's leading edge to the origin now: always moves (200 ms at
    /// least) and plays the snap sound, with the touch area locked meanwhile.
    void snap();
    /// Ignored without builders; the index is clamped; a new focus snaps at the next frame step
    /// in which no touch is held and no move runs.
    void focusOnItem(long long index);
    /// While false, the touch area consumes and ignores every touch.
    void setScrollEnabled(bool enabled) { isScrollEnabled = enabled; }

protected:
    void libraryStart() override;
    void libraryStop() override;
    engine::Value touch(const engine::TablePtr& event) override;
    void moveCompleted(double finalOffset) override;
    void moveCancelled() override;

private:
    void endTouch();
    /// The leading edge of the focused builder along the scroll axis.
    double focusedLeadingEdge() const;
    /// Restores the touch area after a snap.
    void endSnap();
    std::uint64_t snapSerial_ = 0;
};

} // namespace qv
