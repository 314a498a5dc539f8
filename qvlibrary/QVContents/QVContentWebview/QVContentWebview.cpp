/*
 * Shows a web page under a header with an optional title and a close button. new_ builds the
 * screen hidden and gives it start and stop callbacks; the web view is made in the first and
 * destroyed in the second. urlRequest answers the view's address events with whether to load. The
 * close button, the back key and the timer after a load error all run the same finishClosure,
 * which leads through finish to the stop, where the caller's onClose is called.
 */
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Text.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kBackdropGrey = 0.17;
// What the title keeps clear of the close button and of the header's edges.
constexpr double kTitleMargin = 4;

Value alwaysLoads() {
    return Value([](const Args&) { return Args{Value(true)}; });
}

Value doesNothing() {
    return Value([](const Args&) { return Args{}; });
}

// Only nil is filled in. A value of another type stays, which is why the isFunction tests before
// the calls are still needed. The default is written into the table passed in, not into a copy.
void fillDefault(const TablePtr& config, const char* key, const Value& value) {
    if (config->get(key).isNil()) config->set(key, value);
}

} // namespace

void WebviewScreen::finish() {
    gameObject_stop();
}

// True lets the address load. The checks run in order, load error, caller's listener, address
// form, and the first refusal ends them. A null event counts as an empty address, so the last
// check refuses it.
bool WebviewScreen::urlRequest(const TablePtr& event) {
    const Value code = event ? event->get("errorCode") : Value();
    // A cancelled load is not treated as an error: it raises no alert and goes on to the checks
    // below like an ordinary request.
    if (!code.isNil() && code != Value(QVContentWebview::kCancelledLoad)) {
        const QVI18n& i18n = QVI18n::shared();
        engine::NativeDialogs::shared().showAlert(i18n.text("QV Internet Error Title"),
                                                  i18n.text("QV Internet Error Description"),
                                                  {i18n.text("QV Generic Confirm")});
        // Never closed inside the page's own event: the view closes from a timer.
        startTimer(QVContentWebview::kErrorCloseDelay, finishClosure);
        return false;
    }
    // The caller's listener hears every address (it may act on a store link or a close link by
    // itself), but only an http or https address with a host ever loads in the view: a
    // javascript:, file: or data: address would run or show what the page may not reach.
    const Value listener = config->get("urlRequestListener");
    if (listener.isFunction()) {
        const Args answer = listener.call({Value(shared_from_this()), Value(event)});
        // The listener can refuse but cannot force a load, since its yes still has to pass the
        // address check. An empty answer counts as a refusal.
        if (answer.empty() || !answer[0].truthy()) return false;
    }
    const std::string url = event ? event->get("url").stringOr("") : "";
    if (!engine::System::isWebUrl(url)) {
        printWarning("QVContentWebview", "urlRequest",
                     "refused to load '" + url + "': only http and https addresses load in the view");
        return false;
    }
    return true;
}

std::string QVContentWebview::modulePath() {
    return configQV().libPath + "QVContents.QVContentWebview.QVContentWebview";
}

void QVContentWebview::registerModule() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    if (registry.hasLoader(modulePath())) return;
    registry.registerModule(modulePath(), [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     const TablePtr config = a.size() > 1 ? a[1].tableOr() : nullptr;
                                     return Args{Value(engine::DisplayObjectPtr(new_(config)))};
                                 })}}));
    });
}

