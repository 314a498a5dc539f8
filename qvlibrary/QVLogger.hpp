#pragma once
// A levelled logger for debug builds: every value goes to the console under its level's label,
// and every value that is not a record is also appended as one line to "log.txt" in the
// documents folder. It works only when `debug` of configQV is set at the moment the logger is
// made (the first shared() after start or resetShared()); otherwise its operations do nothing.
// customPrint, the printing underneath, always works.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

/// Levels of `log`. Debug messages are info messages: kLoggerDebug has the value of kLoggerInfo.
inline constexpr const char* kLoggerDebug = "LoggerInfo";
inline constexpr const char* kLoggerInfo = "LoggerInfo";
inline constexpr const char* kLoggerWarning = "LoggerWarning";
inline constexpr const char* kLoggerError = "LoggerError";
inline constexpr const char* kLoggerCritical = "LoggerCritical";

/// The log file's name in the documents folder.
inline constexpr const char* kLoggerFileName = "log.txt";

/// Prints an empty console line; then, for each value up to the first nil, "<label>:<n>: " (n
/// counting from 1) followed by the value: a record (table or engine object) dumped by
/// printTable to the console only, any other value in its text form, as a console line and as a
/// line appended to "log.txt". The console is line-based, so a record's dump starts on the line
/// after its "<label>:<n>: ".
///
/// The line is added at the end of the file (an absent one is made); what the file held stays
/// as it is. A failed write prints one warning until a write succeeds again.
void customPrint(const std::string& label, const engine::Args& values);

class QVLogger {
public:
    static QVLogger& shared();
    /// Drops the program's logger; the next shared() tests the debug flag again.
    static void resetShared();

    /// Whether the debug flag was set when this logger was made.
    bool isActive() const { return active_; }

    /// customPrint under "INFO", "WARNING" and "ERROR".
    void info(const engine::Args& values) const;
    void warning(const engine::Args& values) const;
    void error(const engine::Args& values) const;
    /// `log(level, message, ...)`: info, warning or error for kLoggerInfo, kLoggerWarning and
    /// kLoggerError, customPrint under "CRITICAL" for kLoggerCritical; any other first value is
    /// itself logged as info, alone (the rest is dropped).
    void log(const engine::Args& values) const;

private:
    QVLogger();
    bool active_ = false;
};

} // namespace qv
