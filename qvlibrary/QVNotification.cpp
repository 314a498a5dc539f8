#include "qvlibrary/QVNotification.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::string crumbText(const Value& crumb) {
    if (crumb.isString()) return crumb.asString();
    if (crumb.isNumber()) return engine::formatNumber(crumb.asNumber());
    return crumb.toString();
}

bool debugOn() {
    return configQV().debug;
}

struct IndexEntry;

struct Listener {
    // What a pass reads of every pair comes first.
    bool pair = false;
    std::uint64_t serial = 0; // registration order over the whole tree
    // A pair's observer when it is a table (the usual case), locked directly by a pass.
    std::weak_ptr<Table> observerTable;
    Value methodName; // a pair's method name (a text has no identity: it is simply kept)
    // Where the method name was last found on a table observer: a pass reads it without hashing
    // the name while the observer's keys stay as they were.
    engine::KeyLookupCache methodLookup;
    WeakValue observer;
    WeakValue callable; // a pair's function (weakly) or method name
    Value function;     // a plain function listener, held firmly
    bool alive() const { return !callable.expired() && !observer.expired(); }

    // The node's bookkeeping: the position in its list, and the chain of the node's listeners of
    // the same identity (see IndexKey), through which a deregistration finds them directly.
    std::size_t position = 0;
    IndexEntry* entry = nullptr;
    Listener* previousSame = nullptr;
    Listener* nextSame = nullptr;
};

// What a deregistration looks a listener up by: a plain function by the function itself, an
// observer pair by its observer (a reference by its address, a plain value by its type and
// contents). The address of a reference that has gone may be taken by a new one; the entries found
// under a key are therefore still compared with what is deregistered.
struct IndexKey {
    bool pair = false;
    const void* address = nullptr;
    std::string contents;
    bool operator==(const IndexKey&) const = default;
};

struct IndexKeyHash {
    std::size_t operator()(const IndexKey& k) const {
        std::size_t h = std::hash<const void*>()(k.address) ^ (k.pair ? 0x9e3779b97f4a7c15ull : 0);
        return k.contents.empty() ? h : h ^ (std::hash<std::string>()(k.contents) * 31);
    }
};

IndexKey functionKey(const Value& function) {
    return {false, function.asFunction().get(), {}};
}

IndexKey observerKey(const Value& observer) {
    IndexKey key{true, nullptr, {}};
    switch (observer.type()) {
    case engine::ValueType::Table:
        key.address = observer.asTable().get();
        break;
    case engine::ValueType::Function:
        key.address = observer.asFunction().get();
        break;
    case engine::ValueType::Object:
        key.address = observer.asObject().get();
        break;
    case engine::ValueType::String:
        key.contents = "s" + observer.asString();
        break;
    case engine::ValueType::Number: {
        const double n = observer.asNumber();
        key.contents = "n" + std::string(reinterpret_cast<const char*>(&n), sizeof n);
        break;
    }
    case engine::ValueType::Boolean:
        key.contents = observer.truthy() ? "b1" : "b0";
        break;
    case engine::ValueType::Nil:
        break;
    }
    return key;
}

// The node's listeners of one key, chained through the listeners themselves.
struct IndexEntry {
    const IndexKey* key = nullptr; // the index's own key of the entry
    Listener* first = nullptr;
    std::size_t count = 0;
};

struct Node {
    std::vector<std::shared_ptr<Listener>> listeners;
    std::unordered_map<std::string, std::shared_ptr<Node>> children;
    std::uint64_t removals = 0; // tells a running pass that listeners may have moved
    std::unordered_map<IndexKey, IndexEntry, IndexKeyHash> index;
    // How many plain functions are stored here more than once: one function stored twice is still
    // one listener, called once per pass.
    std::size_t repeatedFunctions = 0;

    bool empty() const { return listeners.empty() && children.empty(); }

