/*
 * Redirects access to x and y by name into moves of the children, while other keys go to the
 * ordinary group. Reads answer from the stored values; writes pass through one shared assign,
 * which is given the getter and setter of the axis.
 */
#include "qvlibrary/QVPhysicsGroup.hpp"

#include <string>

namespace qv {

namespace {

enum class Axis { X, Y, None };

Axis axisOf(std::string_view key) {
    // Static, because the lookup runs at every named read and write.
    static const std::string prefixedX = std::string(kPhysicsGroupKeyPrefix) + "x";
    static const std::string prefixedY = std::string(kPhysicsGroupKeyPrefix) + "y";
    if (key == "x" || key == prefixedX) return Axis::X;
    if (key == "y" || key == prefixedY) return Axis::Y;
    return Axis::None;
}

} // namespace

void PhysicsGroup::assignX(double v) {
    assign(x_, v, &DisplayObject::x, &DisplayObject::setX);
}

void PhysicsGroup::assignY(double v) {
    assign(y_, v, &DisplayObject::y, &DisplayObject::setY);
}

void PhysicsGroup::assign(std::optional<double>& stored, double v, double (DisplayObject::*get)() const,
                          void (DisplayObject::*set)(double)) {
    // The first assignment counts from 0. Children at 10 and 30 go to 15 and 35 when 5 is
    // assigned; assigning 8 next moves them by 3, to 18 and 38. A child added in between gets only
    // the later 3.
    const double d = v - stored.value_or(0);
    // A copy: the children present at this moment are the ones moved.
    const auto present = children();
    for (const auto& child : present)
        ((*child).*set)(((*child).*get)() + d);
    stored = v;
}

engine::Value PhysicsGroup::get(std::string_view key) const {
    switch (axisOf(key)) {
    case Axis::X:
        return x_ ? engine::Value(*x_) : engine::Value();
    case Axis::Y:
        return y_ ? engine::Value(*y_) : engine::Value();
    case Axis::None:
        break;
    }
    return Group::get(key);
}

bool PhysicsGroup::set(std::string_view key, const engine::Value& value) {
    const Axis axis = axisOf(key);
    if (axis == Axis::None) return Group::set(key, value);
    // Refused before anything moves, so the stored value stays as it was.
    if (!value.isNumber()) return false;
    if (axis == Axis::X)
        assignX(value.asNumber());
    else
        assignY(value.asNumber());
    return true;
}

PhysicsGroupPtr QVPhysicsGroup::newGroup() {
    auto group = std::make_shared<PhysicsGroup>();
    engine::insertIntoParentOrStage(nullptr, group);
    return group;
}

} // namespace qv
