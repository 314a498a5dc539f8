#pragma once
// Named-event listeners, shared by display objects and the runtime.
//
// A listener is a function value, called with the event table, or a table (or object) holding a
// function under the event's name, called with (listener, event). Listeners run in the order they
// were added; the first one that answers a true value ends the dispatch, and that value is the
// dispatch's answer. A listener removed during a dispatch is not called after its removal.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.hpp"

namespace engine {

class EventDispatcher {
public:
    /// Adds a listener; adding the same listener twice for one name does nothing.
    void addEventListener(const std::string& name, const Value& listener);
    /// Removes a listener; false when it was not listening.
    bool removeEventListener(const std::string& name, const Value& listener);
    bool hasEventListener(const std::string& name) const;
    /// The listeners of one event name, in call order.
    std::vector<Value> eventListeners(const std::string& name) const;
    /// The event names that have listeners, in the order they first got one.
    std::vector<std::string> listenedEventNames() const;
    void removeAllEventListeners();

    /// Dispatches `event` (its field "name" picks the listeners). Gives the first true answer, or nil.
    Value dispatchEvent(const TablePtr& event);
    /// The same dispatch with each listener called through `call` (given the listener, the
    /// event name and the event), e.g. to catch what one listener throws and go on with the next.
    using ListenerCall =
        std::function<Value(const Value& listener, const std::string& name, const TablePtr& event)>;
    Value dispatchEventThrough(const TablePtr& event, const ListenerCall& call);

private:
    struct Entry {
        Value listener;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
    std::vector<std::string> order_;
};

/// Calls one listener as the dispatcher would (function, or table/object method named `name`).
Value callListener(const Value& listener, const std::string& name, const TablePtr& event);

/// Makes an event table {name = name} with the given extra fields.
TablePtr makeEvent(std::string_view name, std::initializer_list<std::pair<Value, Value>> fields = {});

} // namespace engine
