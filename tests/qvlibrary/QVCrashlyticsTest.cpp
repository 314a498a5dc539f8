/*
 * Checks how script errors become crash reports: a traceback is parsed into frames, sent to the
 * plugin as JSON, and errors are counted along the way. Errors come in through a direct call,
 * through the runtime's unhandledError event or through safeCall, and the tests read the result
 * from the recorded plugin calls, the log lines and the pending alerts. QVCrashlytics, the dialogs
 * and the plugin table are shared objects, so what a test sets up on them has to be in place
 * before the error is raised.
 */
#include "qvlibrary/QVCrashlytics.hpp"

#include "engine/core/Json.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "tests/qvlibrary/AnalyticsFixture.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVCrashlytics;
using qv::StackFrame;

namespace {

class QVCrashlyticsTest : public qvtest::AnalyticsFixture {};

// A message line and a heading, then four frames of different form: one without a line number, one
// with a quoted function name, one with a function in angle brackets and a tail call. The blank
// line between them must not become a frame.
const std::string kTrace = "game/screen:12: bad argument\n"
                           "stack traceback:\n"
                           "\t[C]: in function 'error'\n"
                           "\tgame/screen:12: in function 'onTap'\n"
                           "\n"
                           "\tgame/screen:40: in function <game/screen:38>\n"
                           "\t(tail call): ?\n";

TEST_F(QVCrashlyticsTest, FrameLinesBecomeFilesLinesAndLocations) {
    // A frame is split into file, line and location. The leading "in " and the angle brackets are
    // dropped, and a frame without a line number gets 0. The text up to and including the "stack
    // traceback:" heading yields no frame.
    const std::vector<StackFrame> expected = {{"[C]", 0, "function 'error'"},
                                              {"game/screen", 12, "function 'onTap'"},
                                              {"game/screen", 40, "function game/screen:38"},
                                              {"(tail call)", 0, "?"}};
    EXPECT_EQ(QVCrashlytics::parseTrace(kTrace), expected);

    // Without a heading every non-empty line is a frame; a line with no ": " is unknown.
    EXPECT_EQ(QVCrashlytics::parseTrace("\tgame/a:3: in main chunk\n\n\tnothing here"),
              (std::vector<StackFrame>{{"game/a", 3, "main chunk"}, {"Unknown file", 0, "Unknown location"}}));
    // On iOS absolute engine paths are shortened up to the last "/Engine/" before a "<".
    EXPECT_EQ(QVCrashlytics::parseTrace("\t/Users/ci/Engine/x/Engine/lib/a:5: in function <b:2>", true),
              (std::vector<StackFrame>{{"engine/lib/a", 5, "function b:2"}}));
}

TEST_F(QVCrashlyticsTest, AReportLogsTheRawTraceAndSendsTheFramesAsJson) {
    QVCrashlytics& crash = QVCrashlytics::shared();
    crash.logScriptException("bad argument", kTrace);
    const auto calls = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kCrashlyticsPluginName);
    // Two calls set the plugin up, init and the session's error count of 0; the report itself adds
    // two more, first the raw trace and then the message with its frames.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].function, "init");
    EXPECT_EQ(calls[1].function, "setInt");
    EXPECT_EQ(calls[1].args, (Args{Value("Script Errors This Session"), Value(0)}));
    EXPECT_EQ(calls[2].function, "log");
    EXPECT_EQ(calls[2].args, Args{Value(kTrace)});
    EXPECT_EQ(calls[3].function, "logScriptException");
    EXPECT_EQ(calls[3].args[0], Value("bad argument"));
    // The second argument is JSON text, so it is decoded before the frames are looked at. Table
    // positions count from 1: get(3) is the third frame.
    const auto frames = engine::json::decode(calls[3].args[1].asString());
    ASSERT_TRUE(frames.ok());
    const auto list = frames.value.asTable();
    ASSERT_EQ(list->length(), 4u);
    EXPECT_EQ(list->get(3)["location"], Value("function game/screen:38"));
    EXPECT_EQ(list->get(2)["line"], Value(12));
    EXPECT_EQ(list->get(4)["file"], Value("(tail call)"));

    // Missing message and traceback get their stand-ins.
    qv::QVAnalyticsPluginSubstitutes::clearCalls();
    crash.logScriptException(Value(), Value());
    const auto second = qv::QVAnalyticsPluginSubstitutes::callsOf(qv::kCrashlyticsPluginName);
    // The plugin is already set up, so this report makes just its own two calls.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].args[0].asString().rfind("No traceback given to QVCrashlytics.logScriptException.", 0), 0u);
    EXPECT_EQ(second[1].args[0], Value("No message given to QVCrashlytics.logScriptException."));
}

