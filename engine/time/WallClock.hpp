#pragma once
// Wall-clock time: the socket clock (epoch seconds with sub-second resolution), the OS clock
// (whole epoch seconds) and the local calendar. Tests fix "now" with setOverride/setOffset;
// every reader here honours it, so code built on these functions is testable on any date.

#include <optional>
#include <string>
#include <string_view>

namespace engine::wallclock {

/// Epoch seconds with microsecond resolution.
double socketTime();
/// Whole epoch seconds.
long long osTime();

/// A local calendar date and time, like the fields of a broken-down time.
struct Calendar {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int min = 0;
    int sec = 0;
    int wday = 1; // 1 = Sunday .. 7 = Saturday
    int yday = 1; // 1..366
    bool isdst = false;
};

/// The local calendar of an epoch time in seconds (fraction dropped).
Calendar toLocal(long long epochSeconds);
/// The local calendar of now.
Calendar localNow();
/// The epoch seconds of a local calendar date; out-of-range fields are normalised the usual way
/// (month 13 is January of the next year). wday and yday are ignored; isdst is a hint
/// (std::nullopt: let the system decide). Gives std::nullopt when the date cannot be represented.
std::optional<long long> fromLocal(const Calendar& calendar, std::optional<bool> isdst = std::nullopt);

/// The UTC calendar of an epoch time in seconds (isdst is always false).
Calendar toUtc(long long epochSeconds);
/// The epoch seconds of a UTC calendar date (out-of-range fields normalised; wday, yday and
/// isdst ignored); std::nullopt when it cannot be represented.
std::optional<long long> fromUtc(const Calendar& calendar);
/// An epoch time formatted with strftime conversions ("%Y-%m-%d %H:%M:%S %Z"), in local time
/// or in UTC. Gives "" for a format whose result would be unreasonably long (over 4096 bytes).
std::string format(std::string_view format, long long epochSeconds, bool utc = false);

/// Test override: "now" is fixed at epochSeconds (fractional) until cleared.
void setOverride(double epochSeconds);
/// Test override: "now" is the real time shifted by offsetSeconds until cleared.
void setOffset(double offsetSeconds);
/// Back to the real time.
void clearOverride();
/// Moves a fixed override forward (or the offset; with no override, starts an offset).
void advanceOverride(double seconds);

} // namespace engine::wallclock
