/*
 * Builds a clipped box with a background and two nested groups, and scrolls by moving the inner
 * group, the content. Touches arrive through the listener that build() registers and go to
 * touch(), which starts, follows or ends a drag; setContentPosition and scrollToPosition move the
 * same content from code. Requested offsets pass through clampX and clampY, whose limits come from
 * the view's size and the scroll size. A new drag or a move from code first cancels a running
 * transition, since both would write the same position.
 */
#include "engine/widget/ScrollView.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Mask.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine::widget {

namespace {

// NaN, infinite and non-number values count as absent, so the caller's default stays. A negative
// size is present but becomes 0: a width of -20 gives an empty box, not the default width.
std::optional<double> sizeOption(const TablePtr& options, const char* key) {
    Value v = options->get(key);
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
    return std::max(0.0, v.asNumber());
}

/// The easing of a timed scroll to a position.
constexpr const char* kScrollEasing = "outQuad";

} // namespace

ScrollViewOptions scrollViewOptions(const TablePtr& options) {
    ScrollViewOptions out;
    // Set before the null check so that a null record also gets the runtime's content size.
    // Without a runtime the default size stays 0 x 0.
    if (Runtime* rt = Runtime::currentOrNull()) {
        out.width = rt->options().contentWidth;
        out.height = rt->options().contentHeight;
    }
    if (!options) return out;
    out.left = options->get("left").numberOr(0);
    out.top = options->get("top").numberOr(0);
    if (auto w = sizeOption(options, "width")) out.width = *w;
    if (auto h = sizeOption(options, "height")) out.height = *h;
    out.scrollWidth = sizeOption(options, "scrollWidth");
    out.scrollHeight = sizeOption(options, "scrollHeight");
    out.hideBackground = options->get("hideBackground").truthy();
    if (Value c = options->get("bgColor"); c.isTable()) {
        if (auto color = colorFromValues({c})) out.backgroundColor = *color;
    }
    out.maskFile = options->get("maskFile").stringOr("");
    return out;
}

ScrollView::ScrollView(Key, const ScrollViewOptions& options)
    : ClipGroup(options.width, options.height), scrollWidth_(options.scrollWidth),
      scrollHeight_(options.scrollHeight) {}

// Runs after the view is owned by a shared pointer, because shared_from_this() needs an owner. The
// parts go in through ClipGroup::insert, since the view's own insert forwards to content_, which
// does not exist yet. The background goes in first and so lies below the content.
void ScrollView::build(const ScrollViewOptions& options) {
    setAnchor(0, 0);
    setPosition(options.left, options.top);

    background_ = std::make_shared<Rect>(options.width, options.height);
    background_->setFillColor(options.backgroundColor);
    background_->setVisible(!options.hideBackground);
    background_->setTouchableWhileHidden(true); // a hidden background still takes the drags
    ClipGroup::insert(background_);

    frame_ = std::make_shared<Group>();
    ClipGroup::insert(frame_);
    content_ = std::make_shared<Group>();
    frame_->insert(content_);
    layout();

    if (!options.maskFile.empty()) {
        if (auto mask = newMask(options.maskFile)) setMask(mask);
    }
    // The listener holds the view weakly: the view's own dispatcher holds the listener.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    // Answers false when the view is gone or the argument is no record, so touch() can count on a
    // non-null event.
    addEventListener("touch", Value([weak](const Args& args) {
                         auto view = weak.lock();
                         TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                         return Args{Value(view && event ? view->touch(event) : false)};
                     }));
}

// Children are placed relative to the middle of the box, so the frame moves back by half the size:
// in a 300 x 200 view it stands at -150, -100. That puts the content's offset 0, 0 at the top-left
// corner.
void ScrollView::layout() {
    background_->setWidth(width());
    background_->setHeight(height());
    frame_->setPosition(-width() / 2, -height() / 2);
}

void ScrollView::setWidth(double w) {
    ClipGroup::setWidth(w);
    layout();
    // Setting the present offset again clamps it to the new limits. With a scroll width of 500 and
    // an offset of -200, widening the view from 300 to 400 raises the minimum to -100 and the
    // content moves there. This also ends a running scroll.
    setContentPosition(getContentPosition().x, getContentPosition().y);
}

void ScrollView::setHeight(double h) {
    ClipGroup::setHeight(h);
    layout();
    setContentPosition(getContentPosition().x, getContentPosition().y);
}

double ScrollView::scrollWidth() const {
    if (scrollWidth_) return *scrollWidth_;
    // Measured anew on each call, so inserted or removed objects change the limits without further
    // steps. Only the right edge counts; content left of 0 adds no scroll range.
    Bounds box = content_->localBounds();
    return std::max(width(), box.empty() ? 0.0 : box.xMax);
}

double ScrollView::scrollHeight() const {
    if (scrollHeight_) return *scrollHeight_;
    Bounds box = content_->localBounds();
    return std::max(height(), box.empty() ? 0.0 : box.yMax);
}

// A 300 wide view over 500 of content gives -200. Content of 250 would give 50, which the min
// turns into 0; std::clamp needs this lower bound to be no greater than its upper bound of 0.
double ScrollView::minContentX() const {
    return std::min(0.0, width() - scrollWidth());
}
double ScrollView::minContentY() const {
    return std::min(0.0, height() - scrollHeight());
}

