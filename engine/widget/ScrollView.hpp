#pragma once
// The stock scroll view: a clipped box whose content scrolls under a drag.
//
// The view is a container `width` x `height` whose top-left corner stands at `left`, `top`
// (anchor 0, 0). What is inserted into it goes into its content group, whose origin is the
// view's top-left corner while the view is not scrolled; the content is clipped to the box, and
// touches outside the box reach none of it. The content's offset (getContentPosition) runs from
// 0 down to width - scrollWidth across and height - scrollHeight down (0 on an axis whose scroll
// size is not larger than the view), so the content's edges never come inside the box.
//
// A touch that no content object takes drags the content: from its "began" the view holds the
// touch focus for that touch and the content follows the finger, held within the limits, until
// the touch ends or is cancelled. A touch handed over by a content object as a "moved" phase
// (the object saw its "began") starts the drag from the touch's start point (xStart, yStart).
// Only one touch drags at a time; the view answers every touch that reaches it as handled.
//
// Options of newScrollView (all optional): `left`, `top` (0), `width`, `height` (the runtime's
// content size), `scrollWidth`, `scrollHeight` (the extent of the content when absent),
// `hideBackground` (false: a background of `bgColor` fills the box; the background catches
// touches also when it is hidden), `bgColor` (1 to 4 numbers 0..1; white), `maskFile` (an image
// mask on the view, resource folder).

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/time/Transitions.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::widget {

struct ScrollViewOptions {
    double left = 0, top = 0;
    double width = 0, height = 0;
    std::optional<double> scrollWidth, scrollHeight;
    bool hideBackground = false;
    Color backgroundColor{1, 1, 1, 1};
    std::string maskFile;
};

/// The options of an options record (see the top of this file); wrong types count as absent.
ScrollViewOptions scrollViewOptions(const TablePtr& options);

class ScrollView : public ClipGroup {
    struct Key {
        explicit Key() = default;
    };

public:
    /// Made by newScrollView (the view builds its parts once it is held by a shared pointer).
    ScrollView(Key, const ScrollViewOptions& options);

    std::string_view typeName() const override { return "scrollView"; }

    /// The group that scrolls; insert() puts objects into it.
    const GroupPtr& content() const { return content_; }
    /// Inserts into the content (an object already there is moved to the given place). Called
    /// through a Group reference, insert puts the object in the view's own box instead, above the
    /// content and not scrolled.
    bool insert(const DisplayObjectPtr& object) { return content_->insert(object); }
    bool insert(int index, const DisplayObjectPtr& object) { return content_->insert(index, object); }

    void setWidth(double w) override;
    void setHeight(double h) override;

    /// The scroll sizes: the options' values, else the content's extent (at least the view's size).
    double scrollWidth() const;
    double scrollHeight() const;
    void setScrollWidth(std::optional<double> w) { scrollWidth_ = w; }
    void setScrollHeight(std::optional<double> h) { scrollHeight_ = h; }
    /// The smallest content offsets (the largest are 0).
    double minContentX() const;
    double minContentY() const;

    /// The content's offset from the view's top-left corner (0 or negative on each axis).
    Point getContentPosition() const;
    /// Moves the content at once, held within the limits; ends a running scrollToPosition.
    void setContentPosition(double x, double y);
    /// Scrolls to {x, y} (an absent axis stays; both held within the limits) over `time` ms with
    /// an easing out, then calls `onComplete` (event {name = "scrollComplete", target}). Without a
    /// time above 0 (or without a runtime) it moves at once and calls onComplete at once. Ends a
    /// running scroll. Gives the transition, or null when it moved at once.
    TransitionHandlePtr scrollToPosition(const TablePtr& params);

    /// Whether a touch is dragging the content.
    bool isDragging() const { return dragging_; }

    /// The view's touch handler (registered as its "touch" listener); answers true.
    bool touch(const TablePtr& event);

private:
    friend std::shared_ptr<ScrollView> newScrollView(const ScrollViewOptions& options, Group* parent);
    void build(const ScrollViewOptions& options);
    void layout();
    void startDrag(double x, double y, int id);
    void dragTo(double x, double y);
    void endDrag();
    void stopScrolling();
    double clampX(double x) const;
    double clampY(double y) const;

    RectPtr background_;
    GroupPtr frame_;   // at the box's top-left corner
    GroupPtr content_; // in frame_, at the scroll offset
    std::optional<double> scrollWidth_, scrollHeight_;
    bool dragging_ = false;
    int dragId_ = 0;
    Point touchStart_;
    Point offsetStart_;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

/// A new scroll view from an options record (null: all defaults), inserted into `parent` (null:
/// the current runtime's stage, when there is one).
ScrollViewPtr newScrollView(const TablePtr& options, Group* parent = nullptr);
ScrollViewPtr newScrollView(const ScrollViewOptions& options, Group* parent = nullptr);

} // namespace engine::widget
