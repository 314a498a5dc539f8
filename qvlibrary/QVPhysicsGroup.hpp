#pragma once
// A display group whose position is virtual: assigning its x or y moves every child by the
// difference to the value assigned before, and the group itself stays at its origin, so the
// children's own coordinates carry the whole displacement (what physics bodies need, whose
// world positions are their display objects' coordinates). Everything else is an ordinary
// display group.
//
// The assigned values are kept under "__qvphysicsgroup_x" and "__qvphysicsgroup_y"; reading "x"
// or "y" by name gives them (nil before the first assignment), writing them by name assigns.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace qv {

/// The prefix of the keys the assigned values are kept under.
inline constexpr const char* kPhysicsGroupKeyPrefix = "__qvphysicsgroup_";

class PhysicsGroup : public engine::Group {
public:
    /// The value last assigned to x (or y) through the group; none before the first assignment.
    std::optional<double> assignedX() const { return x_; }
    std::optional<double> assignedY() const { return y_; }
    /// Adds v minus the value assigned before (0 when none) to the x (or y) of every child present
    /// now, from the first to the last, then keeps v. The group's own position does not change.
    void assignX(double v);
    void assignY(double v);

    /// "x", "y" and the two keys under the prefix read the assigned values (nil before the first
    /// assignment); everything else is the group's own.
    engine::Value get(std::string_view key) const override;
    /// "x" and "y" (and the prefixed keys) assign a number as above; anything that is not a number
    /// is refused.
    bool set(std::string_view key, const engine::Value& value) override;

private:
    void assign(std::optional<double>& stored, double v, double (DisplayObject::*get)() const,
                void (DisplayObject::*set)(double));
    std::optional<double> x_, y_;
};

using PhysicsGroupPtr = std::shared_ptr<PhysicsGroup>;

struct QVPhysicsGroup {
    /// A new, empty group of this kind, inserted into the current runtime's stage when there is one
    /// (as every new group is).
    static PhysicsGroupPtr newGroup();
};

} // namespace qv
