/*
 * Composes error and warning texts in one shared shape, then throws the errors as AssertionError
 * and logs the warnings. Execution goes on after a warning but never past a raise function.
 */
#include "qvlibrary/QVAssert.hpp"

#include "engine/core/Log.hpp"

namespace qv {

void raiseAssertion(const std::string& message) {
    throw AssertionError(message);
}

namespace {
std::string composed(std::string_view kind, std::string_view unit, std::string_view operation,
                     std::string_view what) {
    std::string text;
    // The separators take 9 characters (three of 3 each), so the reserved 10 cover them and the
    // text grows without a second allocation.
    text.reserve(kind.size() + unit.size() + operation.size() + what.size() + 10);
    text.append(kind).append(" : ").append(unit).append(" : ").append(operation).append(" - ").append(what);
    return text;
}
} // namespace

std::string errorMessage(std::string_view unit, std::string_view operation, std::string_view what) {
    return composed("ERROR", unit, operation, what);
}

std::string warningMessage(std::string_view unit, std::string_view operation, std::string_view what) {
    return composed("WARNING", unit, operation, what);
}

void raiseError(std::string_view unit, std::string_view operation, std::string_view what) {
    throw AssertionError(errorMessage(unit, operation, what));
}

void printWarning(std::string_view message) {
    engine::log::warning(message);
}

void printWarning(std::string_view unit, std::string_view operation, std::string_view what) {
    engine::log::warning(warningMessage(unit, operation, what));
}

} // namespace qv
