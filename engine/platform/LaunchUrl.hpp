#pragma once
// Opening the program through a URL, as a desktop opens the handler of a URL scheme: the URL is
// given on the command line ("pottlebrook pottlebrook://..." or --open-url URL) and reaches the
// app as the system event "applicationOpen" {url} right after "applicationStart"; a scenario's
// `open-url URL` delivers one while the app runs, as an app already running receives it.

#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace engine::platform {

/// The longest launch URL taken, in bytes.
inline constexpr std::size_t kMaxLaunchUrlBytes = 8192;

/// Whether a command-line argument is meant as a URL (it holds "://").
bool looksLikeUrl(std::string_view text);

/// Why `url` cannot open the program, in one line; empty when it can. A launch URL is
/// SCHEME://REST with a scheme of a letter followed by letters, digits, "+", "-" or ".", holds no
/// space or control character and is at most kMaxLaunchUrlBytes long; given the program's own
/// `scheme`, the URL's scheme must be that one (letter case aside).
std::string launchUrlProblem(std::string_view url, std::string_view scheme = {});

/// Dispatches "applicationOpen" {url} to the runtime's listeners, each guarded.
void deliverLaunchUrl(Runtime& runtime, const std::string& url);

} // namespace engine::platform
