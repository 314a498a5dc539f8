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

    /// One launch image to try: a file of the resource folder shown at a size in content units,
    /// turned by `rotation` degrees.
    struct Splash {
        std::string file;
        double width = 0, height = 0;
        double rotation = 0;
    };

    /// The content module record {new = function(contentStack, params) ...}.
    static engine::TablePtr module();
    static std::shared_ptr<QVContentLoading> new_(const QVContentStackPtr& contentStack,
                                                  const engine::TablePtr& params);
    /// The module of the loading animation's stylesheet {imageSheet, sheetInfo} (sheetInfo: the
    /// module path of the sheet's descriptor, or the descriptor itself), beside the content; a
    /// game registers its own there to replace the library's.
    static std::string stylesheetPath();
    /// The module of the library's loading sheet descriptor (sheetInfo()).
    static std::string sheetInfoPath();
    /// The library's stylesheet: its loading sheet in the library folder.
    static engine::TablePtr defaultStylesheet();
    /// The stylesheet module's table (the library's when the module gives none).
    static engine::TablePtr stylesheet();
    /// Registers the library's stylesheet and sheet descriptor at their paths, unless they have
    /// a loader already.
    static void registerModules(ModuleRegistry& registry);
    /// The frames of the loading sheet (86 x 110: loading1 .. loading4, 86 x 26 each).
    static engine::TablePtr sheetInfo();
    /// The launch images to try, in order, for a screen of that platform and visible size
    /// (landscape when wider than high); `contentScale` is the engine's content units per
    /// device pixel (high density at 0.5 or less). On a landscape phone the landscape image
    /// comes first, upright, and the portrait images follow turned by -90 degrees.
    static std::vector<Splash> splashChoiceFor(const Platform& platform, double visibleWidth, double visibleHeight,
                                               double contentScale);
    /// The first launch image of the choice for this screen that loads, centred; null when none.
    static engine::DisplayObjectPtr getSplash();
    /// The default animation: a sprite of the stylesheet's sheet with the one sequence "loop"
    /// over loading1-4, loading4 twice, 700 ms a pass, for ever. Null when the sheet cannot be
    /// loaded.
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
