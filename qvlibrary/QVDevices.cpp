/*
 * Turns the engine's raw device facts into the `platform` record. `computePlatform` works from the
 * given facts alone, so it can be run on made-up ones, while `platform` and `reload` feed it the
 * engine's facts and share one stored result.
 */
#include "qvlibrary/QVDevices.hpp"

#include "engine/services/Device.hpp"

#include <cctype>
#include <cmath>
#include <optional>

namespace qv {

DeviceFacts DeviceFacts::fromEngine() {
    DeviceFacts facts;
    facts.platformName = engine::device::platformName();
    facts.platformVersion = engine::device::platformVersion();
    facts.model = engine::device::model();
    facts.architecture = engine::device::architecture();
    facts.simulator = engine::device::isSimulator();
    const auto width = engine::device::fact("androidDisplayWidthInInches");
    const auto height = engine::device::fact("androidDisplayHeightInInches");
    // A size that is not reported as a number leaves the optional empty, and `computePlatform`
    // then picks the default.
    if (width.isNumber()) facts.displayWidthInches = width.asNumber();
    if (height.isNumber()) facts.displayHeightInches = height.asNumber();
    return facts;
}

int majorVersionOf(const std::string& versionText) {
    std::size_t at = 0;
    // The cast matters because isdigit is undefined for negative char values, which bytes outside
    // ASCII can have.
    while (at < versionText.size() && !std::isdigit(static_cast<unsigned char>(versionText[at])))
        ++at;
    int value = 0;
    for (; at < versionText.size() && std::isdigit(static_cast<unsigned char>(versionText[at])); ++at) {
        // The largest value that passes is 100000000, and one more digit makes at most 1000000009,
        // which still fits a 32-bit int.
        if (value > 100000000) break; // a version number is never this long; stop before overflowing
        value = value * 10 + (versionText[at] - '0');
    }
    return value;
}

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The digit right after "iPhone" or "iPod" in the architecture text, when there is one.
std::optional<int> deviceGeneration(const std::string& architecture) {
    for (const std::string family : {"iPhone", "iPod"}) {
        for (auto at = architecture.find(family); at != std::string::npos;
             at = architecture.find(family, at + 1)) {
            const std::size_t next = at + family.size();
            if (next < architecture.size() && std::isdigit(static_cast<unsigned char>(architecture[next])))
                return architecture[next] - '0';
        }
    }
    return std::nullopt;
}

} // namespace

Platform computePlatform(const DeviceFacts& facts) {
    Platform p;
    p.name = lowerCase(facts.platformName);
    p.android = p.name == "android";
    p.ios = p.name == "iphone os";
    p.tvOS = p.name == "tvos";
    p.win = p.name == "win";
    p.mac = p.name == "mac os x";
    p.winphone = p.name == "winphone";
    p.iPad = facts.model == "iPad" || facts.model == "iPad Simulator";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    p.kindle = facts.model.rfind("KF", 0) == 0 || facts.model == "Kindle Fire";
    if (p.android) {
        // A missing side counts as 1 inch. With both missing the diagonal is about 1.41, so the
        // device is no tablet; 4 by 6 inches gives about 7.21 and is one.
        const double w = facts.displayWidthInches.value_or(1), h = facts.displayHeightInches.value_or(1);
        p.tablet = std::sqrt(w * w + h * h) >= 7;
    } else {
        p.tablet = p.iPad;
    }
    p.simulator = facts.simulator;
    // "iPhone5,1" gives 5 and turns the flag on, "iPhone4,1" gives 4 and leaves it off. Without
    // such a digit, everything but Android gets it.
    if (auto generation = deviceGeneration(facts.architecture))
        p.shouldEnableHighP = *generation > 4;
    else
        p.shouldEnableHighP = !p.android;
    p.majorVersion = majorVersionOf(facts.platformVersion);
    return p;
}

namespace {
// A local static is built on first call, so the record can be read even while other globals are
// being initialised.
std::optional<Platform>& platformSlot() {
    static std::optional<Platform> slot;
    return slot;
}
} // namespace

const Platform& platform() {
    auto& slot = platformSlot();
    if (!slot) slot = computePlatform(DeviceFacts::fromEngine());
    return *slot;
}

const Platform& QVDevices::reload() {
    // Assigns into the existing slot, so references handed out earlier by `platform` stay valid
    // and show the new values.
    platformSlot() = computePlatform(DeviceFacts::fromEngine());
    return *platformSlot();
}

} // namespace qv
