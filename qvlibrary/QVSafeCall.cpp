/*
 * Wraps calls so that an exception ends in an "unhandledError" event instead of reaching the
 * caller. The three wrappers share one path: their catch (...) block calls reportCurrentException,
 * which first lets a fiber's unwinding through, then turns the exception into a message and a
 * trace and hands both to reportUnhandledError. The helpers that inspect the exception work only
 * while it is being handled, so they must be called from inside a catch block.
 */
#include "qvlibrary/QVSafeCall.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "engine/core/Events.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace qv {

namespace {

// C++ exceptions carry no trace of where they were raised; the trace names the exception's type.
std::string describeCurrentException(std::string& stackTrace) {
    std::string typeName = "unknown exception";
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        // The name is copied into typeName before the buffer, which __cxa_demangle allocates with
        // malloc, is freed.
        typeName = status == 0 && demangled ? demangled : type->name();
        std::free(demangled);
    }
    stackTrace = "exception of type " + typeName + " caught by safeCall";
    try {
        // Rethrowing gives access to the exception object: a std::runtime_error("x") yields the
        // message "x", a thrown int yields its type name "int".
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        rethrowFiberUnwind();
        return typeName;
    }
}

} // namespace

void reportUnhandledError(const std::string& message, const std::string& stackTrace) {
    dispatchRuntimeEvent(engine::makeEvent(
        "unhandledError", {{"errorMessage", message}, {"stackTrace", stackTrace}, {"safeCall", true}}));
}

namespace {

// Inside a catch (...) block: lets a fiber's unwinding pass and reports anything else.
void reportCurrentException() {
    rethrowFiberUnwind();
    std::string trace;
    std::string message = describeCurrentException(trace);
    reportUnhandledError(message, trace);
}

} // namespace

engine::Args safeCall(const engine::Value& function, const engine::Args& args) {
    try {
        return function.call(args);
    } catch (...) {
        reportCurrentException();
        return {};
    }
}

engine::Args safeCallFunction(const engine::Function& function, const engine::Args& args) {
    try {
        return function(args);
    } catch (...) {
        reportCurrentException();
        return {};
    }
}

bool safeInvoke(const std::function<void()>& function) {
    try {
        // An empty function counts as having returned: the result is true and nothing is
        // dispatched.
        if (function) function();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace qv
