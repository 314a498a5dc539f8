/*
 * Runs a screen capture across frames: a request stores its file, region and callback, the
 * enterFrame listener polls the native side, and the end of the capture clears the request before
 * reporting. Saving an object builds on this by turning its bounds into window pixels and
 * recording when the file is there. Everything is kept in one static state, so requests from
 * different callers displace each other. Capturing bounds as an image uses the engine alone and
 * leaves that state untouched.
 */
#include "qvlibrary/QVWPWrappers/WPDisplayWrapper.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Capture.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

#include <memory>
#include <optional>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct Capture {
    std::string filename;
    PixelBounds bounds;
    std::function<void()> callback;
    int attempts = 0;
};

// The file flag and the waiting callback belong to save; a direct captureScreenToFile or
// captureScreenRegionToFile changes neither.
struct State {
    std::unique_ptr<RuntimeListener> frames;
    std::optional<Capture> capture;
    bool fileAvailable = false;
    std::function<void()> waitCallback;
};

State& state() {
    static State s;
    return s;
}

void setBackgroundRendering(bool enable) {
    WPBridge::call("WP8-Display.SetBackgroundRendering", Table::of({{"enable", enable}}));
}

void endCapture(bool captured) {
    // The callback is moved out and the slot emptied before it runs, so it sees no capture in
    // progress and may start a new one without that being wiped here.
    std::function<void()> callback = std::move(state().capture->callback);
    state().capture.reset();
    // Must come before the callback: if that starts another capture, its "off" call then follows
    // this "on" call and stays in force.
    setBackgroundRendering(true);
    if (captured) {
        if (callback) callback();
    } else {
        engine::log::warning("WPDisplayWrapper: the screen could not be captured after 60 attempts");
        sendErrorHit("WPDisplayWrapper: the screen could not be captured");
    }
}

void onFrame() {
    auto& capture = state().capture;
    // The listener keeps running between captures; idle frames end here.
    if (!capture) return;
    // Counted before asking, so the 60th attempt can still succeed; only if it fails does the
    // capture end, in that same frame.
    ++capture->attempts;
    const PixelBounds& b = capture->bounds;
    Value answer = WPBridge::call("WP8-Display.TryCaptureScreen", Table::of({{"filename", capture->filename},
                                                                              {"xMin", b.xMin},
                                                                              {"xMax", b.xMax},
                                                                              {"yMin", b.yMin},
                                                                              {"yMax", b.yMax}}));
    if (answer == Value(true))
        endCapture(true);
    else if (capture->attempts >= WPDisplayWrapper::kMaxAttempts)
        endCapture(false);
}

void ensureStarted() {
    if (!state().frames) WPDisplayWrapper::start();
}

} // namespace

void WPDisplayWrapper::start() {
    auto& s = state();
    if (!s.frames) {
        s.frames = std::make_unique<RuntimeListener>("enterFrame");
        s.frames->setListener(Value([](const Args&) -> Args {
            onFrame();
            return {};
        }));
    }
    // Outside the condition, so a repeated start makes the existing listener follow the current
    // runtime instead of creating a second one.
    s.frames->followCurrentRuntime();
}

void WPDisplayWrapper::stop() {
    if (state().frames) state().frames->stop();
}

void WPDisplayWrapper::captureScreenToFile(const std::string& filename, std::function<void()> callback) {
    captureScreenRegionToFile(filename, PixelBounds{}, std::move(callback));
}

void WPDisplayWrapper::captureScreenRegionToFile(const std::string& filename, const PixelBounds& bounds,
                                                 std::function<void()> callback) {
    ensureStarted();
    setBackgroundRendering(false);
    // Overwrites a capture in progress: its callback is dropped without running and the attempts
    // start again from 0.
    state().capture = Capture{filename, bounds, std::move(callback), 0};
}

void WPDisplayWrapper::save(const engine::DisplayObjectPtr& object, const Value& optionsOrFilename,
                            const Value& baseDir) {
    // The baseDir argument counts only with a plain file name; an options table brings its own.
    // Any other value becomes an empty table, which has no file name and so ends the save below.
    TablePtr options = optionsOrFilename.isString()
                           ? Table::of({{"filename", optionsOrFilename}, {"baseDir", baseDir}})
                           : optionsOrFilename.tableOr(Table::make());
    PixelBounds pixels;
    // Cleared before the checks, so the file of an earlier save stops counting as available even
    // when this save captures nothing.
    state().fileAvailable = false;
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (object && runtime) {
        const engine::Bounds box = object->contentBounds();
        const auto& m = runtime->metrics();
        // One scale, taken from the heights, serves both axes. With 1280 window pixels over 640
        // content units it is 2; an xMin of 10 with the screen's left edge at -20 then becomes (10
        // + 20) * 2 = 60.
        const double scale = m.pixelHeight() / m.screenHeight();
        // Empty bounds leave all four values at 0, which asks for the whole screen.
        if (!box.empty())
            pixels = {(box.xMin - m.screenLeft()) * scale, (box.xMax - m.screenLeft()) * scale,
                      (box.yMin - m.screenTop()) * scale, (box.yMax - m.screenTop()) * scale};
    }
    Value filename = options->get("filename");
    if (!filename.isString()) return;
    Value folder = options->get("baseDir");
    const auto where = folder.isNumber() ? static_cast<engine::files::Folder>(int(folder.asNumber()))
                                         : engine::files::Folder::Documents;
    captureScreenRegionToFile(engine::files::pathFor(filename.asString(), where), pixels, [] {
        // Set before the waiting callback runs, so that callback already finds the file available.
        state().fileAvailable = true;
        std::function<void()> wait = std::move(state().waitCallback);
        // A moved-from function is in an unspecified state, so it is cleared explicitly. Doing
        // this before the call lets the callback start another save and wait again without losing
        // its new registration.
        state().waitCallback = nullptr;
        if (wait) wait();
    });
}

engine::ImagePtr WPDisplayWrapper::captureBounds(const engine::Bounds& screenBounds, bool saveToAlbum) {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return nullptr;
    engine::ImagePtr image = engine::captureBoundsImage(*runtime, screenBounds);
    if (image && saveToAlbum) engine::System::shared().saveToPhotoLibrary(image->texture()->surface());
    return image;
}

bool WPDisplayWrapper::isFileAvailable() {
    return state().fileAvailable;
}

void WPDisplayWrapper::waitForFile(std::function<void()> callback) {
    if (state().fileAvailable) {
        if (callback) callback();
        return;
    }
    state().waitCallback = std::move(callback);
}

bool WPDisplayWrapper::capturing() {
    return state().capture.has_value();
}

void WPDisplayWrapper::reset() {
    stop();
    state() = State{};
}

} // namespace qv
