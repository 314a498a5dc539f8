/*
 * Searches a display tree for a visible object by text or name, and prints the tree as indented
 * text. Both uses share one depth-first walk that visits a parent before its children and works
 * out visibility on the way down.
 */
#include "engine/platform/DisplayTree.hpp"

#include "engine/display/Group.hpp"

#include <cmath>

namespace engine::platform {

namespace {

template <class Visit>
void walk(const DisplayObject& object, bool parentVisible, int depth, const Visit& visit) {
    // Hidden or fully transparent parents hide everything below them, yet their children are still
    // visited, so a dump lists them with visible=false.
    bool visible = parentVisible && object.isVisible() && object.alpha() > 0;
    visit(object, visible, depth);
    if (auto group = dynamic_cast<const Group*>(&object))
        for (const auto& child : group->children())
            if (child) walk(*child, visible, depth + 1, visit);
}

std::string number(double v) {
    double rounded = std::round(v * 100) / 100;
    // Rounding -0.004 gives negative zero, which compares equal to 0 and is replaced by the
    // positive one.
    if (rounded == 0) rounded = 0; // no "-0"
    return formatNumber(rounded);
}

} // namespace

std::string quotedText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // Escaping line breaks keeps each object of a dump on one line.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string shownText(const DisplayObject& object) {
    Value text = object.get("text");
    return text.isString() ? text.asString() : std::string();
}

DisplayObjectPtr findVisible(const DisplayObject& root, const std::string& text, bool orName) {
    const DisplayObject* found = nullptr;
    walk(root, true, 0, [&](const DisplayObject& object, bool visible, int) {
        if (!visible) return;
        // A later match replaces an earlier one, so the last in walk order wins: a matching child
        // is returned rather than its matching parent. The root can match as well.
        if (shownText(object) == text || (orName && object.name() == text)) found = &object;
    });
    if (!found) return nullptr;
    return std::const_pointer_cast<DisplayObject>(found->self());
}

std::string dumpTree(const DisplayObject& root) {
    std::string out;
    walk(root, true, 0, [&](const DisplayObject& object, bool visible, int depth) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += object.typeName();
        if (!object.name().empty()) out += " name=" + quotedText(object.name());
        if (auto text = shownText(object); !text.empty()) out += " text=" + quotedText(text);
        Bounds b = object.contentBounds();
        if (b.empty())
            out += " bounds=none";
        else
            out += " bounds=(" + number(b.xMin) + ", " + number(b.yMin) + ", " + number(b.xMax) + ", " +
                   number(b.yMax) + ")";
        out += visible ? " visible=true\n" : " visible=false\n";
    });
    return out;
}

} // namespace engine::platform
