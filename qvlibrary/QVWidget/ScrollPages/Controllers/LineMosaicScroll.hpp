#pragma once
// Free scrolling for the paged scroller: the content follows the finger, coasts after release
// with a velocity that decays every frame (x 0.92 while above 1.6 units per frame, then 0), and
// stays within the strip: its offset is kept between min(0, scrollSize - totalScrollableSize)
// and 0. The velocity, the friction and the cut-off are per frame, not per unit of time.

#include "qvlibrary/QVWidget/ScrollPages/Controllers/ScrollPagesController.hpp"

#include <cstddef>
#include <memory>

namespace qv {

class LineMosaicScroll : public ScrollPagesController {
public:
    /// The controller module's new: the touch area at the bottom of the container, unstarted.
    static std::shared_ptr<LineMosaicScroll> new_(ScrollPages& scrollPages, const engine::TablePtr& config);

    std::string_view typeName() const override { return "LineMosaicScroll"; }

    /// The previous target, from which the velocity is measured.
    double oldPos = 0;
    /// Content units per frame, signed.
    double vel = 0;
    /// Makes the first frame step after a start apply the position even when unchanged.
    bool firstUpdate = false;

    void enterFrame() override;
    /// Moves every loaded page that is not at its target there (counted hooks here).
    void transitionAllPagesToTargetPosition(const PageMoveParams& params);
    /// The builder at a position: its limitedCoord and its leading edge along the scroll axis.
    /// A position holding no builder throws AssertionError.
    virtual PagePosition getPositionOfBuilderInModel(std::size_t index) const;
    double getScrollPosition() const { return -contentOffset(); }
    /// Sets the previous and pending targets to -position, stops the velocity, and runs the frame
    /// step at once unless the controller is dead (then the next start applies it).
    void setScrollPosition(double position);
    void moveToPosition(const MoveParams& params) { startMove(params); }
    /// Also stops the scrolling when a touch begins on the object.
    engine::Value newTouchListenerForObjects(const engine::Value& listener) override;

protected:
    void initialise(ScrollPages& scrollPages, const engine::TablePtr& config, double shiftX, double shiftY);
    void libraryStart() override;
    engine::Value touch(const engine::TablePtr& event) override;
    void moveCompleted(double finalOffset) override;
    void moveCancelled() override;
    bool countsPageMoves() const override { return true; }
    /// The velocity rule: while a touch is held or a move runs the velocity follows the targets;
    /// otherwise it decays and, without a target, the content coasts by it.
    void applyVelocity(std::optional<double>& target);
    void beginTouch(const engine::TablePtr& event);
    /// The position of a builder (checked), for both mosaic controllers.
    PagePosition builderTarget(std::size_t index) const;
};

} // namespace qv
