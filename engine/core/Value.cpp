/*
 * Implements checked access, comparison, hashing and printing of dynamic values, and the table
 * they nest in. A table keeps keys 1..n in list_ and its other keys in entries_, with index_
 * mapping each of those to its place there. Writes keep key n+1 out of index_, so the list part
 * ends at the first gap. Removed entries stay as nil holes until compaction or until index_ runs
 * empty. A change to which keys entries_ holds, or where, draws a new layout number, which makes a
 * KeyLookupCache stale.
 */
#include "engine/core/Value.hpp"

#include <atomic>

#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace engine {

Value Object::get(std::string_view) const { return {}; }
bool Object::set(std::string_view, const Value&) { return false; }

std::string_view typeName(ValueType type) {
    switch (type) {
    case ValueType::Nil: return "nil";
    case ValueType::Boolean: return "boolean";
    case ValueType::Number: return "number";
    case ValueType::String: return "string";
    case ValueType::Table: return "table";
    case ValueType::Function: return "function";
    case ValueType::Object: return "object";
    }
    return "?";
}

// A null pointer leaves the value nil, so a table value made here has a table behind it.
Value::Value(TablePtr t) {
    if (t) data_ = std::move(t);
}
Value::Value(FunctionPtr f) {
    if (f) data_ = std::move(f);
}
Value::Value(Function f) {
    if (f) data_ = makeFunction(std::move(f));
}

namespace {
[[noreturn]] void wrongType(std::string_view expected, const Value& v) {
    throw ValueError(std::string(expected) + " expected, got " + std::string(v.typeName()));
}
} // namespace

bool Value::asBoolean() const {
    if (!isBoolean()) wrongType("boolean", *this);
    return std::get<bool>(data_);
}
double Value::asNumber() const {
    if (!isNumber()) wrongType("number", *this);
    return std::get<double>(data_);
}
const std::string& Value::asString() const {
    if (!isString()) wrongType("string", *this);
    return std::get<std::string>(data_);
}
const TablePtr& Value::asTable() const {
    if (!isTable()) wrongType("table", *this);
    return std::get<TablePtr>(data_);
}
const FunctionPtr& Value::asFunction() const {
    if (!isFunction()) wrongType("function", *this);
    return std::get<FunctionPtr>(data_);
}
const ObjectPtr& Value::asObject() const {
    if (!isObject()) wrongType("object", *this);
    return std::get<ObjectPtr>(data_);
}

// Refuses infinities, NaN, fractions and magnitudes above 2^53, past which doubles no longer hold
// every whole number, so the cast fits. 3.0 gives 3, 2.5 gives nothing.
std::optional<long long> Value::asInteger() const {
    if (!isNumber()) return std::nullopt;
    double n = std::get<double>(data_);
    if (!std::isfinite(n) || n != std::floor(n) || std::fabs(n) > 9.007199254740992e15) return std::nullopt;
    return static_cast<long long>(n);
}

Args Value::call(const Args& args) const { return (*asFunction())(args); }

Value Value::call1(const Args& args) const {
    Args results = call(args);
    return results.empty() ? Value() : std::move(results.front());
}

Value Value::operator[](const Value& key) const {
    if (!isTable()) return {};
    return std::get<TablePtr>(data_)->get(key);
}

// The held types are compared first, so 1 and "1" differ and each std::get below fits both sides.
// It must agree with hash(): equal values have to hash alike for index_ to find them.
bool operator==(const Value& a, const Value& b) {
    if (a.data_.index() != b.data_.index()) return false;
    switch (a.type()) {
    case ValueType::Nil: return true;
    case ValueType::Boolean: return std::get<bool>(a.data_) == std::get<bool>(b.data_);
    case ValueType::Number: return std::get<double>(a.data_) == std::get<double>(b.data_);
    case ValueType::String: return std::get<std::string>(a.data_) == std::get<std::string>(b.data_);
    case ValueType::Table: return std::get<TablePtr>(a.data_) == std::get<TablePtr>(b.data_);
    case ValueType::Function: return std::get<FunctionPtr>(a.data_) == std::get<FunctionPtr>(b.data_);
    case ValueType::Object: return std::get<ObjectPtr>(a.data_) == std::get<ObjectPtr>(b.data_);
    }
    return false;
}

