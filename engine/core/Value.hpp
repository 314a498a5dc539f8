#pragma once
// The dynamic value model: the open records that parameters, stylesheets, configuration and data
// modules, saved documents and event fields are made of.
//
// Value is nil, boolean, number, string, table, function or object. nil and false are false,
// everything else is true. Tables, functions and objects compare by identity; numbers and strings
// by value. Table is a shared record with a list part (keys 1..n up to the first gap) whose
// iteration walks the list part first, then the other keys in insertion order, so every run
// walks it the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
class Table;
class Object;

using TablePtr = std::shared_ptr<Table>;
using ObjectPtr = std::shared_ptr<Object>;
/// Argument lists and multiple results.
using Args = std::vector<Value>;
using Function = std::function<Args(const Args&)>;
using FunctionPtr = std::shared_ptr<const Function>;

/// Thrown when a Value is used as a type it does not hold, or a table key is unusable (nil, NaN).
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Base of every engine or library object that can travel inside a Value (display objects,
/// timers, handles). Fields can be read and written by name, which is what transitions, the
/// scenario runner's dump and the open-record parts of the library use.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    /// A short name of the object's kind, for messages and dumps ("group", "rect", "timer").
    virtual std::string_view typeName() const { return "object"; }
    /// The named field, or nil when the object has no such field.
    virtual Value get(std::string_view key) const;
    /// Sets a named field; false when the object has no such writable field.
    virtual bool set(std::string_view key, const Value& value);
};

enum class ValueType : std::uint8_t { Nil, Boolean, Number, String, Table, Function, Object };

std::string_view typeName(ValueType type);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(double n) : data_(n) {}
    Value(int n) : data_(static_cast<double>(n)) {}
    Value(long n) : data_(static_cast<double>(n)) {}
    Value(long long n) : data_(static_cast<double>(n)) {}
    Value(unsigned n) : data_(static_cast<double>(n)) {}
    Value(unsigned long n) : data_(static_cast<double>(n)) {}
    Value(unsigned long long n) : data_(static_cast<double>(n)) {}
    Value(float n) : data_(static_cast<double>(n)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(TablePtr t);
    Value(FunctionPtr f);
    Value(Function f);
    /// Any callable taking an argument list becomes a function value.
    template <class F>
    requires(std::is_invocable_r_v<Args, F, const Args&> && !std::is_same_v<std::decay_t<F>, Function> &&
             !std::is_same_v<std::decay_t<F>, FunctionPtr>) Value(F&& f)
        : Value(Function(std::forward<F>(f))) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Value(std::shared_ptr<T> o) {
        if (o) data_ = ObjectPtr(std::move(o));
    }

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    std::string_view typeName() const { return engine::typeName(type()); }

    bool isNil() const { return type() == ValueType::Nil; }
    bool isBoolean() const { return type() == ValueType::Boolean; }
    bool isNumber() const { return type() == ValueType::Number; }
    bool isString() const { return type() == ValueType::String; }
    bool isTable() const { return type() == ValueType::Table; }
    bool isFunction() const { return type() == ValueType::Function; }
    bool isObject() const { return type() == ValueType::Object; }
    /// nil and false are false; everything else (0 and "" included) is true.
    bool truthy() const {
        if (isNil()) return false;
        if (isBoolean()) return std::get<bool>(data_);
        return true;
    }
    explicit operator bool() const { return truthy(); }

    // Checked access: throws ValueError naming the expected and actual types.
    bool asBoolean() const;
    double asNumber() const;
    const std::string& asString() const;
    const TablePtr& asTable() const;
    const FunctionPtr& asFunction() const;
    const ObjectPtr& asObject() const;
    /// The object as a subclass, or null when it is not an object of that class.
    template <class T>
    std::shared_ptr<T> asObjectOf() const {
        if (!isObject()) return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<ObjectPtr>(data_));
    }

    // Lenient access with a fallback for other types.
    double numberOr(double fallback) const { return isNumber() ? std::get<double>(data_) : fallback; }
    std::string stringOr(std::string fallback) const {
        return isString() ? std::get<std::string>(data_) : std::move(fallback);
    }
    bool booleanOr(bool fallback) const { return isBoolean() ? std::get<bool>(data_) : fallback; }
    TablePtr tableOr(TablePtr fallback = nullptr) const {
        return isTable() ? std::get<TablePtr>(data_) : std::move(fallback);
    }

    /// The number as an integer when it holds a whole number.
    std::optional<long long> asInteger() const;

    /// Makes this value the table (nil for a null pointer). Cheaper than assigning a new Value
    /// when it holds a table already, which is what a loop passing tables one after another does.
    void setTable(TablePtr t);

    /// Calls a function value; calling anything else throws ValueError.
    Args call(const Args& args = {}) const;
    /// The first result of a call, or nil.
    Value call1(const Args& args = {}) const;

    /// Field access on table values ("value[key]"); nil for anything that is not a table.
    Value operator[](const Value& key) const;

    /// Identity for references, value for the rest. 1 and 1.0 are one number.
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    /// A readable form: numbers without needless decimals ("3", "0.5"), strings as they are,
    /// references as "table: 0x...".
    std::string toString() const;

    std::size_t hash() const;

