/*
 * Implements the record and list operations and the two weak maps. Defaults, merging and
 * comparison walk nested records recursively under a shared depth limit, while copying tracks the
 * records on its current path. The list operations address elements by number from 1 and build on
 * one another: shuffle and partition go through swap, quicksort through partition, and unionArray
 * through indexOf. The weak maps drop dead entries when they are used, not when a key or value
 * dies, and number their entries so that they can be listed in insertion order.
 */
#include "qvlibrary/QVTable.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>
#include <unordered_set>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Records nested deeper than this are taken to contain themselves: the recursive operations stop
// with an assertion instead of exhausting the stack.
constexpr int kMaxDepth = 512;

// The outermost records have depth 0, so depth 512 still passes and 513 raises.
void checkDepth(int depth, const char* operation) {
    if (depth > kMaxDepth)
        raiseError("QVTable", operation, "records nest too deep (a record contains itself?)");
}

Value position(std::size_t i) {
    return Value(static_cast<double>(i));
}

// With main {a = {x = 1}} and defaults {a = {x = 5, y = 2}, b = 3}, main becomes {a = {x = 1, y =
// 2}, b = 3}; with overwrite, x becomes 5. A default record stored here is the same object in
// both, so later writes to it show in the defaults too.
void insertDefaults(const TablePtr& main, const TablePtr& defaults, bool overwrite, int depth) {
    checkDepth(depth, "insertDefaultKeys");
    // It also keeps the loop from writing to the record it is iterating over.
    if (main == defaults) return; // every key is present with the same value already
    for (const auto& [key, defaultValue] : *defaults) {
        Value current = main->get(key);
        // The test is for nil and not for truth, so that an explicit false in main survives.
        if (current.isNil()) {
            main->set(key, defaultValue);
        } else if (current.isTable() && defaultValue.isTable()) {
            insertDefaults(current.asTable(), defaultValue.asTable(), overwrite, depth + 1);
        } else if (overwrite) {
            main->set(key, defaultValue);
        }
    }
}

// Unlike insertDefaults, the source wins: target {a = 1, b = {x = 1}} and source {a = 2, b = {y =
// 2}} give {a = 2, b = {x = 1, y = 2}}. Where only one side holds a record, the source value
// replaces the target's whole.
void mergeInto(const TablePtr& target, const TablePtr& source, int depth) {
    checkDepth(depth, "merge");
    if (target == source) return;
    for (const auto& [key, value] : *source) {
        Value current = target->get(key);
        if (value.isTable() && current.isTable())
            mergeInto(current.asTable(), value.asTable(), depth + 1);
        else
            target->set(key, value);
    }
}

// Extra keys in first are ignored at the top level, but one level down the swap makes extra keys
// in second the ignored ones. So {a = {x = 1}} contains {a = {x = 1, y = 2}}, while the reverse
// gives false.
bool contains(const TablePtr& first, const TablePtr& second, int depth) {
    checkDepth(depth, "compare");
    if (!second) return true;
    for (const auto& [key, value] : *second) {
        Value mine = first ? first->get(key) : Value();
        if (value.isTable()) {
            if (!mine.isTable()) return false;
            // At each level of nesting the two roles change places.
            if (!contains(value.asTable(), mine.asTable(), depth + 1)) return false;
        } else if (!mine.truthy() || mine != value) {
            return false;
        }
    }
    return true;
}

// path holds the records being copied between the outermost one and this one, so meeting one of
// them again means a cycle.
TablePtr deepCopy(const TablePtr& record, std::unordered_set<const Table*>& path) {
    if (!path.insert(record.get()).second) raiseError("QVTable", "copy", "the record contains itself");
    auto result = Table::make();
    for (const auto& [key, value] : *record) {
        result->set(key, value.isTable() ? Value(deepCopy(value.asTable(), path)) : value);
    }
    // Leaving the path lets a record that is reachable twice without a cycle pass; it is copied
    // once for each place.
    path.erase(record.get());
    return result;
}

} // namespace

// ---- weak maps -------------------------------------------------------------------------------

const void* WeakDictionary::identity(const Value& key) {
    // The address stands for the key in references_. A null result marks a plain key, which get
    // and set then look up by value in plain_.
    switch (key.type()) {
    case engine::ValueType::Table:
        return key.asTable().get();
    case engine::ValueType::Function:
        return key.asFunction().get();
    case engine::ValueType::Object:
        return key.asObject().get();
    default:
        return nullptr;
    }
}

// Only references_ is swept, since plain keys do not expire. It is const so that entries and size
// can call it, which is why the maps are mutable.
void WeakDictionary::prune() const {
    std::erase_if(references_, [](const auto& e) { return e.second.key.expired(); });
}

