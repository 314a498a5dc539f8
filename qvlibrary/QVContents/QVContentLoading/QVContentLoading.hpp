#pragma once
// The loading content: a full-screen group that shows the app's launch image, a small looping
// loading animation below the centre and optional extra content, swallows every touch while it
// is shown and, `loadingTime` ms after it starts (5000 when absent; false: never), leaves its
// content stack with pop-or-stop and calls `callback`().
//
// params (all optional): loadingTime, callback, disableBackground, customBackgroundBuilder
// (function giving a display object or nothing), extraContentBuilder, loadingBuilder (the
// animation; default the "loop" sprite of the loading sheet), loadingX (centerX), loadingY
// (centerY + 100), dontLoadExtraContent (build the extra content and the animation only when
// loadExtraContent is called). Drawing order: touch blocker, background, extra content, animation.

#include "engine/display/Sprite.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVDevices.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {

class QVContentLoading : public QVContent {
public:
    static constexpr double kDefaultLoadingTime = 5000;
    static constexpr double kLoadingOffsetY = 100;

    /// One launch image to try: a file of the resource folder shown at a size in content units.
    struct Splash {
        std::string file;
        double width = 0, height = 0;
    };
    struct SplashChoice {
        std::vector<Splash> candidates; // tried in order, the first that loads is shown
        double rotation = 0;
    };

    /// The content module record {new = function(contentStack, params) ...}.
    static engine::TablePtr module();
    static std::shared_ptr<QVContentLoading> new_(const QVContentStackPtr& contentStack,
                                                  const engine::TablePtr& params);
    /// The stylesheet {imageSheet, sheetInfo} of the loading animation.
    static engine::TablePtr stylesheet();
    /// The frames of the loading sheet (86 x 110: loading1 .. loading4, 86 x 26 each).
    static engine::TablePtr sheetInfo();
    /// The launch images for a screen of that platform and visible size; `contentScale` is the
    /// engine's content units per device pixel (high density at 0.5 or less).
    static SplashChoice splashChoiceFor(const Platform& platform, double visibleWidth, double visibleHeight,
                                        double contentScale);
    /// The first launch image of the choice for this screen that loads, centred; null when none.
    static engine::DisplayObjectPtr getSplash();
    /// The default animation: a sprite with the one sequence "loop" over loading1-4, loading4
    /// twice, 700 ms a pass, for ever. Null when the sheet cannot be loaded.
    static engine::SpritePtr newLoadingSprite();

    void deactivate() override { active = false; }
    /// Leaves the stack with pop-or-stop.
    void finish(const engine::Args& args = {}) override;
    void finish(const QVContentStackPtr& contentStack);
    /// Builds the held extra content, then (giving up the running task's turn once in between
    /// when `withYield`) the loading animation; each is built at most once.
    void loadExtraContent(bool withYield);

    engine::TablePtr params;
    std::optional<double> loadingTime;
    engine::Value callback;
    engine::DisplayObjectPtr background, extraContent, loadingObject;
    bool extraContentLoaded = false;

private:
    void onStart(const QVContentStackPtr& contentStack);
    void onStop() { deactivate(); }
    void insertBuilt(const engine::DisplayObjectPtr& object);

    engine::Value extraContentBuilder_, loadingObjectBuilder_;
    double loadingX_ = 0, loadingY_ = 0;
    bool loadingPending_ = false;
};

} // namespace qv
