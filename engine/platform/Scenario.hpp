#pragma once
// Scenario scripts: the commands a headless run plays, one a line.
//
//   wait MS                    let MS milliseconds of virtual time pass
//   tap X Y                    a touch that begins and ends at X, Y (content units)
//   tap "TEXT"                 tap the centre of the topmost visible object showing TEXT (or named TEXT)
//   drag X1 Y1 X2 Y2 MS        a touch from X1, Y1 to X2, Y2 over MS milliseconds
//   stroke X1 Y1 ... Xn Yn MS  one touch along the line through n >= 2 points over MS milliseconds
//   circle CX CY R TURNS MS    one touch around a circle about CX, CY of radius R, beginning right
//                              of the centre; TURNS > 0 runs counterclockwise on the screen
//   hold X Y MS                a touch held at X, Y for MS milliseconds
//   key NAME                   a key pressed and released: back, menu, volumeUp, volumeDown, enter,
//                              tab, space, the text field's deleteBack, deleteForward, home, end,
//                              left, right, up, down, or a letter a to z or digit 0 to 9
//   touch PHASE X Y ID         one event (began, moved, ended, cancelled) of touch ID at X, Y
//   accelerometer XG YG ZG XI YI ZI   the device measures these gravity and instant values
//   orientation NAME           the device turns to portrait, portraitUpsideDown, landscapeLeft
//                              or landscapeRight
//   suspend / resume           the application sent to the background and back
//   screenshot NAME            the screen saved as NAME.png in the screenshots folder
//   dump                       the display tree printed as indented text
//   expect "TEXT"              fails the run when no visible object shows TEXT
//   alert BUTTON               clicks a button of the alert on screen, by label or number from 1
//   type "TEXT"                types into the focused text field ("\n" in the text is Return)
//   notifications              prints the scheduled local notifications
//   mails                      prints the mails written to the outbox
//   opened-urls                prints the URLs the program asked to open
//   app-store-popups           prints the app-store pages the program asked the store to show
//   open-url URL               the running app is opened through URL ("applicationOpen" {url})
//
// Blank lines and lines starting with # are ignored. Parsing is a pure function of the text:
// every bad line is reported with its number, and a script with any bad line is not run. A script
// is at most kMaxScenarioBytes long (the program refuses a larger file unread) and a line, a
// comment line too, at most kMaxScenarioLineBytes.

#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class ScenarioOp {
    Wait,
    Tap,
    TapText,
    Drag,
    Stroke,
    Circle,
    Hold,
    Key,
    Suspend,
    Resume,
    Screenshot,
    Dump,
    Expect,
    Alert,
    Type,
    Notifications,
    Mails,
    OpenedUrls,
    AppStorePopups,
    Touch,
    Accelerometer,
    Orientation,
    OpenUrl
};

struct ScenarioCommand {
    ScenarioOp op = ScenarioOp::Wait;
    int line = 0;                // 1-based line number in the script
    std::vector<double> numbers; // wait: {ms}; tap: {x, y}; drag: {x1, y1, x2, y2, ms}; hold: {x, y, ms};
                                 // stroke: {x1, y1, ..., xn, yn, ms}; circle: {cx, cy, r, turns, ms};
                                 // touch: {x, y, id}; accelerometer: the six values
    std::string text; // tap "TEXT" / expect "TEXT": the text; key: the key name; screenshot: the name;
                      // touch: the phase; orientation: its name; open-url: the URL
};

struct ScenarioError {
    int line = 0;
    std::string message;
};

struct ScenarioParseResult {
    std::vector<ScenarioCommand> commands;
    std::vector<ScenarioError> errors;
    bool ok() const { return errors.empty(); }
};

/// The longest time one command may let pass (one hour of virtual time).
inline constexpr double kMaxScenarioMs = 3600000;
/// The largest script file read, and the longest line in it (room for the longest launch URL).
inline constexpr std::size_t kMaxScenarioBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxScenarioLineBytes = 16 * 1024;

/// Whether `name` is a key the engine reports (and `key NAME` presses): the names of SdlInput.hpp.
bool isKeyName(std::string_view name);

/// Given the program's URL scheme, `open-url` takes URLs of that scheme only (LaunchUrl.hpp).
ScenarioParseResult parseScenario(std::string_view text, std::string_view urlScheme = {});

/// The command's name as written in scripts ("wait", "tap", "screenshot"...).
std::string_view scenarioOpName(ScenarioOp op);

} // namespace engine::platform
