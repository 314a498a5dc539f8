#pragma once
// Stepping, walking, length and deep copy that work alike on plain records, views
// (QVTableProxy) and lazy records (QVLazyTable). A view or a lazy record is an IterableRecord, an
// engine object with the four record operations of its own; any other record is handled plainly.

#include "engine/core/Value.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace qv {

using KeyVisitor = std::function<void(const engine::Value& key, const engine::Value& value)>;
using ListVisitor = std::function<void(std::size_t position, const engine::Value& value)>;
using KeyValue = std::pair<engine::Value, engine::Value>;

/// A record-like object that answers reads, writes and walks itself.
class IterableRecord : public engine::Object {
public:
    /// Reads a key.
    virtual engine::Value read(const engine::Value& key) = 0;
    /// Writes a key; nil removes it.
    virtual void write(const engine::Value& key, const engine::Value& value) = 0;
    /// The key that follows `key` (the first for nil) with its value, or nothing after the last.
    virtual std::optional<KeyValue> next(const engine::Value& key) = 0;
    /// Visits every key once with its value.
    virtual void keyWalk(const KeyVisitor& visit) = 0;
    virtual std::size_t len() = 0;
    /// Visits the list positions with their values.
    virtual void listWalk(const ListVisitor& visit) = 0;

    // Field access by name reads and writes through the record.
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;
};

struct QVNonStandardTableUtil {
    /// The record's own `next`; for a plain record the next key in its order and its value.
    static std::optional<KeyValue> generalNext(const engine::Value& record, const engine::Value& key);
    /// The record's own `keyWalk`; for a plain record a walk over all its keys.
    static void generalKeyWalk(const engine::Value& record, const KeyVisitor& visit);
    /// The record's own `listWalk`; for a plain record the positions 1 up to the first gap.
    static void generalListWalk(const engine::Value& record, const ListVisitor& visit);
    /// The record's own `len`; for a plain record its list length; 0 for anything else.
    static std::size_t generalLen(const engine::Value& record);
    /// A deep copy made only of plain records, every level walked with generalKeyWalk (views give
    /// their data, lazy records have their thunks forced). Null for a value that is no record. A
    /// record that contains itself throws qv::AssertionError.
    static engine::TablePtr generalTableCopy(const engine::Value& record);

    /// The view or lazy record a value holds, or null.
    static std::shared_ptr<IterableRecord> iterable(const engine::Value& value) {
        return value.asObjectOf<IterableRecord>();
    }
};

/// The key after `key` in a plain record's iteration order (the first for nil), with its value.
std::optional<KeyValue> nextOfTable(const engine::Table& table, const engine::Value& key);

} // namespace qv
