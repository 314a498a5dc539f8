/*
 * Builds a horizontal or vertical list of display objects and keeps it loaded, focused and moving.
 * QVScrollList::build lays out the first items through the item callback, adds one hidden overlay
 * for the touches and focuses the initial item; after that, touch drives the list. A drag moves
 * the items group, and its end either locks the focus on a nearby item or, with disableFocus,
 * starts a per-frame inertia. Dragging, focusing and moving call lazyLoad so that items exist
 * before they come into view. The entries, the group's first children and the two position arrays
 * describe the same items in the same order and must be kept in step.
 */
#include "qvlibrary/QVScrollList.hpp"

#include "engine/display/Mask.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Point;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVScrollList";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// Tells an object the list's index and section of it (objects without such fields ignore it).
void tellIndex(const DisplayObjectPtr& object, int index, int section) {
    object->set("index", Value(index));
    object->set("section", Value(section));
}

void dispatchFocus(const DisplayObjectPtr& item, const char* phase) {
    item->dispatchEvent(engine::makeEvent("focus", {{"phase", phase}, {"target", Value(item)}}));
}

// Checked before a transition is started or cancelled; without a runtime, changes are applied at
// once.
bool haveRuntime() {
    return engine::Runtime::currentOrNull() != nullptr;
}

} // namespace

// ---- reading -----------------------------------------------------------------------------------

std::vector<DisplayObjectPtr> ScrollListItems::items() const {
    std::vector<DisplayObjectPtr> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.item);
    return out;
}

DisplayObjectPtr ScrollListItems::itemAt(int position) const {
    // Positions count loaded items from 1, unlike the index an entry carries, which counts within
    // its section.
    if (position < 1 || position > int(entries_.size())) return nullptr;
    return entries_[std::size_t(position - 1)].item;
}

int ScrollListItems::positionOf(const engine::DisplayObject* item) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].item.get() == item) return int(i + 1);
    // 0 means "not loaded"; callers test for it before they subtract 1 to reach the entry.
    return 0;
}

std::optional<int> ScrollListItems::indexOfItem(const engine::DisplayObject* item) const {
    int p = positionOf(item);
    if (p == 0) return std::nullopt;
    return entries_[std::size_t(p - 1)].index;
}

std::optional<int> ScrollListItems::sectionOfItem(const engine::DisplayObject* item) const {
    int p = positionOf(item);
    if (p == 0) return std::nullopt;
    return entries_[std::size_t(p - 1)].section;
}

std::vector<DisplayObjectPtr> ScrollListItems::headers() const {
    std::vector<DisplayObjectPtr> out;
    for (const auto& e : headerEntries_)
        out.push_back(e.item);
    return out;
}

std::optional<std::pair<double, double>> ScrollListItems::inertiaSpeed() const {
    if (!inertia_) return std::nullopt;
    return std::make_pair(inertia_->vx, inertia_->vy);
}

Value ScrollListItems::get(std::string_view key) const {
    if (key == "lazy") return lazy;
    if (key == "lowestItemLoaded") return lowestItemLoaded;
    if (key == "numItemsLoaded") return numItemsLoaded;
    if (key == "targetNumItems") return targetNumItems;
    if (key == "centerX") return centerX;
    if (key == "centerY") return centerY;
    if (key == "xOffset") return xOffset;
    if (key == "yOffset") return yOffset;
    if (key == "disableFocus") return disableFocus;
    if (key == "focusedItem") return Value(focused_);
    // The last focus is held weakly, so this is null once that item is gone.
    if (key == "lastFocus") return Value(lastFocus_.lock());
    if (key == "moveGroupWithFriction") return isMovingWithFriction();
    return engine::Group::get(key);
}

ScrollListItems::~ScrollListItems() {
    // The per-frame listener of a running inertia only holds the group weakly: take it off.
    stopMovementWithSpeed();
}

// ---- layout ------------------------------------------------------------------------------------

DisplayObjectPtr ScrollListItems::itemFromCallback(int index, int section) {
    // The callback receives (index, section); a list without sections passes section 1 throughout.
    Value made = itemCallback_.call1({Value(index), Value(section)});
    DisplayObjectPtr item = made.asObjectOf<engine::DisplayObject>();
    if (!item)
        raiseError(kUnit, "itemCallback",
                   "the item callback gave no display object for index " + std::to_string(index) +
                       " of section " + std::to_string(section));
    return item;
}

// The child position in the group and the place in the entries are the same number. This holds
// because the items are the group's first children, with the header group and the overlay behind
// them.
void ScrollListItems::insertAt(int position, const DisplayObjectPtr& item, int index, int section) {
    engine::Group::insert(position, item);
    entries_.insert(entries_.begin() + (position - 1), Entry{item, index, section});
    tellIndex(item, index, section);
}

// Appends an item while the list is being built. The cursor is the end edge of what has been
// placed so far and an item's position is its centre: with width 100 and gap 10 the first item
// stands at 60 and moves the cursor to 110, the second stands at 170 and moves it to 220. The
// coordinate across the list's axis stays 0.
void ScrollListItems::placeAtCursor(const DisplayObjectPtr& item, double& cursorX, double& cursorY, int index,
                                    int section, double gapX, double gapY) {
    insertAt(int(entries_.size()) + 1, item, index, section);
    const double w = item->contentWidth(), h = item->contentHeight();
    double x = 0, y = 0;
    if (orientation.x != 0) {
        x = cursorX + w / 2 + gapX;
        cursorX = x + w / 2;
    }
    if (orientation.y != 0) {
        y = cursorY + h / 2 + gapY;
        cursorY = y + h / 2;
    }
    item->setPosition(x, y);
    itemsXPositions.push_back(x);
    itemsYPositions.push_back(y);
}

