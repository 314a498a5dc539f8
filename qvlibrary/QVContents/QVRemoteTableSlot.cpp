/*
 * Keeps one remote table in checked form: get() gives the check an empty table to fill and returns
 * that same table until forget().
 */
#include "qvlibrary/QVContents/QVRemoteTableSlot.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTagsManager.hpp"

#include <utility>

namespace qv {

using engine::Table;
using engine::TablePtr;

void QVRemoteTableSlot::Refusal::operator()(const std::string& field, const std::string& reason) const {
    sendErrorHit(slot_.owner_ + ": remote " + slot_.table_ + "." + field + " " + reason);
}

QVRemoteTableSlot::QVRemoteTableSlot(std::string owner, std::string table, Check check)
    : owner_(std::move(owner)), table_(std::move(table)), check_(std::move(check)) {}

TablePtr QVRemoteTableSlot::get() {
    if (checked_) return *checked_;
    TablePtr checked = Table::make();
    if (const TablePtr remote = QVTagsManager::shared().getTableWithoutDefault(table_).tableOr())
        check_(remote, checked, Refusal(*this));
    // Stored only once the check has run through; if it throws, the slot stays empty and the next
    // get() reads again.
    checked_ = checked;
    return checked;
}

} // namespace qv