Value WeakDictionary::get(const Value& key) const {
    if (const void* id = identity(key)) {
        auto it = references_.find(id);
        if (it == references_.end()) return {};
        if (it->second.key.expired()) {
            // The old key died and its address was reused by `key`: the entry is gone.
            references_.erase(it);
            return {};
        }
        return it->second.value;
    }
    auto it = plain_.find(key);
    return it == plain_.end() ? Value() : it->second.value;
}

void WeakDictionary::set(const Value& key, Value value) {
    if (key.isNil()) return;
    // Sweeping on each write keeps entries with dead keys from piling up when nobody lists the
    // map.
    prune();
    if (const void* id = identity(key)) {
        auto it = references_.find(id);
        if (it != references_.end() && it->second.key.expired()) {
            references_.erase(it);
            it = references_.end();
        }
        if (value.isNil()) {
            if (it != references_.end()) references_.erase(it);
        } else if (it != references_.end()) {
            // Replacing a value keeps the entry's order number. Removing a key and setting it
            // again takes a new number, which moves it to the end of entries().
            it->second.value = std::move(value);
        } else {
            references_.emplace(id, Entry{WeakValue(key), std::move(value), nextOrder_++});
        }
        return;
    }
    if (value.isNil()) {
        plain_.erase(key);
    } else if (auto it = plain_.find(key); it != plain_.end()) {
        it->second.value = std::move(value);
    } else {
        plain_.emplace(key, Entry{WeakValue(key), std::move(value), nextOrder_++});
    }
}

std::vector<std::pair<Value, Value>> WeakDictionary::entries() const {
    prune();
    std::vector<std::pair<std::size_t, std::pair<Value, Value>>> ordered;
    for (const auto& [id, e] : references_) {
        // The locked key is a strong reference, so the returned pairs keep their keys alive for as
        // long as the caller holds them.
        Value key = e.key.lock();
        if (!key.isNil()) ordered.push_back({e.order, {key, e.value}});
    }
    for (const auto& [key, e] : plain_)
        ordered.push_back({e.order, {key, e.value}});
    // Hash maps have no useful order, and two of them are joined here; the shared counter
    // nextOrder_ restores the order of first insertion.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Value, Value>> out;
    out.reserve(ordered.size());
    for (auto& o : ordered)
        out.push_back(std::move(o.second));
    return out;
}

std::size_t WeakDictionary::size() const {
    prune();
    return references_.size() + plain_.size();
}

void WeakTable::prune() const {
    std::erase_if(entries_, [](const auto& e) { return e.second.value.expired(); });
}

Value WeakTable::get(const Value& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    Value value = it->second.value.lock();
    // A value that has died reads as nil, and its entry is dropped on the spot.
    if (value.isNil()) entries_.erase(it);
    return value;
}

void WeakTable::set(const Value& key, const Value& value) {
    if (key.isNil()) return;
    // Because dead entries go first, a key whose value has died counts as new below and gets a new
    // order number.
    prune();
    if (value.isNil()) {
        entries_.erase(key);
    } else if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.value = WeakValue(value);
    } else {
        entries_.emplace(key, Entry{WeakValue(value), nextOrder_++});
    }
}