// Reads the positions back from the items, so it gives the right result only once their slides
// have ended.
void ScrollListItems::rebuildPositions() {
    itemsXPositions.clear();
    itemsYPositions.clear();
    for (const auto& e : entries_) {
        itemsXPositions.push_back(e.item->x());
        itemsYPositions.push_back(e.item->y());
    }
}

void ScrollListItems::slide(const std::vector<std::pair<DisplayObjectPtr, Point>>& moves, bool animated,
                            std::function<void()> done) {
    // With no moves there is no last slide to carry the completion, so it runs here even when
    // animated.
    if (!animated || moves.empty()) {
        for (const auto& [object, d] : moves)
            object->translate(d.x, d.y);
        if (done) done();
        return;
    }
    // All slides take the same time and update in creation order, so the last one ends last and
    // carries the completion.
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const auto& [object, d] = moves[i];
        // With "delta" set, x and y are distances to travel, not destinations.
        TablePtr params = Table::of({{"x", d.x}, {"y", d.y}, {"delta", true}, {"time", kSlideTimeMs}});
        if (i + 1 == moves.size() && done)
            params->set("onComplete", Value([done](const Args&) -> Args {
                            done();
                            return {};
                        }));
        QVTransition::to(Value(object), params);
    }
}

// Loads at most one item and tells whether it did, so a caller that needs a gap filled repeats the
// call until it gives false. The deltas are subtracted from the group's bounds: with xMax 460 and
// deltaX 250 the end would stand at 210, and the next item is fetched if that is below screenRight
// + kLazyMargin. A delta of 0 loads nothing on its axis.
bool ScrollListItems::lazyLoad(double deltaX, double deltaY) {
    if (!lazy) return false;
    // Once every item is loaded the list stops being lazy, and this method does not make it lazy
    // again.
    lazy = numItemsLoaded < targetNumItems;
    if (!lazy) return false;
    // An infinite delta on the other axis must not turn into a NaN.
    const double dX = orientation.x == 0 ? 0 : deltaX * orientation.x;
    const double dY = orientation.y == 0 ? 0 : deltaY * orientation.y;
    const engine::Bounds b = contentBounds();
    const ScreenDimensions& screen = screenDimensions();

    const bool nearEnd = (dX != 0 && b.xMax - dX < screen.screenRight + kLazyMargin) ||
                         (dY != 0 && b.yMax - dY < screen.screenBottom + kLazyMargin);
    if (nearEnd && lowestItemLoaded + numItemsLoaded <= targetNumItems) {
        // The loaded range is contiguous: with lowestItemLoaded 3 and 4 items loaded, items 3 to 6
        // exist and 7 is next.
        const int index = lowestItemLoaded + numItemsLoaded;
        DisplayObjectPtr item = itemFromCallback(index, 1);
        ++numItemsLoaded;
        insertItem(index, 1, item, false, Insertion::LazyLater);
        return true;
    }
    const bool nearStart = (dX != 0 && b.xMin - dX > screen.screenLeft - kLazyMargin) ||
                           (dY != 0 && b.yMin - dY > screen.screenTop - kLazyMargin);
    // Reached only when nothing was loaded at the end, so the end has priority when both sides
    // need items.
    if (nearStart && lowestItemLoaded > 1) {
        --lowestItemLoaded;
        DisplayObjectPtr item = itemFromCallback(lowestItemLoaded, 1);
        ++numItemsLoaded;
        insertItem(lowestItemLoaded, 1, item, false, Insertion::LazyEarlier);
        return true;
    }
    return false;
}

void ScrollListItems::insertItem(int index, int section, const DisplayObjectPtr& item, bool animated) {
    insertItem(index, section, item, animated, Insertion::Added);
}

