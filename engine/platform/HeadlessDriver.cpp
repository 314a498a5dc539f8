/*
 * Plays a user's actions against a runtime that has no window, and reports what its stage shows
 * and what its services recorded. Input is injected into the runtime first, then frame() steps the
 * clock once so that the app can react before the call returns. frame() and wait() share target_,
 * the virtual time asked for so far, which the clock catches up with in whole frames. Both ask
 * checkExit() before stepping, and it turns an exit request into the lasting exited_ state, after
 * which the driver steps no more frames. Looking at the stage or at the recorded lists moves no
 * time.
 */
#include "engine/platform/HeadlessDriver.hpp"

#include "engine/display/Renderer.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/platform/AppServices.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "engine/platform/LaunchUrl.hpp"
#include "engine/services/LocalNotifications.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "engine/services/TextInput.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>

namespace engine::platform {

namespace {

// Serves the failure message of answerAlert. A quoted item holds at least its two quote marks, so
// `out` is empty only before the first item, even when a label is empty.
std::string joinedQuoted(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ", ") + quotedText(item);
    return out;
}

// Epoch seconds as an ISO 8601 UTC date ("2026-12-27T13:05:00Z").
std::string utcDate(double epochSeconds) {
    // Rounding down rather than towards zero keeps times before 1970 in the right second: -0.5
    // becomes -1, not 0.
    std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm tm{};
    // gmtime_r gives null when the year does not fit its field; the report then shows the plain
    // number of seconds.
    if (!gmtime_r(&t, &tm)) return formatNumber(epochSeconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The runtime of the display settings in force, at the picture size asked for.
RuntimeOptions runtimeOptions(const HeadlessOptions& o) {
    return runtimeOptionsFor(o.pixelWidth, o.pixelHeight);
}

} // namespace

// options_ is declared before runtime_, so it is already filled when runtimeOptions reads it here;
// the parameter itself has been moved from by then. Swapping the two members in the class would
// break this.
HeadlessDriver::HeadlessDriver(HeadlessOptions options)
    : options_(std::move(options)), runtime_(std::make_unique<Runtime>(runtimeOptions(options_))) {
    // Waits count from the runtime's own clock, whatever it shows at this point.
    target_ = runtime_->clock().now();
    services_ = std::make_unique<AppServices>(*runtime_);
    // The exit request lives outside this object, so one left by an earlier driver in the same
    // process would otherwise end this one at its first frame.
    clearExitRequest();
}

// Has to be defined here, where AppServices and Renderer are complete types; the header only
// declares them, and unique_ptr needs the full type to delete.
HeadlessDriver::~HeadlessDriver() {
    // The renderer goes first: it may hold textures made for it; the services before the runtime.
    renderer_.reset();
    services_.reset();
    runtime_.reset();
}

// The app's start runs before the events so that the listeners it adds are there to receive them.
// No frame is stepped here, and an empty appStart is skipped.
void HeadlessDriver::start(const AppStart& appStart, const std::string& launchUrl) {
    if (appStart) runtime_->guarded([&] { appStart(*runtime_); }, "app start");
    runtime_->injectSystem("applicationStart");
    if (!launchUrl.empty()) deliverLaunchUrl(*runtime_, launchUrl);
}

void HeadlessDriver::openURL(const std::string& url) {
    if (exited_) return;
    deliverLaunchUrl(*runtime_, url);
    frame();
}

void HeadlessDriver::frame() {
    // Input methods test exited_ but not suspended_, so while suspended their events still reach
    // the runtime and only the step is left out.
    if (suspended_ || checkExit()) return;
    runtime_->step();
    // The frame is time the action took: later waits count from its end.
    target_ += runtime_->frameMs();
}

void HeadlessDriver::wait(double ms) {
    // Written as a negation so that NaN is turned away together with zero and negative times.
    if (!(ms > 0) || suspended_) return;
    // Frames stepped on the runtime directly (not through the driver) count as time gone by.
    const double now = runtime_->clock().now();
    // The clock normally runs ahead of target_ by less than one frame, because waits end on whole
    // frames. That lead is kept: with frames of 16.67 ms, three waits of 10 ms set targets of 10,
    // 20 and 30, and the clock goes to 16.67, 33.33 and stays there, two frames as for one wait of
    // 30. A lead of a full frame or more can only come from steps made elsewhere, and the target
    // then moves up to the clock.
    if (now - target_ >= runtime_->frameMs()) target_ = now;
    target_ += ms;
    // A small tolerance, so 30 frames of 1000/60 ms make 500 ms despite rounding.
    while (runtime_->clock().now() < target_ - 1e-6 && !checkExit())
        runtime_->step();
}

// The frame between the two events lets the app see the finger down before it lifts.
void HeadlessDriver::tap(double x, double y) {
    if (exited_) return;
    runtime_->injectTouch("began", x, y, 0);
    frame();
    runtime_->injectTouch("ended", x, y, 0);
    frame();
}

CheckResult HeadlessDriver::tapText(const std::string& text) {
    if (exited_) return {false, "the application has exited", {}};
    auto object = findVisible(runtime_->stage(), text, true);
    if (!object) return {false, "no visible object shows \"" + text + "\"", {}};
    // An object with empty bounds has no centre, so its own origin, converted to content units, is
    // tapped instead.
    Bounds b = object->contentBounds();
    Point p = b.empty() ? object->localToContent(0, 0) : b.center();
    tap(p.x, p.y);
    // An empty CheckResult means success, since `ok` defaults to true.
    return {};
}

// Shared by drag, stroke and circle, which differ only in the path function. `at` takes the
// fraction of the way from 0 to 1 and is called afresh for each event.
void HeadlessDriver::trace(const std::function<Point(double)>& at, double ms) {
    if (exited_) return;
    const Point first = at(0);
    runtime_->injectTouch("began", first.x, first.y, 0);
    // The duration is rounded to the nearest whole number of frames, at least one: 100 ms at 16.67
    // ms a frame gives 6 frames and moves at 1/6, 2/6 up to 6/6. The last move is thus already at
    // the end point, where the touch then ends.
    int frames = std::max(1, static_cast<int>(std::lround(ms / runtime_->frameMs())));
    for (int i = 1; i <= frames; ++i) {
        frame();
        const Point p = at(static_cast<double>(i) / frames);
        runtime_->injectTouch("moved", p.x, p.y, 0);
    }
    const Point last = at(1);
    runtime_->injectTouch("ended", last.x, last.y, 0);
    frame();
}

void HeadlessDriver::drag(double x1, double y1, double x2, double y2, double ms) {
    trace([&](double t) { return Point{x1 + (x2 - x1) * t, y1 + (y2 - y1) * t}; }, ms);
}

void HeadlessDriver::stroke(const std::vector<Point>& points, double ms) {
    // A single point has no segment, and the path function below indexes points[i - 1] and
    // points[i].
    if (points.size() < 2) return;
    // The distance along the line at the start of each segment.
    std::vector<double> starts{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        starts.push_back(starts.back() + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    const double length = starts.back();
    trace(
        [&](double t) {
            // Gives the last point itself, so that rounding in the sums cannot make the stroke end
            // beside it.
            if (t >= 1) return points.back();
            if (!(length > 0)) return points.front();
            // For points (0,0), (30,0), (30,40) the starts are 0, 30 and 70. At t = 0.5, `along`
            // is 35, the loop stops at i = 2, u is 5/40 = 0.125 and the result is (30, 5).
            const double along = t * length;
            std::size_t i = 1;
            // The `<=` steps over repeated points, whose segments have no length; the first bound
            // keeps i on a valid end point.
            while (i + 1 < points.size() && starts[i] <= along)
                ++i;
            const double segment = starts[i] - starts[i - 1];
            const double u = segment > 0 ? (along - starts[i - 1]) / segment : 0;
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return Point{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
        },
        ms);
}

void HeadlessDriver::circle(double cx, double cy, double r, double turns, double ms) {
    // Counterclockwise on the screen: the angle grows while y goes up, that is, decreases.
    trace(
        [&](double t) {
            // With one turn, t = 0.25 gives a quarter circle, and the point is (cx, cy - r), the
            // top of the circle on the screen.
            const double angle = 2 * std::numbers::pi * turns * t;
            return Point{cx + r * std::cos(angle), cy - r * std::sin(angle)};
        },
        ms);
}

void HeadlessDriver::hold(double x, double y, double ms) {
    if (exited_) return;
    runtime_->injectTouch("began", x, y, 0);
    // wait() steps the frames here, so a hold shorter than the clock's present lead over target_
    // runs none between the two events.
    wait(ms);
    runtime_->injectTouch("ended", x, y, 0);
    frame();
}

void HeadlessDriver::touch(const std::string& phase, double x, double y, int id) {
    if (exited_) return;
    runtime_->injectTouch(phase, x, y, id);
    frame();
}

void HeadlessDriver::accelerometer(const AccelerometerReading& reading) {
    if (exited_) return;
    runtime_->injectAccelerometer(reading);
    frame();
}

CheckResult HeadlessDriver::orientation(const std::string& type) {
    if (exited_) return {false, "the application has exited", {}};
    // Checked before anything is injected, so an unknown name changes nothing and runs no frame.
    if (!isOrientationName(type)) return {false, "\"" + type + "\" is no orientation", {}};
    runtime_->injectOrientation(type);
    frame();
    return {};
}

bool HeadlessDriver::key(const std::string& keyName) {
    if (exited_) return false;
    bool handledDown = runtime_->injectKey(keyName, "down").truthy();
    frame();
    bool handledUp = runtime_->injectKey(keyName, "up").truthy();
    // The default back action, as on a phone: an unhandled release leaves the app.
    if (keyName == "back" && !handledUp) requestExit();
    // Called directly so that applicationExit goes out before key() returns, not at the next
    // frame.
    checkExit();
    return handledDown || handledUp;
}

bool HeadlessDriver::checkExit() {
    if (exited_) return true;
    if (!exitRequested()) return false;
    // Set before the event goes out, so that a listener calling back into the driver finds it
    // exited and the event is not dispatched a second time.
    exited_ = true;
    runtime_->injectSystem("applicationExit");
    return true;
}

// The flag is set after the event here and cleared before it in resume(), so listeners of both
// events run while suspended() is false. A repeated call does nothing.
void HeadlessDriver::suspend() {
    if (suspended_ || exited_) return;
    runtime_->injectSystem("applicationSuspend");
    suspended_ = true;
}

void HeadlessDriver::resume() {
    if (!suspended_ || exited_) return;
    suspended_ = false;
    // The time spent in the background is not played back as frames.
    target_ = runtime_->clock().now();
    runtime_->injectSystem("applicationResume");
}

void HeadlessDriver::resize(int pixelWidth, int pixelHeight) {
    if (exited_) return;
    runtime_->resize(pixelWidth, pixelHeight);
    frame();
}

// Made on first use, at the picture size the metrics have at that moment; runs that take no
// pictures never create one.
Renderer& HeadlessDriver::renderer() {
    if (!renderer_) {
        const auto& m = runtime_->metrics();
        renderer_ = Renderer::headless(m.pixelWidth(), m.pixelHeight());
    }
    return *renderer_;
}

CheckResult HeadlessDriver::screenshot(const std::string& name) {
    std::string dir = options_.screenshotsDir.empty() ? "." : options_.screenshotsDir;
    if (auto made = files::makeDirectories(dir); !made)
        return {false, "cannot make the screenshots folder " + dir + ": " + made.message, {}};
    return screenshotTo((std::filesystem::path(dir) / (name + ".png")).string());
}

CheckResult HeadlessDriver::screenshotTo(const std::string& path) {
    Renderer& r = renderer();
    r.render(*runtime_);
    // The path is filled in on failure too, so a caller can tell which file was meant.
    if (!r.savePng(path)) return {false, "cannot write the screenshot " + path, path};
    return {true, {}, path};
}

std::string HeadlessDriver::dump() const {
    return dumpTree(runtime_->stage());
}

// By default only shown texts count, whereas tapText also accepts names; pass orName to look for
// the same object as tapText.
CheckResult HeadlessDriver::expect(const std::string& text, bool orName) const {
    if (findVisible(runtime_->stage(), text, orName)) return {};
    return {false, "no visible object shows \"" + text + "\"", {}};
}

CheckResult HeadlessDriver::answerAlert(const std::string& button) {
    if (exited_) return {false, "the application has exited", {}};
    auto& dialogs = NativeDialogs::shared();
    // Fetched before answering, because the failure message below quotes its title and buttons.
    auto alert = dialogs.frontAlert();
    if (!alert) return {false, "no alert is open", {}};
    if (!dialogs.answerByLabel(button))
        return {false,
                "the alert " + quotedText(alert->title) + " has no button " + quotedText(button) +
                    " (its buttons: " + joinedQuoted(alert->buttons) + ")",
                {}};
    // Runs only after a successful answer; a failed one leaves the time as it was.
    frame();
    return {};
}

CheckResult HeadlessDriver::answerAlert(int index) {
    if (exited_) return {false, "the application has exited", {}};
    auto& dialogs = NativeDialogs::shared();
    auto alert = dialogs.frontAlert();
    if (!alert) return {false, "no alert is open", {}};
    if (!dialogs.answer(index))
        return {false,
                "the alert " + quotedText(alert->title) + " has no button " + std::to_string(index) +
                    " (it has " + std::to_string(alert->buttons.size()) + ")",
                {}};
    frame();
    return {};
}

CheckResult HeadlessDriver::type(const std::string& text) {
    if (exited_) return {false, "the application has exited", {}};
    // The focus object refuses the text when no field has the focus, and no frame runs then.
    if (!TextInputFocus::shared().type(text)) return {false, "no text field has the keyboard focus", {}};
    frame();
    return {};
}

std::string HeadlessDriver::notifications() const {
    auto items = LocalNotifications::shared().list();
    std::string out = "notifications: " + std::to_string(items.size()) + "\n";
    for (const auto& n : items) {
        // The delay is rounded to whole milliseconds, so 2.0004 seconds is shown as 2. Badge and
        // sound appear only when set.
        out += "  notification id=" + quotedText(n.id) + " fireDate=" + utcDate(n.fireTime) +
               " after=" + formatNumber(std::round((n.fireTime - n.scheduledAt) * 1000) / 1000) +
               "s alert=" + quotedText(n.alert);
        if (n.badge) out += " badge=" + formatNumber(*n.badge);
        if (!n.sound.empty()) out += " sound=" + quotedText(n.sound);
        out += "\n";
    }
    return out;
}

std::string HeadlessDriver::mails() const {
    const auto& mails = System::shared().mails();
    std::string out = "mails: " + std::to_string(mails.size()) + "\n";
    for (const auto& m : mails) {
        std::string to;
        for (const auto& t : m.to)
            to += (to.empty() ? "" : ", ") + t;
        // The recipients are joined first and quoted as one string, so `to` stays a single value
        // on the line.
        out += "  mail to=" + quotedText(to) + " subject=" + quotedText(m.subject) +
               " attachments=" + std::to_string(m.attachments.size()) + " file=" + quotedText(m.file) + "\n";
    }
    return out;
}

std::string HeadlessDriver::openedUrls() const {
    const auto& urls = System::shared().openedUrls();
    std::string out = "opened-urls: " + std::to_string(urls.size()) + "\n";
    for (const auto& u : urls)
        out += "  url " + quotedText(u.url) + " source=" + u.source +
               " accepted=" + (u.accepted ? "true" : "false") + "\n";
    return out;
}

std::string HeadlessDriver::appStorePopups() const {
    const auto& popups = System::shared().appStorePopups();
    std::string out = "app-store-popups: " + std::to_string(popups.size()) + "\n";
    for (const auto& p : popups) {
        std::string stores;
        for (const auto& s : p.supportedAndroidStores)
            stores += (stores.empty() ? "" : ",") + s;
        out += "  popup appId=" + quotedText(p.iOSAppId) + " nookAppEAN=" + quotedText(p.nookAppEAN) +
               " package=" + quotedText(p.androidAppPackageName) + " stores=" + quotedText(stores) + "\n";
    }
    return out;
}

} // namespace engine::platform
