#pragma once
// Programming errors of the library and the game: an AssertionError carrying the system's own
// message ("ERROR : QVGameObject : addFeaturesTo - ..."), and warnings printed in the same shape.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

/// Thrown for a programming error (a broken precondition of a library operation).
class AssertionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Throws an AssertionError with exactly this message.
[[noreturn]] void raiseAssertion(const std::string& message);

/// Throws an AssertionError with `message` unless `condition` holds.
inline void assertThat(bool condition, std::string_view message) {
    if (!condition) raiseAssertion(std::string(message));
}

/// "ERROR : <unit> : <operation> - <what>"
std::string errorMessage(std::string_view unit, std::string_view operation, std::string_view what);
/// "WARNING : <unit> : <operation> - <what>"
std::string warningMessage(std::string_view unit, std::string_view operation, std::string_view what);

/// Throws an AssertionError with the message "ERROR : <unit> : <operation> - <what>".
[[noreturn]] void raiseError(std::string_view unit, std::string_view operation, std::string_view what);

/// Prints one warning line as it stands.
void printWarning(std::string_view message);
/// Prints "WARNING : <unit> : <operation> - <what>".
void printWarning(std::string_view unit, std::string_view operation, std::string_view what);

} // namespace qv
