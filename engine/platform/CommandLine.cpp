/*
 * Turns the arguments into a LaunchSettings value or a one-line error, and holds the settings of
 * the run. The argc/argv overload builds a string list and hands it to the main parser, which
 * reads the arguments left to right, checks each value as it meets it, and tests combinations only
 * after the last one. Parsing stores nothing program-wide: the caller has to pass the result to
 * setLaunchSettings before launchSettings shows it. The name lists used for checking also fill the
 * usage text and the error messages, so these agree.
 */
#include "engine/platform/CommandLine.hpp"

#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/LaunchUrl.hpp"
#include "engine/services/Device.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

namespace engine::platform {

namespace {

// Built with the defaults on first use, so reading the settings before any are stored is well
// defined.
LaunchSettings& currentSettings() {
    static LaunchSettings settings;
    return settings;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        // The separator depends on the output so far, not on an index; each entry adds at least
        // its two quotes, so this holds even for an empty name.
        if (!out.empty()) out += ", ";
        out += '"' + name + '"';
    }
    return out;
}

// Accepts the text only if all of it is one number within min and max. from_chars takes no leading
// space or plus sign and reports overflow through ec, while the ptr test rejects leftovers: "12x"
// stops at the x and gives nullopt. Empty text fails too.
std::optional<long> parseWhole(std::string_view text, long min, long max) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}

// A size WxH of whole numbers from 1: nullopt when it is not one, else the size (which may still
// be too large).
std::optional<std::pair<long, long>> parseSize(std::string_view text) {
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    // Far above the real limit on purpose: 9000x10 still parses, so the caller can answer "too
    // large" and not "bad size". The split is at the first x, so "1x2x3" leaves "2x3" as the
    // height and fails.
    const long most = 1000000000;
    auto w = parseWhole(text.substr(0, x), 1, most);
    auto h = parseWhole(text.substr(x + 1), 1, most);
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Starts from a fresh result, so an error never carries the settings parsed up to then; they are
// back at their defaults.
CommandLineResult failure(std::string message) {
    CommandLineResult result;
    result.ok = false;
    result.error = std::move(message);
    return result;
}

} // namespace

// Copied once from the device tables, so a name added there is accepted and listed without a
// change here.
const std::vector<std::string>& platformNames() {
    static const std::vector<std::string> names(std::begin(device::kPlatformNames),
                                                std::end(device::kPlatformNames));
    return names;
}

const std::vector<std::string>& storeNames() {
    static const std::vector<std::string> names(std::begin(device::kStoreNames),
                                                std::end(device::kStoreNames));
    return names;
}

