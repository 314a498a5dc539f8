/*
 * Turns the text of a scenario script into a list of commands, or into error messages with their
 * line numbers. parseScenario cuts the text into lines and skips blank ones and comments; tokenize
 * splits each remaining line into words and quoted texts, and parseLine matches the first word to
 * a command and checks its arguments. Nothing is run here: a command carries its operation, its
 * numbers in the order written and at most one text. Apart from constant tables no state is kept,
 * so each line is judged on its own.
 */
#include "engine/platform/Scenario.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/platform/LaunchUrl.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace engine::platform {

namespace {

struct Token {
    std::string text;
    // Kept because the quotes decide the meaning: tap "5" looks for a text, and parseNumber
    // refuses a quoted 5 as a number.
    bool quoted = false;
};

// With a non-empty error the tokens are only those before the fault, and parseScenario does not
// pass them on.
struct Tokens {
    std::vector<Token> tokens;
    std::string error;
};

// Counting '\r' as space lets a script with CRLF line ends parse like one with LF. '\n' is not
// listed because parseScenario has already split the text at it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Splits a line into bare words and double-quoted texts (with \" \\ and \n as escapes).
Tokens tokenize(std::string_view line) {
    Tokens out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Any other escape stays as written: \t gives a backslash and a t. A backslash
                // that ends the line is plain text too, and the quote then counts as unterminated.
                if (c == '\\' && i < line.size()) {
                    const char next = line[i];
                    if (next == '"' || next == '\\') {
                        c = next;
                        ++i;
                    } else if (next == 'n') {
                        c = '\n';
                        ++i;
                    }
                }
                token.text += c;
            }
            if (!closed) {
                out.error = "unterminated quoted text";
                return out;
            }
            // Without this, "a"b would silently become two tokens, a quoted one and a bare one.
            if (i < line.size() && !isSpace(line[i])) {
                out.error = "a space is needed after the closing quote";
                return out;
            }
        } else {
            // A '#' has no special meaning here, so a comment cannot follow a command: wait 5 #
            // pause gives wait three arguments and is refused for their number.
            while (i < line.size() && !isSpace(line[i])) {
                if (line[i] == '"') {
                    out.error = "a quote inside a word (put quoted text on its own)";
                    return out;
                }
                token.text += line[i++];
            }
        }
        // An empty pair of quotes still gives a token, with empty text, so commands that need some
        // text test for that themselves.
        out.tokens.push_back(std::move(token));
    }
    return out;
}

