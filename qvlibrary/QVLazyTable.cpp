/*
 * Keeps a key's value in one of two tables, plain or pending, and the key itself in one of two key
 * tables that give the iteration order. Writes and forced results both go through store, which
 * moves the key between these tables and updates the length counter. Stepping and both walks fetch
 * their values through read, so iterating runs the thunks it reaches.
 */
#include "qvlibrary/QVLazyTable.hpp"

namespace qv {

using engine::Table;
using engine::Value;

bool QVLazyTable::isThunk(const Value& value) {
    return value.isTable() && value.asTable()->get("isThunk").truthy();
}

Value QVLazyTable::thunk(const Value& evaluator) {
    if (!evaluator.isFunction()) return evaluator;
    return Value(Table::of({{"forceEvaluation", evaluator}, {"isThunk", true}}));
}

// forced marks a thunk's result, as opposed to a fresh write, and lets the key keep its group. The
// length falls only when the highest key goes: with keys 1, 2 and 5, removing 2 leaves it at 5,
// and then removing 5 scans down past 4, 3 and 2 to 1.
void LazyTable::store(const Value& key, const Value& value, bool forced) {
    if (auto i = key.asInteger(); i && *i >= 1) {
        auto k = static_cast<std::size_t>(*i);
        if (value.isNil() && k == length_) {
            std::size_t below = k - 1;
            while (below > 0 && !plain_->has(static_cast<double>(below)) &&
                   !pending_->has(static_cast<double>(below)))
                --below;
            length_ = below;
        } else if (!value.isNil() && k > length_) {
            length_ = k;
        }
    }
    if (value.isNil()) {
        plain_->remove(key);
        pending_->remove(key);
        plainKeys_->remove(key);
        thunkKeys_->remove(key);
    } else if (QVLazyTable::isThunk(value)) {
        pending_->set(key, value);
        plain_->remove(key);
        plainKeys_->remove(key);
        if (!thunkKeys_->has(key)) thunkKeys_->set(key, true);
    } else {
        plain_->set(key, value);
        pending_->remove(key);
        // A thunk's result stays in the thunk group, so stepping reaches every key once.
        if (!forced || !thunkKeys_->has(key)) {
            thunkKeys_->remove(key);
            if (!plainKeys_->has(key)) plainKeys_->set(key, true);
        }
    }
}

void LazyTable::write(const Value& key, const Value& value) {
    if (key.isNil()) return;
    store(key, value, false);
}

Value LazyTable::read(const Value& key) {
    if (key.isNil()) return {};
    Value thunk = pending_->get(key);
    if (thunk.isNil()) return plain_->get(key);
    // The key stays pending until store runs below, so an evaluator must not read its own key. A
    // nil result removes the key.
    Value result = thunk;
    while (QVLazyTable::isThunk(result))
        result = result["forceEvaluation"].call1();
    store(key, result, true);
    return result;
}

std::optional<KeyValue> LazyTable::next(const Value& key) {
    std::optional<KeyValue> following;
    if (key.isNil() || plainKeys_->has(key)) {
        following = nextOfTable(*plainKeys_, key);
        if (!following) following = nextOfTable(*thunkKeys_, Value());
    } else if (thunkKeys_->has(key)) {
        following = nextOfTable(*thunkKeys_, key);
    }
    if (!following) return std::nullopt;
    return KeyValue{following->first, read(following->first)};
}

void LazyTable::keyWalk(const KeyVisitor& visit) {
    // The keys present now: those holding plain values (forced thunks included), then those
    // holding pending thunks.
    std::vector<Value> plainGroup = plainKeys_->keys();
    std::vector<Value> thunkGroup;
    for (const auto& key : thunkKeys_->keys())
        (pending_->has(key) ? thunkGroup : plainGroup).push_back(key);
    // Both groups are copies, because forcing a thunk or a write by the visitor can change the key
    // tables during the walk.
    for (const auto& key : plainGroup)
        visit(key, read(key));
    for (const auto& key : thunkGroup)
        visit(key, read(key));
}

void LazyTable::listWalk(const ListVisitor& visit) {
    std::size_t n = length_;
    for (std::size_t i = 1; i <= n; ++i) {
        Value value = read(static_cast<double>(i));
        if (value.isNil()) break;
        visit(i, value);
    }
}

} // namespace qv
