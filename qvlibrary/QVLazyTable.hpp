#pragma once
// Lazy records: values may be given as thunks (deferred computations) that run on the first read
// of their key. A thunk is a record {forceEvaluation = function, isThunk = true}; any record whose
// isThunk is a value other than false counts as one.

#include "qvlibrary/QVNonStandardTableUtil.hpp"

#include <memory>
#include <string_view>

namespace qv {

class LazyTable : public IterableRecord {
public:
    std::string_view typeName() const override { return "lazyTable"; }

    /// A pending thunk runs (and the thunks it gives in turn) and its result replaces it.
    engine::Value read(const engine::Value& key) override;
    /// Stores a plain value or a pending thunk; nil removes the key. Keeps the length counter.
    void write(const engine::Value& key, const engine::Value& value) override;
    /// Plain-value keys first, then thunk keys; a forced thunk keeps its place among the thunk keys.
    std::optional<KeyValue> next(const engine::Value& key) override;
    /// The keys present at the start, plain-value keys first, each read (and forced) on the way;
    /// a key removed meanwhile is visited with nil.
    void keyWalk(const KeyVisitor& visit) override;
    /// The highest whole-number key set and not removed, gaps included.
    std::size_t len() override { return length_; }
    /// Positions 1 to the length at the start, stopping at the first without a value.
    void listWalk(const ListVisitor& visit) override;

private:
    engine::TablePtr plain_ = engine::Table::make();     // plain values
    engine::TablePtr pending_ = engine::Table::make();   // thunks not yet run
    engine::TablePtr plainKeys_ = engine::Table::make(); // keys of the plain-value group, in order
    engine::TablePtr thunkKeys_ = engine::Table::make(); // keys of the thunk group, in order
    std::size_t length_ = 0;

    void store(const engine::Value& key, const engine::Value& value, bool forced);
};

struct QVLazyTable {
    static bool isThunk(const engine::Value& value);
    /// A new thunk over `evaluator` when it is a function; any other value comes back unchanged.
    static engine::Value thunk(const engine::Value& evaluator);
    /// An empty lazy record.
    static std::shared_ptr<LazyTable> new_() { return std::make_shared<LazyTable>(); }
};

} // namespace qv
