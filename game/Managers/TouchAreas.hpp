#pragma once
// The touch filter of the guided tutorial: a group holding an invisible, hit-testable rectangle
// over the visible screen (the swallower) and, above it, one invisible rectangle per open area.
//
// A touch event that lands on an area without a listener marks its finger and goes on to the
// objects beneath (the swallower lets marked fingers through, so the control under the area gets
// it). An event on an area with its own listener goes to that listener only: unless it consumes
// the event itself, the swallower does. Every other event is swallowed. So a touch that begins
// on an area is let through in all its later phases, also off the area, and one that begins
// elsewhere is swallowed until it moves onto an area. A finger is forgotten once its ended or
// cancelled event has been let through, because finger ids are reused: a later touch of the same
// id that begins outside the areas is swallowed again. Tap events are not filtered.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <memory>
#include <set>
#include <vector>

namespace game {

struct TouchArea {
    double x = 0, y = 0, width = 0, height = 0; ///< centre and size, content units
    engine::Value touchListener;                ///< nil: let the touch through
};

class TouchFilter : public engine::Group {
public:
    std::string_view typeName() const override { return "touchAreas"; }
    /// The fingers let through now.
    std::set<double> touchIds;
    /// The swallower's and the areas' listeners, bound to this filter.
    engine::Value swallowTouch, passTouchThrough;
    engine::RectPtr swallower;
    /// The area rectangles, in list order.
    std::vector<engine::RectPtr> areas;
};

class TouchAreas {
public:
    /// The filter over the areas (not inserted anywhere); the caller inserts it above the
    /// controls it protects.
    static std::shared_ptr<TouchFilter> create(const std::vector<TouchArea>& areas = {});
};

} // namespace game
