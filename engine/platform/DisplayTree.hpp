#pragma once
// Looking at the display tree as a player sees it: which objects show a text, and the tree as
// indented text. The scenario runner's `tap "TEXT"`, `expect "TEXT"` and `dump` use these.
//
// An object is visible when it and every ancestor have isVisible set and an alpha above 0.
// "Topmost" is drawing order: later children are drawn over earlier ones and over their group.

#include "engine/display/DisplayObject.hpp"

#include <string>

namespace engine::platform {

/// `s` in double quotes, with quotes and backslashes escaped by a backslash and line breaks as
/// "\n": how the dump and the headless driver's reports show a text.
std::string quotedText(const std::string& s);

/// The text an object shows (its "text" field), or "" when it shows none.
std::string shownText(const DisplayObject& object);

/// The topmost visible object under `root` (root included) showing exactly `text`, or, when
/// `orName` is set, whose name is `text`. Null when there is none.
DisplayObjectPtr findVisible(const DisplayObject& root, const std::string& text, bool orName);

/// The tree as indented text, one object a line, two spaces per level:
///   kind name="..." text="..." bounds=(xMin, yMin, xMax, yMax) visible=true
/// (name and text only when set; bounds in content units, "bounds=none" for objects without
/// geometry; visible as defined above).
std::string dumpTree(const DisplayObject& root);

} // namespace engine::platform