// Finds the new item's place, puts it there, and makes room by moving what follows. Bookkeeping
// that depends on final positions waits in the completion, which runs after the slides, or at once
// when nothing is animated.
void ScrollListItems::insertItem(int index, int section, const DisplayObjectPtr& item, bool animated,
                                 Insertion kind) {
    if (!haveRuntime()) animated = false;
    const int loaded = int(entries_.size());
    int position = loaded + 1;
    if (kind == Insertion::LazyEarlier) {
        position = 1;
    } else if (kind == Insertion::Added) {
        // The place is that of the first entry that has the same index and section, or that opens
        // the next section. With 3 items in section 1, adding (4, 1) finds no equal entry and
        // stops at item 1 of section 2. Without any match the item goes to the end.
        for (int i = 0; i < loaded; ++i) {
            const Entry& e = entries_[std::size_t(i)];
            if ((e.index == index && e.section == section) || (e.section == section + 1 && e.index == 1) ||
                (lazy && e.section == section && index <= lowestItemLoaded)) {
                position = i + 1;
                break;
            }
        }
    }

    // Measured where it stands now (the items group is not scaled by the list).
    const double w = item->contentWidth(), h = item->contentHeight();
    // The room the item takes along the list's axis: width 100 and xOffset 10 in a horizontal list
    // give (110, 0).
    const Point d{(w + xOffset) * orientation.x, (h + yOffset) * orientation.y};
    double x = 0, y = 0;
    // A new last item of a section whose place is the next section's first item stands right
    // after the section's last item, so that the next section's header, which moves on with the
    // items that follow, does not come to lie over it.
    const bool closesSection = kind == Insertion::Added && position > 1 && position <= loaded &&
                               entries_[std::size_t(position - 1)].section != section &&
                               entries_[std::size_t(position - 2)].section == section;
    if (closesSection || (position > loaded && loaded > 0)) {
        // Right after the item before its place.
        const DisplayObjectPtr& before = entries_[std::size_t(position - 2)].item;
        // Centre to centre: an item of width 60 after one of width 100 at 50, with xOffset 10,
        // stands at 50 + 50 + 30 + 10 = 140.
        x = before->x() + orientation.x * (before->contentWidth() / 2 + w / 2 + xOffset);
        y = before->y() + orientation.y * (before->contentHeight() / 2 + h / 2 + yOffset);
    } else if (position <= loaded) {
        const DisplayObjectPtr& p = entries_[std::size_t(position - 1)].item;
        // Lines up the starting edges with those of the item being displaced: if that one is 100
        // wide at 50, a new item 60 wide goes to 30, and both start at 0.
        x = p->x() + (w - p->contentWidth()) / 2;
        y = p->y() + (h - p->contentHeight()) / 2;
    } else {
        // Nothing to stand next to: the place of a first item at construction.
        x = orientation.x * (w / 2 + xOffset);
        y = orientation.y * (h / 2 + yOffset);
    }
    insertAt(position, item, index, section);
    item->setPosition(x, y);
    // The new item sits at position - 1 in the entries, so this looks at the entry right after it.
    const bool followerHasSameIndex =
        position < int(entries_.size()) && entries_[std::size_t(position)].index == index;

    // Holds the list weakly, because an animated slide may end after the list has been dropped.
    auto complete = [weak = std::weak_ptr<ScrollListItems>(selfItems()), item, d, index, section,
                     renumber = kind == Insertion::Added && followerHasSameIndex] {
        auto self = weak.lock();
        if (!self) return;
        if (renumber) {
            for (auto& e : self->entries_) {
                // Adding at index 2 to items 1, 2, 3 turns the old 2 and 3 into 3 and 4; the new
                // item itself is skipped by identity, as it already has its index.
                if (e.item != item && e.section == section && e.index >= index) {
                    ++e.index;
                    tellIndex(e.item, e.index, e.section);
                }
            }
        }
        self->overlay_->setWidth(self->overlay_->width() + d.x);
        self->overlay_->setHeight(self->overlay_->height() + d.y);
        self->rebuildPositions();
    };

    if (kind == Insertion::LazyEarlier) {
        // An earlier item steps back by its own room, so the items already on screen stay where
        // they are and the scrolling does not jump. This comes before the completion, which
        // records the positions.
        item->translate(-d.x, -d.y);
        complete();
        // The overlay has just grown at its far end; moving it back by the same amount makes it
        // cover the new first item.
        overlay_->translate(-d.x, -d.y);
        return;
    }

    // Every child after the new item moves by d, then the headers of sections 1 to S move back,
    // so that only the headers of later sections have moved.
    std::vector<std::pair<DisplayObjectPtr, Point>> moves;
    for (std::size_t i = std::size_t(position); i < entries_.size(); ++i)
        moves.emplace_back(entries_[i].item, d);
    moves.emplace_back(headerGroup_, d);
    for (const auto& h : headerEntries_)
        if (h.section <= section) moves.emplace_back(h.item, Point{-d.x, -d.y});
    slide(moves, animated, complete);
}

// Removes the first entry with this index and section; when there is none, nothing happens. An
// animated removal leaves the item in the entries until its animation has ended, then
// completeRemoval closes the gap.
void ScrollListItems::removeItem(int index, int section, bool animated,
                                 const ScrollListItemAnimation& animation) {
    DisplayObjectPtr item;
    for (const auto& e : entries_)
        if (e.index == index && e.section == section) {
            item = e.item;
            break;
        }
    if (!item) return;
    if (!haveRuntime()) animated = false;
    // Measured before any animation: once the item has shrunk to scale 0 its size would no longer
    // tell how far the others must move.
    const Point d{(item->contentWidth() + xOffset) * orientation.x,
                  (item->contentHeight() + yOffset) * orientation.y};
    // The removed item gets no "lost": the list locks on another one afterwards.
    if (focused_ == item) focused_ = nullptr;
    if (!animated) {
        completeRemoval(item, d, false);
        return;
    }
    auto done = [weak = std::weak_ptr<ScrollListItems>(selfItems()), item, d] {
        if (auto self = weak.lock()) self->completeRemoval(item, d, true);
    };
    if (animation) {
        // A custom animation must call the function it is given, otherwise the item is never taken
        // out of the list.
        animation(item, done);
    } else {
        QVTransition::to(Value(item), Table::of({{"xScale", 0},
                                                 {"yScale", 0},
                                                 {"time", kSlideTimeMs},
                                                 {"onComplete", Value([done](const Args&) -> Args {
                                                      done();
                                                      return {};
                                                  })}}));
    }
}

// Takes the item out, moves everything after it back by d and renumbers its section. The entries
// and the position arrays are corrected at once, even if the objects are still sliding.
void ScrollListItems::completeRemoval(const DisplayObjectPtr& item, Point d, bool animated) {
    const int position = positionOf(item.get());
    if (position == 0) return; // gone already (removed twice, or the list was rebuilt)
    if (!haveRuntime()) animated = false;
    // A copy, since the entry is erased below while its index and section are still needed.
    const Entry removed = entries_[std::size_t(position - 1)];
    // The item may have been focused again while its removal animation ran.
    if (focused_ == item) focused_ = nullptr;
    entries_.erase(entries_.begin() + (position - 1));
    item->removeSelf();

    std::vector<std::pair<DisplayObjectPtr, Point>> moves;
    const Point back{-d.x, -d.y};
    for (std::size_t i = std::size_t(position - 1); i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        moves.emplace_back(e.item, back);
        // Removing index 2 from 1, 2, 3, 4 turns 3 and 4 into 2 and 3; other sections keep their
        // numbers and only move.
        if (e.section == removed.section && e.index >= removed.index) {
            --e.index;
            tellIndex(e.item, e.index, e.section);
        }
    }
    for (const auto& h : headerEntries_)
        if (h.section > removed.section) moves.emplace_back(h.item, back);

    // The recorded positions are shifted by arithmetic instead of being read from the items,
    // because the slides below have not moved them yet.
    const auto at = std::size_t(position - 1);
    if (at < itemsXPositions.size()) itemsXPositions.erase(itemsXPositions.begin() + long(at));
    if (at < itemsYPositions.size()) itemsYPositions.erase(itemsYPositions.begin() + long(at));
    for (std::size_t i = at; i < itemsXPositions.size(); ++i)
        itemsXPositions[i] -= d.x;
    for (std::size_t i = at; i < itemsYPositions.size(); ++i)
        itemsYPositions[i] -= d.y;
    overlay_->setWidth(overlay_->width() - d.x);
    overlay_->setHeight(overlay_->height() - d.y);

    auto weak = std::weak_ptr<ScrollListItems>(selfItems());
    if (!animated) {
        slide(moves, false, nullptr);
        // getClosestItem gives 0 for an empty list, which then stays without focus. The nil
        // argument makes the list jump without a slide.
        if (int closest = getClosestItem()) focusPosition(closest, Value());
        return;
    }
    // The focus waits for the slides to end, so that the list locks on items that are at rest.
    slide(moves, true, [weak] {
        if (auto self = weak.lock()) self->lockOnClosestItem();
    });
}

