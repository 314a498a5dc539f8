/*
 * Lets the managers read configuration records without checking each step: missing numbers, texts,
 * constants and stylesheets come back as defaults, while a missing data table or record comes back
 * as null and must be tested. It also adapts operations to the calling form of function fields,
 * where the record travels as the first argument.
 */
#include "game/Managers/ItemRecords.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game::items {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr dataTable(const std::string& name) {
    return qv::require(game::paths().configsPath + name).tableOr();
}

TablePtr constants() {
    TablePtr table = qv::require(game::kConstantsModule).tableOr();
    return table ? table : Table::make();
}

TablePtr generalStylesheet() {
    TablePtr table = qv::require(game::GeneralStylesheet::kModule).tableOr();
    return table ? table : Table::make();
}

double balance(const std::string& credit) {
    return qv::QVCredits().getCredits(credit).numberOr(0);
}

engine::Args imageResult(const engine::DisplayObjectPtr& image) {
    // One slot is made in advance so that a missing image yields a single nil, not an empty result
    // list.
    Args result(1);
    if (image) result[0] = Value(image);
    return result;
}

Value operationFunction(Operation operation) {
    return Value([operation = std::move(operation)](const Args& args) {
        // The record is split off and the rest moves down one place: a call with (record, 5)
        // reaches the operation as self and args[0] = 5. If the first argument is no table, self
        // is null.
        TablePtr self = args.empty() ? nullptr : args[0].tableOr();
        return operation(self, args.size() > 1 ? Args(args.begin() + 1, args.end()) : Args{});
    });
}

engine::DisplayObjectPtr sheetImage(const TablePtr& stylesheet, const char* imageSheetField,
                                    const char* sheetInfoField, const Value& frame) {
    const Value imageSheet = stylesheet ? stylesheet->get(imageSheetField) : Value();
    const Value sheetInfo = stylesheet ? stylesheet->get(sheetInfoField) : Value();
    // Both halves of the pair are required; one alone also ends in the warning.
    if (imageSheet.isNil() || sheetInfo.isNil()) {
        qv::printWarning("WARNING : no sheet '" + std::string(imageSheetField) + "' for the image " +
                         frame.toString());
        return nullptr;
    }
    return qv::QVStyle::newImage(
        Value(Table::of({{"name", frame}, {"imageSheet", imageSheet}, {"sheetInfo", sheetInfo}})));
}

TablePtr savedInfos(const TablePtr& record) {
    TablePtr infos = record->get("savedInfos").tableOr();
    if (!infos) {
        infos = Table::make();
        // The new table is attached to the record, so what a caller writes into it is found by the
        // next call.
        record->set("savedInfos", Value(infos));
    }
    return infos;
}

TablePtr dataRecord(const std::string& name, const std::string& id) {
    TablePtr table = dataTable(name);
    return table ? table->get(id).tableOr() : nullptr;
}

double number(const TablePtr& record, const char* key, double fallback) {
    return record ? record->get(key).numberOr(fallback) : fallback;
}

std::string text(const TablePtr& record, const char* key) {
    return record ? record->get(key).stringOr("") : std::string();
}

} // namespace game::items
