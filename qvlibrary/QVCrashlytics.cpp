/*
 * Passes logs, key values and script errors to a native crash-reporting plug-in and turns stack
 * traces from text into frames. One shared object is started on first use; it sends init first and
 * then listens for the runtime's unhandled errors. onUnhandledError counts such an error and gives
 * it to logScriptException, which logs the raw trace and sends the message with the frames that
 * parseTrace and framesToJson make of it. Calls to the plug-in go through call(), which returns
 * the first result or nil. With debug on, the error is also shown on the screen.
 */
#include "qvlibrary/QVCrashlytics.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <cctype>
#include <exception>
#include <stdexcept>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVCrashlytics>& sharedSlot() {
    static std::unique_ptr<QVCrashlytics> reporter;
    return reporter;
}

const char* const kNoMessage = "No message given to QVCrashlytics.logScriptException.";
const char* const kNoTraceback = "No traceback given to QVCrashlytics.logScriptException.";

// Splits at line feeds and drops a carriage return at a line's end, so "a\r\n\nb" gives "a" and
// "b". No line returned is empty, which parseFrameLine relies on when it cuts the first character.
std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Every stretch from "/Users/" to the last "/Engine/" before the next "<" becomes "engine/".
std::string shortenEnginePaths(std::string line) {
    std::size_t from = 0;
    while ((from = line.find("/Users/", from)) != std::string::npos) {
        const std::size_t stop = line.find('<', from);
        const std::size_t limit = stop == std::string::npos ? line.size() : stop;
        // Searching from limit - 8 keeps the whole 8-character "/Engine/" before the limit. Thus
        // "/Users/me/Engine/a.lua" becomes "engine/a.lua". A match before from belongs to an
        // earlier path and does not count.
        const std::size_t engine = limit >= from + 8 ? line.rfind("/Engine/", limit - 8) : std::string::npos;
        if (engine == std::string::npos || engine < from) {
            from += 7;
            continue;
        }
        line.replace(from, engine + 8 - from, "engine/");
        // Steps past the 7 characters just written. The branch above steps past "/Users/", also 7,
        // without which the same match would be found forever.
        from += 7;
    }
    return line;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

// "P<B:N>" becomes "PB:N"; anything else stays.
std::string rewriteLocation(const std::string& location) {
    // "function <main.lua:12>" becomes "function main.lua:12". The brackets stay when there is
    // nothing before the colon or something other than digits after it.
    if (location.size() < 4 || location.back() != '>') return location;
    const std::size_t open = location.rfind('<');
    if (open == std::string::npos) return location;
    const std::string inner = location.substr(open + 1, location.size() - open - 2);
    const std::size_t colon = inner.rfind(':');
    if (colon == std::string::npos || colon == 0 || !allDigits(inner.substr(colon + 1))) return location;
    return location.substr(0, open) + inner;
}

StackFrame parseFrameLine(const std::string& rawLine) {
    const std::string line = rawLine.substr(1); // the indentation
    if (const std::size_t in = line.rfind(": in "); in != std::string::npos) {
        StackFrame frame;
        std::string filePart = line.substr(0, in);
        frame.location = rewriteLocation(line.substr(in + 5));
        const std::size_t colon = filePart.rfind(':');
        if (colon != std::string::npos && allDigits(filePart.substr(colon + 1))) {
            frame.file = filePart.substr(0, colon);
            frame.line = std::stod(filePart.substr(colon + 1));
        } else {
            frame.file = filePart;
        }
        return frame;
    }
    if (const std::size_t sep = line.rfind(": "); sep != std::string::npos)
        return StackFrame{line.substr(0, sep), 0, line.substr(sep + 2)};
    return StackFrame{"Unknown file", 0, "Unknown location"};
}

} // namespace

QVCrashlytics::QVCrashlytics() {
    auto [plugin, substitute] = QVNativePluginLoader::loadPlugin(PluginRequest{
        kCrashlyticsPluginName,
        {"init", "log", "setString", "setBool", "setFloat", "setInt", "setUserIdentifier", "setUserName",
         "setUserEmail", "logScriptException", "crash"},
        // The user's id, name and e-mail stay out of the console.
        {"setUserIdentifier", "setUserName", "setUserEmail"}});
    plugin_ = plugin;
    substitute_ = substitute;
    // init goes out before the first key and before errors can arrive through the listener.
    call("init", {});
    counter_ = 0;
    setInt(kScriptErrorsKey, 0);
    // The listener captures this, so the object must stay at one address; shared() keeps it behind
    // a unique_ptr. An error without arguments is passed on as a null table, which
    // onUnhandledError accepts.
    listener_.setListener(Value([this](const Args& args) -> Args {
        return {Value(onUnhandledError(args.empty() ? nullptr : args[0].tableOr()))};
    }));
    listener_.followCurrentRuntime();
}

QVCrashlytics& QVCrashlytics::shared() {
    static bool starting = false;
    auto& slot = sharedSlot();
    if (!slot) {
        // Loading the plug-in may report its failure as an error hit, which comes back here.
        if (starting) throw std::logic_error("QVCrashlytics is still starting");
        starting = true;
        try {
            slot = std::make_unique<QVCrashlytics>();
        } catch (...) {
            // Cleared on failure too, so that a later call can try again instead of being told
            // that the start is still running.
            starting = false;
            throw;
        }
        starting = false;
    }
    return *slot;
}