// ---- focus ---------------------------------------------------------------------------------------

DisplayObjectPtr ScrollListItems::lookUp(int number, bool relative) {
    // Remembered because lazyLoad can clear the flag during the loops, while the number must still
    // be converted the way it was understood at the start.
    const bool wasLazy = lazy;
    // A relative number is an index of the whole list; otherwise it counts from the first loaded
    // item. With lowestItemLoaded 5, a plain 1 means item 5.
    const int wanted = (relative || !lazy) ? number : number + lowestItemLoaded - 1;
    const double forward = kInfinity;
    // An infinite delta puts the end of the list before any screen edge, so each call loads the
    // next item at the end and none at the start. The negative delta in the second loop does the
    // opposite.
    while (lazy && wanted > lowestItemLoaded + numItemsLoaded - 1) {
        if (!lazyLoad(orientation.x != 0 ? forward : 0, orientation.y != 0 ? forward : 0)) break;
    }
    while (lazy && wanted < lowestItemLoaded) {
        if (!lazyLoad(orientation.x != 0 ? -forward : 0, orientation.y != 0 ? -forward : 0)) break;
    }
    // Loading at the start lowers lowestItemLoaded, so the position is worked out only now: when
    // wanted is 2 and loading has gone down from 5 to 2, the item is at position 1.
    return itemAt(wasLazy ? wanted - (lowestItemLoaded - 1) : number);
}

// In a list with sections targetNumItems is the number of sections, so the second half of the
// range test also lets every item through: with 3 sections of 4 items, number 10 is accepted. A
// number out of range raises an assertion.
void ScrollListItems::focusOnItem(int number, const Value& animated, bool relative) {
    // Beyond targetNumItems, a list that is fully loaded also accepts the positions of items
    // added since it was built.
    const bool inRange = number > 0 && (number <= targetNumItems || (!lazy && number <= numLoadedItems()));
    if (!inRange) raiseAssertion(" Index out of bounds");
    DisplayObjectPtr item = lookUp(number, relative);
    if (!item) raiseAssertion(" Index out of bounds");
    focusObject(item, animated);
}

void ScrollListItems::focusOnItem(const DisplayObjectPtr& item, const Value& animated) {
    if (!item || positionOf(item.get()) == 0)
        raiseError(kUnit, "focusOnItem", "the object to focus is not a loaded item of the list");
    focusObject(item, animated);
}

// Takes a position among the loaded items and, unlike focusOnItem, does nothing when there is no
// such item.
void ScrollListItems::focusPosition(int position, const Value& animated) {
    if (DisplayObjectPtr item = lookUp(position, false)) focusObject(item, animated);
}

void ScrollListItems::cancelFocusSlide() {
    // The handle is weak and may outlive its transition, so only a slide that still exists and is
    // active gets cancelled.
    if (engine::TransitionHandlePtr slide = focusSlide_.lock()) {
        if (slide->isActive() && haveRuntime()) QVTransition::cancel(Value(slide));
    }
    focusSlide_.reset();
}

void ScrollListItems::loseFocus() {
    if (!focused_) return;
    // The focus is cleared and remembered as the last one before the event goes out, so a listener
    // that reads the list finds no focused item.
    DisplayObjectPtr old = std::move(focused_);
    focused_ = nullptr;
    lastFocus_ = old;
    dispatchFocus(old, "lost");
}

// Moves the group so that the item stands at (centerX, centerY), loading what the move will
// uncover first. The order of the events is "lost" on the old item, then "got" on the new one.
void ScrollListItems::focusObject(const DisplayObjectPtr& item, const Value& animated) {
    // Focusing the focused item again does nothing: no event is sent and the list is not moved
    // back to its centre.
    if (focused_ == item) return;
    loseFocus();

    const double fx = orientation.x, fy = orientation.y;
    // The distance from the target to the current place: with the list and centerX at 160 and an
    // item at 250, the target is -90 and dx is 250. lazyLoad thus tests the bounds as they will be
    // after the move.
    const double dx = (x() - (centerX - item->x())) * fx, dy = (y() - (centerY - item->y())) * fy;
    while (lazyLoad(dx, dy)) {
    }
    double destX = centerX - item->x(), destY = centerY - item->y();
    if (disableFocus) {
        // The borders are content coordinates; the items group stands in the list's.
        auto list = parent();
        auto toList = [&](double cx, double cy) {
            return list ? list->contentToLocal(cx, cy) : Point{cx, cy};
        };
        if (border.left && border.right) {
            // Keeps the list from leaving a gap at either border: with borders 0 and 300 and a
            // width of 1000 the destination is held between -700 and 0. A list shorter than that
            // space ends up on the left border, because the outer min decides.
            const double l = toList(*border.left, 0).x, r = toList(*border.right, 0).x;
            destX = std::min(l, std::max(r - contentWidth(), destX));
        }
        if (border.top && border.bottom) {
            const double t = toList(0, *border.top).y, b = toList(0, *border.bottom).y;
            destY = std::min(t, std::max(b - contentHeight(), destY));
        }
    }

    cancelFocusSlide();
    double time = 0;
    // A number is the slide's time in milliseconds, another true value means the usual time, and
    // nil, false or 0 jump.
    if (animated.isNumber())
        time = animated.asNumber();
    else if (animated.truthy())
        time = kFocusTimeMs;
    if (time > 0 && haveRuntime())
        focusSlide_ =
            QVTransition::to(Value(self()), Table::of({{"x", destX}, {"y", destY}, {"time", time}}));
    else
        setPosition(destX, destY);

    // The focus changes as soon as the slide starts, not when it arrives.
    focused_ = item;
    dispatchFocus(item, "got");
}