// Built anew on each call because the default sizes come from the display settings in force; with
// the built-in ones they read 480x720 for the window and 320x480 for the picture.
std::string usageText() {
    return "Usage: pottlebrook [options]\n"
           "\n"
           "Options:\n"
           "  --headless         run without a window (needs --script or --demo)\n"
           "  --script FILE      play the scenario in FILE headless, one command a line\n"
           "  --demo             play the program's demo headless and write its screenshots\n"
           "  --screenshots DIR  folder for the screenshots of a scenario (default: the current folder)\n"
           "  --data-dir DIR     folder for save data (default: the user's data folder)\n"
           "  --resources DIR    folder of the game's read-only data (default: next to the program)\n"
           "  --platform NAME    platform to act as: " +
           joined(platformNames()) +
           " (default \"android\")\n"
           "  --store NAME       store to act as: " +
           joined(storeNames()) +
           " (default \"google\")\n"
           "  --simulator        behave as the simulator\n"
           "  --size WxH         window size in pixels (default " +
           sizeText(defaultWindowWidth(), defaultWindowHeight()) + "; headless, the picture's: " +
           sizeText(defaultPictureWidth(), defaultPictureHeight()) + ";\n"
           "                     at most " + std::to_string(kMaxPictureSide) + " pixels a side and " +
           sizeText(7680, 4320) + " pixels in all)\n"
           "  --frames N         with a window: quit after N frames (for checks in scripts)\n"
           "  --capture FILE     with a window and --frames: save the last frame drawn as a PNG\n"
           "  --open-url URL     start as opened through URL\n"
           "  URL                the same: a launch URL (SCHEME://...) as the only plain argument\n"
           "  --verbose          print every message, the traces of the stand-in services too\n"
           "                     (or set POTTLEBROOK_VERBOSE=1)\n"
           "  --help             show this text\n"
           "\n"
           "Scenario commands, one a line (# starts a comment line):\n"
           "  wait MS, tap X Y, tap \"TEXT\", drag X1 Y1 X2 Y2 MS, stroke X1 Y1 ... Xn Yn MS,\n"
           "  circle CX CY R TURNS MS, hold X Y MS, touch PHASE X Y ID (began, moved, ended, cancelled),\n"
           "  accelerometer XG YG ZG XI YI ZI, orientation NAME (portrait, portraitUpsideDown,\n"
           "  landscapeLeft, landscapeRight), key NAME (key back, menu, enter, tab, space, the arrows\n"
           "  up, down, left, right, a letter or a digit; in a text field key left, key right,\n"
           "  key home, key end, key deleteBack, key deleteForward), suspend, resume, screenshot NAME,\n"
           "  dump, expect \"TEXT\", alert BUTTON, type \"TEXT\", notifications, mails, opened-urls,\n"
           "  app-store-popups, open-url URL\n"
           "A script is at most 4 MB, a line at most 16384 bytes.\n";
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name. A null entry becomes an empty string, since
    // std::string must not be built from a null pointer.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return parseCommandLine(args);
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    LaunchSettings& s = result.settings;
    std::string urlError;
    // Shared by --open-url and the plain URL argument, so giving both, or the same URL twice, is
    // an error. On false the reason is in urlError, which the caller passes to failure().
    auto setLaunchUrl = [&](const std::string& url) {
        if (!s.openUrl.empty()) {
            urlError = "only one launch URL can be given";
            return false;
        }
        if (std::string problem = launchUrlProblem(url); !problem.empty()) {
            urlError = "cannot open the launch URL: " + problem;
            return false;
        }
        s.openUrl = url;
        return true;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> inlineValue;
        if (option.rfind("--", 0) == 0) {
            if (auto eq = option.find('='); eq != std::string::npos) {
                inlineValue = option.substr(eq + 1);
                option = option.substr(0, eq);
            }
        }

        auto flag = [&](bool& target) -> bool {
            // Even "--demo=" is refused, because an empty inline value still counts as given.
            if (inlineValue) return false;
            target = true;
            return true;
        };
        // The value of an option: "--opt VALUE" or "--opt=VALUE".
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            // Moves the loop index on, so the value is not read again as an argument. It is taken
            // as it stands, even when it begins with a dash.
            return args[++i];
        };

        if (option == "--help" || option == "-h") {
            // Parsing goes on, so a later bad argument still yields an error instead of the help.
            result.help = true;
            continue;
        }
        // The last branch of the choice below stands for --simulator, so a new flag must be added
        // both to this condition and to the chain, or it would switch the simulator on.
        if (option == "--headless" || option == "--demo" || option == "--simulator" || option == "--verbose") {
            bool& target = option == "--headless" ? s.headless
                           : option == "--demo"   ? s.demo
                           : option == "--verbose" ? s.verbose
                                                   : s.simulator;
            if (!flag(target)) return failure("option " + option + " takes no value");
            continue;
        }
        if (option == "--script" || option == "--screenshots" || option == "--data-dir" ||
            option == "--resources" || option == "--platform" || option == "--store" || option == "--size" ||
            option == "--frames" || option == "--capture" || option == "--open-url") {
            auto v = value();
            if (!v) return failure("option " + option + " needs a value");
            // An empty string in the settings means "not given" to the checks at the end, so
            // "--script=" must not get through as a value. When an option is repeated the last
            // value wins, except for the launch URL.
            if (v->empty()) return failure("option " + option + " needs a non-empty value");
            if (option == "--script") {
                s.scriptPath = *v;
            } else if (option == "--screenshots") {
                s.screenshotsDir = *v;
            } else if (option == "--data-dir") {
                s.dataDir = *v;
            } else if (option == "--resources") {
                s.resourcesDir = *v;
            } else if (option == "--capture") {
                s.capturePath = *v;
            } else if (option == "--open-url") {
                if (!setLaunchUrl(*v)) return failure(urlError);
            } else if (option == "--platform") {
                const auto& names = platformNames();
                if (std::find(names.begin(), names.end(), *v) == names.end())
                    return failure("unknown platform \"" + *v + "\" (use one of " + joined(names) + ")");
                s.platform = *v;
            } else if (option == "--store") {
                const auto& names = storeNames();
                if (std::find(names.begin(), names.end(), *v) == names.end())
                    return failure("unknown store \"" + *v + "\" (use one of " + joined(names) + ")");
                s.store = *v;
            } else if (option == "--size") {
                auto size = parseSize(*v);
                if (!size)
                    return failure("bad size \"" + *v + "\" for --size (use WxH, for example 640x960)");
                const auto [w, h] = *size;
                // The sides are tested first, so the product is formed only for sides up to 8192
                // and is at most 67108864, which fits a 32-bit long. Both limits matter: 8192x4050
                // is exactly 33177600 pixels and passes, while 8192x8192 passes the side test but
                // not the area test.
                if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
                    return failure("the size \"" + *v + "\" for --size is more than the renderer can hold (at most " +
                                   std::to_string(kMaxPictureSide) + " pixels a side and " +
                                   sizeText(7680, 4320) + " pixels in all)");
                s.width = static_cast<int>(w);
                s.height = static_cast<int>(h);
            } else if (option == "--frames") {
                auto n = parseWhole(*v, 1, 100000000);
                if (!n)
                    return failure("bad frame count \"" + *v + "\" for --frames (use a whole number from 1)");
                s.frames = *n;
            }
            continue;
        }
        // Reached only by options no branch above has taken. It must precede the URL test so that
        // a mistyped option is reported as one.
        if (option.rfind("-", 0) == 0) return failure("unknown option " + option);
        // A desktop opens the handler of a URL scheme with the URL as its argument.
        if (looksLikeUrl(option)) {
            if (!setLaunchUrl(option)) return failure(urlError);
            continue;
        }
        return failure("unexpected argument \"" + option + "\"");
    }

    // Help skips the combination checks, so "--headless --help" shows the help and not a complaint
    // about a missing script.
    if (result.help) return result;
    // The order counts from here on: --demo and --script each imply headless, and the later tests
    // rely on that flag being final. So "--script a.txt --capture b.png" is refused even though
    // --headless was never typed.
    if (s.demo) s.headless = true;
    if (!s.scriptPath.empty() && s.demo) return failure("--script and --demo cannot be used together");
    if (!s.scriptPath.empty()) s.headless = true;
    if (s.headless && s.scriptPath.empty() && !s.demo)
        return failure("--headless needs --script FILE or --demo");
    if (!s.capturePath.empty() && s.headless)
        return failure(
            "--capture is for the window (headless, a script's screenshot command saves pictures)");
    // Zero can only mean that --frames was not given, as the option itself accepts nothing below
    // 1.
    if (!s.capturePath.empty() && s.frames == 0) return failure("--capture needs --frames N");
    return result;
}

const LaunchSettings& launchSettings() {
    return currentSettings();
}

void setLaunchSettings(const LaunchSettings& settings) {
    // Assigns into the same object, so references obtained earlier from launchSettings() stay
    // valid and show the new values.
    currentSettings() = settings;
}

} // namespace engine::platform
