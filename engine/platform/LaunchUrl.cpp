/*
 * Checks launch URLs and hands accepted ones to the app as a "system" event. deliverLaunchUrl
 * checks nothing itself, so launchUrlProblem has to come first and must have given an empty
 * string, as the enterFrame listener in run() does it.
 */
#include "engine/platform/LaunchUrl.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"

#include <cctype>

namespace engine::platform {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool looksLikeUrl(std::string_view text) {
    return text.find("://") != std::string_view::npos;
}

std::string launchUrlProblem(std::string_view url, std::string_view scheme) {
    if (url.size() > kMaxLaunchUrlBytes)
        return "the URL is longer than " + std::to_string(kMaxLaunchUrlBytes) + " bytes";
    // Without "://" the scheme counts as empty, and so it does for "://x", where end is 0; both
    // are refused below.
    const std::size_t end = url.find("://");
    const std::string_view given = url.substr(0, end == std::string_view::npos ? 0 : end);
    bool schemeOk = !given.empty() && std::isalpha(static_cast<unsigned char>(given[0]));
    for (char c : given)
        schemeOk = schemeOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
    if (!schemeOk) return "\"" + std::string(url.substr(0, 80)) + "\" is not a URL (SCHEME://...)";
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters. With it, unescaped UTF-8 passes.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "the URL holds a space or a control character (write them as %XX)";
    if (!scheme.empty() && !sameLetters(given, scheme))
        return "the URL's scheme \"" + std::string(given) + "\" is not this program's (" + std::string(scheme) +
               "://...)";
    return {};
}

void deliverLaunchUrl(Runtime& runtime, const std::string& url) {
    log::info("LaunchUrl: opened through " + url);
    runtime.dispatchGuarded(runtime.events(), makeEvent("system", {{"type", "applicationOpen"}, {"url", url}}));
}

} // namespace engine::platform
