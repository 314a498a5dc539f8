#include "qvlibrary/QVGooglePlus.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"

#include <array>

namespace qv {

using engine::Value;

namespace {

// The pointer stays empty until shared() or reload() fills it, so nothing is chosen or loaded
// before the first use.
std::unique_ptr<QVGooglePlus>& instance() {
    static std::unique_ptr<QVGooglePlus> plus;
    return plus;
}

// Width x height in native points: rows by annotation (none, bubble, inline), columns by size
// (small, medium, tall, standard).
constexpr std::array<std::array<std::pair<double, double>, 4>, 3> kSizes{{
    {{{24, 15}, {32, 20}, {50, 20}, {38, 24}}},
    {{{70, 15}, {90, 20}, {50, 60}, {106, 24}}},
    {{{450, 15}, {450, 20}, {450, 20}, {450, 24}}},
}};

} // namespace

std::optional<std::pair<double, double>> QVGooglePlus::buttonSize(int size, int annotationType) {
    // The bounds are tested before the casts because a negative int would become a huge index.
    // Size 1 with annotation 1 gives 90 x 20; size 4 gives nullopt.
    if (size < 0 || size > 3 || annotationType < 0 || annotationType > 2) return std::nullopt;
    return kSizes[static_cast<std::size_t>(annotationType)][static_cast<std::size_t>(size)];
}

QVGooglePlus& QVGooglePlus::shared() {
    if (!instance()) instance().reset(new QVGooglePlus());
    return *instance();
}

QVGooglePlus& QVGooglePlus::reload() {
    // The old button has to go while the old object still exists, since that object holds the
    // plug-in value and the rectangle. References taken from shared() earlier end with it.
    if (instance()) instance()->removePlusOneButton();
    instance().reset(new QVGooglePlus());
    return *instance();
}

QVGooglePlus::QVGooglePlus() {
    const auto& store = QVConfigSelectorByStore::shared().getCurrentStore();
    const bool debug = configQV().debug;
    const bool googleStore = store && *store == "google";
    // Leaving here keeps native_ nil and placeholderOn_ false, which is what makes
    // newPlusOneButton return at once.
    if (!googleStore && !(debug && platform().android)) return; // the variant that does nothing
    if (!engine::plugins::isRegistered(kGooglePlusPluginName)) {
        engine::log::info("QVGooglePlus: the native plug-in QVNGooglePlus is missing");
        engine::log::info("QVGooglePlus: using DummyModule");
        placeholderOn_ = true;
        return;
    }
    native_ = QVNativePluginLoader::loadPlugin({kGooglePlusPluginName, {"init", "createPlusOneButton",
                                                                        "removePlusOneButton"}})
                  .first;
    const std::string bundle = configQV().androidBundle.value_or("");
    engine::log::info("QVGooglePlus: using NativeModule with bundle '" + bundle + "'");
    // The constructor sends init, so it precedes any createPlusOneButton call made through this
    // object.
    QVNativePluginLoader::call(native_, "init", {Value(bundle)});
    if (debug) {
        engine::log::info("QVGooglePlus: using DummyModule");
        placeholderOn_ = true;
    }
}

void QVGooglePlus::newPlusOneButton(double x, double y, int size, int annotationType, double anchorX, double anchorY) {
    if (!isVisible()) return;
    const auto points = buttonSize(size, annotationType);
    if (!points) return;
    const auto [width, height] = *points;
    if (!native_.isNil()) {
        const double dpi = engine::device::approximateDpi();
        // Table sizes count as units of 1/160 inch. At 320 dpi the scale is 2, so a 38-wide button
        // with anchorX 0.5 starts 38 native units left of the point. An unknown dpi of 0 falls
        // back to 1.
        const double scale = dpi > 0 ? dpi / 160 : 1;
        engine::Point at = QVNativeInfo::shared().convertEnginePointToNative(x, y);
        QVNativePluginLoader::call(native_, "createPlusOneButton",
                                   {Value(at.x - anchorX * width * scale), Value(at.y - anchorY * height * scale),
                                    Value(size), Value(annotationType)});
    }
    // The rectangle receives the untouched engine point, not the converted one.
    if (placeholderOn_) drawPlaceholder(x, y, width, height, anchorX, anchorY);
}

void QVGooglePlus::drawPlaceholder(double x, double y, double width, double height, double anchorX, double anchorY) {
    // A second request replaces the earlier rectangle, so at most one is held.
    if (placeholder_) placeholder_->removeSelf();
    const auto [scaleX, scaleY] = QVNativeInfo::shared().calculateEngineToNativeScale();
    const double w = width * scaleX, h = height * scaleY;
    // The anchor is already worked into the corner: x 100, w 40 and anchorX 0.5 give a left edge
    // of 80. The rectangle's own anchors are therefore set to 0, or the shift would count twice.
    placeholder_ = engine::newRect(nullptr, x - anchorX * w, y - anchorY * h, w, h);
    placeholder_->setAnchorX(0);
    placeholder_->setAnchorY(0);
    placeholder_->setFillColor({1, 0, 0});
}

void QVGooglePlus::removePlusOneButton() {
    if (!native_.isNil()) QVNativePluginLoader::call(native_, "removePlusOneButton");
    if (placeholder_) {
        placeholder_->removeSelf();
        placeholder_.reset();
    }
}

} // namespace qv