private:
    friend class Table;
    std::variant<std::monostate, bool, double, std::string, TablePtr, FunctionPtr, ObjectPtr> data_;
};

/// Formats a number the way the dynamic model prints it: whole numbers without a fraction,
/// others with up to 14 significant digits.
std::string formatNumber(double n);

struct ValueHash {
    std::size_t operator()(const Value& v) const { return v.hash(); }
};

/// A shared record: string, number, boolean or reference keys; a list part 1..n up to the first
/// gap; iteration walks the list part, then the other keys in insertion order. Setting a key to
/// nil removes it.
/// Where one key of one table was last found, for a caller that reads the same key of the same
/// table over and over (a listener's method on its observer). One cache serves one key.
struct KeyLookupCache {
    std::uint64_t layout = 0; // the table's key layout when the entry was found; 0: nothing known
    std::size_t entry = 0;
};

class Table : public std::enable_shared_from_this<Table> {
public:
    Table();
    /// Frees nested tables that only this one holds without recursing into them, so a chain of
    /// any depth is freed within a fixed stack.
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    static TablePtr make() { return std::make_shared<Table>(); }
    /// A record from key/value pairs: Table::of({{"x", 1}, {"name", "pan"}}).
    static TablePtr of(std::initializer_list<std::pair<Value, Value>> entries);
    /// A list from values: Table::list({1, 2, 3}).
    static TablePtr list(std::initializer_list<Value> values);
    static TablePtr list(const std::vector<Value>& values);

    Value get(const Value& key) const;
    /// get(key), skipping the hash lookup while the table's set of keys is what it was when
    /// `cache` was filled (values assigned in place since are read as they are now).
    Value get(const Value& key, KeyLookupCache& cache) const;
    /// The value stored under key, borrowed rather than copied (null when the key holds nothing),
    /// found like get(key, cache). It stays valid only until the table is next changed: a caller
    /// that runs code which may change the table first copies what it needs.
    const Value* find(const Value& key, KeyLookupCache& cache) const;
    Value operator[](const Value& key) const { return get(key); }
    /// Sets key to value; a nil value removes the key. A nil or NaN key throws ValueError.
    void set(const Value& key, Value value);
    bool has(const Value& key) const { return !get(key).isNil(); }
    void remove(const Value& key) { set(key, Value()); }

    /// Length of the list part: the n such that keys 1..n all hold values and n+1 does not.
    std::size_t length() const { return list_.size(); }
    /// Appends at length()+1.
    void push(Value value) { set(static_cast<double>(list_.size() + 1), std::move(value)); }
    /// Inserts at a 1-based position in the list part, shifting the rest up.
    void insert(std::size_t position, Value value);
    /// Removes a 1-based position of the list part, shifting the rest down; gives the removed value.
    Value removeAt(std::size_t position);
    /// The list part as a vector.
    std::vector<Value> listValues() const;

