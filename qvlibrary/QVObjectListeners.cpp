/*
 * Reads an event's listeners from a display object and answers three questions about them without
 * changing anything. The list grouped by kind is built in one place, and the yes-or-no test only
 * checks that this list is not empty, while the search for one listener works on the object's own
 * list.
 */
#include "qvlibrary/QVObjectListeners.hpp"

#include <algorithm>

namespace qv {

namespace {

bool isObjectListener(const engine::Value& listener) {
    return listener.isTable() || listener.isObject();
}

} // namespace

bool hasListenerForEvent(const engine::DisplayObjectPtr& object, const std::string& eventName) {
    return !getListenersForEvent(object, eventName).empty();
}

bool isListenerOnObject(const engine::DisplayObjectPtr& object, const std::string& eventName,
                        const engine::Value& listener) {
    if (!object || !(listener.isFunction() || isObjectListener(listener))) return false;
    const std::vector<engine::Value> listeners = object->events().eventListeners(eventName);
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

std::vector<engine::Value> getListenersForEvent(const engine::DisplayObjectPtr& object,
                                                const std::string& eventName) {
    // Two lists keep the kinds apart and keep the order within each: table A, function f, function
    // g comes out as f, g, A.
    std::vector<engine::Value> functions, objects;
    if (!object) return functions;
    for (const engine::Value& listener : object->events().eventListeners(eventName)) {
        if (listener.isFunction())
            functions.push_back(listener);
        else if (isObjectListener(listener))
            objects.push_back(listener);
    }
    functions.insert(functions.end(), objects.begin(), objects.end());
    return functions;
}

} // namespace qv
