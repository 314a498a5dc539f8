#pragma once
// The +1 button over the game's display, through the maker's native plug-in "QVNGooglePlus".
// The variant is chosen once, on first use:
// - off the Google store, unless this is a debug build on Android: a variant that does nothing
//   (isVisible false);
// - without the plug-in: a placeholder, a red rectangle where the button would be;
// - with it: the native button; in a debug build the placeholder is drawn too.

#include "engine/core/Value.hpp"
#include "engine/display/Shapes.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace qv {

inline constexpr const char* kGooglePlusPluginName = "QVNGooglePlus";

class QVGooglePlus {
public:
    static constexpr int ButtonSizeSmall = 0;
    static constexpr int ButtonSizeMedium = 1;
    static constexpr int ButtonSizeTall = 2;
    static constexpr int ButtonSizeStandard = 3;
    static constexpr int AnnotationTypeNone = 0;
    static constexpr int AnnotationTypeBubble = 1;
    static constexpr int AnnotationTypeInline = 2;

    /// The button's size in native points by annotation type and size; nullopt for unknown ones.
    static std::optional<std::pair<double, double>> buttonSize(int size, int annotationType);

    static QVGooglePlus& shared();
    /// Chooses the variant again (tests that change the store, the build or the plug-ins).
    static QVGooglePlus& reload();

    void newPlusOneButton(double x, double y, int size = ButtonSizeStandard, int annotationType = AnnotationTypeNone,
                          double anchorX = 0, double anchorY = 0);
    void removePlusOneButton();
    bool isVisible() const { return native_ || placeholderOn_; }

    /// The placeholder's rectangle while one is shown (tests).
    const engine::RectPtr& placeholder() const { return placeholder_; }

private:
    QVGooglePlus();
    void drawPlaceholder(double x, double y, double width, double height, double anchorX, double anchorY);

    engine::Value native_;      // the plug-in, in the native variant
    bool placeholderOn_ = false; // the placeholder variant, or a debug build's native variant
    engine::RectPtr placeholder_;
};

} // namespace qv
