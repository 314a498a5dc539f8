/*
 * Builds hidden rectangles that consume touches and taps, and keeps one list for the whole program
 * of which group holds which rectangle. The two lock calls build a rectangle and pass it to
 * lockWith, which drops an earlier lock, inserts the new one and records it; unlocking and lookup
 * find it again by the group's address. The list owns nothing, so dead entries are pruned before
 * each search.
 */
#include "qvlibrary/QVTouchLocker.hpp"

#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qv {

namespace {

/// `touchLock` of each locked group; the group is held weakly, its rectangle by the group.
struct LockEntry {
    std::weak_ptr<engine::Group> group;
    // Serves only for comparison and is not dereferenced. A new group may be allocated at a dead
    // one's address, so prune has to run before keys are matched.
    const engine::Group* key;
    std::weak_ptr<engine::Rect> rect;
};

std::vector<LockEntry>& locks() {
    static std::vector<LockEntry> entries;
    return entries;
}

void prune() {
    auto& entries = locks();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const LockEntry& e) { return e.group.expired() || e.rect.expired(); }),
                  entries.end());
}

const engine::Value& swallow() {
    static const engine::Value listener(
        [](const engine::Args&) { return engine::Args{engine::Value(true)}; });
    return listener;
}

void lockWith(engine::Group& group, const engine::RectPtr& rect) {
    QVTouchLocker::unlockTouch(group);
    // The group's hold on its child keeps the rectangle alive, as the list has just a weak pointer
    // to it.
    group.insert(rect);
    auto self = std::static_pointer_cast<engine::Group>(group.self());
    locks().push_back({self, &group, rect});
}

} // namespace

// For example 2.5 gives floor(3.00001) = 3, 2.4 gives floor(2.90001) = 2, and -2.5 gives
// floor(-1.99999) = -2.
double QVTouchLocker::round(double value) {
    return std::floor(value + 0.50001);
}

engine::RectPtr QVTouchLocker::new_(engine::Group*, double margin, double baseWidth, double baseHeight,
                                    double left, double top) {
    auto rect = engine::newRect(nullptr, 0, 0, baseWidth + 2 * margin, baseHeight + 2 * margin);
    // With the anchor at the top left, the position is that corner. For left 10, margin 8 and
    // baseWidth 100 the rectangle is 116 wide and runs from 2 to 118, a margin on both sides.
    rect->setAnchor(0, 0);
    rect->setPosition(round(left) - margin, round(top) - margin);
    rect->setVisible(false);
    // The rectangle must stay hidden yet still be hit, so this has to accompany setVisible(false).
    rect->setTouchableWhileHidden(true);
    rect->addEventListener("touch", swallow());
    rect->addEventListener("tap", swallow());
    return rect;
}

engine::RectPtr QVTouchLocker::newGlobalLocker(engine::Group* group, double margin) {
    return new_(group, margin, screenWidth(), screenHeight(), screenLeft(), screenTop());
}

engine::RectPtr QVTouchLocker::newLocalLocker(engine::Group& group, double margin) {
    engine::Bounds bounds = group.contentBounds();
    // An empty group has no bounds: its lock is a rectangle of the margin alone at its origin.
    engine::Point corner =
        bounds.empty() ? engine::Point{0, 0} : group.contentToLocal(bounds.xMin, bounds.yMin);
    // new_ rounds the corner again, which changes nothing: a whole number such as 3 gives
    // floor(3.50001) = 3.
    return new_(&group, margin, group.contentWidth(), group.contentHeight(), round(corner.x),
                round(corner.y));
}

void QVTouchLocker::lockGlobalTouch(engine::Group& group, double margin) {
    lockWith(group, newGlobalLocker(&group, margin));
}

void QVTouchLocker::lockLocalTouch(engine::Group& group, double margin) {
    // The bounds are measured before the old lock goes, as the group shows them now.
    unlockTouch(group);
    lockWith(group, newLocalLocker(group, margin));
}

void QVTouchLocker::unlockTouch(engine::Group& group) {
    prune();
    auto& entries = locks();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key != &group) continue;
        if (auto rect = it->rect.lock()) rect->removeSelf();
        entries.erase(it);
        // Stopping here is enough because lockWith unlocks before it adds, so a group has one
        // entry at most; the erase has also made the iterator invalid.
        return;
    }
}

engine::RectPtr QVTouchLocker::touchLock(const engine::Group& group) {
    prune();
    for (const auto& entry : locks())
        if (entry.key == &group) return entry.rect.lock();
    return nullptr;
}

} // namespace qv
