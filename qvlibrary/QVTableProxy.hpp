#pragma once
// Views over records. A view holds the wrapped record firmly and stores nothing of its own:
// every read goes through the lookup its creator attaches, every write through its write
// handler. `newReadOnly` makes a live read-only view whose nested records come back as fresh
// read-only views and whose writes are dropped.

#include "qvlibrary/QVNonStandardTableUtil.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace qv {

class TableView : public IterableRecord {
public:
    using Lookup = std::function<engine::Value(TableView& view, const engine::Value& key)>;
    using WriteHandler =
        std::function<void(TableView& view, const engine::Value& key, const engine::Value& value)>;

    explicit TableView(engine::TablePtr record) : record_(std::move(record)) {}
    std::string_view typeName() const override { return "view"; }

    /// The wrapped record.
    const engine::TablePtr& record() const { return record_; }
    /// How a key is read (without one, every read gives nil).
    void setLookup(Lookup lookup) { lookup_ = std::move(lookup); }
    /// What a write does (without one, writes are dropped).
    void setWriteHandler(WriteHandler handler) { write_ = std::move(handler); }

    engine::Value read(const engine::Value& key) override;
    void write(const engine::Value& key, const engine::Value& value) override;
    /// The key after `key` in the wrapped record's order, with the value read through the view.
    std::optional<KeyValue> next(const engine::Value& key) override;
    /// Every key of the wrapped record once, with the value read through the view.
    void keyWalk(const KeyVisitor& visit) override;
    /// The wrapped record's list length.
    std::size_t len() override;
    /// Positions 1 to the length taken at the start, each with its value read through the view,
    /// a position without a value included.
    void listWalk(const ListVisitor& visit) override;

private:
    engine::TablePtr record_;
    Lookup lookup_;
    WriteHandler write_;
};

struct QVTableProxy {
    /// A view over the record with no lookup of its own.
    static std::shared_ptr<TableView> new_(engine::TablePtr record);
    /// A live read-only view over the record.
    static std::shared_ptr<TableView> newReadOnly(engine::TablePtr record);
    /// The write handler of read-only views: stores nothing; in debug prints
    /// "WARNING : QVTableProxy : trying to modify a read-only table at key", a tab, the key, a
    /// tab and a full stop.
    static void readOnlyNewIndex(TableView& view, const engine::Value& key, const engine::Value& value);
};

} // namespace qv