TEST_F(QVCrashlyticsTest, UnhandledErrorsAreCountedAndReportedAndTheProgramGoesOn) {
    QVCrashlytics& crash = QVCrashlytics::shared();
    // This listener throws in every frame. The one added after it counts frames, which shows that
    // a throwing listener stops neither the rest of its frame nor the frames that follow.
    runtime->addEventListener("enterFrame", Value([](const Args&) -> Args { throw std::runtime_error("boom"); }));
    int framesAfter = 0;
    runtime->addEventListener("enterFrame", Value([&](const Args&) -> Args {
                                  ++framesAfter;
                                  return {};
                              }));
    for (int i = 0; i < 3; ++i)
        runtime->step();
    EXPECT_EQ(framesAfter, 3);
    EXPECT_EQ(crash.errorCount(), 3);
    const auto calls = callsOf(qv::kCrashlyticsPluginName);
    EXPECT_EQ(calls.back().rfind("logScriptException(boom|", 0), 0u);
    // The count is sent anew as errors come in, so the last setInt has to carry 3, the total after
    // three frames.
    std::string lastSetInt;
    for (const auto& line : calls)
        if (line.rfind("setInt(", 0) == 0) lastSetInt = line;
    EXPECT_EQ(lastSetInt, "setInt(Script Errors This Session|3)");
    for (const auto& line : log.lines) // handled: never logged as an unhandled error
        EXPECT_NE(line.rfind("Runtime error: ", 0), 0u) << line;

    // An error inside a protected call is reported with its prefix and counted like the others.
    qv::safeCall(Value([](const Args&) -> Args { throw std::runtime_error("inside"); }));
    EXPECT_EQ(crash.errorCount(), 4);
    EXPECT_EQ(crashReports().back(), "(safecall) inside");
}

TEST_F(QVCrashlyticsTest, AReportThatFailsInTheListenerIsPrintedAndStillHandled) {
    QVCrashlytics& crash = QVCrashlytics::shared();
    // The stack trace is a table where text is expected, so making the report fails. The error
    // still counts and the event still answers as handled, but no crash report goes out; a printed
    // line tells of the failure.
    auto event = engine::makeEvent("unhandledError", {{"errorMessage", "odd"}, {"stackTrace", Value(Table::make())}});
    EXPECT_TRUE(runtime->dispatchEvent(event).truthy());
    EXPECT_EQ(crash.errorCount(), 1);
    EXPECT_TRUE(crashReports().empty());
    bool printed = false;
    for (const auto& line : log.lines)
        printed = printed || line.rfind("QVCrashlytics - Error Handling Error: ", 0) == 0;
    EXPECT_TRUE(printed);
}

TEST_F(QVCrashlyticsTest, DebugBuildsShowEachErrorToTheDeveloper) {
    qv::configQV().debug = true;
    // Alerts wait in a shared object, so it is emptied before the titles are collected and again
    // at the end.
    engine::NativeDialogs::shared().reset();
    QVCrashlytics& crash = QVCrashlytics::shared();
    crash.onUnhandledError(engine::makeEvent("unhandledError", {{"errorMessage", "frame"}, {"stackTrace", "t"}}));
    qv::safeCall(Value([](const Args&) -> Args { throw std::runtime_error("inside"); }));
    crash.onUnhandledError(engine::makeEvent("unhandledError", {{"errorMessage", "odd"}, {"stackTrace", 7}}));
    std::vector<std::string> titles;
    for (const auto& alert : engine::NativeDialogs::shared().pendingAlerts())
        titles.push_back(alert->title);
    // Three errors give four alerts: the last one has a number as its stack trace, so the failed
    // report shows an alert of its own before the usual one.
    EXPECT_EQ(titles, (std::vector<std::string>{"Serious error", "Recoverable error", "Error Handling Error!",
                                                "Serious error"}));
    engine::NativeDialogs::shared().reset();
}

TEST_F(QVCrashlyticsTest, WithoutThePluginThePrintingSubstituteTakesTheCalls) {
    // The plugins are removed before shared() is asked for, so that QVCrashlytics finds none and
    // falls back to the substitute.
    engine::plugins::clear();
    QVCrashlytics& crash = QVCrashlytics::shared();
    EXPECT_TRUE(crash.usesSubstitute());
    EXPECT_TRUE(log.contains("plugin.crashlytics: Calling method 'setInt': \tScript Errors This Session\t0"));
    // An event without a stack trace is still handled and counted.
    EXPECT_TRUE(crash.onUnhandledError(engine::makeEvent("unhandledError", {{"errorMessage", "x"}})));
    EXPECT_EQ(crash.errorCount(), 1);
    // The user's fields are not printed.
    crash.setUserEmail("cook@example.com");
    EXPECT_TRUE(log.contains("plugin.crashlytics: Calling method 'setUserEmail': \t***"));
}

} // namespace
