/*
 * Keeps one entry per title in memory and one row per title in the database, and shows an alert
 * only when the rules held in both allow it. Registration writes the row first and then the entry.
 * displayAlert() reads the row, checks it against the entry's limits, stores the new count and
 * only then opens the dialog. The statements run inside quietly(), so a failing one ends in a log
 * line and not in an exception for the caller. A title must be registered in the current run
 * before displayAlert() will act on it.
 */
#include "qvlibrary/QVAlert.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVDB.hpp"

#include <cmath>
#include <exception>

namespace qv {

using engine::Value;
using recordstore::Statement;

namespace {

std::unique_ptr<QVAlert>& sharedSlot() {
    static std::unique_ptr<QVAlert> unit;
    return unit;
}

// Statement failures are not reported to the caller; they are logged for the developer.
template <class F>
bool quietly(const char* operation, F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        engine::log::debug(std::string("QVAlert : ") + operation + " - " + e.what());
        return false;
    }
}

} // namespace

QVAlert::QVAlert(std::string databasePath) {
    if (databasePath.empty()) databasePath = QVDB::path();
    recordstore::ClassOptions options;
    options.primary_key = "title";
    options.primary_key_type = recordstore::KeyType::String;
    options.table_name = "alerts";
    table_ = recordstore::persistent("QVAlert", options);
    // A failure here does not stop construction. displayAlert() simply shows nothing for as long
    // as it cannot read a row.
    quietly("load", [&] {
        table_->establish_connection("sqlite3", databasePath);
        table_->execute(
            std::string_view("CREATE TABLE IF NOT EXISTS alerts (title TEXT PRIMARY KEY, timesDisplayed "
                             "INT, dontShowBefore INT, lastDisplayed INT)"));
    });
}

QVAlert& QVAlert::shared() {
    auto& unit = sharedSlot();
    if (!unit) unit = std::make_unique<QVAlert>();
    return *unit;
}

void QVAlert::resetShared() {
    sharedSlot().reset();
}

long long QVAlert::now() {
    return engine::wallclock::osTime();
}

long long QVAlert::nowPlusMinutes(double minutes) {
    long long t = now();
    engine::wallclock::Calendar c = engine::wallclock::toLocal(t);
    // The minute field may pass 59: 90 minutes added to 10:45 give minute 135, which fromLocal()
    // has to carry into the hours (12:15). If it yields no time, the interval is added as plain
    // seconds.
    c.min += static_cast<int>(std::lround(minutes));
    return engine::wallclock::fromLocal(c).value_or(t + static_cast<long long>(std::lround(minutes * 60)));
}

void QVAlert::insertRow(const std::string& title, long long dontShowBefore) {
    quietly("register", [&] {
        auto rows = table_->nrows(Statement{"SELECT title FROM alerts WHERE title = ?", {title}});
        if (!rows.empty()) return; // a stored row keeps its history
        table_->execute(Statement{
            "INSERT INTO alerts (title, timesDisplayed, dontShowBefore, lastDisplayed) VALUES (?, ?, ?, ?)",
            {title, 0, static_cast<double>(dontShowBefore), static_cast<double>(now())}});
    });
}

void QVAlert::addAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       Value callback, double timesToDisplay, double timesPerSession) {
    insertRow(title, now());
    Entry e;
    e.title = title;
    e.message = message;
    e.buttons = std::move(buttons);
    e.callback = std::move(callback);
    e.timesToDisplay = timesToDisplay;
    e.timesPerSession = timesPerSession;
    // The new entry replaces an earlier one whole, so registering a title again in the same run
    // also starts its per-session count at 0.
    registry_[title] = std::move(e);
}

void QVAlert::addTimeControledAlert(const std::string& title, const std::string& message,
                                    std::vector<std::string> buttons, Value callback, double timesToDisplay,
                                    double hourInterval) {
    // The waiting time only enters a newly made row. An existing row is left alone, so a restart
    // does not push the first showing further away.
    insertRow(title, nowPlusMinutes(hourInterval));
    Entry e;
    e.title = title;
    e.message = message;
    e.buttons = std::move(buttons);
    e.callback = std::move(callback);
    e.timesToDisplay = timesToDisplay;
    e.timesPerSession = 1;
    e.timeControled = true;
    e.timeInterval = hourInterval;
    registry_[title] = std::move(e);
}

