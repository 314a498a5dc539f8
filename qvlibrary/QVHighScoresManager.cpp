/*
 * Keeps recent and best scores by category, in a table-to-disk document or in the settings. The
 * manager holds its configuration but no lists: reads load the whole stored table, and changes put
 * one category back into it and save it all. Adding a score completes the category's
 * configuration, makes sure its lists exist, posts the score, builds both lists on copies and
 * stores them last. An error raised while sorting therefore leaves the stored lists as they were.
 */
#include "qvlibrary/QVHighScoresManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>
#include <functional>
#include <vector>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Builds a new list, so callers can push, sort and cut without changing the stored or configured
// one; a value that is no table gives an empty list.
TablePtr copyList(const Value& list) {
    auto out = Table::make();
    if (const TablePtr t = list.tableOr())
        for (const Value& v : t->listValues())
            out->push(v);
    return out;
}

// Removes from the end, so the caller must have put the entries to keep first. The length test
// ends the loop for a negative size, which empties the list.
void cut(const TablePtr& list, double size) {
    while (static_cast<double>(list->length()) > size && list->length() > 0)
        list->remove(static_cast<double>(list->length()));
}

// The comparison is strict: equal scores give false both ways, as std::stable_sort requires of its
// predicate.
bool numericBefore(const Value& a, const Value& b, bool descending) {
    if (!a.isNumber() || !b.isNumber())
        raiseError("QVHighScoresManager", "sortScore", "scores of a named sort must be numbers");
    return descending ? a.asNumber() > b.asNumber() : a.asNumber() < b.asNumber();
}

} // namespace

QVHighScoresManagerPtr QVHighScoresManager::new_(const TablePtr& config) {
    if (!config || !config->get("categories").isTable())
        raiseError("QVHighScoresManager", "new", "a configuration with categories is required");
    auto manager = std::make_shared<QVHighScoresManager>();
    // The copy matters because getConfigForCategory writes defaults into this table, which must
    // not show up in the caller's.
    manager->config_ = config->deepCopy();
    if (manager->config_->get("filename").isNil() && manager->config_->get("settingsKey").isNil())
        manager->config_->set("settingsKey", kHighScoresSettingsKey);
    return manager;
}

TablePtr QVHighScoresManager::getConfigForCategory(const std::string& category) {
    const TablePtr categories = config_->get("categories").asTable();
    // An unlisted category gets an entry in config_ here, so later calls find the same completed
    // table.
    TablePtr c = categories->get(category).tableOr();
    if (!c) {
        c = Table::make();
        categories->set(category, c);
    }
    if (c->get("size").isNil()) c->set("size", 10);
    if (c->get("sort").isNil()) c->set("sort", "kSortDescending");
    if (c->get("initialScores").isNil()) c->set("initialScores", Table::make());
    return c;
}

TablePtr QVHighScoresManager::readStored() const {
    Value stored;
    if (const Value filename = config_->get("filename"); filename.isString())
        stored = QVTableToDisk::shared().read(filename.asString());
    else
        stored = QVSettings().read(config_->get("settingsKey").stringOr(kHighScoresSettingsKey));
    // Nothing stored yet, or something that is no table, counts as an empty store, so callers
    // never handle nil.
    return stored.isTable() ? stored.asTable() : Table::make();
}

void QVHighScoresManager::writeStored(const TablePtr& stored) const {
    if (const Value filename = config_->get("filename"); filename.isString())
        QVTableToDisk::shared().write(Value(stored), filename.asString());
    else
        QVSettings().write(config_->get("settingsKey").stringOr(kHighScoresSettingsKey), Value(stored));
}

void QVHighScoresManager::sortScores(const TablePtr& list, const TablePtr& categoryConfig) const {
    const Value sort = categoryConfig->get("sort");
    std::function<bool(const Value&, const Value&)> before;
    if (sort == Value("kSortDescending"))
        before = [](const Value& a, const Value& b) { return numericBefore(a, b, true); };
    else if (sort == Value("kSortAscending"))
        before = [](const Value& a, const Value& b) { return numericBefore(a, b, false); };
    else if (sort.isFunction())
        before = [sort](const Value& a, const Value& b) { return sort.call1({a, b}).truthy(); };
    else
        raiseError("QVHighScoresManager", "sortScore",
                   "function expected got " + std::string(sort.isString() ? "nil" : sort.typeName()) + " instead");
    std::vector<Value> values = list->listValues();
    // Stability keeps tied scores in their earlier order. As a new score is pushed last, it ranks
    // below older equal ones: adding 7 to 9, 7, 5 puts it third.
    std::stable_sort(values.begin(), values.end(), before);
    for (std::size_t i = 0; i < values.size(); ++i)
        list->set(static_cast<double>(i + 1), values[i]);
}

TablePtr QVHighScoresManager::initialState(const std::string& category) {
    const TablePtr c = getConfigForCategory(category);
    // Two separate copies: `scores` keeps the configured order while `highScores` is sorted in
    // place.
    const TablePtr scores = copyList(c->get("initialScores"));
    const TablePtr highScores = copyList(c->get("initialScores"));
    sortScores(highScores, c);
    return Table::of({{"scores", scores}, {"highScores", highScores}});
}

TablePtr QVHighScoresManager::getInfoForCategory(const std::string& category) {
    const TablePtr stored = readStored();
    if (const TablePtr info = stored->get(category).tableOr()) return info;
    const TablePtr info = initialState(category);
    stored->set(category, info);
    writeStored(stored);
    return info;
}

TablePtr QVHighScoresManager::getScoresForCategory(const std::string& category) {
    return getInfoForCategory(category)->get("scores").tableOr(Table::make());
}

TablePtr QVHighScoresManager::getHighScoresForCategory(const std::string& category) {
    return getInfoForCategory(category)->get("highScores").tableOr(Table::make());
}

void QVHighScoresManager::addScoreToCategory(const std::string& category, const Value& score) {
    const TablePtr c = getConfigForCategory(category);
    const TablePtr info = getInfoForCategory(category);

    const Value leaderboard = c->get("leaderboard");
    if (leaderboard.isString()) {
        QVGameNetwork::shared().postHighScore(leaderboard, score);
    } else if (const TablePtr board = leaderboard.tableOr(); board && !board->get("id").isNil()) {
        // For a record score the board's `key` picks the field to post; a score that is no table
        // posts nil under that id.
        QVGameNetwork::shared().postHighScore(board->get("id"), score.isTable() ? score[board->get("key")] : Value());
    }

    const double size = c->get("size").numberOr(10);
    const TablePtr scores = copyList(info->get("scores"));
    // The new score goes in first, so cut drops the oldest: with size 3, adding 4 to 8, 6, 2
    // leaves 4, 8, 6.
    auto recent = Table::list({score});
    for (const Value& v : scores->listValues())
        recent->push(v);
    cut(recent, size);

    const TablePtr highScores = copyList(info->get("highScores"));
    highScores->push(score);
    sortScores(highScores, c);
    // Cutting must follow the sort, or the new score at the end would go first, however good it
    // is.
    cut(highScores, size);

    // The whole table is loaded again because writeStored replaces everything; the other
    // categories must be in it.
    const TablePtr stored = readStored();
    stored->set(category, Table::of({{"scores", recent}, {"highScores", highScores}}));
    writeStored(stored);
}

void QVHighScoresManager::resetCategory(const std::string& category) {
    const TablePtr stored = readStored();
    stored->set(category, initialState(category));
    writeStored(stored);
}

} // namespace qv
