/*
 * Prints a script's parse errors as capped text, and plays a parsed script by handing each
 * command, in order, to the matching HeadlessDriver call. Driver calls that can fail give a result
 * whose message becomes the error line, and the first failure ends the run. After each command
 * that succeeds, the driver is asked whether the application has exited, which also ends the run.
 * Reports go to one stream and failures to the other, both flushed as they are written.
 */
#include "engine/platform/ScenarioRunner.hpp"

#include "engine/core/LogConsole.hpp"

#include <ostream>

namespace engine::platform {

// With 23 errors, the first 20 get a line each and a last line counts the other 3. The newline is
// added after log::printable has run, so only the message's own control bytes are escaped and the
// line break stays real.
std::string formatScenarioErrors(const std::vector<ScenarioError>& errors, const std::string& scriptName) {
    std::string out;
    for (std::size_t i = 0; i < errors.size() && i < kMaxScenarioErrorsShown; ++i)
        out += log::printable(scriptName + ":" + std::to_string(errors[i].line) + ": " + errors[i].message) + "\n";
    if (errors.size() > kMaxScenarioErrorsShown)
        out += log::printable(scriptName) + ": " + std::to_string(errors.size() - kMaxScenarioErrorsShown) +
               " more bad lines\n";
    return out;
}

int runScenario(HeadlessDriver& driver, const std::vector<ScenarioCommand>& commands,
                const std::string& scriptName, std::ostream& out, std::ostream& err) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const ScenarioCommand& c = commands[i];
        // Writes the reason with the current command's script line and gives 1, so a case can
        // report and leave the run in one return statement.
        auto fail = [&](const std::string& what) {
            err << log::printable(scriptName + ":" + std::to_string(c.line) + ": " + what) << std::endl;
            return 1;
        };
        // The cases index this list without checking its size, so each command must carry the
        // count of numbers that ScenarioCommand lists for its op.
        const auto& n = c.numbers;
        switch (c.op) {
        case ScenarioOp::Wait:
            driver.wait(n[0]);
            break;
        case ScenarioOp::Tap:
            driver.tap(n[0], n[1]);
            break;
        case ScenarioOp::TapText:
            if (auto r = driver.tapText(c.text); !r) return fail("tap \"" + c.text + "\": " + r.message);
            break;
        case ScenarioOp::Drag:
            driver.drag(n[0], n[1], n[2], n[3], n[4]);
            break;
        case ScenarioOp::Stroke: {
            std::vector<Point> points;
            // The last number is the duration, so the loop stops before it: with five numbers, k
            // is 0 and 2, giving two points, and n.back() is the time.
            for (std::size_t k = 0; k + 1 < n.size(); k += 2)
                points.push_back({n[k], n[k + 1]});
            driver.stroke(points, n.back());
            break;
        }
        case ScenarioOp::Circle:
            driver.circle(n[0], n[1], n[2], n[3], n[4]);
            break;
        case ScenarioOp::Hold:
            driver.hold(n[0], n[1], n[2]);
            break;
        case ScenarioOp::Touch:
            driver.touch(c.text, n[0], n[1], static_cast<int>(n[2]));
            break;
        case ScenarioOp::Accelerometer:
            // The first three values are gravity, the last three the instant measurement, in the
            // script's order.
            driver.accelerometer({n[0], n[1], n[2], n[3], n[4], n[5]});
            break;
        case ScenarioOp::Orientation:
            if (auto r = driver.orientation(c.text); !r) return fail("orientation " + c.text + ": " + r.message);
            break;
        case ScenarioOp::Key:
            driver.key(c.text);
            break;
        case ScenarioOp::Suspend:
            driver.suspend();
            break;
        case ScenarioOp::Resume:
            driver.resume();
            break;
        case ScenarioOp::OpenUrl:
            driver.openURL(c.text);
            break;
        case ScenarioOp::Screenshot: {
            auto r = driver.screenshot(c.text);
            if (!r) return fail("screenshot " + c.text + ": " + r.message);
            out << "screenshot: " << r.path << std::endl;
            break;
        }
        case ScenarioOp::Dump:
            out << driver.dump() << std::flush;
            break;
        case ScenarioOp::Alert: {
            // A command with a number picks the button by its position; with no number, the text
            // is taken as the label.
            auto r = c.numbers.empty() ? driver.answerAlert(c.text)
                                       : driver.answerAlert(static_cast<int>(c.numbers[0]));
            if (!r) return fail("alert " + c.text + ": " + r.message);
            break;
        }
        case ScenarioOp::Type:
            if (auto r = driver.type(c.text); !r) return fail("type: " + r.message);
            break;
        case ScenarioOp::Notifications:
            out << driver.notifications() << std::flush;
            break;
        case ScenarioOp::Mails:
            out << driver.mails() << std::flush;
            break;
        case ScenarioOp::OpenedUrls:
            out << driver.openedUrls() << std::flush;
            break;
        case ScenarioOp::AppStorePopups:
            out << driver.appStorePopups() << std::flush;
            break;
        case ScenarioOp::Expect:
            if (auto r = driver.expect(c.text, true); !r) return fail("expect \"" + c.text + "\": " + r.message);
            break;
        }
        // Asked after every command, since any of them may make the application exit. If the third
        // of five commands does, i is 2 and left is 2, so the run fails; on the last command left
        // is 0 and the run succeeds.
        if (driver.checkExit()) {
            std::size_t left = commands.size() - i - 1;
            if (left > 0)
                return fail("the application exited here; " + std::to_string(left) + " more command" +
                            (left == 1 ? " was" : "s were") + " not run");
            out << "the application exited" << std::endl;
            return 0;
        }
    }
    return 0;
}

} // namespace engine::platform
