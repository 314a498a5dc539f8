/*
 * Prints labelled values to the console and appends the plain ones to the log file. The level
 * methods check the flag taken at construction and then hand over to customPrint, which does the
 * output for all of them. File trouble is reported through a flag shared by the whole program, so
 * repeated failures give one warning until a write succeeds.
 */
#include "qvlibrary/QVLogger.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <cstdio>
#include <memory>

namespace qv {

namespace {

std::unique_ptr<QVLogger>& slot() {
    static std::unique_ptr<QVLogger> unit;
    return unit;
}

// One warning per run of failures: the logger writes the file for every value it logs.
bool& warnedAboutFile() {
    static bool warned = false;
    return warned;
}

void reportFileFailure(const std::string& what) {
    if (warnedAboutFile()) return;
    // Set before printing, so the run of failures is already marked when the warning goes out.
    warnedAboutFile() = true;
    printWarning("QVLogger", "customPrint", what);
}

void appendLine(const std::string& text) {
    const std::string path = engine::files::pathFor(kLoggerFileName, engine::files::Folder::Documents);
    if (engine::files::Result written = engine::files::appendFile(path, text + '\n'); !written) {
        reportFileFailure(std::string("cannot write ") + kLoggerFileName + ": " + written.message);
        return;
    }
    // A successful write ends the run of failures, and the next failure is reported again.
    warnedAboutFile() = false;
}

bool isRecord(const engine::Value& value) {
    return value.isTable() || value.isObject();
}

} // namespace

void customPrint(const std::string& label, const engine::Args& values) {
    engine::log::info("");
    // The first nil ends the list: for the values 1, nil, 3 only 1 is printed.
    for (std::size_t i = 0; i < values.size() && !values[i].isNil(); ++i) {
        const std::string prefix = label + ":" + std::to_string(i + 1) + ": ";
        const engine::Value& value = values[i];
        if (isRecord(value)) {
            engine::log::info(prefix);
            printTable(value);
        } else {
            const std::string text = value.toString();
            engine::log::info(prefix + text);
            // The file gets the bare text; label and number appear on the console only.
            appendLine(text);
        }
    }
}

QVLogger& QVLogger::shared() {
    // The constructor is private, so std::make_unique could not call it; the slot takes ownership
    // of the new object.
    if (!slot()) slot().reset(new QVLogger());
    return *slot();
}

void QVLogger::resetShared() {
    slot().reset();
}

// The debug flag is copied once, so changing it later has no effect on an existing logger.
QVLogger::QVLogger() : active_(configQV().debug) {
    // Debug output reaches the console at once, even if the program stops right after. What
    // is pending is written first, so nothing printed before is lost by the switch.
    if (active_) {
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
}

void QVLogger::info(const engine::Args& values) const {
    if (active_) customPrint("INFO", values);
}

void QVLogger::warning(const engine::Args& values) const {
    if (active_) customPrint("WARNING", values);
}

void QVLogger::error(const engine::Args& values) const {
    if (active_) customPrint("ERROR", values);
}

void QVLogger::log(const engine::Args& values) const {
    // Needed although info, warning and error check the flag themselves: the critical branch calls
    // customPrint directly.
    if (!active_) return;
    // Must precede front() and begin() + 1, which need at least one value. A call without values
    // prints just the empty console line.
    if (values.empty()) return info({});
    const engine::Value& level = values.front();
    const engine::Args rest(values.begin() + 1, values.end());
    // kLoggerDebug holds the same string, so debug messages take this branch too.
    if (level == engine::Value(kLoggerInfo))
        info(rest);
    else if (level == engine::Value(kLoggerWarning))
        warning(rest);
    else if (level == engine::Value(kLoggerError))
        error(rest);
    else if (level == engine::Value(kLoggerCritical))
        customPrint("CRITICAL", rest);
    else
        info({level});
}

} // namespace qv
