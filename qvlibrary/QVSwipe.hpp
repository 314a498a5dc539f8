#pragma once
// Swipe detection for any display object: a touch that ends fast enough along an axis, or moves
// past a set distance, dispatches the event "swipe" {direction = "left", "right", "up" or "down",
// and every field of the touch event} on the object.
//
// Parameters of addSwipeEventListener (an absent record counts as empty; the caller's record
// receives the defaults): speedSensitivity 100 (least speed along an axis, units per second, at
// the touch's end), xLimit and yLimit infinity (travel beyond which a move swipes at once).
//
// Travel is measured from the touch's start position, time from its began on the object (or its
// first move there). Both axes are tried within one event, the horizontal first, so one event
// can swipe twice. After the first swipe of a touch the rest of it is ignored (a two-state
// machine: "kSwipeStateBegan" --"kSwipeInputEnd"--> "kSwipeStateEnded" --"kSwipeInputBegin"-->
// "kSwipeStateBegan"). A touch that ends in the millisecond it began is infinitely fast along an
// axis it travelled and does not swipe along an axis it did not. A cancelled touch swipes
// nothing. The listener never consumes a touch event.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/QVStateMachine.hpp"

namespace qv {

inline constexpr const char* kSwipeStateBegan = "kSwipeStateBegan";
inline constexpr const char* kSwipeStateEnded = "kSwipeStateEnded";
inline constexpr const char* kSwipeInputBegin = "kSwipeInputBegin";
inline constexpr const char* kSwipeInputEnd = "kSwipeInputEnd";

struct QVSwipe {
    /// Installs the listener; nothing when the object has one already (the new parameters are
    /// then ignored).
    static void addSwipeEventListener(const engine::DisplayObjectPtr& object,
                                      const engine::TablePtr& params = nullptr);
    /// Removes the listener; nothing when the object has none.
    static void removeSwipeEventListener(const engine::DisplayObjectPtr& object);
    /// The object's installed touch listener (`swipeEventListener`), or nil.
    static engine::Value swipeEventListener(const engine::DisplayObject& object);
    /// The states and inputs every swipe listener's machine shares.
    static const StateMachineDefinitionPtr& definition();
};

} // namespace qv
