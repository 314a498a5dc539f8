/*
 * Builds a full-screen invisible layer that stops touches except those that hit chosen rectangles.
 * An area without its own listener records the touch id and lets the event go on; the full-screen
 * rectangle then passes recorded ids and swallows the rest. Both listeners share the filter's
 * `touchIds`.
 */
#include "game/Managers/TouchAreas.hpp"

#include "qvlibrary/QVScreenDimensions.hpp"

#include <string>

namespace game {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr eventOf(const Args& args) {
    return args.empty() ? nullptr : args[0].tableOr();
}

double touchId(const TablePtr& event) {
    return event ? event->get("id").numberOr(0) : 0;
}

bool endsTouch(const TablePtr& event) {
    const Value phase = event ? event->get("phase") : Value();
    return phase == Value("ended") || phase == Value("cancelled");
}

} // namespace

std::shared_ptr<TouchFilter> TouchAreas::create(const std::vector<TouchArea>& areas) {
    auto filter = std::make_shared<TouchFilter>();
    // The filter owns both listeners, so a strong capture would be a cycle that keeps it alive
    // forever.
    std::weak_ptr<TouchFilter> weak = filter;
    filter->swallowTouch = Value([weak](const Args& args) {
        auto self = weak.lock();
        const TablePtr event = eventOf(args);
        if (!self) return Args{Value(true)};
        const double id = touchId(event);
        if (self->touchIds.count(id) == 0) return Args{Value(true)};
        // Forgotten only at the end, so touch 7 begun in an area still passes after sliding out of
        // it, while a later touch reusing id 7 starts out blocked.
        if (endsTouch(event)) self->touchIds.erase(id);
        return Args{Value(false)};
    });
    filter->passTouchThrough = Value([weak](const Args& args) {
        if (auto self = weak.lock()) self->touchIds.insert(touchId(eventOf(args)));
        return Args{Value(false)};
    });

    // Made before the areas so that they lie in front and record an id before it is checked here.
    filter->swallower =
        engine::newRect(filter.get(), qv::centerX(), qv::centerY(), qv::screenWidth(), qv::screenHeight());
    filter->swallower->setAlpha(0);
    filter->swallower->setTouchableWhileHidden(true);
    filter->swallower->addEventListener("touch", filter->swallowTouch);
    for (const TouchArea& area : areas) {
        auto rect = engine::newRect(filter.get(), area.x, area.y, area.width, area.height);
        rect->setAlpha(0);
        rect->setTouchableWhileHidden(true);
        rect->setName("touchArea" + std::to_string(filter->areas.size() + 1));
        // An area's own listener records no id, so a touch it leaves unhandled is swallowed behind
        // it.
        rect->addEventListener("touch", area.touchListener.isFunction() ? area.touchListener
                                                                        : filter->passTouchThrough);
        filter->areas.push_back(rect);
    }
    return filter;
}

} // namespace game