// Gives the position of the loaded item nearest to the focus point, or 0 when there are no items.
// With items at 50, 150 and 250 and x() - centerX at -160 the distances are 110, 10 and 90, so the
// result is 2.
int ScrollListItems::getClosestItem() const {
    const std::vector<double>& p = orientation.x != 0 ? itemsXPositions : itemsYPositions;
    if (p.empty()) return 0;
    const double c = orientation.x != 0 ? x() - centerX : y() - centerY;
    double best = std::abs(p[0] + c);
    std::size_t reached = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const double distance = std::abs(p[i] + c);
        // Positions grow along the list, so once the distance rises no later item can be nearer.
        // An equal distance goes on, which lets the later of two equally near items win.
        if (distance > best) break;
        best = distance;
        reached = i;
    }
    return int(reached + 1);
}

int ScrollListItems::lockOnClosestItem() {
    const int closest = getClosestItem();
    if (closest > 0) focusPosition(closest, Value(true));
    return closest;
}

// At either end of the loaded items nothing happens, and the caller still has to lock on
// something.
void ScrollListItems::lockOnNextItem(int closest, bool right) {
    if (right && closest < numLoadedItems())
        focusPosition(closest + 1, Value(true));
    else if (!right && closest > 1)
        focusPosition(closest - 1, Value(true));
}

DisplayObjectPtr ScrollListItems::getItemUnderEvent(const TablePtr& event) const {
    if (!event) return nullptr;
    const Point p{event->get("x").numberOr(0), event->get("y").numberOr(0)};
    // Items are tried before headers, so an item wins where the two overlap.
    for (const auto& e : entries_)
        if (e.item->contentBounds().contains(p)) return e.item;
    for (const auto& h : headerEntries_)
        if (h.item->contentBounds().contains(p)) return h.item;
    return nullptr;
}

// ---- free mode -----------------------------------------------------------------------------------

void ScrollListItems::moveGroup(double dx, double dy, std::optional<double> minBorder,
                                std::optional<double> maxBorder) {
    // Loading comes first, so the bounds below include the items that the move brings in.
    while (lazyLoad(dx, dy)) {
    }
    if (!isOnDisplay()) return;
    const engine::Bounds b = contentBounds();
    if (b.empty()) return;
    const bool bothBorders = minBorder && maxBorder;
    if (dx != 0) {
        // Content that already fits between both borders has nowhere to go, so a running inertia
        // ends too.
        if (bothBorders && *minBorder <= b.xMin && b.xMax <= *maxBorder) {
            stopMovementWithSpeed();
            return;
        }
        // With xMax 500, maxBorder 480 and dx -50 the end would land on 450, so dx becomes -20.
        if (maxBorder && b.xMax + dx < *maxBorder) dx = *maxBorder - b.xMax;
        // With xMin -10, minBorder 0 and dx 30 the start would land on 20, so dx becomes 10.
        // Coming last, this border has the final say.
        if (minBorder && b.xMin + dx > *minBorder) dx = *minBorder - b.xMin;
    }
    if (dy != 0) {
        if (bothBorders && *minBorder <= b.yMin && b.yMax <= *maxBorder) {
            stopMovementWithSpeed();
            return;
        }
        if (maxBorder && b.yMax + dy < *maxBorder) dy = *maxBorder - b.yMax;
        if (minBorder && b.yMin + dy > *minBorder) dy = *minBorder - b.yMin;
    }
    translate(dx, dy);
}

void ScrollListItems::startMovementWithSpeed(double vx, double vy, std::optional<double> minBorder,
                                             std::optional<double> maxBorder) {
    // The old movement must stop before the listener is replaced below, because the listener is
    // removed from the runtime by its value.
    stopMovementWithSpeed();
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return;
    Inertia inertia;
    inertia.vx = vx;
    inertia.vy = vy;
    inertia.minBorder = minBorder;
    inertia.maxBorder = maxBorder;
    inertia_ = std::move(inertia);
    // Holds the list weakly, so a running movement does not keep a dropped list alive.
    inertiaFrames_.setListener(Value([weak = std::weak_ptr<ScrollListItems>(selfItems())](const Args&) -> Args {
        if (auto self = weak.lock()) self->inertiaStep();
        return {};
    }));
    inertiaFrames_.listenTo(*runtime);
}

// Can be called at any time: without a running movement it does nothing. moveGroup also calls it
// from within a step.
void ScrollListItems::stopMovementWithSpeed() {
    if (!inertia_) return;
    inertia_.reset();
    inertiaFrames_.stop();
}