WebviewScreenPtr QVContentWebview::new_(const TablePtr& given) {
    const TablePtr config = given ? given : Table::make();
    fillDefault(config, "urlRequestListener", alwaysLoads());
    fillDefault(config, "onClose", doesNothing());
    const TablePtr titleStyle = config->get("stylesheet")["text"]["Title"].tableOr();
    // The style is required even when the config has no title. The test comes before anything is
    // built, so a config without it leaves no half-made screen on the stage.
    if (!titleStyle) raiseError("QVContentWebview", "new", "the stylesheet has no text.Title style");

    auto view = std::make_shared<WebviewScreen>();
    view->config = config;
    std::weak_ptr<WebviewScreen> weak = view;
    // Kept in a member because the same value serves to add and later to remove the back key
    // listener. It holds the view weakly, since the view owns it.
    view->finishClosure = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->finish();
        return Args{};
    });

    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        QVBackKeyListeners::insertBackKeyListener(self->finishClosure, 1);
        // The page starts below the header and is shorter by the header's height, so the title and
        // close button stay uncovered. Each start makes a new web view, as the stop destroys the
        // last one.
        self->webView = engine::System::shared().newWebView(screenLeft(), screenTop() + kHeaderHeight,
                                                            screenWidth(), screenHeight() - kHeaderHeight);
        self->webView->addEventListener("urlRequest", Value([weak](const Args& a) {
                                            auto owner = weak.lock();
                                            if (!owner) return Args{Value(false)};
                                            return Args{Value(owner->urlRequest(a.empty() ? nullptr : a[0].tableOr()))};
                                        }));
        // The urlRequest listener is attached before this, so it is in place for the first link
        // too. An empty link requests nothing.
        const std::string link = self->config->get("link").stringOr("");
        if (!link.empty()) self->webView->request(link);
        self->setVisible(true);
        return Args{};
    });
    // onClose comes last, when the back key listener and the web view are gone and the screen is
    // hidden. `self` keeps the view alive through that call even if the caller lets go of it
    // there.
    callbacks.onStop = Value([weak](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        QVBackKeyListeners::removeBackKeyListener(self->finishClosure);
        if (self->webView) {
            self->webView->removeSelf();
            self->webView = nullptr;
        }
        self->setVisible(false);
        const Value onClose = self->config->get("onClose");
        if (onClose.isFunction()) onClose.call({Value(engine::DisplayObjectPtr(self))});
        return Args{};
    });
    QVGameObject::addFeaturesTo(*view, callbacks);

    view->touchLocker = QVTouchLocker::newGlobalLocker(view.get(), kTouchMargin);
    view->insert(view->touchLocker);

    auto backdrop = engine::newRect(view.get(), centerX(), centerY(), screenWidth(), screenHeight());
    backdrop->setFillColor({kBackdropGrey, kBackdropGrey, kBackdropGrey});

    view->header = std::make_shared<engine::Group>();
    view->insert(view->header);
    const double headerMiddle = screenTop() + kHeaderHeight / 2;
    auto filler = engine::newRect(view->header.get(), centerX(), headerMiddle, screenWidth(), kHeaderHeight);
    filler->setVisible(false);
    if (const Value title = config->get("title"); title.isString()) {
        // The title stays clear of the close button on the right and as far from the left edge,
        // so it stays centred. A long one wraps onto two lines of the header, and shrinks only as
        // far as those lines need.
        const double room = screenWidth() - 2 * (kCloseButtonSize + kTitleMargin);
        // If the close button were 40 wide on a screen 320 wide, room would be 320 - 2 * (40 + 4)
        // = 232.
        const double rows = kHeaderHeight - 2 * kTitleMargin;
        TablePtr options =
            Table::of({{"label", title}, {"style", Value(titleStyle)}, {"x", centerX()}, {"y", headerMiddle}});
        const double size = titleStyle->get("size").numberOr(0);
        // A result below the style's size means the title does not fit at full size, and only then
        // is a width set so that it wraps. A title that fits keeps the plain options, and a style
        // without a size skips the test.
        if (size > 0 && QVText::fittingFontSize(title.asString(), titleStyle->get("font").stringOr(engine::kSystemFont),
                                                size, room, rows) < size) {
            options->set("width", room);
            options->set("align", "center");
        }
        view->title = QVStyle::newText(options);
        view->header->insert(view->title);
        if (view->title) QVText::shrinkToFit(*view->title, room, rows);
    }
    const std::string image = configQV().libAssetsFolder.value_or("qvlibrary/QVAssets/") + "QVClose_button.png";
    auto button = ButtonBasic::new_(Table::of({
        {"contents", Value([image](const Args&) {
             engine::DisplayObjectPtr picture = engine::newSizedImage(nullptr, image, kCloseButtonSize, kCloseButtonSize);
             // Without the library's image the button still closes: a plain square stands in.
             if (!picture) picture = engine::newRect(nullptr, 0, 0, kCloseButtonSize, kCloseButtonSize);
             return Args{Value(picture)};
         })},
        {"onRelease", Value([weak](const Args&) {
             if (auto self = weak.lock()) self->finishClosure.call({});
             return Args{};
         })},
    }));
    // Placed by its centre, so half its size in from the right puts its side flush with the
    // screen's edge.
    button->setPosition(screenRight() - kCloseButtonSize / 2, headerMiddle);
    view->header->insert(button);
    view->closeButton = button;

    view->setVisible(false);
    engine::insertIntoParentOrStage(nullptr, view);
    return view;
}

} // namespace qv