    void add(std::shared_ptr<Listener> listener, const Value& observer) {
        Listener& l = *listener;
        auto& stored = *index.try_emplace(l.pair ? observerKey(observer) : functionKey(l.function)).first;
        IndexEntry& entry = stored.second;
        entry.key = &stored.first;
        l.entry = &entry;
        l.nextSame = entry.first;
        if (entry.first) entry.first->previousSame = &l;
        entry.first = &l;
        if (++entry.count == 2 && !l.pair) ++repeatedFunctions;
        l.position = listeners.size();
        listeners.push_back(std::move(listener));
    }

    /// Removes the listener at `position`: the list's last listener moves into its place.
    void removeAt(std::size_t position) {
        ++removals;
        Listener& removed = *listeners[position];
        IndexEntry& entry = *removed.entry;
        if (removed.previousSame)
            removed.previousSame->nextSame = removed.nextSame;
        else
            entry.first = removed.nextSame;
        if (removed.nextSame) removed.nextSame->previousSame = removed.previousSame;
        if (entry.count-- == 2 && !removed.pair) --repeatedFunctions;
        if (entry.count == 0) eraseEntry(entry);
        if (position + 1 != listeners.size()) {
            listeners[position] = std::move(listeners.back());
            listeners[position]->position = position;
        }
        listeners.pop_back();
    }

    /// The listeners registered under `key`.
    const IndexEntry* find(const IndexKey& key) const {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &it->second;
    }

private:
    void eraseEntry(const IndexEntry& entry) {
        const IndexKey key = *entry.key; // a copy: erasing destroys the entry and its key
        index.erase(key);
    }
};

// What makes two entries of a node one listener: the function itself, or the pair.
const void* identity(const Listener& l) {
    return l.pair ? static_cast<const void*>(&l) : static_cast<const void*>(l.function.asFunction().get());
}

// The arguments of register and deregister, read into a definition and an observer.
struct Request {
    TablePtr definition;
    Value observer;
    bool clearSignal = false;
    std::string crumb;
};

Request readArguments(const Value& first, const Value& second, const Value& third) {
    Request request;
    if (first.isString() || first.isNumber()) {
        request.crumb = crumbText(first);
        Value method;
        if (third.isNil() && second.isFunction()) {
            method = second;
        } else {
            request.observer = second;
            method = third;
        }
        if (method.isNil()) {
            if (debugOn()) {
                printWarning(
                    "QVNotification :: Warning :: registration or deregistration parameters without a "
                    "callable method");
            }
            request.clearSignal = true;
            return request;
        }
        request.definition = Table::of({{request.crumb, method}});
        return request;
    }
    if (!first.isTable()) {
        raiseAssertion(
            "QVNotification :: register / deregister :: Error :: second parameter must be either a "
            "signal string or a listener definition table.");
    }
    request.definition = first.asTable();
    request.observer = second;
    return request;
}

std::string signalText(const std::vector<std::string>& crumbs) {
    std::string text = "{";
    for (std::size_t i = 0; i < crumbs.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + crumbs[i] + "\"";
    }
    return text + "}";
}

// notify gives the first result of every listener that returned one.
void keepFirstResult(Args&& answer, Args& results) {
    if (!answer.empty() && !answer.front().isNil()) results.push_back(std::move(answer.front()));
}

// The calls of the observer pairs of one notification, over one argument list: the observer, the
// subject, the arguments. The observer is locked once, straight into the list, which holds it while
// its method runs; a method name is looked up on it as it is now.
class PairCalls {
public:
    PairCalls(const Value& subject, const Args& args) : subject_(subject), args_(args) {}

