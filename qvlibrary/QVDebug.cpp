#include "qvlibrary/QVDebug.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/DrawingMode.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>

namespace qv {

namespace {

// Touches on the line further apart than this start a new count.
constexpr double kTouchGestureWindowMs = 1000;
constexpr int kTouchesToFlip = 3;

std::unique_ptr<QVDebug>& slot() {
    static std::unique_ptr<QVDebug> unit;
    return unit;
}

std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

engine::TextPtr lineText(engine::Group* parent, const std::string& text, double fontSize) {
    engine::TextOptions options;
    options.text = text;
    options.fontSize = fontSize;
    engine::TextPtr object = engine::newText(parent, options);
    object->setAnchor(0, 0);
    return object;
}

// The memory the program's objects hold, in KiB (objects are freed when released: no collection).
double heapKiB() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) / 1024.0;
}

double runtimeFramesPerSecond() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    return runtime ? runtime->fps() : 60;
}

} // namespace

engine::Color hsvToRgb(double hue, double saturation, double value) {
    double h = std::fmod(hue, 1.0);
    if (!std::isfinite(h)) h = 0;
    if (h < 0) h += 1;
    const double scaled = h * 6;
    const int sector = static_cast<int>(std::floor(scaled)) % 6;
    const double f = scaled - std::floor(scaled);
    const double p = value * (1 - saturation);
    const double q = value * (1 - f * saturation);
    const double t = value * (1 - (1 - f) * saturation);
    // (r, g, b) for each sixth of the colour wheel.
    const double wheel[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                {p, q, value}, {t, p, value}, {value, p, q}};
    const double r = wheel[sector][0], g = wheel[sector][1], b = wheel[sector][2];
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1};
}

engine::Color frameRateColor(double framesPerSecond, double contentFramesPerSecond) {
    const double reference = contentFramesPerSecond > 0 ? contentFramesPerSecond : 60;
    return hsvToRgb(framesPerSecond / reference / 3, 0.9, 0.9);
}

QVDebug& QVDebug::shared() {
    if (!slot()) slot().reset(new QVDebug());
    return *slot();
}

void QVDebug::resetShared() {
    slot().reset();
}

QVDebug::QVDebug() {
    const bool android = platform().android;
    displayConfig_ = engine::Table::of({{"showMemoryUsage", true},
                                        {"showFrameTimeAsFPS", true},
                                        {"maxSavedTimes", runtimeFramesPerSecond()},
                                        {"updateInterval", 10.0},
                                        {"fontSize", 8.0},
                                        {"textualDisplay", !platform().winphone}});
    keyMapping_ = engine::Table::of({{"wireframe", android ? "volumeUp" : "v"},
                                     {"physicsHybrid", android ? "volumeDown" : "n"},
                                     {"fakeNavigationBar", "m"}});
    if (auto* runtime = engine::Runtime::currentOrNull()) lastFrame_ = runtime->clock().now();
    frames_.setListener(engine::Value([this](const engine::Args&) {
        onFrame();
        return engine::Args{};
    }));
    keys_.setListener(engine::Value([this](const engine::Args& args) {
        bool consumed = !args.empty() && args[0].isTable() && onKey(args[0].asTable());
        return engine::Args{engine::Value(consumed)};
    }));
    touchListener_ = engine::Value([this](const engine::Args& args) {
        bool consumed = !args.empty() && args[0].isTable() && onLineTouch(args[0].asTable());
        return engine::Args{engine::Value(consumed)};
    });
}

QVDebug::~QVDebug() {
    frames_.stop();
    keys_.stop();
    if (currentDisplayLine) {
        currentDisplayLine->removeEventListener("touch", touchListener_);
        currentDisplayLine->removeSelf();
    }
    // The runtime gets its own content size back; the metrics follow without a signal.
    if (fakeNavigationBar && removeFakeNavigationBar()) QVScreenDimensions::recompute();
}