std::vector<std::pair<Value, Value>> WeakTable::entries() const {
    prune();
    std::vector<std::pair<std::size_t, std::pair<Value, Value>>> ordered;
    for (const auto& [key, e] : entries_) {
        Value value = e.value.lock();
        if (!value.isNil()) ordered.push_back({e.order, {key, value}});
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Value, Value>> out;
    out.reserve(ordered.size());
    for (auto& o : ordered)
        out.push_back(std::move(o.second));
    return out;
}

std::size_t WeakTable::size() const {
    prune();
    return entries_.size();
}

// ---- records ---------------------------------------------------------------------------------

TablePtr QVTable::insertDefaultKeys(TablePtr main, const TablePtr& defaults, bool overwrite) {
    // The new record reaches the caller only through the return value, so a caller that may pass
    // null has to use it.
    if (!main) main = Table::make();
    if (defaults) insertDefaults(main, defaults, overwrite, 0);
    return main;
}

TablePtr QVTable::merge(const TablePtr& target, const TablePtr& source) {
    if (target && source) mergeInto(target, source, 0);
    return target;
}

bool QVTable::compare(const TablePtr& first, const TablePtr& second) {
    return contains(first, second, 0);
}

bool QVTable::equals(const TablePtr& a, const TablePtr& b) {
    return compare(a, b) && compare(b, a);
}

TablePtr QVTable::copy(const TablePtr& record) {
    if (!record) return nullptr;
    std::unordered_set<const Table*> path;
    return deepCopy(record, path);
}

TablePtr QVTable::shallowcopy(const TablePtr& record) {
    return record ? record->shallowCopy() : nullptr;
}

Value QVTable::search(const TablePtr& record, const Value& value) {
    if (!record) return {};
    for (const auto& [key, v] : *record) {
        if (v == value) return key;
    }
    return {};
}

std::size_t QVTable::instances(const TablePtr& list, const Value& value) {
    if (!list) return 0;
    std::size_t count = 0;
    // The length is read once, and only positions 1 to that length count; values under other keys
    // are not seen.
    for (std::size_t i = 1, n = list->length(); i <= n; ++i) {
        if (list->get(position(i)) == value) ++count;
    }
    return count;
}

void QVTable::swap(const TablePtr& record, const Value& key1, const Value& key2) {
    if (!record) return;
    // The first value is saved before it is overwritten. Equal keys leave the record as it was.
    Value first = record->get(key1);
    record->set(key1, record->get(key2));
    record->set(key2, std::move(first));
}

void QVTable::shuffle(const TablePtr& list) {
    if (!list) raiseAssertion("table.shuffle() expected a table, got nil");
    // Position i trades places with a random position from 1 to i, itself included. For 3 elements
    // that is 3 choices and then 2, so each of the 6 orders comes from exactly one pair of draws.
    // Lists of length 0 or 1 draw nothing.
    for (std::size_t i = list->length(); i >= 2; --i) {
        auto j = static_cast<std::size_t>(randomInteger(1, static_cast<long long>(i)));
        swap(list, position(i), position(j));
    }
}

Value QVTable::sortElem(const TablePtr& list) {
    // The length check keeps the draw below from being asked for the empty range 1 to 0.
    if (!list || list->length() == 0) return {};
    return list->get(
        position(static_cast<std::size_t>(randomInteger(1, static_cast<long long>(list->length())))));
}

void QVTable::concatArray(const TablePtr& list1, const TablePtr& list2) {
    if (!list1 || !list2) return;
    auto values = list2->listValues(); // list1 may be list2
    for (auto& v : values)
        list1->push(std::move(v));
}

TablePtr QVTable::concatArrayCopy(const TablePtr& list1, const TablePtr& list2) {
    auto result = Table::make();
    if (list1) concatArray(result, list1);
    if (list2) concatArray(result, list2);
    return result;
}

void QVTable::unionArray(const TablePtr& list1, const TablePtr& list2) {
    if (!list1 || !list2) return;
    // Copied first, so the walk does not depend on list1, which may be the same list. Each value
    // is checked against list1 as it grows: {1} with {2, 2} gives {1, 2}. The cost grows with the
    // product of the two lengths.
    auto values = list2->listValues();
    for (auto& v : values) {
        if (!indexOf(list1, v)) list1->push(std::move(v));
    }
}

bool QVTable::naturalLess(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.asNumber() < b.asNumber();
    if (a.isString() && b.isString()) return a.asString() < b.asString();
    raiseError("QVTable", "quicksort",
               "attempt to compare " + std::string(a.typeName()) + " with " + std::string(b.typeName()));
}

std::size_t QVTable::partition(const TablePtr& list, std::size_t left, std::size_t right, std::size_t pivot,
                               const Less& less) {
    // An empty function falls back to the natural order.
    const Less& lessThan = less ? less : Less(naturalLess);
    Value pivotValue = list->get(position(pivot));
    // The pivot is parked at the right end, out of the loop's way. For 4, 9, 2 with pivot position
    // 1 the list becomes 2, 9, 4; only 2 is less than 4, so store ends at 2, and the last swap
    // gives 2, 4, 9 with 2 returned.
    swap(list, position(pivot), position(right));
    std::size_t store = left;
    for (std::size_t i = left; i < right; ++i) {
        // Positions left to store - 1 hold values less than the pivot; those from store to i - 1
        // hold the rest, equal values included.
        if (lessThan(list->get(position(i)), pivotValue)) {
            swap(list, position(i), position(store));
            ++store;
        }
    }
    swap(list, position(store), position(right));
    return store;
}

void QVTable::quicksort(const TablePtr& list, std::size_t left, std::optional<std::size_t> right,
                        const Less& less) {
    if (!list) return;
    // An empty or one-element range fails the loop condition at once, so nothing is compared.
    std::size_t r = right.value_or(list->length());
    // Recurse into the smaller side and loop over the larger one, so the stack stays shallow.
    while (r > left) {
        std::size_t pivot = partition(list, left, r, left + (r - left) / 2, less);
        if (pivot - left < r - pivot) {
            // The pivot is already in its final position and is left out of both sides. The check
            // skips an empty left side and keeps pivot - 1 from wrapping below zero when pivot and
            // left are both 0.
            if (pivot > left) quicksort(list, left, pivot - 1, less);
            left = pivot + 1;
        } else {
            quicksort(list, pivot + 1, r, less);
            if (pivot == 0) return;
            r = pivot - 1;
        }
    }
}

std::optional<std::size_t> QVTable::indexOf(const TablePtr& list, const Value& value) {
    if (!list) return std::nullopt;
    for (std::size_t i = 1, n = list->length(); i <= n; ++i) {
        if (list->get(position(i)) == value) return i;
    }
    return std::nullopt;
}

} // namespace qv