    /// Calls the pair's method and adds its first result to `results`; false (and no call) when
    /// the observer or the pair's function is gone.
    bool call(Listener& listener, Args& results) {
        if (arguments_.empty()) {
            arguments_.reserve(args_.size() + 2);
            arguments_.push_back(Value());
            arguments_.push_back(subject_);
            arguments_.insert(arguments_.end(), args_.begin(), args_.end());
        }
        Value& self = arguments_[0];
        self.setTable(listener.observerTable.lock());
        if (self.isNil()) self = listener.observer.lock();
        if (self.isNil()) return false;
        const Value* method = nullptr;
        std::optional<Value> looked; // a method that is not stored in a table (made only then)
        if (listener.methodName.isString()) {
            if (self.isTable()) {
                method = self.asTable()->find(listener.methodName, listener.methodLookup);
            } else if (self.isObject()) {
                method = &looked.emplace(self.asObject()->get(listener.methodName.asString()));
            }
        } else {
            method = &looked.emplace(listener.callable.lock());
            if (method->isNil()) {
                self = Value();
                return false;
            }
        }
        // The method is borrowed from the observer, so it is held for its call: it may replace
        // itself there. Consecutive pairs with one method (observers of one kind) share the hold.
        if (method && method->isFunction()) {
            if (method->asFunction().get() != heldFunction_) {
                heldMethod_ = *method;
                heldFunction_ = heldMethod_.asFunction().get();
            }
            keepFirstResult(safeCallFunction(*heldFunction_, arguments_), results);
        } else {
            keepFirstResult(safeCall(method ? *method : Value(), arguments_), results);
        }
        return true;
    }

    /// Lets go of the observer of the last call. The next pair's observer takes its place in the
    /// list, so a run of pairs does this only before other listeners run and after the last pair.
    void release() {
        if (!arguments_.empty() && !arguments_[0].isNil()) arguments_[0] = Value();
    }

private:
    const Value& subject_;
    const Args& args_;
    Args arguments_;
    Value heldMethod_;
    const engine::Function* heldFunction_ = nullptr;
};

} // namespace

struct QVNotification::Tree {
    std::shared_ptr<Node> root = std::make_shared<Node>();
    std::uint64_t nextSerial = 1;

    void registerDefinition(Node& node, const TablePtr& definition, const Value& observer) {
        for (const auto& [crumb, value] : *definition) {
            auto& slot = node.children[crumbText(crumb)];
            if (!slot) slot = std::make_shared<Node>();
            std::shared_ptr<Node> child = slot;
            if (value.isFunction() || value.isString()) {
                auto listener = std::make_shared<Listener>();
                if (!observer.isNil()) {
                    listener->pair = true;
                    listener->callable = WeakValue(value);
                    if (value.isString()) listener->methodName = value;
                    listener->observer = WeakValue(observer);
                    if (observer.isTable()) listener->observerTable = observer.asTable();
                } else if (value.isFunction()) {
                    listener->function = value;
                } else {
                    if (debugOn()) {
                        printWarning(
                            "QVNotification :: Warning :: When registering without an observer, method has "
                            "to be a function");
                    }
                    return;
                }
                listener->serial = nextSerial++;
                child->add(std::move(listener), observer);
            } else if (value.isTable()) {
                registerDefinition(*child, value.asTable(), observer);
            } else {
                printWarning("QVNotification :: register :: Warning :: Invalid listener definition table.");
            }
        }
    }

    // Removes from the node every plain function listener that is `value`, and every pair of
    // `value` and `observer` (and the dead pairs met among the observer's). They are found through
    // the node's index, not by a walk of its list, and removed from the highest position down, each
    // one's place taken by the list's last listener: the order a walk of the list from its end
    // would leave.
    static void removeMatches(Node& node, const Value& value, const Value& observer) {
        std::vector<Listener*> matches;
        if (value.isFunction()) {
            if (const IndexEntry* entry = node.find(functionKey(value)))
                for (Listener* l = entry->first; l; l = l->nextSame)
                    if (l->function == value) matches.push_back(l);
        }
        if (!observer.isNil()) {
            if (const IndexEntry* entry = node.find(observerKey(observer)))
                for (Listener* l = entry->first; l; l = l->nextSame)
                    if (!l->alive() || (l->callable.refersTo(value) && l->observer.refersTo(observer)))
                        matches.push_back(l);
        }
        if (matches.size() > 1)
            std::sort(matches.begin(), matches.end(),
                      [](const Listener* a, const Listener* b) { return a->position > b->position; });
        for (Listener* l : matches)
            node.removeAt(l->position);
    }