void ScrollListItems::inertiaStep() {
    if (!inertia_) return;
    // The speeds are distances per frame and shrink by kFriction each time. The movement ends when
    // both are below kMinimumSpeed or the list has left the display.
    if (!isOnDisplay() ||
        (std::abs(inertia_->vx) < kMinimumSpeed && std::abs(inertia_->vy) < kMinimumSpeed)) {
        stopMovementWithSpeed();
        return;
    }
    // Copied first, because moveGroup may end the movement and clear inertia_ while it runs.
    const double vx = inertia_->vx, vy = inertia_->vy;
    moveGroup(vx, vy, inertia_->minBorder, inertia_->maxBorder);
    if (!inertia_) return; // the content fits between the borders
    inertia_->vx *= kFriction;
    inertia_->vy *= kFriction;
}

// ---- touches -------------------------------------------------------------------------------------

bool ScrollListItems::touch(const TablePtr& event) {
    if (!event) return false;
    const std::string phase = event->get("phase").stringOr("");
    const int id = int(event->get("id").numberOr(0));
    const double ex = event->get("x").numberOr(0), ey = event->get("y").numberOr(0);
    const double fx = orientation.x, fy = orientation.y;

    if (phase == "began") {
        // The overlay claims the touch, so its later phases arrive here even when the finger
        // leaves the list.
        if (overlay_) overlay_->setFocus(id);
        touchPoint_ = Point{ex, ey};
        downPoint_ = Point{ex, ey};
        downTime_ = event->get("time").numberOr(0);
        dragging_ = false;
        // Putting a finger down stops a list that is still rolling.
        if (disableFocus) stopMovementWithSpeed();
        return false;
    }
    if (phase == "moved") {
        if (overlay_) overlay_->setFocus(id);
        Point step{0, 0};
        // A move that no "began" preceded has no reference point, so it makes no step and cannot
        // start a drag.
        if (touchPoint_)
            step = Point{(ex - touchPoint_->x) * fx, (ey - touchPoint_->y) * fy};
        else
            dragging_ = false;
        lazyLoad(step.x, step.y);
        // touchPoint_ advances only during a drag, so small moves add up until they pass the
        // threshold together. Once a drag has started, even the smallest step is followed.
        if (std::abs(along(step.x, step.y)) > kMoveThreshold) dragging_ = true;
        if (dragging_) {
            const engine::Bounds b = contentBounds();
            // A step that would bring an end of the list to its border or past it is dropped
            // whole, not shortened: with xMin -5 and a left border of 0, a step of 10 leaves the
            // list at -5.
            if ((step.x > 0 && border.left && b.xMin + step.x >= *border.left) ||
                (step.x < 0 && border.right && b.xMax + step.x <= *border.right))
                step.x = 0;
            if ((step.y > 0 && border.top && b.yMin + step.y >= *border.top) ||
                (step.y < 0 && border.bottom && b.yMax + step.y <= *border.bottom))
                step.y = 0;
            // The finger takes over from a focus slide still under way.
            cancelFocusSlide();
            translate(step.x, step.y);
            touchPoint_ = Point{ex, ey};
            // A drag gives up the focus, and the release then sees that a new item has to be
            // locked on.
            loseFocus();
        }
        return dragging_;
    }
    if (phase != "ended" && phase != "cancelled") return dragging_;

    touchPoint_.reset();
    // The touch focus is released only if the overlay still holds it, as another object may have
    // taken it meanwhile.
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && runtime->focusOf(id) == overlay_)
        runtime->setFocus(nullptr, id);
    const bool wasDrag = dragging_;
    dragging_ = false;
    if (!wasDrag) {
        // A touch that never became a drag is a tap: its final event is passed on to the item or
        // header beneath it.
        if (DisplayObjectPtr item = getItemUnderEvent(event)) item->dispatchEvent(event);
        return false;
    }
    const double duration = event->get("time").numberOr(0) - downTime_;
    // Measured from where the finger went down, not from the last step.
    const double travelled = along((ex - downPoint_.x) * fx, (ey - downPoint_.y) * fy);
    if (!disableFocus) {
        const int closest = getClosestItem();
        // A quick, short flick can end with the previously focused item still nearest, which would
        // snap the list back. In that case it goes on to the neighbour instead: a movement towards
        // the start (negative) shows the next item.
        if (duration < kFlickTimeMs && std::abs(travelled) > kMoveThreshold && closest > 0 &&
            itemAt(closest) == lastFocus_.lock())
            lockOnNextItem(closest, travelled < 0);
        // Covers the slow drags, the flicks that already reached another item and the flicks at
        // the end of the list.
        if (!focused_) lockOnClosestItem();
    } else if (duration > 0) {
        // A release with no time elapsed gives no finite speed, and no inertia.
        const double seconds = duration / 1000;
        // The mean speed of the whole touch: 200 units in 250 ms are 800 per second, which
        // kReleaseSpeedDivisor turns into the distance per frame.
        startMovementWithSpeed((ex - downPoint_.x) / seconds / kReleaseSpeedDivisor * fx,
                               (ey - downPoint_.y) / seconds / kReleaseSpeedDivisor * fy, minBorder(),
                               maxBorder());
    }
    return true;
}

// ---- the list ------------------------------------------------------------------------------------

void ScrollList::focusOnItem(int index, const Value& animated) {
    // While the list is lazy the number is an index of the whole list; once all is loaded it is a
    // position among the loaded items.
    items_->focusOnItem(index, animated, items_->lazy);
}

void ScrollList::focusOnItem(const DisplayObjectPtr& item, const Value& animated) {
    items_->focusOnItem(item, animated);
}

void ScrollList::addItemToList(int index, int section, const DisplayObjectPtr& item, bool animated,
                               const ScrollListItemAnimation& animation) {
    if (!item) raiseError(kUnit, "addItemToList", "no item to add");
    // Inserted before anything else, since focusOnItem below raises an error for an object that is
    // not in the list. The room made is the item's size at this moment, before the animation
    // scales it.
    items_->insertItem(index, section, item, animated);
    if (animated && haveRuntime()) {
        if (animation)
            animation(item, [] {});
        else
            QVTransition::to(
                Value(item),
                Table::of({{"xScale", 1}, {"yScale", 1}, {"time", ScrollListItems::kSlideTimeMs}}));
    }
    // The list jumps to the new item without a slide. With disableFocus it stays where it is.
    if (!items_->disableFocus) items_->focusOnItem(item, Value());
}

