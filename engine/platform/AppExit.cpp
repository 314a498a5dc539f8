/*
 * Keeps one exit-request flag for the whole process and ends the process on demand, after running
 * an optional handler.
 */
#include "engine/platform/AppExit.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine::platform {

namespace {

bool& requested() {
    static bool flag = false;
    return flag;
}

ExitNowHandler& handler() {
    static ExitNowHandler h;
    return h;
}

} // namespace

void requestExit() {
    requested() = true;
}
bool exitRequested() {
    return requested();
}
void clearExitRequest() {
    requested() = false;
}

void exitNow(int code) {
    if (handler()) handler()(code);
    // std::_Exit runs no destructors or atexit handlers and need not flush streams, so buffered
    // output must go out first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void setExitNowHandler(ExitNowHandler h) {
    handler() = std::move(h);
}

} // namespace engine::platform
