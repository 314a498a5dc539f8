#pragma once
// Interaction configurations from remote tag tables. `newInteractionsConfig(params)`:
// - `params.gtmMacros`: interaction id -> a configuration table given in place, or any other value
//   (true), which takes the remote tag table of that id through `getTable` of QVTagsManager;
//   missing or not a table: no interactions.
// - `params.actions` (optional): a table shaped like QVInteractionCommonActions.tables() whose
//   names are looked up before the common ones; anything else but nil stops with the assertion
//   "QVInteractionGTMParser :: newConfig :: ERROR : params.actions is not a table nor nil.".
// The result is a deep copy made of plain tables, with an empty `criteria` where there was none;
// each criterion's `update` and `condition` given by name become the first function of that name
// in the dictionaries, or are removed when none has one. Other fields stay as they are.

#include "engine/core/Value.hpp"

namespace qv {

struct QVInteractionGTMParser {
    static engine::TablePtr newInteractionsConfig(const engine::TablePtr& params);
};

} // namespace qv