void ScrollList::addItemToList(int index, const DisplayObjectPtr& item, bool animated,
                               const ScrollListItemAnimation& animation) {
    addItemToList(index, 1, item, animated, animation);
}

void ScrollList::removeItemFromList(int index, int section, bool animated,
                                    const ScrollListItemAnimation& animation) {
    items_->removeItem(index, section, animated, animation);
}

void ScrollList::removeItemFromList(int index, bool animated, const ScrollListItemAnimation& animation) {
    items_->removeItem(index, 1, animated, animation);
}

void ScrollList::alignWithMinBorder() {
    const engine::Bounds b = items_->contentBounds();
    // Only borders that were given are aligned, and the bounds read above serve both axes, since
    // each move changes just one of them.
    if (items_->border.left) items_->translate(*items_->border.left - b.xMin, 0);
    if (items_->border.top) items_->translate(0, *items_->border.top - b.yMin);
}

void ScrollList::alignWithMaxBorder() {
    const engine::Bounds b = items_->contentBounds();
    if (items_->border.right) items_->translate(*items_->border.right - b.xMax, 0);
    if (items_->border.bottom) items_->translate(0, *items_->border.bottom - b.yMax);
}

void ScrollList::moveGroup(double dx, double dy) {
    items_->moveGroup(dx, dy, items_->minBorder(), items_->maxBorder());
}

Value ScrollList::get(std::string_view key) const {
    if (key == "itemsGroup") return Value(items_);
    return engine::Group::get(key);
}

// ---- construction --------------------------------------------------------------------------------

ScrollListPtr QVScrollList::newHorizontalScrollList(const TablePtr& params) {
    return build(params, true);
}

ScrollListPtr QVScrollList::newVerticalScrollList(const TablePtr& params) {
    return build(params, false);
}

namespace {

void writePositional(const TablePtr& params, int numItems, const Value& itemCallback,
                     const Value& scrollMaskFile, bool disableFocus, const char* operation) {
    if (!params) raiseError(kUnit, operation, "the parameter record is required with positional arguments");
    // The positional arguments overwrite equally named fields of the caller's own record.
    params->set("numItems", numItems);
    params->set("itemCallback", itemCallback);
    params->set("scrollMaskFile", scrollMaskFile);
    params->set("disableFocus", disableFocus);
}

} // namespace

ScrollListPtr QVScrollList::newHorizontalScrollList(int numItems, const Value& itemCallback,
                                                    const Value& scrollMaskFile, const TablePtr& params,
                                                    bool disableFocus) {
    writePositional(params, numItems, itemCallback, scrollMaskFile, disableFocus, "newHorizontalScrollList");
    return build(params, true);
}

ScrollListPtr QVScrollList::newVerticalScrollList(int numItems, const Value& itemCallback,
                                                  const Value& scrollMaskFile, const TablePtr& params,
                                                  bool disableFocus) {
    writePositional(params, numItems, itemCallback, scrollMaskFile, disableFocus, "newVerticalScrollList");
    return build(params, false);
}

