#pragma once
// What the item and recipe managers share: the data tables they decorate, the gameplay constants
// and stylesheets they read, credit balances, and the installation of a manager's operations as
// function fields of a record (each takes the record first, then the operation's arguments).

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <functional>
#include <string>
#include <type_traits>

namespace game::items {

/// The shared data table of a configuration module ("Configs." + name), or null when the module
/// is missing.
engine::TablePtr dataTable(const std::string& name);
/// The gameplay constants table ("Constants"); an empty record when the module is missing.
engine::TablePtr constants();
/// The shared stylesheet's record; an empty record when the module is missing.
engine::TablePtr generalStylesheet();

/// The balance of a credit as a number (0 when never set).
double balance(const std::string& credit);

/// An operation installed on a record: called with the record and the caller's arguments.
using Operation = std::function<engine::Args(const engine::TablePtr& record, const engine::Args& args)>;
/// A result list of one display object (null gives nil).
engine::Args imageResult(const engine::DisplayObjectPtr& image);

/// The function a record holds for `operation`: it takes the record as its first argument and
/// holds no reference to it, so one serves every record.
engine::Value operationFunction(Operation operation);

/// Stores the operation under `name` on the record (see operationFunction). The operation is a
/// lambda without captures, each written once for its one name: its function and the name's key
/// are made at its first installation and shared by every record it is installed on, since the
/// managers decorate the same records again at every use.
template <typename Lambda>
void install(const engine::TablePtr& record, const char* name, Lambda operation) {
    static_assert(std::is_empty_v<Lambda>, "an operation captures nothing: one function serves every record");
    static const engine::Value key(name);
    static const engine::Value function = operationFunction(Operation(operation));
    record->set(key, function);
}

/// The image of `frame` from the sheet pair (image path and descriptor module) named by the two
/// fields of `stylesheet`; null (with a warning) when the stylesheet lacks the pair.
engine::DisplayObjectPtr sheetImage(const engine::TablePtr& stylesheet, const char* imageSheetField,
                                    const char* sheetInfoField, const engine::Value& frame);

/// The record's saved table `savedInfos`, made (empty) when it has none.
engine::TablePtr savedInfos(const engine::TablePtr& record);
/// The record of `id` in the data table `name`, or null.
engine::TablePtr dataRecord(const std::string& name, const std::string& id);

/// The number a record holds under key, or `fallback`.
double number(const engine::TablePtr& record, const char* key, double fallback = 0);
/// The text a record holds under key, or "".
std::string text(const engine::TablePtr& record, const char* key);

} // namespace game::items