void QVAlert::displayAlert(const std::string& title) {
    auto it = registry_.find(title);
    if (it == registry_.end()) return;
    Entry& e = it->second;
    // Both stay empty when the query throws or finds no row, and each stays empty when its column
    // is not a number.
    std::optional<double> timesDisplayed, dontShowBefore;
    quietly("displayAlert", [&] {
        auto rows = table_->nrows(
            Statement{"SELECT timesDisplayed, dontShowBefore FROM alerts WHERE title = ?", {title}});
        if (rows.empty()) return;
        Value count = rows.front()->get("timesDisplayed"), notBefore = rows.front()->get("dontShowBefore");
        if (count.isNumber()) timesDisplayed = count.asNumber();
        if (notBefore.isNumber()) dontShowBefore = notBefore.asNumber();
    });
    if (!timesDisplayed || !dontShowBefore) return; // the row cannot be read
    const long long t = now();
    if (static_cast<double>(t) < *dontShowBefore) return;
    if (e.timesPerSession > 0 && e.displayedThisSession >= e.timesPerSession) return;
    // A negative count is the mark left by dontShowAgain(). It needs its own test, because the
    // limit check below is skipped for alerts without a total limit.
    if (*timesDisplayed < 0) return;
    // With a limit of 3, stored counts 0, 1 and 2 pass and 3 stops the alert.
    if (e.timesToDisplay > 0 && *timesDisplayed >= e.timesToDisplay) return;

    // Counted in memory before the write, so the per-session limit holds even when the update
    // fails. The alert is still shown in that case.
    ++e.displayedThisSession;
    quietly("displayAlert", [&] {
        if (e.timeControled) {
            table_->execute(Statement{
                "UPDATE alerts SET timesDisplayed = ?, lastDisplayed = ?, dontShowBefore = ? WHERE title = ?",
                {*timesDisplayed + 1, static_cast<double>(t),
                 static_cast<double>(nowPlusMinutes(e.timeInterval)), title}});
        } else {
            table_->execute(
                Statement{"UPDATE alerts SET timesDisplayed = ?, lastDisplayed = ? WHERE title = ?",
                          {*timesDisplayed + 1, static_cast<double>(t), title}});
        }
    });
    engine::NativeDialogs::shared().showAlert(e.title, e.message, e.buttons, e.callback);
}

void QVAlert::setTimesDisplayed(const std::string& title, double count) {
    // lastDisplayed is stamped as well, so dontShowAgain() and resetAlert() also move the time
    // that getLastTimeDisplayed() gives.
    quietly("setTimesDisplayed", [&] {
        table_->execute(Statement{"UPDATE alerts SET timesDisplayed = ?, lastDisplayed = ? WHERE title = ?",
                                  {count, static_cast<double>(now()), title}});
    });
}

void QVAlert::dontShowAgain(const std::string& title) {
    setTimesDisplayed(title, -1);
}

void QVAlert::resetAlert(const std::string& title) {
    // Zero also lifts the mark of dontShowAgain(). dontShowBefore and the count of this run stay
    // as they are, so a timed alert still waits out its interval.
    setTimesDisplayed(title, 0);
}

std::optional<double> QVAlert::getLastTimeDisplayed(const std::string& title) {
    std::optional<double> result;
    // For an alert that was registered but not yet shown, this is the time its row was made,
    // because insertRow() fills the column with the current time.
    quietly("getLastTimeDisplayed", [&] {
        auto rows = table_->nrows(Statement{"SELECT lastDisplayed FROM alerts WHERE title = ?", {title}});
        if (!rows.empty() && rows.front()->get("lastDisplayed").isNumber())
            result = rows.front()->get("lastDisplayed").asNumber();
    });
    return result;
}

} // namespace qv