    void deregisterDefinition(Node& node, const TablePtr& definition, const Value& observer) {
        for (const auto& [crumb, value] : *definition) {
            std::string name = crumbText(crumb);
            auto found = node.children.find(name);
            if (found == node.children.end()) continue;
            std::shared_ptr<Node> child = found->second;
            if (value.isFunction() || value.isString()) {
                removeMatches(*child, value, observer);
            } else if (value.isTable()) {
                deregisterDefinition(*child, value.asTable(), observer);
            } else {
                printWarning("QVNotification :: deregister :: Warning :: Invalid listener definition table.");
            }
            if (child->empty()) {
                auto again = node.children.find(name);
                if (again != node.children.end() && again->second == child) node.children.erase(again);
            }
        }
    }

    void registerListener(const Value& first, const Value& second, const Value& third) {
        Request request = readArguments(first, second, third);
        if (request.clearSignal) {
            if (debugOn()) {
                raiseAssertion("QVNotification :: Error :: Trying to register without a signal nor listener "
                               "definition.");
            }
            return;
        }
        registerDefinition(*root, request.definition, request.observer);
    }

    void deregisterListener(const Value& first, const Value& second, const Value& third) {
        Request request = readArguments(first, second, third);
        if (request.clearSignal) {
            if (debugOn()) {
                const std::string& s = request.crumb;
                printWarning("QVNotification :: Warning :: You are deregistering all listeners of signal " +
                             s + " via a call to :deregister(" + s +
                             "). This is deprecated. Use :deregisterAll(" + s + ") instead.");
            }
            deregisterAll(request.crumb);
            return;
        }
        deregisterDefinition(*root, request.definition, request.observer);
    }

    void deregisterAll(const Value& signal) {
        if (signal.isNil()) return;
        root->children.erase(crumbText(signal));
    }

    Args notify(const Value& subject, const Value& signal, const Args& args) {
        std::vector<std::string> crumbs;
        if (signal.isString() || signal.isNumber()) {
            crumbs.push_back(crumbText(signal));
        } else if (signal.isTable()) {
            for (const auto& crumb : signal.asTable()->listValues())
                crumbs.push_back(crumbText(crumb));
        }
        Args results;
        // One argument list for every call (listeners receive it as a constant).
        Args functionArgs;
        functionArgs.reserve(args.size() + 1);
        functionArgs.push_back(subject);
        functionArgs.insert(functionArgs.end(), args.begin(), args.end());
        PairCalls pairs(subject, args);
        std::shared_ptr<Node> node = root;
        for (std::size_t index = 0; index < crumbs.size(); ++index) {
            auto found = node->children.find(crumbs[index]);
            if (found == node->children.end()) break;
            std::shared_ptr<Node> current = found->second; // kept alive while its listeners run
            // Listeners registered from now on wait for the next pass. A listener can come up twice
            // only when one function is stored twice or a removal moved an already-called listener
            // to a lower position, so the set of called listeners is consulted only then.
            const std::uint64_t serialLimit = nextSerial;
            const std::uint64_t removalsAtStart = current->removals;
            std::vector<const void*> calledList;
            calledList.reserve(current->listeners.size());
            std::unordered_set<const void*> calledSet;
            for (std::size_t i = current->listeners.size(); i >= 1; --i) {
                if (i > current->listeners.size()) {
                    if (debugOn()) {
                        printWarning(
                            "QVNotification :: Warning :: notify tried to call a listener that does not "
                            "exist. This probably means the following signal is order-dependent at index " +
                            std::to_string(index + 1) + " " + signalText(crumbs));
                    }
                    continue;
                }
                // A pair's entry is not used once its method is called (a method that deregisters
                // may drop it); a function is held while it runs.
                Listener* listener = current->listeners[i - 1].get();
                if (listener->serial >= serialLimit) continue;
                bool calledBefore = false;
                const void* id = identity(*listener);
                if (current->removals != removalsAtStart || current->repeatedFunctions > 0) {
                    if (calledSet.empty() && !calledList.empty())
                        calledSet.insert(calledList.begin(), calledList.end());
                    calledBefore = !calledSet.insert(id).second;
                }
                calledList.push_back(id);
                if (calledBefore) {
                    if (debugOn()) {
                        printWarning(
                            "QVNotification :: Warning :: notify tried to call a listener twice in the same "
                            "loop. This probably means the following signal is order-dependent at index " +
                            std::to_string(index + 1) + " " + signalText(crumbs));
                    }
                    continue;
                }
                if (!listener->pair) {
                    pairs.release();
                    std::shared_ptr<Listener> held = current->listeners[i - 1];
                    keepFirstResult(held->function.call(functionArgs), results);
                } else if (!pairs.call(*listener, results)) {
                    current->removeAt(i - 1);
                }
            }
            pairs.release();
            node = std::move(current);
        }
        return results;
    }
};

