#pragma once
// Leaving the application, as a phone does it.
//
// requestExit() asks the running backend to end the app: after the event or frame in progress
// it dispatches the system event "applicationExit" and stops (the window closes; a headless
// scenario ends). The back key has the same default action: a release of "back" that no listener
// handles leaves the app. exitNow() ends the process at once, without "applicationExit".

#include <functional>

namespace engine::platform {

void requestExit();
bool exitRequested();
/// Forgets a request (a backend starting a run).
void clearExitRequest();

/// Ends the process at once with `code` (output is flushed first). Tests replace the ending with
/// setExitNowHandler so the test program goes on.
[[noreturn]] void exitNow(int code = 0);
using ExitNowHandler = std::function<void(int code)>;
/// Replaces what exitNow does before ending the process (null puts the real ending back). When
/// the handler returns, the process still ends unless it throws.
void setExitNowHandler(ExitNowHandler handler);

} // namespace engine::platform
