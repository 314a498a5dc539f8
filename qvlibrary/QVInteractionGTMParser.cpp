/*
 * Turns interaction tables, given in place or fetched by id from the tags manager, into
 * configurations that QVInteraction can run. It first collects the sources, then copies them, and
 * only then edits the copy, replacing function names by functions. The names are looked up in the
 * caller's actions and then in the common ones.
 */
#include "qvlibrary/QVInteractionGTMParser.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVInteractionCommonActions.hpp"
#include "qvlibrary/QVNonStandardTableUtil.hpp"
#include "qvlibrary/QVTableProxy.hpp"
#include "qvlibrary/QVTagsManager.hpp"

#include <vector>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr QVInteractionGTMParser::newInteractionsConfig(const TablePtr& params) {
    const Value actions = params ? params->get("actions") : Value();
    if (!actions.isNil() && !actions.isTable())
        raiseAssertion("QVInteractionGTMParser :: newConfig :: ERROR : params.actions is not a table nor nil.");
    std::vector<TablePtr> dictionaries;
    if (actions.isTable()) dictionaries.push_back(actions.asTable());
    // Last in the list, so a caller's action of the same name takes precedence.
    dictionaries.push_back(QVInteractionCommonActions::tables());

    TablePtr collected = Table::make();
    const TablePtr macros = params ? params->get("gtmMacros").tableOr() : nullptr;
    if (macros) {
        for (const auto& [id, given] : *macros) {
            if (given.isTable()) collected->set(id, given);
            else collected->set(id, Value(std::static_pointer_cast<engine::Object>(
                                        QVTagsManager::shared().getTable(id.toString()))));
        }
    }
    // Copied before any editing, so that the functions and empty criteria set below do not end up
    // in the caller's or the tags manager's tables.
    TablePtr result = QVNonStandardTableUtil::generalTableCopy(Value(collected));
    for (const auto& [id, value] : *result) {
        TablePtr config = value.tableOr();
        if (!config) continue;
        TablePtr criteria = config->get("criteria").tableOr();
        if (!criteria) {
            criteria = Table::make();
            config->set("criteria", Value(criteria));
        }
        for (const auto& [name, entry] : *criteria) {
            TablePtr criterion = entry.tableOr();
            if (!criterion) continue;
            // Only these two fields are looked up; a `reset` must already be a function for
            // QVInteraction::reset to run it.
            for (const char* field : {"update", "condition"}) {
                const Value given = criterion->get(field);
                if (given.isNil() || given.isFunction()) continue;
                Value found;
                for (const TablePtr& dictionary : dictionaries) {
                    const Value candidate = dictionary->get(field)[given];
                    if (candidate.isFunction()) {
                        found = candidate;
                        break;
                    }
                }
                // With no match `found` is nil and the field goes. A criterion that loses its
                // condition this way counts as met in criteriaAreMet, and one that loses its
                // update records nothing.
                criterion->set(field, found);
            }
        }
    }
    return result;
}

} // namespace qv
