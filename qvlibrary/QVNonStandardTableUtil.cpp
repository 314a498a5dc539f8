#include "qvlibrary/QVNonStandardTableUtil.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <unordered_set>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

engine::Value IterableRecord::get(std::string_view key) const {
    return const_cast<IterableRecord*>(this)->read(Value(key));
}

bool IterableRecord::set(std::string_view key, const Value& value) {
    write(Value(key), value);
    return true;
}

std::optional<KeyValue> nextOfTable(const Table& table, const Value& key) {
    auto it = table.begin();
    if (!key.isNil()) {
        while (it != table.end() && it->first != key)
            ++it;
        if (it == table.end()) return std::nullopt;
        ++it;
    }
    if (it == table.end()) return std::nullopt;
    return KeyValue{it->first, it->second};
}

std::optional<KeyValue> QVNonStandardTableUtil::generalNext(const Value& record, const Value& key) {
    if (auto view = iterable(record)) return view->next(key);
    if (record.isTable()) return nextOfTable(*record.asTable(), key);
    return std::nullopt;
}

void QVNonStandardTableUtil::generalKeyWalk(const Value& record, const KeyVisitor& visit) {
    if (auto view = iterable(record)) {
        view->keyWalk(visit);
    } else if (record.isTable()) {
        // The keys as they are now: the visitor may change the record.
        for (const auto& key : record.asTable()->keys())
            visit(key, record.asTable()->get(key));
    }
}

void QVNonStandardTableUtil::generalListWalk(const Value& record, const ListVisitor& visit) {
    if (auto view = iterable(record)) {
        view->listWalk(visit);
    } else if (record.isTable()) {
        const TablePtr& table = record.asTable();
        for (std::size_t i = 1;; ++i) {
            Value value = table->get(static_cast<double>(i));
            if (value.isNil()) break;
            visit(i, value);
        }
    }
}

std::size_t QVNonStandardTableUtil::generalLen(const Value& record) {
    if (auto view = iterable(record)) return view->len();
    if (record.isTable()) return record.asTable()->length();
    return 0;
}

namespace {
constexpr int kMaxDepth = 512;

TablePtr copyLevel(const Value& record, std::unordered_set<const void*>& path, int depth) {
    if (depth > kMaxDepth)
        raiseError("QVNonStandardTableUtil", "generalTableCopy", "the record contains itself");
    const void* id = record.isTable() ? static_cast<const void*>(record.asTable().get())
                                      : static_cast<const void*>(record.asObject().get());
    if (!path.insert(id).second)
        raiseError("QVNonStandardTableUtil", "generalTableCopy", "the record contains itself");
    auto result = Table::make();
    QVNonStandardTableUtil::generalKeyWalk(record, [&](const Value& key, const Value& value) {
        if (value.isNil()) return;
        bool nested = value.isTable() || QVNonStandardTableUtil::iterable(value);
        result->set(key, nested ? Value(copyLevel(value, path, depth + 1)) : value);
    });
    path.erase(id);
    return result;
}
} // namespace

TablePtr QVNonStandardTableUtil::generalTableCopy(const Value& record) {
    if (!record.isTable() && !iterable(record)) return nullptr;
    std::unordered_set<const void*> path;
    return copyLevel(record, path, 0);
}

} // namespace qv
