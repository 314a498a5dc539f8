#pragma once
// The library's in-app page viewer: a full-screen dark screen with a 44-unit header (the title
// centred, a close button at the right) above the engine's native web view, which shows one page.
// It is not a content of a content stack: the caller builds it (on top of the display, hidden),
// starts it, and removes it from the display when `onClose` tells it the view has closed.
//
// Configuration (missing keys are filled into the caller's record): `title` (none: the header
// shows no text), `stylesheet` (required; only `stylesheet.text.Title`, the title's text style,
// is read), `link` (requested at start), `urlRequestListener` (function (view, event) answering
// whether the URL loads; by default every URL loads), `onClose` (function (view), called once
// when the view stops).
//
// Every URL request of the page goes through urlRequest: a failed load (an `errorCode` other than
// -999, which is a cancelled load) shows the internet-error alert, is declined without asking the
// listener, and closes the view from a 1 ms timer; everything else gets the listener's answer.
// Starting puts `finishClosure` on top of the back-key listeners, creates the native web view
// below the header and requests `link`; stopping (finish, finishClosure, the close button, the
// back key, a load error) takes the back-key listener off, removes the native view, hides the
// view and calls onClose. Stopping a view that has stopped does nothing.

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <string>

namespace qv {

class WebviewScreen : public engine::Group, public GameObject {
public:
    std::string_view typeName() const override { return "contentWebview"; }

    /// The configuration, defaults filled in.
    engine::TablePtr config;
    /// The header: filler, title (when there is one), close button.
    engine::GroupPtr header;
    /// The title text, or null without a title.
    engine::DisplayObjectPtr title;
    engine::DisplayObjectPtr closeButton;
    /// The touch blocker over the visible screen and 4 units around it.
    engine::RectPtr touchLocker;
    /// A function without arguments that calls finish: the back-key listener, the close button's
    /// action and the closing call of timers.
    engine::Value finishClosure;
    /// The native web view, while the view is started.
    engine::WebViewPtr webView;

    /// Stops the view.
    void finish();
    /// The answer to a URL request of the page (see the header comment).
    bool urlRequest(const engine::TablePtr& event);
};
using WebviewScreenPtr = std::shared_ptr<WebviewScreen>;

struct QVContentWebview {
    static constexpr double kHeaderHeight = 44;
    static constexpr double kCloseButtonSize = 44;
    static constexpr double kTouchMargin = 4;
    static constexpr double kErrorCloseDelay = 1;
    /// The error code of a cancelled load, which is not a network error.
    static constexpr int kCancelledLoad = -999;

    /// Module path: <libPath>QVContents.QVContentWebview.QVContentWebview; the module's `new`
    /// takes (ignored, config).
    static std::string modulePath();
    static void registerModule();

    /// Builds the view, hidden and not started. No `stylesheet.text.Title` is an AssertionError.
    static WebviewScreenPtr new_(const engine::TablePtr& config);
};

} // namespace qv
