/*
 * Keeps a list of listeners for each event name and calls them in turn until one gives a true
 * answer. The lists hold shared entries, so a dispatch can walk its own copy while listeners add
 * or remove others. A removal reaches such a running dispatch through the entry's removed flag,
 * which the copy shares. The map has no order of its own, so the names are also kept in order_,
 * and both must change together.
 */
#include "engine/core/Events.hpp"

#include <algorithm>

namespace engine {

void EventDispatcher::addEventListener(const std::string& name, const Value& listener) {
    if (listener.isNil()) return;
    auto& list = listeners_[name];
    for (const auto& e : list) {
        if (e->listener == listener) return;
    }
    if (list.empty() && std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    // A listener removed and added again during a dispatch gets a new entry here, so the running
    // dispatch does not call it.
    list.push_back(std::make_shared<Entry>(Entry{listener}));
}

bool EventDispatcher::removeEventListener(const std::string& name, const Value& listener) {
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return false;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        // The flag is set before the erase because a running dispatch may still hold this entry in
        // its snapshot.
        if ((*e)->listener == listener) {
            (*e)->removed = true;
            list.erase(e);
            if (list.empty()) {
                // This destroys the vector that list refers to, so nothing may use list
                // afterwards.
                listeners_.erase(it);
                order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
            }
            return true;
        }
    }
    return false;
}

bool EventDispatcher::hasEventListener(const std::string& name) const {
    auto it = listeners_.find(name);
    return it != listeners_.end() && !it->second.empty();
}

std::vector<Value> EventDispatcher::eventListeners(const std::string& name) const {
    std::vector<Value> out;
    if (auto it = listeners_.find(name); it != listeners_.end()) {
        for (const auto& e : it->second) out.push_back(e->listener);
    }
    return out;
}

std::vector<std::string> EventDispatcher::listenedEventNames() const { return order_; }

void EventDispatcher::removeAllEventListeners() {
    for (auto& [name, list] : listeners_) {
        // Clearing the map alone would not stop a running dispatch, which still holds these
        // entries.
        for (auto& e : list) e->removed = true;
    }
    listeners_.clear();
    order_.clear();
}

Value callListener(const Value& listener, const std::string& name, const TablePtr& event) {
    if (listener.isFunction()) return listener.call1({event});
    Value method;
    if (listener.isTable()) method = listener.asTable()->get(name);
    else if (listener.isObject()) method = listener.asObject()->get(name);
    // A method also gets its listener as first argument; without such a method the answer is nil
    // and the dispatch goes on.
    if (method.isFunction()) return method.call1({listener, event});
    return {};
}

Value EventDispatcher::dispatchEvent(const TablePtr& event) {
    if (!event) return {};
    Value nameValue = event->get("name");
    if (!nameValue.isString()) return {};
    const std::string& name = nameValue.asString();
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return {};
    // A snapshot: listeners added during the dispatch wait for the next one.
    auto snapshot = it->second;
    for (const auto& entry : snapshot) {
        if (entry->removed) continue;
        Value answer = callListener(entry->listener, name, event);
        if (answer.truthy()) return answer;
    }
    return {};
}

Value EventDispatcher::dispatchEventThrough(const TablePtr& event, const ListenerCall& call) {
    if (!event || !call) return {};
    Value nameValue = event->get("name");
    if (!nameValue.isString()) return {};
    const std::string name = nameValue.asString();
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return {};
    auto snapshot = it->second;
    for (const auto& entry : snapshot) {
        // The flag is read just before each call, since an earlier listener may have removed this
        // one.
        if (entry->removed) continue;
        Value answer = call(entry->listener, name, event);
        if (answer.truthy()) return answer;
    }
    return {};
}

TablePtr makeEvent(std::string_view name, std::initializer_list<std::pair<Value, Value>> fields) {
    auto event = Table::of(fields);
    // Set last, so the name given here replaces a "name" among the fields.
    event->set("name", std::string(name));
    return event;
}

} // namespace engine
