#pragma once
// Inspection of the event listeners registered on a display object, for debugging. A display
// object's listeners for one event name are function listeners (called with the event) and object
// listeners (tables or engine objects whose function named after the event is called); these
// functions look at both kinds. A null object has no listeners.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <string>
#include <vector>

namespace qv {

/// Whether the object has at least one function or object listener for `eventName`.
bool hasListenerForEvent(const engine::DisplayObjectPtr& object, const std::string& eventName);
/// Whether `listener` listens to `eventName` on the object: looked for among the function
/// listeners when it is a function, among the object listeners when it is a table or an object.
bool isListenerOnObject(const engine::DisplayObjectPtr& object, const std::string& eventName,
                        const engine::Value& listener);
/// A new list: the object's function listeners for `eventName`, then its object listeners,
/// each kind in the order it was added.
std::vector<engine::Value> getListenersForEvent(const engine::DisplayObjectPtr& object,
                                                const std::string& eventName);

} // namespace qv