std::optional<double> parseNumber(const Token& token) {
    if (token.quoted || token.text.empty()) return std::nullopt;
    double value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    // from_chars ignores the locale, so the decimal sign is a point everywhere, and it takes no
    // leading "+". For "10px" it stops at the p, which the ptr != end test refuses; "1e999" is out
    // of range and sets ec. It does accept "inf" and "nan", hence the isfinite test.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The named keys the engine reports, besides the letters and digits.
constexpr std::string_view kNamedKeys[] = {"back", "menu", "volumeUp", "volumeDown", "enter", "tab", "space",
                                           "deleteBack", "deleteForward", "home", "end", "left", "right",
                                           "up", "down"};

std::string namedKeysText() {
    std::string out;
    for (std::string_view key : kNamedKeys)
        out += std::string(key) + ", ";
    return out + "a to z or 0 to 9";
}

// A screenshot name becomes a file name inside the screenshots folder, so it may not name a path.
bool isFileName(const std::string& s) {
    // Refusing a leading '.' rules out "." and ".." as well as hidden files; the set of characters
    // below has no slash or backslash, so the name cannot leave the folder.
    if (s.empty() || s.size() > 100 || s.front() == '.') return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// One command whose arguments are all numbers. The entries of `numbers` serve the usage and error
// texts, and their count is the exact number of arguments required.
struct NumericCommand {
    std::string_view name;
    ScenarioOp op;
    std::vector<std::string_view> numbers; // names of numeric arguments; the last is a time when `timed`
    bool timed = false;
};

const std::vector<NumericCommand>& numericCommands() {
    // Built on the first call and shared by later ones. A new purely numeric command needs a row
    // here and a case in scenarioOpName, but no code in parseLine.
    static const std::vector<NumericCommand> commands{
        {"wait", ScenarioOp::Wait, {"MS"}, true},
        {"tap", ScenarioOp::Tap, {"X", "Y"}, false},
        {"drag", ScenarioOp::Drag, {"X1", "Y1", "X2", "Y2", "MS"}, true},
        {"circle", ScenarioOp::Circle, {"CX", "CY", "R", "TURNS", "MS"}, true},
        {"hold", ScenarioOp::Hold, {"X", "Y", "MS"}, true},
        {"accelerometer", ScenarioOp::Accelerometer, {"XG", "YG", "ZG", "XI", "YI", "ZI"}, false},
    };
    return commands;
}

std::string usageOf(const NumericCommand& form) {
    std::string usage(form.name);
    for (auto arg : form.numbers)
        usage += " " + std::string(arg);
    return usage;
}

// Parses one non-blank, non-comment line; gives the command or an error message.
std::optional<ScenarioCommand> parseLine(const std::vector<Token>& tokens, std::string& error,
                                         std::string_view urlScheme) {
    // Needs at least one token. parseScenario sees to that by skipping blank lines before it
    // tokenizes and by not coming here after a tokenizing error.
    const Token& head = tokens.front();
    const std::string& name = head.text;
    std::vector<Token> args(tokens.begin() + 1, tokens.end());
    ScenarioCommand command;
    if (head.quoted) {
        error = "a line must start with a command, not with quoted text";
        return std::nullopt;
    }

    // tap "TEXT" is the one form of tap with a single quoted argument.
    if (name == "tap" && !args.empty() && args.front().quoted) {
        // Only a quoted first argument leads here. tap 1 "A" goes on to the numeric table, where
        // "A" is refused as Y.
        if (args.size() != 1) {
            error = "tap: expected tap \"TEXT\" or tap X Y";
            return std::nullopt;
        }
        if (args.front().text.empty()) {
            error = "tap: the text is empty";
            return std::nullopt;
        }
        command.op = ScenarioOp::TapText;
        command.text = args.front().text;
        return command;
    }

    // stroke takes pairs of coordinates, at least two points, and the time last.
    if (name == "stroke") {
        const std::string usage = "stroke: expected stroke X1 Y1 X2 Y2 ... Xn Yn MS (two points or more)";
        // Two points and the time make 5 arguments and each further point adds 2, so valid counts
        // are odd: 5, 7, 9. An even count means half a point or a missing time.
        if (args.size() < 5 || args.size() % 2 == 0) {
            error = usage;
            return std::nullopt;
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            const bool isTime = i + 1 == args.size();
            auto n = parseNumber(args[i]);
            if (!n) {
                // Names the argument as the usage text does: index 2 gives X2 (2 / 2 + 1) and
                // index 3 gives Y2.
                const std::string arg =
                    isTime ? "MS" : std::string(i % 2 == 0 ? "X" : "Y") + std::to_string(i / 2 + 1);
                error = "stroke: " + arg + " must be a number, not \"" + args[i].text + "\"";
                return std::nullopt;
            }
            if (isTime && (*n < 0 || *n > kMaxScenarioMs)) {
                error = "stroke: MS must be from 0 to " + std::to_string(static_cast<long>(kMaxScenarioMs)) +
                        ", not \"" + args[i].text + "\"";
                return std::nullopt;
            }
            // The points lie flat in the order written with the time behind them, so for two
            // points numbers holds X1, Y1, X2, Y2, MS.
            command.numbers.push_back(*n);
        }
        command.op = ScenarioOp::Stroke;
        return command;
    }

    // A matching row settles the line, with a command or with an error; the code after the loop
    // sees only names that are not in the table.
    for (const auto& form : numericCommands()) {
        if (name != form.name) continue;
        command.op = form.op;
        if (args.size() != form.numbers.size()) {
            error = std::string(form.name) + ": expected " + usageOf(form) +
                    (form.op == ScenarioOp::Tap ? " or tap \"TEXT\"" : "");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            auto n = parseNumber(args[i]);
            if (!n) {
                error = std::string(form.name) + ": " + std::string(form.numbers[i]) +
                        " must be a number, not \"" + args[i].text + "\"";
                return std::nullopt;
            }
            // In a timed form the last argument is the time: index 4 for drag, index 0 for wait.
            // Other numbers have no range check here, so coordinates may be negative or lie
            // outside the picture.
            bool isTime = form.timed && i + 1 == args.size();
            if (isTime && (*n < 0 || *n > kMaxScenarioMs)) {
                error = std::string(form.name) + ": MS must be from 0 to " +
                        std::to_string(static_cast<long>(kMaxScenarioMs)) + ", not \"" + args[i].text + "\"";
                return std::nullopt;
            }
            command.numbers.push_back(*n);
        }
        return command;
    }

    // Shared by the commands that are a bare word. It writes to the enclosing error and command,
    // so its result can be returned directly.
    auto noArguments = [&](ScenarioOp op) -> std::optional<ScenarioCommand> {
        if (!args.empty()) {
            error = name + ": takes no arguments";
            return std::nullopt;
        }
        command.op = op;
        return command;
    };
    if (name == "suspend") return noArguments(ScenarioOp::Suspend);
    if (name == "notifications") return noArguments(ScenarioOp::Notifications);
    if (name == "mails") return noArguments(ScenarioOp::Mails);
    if (name == "opened-urls") return noArguments(ScenarioOp::OpenedUrls);
    if (name == "app-store-popups") return noArguments(ScenarioOp::AppStorePopups);
    if (name == "resume") return noArguments(ScenarioOp::Resume);
    if (name == "dump") return noArguments(ScenarioOp::Dump);

    if (name == "touch") {
        // The count is tested first, so args[0] is read only when it exists. Phase names must
        // match exactly in letter case and stand without quotes.
        const bool phaseOk = args.size() == 4 && !args[0].quoted &&
                             (args[0].text == "began" || args[0].text == "moved" || args[0].text == "ended" ||
                              args[0].text == "cancelled");
        if (!phaseOk) {
            error = "touch: expected touch PHASE X Y ID (PHASE began, moved, ended or cancelled)";
            return std::nullopt;
        }
        for (std::size_t i = 1; i < 4; ++i) {
            auto n = parseNumber(args[i]);
            // Only the ID, at index 3, is restricted: 2.5 fails the floor comparison and -1 the
            // lower bound. On success numbers holds X, Y, ID and the phase goes into text.
            if (!n || (i == 3 && (*n < 0 || *n != std::floor(*n) || *n > 1000))) {
                error = i == 3 ? "touch: ID must be a whole number from 0 to 1000, not \"" + args[i].text + "\""
                               : std::string("touch: ") + (i == 1 ? "X" : "Y") + " must be a number, not \"" +
                                     args[i].text + "\"";
                return std::nullopt;
            }
            command.numbers.push_back(*n);
        }
        command.op = ScenarioOp::Touch;
        command.text = args[0].text;
        return command;
    }
    if (name == "open-url") {
        if (args.size() != 1) {
            error = "open-url: expected open-url URL";
            return std::nullopt;
        }
        // The same check as for a URL on the command line, so a URL that the start would refuse
        // already fails when the script is parsed, before any command runs.
        if (std::string problem = launchUrlProblem(args.front().text, urlScheme); !problem.empty()) {
            error = "open-url: " + problem;
            return std::nullopt;
        }
        command.op = ScenarioOp::OpenUrl;
        command.text = args.front().text;
        return command;
    }
    if (name == "orientation") {
        if (args.size() != 1 || args.front().quoted || !isOrientationName(args.front().text)) {
            error = "orientation: expected orientation NAME (portrait, portraitUpsideDown, landscapeLeft or "
                    "landscapeRight)";
            return std::nullopt;
        }
        command.op = ScenarioOp::Orientation;
        command.text = args.front().text;
        return command;
    }
    if (name == "key") {
        if (args.size() != 1 || args.front().quoted) {
            error = "key: expected key NAME (for example key back)";
            return std::nullopt;
        }
        // Letter case counts: "a" and "volumeUp" are keys, "A" and "volumeup" are not.
        if (!isKeyName(args.front().text)) {
            error = "key: unknown key \"" + args.front().text + "\" (use " + namedKeysText() + ")";
            return std::nullopt;
        }
        command.op = ScenarioOp::Key;
        command.text = args.front().text;
        return command;
    }
    if (name == "screenshot") {
        if (args.size() != 1) {
            error = "screenshot: expected screenshot NAME";
            return std::nullopt;
        }
        // Quotes make no difference here: a quoted name with a space or a slash is refused as
        // well.
        if (!isFileName(args.front().text)) {
            error = "screenshot: \"" + args.front().text +
                    "\" is not a plain file name (letters, digits, '-', '_' and '.', not starting with '.')";
            return std::nullopt;
        }
        command.op = ScenarioOp::Screenshot;
        command.text = args.front().text;
        return command;
    }
    if (name == "alert") {
        if (args.size() != 1 || args.front().text.empty()) {
            error = "alert: expected alert BUTTON (a button label, or its number from 1)";
            return std::nullopt;
        }
        command.op = ScenarioOp::Alert;
        command.text = args.front().text;
        // Only a bare number selects a button by position. alert 2 stores the text "2" and also
        // the number 2, while alert "2" leaves numbers empty and so means the label. A bare 0, 1.5
        // or 101 is refused and not taken as a label.
        if (auto n = parseNumber(args.front())) {
            if (*n < 1 || *n != std::floor(*n) || *n > 100) {
                error =
                    "alert: button number must be a whole number from 1, not \"" + args.front().text + "\"";
                return std::nullopt;
            }
            command.numbers.push_back(*n);
        }
        return command;
    }
    if (name == "type") {
        // Quotes are required because the tokenizer turns \n into a line break only inside them;
        // in a bare word it would stay a backslash and an n.
        if (args.size() != 1 || !args.front().quoted) {
            error = "type: expected type \"TEXT\" (\\n in the text stands for Return)";
            return std::nullopt;
        }
        if (args.front().text.empty()) {
            error = "type: the text is empty";
            return std::nullopt;
        }
        command.op = ScenarioOp::Type;
        command.text = args.front().text;
        return command;
    }
    if (name == "expect") {
        if (args.size() != 1) {
            error = "expect: expected expect \"TEXT\"";
            return std::nullopt;
        }
        // A single bare word gets its own message, which shows the line as it should be written;
        // several bare words already fail the count above.
        if (!args.front().quoted) {
            error = "expect: the text must be in double quotes, as in expect \"" + args.front().text + "\"";
            return std::nullopt;
        }
        if (args.front().text.empty()) {
            error = "expect: the text is empty";
            return std::nullopt;
        }
        command.op = ScenarioOp::Expect;
        command.text = args.front().text;
        return command;
    }

    // Each branch above returns once its name matches, so only an unmatched name arrives here.
    error = "unknown command \"" + name + "\"";
    return std::nullopt;
}

} // namespace

// A single character is decided by its range alone, so a one-character name added to kNamedKeys
// would not be found. An empty name matches nothing and gives false.
bool isKeyName(std::string_view name) {
    if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    for (std::string_view key : kNamedKeys)
        if (name == key) return true;
    return false;
}

// Gives the word a script uses for the operation. Tap and TapText both give "tap", since they
// differ only in their arguments, so the name does not lead back to one operation.
std::string_view scenarioOpName(ScenarioOp op) {
    switch (op) {
    case ScenarioOp::Wait:
        return "wait";
    case ScenarioOp::Tap:
        return "tap";
    case ScenarioOp::TapText:
        return "tap";
    case ScenarioOp::Drag:
        return "drag";
    case ScenarioOp::Stroke:
        return "stroke";
    case ScenarioOp::Circle:
        return "circle";
    case ScenarioOp::Hold:
        return "hold";
    case ScenarioOp::Key:
        return "key";
    case ScenarioOp::Suspend:
        return "suspend";
    case ScenarioOp::Resume:
        return "resume";
    case ScenarioOp::Screenshot:
        return "screenshot";
    case ScenarioOp::Dump:
        return "dump";
    case ScenarioOp::Expect:
        return "expect";
    case ScenarioOp::Alert:
        return "alert";
    case ScenarioOp::Type:
        return "type";
    case ScenarioOp::Notifications:
        return "notifications";
    case ScenarioOp::Mails:
        return "mails";
    case ScenarioOp::OpenedUrls:
        return "opened-urls";
    case ScenarioOp::AppStorePopups:
        return "app-store-popups";
    case ScenarioOp::Touch:
        return "touch";
    case ScenarioOp::Accelerometer:
        return "accelerometer";
    case ScenarioOp::Orientation:
        return "orientation";
    case ScenarioOp::OpenUrl:
        return "open-url";
    }
    return "?";
}

// Goes on after a faulty line, so one pass reports all faulty lines, with one error for each. The
// commands of good lines are kept even then, which is why runHeadless checks ok() before it runs
// them.
ScenarioParseResult parseScenario(std::string_view text, std::string_view urlScheme) {
    ScenarioParseResult result;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;
        // Tested before anything else, so an overlong line is never tokenized, and an overlong
        // comment is an error too.
        if (line.size() > kMaxScenarioLineBytes) {
            result.errors.push_back({lineNumber, "the line is longer than " +
                                                     std::to_string(kMaxScenarioLineBytes) + " bytes"});
            if (end == text.size()) break;
            continue;
        }

        std::size_t first = 0;
        while (first < line.size() && isSpace(line[first]))
            ++first;
        // A comment may be indented, but its '#' must be the first character that is not a space.
        // Skipped lines have been counted already, so later line numbers still match the script.
        if (first == line.size() || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }

        Tokens tokens = tokenize(line);
        std::string error = tokens.error;
        if (error.empty()) {
            // parseLine sets error wherever it returns no command. A new branch must do the same:
            // a line without command and without error would vanish unreported.
            if (auto command = parseLine(tokens.tokens, error, urlScheme)) {
                // parseLine does not know its place in the script, so the line number is added
                // here.
                command->line = lineNumber;
                result.commands.push_back(std::move(*command));
            }
        }
        if (!error.empty()) result.errors.push_back({lineNumber, std::move(error)});
        if (end == text.size()) break;
    }
    return result;
}

} // namespace engine::platform
