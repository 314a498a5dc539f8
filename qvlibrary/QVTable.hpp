#pragma once
// Operations on records and lists shared by every unit: the defaults merge every constructor
// uses (`insertDefaultKeys`), merging, containment and equality, copies, searches, list
// operations, shuffling and sorting, and maps that hold their keys or their values weakly.
//
// Every operation works in place on the record it is given unless it says it makes a new one.
// Equality of values is the dynamic model's: the same reference, or equal numbers, texts or
// booleans.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv {

/// A map whose keys are held weakly: an entry disappears once its key is held nowhere else.
/// Plain keys (numbers, texts, booleans) have no identity and stay.
class WeakDictionary {
public:
    engine::Value get(const engine::Value& key) const;
    /// Sets the value under `key`; nil removes the entry.
    void set(const engine::Value& key, engine::Value value);
    void remove(const engine::Value& key) { set(key, engine::Value()); }
    /// The live entries, in the order they were first set.
    std::vector<std::pair<engine::Value, engine::Value>> entries() const;
    /// Number of live entries.
    std::size_t size() const;

private:
    struct Entry {
        WeakValue key;
        engine::Value value;
        std::size_t order;
    };
    static const void* identity(const engine::Value& key);
    void prune() const;
    mutable std::unordered_map<const void*, Entry> references_;
    mutable std::unordered_map<engine::Value, Entry, engine::ValueHash> plain_;
    std::size_t nextOrder_ = 0;
};

/// A map whose values are held weakly: an entry disappears once its value is held nowhere else.
class WeakTable {
public:
    engine::Value get(const engine::Value& key) const;
    /// Sets the value under `key`; nil removes the entry.
    void set(const engine::Value& key, const engine::Value& value);
    void remove(const engine::Value& key) { set(key, engine::Value()); }
    /// The live entries, in the order they were first set.
    std::vector<std::pair<engine::Value, engine::Value>> entries() const;
    std::size_t size() const;

private:
    struct Entry {
        WeakValue value;
        std::size_t order;
    };
    void prune() const;
    mutable std::unordered_map<engine::Value, Entry, engine::ValueHash> entries_;
    std::size_t nextOrder_ = 0;
};

struct QVTable {
    using Less = std::function<bool(const engine::Value&, const engine::Value&)>;

    /// Fills `main` from `defaults`: a key main lacks (a false in main is a value) receives the
    /// default value itself, records shared, not copied; where both hold records the merge runs
    /// on that pair, extending main's record in place; otherwise `overwrite` replaces main's value
    /// by the default's. An absent main becomes a new record; absent defaults count as empty.
    /// Gives main.
    static engine::TablePtr insertDefaultKeys(engine::TablePtr main, const engine::TablePtr& defaults,
                                              bool overwrite = false);
    /// Writes the source into the target, merging where both hold records; every other source
    /// value (a false included) replaces the target's, records shared. Gives the target.
    static engine::TablePtr merge(const engine::TablePtr& target, const engine::TablePtr& source);
    /// Whether `second` is contained in `first`; at each level of nesting the roles change
    /// places, and a false in `second` never matches. Absent records count as empty.
    static bool compare(const engine::TablePtr& first, const engine::TablePtr& second);
    /// compare(a, b) and then compare(b, a).
    static bool equals(const engine::TablePtr& a, const engine::TablePtr& b);
    /// A deep copy made of plain records; a record used as a key is shared. A record that
    /// contains itself throws qv::AssertionError.
    static engine::TablePtr copy(const engine::TablePtr& record);
    /// The same keys and values; nested records shared.
    static engine::TablePtr shallowcopy(const engine::TablePtr& record);
    /// A key under which `value` is stored, or nil.
    static engine::Value search(const engine::TablePtr& record, const engine::Value& value);
    /// How many of the positions 1 to the length hold `value`.
    static std::size_t instances(const engine::TablePtr& list, const engine::Value& value);
    /// Exchanges the values under the two keys.
    static void swap(const engine::TablePtr& record, const engine::Value& key1, const engine::Value& key2);
    /// A random permutation in place, drawn from the shared generator. No list throws
    /// qv::AssertionError "table.shuffle() expected a table, got nil".
    static void shuffle(const engine::TablePtr& list);
    /// The element at a uniformly drawn position; nil for an empty list.
    static engine::Value sortElem(const engine::TablePtr& list);
    /// Appends the elements of list2 after the last element of list1.
    static void concatArray(const engine::TablePtr& list1, const engine::TablePtr& list2);
    /// A new list of the elements of list1 followed by those of list2.
    static engine::TablePtr concatArrayCopy(const engine::TablePtr& list1, const engine::TablePtr& list2);
    /// Appends each element of list2 that list1 (as it grows) does not hold yet.
    static void unionArray(const engine::TablePtr& list1, const engine::TablePtr& list2);
    /// One partition step of `quicksort`; gives the pivot's final position.
    static std::size_t partition(const engine::TablePtr& list, std::size_t left, std::size_t right,
                                 std::size_t pivot, const Less& less = naturalLess);
    /// Sorts the positions left (default 1) to right (default the length) in place; not stable.
    static void quicksort(const engine::TablePtr& list, std::size_t left = 1,
                          std::optional<std::size_t> right = std::nullopt, const Less& less = naturalLess);
    /// The first position 1 to the length holding `value`.
    static std::optional<std::size_t> indexOf(const engine::TablePtr& list, const engine::Value& value);
    static std::shared_ptr<WeakDictionary> newWeakDictionary() { return std::make_shared<WeakDictionary>(); }
    static std::shared_ptr<WeakTable> newWeakTable() { return std::make_shared<WeakTable>(); }

    /// Numbers by value, texts by byte order; any other pair throws qv::AssertionError.
    static bool naturalLess(const engine::Value& a, const engine::Value& b);
};

} // namespace qv
