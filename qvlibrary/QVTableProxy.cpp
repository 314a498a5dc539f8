/*
 * Lets callers read, write and walk an engine table through replaceable functions. Keys, order and
 * length come straight from the wrapped table, while each value passes through `read`, so what the
 * lookup does to one value also holds for `next` and both walks.
 */
#include "qvlibrary/QVTableProxy.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

namespace qv {

using engine::Value;

Value TableView::read(const Value& key) {
    return lookup_ ? lookup_(*this, key) : Value();
}

void TableView::write(const Value& key, const Value& value) {
    if (write_) write_(*this, key, value);
}

std::optional<KeyValue> TableView::next(const Value& key) {
    if (!record_) return std::nullopt;
    // Only the key of the pair is used: handing out its value directly would bypass the lookup
    // and, in a read-only view, expose a nested table that can be written.
    auto following = nextOfTable(*record_, key);
    if (!following) return std::nullopt;
    return KeyValue{following->first, read(following->first)};
}

void TableView::keyWalk(const KeyVisitor& visit) {
    if (!record_) return;
    for (const auto& key : record_->keys())
        visit(key, read(key));
}

std::size_t TableView::len() {
    return record_ ? record_->length() : 0;
}

void TableView::listWalk(const ListVisitor& visit) {
    std::size_t n = len();
    for (std::size_t i = 1; i <= n; ++i)
        visit(i, read(static_cast<double>(i)));
}

std::shared_ptr<TableView> QVTableProxy::new_(engine::TablePtr record) {
    return std::make_shared<TableView>(std::move(record));
}

std::shared_ptr<TableView> QVTableProxy::newReadOnly(engine::TablePtr record) {
    auto view = std::make_shared<TableView>(std::move(record));
    // A nested table is wrapped anew on each read, so two reads of one key give two distinct view
    // objects.
    view->setLookup([](TableView& self, const Value& key) {
        Value value = self.record() ? self.record()->get(key) : Value();
        if (value.isTable()) return Value(newReadOnly(value.asTable()));
        return value;
    });
    view->setWriteHandler(readOnlyNewIndex);
    return view;
}

void QVTableProxy::readOnlyNewIndex(TableView&, const Value& key, const Value&) {
    if (!configQV().debug) return;
    printWarning("WARNING : QVTableProxy : trying to modify a read-only table at key\t" + key.toString() +
                 "\t.");
}

} // namespace qv