namespace {

// Function values over a tree, taking the subject first. `create` hands out the only holders of
// its tree, so they hold it firmly; a centre's own operations hold its tree weakly, so that a
// centre whose operations are registered on itself can still go away.
template <class Holder>
Args treeFunctions(Holder holder) {
    auto tree = [holder]() -> std::shared_ptr<QVNotification::Tree> {
        if constexpr (std::is_same_v<Holder, std::weak_ptr<QVNotification::Tree>>)
            return holder.lock();
        else
            return holder;
    };
    auto arg = [](const Args& a, std::size_t i) { return i < a.size() ? a[i] : Value(); };
    Value registerFn([tree, arg](const Args& a) {
        if (auto t = tree()) t->registerListener(arg(a, 1), arg(a, 2), arg(a, 3));
        return Args{};
    });
    Value deregisterFn([tree, arg](const Args& a) {
        if (auto t = tree()) t->deregisterListener(arg(a, 1), arg(a, 2), arg(a, 3));
        return Args{};
    });
    Value notifyFn([tree, arg](const Args& a) {
        auto t = tree();
        if (!t) return Args{Table::make()};
        Args rest(a.size() > 2 ? a.begin() + 2 : a.end(), a.end());
        return Args{Table::list(t->notify(arg(a, 0), arg(a, 1), rest))};
    });
    Value deregisterAllFn([tree, arg](const Args& a) {
        if (auto t = tree()) t->deregisterAll(arg(a, 1));
        return Args{};
    });
    return {registerFn, deregisterFn, notifyFn, deregisterAllFn};
}

} // namespace

QVNotification::QVNotification() : tree_(std::make_shared<Tree>()) {}

Value QVNotification::subject() const {
    auto self = std::const_pointer_cast<engine::Object>(weak_from_this().lock());
    return Value(self);
}

void QVNotification::register_(const Value& first, const Value& second, const Value& third) {
    tree_->registerListener(first, second, third);
}

void QVNotification::deregister(const Value& first, const Value& second, const Value& third) {
    tree_->deregisterListener(first, second, third);
}

void QVNotification::deregisterAll(const Value& signal) {
    tree_->deregisterAll(signal);
}

Args QVNotification::notify(const Value& signal, const Args& args) {
    return tree_->notify(subject(), signal, args);
}

Value QVNotification::get(std::string_view key) const {
    Args functions = treeFunctions(std::weak_ptr<Tree>(tree_));
    if (key == "register") return functions[0];
    if (key == "deregister") return functions[1];
    if (key == "notify") return functions[2];
    if (key == "deregisterAll") return functions[3];
    return {};
}

const std::shared_ptr<QVNotification>& QVNotification::sharedPtr() {
    static const std::shared_ptr<QVNotification> centre = std::make_shared<QVNotification>();
    return centre;
}

Args QVNotification::create() {
    return treeFunctions(std::make_shared<Tree>());
}

Value QVNotification::signal(const Value& subject, const Value& notify, const Value& name) {
    return Value([subject, notify, name](const Args& a) {
        Args callArgs;
        callArgs.reserve(a.size() + 2);
        callArgs.push_back(subject);
        callArgs.push_back(name);
        callArgs.insert(callArgs.end(), a.begin(), a.end());
        return notify.call(callArgs);
    });
}

} // namespace qv