void QVDebug::createLine() {
    const double fontSize = displayConfig_->get("fontSize").numberOr(8);
    currentDisplayLine = engine::newGroup();
    currentDisplayLine->setPosition(screenLeft(), screenTop());
    background_ = engine::newRect(currentDisplayLine.get(), 0, 0, 1, fontSize * 1.5);
    background_->setAnchor(0, 0);
    background_->setFillColor({0, 0, 0, 0.75});
    engine::TablePtr settings = QVBuildSettingsInfo::get().tableOr(nullptr);
    std::string buildName = "Simulator";
    std::string parseEnvironment;
    if (settings) {
        buildName = settings->get("buildName").stringOr("Simulator");
        parseEnvironment = settings->get("parseEnvironment").stringOr("");
    }
    buildText = lineText(currentDisplayLine.get(), buildName, fontSize);
    if (!parseEnvironment.empty()) parseText = lineText(currentDisplayLine.get(), parseEnvironment, fontSize);
    textureText = lineText(currentDisplayLine.get(), "T: 150.50 MiB", fontSize);
    heapText = lineText(currentDisplayLine.get(), "L: 0 KiB", fontSize);
    fpsGroup_ = engine::newGroup(currentDisplayLine.get());
    fpsText = lineText(fpsGroup_.get(), "fps", fontSize);
    fpsSquaresGroup = engine::newGroup(fpsGroup_.get());
    for (std::size_t i = 0; i < fpsSquares.size(); ++i)
        fpsSquares[i] =
            engine::newRect(fpsSquaresGroup.get(), (static_cast<double>(i) + 0.5) * (fontSize + 2),
                            fontSize * 1.5 / 2, fontSize, fontSize);
    showFrameRateKind();
    // Hidden, the line still takes touches: three of them show it again.
    currentDisplayLine->setTouchableWhileHidden(true);
    currentDisplayLine->addEventListener("touch", touchListener_);
    layout();
}

bool QVDebug::showFrameRateKind() {
    const bool textual = displayConfig_->get("textualDisplay").truthy();
    fpsText->setVisible(textual);
    fpsSquaresGroup->setVisible(!textual);
    return textual;
}

void QVDebug::layout() {
    if (!currentDisplayLine) return;
    double x = 0;
    for (const engine::DisplayObjectPtr& child :
         {engine::DisplayObjectPtr(buildText), engine::DisplayObjectPtr(parseText),
          engine::DisplayObjectPtr(textureText), engine::DisplayObjectPtr(heapText),
          engine::DisplayObjectPtr(fpsGroup_)}) {
        if (!child || !child->isVisible()) continue;
        child->setPosition(x, 0);
        x += child->width() + 5;
    }
    background_->setWidth(std::max(1.0, x - 2));
}

void QVDebug::setEnabled(bool enabled) {
    if (!configQV().debug) return;
    if (!currentDisplayLine) createLine();
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (enabled && !isEnabled && runtime) {
        frames_.listenTo(*runtime);
        keys_.listenTo(*runtime);
    } else if (!enabled && isEnabled && runtime) {
        frames_.stop();
        keys_.stop();
    }
    isEnabled = enabled;
    currentDisplayLine->setVisible(enabled);
}

void QVDebug::setDisplayConfig(const engine::TablePtr& params) {
    if (!params) return;
    for (const engine::Value& key : displayConfig_->keys())
        if (params->has(key)) displayConfig_->set(key, params->get(key));
}

void QVDebug::setKeyMapping(const engine::TablePtr& params) {
    if (!params) return;
    for (const engine::Value& key : keyMapping_->keys())
        if (params->has(key)) keyMapping_->set(key, params->get(key));
}

void QVDebug::showFPS(const engine::TablePtr& params) {
    setDisplayConfig(params);
    setEnabled(true);
}

void QVDebug::addDebugToggles(const engine::TablePtr& params) {
    setKeyMapping(params);
    setEnabled(true);
}

bool QVDebug::onKey(const engine::TablePtr& event) {
    if (event->get("phase") != engine::Value("up")) return false;
    const engine::Value key = event->get("keyName");
    if (key == keyMapping_->get("wireframe") || key == keyMapping_->get("physicsHybrid")) {
        const engine::DrawingMode wanted =
            key == keyMapping_->get("wireframe") ? engine::DrawingMode::Wireframe : engine::DrawingMode::Hybrid;
        engine::setDrawingMode(engine::drawingMode() == wanted ? engine::DrawingMode::Default : wanted);
        return true;
    }
    if (key == keyMapping_->get("fakeNavigationBar")) {
        toggleFakeNavigationBar();
        return true;
    }
    return false;
}

bool QVDebug::removeFakeNavigationBar() {
    fakeNavigationBar->removeSelf();
    fakeNavigationBar.reset();
    const bool restored = barRuntime_ && engine::Runtime::currentOrNull() == barRuntime_;
    if (restored) barRuntime_->setContentSizeReduction(0, 0);
    barRuntime_ = nullptr;
    return restored;
}