double ScrollView::clampX(double x) const {
    // A NaN would pass through std::clamp unchanged, so a non-finite request keeps the present
    // offset.
    if (!std::isfinite(x)) return content_->x();
    return std::clamp(x, minContentX(), 0.0);
}

double ScrollView::clampY(double y) const {
    if (!std::isfinite(y)) return content_->y();
    return std::clamp(y, minContentY(), 0.0);
}

Point ScrollView::getContentPosition() const {
    return {content_->x(), content_->y()};
}

// The content is the target of the scroll's transition, so it serves to cancel it and no handle
// has to be kept.
void ScrollView::stopScrolling() {
    if (Runtime* rt = Runtime::currentOrNull()) rt->transitions().cancel(Value(content_));
}

void ScrollView::setContentPosition(double x, double y) {
    stopScrolling();
    content_->setPosition(clampX(x), clampY(y));
}

TransitionHandlePtr ScrollView::scrollToPosition(const TablePtr& params) {
    stopScrolling();
    Point now = getContentPosition();
    double x = now.x, y = now.y, time = 0;
    Value onComplete;
    if (params) {
        // The target is clamped once, here; the limits are not read again while the transition
        // runs.
        x = clampX(params->get("x").numberOr(now.x));
        y = clampY(params->get("y").numberOr(now.y));
        time = params->get("time").numberOr(0);
        onComplete = params->get("onComplete");
    }
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    std::weak_ptr<ScrollView> weak = self;
    // Holds the view weakly, so a pending scroll does not keep it alive; once the view is gone,
    // onComplete is not called.
    auto complete = [weak, onComplete](const Args&) {
        auto view = weak.lock();
        if (view && onComplete.isFunction())
            onComplete.call({Value(makeEvent("scrollComplete", {{"target", Value(view)}}))});
        return Args{};
    };
    Runtime* rt = Runtime::currentOrNull();
    // Written as a negated comparison so that a NaN time also moves at once. In this branch
    // onComplete runs before the function returns.
    if (!(time > 0) || !rt) {
        content_->setPosition(x, y);
        complete({});
        return nullptr;
    }
    return rt->transitions().to(Value(content_), Table::of({{"x", x},
                                                            {"y", y},
                                                            {"time", time},
                                                            {"transition", kScrollEasing},
                                                            {"onComplete", Value(complete)}}));
}

void ScrollView::startDrag(double x, double y, int id) {
    stopScrolling();
    dragging_ = true;
    dragId_ = id;
    touchStart_ = {x, y};
    offsetStart_ = getContentPosition();
    DisplayObject::setFocus(id);
}

// Works from the drag's start, not from the last event: a touch that began at y 200 with offset
// -50 and is now at 140 gives -50 - 60 = -110. A finger that went past a limit must come back by
// that distance before the content moves again.
void ScrollView::dragTo(double x, double y) {
    content_->setPosition(clampX(offsetStart_.x + (x - touchStart_.x)),
                          clampY(offsetStart_.y + (y - touchStart_.y)));
}

void ScrollView::endDrag() {
    dragging_ = false;
    if (Runtime* rt = Runtime::currentOrNull()) {
        // The focus is released only while this view still holds it, so an object that has since
        // taken the touch keeps it.
        if (rt->focusOf(dragId_).get() == this) rt->setFocus(nullptr, dragId_);
    }
}

bool ScrollView::touch(const TablePtr& event) {
    const std::string phase = event->get("phase").stringOr("");
    Value xv = event->get("x"), yv = event->get("y");
    if (!xv.isNumber() || !yv.isNumber()) return true;
    const double x = xv.asNumber(), y = yv.asNumber();
    const int id = static_cast<int>(event->get("id").numberOr(0));
    if (dragging_ && id != dragId_) return true; // one dragging touch at a time

    if (phase == "began") {
        startDrag(x, y, id);
    } else if (phase == "moved") {
        if (!dragging_) {
            // The drag starts at the touch's first point and dragTo follows in the same event, so
            // the distance already covered is not lost: with xStart 100 and x 130 the content is
            // asked to move 30 at once.
            startDrag(event->get("xStart").numberOr(x), event->get("yStart").numberOr(y), id);
        }
        dragTo(x, y);
    } else if (phase == "ended" || phase == "cancelled") {
        if (dragging_) {
            // Applies the final point before the drag ends, as it may differ from the last "moved"
            // one.
            dragTo(x, y);
            endDrag();
        }
    }
    return true;
}

ScrollViewPtr newScrollView(const ScrollViewOptions& options, Group* parent) {
    auto view = std::make_shared<ScrollView>(ScrollView::Key{}, options);
    // Must follow make_shared and precede the insertion, so that the parent receives a view with
    // all its parts.
    view->build(options);
    insertIntoParentOrStage(parent, view);
    return view;
}

ScrollViewPtr newScrollView(const TablePtr& options, Group* parent) {
    return newScrollView(scrollViewOptions(options), parent);
}

} // namespace engine::widget