// Builds the whole list in an order that matters: items first, then headers and overlay, then the
// position, and lazy loading and focus last, as these need all the rest.
ScrollListPtr QVScrollList::build(const TablePtr& params, bool horizontal) {
    if (!params) raiseAssertion("Error: missing input arguments!");
    // Written into the caller's record, as are the defaults below, so a record used for a second
    // list arrives with them already filled in.
    params->set("orientation", Value(Table::of({{"x", horizontal ? 1 : 0}, {"y", horizontal ? 0 : 1}})));
    const Value numItemsValue = params->get("numItems"), callback = params->get("itemCallback");
    const Value cxValue = params->get("centerX"), cyValue = params->get("centerY");
    if (!numItemsValue.isNumber() || !callback.isFunction() || !cxValue.isNumber() || !cyValue.isNumber())
        raiseAssertion("Error: missing input arguments!");
    QVTable::insertDefaultKeys(params, Table::of({{"initialFocus", 1},
                                                  {"disableFocus", false},
                                                  {"disableLazy", false},
                                                  {"xOffset", 0},
                                                  {"yOffset", 0},
                                                  {"headerPreviousOffSet", 0},
                                                  {"headerNextOffSet", 0}}));
    // A fraction is cut off (3.7 gives 3) and a negative number gives an empty list.
    const int numItems = std::max(0, int(numItemsValue.asNumber()));
    const double cx = cxValue.asNumber(), cy = cyValue.asNumber();
    const double gapX = params->get("xOffset").numberOr(0), gapY = params->get("yOffset").numberOr(0);
    // The initial focus needs an existing item: one outside the list is held to its ends.
    const int initialFocus =
        std::clamp(int(params->get("initialFocus").numberOr(1)), 1, std::max(1, numItems));

    auto list = std::make_shared<ScrollList>(ScrollList::Key{});
    engine::insertIntoParentOrStage(nullptr, list);
    auto items = std::make_shared<ScrollListItems>(ScrollListItems::Key{});
    list->engine::Group::insert(items);
    list->items_ = items;
    // Needed even without sections, because insertItem moves the header group along in every list.
    items->headerGroup_ = std::make_shared<engine::Group>();

    ScrollListItems& g = *items;
    g.orientation = horizontal ? ScrollListItems::Orientation{1, 0} : ScrollListItems::Orientation{0, 1};
    g.border.left = engine::numberField(params, "leftBorder");
    g.border.right = engine::numberField(params, "rightBorder");
    g.border.top = engine::numberField(params, "topBorder");
    g.border.bottom = engine::numberField(params, "bottomBorder");
    g.disableFocus = params->get("disableFocus").truthy();
    g.centerX = cx;
    g.centerY = cy;
    g.numItemsLoaded = numItems;
    g.lowestItemLoaded = 1;
    g.targetNumItems = numItems;
    // Lazy is the default and takes precedence: the section callbacks are used only when
    // disableLazy is set.
    g.lazy = !params->get("disableLazy").truthy();
    g.itemCallback_ = callback;

    double cursorX = 0, cursorY = 0;
    const Value headerCallback = params->get("sectionHeaderCallback");
    const Value sizeCallback = params->get("sectionSizeCallback");
    if (g.lazy) {
        g.numItemsLoaded = 0;
        const ScreenDimensions& screen = screenDimensions();
        // Starts at the initial focus, not at item 1, and stops after the first item that passes
        // the screen's edge. Earlier items are added by the lazyLoad loops at the end.
        for (int i = initialFocus; i <= numItems; ++i) {
            g.placeAtCursor(g.itemFromCallback(i, 1), cursorX, cursorY, i, 1, gapX, gapY);
            ++g.numItemsLoaded;
            const engine::Bounds b = g.contentBounds();
            if (b.xMax > screen.screenRight || b.yMax > screen.screenBottom) break;
        }
        g.lowestItemLoaded = initialFocus;
    } else if (headerCallback.isFunction() && sizeCallback.isFunction()) {
        const double before = params->get("headerPreviousOffSet").numberOr(0);
        const double after = params->get("headerNextOffSet").numberOr(0);
        // Here numItems is the number of sections, and item indexes start again at 1 in each of
        // them.
        for (int s = 1; s <= numItems; ++s) {
            DisplayObjectPtr header = headerCallback.call1({Value(s)}).asObjectOf<engine::DisplayObject>();
            if (!header)
                raiseError(kUnit, "sectionHeaderCallback",
                           "the section header callback gave no display object for section " +
                               std::to_string(s));
            const Value countValue = sizeCallback.call1({Value(s)});
            if (!countValue.isNumber())
                raiseError(kUnit, "sectionSizeCallback",
                           "the section size callback gave no number for section " + std::to_string(s));
            g.headerGroup_->insert(header);
            tellIndex(header, s, s);
            g.headerEntries_.push_back({header, s, s});
            const double w = header->contentWidth(), h = header->contentHeight();
            double hx = 0, hy = 0;
            if (g.orientation.x != 0) {
                // With the cursor at 0, width 40, headerPreviousOffSet 5 and headerNextOffSet 10,
                // the header stands at 25 and the items start from 50. The first offset shifts
                // only the header, not what follows.
                hx = cursorX + w / 2 + before;
                cursorX += w + after;
            }
            if (g.orientation.y != 0) {
                hy = cursorY + h / 2 + before;
                cursorY += h + after;
            }
            header->setPosition(hx, hy);
            // A size of 0 or less leaves the header without items.
            const int count = std::max(0, int(countValue.asNumber()));
            for (int i = 1; i <= count; ++i)
                g.placeAtCursor(g.itemFromCallback(i, s), cursorX, cursorY, i, s, gapX, gapY);
        }
    } else {
        for (int i = 1; i <= numItems; ++i)
            g.placeAtCursor(g.itemFromCallback(i, 1), cursorX, cursorY, i, 1, gapX, gapY);
    }

    // Added after the items, so that an item's child position stays equal to its place in the
    // entries and the headers are drawn over the items.
    g.engine::Group::insert(g.headerGroup_);
    // insertItem reads these, so they must be set before the lazy loading below.
    g.xOffset = gapX;
    g.yOffset = gapY;

    // One invisible overlay over every item takes the list's touches.
    const engine::Bounds b = g.localBounds();
    const double ow = b.empty() ? 0 : b.width(), oh = b.empty() ? 0 : b.height();
    g.overlay_ = std::make_shared<engine::Rect>(ow, oh);
    // Anchored at its top left corner, so a change of width or height moves only its far edge.
    g.overlay_->setAnchor(0, 0);
    g.overlay_->setPosition(b.empty() ? 0 : b.xMin, b.empty() ? 0 : b.yMin);
    g.overlay_->setVisible(false);
    g.overlay_->setTouchableWhileHidden(true);
    g.engine::Group::insert(g.overlay_);
    // The overlay belongs to the items group, so a strong reference in its listener would form a
    // cycle and keep the list alive.
    g.overlay_->addEventListener("touch",
                                 Value([weak = std::weak_ptr<ScrollListItems>(items)](const Args& a) {
                                     auto self = weak.lock();
                                     if (!self || a.empty()) return Args{false};
                                     return Args{self->touch(a[0].tableOr())};
                                 }));

    g.setPosition(cx, cy);

    const Value maskFile = params->get("scrollMaskFile");
    // Without a file name, or when no mask can be made from it, the list stays unmasked.
    if (maskFile.isString()) {
        if (engine::ImageMaskPtr mask = engine::newMask(maskFile.asString())) {
            mask->maskX = cx;
            mask->maskY = cy;
            list->setMask(mask);
        }
    }

    const ScreenDimensions& screen = screenDimensions();
    // Loads enough for a move of half a screen either way. This has to wait for the overlay, which
    // insertItem resizes with each item.
    while (g.lazyLoad(screen.screenWidth / 2, screen.screenHeight / 2)) {
    }
    while (g.lazyLoad(-screen.screenWidth / 2, -screen.screenHeight / 2)) {
    }

    // An empty list has nothing to focus and would raise an error. If the loops above loaded
    // everything, the list is no longer lazy, but then its first loaded item is item 1 and index
    // and position agree.
    if (g.numLoadedItems() > 0) g.focusOnItem(initialFocus, Value(), g.lazy);
    return list;
}

} // namespace qv
