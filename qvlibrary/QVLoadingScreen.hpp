#pragma once
// The loading screen of the scene library: the app's launch image as a background with a small
// progress bar and a tip text under it.
//
// Loading the module adds three operations to the scene library (the module "scene"):
// - gotoSceneWithLoading(target, params) shows the loading screen, loads the target scene ahead
//   with params and, when the bar is full, changes to it with the same params and removes the
//   loading screen. On a platform that is none of iOS, Android and Windows Phone it changes to
//   the target at once, without a loading screen and without loading ahead (and, without a
//   target, does nothing). Elsewhere, without a target it shows the loading screen like
//   showLoadingScreen.
// - showLoadingScreen(params) shows the loading screen without a target; it stays until
//   hideLoadingScreen.
// - hideLoadingScreen() removes the loading screen at once; no scene change follows.
//
// params (optional; a field of a wrong type counts as absent): `barX` (centerX) and `barY`
// (centerY + 100), the bar's centre; `loadTime` (5000), the milliseconds until the bar is full;
// `textFont` (the engine's system font), the tip's font. The caller's record is handed on to the
// target scene as it is.
//
// The screen: a group on top of the stage holding the launch image that fits the screen's
// orientation and the platform (the first candidate that loads; none: no background), centred
// on the screen, and the bar group: a light grey frame (204 x 20), a white track (200 x 15), a
// light grey fill (10 x 15, its centre 98 units left of the bar's centre) and the tip text
// "Loading..." (size 11, dark grey) on the bar. The bar group fades in over 250 ms; over
// `loadTime` the fill widens to 200 while its centre moves to the bar's centre, so it fills the
// track from the left. The end of the widening is the end of the loading.
//
// One loading screen exists at a time: showing one while another is shown first hides the one
// that is shown (its scene change, if any, does not follow).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/time/Transitions.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVDevices.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kLoadingScreenTip = "Loading...";

/// One launch image to try: a file of the resource folder shown at a size in content units.
struct LaunchImage {
    std::string file;
    double width = 0, height = 0;
};

/// The launch images to try for a screen, in order, and their rotation in degrees.
struct LaunchImageChoice {
    std::vector<LaunchImage> candidates;
    double rotation = 0;
};

class QVLoadingScreen {
public:
    /// The program's instance.
    static QVLoadingScreen& shared();
    /// Hides the shared instance's screen and forgets the instance (tests, a restarted library).
    static void resetShared();

    /// Registers the loaders of "QVLoadingScreen" and of the library's copy of the scene library
    /// ("ExternalLibraries.scene"), both under `libPath`, unless they have one.
    static void registerModules(ModuleRegistry& registry);
    /// What loading the module does: adds gotoSceneWithLoading, showLoadingScreen and
    /// hideLoadingScreen to the value of the module "scene" (functions of the operation's
    /// arguments, without the library itself). The scene changes themselves always go through
    /// the program's scene library (engine::Scenes::shared()).
    static void load();

    /// The launch images of a screen: landscape when the visible width exceeds the visible
    /// height; `contentScale` is the engine's content units per device pixel.
    static LaunchImageChoice launchImagesFor(const Platform& platform, double visibleWidth,
                                             double visibleHeight, double contentScale);
    /// The texts the tip is drawn from.
    static const std::vector<std::string>& tips();

    void gotoSceneWithLoading(const std::optional<std::string>& target,
                              const engine::TablePtr& params = nullptr);
    void showLoadingScreen(const engine::TablePtr& params = nullptr);
    void hideLoadingScreen();

    /// The loading group while a loading screen is shown, else null.
    const engine::GroupPtr& loadingGroup() const { return group_; }
    /// The target scene of the loading screen shown (none for showLoadingScreen).
    const std::optional<std::string>& target() const { return target_; }

private:
    void show(const engine::TablePtr& params);
    void finish(unsigned serial);

    engine::GroupPtr group_;
    std::optional<std::string> target_;
    engine::TablePtr targetParams_;
    engine::TransitionHandlePtr fade_, widen_, slide_;
    unsigned serial_ = 0;
};

} // namespace qv
