#pragma once
// The headless backend: a Runtime without a window, its clock advanced frame by frame, drawn only
// when a picture is asked for. It plays what a player does (taps, drags, holds, keys, sending the
// app to the background) and checks what the screen shows. The scenario runner plays scripts
// through it, and end-to-end tests use it directly as a fixture:
//
//   engine::platform::HeadlessDriver driver({.screenshotsDir = dir});
//   driver.start(buildMyStage);
//   ASSERT_TRUE(driver.tapText("Start"));
//   driver.wait(500);
//   auto seen = driver.expect("Started");
//   EXPECT_TRUE(seen) << seen.message;
//
// Given the same inputs it gives the same frames and pictures on every run. The desktop services
// are attached to its runtime (AppServices), so alerts are drawn and answered, typed text reaches
// the focused field and service answers arrive on the frames.

#include "engine/display/Runtime.hpp"
#include "engine/platform/DisplaySettings.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace engine::platform {

class AppServices;

/// What the program runs once its runtime exists: it builds the first screen.
using AppStart = std::function<void(Runtime&)>;

struct HeadlessOptions {
    // The picture (the simulated window) in pixels; 0 x 0 is the default picture of the display
    // settings (DisplaySettings.hpp), one pixel a content unit.
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::string screenshotsDir = "."; // where screenshot(NAME) writes NAME.png
};

/// The outcome of a check or an action that can fail: ok, or a message saying what went wrong.
struct CheckResult {
    bool ok = true;
    std::string message;
    std::string path; // screenshot: the file written
    explicit operator bool() const { return ok; }
};

class HeadlessDriver {
public:
    explicit HeadlessDriver(HeadlessOptions options = {});
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Runtime& runtime() { return *runtime_; }
    const HeadlessOptions& options() const { return options_; }

    /// Runs the app's start, then dispatches the system event "applicationStart"; given a
    /// launch URL, then "applicationOpen" with it (the app started by a link, LaunchUrl.hpp).
    void start(const AppStart& appStart, const std::string& launchUrl = {});

    /// Lets `ms` of virtual time pass, a frame at a time. Times add up exactly across calls
    /// (three waits of 10 ms take the frames of 30 ms). While suspended no frames run.
    void wait(double ms);
    /// A touch (id 0) that begins at x, y (content units) and ends there a frame later; then one
    /// more frame runs.
    void tap(double x, double y);
    /// Taps the centre of the content bounds of the topmost visible object showing `text` (or
    /// named `text`); fails when there is none.
    CheckResult tapText(const std::string& text);
    /// A touch from x1, y1 to x2, y2: began, one "moved" each frame along the straight line for
    /// `ms`, ended at the end point, then one more frame.
    void drag(double x1, double y1, double x2, double y2, double ms);
    /// One touch along a polyline of two or more points: began at the first, one "moved" each
    /// frame at an even speed along the line for `ms` (a zero-length line stays on its first
    /// point), ended at the last point, then one more frame. Fewer than two points do nothing.
    void stroke(const std::vector<Point>& points, double ms);
    /// One touch around a circle about cx, cy of radius r: began at angle 0 (r to the right of
    /// the centre), one "moved" each frame at an even speed through `turns` full turns for `ms`,
    /// ended where the turns end, then one more frame. Positive turns run counterclockwise as seen
    /// on the screen (whose y axis points down), negative turns clockwise.
    void circle(double cx, double cy, double r, double turns, double ms);
    /// A touch held still at x, y for `ms`, then ended; then one more frame.
    void hold(double x, double y, double ms);
    /// One touch event of touch `id` ("began", "moved", "ended" or "cancelled") at x, y; then one
    /// frame runs. With the multi-touch switch on, touches of several ids can be down at once.
    void touch(const std::string& phase, double x, double y, int id);
    /// The device measures `reading` from now on (Runtime::injectAccelerometer); then one frame
    /// runs.
    void accelerometer(const AccelerometerReading& reading);
    /// The device turns to an orientation (Runtime::injectOrientation); then one frame runs.
    /// Fails for a name that is no orientation.
    CheckResult orientation(const std::string& type);
    /// Presses and releases a key (down, a frame, up); gives whether a listener handled the press
    /// or the release. A release of "back" that nobody handles leaves the app (see AppExit.hpp).
    bool key(const std::string& keyName);
    /// The app goes to the background ("applicationSuspend") and comes back ("applicationResume").
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }
    /// The simulated window takes a new size in pixels (Runtime::resize: the metrics are
    /// recomputed and "resize" is dispatched); then one frame runs. Pictures from then on have
    /// the new size.
    void resize(int pixelWidth, int pixelHeight);
    /// The running app is opened through `url` ("applicationOpen" {url}); then one frame runs.
    void openURL(const std::string& url);

    /// When the app asked to exit (requestExit, or an unhandled back key), dispatches
    /// "applicationExit" once; from then on no frames run and no input is delivered (actions do
    /// nothing, or fail with "the application has exited"). Gives whether the app has exited.
    bool checkExit();
    bool exited() const { return exited_; }

    /// Draws the stage and saves it as NAME.png in the screenshots folder (made when missing);
    /// the result's path is the file written.
    CheckResult screenshot(const std::string& name);
    /// Draws the stage and saves it at a full path.
    CheckResult screenshotTo(const std::string& path);
    /// The display tree as indented text (see dumpTree).
    std::string dump() const;
    /// Succeeds when a visible object shows exactly `text` (or, with `orName`, is so named, as
    /// tapText finds its object).
    CheckResult expect(const std::string& text, bool orName = false) const;

    // --- Desktop services ---------------------------------------------------------------------
    /// Clicks the button with this label (or, given a number, the button at that position from 1)
    /// on the alert on screen; then one frame runs. Fails when no alert is open or it has no such
    /// button.
    CheckResult answerAlert(const std::string& button);
    CheckResult answerAlert(int index);
    /// Types into the text field that has the keyboard focus ("\n" is Return); then one frame
    /// runs. Fails when no field has the focus.
    CheckResult type(const std::string& text);
    /// What was scheduled or recorded, as text: a header line with the count, then one line each
    /// ("notification id=... fireDate=<UTC> after=<seconds from scheduling>s alert=... badge=...",
    /// "mail to=... subject=... attachments=N file=...", "url ... source=... accepted=...",
    /// "popup appId=... nookAppEAN=... package=... stores=<names, comma-separated>").
    std::string notifications() const;
    std::string mails() const;
    std::string openedUrls() const;
    std::string appStorePopups() const;

    /// The renderer of the pictures (made on first use).
    Renderer& renderer();

private:
    void frame();
    /// One touch along a path: began at at(0), "moved" to at(i / frames) after each of the frames
    /// of `ms`, ended at at(1), then one more frame.
    void trace(const std::function<Point(double)>& at, double ms);

    HeadlessOptions options_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<Renderer> renderer_;
    double target_ = 0; // virtual time the waits so far add up to
    bool suspended_ = false;
    bool exited_ = false;
};

} // namespace engine::platform
