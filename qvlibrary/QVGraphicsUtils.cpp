/*
 * Applies a colour or blend mode to a display object or to what a group contains. Both colour
 * entry points share one recursive walk that tries to fill an object first and descends only when
 * it takes no fill. Blend modes go one level down, without recursion.
 */
#include "qvlibrary/QVGraphicsUtils.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

namespace qv {

namespace {

/// Gives the object the fill colour when it takes one; false when it does not.
bool fillIfPossible(engine::DisplayObject& object, const std::vector<double>& components) {
    // The comma operator drops the setter's result and returns true, so success means only that
    // the object has a setter.
    if (auto* shape = dynamic_cast<engine::Shape*>(&object)) return shape->setFillColor(components), true;
    if (auto* image = dynamic_cast<engine::Image*>(&object)) return image->setFillColor(components), true;
    if (auto* text = dynamic_cast<engine::Text*>(&object)) return text->setFillColor(components), true;
    engine::Value method = object.get("setFillColor");
    if (!method.isFunction()) return false;
    // The method is looked up by name, so the object itself must go first as the self argument,
    // ahead of the components.
    engine::Args args{engine::Value(object.shared_from_this())};
    for (double c : components)
        args.emplace_back(c);
    method.call(args);
    return true;
}

bool isText(const engine::DisplayObject& object) {
    return object.get("text").isString();
}

void colour(const engine::DisplayObjectPtr& object, const std::vector<double>& components, bool skipText) {
    if (!object) return;
    // This runs before filling and at each level, so a group whose own text field is a string is
    // skipped with all its children.
    if (skipText && isText(*object)) return;
    // A group that offers its own setFillColor function stops the walk here, and its children are
    // not visited.
    if (fillIfPossible(*object, components)) return;
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
        for (int i = 1; i <= group->numChildren(); ++i)
            colour(group->child(i), components, skipText);
    }
}

} // namespace

void QVGraphicsUtils::setGroupFillColor(const engine::DisplayObjectPtr& object,
                                        const std::vector<double>& components) {
    colour(object, components, false);
}

void QVGraphicsUtils::setGroupFillColorNoText(const engine::DisplayObjectPtr& object,
                                              const std::vector<double>& components) {
    colour(object, components, true);
}

void QVGraphicsUtils::setGroupBlendMode(const engine::DisplayObjectPtr& object, engine::BlendMode mode) {
    if (!object) return;
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
        // Children count from 1. A nested group receives the mode itself, while its children are
        // left as they are; an empty group changes nothing.
        for (int i = 1; i <= group->numChildren(); ++i)
            if (auto child = group->child(i)) child->setBlendMode(mode);
        return;
    }
    object->setBlendMode(mode);
}

} // namespace qv
