#pragma once
// A touch blocker with open areas: a full-screen invisible rectangle that swallows every touch
// not let through, with one invisible rectangle per area on top of it. A touch that begins in an
// area without a listener is let through for good (its id is remembered) to the objects below;
// an area with a listener hands the touch to it. The guided tutorial uses it; the screens'
// shared widgets will take it over.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <vector>

namespace game {

struct TouchArea {
    double x = 0, y = 0, width = 0, height = 0;
    engine::Value touchListener; ///< nil: let the touch through
};

class TouchAreas {
public:
    /// The group (not inserted anywhere); the caller inserts it.
    static engine::GroupPtr create(const std::vector<TouchArea>& areas);
};

} // namespace game