std::string formatNumber(double n) {
    if (std::isnan(n)) return n > 0 ? "nan" : "-nan";
    if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
    // %.14g would round a 15-digit whole number, so 123456789012345 takes this path and prints in
    // full, while 1e15 falls through and prints as "1e+15".
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14g", n);
    return buf;
}

std::string Value::toString() const {
    char buf[64];
    switch (type()) {
    case ValueType::Nil: return "nil";
    case ValueType::Boolean: return std::get<bool>(data_) ? "true" : "false";
    case ValueType::Number: return formatNumber(std::get<double>(data_));
    case ValueType::String: return std::get<std::string>(data_);
    case ValueType::Table:
        std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(std::get<TablePtr>(data_).get()));
        return buf;
    case ValueType::Function:
        std::snprintf(buf, sizeof buf, "function: %p",
                      static_cast<const void*>(std::get<FunctionPtr>(data_).get()));
        return buf;
    case ValueType::Object: {
        const auto& o = std::get<ObjectPtr>(data_);
        std::snprintf(buf, sizeof buf, ": %p", static_cast<const void*>(o.get()));
        return std::string(o->typeName()) + buf;
    }
    }
    return {};
}

std::size_t Value::hash() const {
    switch (type()) {
    case ValueType::Nil: return 0;
    case ValueType::Boolean: return std::get<bool>(data_) ? 0x9e3779b9u : 0x7f4a7c15u;
    case ValueType::Number: {
        double n = std::get<double>(data_);
        if (n == 0) n = 0; // -0 and 0 are one key
        return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(n));
    }
    case ValueType::String: return std::hash<std::string>{}(std::get<std::string>(data_));
    case ValueType::Table: return std::hash<const void*>{}(std::get<TablePtr>(data_).get());
    case ValueType::Function: return std::hash<const void*>{}(std::get<FunctionPtr>(data_).get());
    case ValueType::Object: return std::hash<const void*>{}(std::get<ObjectPtr>(data_).get());
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Table

Table::~Table() {
    // Each table taken out is emptied of its own sole-owned tables before it is freed, so every
    // destructor on the way frees a table without nested ones: the stack stays flat.
    std::vector<TablePtr> pending;
    releaseOwnedTables(pending);
    while (!pending.empty()) {
        TablePtr table = std::move(pending.back());
        pending.pop_back();
        table->releaseOwnedTables(pending);
    }
}

void Table::releaseOwnedTables(std::vector<TablePtr>& out) {
    auto take = [&out](Value& v) {
        if (!v.isTable()) return;
        auto& table = std::get<TablePtr>(v.data_);
        // A count above 1 means another holder keeps the table alive. A pointer already moved out
        // has a count of 0, so the owner's destructor, which runs this again, passes over it.
        if (table.use_count() == 1) out.push_back(std::move(table));
    };
    for (auto& v : list_)
        take(v);
    if (entries_.empty()) return;
    index_.clear(); // its copies of the keys would keep key tables shared
    for (auto& [k, v] : entries_) {
        take(k);
        take(v);
    }
}

TablePtr Table::of(std::initializer_list<std::pair<Value, Value>> entries) {
    auto t = make();
    for (const auto& [k, v] : entries) t->set(k, v);
    return t;
}

// Nil values are dropped and leave no gap, because push ignores nil: {1, nil, 3} gives a list of
// length 2.
TablePtr Table::list(std::initializer_list<Value> values) {
    auto t = make();
    for (const auto& v : values) t->push(v);
    return t;
}

TablePtr Table::list(const std::vector<Value>& values) {
    auto t = make();
    for (const auto& v : values) t->push(v);
    return t;
}

// Throws for nil and NaN even when the value to store is nil, so removing such a key fails as
// well. -0 is stored as 0.
Value Table::normalizeKey(const Value& key) {
    if (key.isNil()) throw ValueError("table index is nil");
    if (key.isNumber()) {
        double n = std::get<double>(key.data_);
        if (std::isnan(n)) throw ValueError("table index is NaN");
        if (n == 0) return Value(0.0);
    }
    return key;
}

std::size_t Table::listPosition(const Value& key) {
    if (!key.isNumber()) return 0;
    double n = std::get<double>(key.data_);
    // Written as !(n >= 1) so that NaN, which fails the comparison, is refused too. 2.0 gives 2;
    // 0, -1 and 2.5 give 0.
    if (!(n >= 1) || n > 9.007199254740992e15 || n != std::floor(n)) return 0;
    return static_cast<std::size_t>(n);
}

namespace {
// Starts at 1, leaving 0 free to mean an unfilled cache. Relaxed ordering is enough, since the
// numbers need only be distinct and publish no other data.
std::uint64_t nextLayout() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

Table::Table() : layout_(nextLayout()) {}

void Table::keysChanged() {
    layout_ = nextLayout();
}

std::optional<std::size_t> Table::findEntry(const Value& key) const {
    if (key.isNil() || index_.empty()) return std::nullopt;
    if (key.isNumber()) {
        double n = std::get<double>(key.data_);
        if (std::isnan(n)) return std::nullopt;
        if (n == 0) {
            auto it = index_.find(Value(0.0));
            if (it == index_.end()) return std::nullopt;
            return it->second;
        }
    }
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

Value Table::get(const Value& key) const {
    if (std::size_t i = listPosition(key); i != 0 && i <= list_.size()) return list_[i - 1];
    auto entry = findEntry(key);
    return entry ? entries_[*entry].second : Value();
}

Value Table::get(const Value& key, KeyLookupCache& cache) const {
    const Value* found = find(key, cache);
    return found ? *found : Value();
}

const Value* Table::find(const Value& key, KeyLookupCache& cache) const {
    // The key is not compared on this path, so a cache filled for one key would answer for
    // another. The entry cannot be a hole, since removing a key changes the layout.
    if (cache.layout == layout_) return &entries_[cache.entry].second;
    cache.layout = 0;
    // A whole number is not cached: it may be a position of the list part, which moves without
    // changing the layout.
    std::size_t position = listPosition(key);
    if (position != 0 && position <= list_.size()) return &list_[position - 1];
    auto entry = findEntry(key);
    if (!entry) return nullptr;
    if (position == 0) cache = {layout_, *entry};
    return &entries_[*entry].second;
}

void Table::setEntry(const Value& key, Value value) {
    auto it = index_.find(key);
    if (value.isNil()) {
        if (it == index_.end()) return;
        // The slot stays as a hole, so the positions recorded in index_ still point at the right
        // entries.
        entries_[it->second].second = Value();
        index_.erase(it);
        ++holes_;
        keysChanged();
        if (index_.empty()) {
            entries_.clear();
            holes_ = 0;
        }
        return;
    }
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // Waiting until more than half the entries are holes spreads the cost over many removals: with
    // 40 entries, 21 holes compact and 20 do not. It must come before the append, which records
    // entries_.size() as the new position.
    if (holes_ > 16 && holes_ > entries_.size() / 2) compact();
    keysChanged();
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

void Table::set(const Value& rawKey, Value value) {
    std::size_t i = listPosition(rawKey);
    std::size_t n = list_.size();
    if (i != 0 && i <= n) {
        if (!value.isNil()) {
            list_[i - 1] = std::move(value);
            return;
        }
        // A gap at i: the keys after it leave the list part but keep their values.
        for (std::size_t j = i + 1; j <= n; ++j) setEntry(Value(static_cast<double>(j)), std::move(list_[j - 1]));
        // With {a, b, c}, setting 2 to nil leaves a in the list part and 3 with c in entries_. The
        // tail has to be moved out before this cut, which destroys it.
        list_.resize(i - 1);
        return;
    }
    if (i != 0 && i == n + 1) {
        // There is nothing to remove: key n+1 is not in index_, because growing the list part ends
        // by joining the keys that follow.
        if (value.isNil()) return;
        list_.push_back(std::move(value));
        joinFollowingKeys();
        return;
    }
    setEntry(normalizeKey(rawKey), std::move(value));
}

void Table::joinFollowingKeys() {
    // Keys beyond the list part that were kept apart join it once the gap before them is filled.
    while (!index_.empty()) {
        // With keys 1 and 3 set, filling 2 makes the length 2; 3 is then found here and moves
        // over, and the loop goes on to look for 4.
        auto it = index_.find(Value(static_cast<double>(list_.size() + 1)));
        if (it == index_.end()) break;
        list_.push_back(std::move(entries_[it->second].second));
        entries_[it->second].second = Value();
        index_.erase(it);
        ++holes_;
        keysChanged();
    }
    if (index_.empty()) {
        entries_.clear();
        holes_ = 0;
    }
}

// Keeps the live entries in order, so iteration order does not change. index_ lost each removed
// key at its removal, so only positions need rewriting: in [x, hole, y], y goes from 2 to 1.
void Table::compact() {
    std::vector<std::pair<Value, Value>> kept;
    kept.reserve(index_.size());
    for (auto& e : entries_) {
        if (!e.second.isNil()) kept.push_back(std::move(e));
    }
    entries_ = std::move(kept);
    holes_ = 0;
    keysChanged();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].first] = i;
}

// Brings the iterator to rest on a pair that holds a value, or at the end. list_ stores no keys,
// so the pair is built in listItem_: index 0 gives key 1.
void Table::const_iterator::settle() {
    if (atEnd_) return;
    if (inList_) {
        if (listIndex_ < table_->list_.size()) {
            listItem_.first = Value(static_cast<double>(listIndex_ + 1));
            listItem_.second = table_->list_[listIndex_];
            current_ = &listItem_;
            return;
        }
        // A gap made while iterating moves the list's tail to the end of the entries, where it
        // is visited in turn.
        inList_ = false;
    }
    const auto& entries = table_->entries_;
    while (entryIndex_ < entries.size() && entries[entryIndex_].second.isNil()) ++entryIndex_;
    if (entryIndex_ >= entries.size()) {
        atEnd_ = true;
        current_ = nullptr;
        return;
    }
    current_ = &entries[entryIndex_];
}

void Table::insert(std::size_t position, Value value) {
    std::size_t n = list_.size();
    if (position < 1 || position > n + 1) throw ValueError("position out of bounds");
    if (value.isNil()) return;
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(position - 1), std::move(value));
    // Only the list part was shifted; keys outside it keep their numbers. Inserting into {a, b}
    // with key 4 set apart makes the length 3, and 4 then joins.
    joinFollowingKeys();
}

// Closes the gap by shifting, where setting the position to nil would cut the list there. Keys
// outside the list part are not renumbered, and a position out of range gives nil instead of
// throwing.
Value Table::removeAt(std::size_t position) {
    std::size_t n = list_.size();
    if (n == 0 || position < 1 || position > n) return {};
    Value removed = std::move(list_[position - 1]);
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(position - 1));
    return removed;
}