    /// Number of keys holding values.
    std::size_t size() const { return list_.size() + index_.size(); }
    bool empty() const { return size() == 0; }
    /// Whether every key is a position of the list part (an empty table is a list).
    bool isList() const { return size() == length(); }
    void clear();

    /// Shallow copy (a new table, the same values).
    TablePtr shallowCopy() const;
    /// Deep copy of nested tables (shared sub-tables are copied once; cycles are kept).
    TablePtr deepCopy() const;

    // Iteration: the list part 1..n first, then the other keys in insertion order. Assigning
    // existing keys (nil included) while iterating is safe; each remaining key is visited once.
    // The pair of a list position is held by the iterator: copy it to keep it past the next step.
    class const_iterator {
    public:
        using value_type = std::pair<Value, Value>;
        explicit const_iterator(const Table* t, bool atEnd = false) : table_(t), atEnd_(atEnd) { settle(); }
        const value_type& operator*() const { return *current_; }
        const value_type* operator->() const { return current_; }
        const_iterator& operator++() {
            if (inList_)
                ++listIndex_;
            else
                ++entryIndex_;
            settle();
            return *this;
        }
        bool operator==(const const_iterator& o) const {
            return atEnd_ == o.atEnd_ && (atEnd_ || (inList_ == o.inList_ && listIndex_ == o.listIndex_ &&
                                                     entryIndex_ == o.entryIndex_));
        }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        void settle();
        const Table* table_;
        bool atEnd_;
        bool inList_ = true;
        std::size_t listIndex_ = 0;
        std::size_t entryIndex_ = 0;
        value_type listItem_;
        const value_type* current_ = nullptr;
    };
    const_iterator begin() const { return const_iterator(this); }
    const_iterator end() const { return const_iterator(this, true); }

    /// The keys in iteration order.
    std::vector<Value> keys() const;

private:
    static Value normalizeKey(const Value& key);
    /// The list position (1-based) a key stands for, or 0 when it is not a whole number >= 1.
    static std::size_t listPosition(const Value& key);
    /// The position in entries_ of a key outside the list part, if it is there.
    std::optional<std::size_t> findEntry(const Value& key) const;
    /// Marks a change of the keys of entries_ (added, removed or moved), which invalidates every
    /// KeyLookupCache of this table.
    void keysChanged();
    void setEntry(const Value& key, Value value);
    void joinFollowingKeys();
    void compact();
    /// Moves the tables that only this one holds (values and keys) into `out` and forgets them.
    void releaseOwnedTables(std::vector<TablePtr>& out);

    std::vector<Value> list_;                      // keys 1..list_.size(), all holding values
    std::vector<std::pair<Value, Value>> entries_; // other keys; removed ones keep nil until compaction
    std::unordered_map<Value, std::size_t, ValueHash> index_;
    std::size_t holes_ = 0;
    // Drawn from a process-wide counter, so no two tables (even at one address) share a layout.
    std::uint64_t layout_;
};

// Defined once Table is complete: choosing among Value's constructors needs to know that a Table
// is not an Object.
inline void Value::setTable(TablePtr t) {
    if (auto* held = std::get_if<TablePtr>(&data_); held && t)
        *held = std::move(t);
    else
        *this = Value(std::move(t));
}

/// Whether a table is there and is a list (see Table::isList).
inline bool isList(const TablePtr& table) {
    return table && table->isList();
}

/// The number a table holds under a key; nothing when the table is absent or the value is not a
/// number.
inline std::optional<double> numberField(const TablePtr& table, const Value& key) {
    if (!table) return std::nullopt;
    Value v = table->get(key);
    if (!v.isNumber()) return std::nullopt;
    return v.asNumber();
}

/// Makes a function value from any callable taking an argument list.
inline FunctionPtr makeFunction(Function f) {
    return std::make_shared<const Function>(std::move(f));
}

} // namespace engine
