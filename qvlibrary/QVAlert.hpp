#pragma once
// Native alerts shown under rules that survive restarts: how often in one run, how often in all
// runs, not before a given time, and (for timed alerts) a minimum interval between two showings.
//
// Counts and times are kept per title in the table `alerts` of the library's shared record
// database ("data.db" in the documents folder, through the record layer's shared connection),
// every value bound as a statement parameter. Texts, buttons and callbacks are registered anew
// in every run; a title registered again keeps its stored counts and times.
//
// Times are whole epoch seconds of the wall clock; "now plus N minutes" is the local calendar
// time of now with N minutes added.

#include "engine/core/Value.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

namespace recordstore {
class PersistentClass;
}

class QVAlert {
public:
    /// The unit on the database file `databasePath` (empty: the shared "data.db"); creates the
    /// table when it is missing.
    explicit QVAlert(std::string databasePath = {});

    /// The program's unit (made on first use).
    static QVAlert& shared();
    /// Forgets the program's unit (what a new run starts from; tests).
    static void resetShared();

    /// Registers an alert. timesToDisplay: total limit (0 or less: none); timesPerSession: limit
    /// per run (0 or less: none).
    void addAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                  engine::Value callback = {}, double timesToDisplay = -1, double timesPerSession = 1);
    /// Registers a timed alert: first shown `hourInterval` minutes (a count of minutes) after its
    /// row was made, then no sooner than that after the previous showing; once per run.
    void addTimeControledAlert(const std::string& title, const std::string& message,
                               std::vector<std::string> buttons, engine::Value callback = {},
                               double timesToDisplay = -1, double hourInterval = 0);
    /// Shows the alert when its rules allow it.
    void displayAlert(const std::string& title);
    /// The alert is never shown again (until resetAlert).
    void dontShowAgain(const std::string& title);
    /// Sets the total count back to 0.
    void resetAlert(const std::string& title);
    /// The stored lastDisplayed, or nothing when no row has that title.
    std::optional<double> getLastTimeDisplayed(const std::string& title);

    /// Whole epoch seconds now, and now plus a number of minutes by the local calendar.
    static long long now();
    static long long nowPlusMinutes(double minutes);

private:
    struct Entry {
        std::string title, message;
        std::vector<std::string> buttons;
        engine::Value callback;
        double timesToDisplay = -1;
        double timesPerSession = 1;
        int displayedThisSession = 0;
        bool timeControled = false;
        double timeInterval = 0;
    };
    void insertRow(const std::string& title, long long dontShowBefore);
    void setTimesDisplayed(const std::string& title, double count);
    std::shared_ptr<recordstore::PersistentClass> table_;
    std::map<std::string, Entry> registry_;
};

} // namespace qv