std::vector<Value> Table::listValues() const { return list_; }

void Table::clear() {
    list_.clear();
    entries_.clear();
    index_.clear();
    holes_ = 0;
    // Without this, a filled cache would still match and index into the emptied entries_.
    keysChanged();
}

TablePtr Table::shallowCopy() const {
    auto t = make();
    for (const auto& [k, v] : *this) t->set(k, v);
    return t;
}

namespace {
TablePtr deepCopyOf(const Table& source, std::unordered_map<const Table*, TablePtr>& seen) {
    auto copy = Table::make();
    // Recorded before the entries are walked, so a table that contains itself finds its own
    // unfinished copy instead of recursing forever.
    seen[&source] = copy;
    for (const auto& [k, v] : source) {
        // Only tables held as values are copied. Table keys, functions and objects stay shared
        // with the source.
        if (v.isTable()) {
            const Table* sub = v.asTable().get();
            auto found = seen.find(sub);
            copy->set(k, found != seen.end() ? found->second : deepCopyOf(*sub, seen));
        } else {
            copy->set(k, v);
        }
    }
    return copy;
}
} // namespace

TablePtr Table::deepCopy() const {
    std::unordered_map<const Table*, TablePtr> seen;
    return deepCopyOf(*this, seen);
}

std::vector<Value> Table::keys() const {
    std::vector<Value> out;
    out.reserve(size());
    for (const auto& e : *this) out.push_back(e.first);
    return out;
}

} // namespace engine
