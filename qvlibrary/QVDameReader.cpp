#include "qvlibrary/QVDameReader.hpp"

#include "engine/core/Json.hpp"
#include "engine/services/SystemPaths.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <vector>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVDameReader";

void warn(const std::string& what) {
    printWarning(kUnit, "readFile", what);
}

// A linkId a link can name: a number or a text.
bool isLinkKey(const Value& v) {
    return v.isNumber() || v.isString();
}

// How a key shows in a warning: texts in quotes, numbers as they print.
std::string shown(const Value& v) {
    return v.isString() ? "\"" + v.asString() + "\"" : v.toString();
}

std::string layerName(const TablePtr& layer, std::size_t index) {
    std::string name = "layer " + std::to_string(index);
    if (layer && layer->get("name").isString()) name += " \"" + layer->get("name").asString() + "\"";
    return name;
}

// The list under `key`, or null: absent is none; anything other than a list is reported.
TablePtr listField(const TablePtr& record, const char* key, const std::string& owner) {
    Value v = record->get(key);
    if (v.isNil()) return nullptr;
    if (v.isTable() && v.asTable()->isList()) return v.asTable();
    warn(owner + " has " + key + " that are not a list; they are skipped");
    return nullptr;
}

void append(const TablePtr& item, const char* key, const TablePtr& other) {
    TablePtr list = item->get(key).tableOr();
    if (!list) {
        list = Table::make();
        item->set(key, Value(list));
    }
    list->push(Value(other));
}

} // namespace

void QVDameReader::registerExport(const std::string& moduleName, const std::string& file,
                                  engine::files::Folder folder) {
    ModuleRegistry::shared().registerModule(moduleName, [file, folder](const std::string&) -> Value {
        const std::string prefix = "QVDameReader: the export file \"" + file + "\" ";
        if (!engine::services::isSafeRelativePath(file))
            throw ModuleError(prefix + "is not a relative path of plain names");
        engine::files::Result error;
        auto text = engine::files::readFile(engine::files::pathFor(file, folder), &error);
        if (!text) throw ModuleError(prefix + "cannot be read: " + error.message);
        engine::json::DecodeResult decoded = engine::json::decode(*text);
        if (!decoded.ok()) throw ModuleError(prefix + "is not valid JSON: " + decoded.error);
        if (!decoded.value.isTable() || (decoded.value.asTable()->isList() && !decoded.value.asTable()->empty()))
            throw ModuleError(prefix + "does not hold a JSON object");
        return decoded.value;
    });
}

TablePtr QVDameReader::readFile(const std::string& filePath) {
    Value loaded = require(filePath);
    if (!loaded.isTable()) {
        warn("cannot load the export \"" + filePath + "\"");
        return nullptr;
    }
    TablePtr exportRecord = loaded.asTable();
    resolveLinks(exportRecord);
    return exportRecord;
}

void QVDameReader::resolveLinks(const TablePtr& exportRecord) {
    if (!exportRecord) return;
    // Index the items by linkId; a later item with the same linkId holds the key. Every item
    // with a linkId loses the lists of an earlier read.
    TablePtr index = Table::make();
    if (TablePtr layers = listField(exportRecord, "layers", "the export")) {
        for (std::size_t l = 1; l <= layers->length(); ++l) {
            TablePtr layer = layers->get(l).tableOr();
            const std::string name = layerName(layer, l);
            TablePtr items = layer ? layer->get("items").tableOr() : nullptr;
            if (!items || !items->isList()) {
                warn(name + " has no items; it is skipped");
                continue;
            }
            for (std::size_t i = 1; i <= items->length(); ++i) {
                TablePtr item = items->get(i).tableOr();
                if (!item) {
                    warn("item " + std::to_string(i) + " of " + name + " is not a record; it is skipped");
                    continue;
                }
                Value id = item->get("linkId");
                if (!isLinkKey(id)) continue;
                item->remove("linksTo");
                item->remove("linksFrom");
                index->set(id, Value(item));
            }
        }
    }
    TablePtr links = listField(exportRecord, "links", "the export");
    if (!links) return;
    for (std::size_t k = 1; k <= links->length(); ++k) {
        TablePtr link = links->get(k).tableOr();
        const Value from = link ? link->get("from") : Value();
        const Value to = link ? link->get("to") : Value();
        TablePtr fromItem = isLinkKey(from) ? index->get(from).tableOr() : nullptr;
        TablePtr toItem = isLinkKey(to) ? index->get(to).tableOr() : nullptr;
        if (!fromItem || !toItem) {
            warn("link " + std::to_string(k) + " (from " + shown(from) + " to " + shown(to) +
                 ") names no item; it is skipped");
            continue;
        }
        append(fromItem, "linksTo", toItem);
        append(toItem, "linksFrom", fromItem);
    }
}

} // namespace qv
