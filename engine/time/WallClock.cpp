/*
 * Supplies the current time and converts between epoch seconds and calendar fields. The readers of
 * "now" go through socketTime, which applies a mutex-guarded override, so fixing or shifting it
 * there also moves osTime and localNow. The conversions work on the time they are given and don't
 * look at the override.
 */
#include "engine/time/WallClock.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <vector>

namespace engine::wallclock {

namespace {

enum class Mode { Real, Fixed, Offset };

// mode says how value is to be read, so both are read and changed under the mutex together.
struct OverrideState {
    std::mutex mutex;
    Mode mode = Mode::Real;
    double value = 0; // the fixed time, or the offset
};

OverrideState& state() {
    static OverrideState s;
    return s;
}

double realTime() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(us) / 1e6;
}

// std::tm counts years from 1900 and months, weekdays and year days from 0: tm_year 124 with
// tm_mon 0 is January 2024. A negative tm_isdst, meaning unknown, becomes false.
Calendar fromTm(const std::tm& tm) {
    Calendar c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.min = tm.tm_min;
    c.sec = tm.tm_sec;
    c.wday = tm.tm_wday + 1;
    c.yday = tm.tm_yday + 1;
    c.isdst = tm.tm_isdst > 0;
    return c;
}

std::tm toTm(const Calendar& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.min;
    tm.tm_sec = c.sec;
    return tm;
}

} // namespace

double socketTime() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    switch (s.mode) {
    case Mode::Fixed:
        return s.value;
    case Mode::Offset:
        return realTime() + s.value;
    case Mode::Real:
        break;
    }
    return realTime();
}

long long osTime() {
    // Floor rather than truncation, so times before the epoch round down too: -0.5 gives -1, not
    // 0.
    return static_cast<long long>(std::floor(socketTime()));
}

Calendar toLocal(long long epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    // A time the system can't convert gives the default Calendar, 1 January 1970.
    if (!localtime_r(&t, &tm)) return Calendar{};
    return fromTm(tm);
}

Calendar localNow() {
    return toLocal(osTime());
}

std::optional<long long> fromLocal(const Calendar& c, std::optional<bool> isdst) {
    std::tm tm = toTm(c);
    // -1 asks mktime to work out daylight saving itself.
    tm.tm_isdst = isdst ? (*isdst ? 1 : 0) : -1;
    // mktime normalises its argument in place, so the second try below needs an untouched copy.
    std::tm asked = tm;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        // -1 is also one second before the epoch; tell it from a failure by converting back.
        std::time_t minusOne = -1;
        std::tm check{};
        if (!localtime_r(&minusOne, &check)) return std::nullopt;
        std::tm again = asked;
        again.tm_isdst = check.tm_isdst;
        // A genuine -1 has left tm normalised to that instant's local date, which must agree with
        // check; in UTC that is tm_year 69 and tm_yday 364.
        if (std::mktime(&again) != minusOne || check.tm_year != tm.tm_year || check.tm_yday != tm.tm_yday)
            return std::nullopt;
    }
    return static_cast<long long>(t);
}

Calendar toUtc(long long epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return Calendar{};
    return fromTm(tm);
}

std::optional<long long> fromUtc(const Calendar& calendar) {
    std::tm tm = toTm(calendar);
    // timegm also returns -1 for the last second before the epoch. Clearing errno first lets a
    // non-zero value afterwards mean failure.
    errno = 0;
    std::time_t t = timegm(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
    return static_cast<long long>(t);
}

std::string format(std::string_view fmt, long long epochSeconds, bool utc) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    if (!(utc ? gmtime_r(&t, &tm) : localtime_r(&t, &tm))) return {};
    // A trailing space tells an empty result from a buffer that was too small.
    std::string pattern(fmt);
    pattern += ' ';
    // The buffer doubles from 128 to 4096 bytes and must hold the text, the added space and the
    // terminator, so the longest result is 4094 bytes.
    for (std::size_t size = 128; size <= 4096; size *= 2) {
        std::vector<char> buffer(size);
        std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern.c_str(), &tm);
        // n counts the added space, which is dropped here.
        if (n > 0) return std::string(buffer.data(), n - 1);
    }
    return {};
}

void setOverride(double epochSeconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Fixed;
    s.value = epochSeconds;
}

void setOffset(double offsetSeconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Offset;
    s.value = offsetSeconds;
}

void clearOverride() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Real;
    s.value = 0;
}

// A clock fixed at 100 and advanced by 5 reads 105 and stays there. An offset of 10 becomes 15 and
// keeps running with real time.
void advanceOverride(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.mode == Mode::Real) {
        s.mode = Mode::Offset;
        s.value = 0;
    }
    s.value += seconds;
}

} // namespace engine::wallclock