// References obtained from shared() are invalid after this. The next shared() starts a new object,
// whose error count begins at 0.
void QVCrashlytics::resetShared() {
    sharedSlot().reset();
}

Value QVCrashlytics::call(const char* function, const Args& args) {
    Args results = QVNativePluginLoader::call(plugin_, function, args);
    return results.empty() ? Value() : results.front();
}

Value QVCrashlytics::log(const Value& message) {
    return call("log", {message});
}
Value QVCrashlytics::setString(const Value& key, const Value& value) {
    return call("setString", {key, value});
}
Value QVCrashlytics::setBool(const Value& key, const Value& value) {
    return call("setBool", {key, value});
}
Value QVCrashlytics::setFloat(const Value& key, const Value& value) {
    return call("setFloat", {key, value});
}
Value QVCrashlytics::setInt(const Value& key, const Value& value) {
    return call("setInt", {key, value});
}
Value QVCrashlytics::setUserIdentifier(const Value& id) {
    return call("setUserIdentifier", {id});
}
Value QVCrashlytics::setUserName(const Value& name) {
    return call("setUserName", {name});
}
Value QVCrashlytics::setUserEmail(const Value& email) {
    return call("setUserEmail", {email});
}
Value QVCrashlytics::crash() {
    return call("crash", {});
}

// Written in the shape parseTrace reads: the heading is skipped, the tab is the indentation that
// gets cut, and the last line becomes a frame with the file "[C]".
std::string QVCrashlytics::currentTrace(const std::string& heading, const std::string& caller) {
    return heading + "\nstack traceback:\n\t[C]: in function '" + caller + "'";
}

std::vector<StackFrame> QVCrashlytics::parseTrace(const std::string& trace, bool ios) {
    std::vector<std::string> lines = nonEmptyLines(trace);
    if (ios)
        for (auto& line : lines)
            line = shortenEnginePaths(line);
    // Frames begin after the first "stack traceback:" line, so the message above it is left out.
    // Without that line, first stays 0 and all lines are read as frames.
    std::size_t first = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("stack traceback:") != std::string::npos) {
            first = i + 1;
            break;
        }
    }
    std::vector<StackFrame> frames;
    for (std::size_t i = first; i < lines.size(); ++i)
        frames.push_back(parseFrameLine(lines[i]));
    return frames;
}

std::string QVCrashlytics::framesToJson(const std::vector<StackFrame>& frames) {
    auto list = Table::make();
    for (const auto& frame : frames)
        list->push(Value(Table::of({{"file", frame.file}, {"line", frame.line}, {"location", frame.location}})));
    // A list of texts and numbers always encodes; an empty one is the empty array.
    if (frames.empty()) return "[]";
    return engine::json::encode(Value(list)).value_or("[]");
}

// A nil message or trace is replaced by a fixed text, so the report still goes out. A trace of
// another type throws before anything is sent, and onUnhandledError catches that.
Value QVCrashlytics::logScriptException(const Value& message, const Value& traceback) {
    const Value text = message.isNil() ? Value(kNoMessage) : message;
    std::string trace;
    if (traceback.isNil()) {
        trace = currentTrace(kNoTraceback, "logScriptException");
    } else if (traceback.isString()) {
        trace = traceback.asString();
    } else {
        throw std::invalid_argument("bad argument #2 to 'logScriptException' (string expected, got " +
                                    std::string(traceback.typeName()) + ")");
    }
    log(trace);
    return call("logScriptException", {text, framesToJson(parseTrace(trace, platform().ios))});
}

bool QVCrashlytics::onUnhandledError(const TablePtr& event) {
    const TablePtr fields = event ? event : Table::make();
    const bool fromSafeCall = fields->get("safeCall").truthy();
    const std::string message = (fromSafeCall ? "(safecall) " : "") + fields->get("errorMessage").toString();
    const Value stackTrace = fields->get("stackTrace");
    // Counted before the attempt, so an error whose report fails is still included in the number
    // sent with the next one.
    ++counter_;
    // A std::exception from reporting ends here, because it would otherwise leave the error
    // listener itself. It is written to the log with the event's fields, and shown in an alert
    // when debug is on.
    try {
        setInt(kScriptErrorsKey, counter_);
        logScriptException(message, stackTrace);
    } catch (const std::exception& e) {
        engine::log::info(std::string("QVCrashlytics - Error Handling Error: ") + e.what());
        printTable(Value(fields));
        if (configQV().debug)
            engine::NativeDialogs::shared().showAlert(
                "Error Handling Error!",
                std::string("Could not report error due to bad parameters passed to unhandledErrorListener!") +
                    "\n\n" + e.what(),
                std::vector<std::string>{"Ok!"}, kfEmpty());
    }
    if (configQV().debug) {
        // A trace that is not a string is shown as empty text; the report above may have refused
        // it already.
        const std::string trace = stackTrace.isString() ? stackTrace.asString() : std::string();
        if (fromSafeCall) QVUtil::showRecoverableError(message, trace);
        else QVUtil::showSeriousError(message, trace);
    }
    // The answer is true in both cases, whether the report went out or failed.
    return true;
}

} // namespace qv