void QVDebug::toggleFakeNavigationBar() {
    if (fakeNavigationBar) {
        removeFakeNavigationBar();
    } else {
        engine::Runtime* runtime = engine::Runtime::currentOrNull();
        const double width = screenRight() - screenLeft();
        const double height = screenBottom() - screenTop();
        const bool landscape = width > height;
        fakeNavigationBar = engine::newRect(nullptr, 0, 0, landscape ? kFakeButtonsBarDimension : width,
                                            landscape ? height : kFakeButtonsBarDimension);
        fakeNavigationBar->setAnchor(1, 1);
        fakeNavigationBar->setPosition(screenRight(), screenBottom());
        fakeNavigationBar->setFillColor({0.5, 0.5, 0.5});
        fakeNavigationBar->toFront();
        // The metrics read a content area without the strip.
        if (runtime) {
            runtime->setContentSizeReduction(landscape ? kFakeButtonsBarDimension : 0,
                                             landscape ? 0 : kFakeButtonsBarDimension);
            barRuntime_ = runtime;
        }
    }
    dispatchRuntimeEvent(engine::makeEvent("resize", {}));
}

void QVDebug::onFrame() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    const double now = runtime ? runtime->clock().now() : lastFrame_;
    const std::size_t capacity =
        static_cast<std::size_t>(std::max(1.0, displayConfig_->get("maxSavedTimes").numberOr(60)));
    // The ring grows until it holds `maxSavedTimes` frames; a smaller setting drops the excess.
    if (times_.size() > capacity) times_.resize(capacity);
    slot_ %= capacity;
    if (slot_ == times_.size()) times_.push_back(0);
    const double current = now - lastFrame_;
    times_[slot_] = current;
    lastFrame_ = now;
    slot_ = (slot_ + 1) % capacity;
    const long interval = std::max(1L, static_cast<long>(displayConfig_->get("updateInterval").numberOr(10)));
    if (frameCounter_ % interval == 0) {
        currentDisplayLine->toFront();
        if (currentDisplayLine->isVisible()) {
            double slowest = 0, sum = 0;
            for (double t : times_) {
                slowest = std::max(slowest, t);
                sum += t;
            }
            const double average = sum / static_cast<double>(times_.size());
            refreshFrameRate(current, slowest, average);
        }
        refresh();
    }
    if (now - lastTouchTime > kTouchGestureWindowMs) touchCount = 0;
    ++frameCounter_;
}

void QVDebug::refreshFrameRate(double current, double slowest, double average) {
    auto rate = [](double ms) { return 1000 / std::max(ms, 1e-9); };
    if (showFrameRateKind()) {
        const bool fps = displayConfig_->get("showFrameTimeAsFPS").truthy();
        auto shown = [fps, rate](double ms) { return fps ? std::floor(rate(ms)) : ms; };
        // The shown numbers are whole and bounded, so the conversion cannot overflow.
        auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.02d/%.02d/%.02d %s", whole(shown(current)),
                      whole(shown(slowest)), whole(shown(average)), fps ? "fps" : "ms");
        fpsText->setText(buffer);
    } else {
        const double reference = runtimeFramesPerSecond();
        fpsSquares[0]->setFillColor(frameRateColor(rate(average), reference));
        fpsSquares[1]->setFillColor(frameRateColor(rate(slowest), reference));
        fpsSquares[2]->setFillColor(frameRateColor(rate(current), reference));
    }
    layout();
}

bool QVDebug::onLineTouch(const engine::TablePtr& event) {
    if (event->get("phase") != engine::Value("began")) return false;
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    lastTouchTime = runtime ? runtime->clock().now() : lastTouchTime;
    if (++touchCount >= kTouchesToFlip) {
        currentDisplayLine->setVisible(!currentDisplayLine->isVisible());
        touchCount = 0;
    }
    return false;
}

std::string textureMemoryText(std::size_t bytes) {
    // Rounded up to hundredths in whole numbers: in floating point, 1,100,000 bytes would come
    // out a hair above 110 hundredths and show as 1.11.
    const std::size_t hundredths = bytes / 10000 + (bytes % 10000 != 0 ? 1 : 0);
    return format("T: %.02f MiB", static_cast<double>(hundredths) / 100.0);
}

void QVDebug::refresh() {
    const std::string texture = textureMemoryText(engine::TextureCache::instance().byteSize());
    if (texture != textureText->text()) {
        textureText->setText(texture);
        layout();
    }
    if (displayConfig_->get("showMemoryUsage").truthy()) {
        heapText->setText(format("L: %.02f KiB", heapKiB()));
        layout();
    }
}

} // namespace qv
