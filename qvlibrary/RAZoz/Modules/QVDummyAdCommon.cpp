#include "qvlibrary/RAZoz/Modules/QVDummyAdCommon.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVWidget/ButtonOld.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr double kCloseButtonSize = 44;

} // namespace

std::string dummyAdsHomePage() {
    // Looked up on each call; a value that is absent or not a text falls back to the constant.
    const Value configured = requireConfig("RAZozConfig")->get("dummyAdsHomePage");
    return configured.isString() ? configured.asString() : std::string(kDummyAdsHomePage);
}

void openDummyAdsHomePage() {
    engine::System::shared().openURL(dummyAdsHomePage());
}

Value takeTouches(std::function<void()> onEnded) {
    return Value([onEnded = std::move(onEnded)](const Args& args) {
        // Every phase returns true, but only "ended" runs the hook. A call without an event table
        // is tolerated and also returns true.
        const auto event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("phase") == Value("ended") && onEnded) onEnded();
        return Args{true};
    });
}

engine::TextPtr newDummyAdText(engine::Group& parent, const std::string& text, double fontSize, double x, double y,
                               double width) {
    engine::TextOptions options;
    options.text = text;
    options.x = x;
    options.y = y;
    options.width = width;
    options.fontSize = fontSize;
    options.align = engine::TextAlign::Center;
    engine::TextPtr label = engine::newText(&parent, options);
    label->setFillColor(engine::Color{0, 0, 0, 1});
    return label;
}

void DummyAdView::build(const std::shared_ptr<DummyAdView>& view, std::function<void()> onBackgroundTouchEnded,
                        std::function<void()> onStarted, std::function<void()> onStopped) {
    std::weak_ptr<DummyAdView> weak = view;

    // Inserted before the close button, so that the button lies above it and receives its own
    // touches.
    engine::RectPtr cover = engine::newRect(view.get(), centerX(), centerY(), screenWidth(), screenHeight());
    cover->setFillColor({0.5, 0.5, 0.5});
    cover->addEventListener("touch", takeTouches(std::move(onBackgroundTouchEnded)));
    view->background_ = cover;

    // Without a configured assets folder the bare file name is used. The same picture serves the
    // normal and the pressed state.
    const std::string image = configQV().libAssetsFolder.value_or("") + "QVClose_button.png";
    auto button = ButtonOld::new_(Table::of({{"style", Table::of({{"width", kCloseButtonSize},
                                                                  {"height", kCloseButtonSize},
                                                                  {"defaultImage", image},
                                                                  {"overImage", image}})},
                                             {"width", kCloseButtonSize},
                                             {"height", kCloseButtonSize},
                                             {"onRelease", functionValue([weak] {
                                                  if (auto self = weak.lock()) self->close();
                                              })}}));
    // The position is the button's centre, so half its size is taken off each edge: with the right
    // edge at 320 and the top at 0, the centre is (298, 22).
    button->setPosition(screenRight() - kCloseButtonSize / 2, screenTop() + kCloseButtonSize / 2);
    view->insert(button);
    view->closeButton_ = button;

    // Kept as a member so that onStop can hand back the very value that onStart inserted.
    view->backKeyListener_ = functionValue([weak] {
        if (auto self = weak.lock()) self->close();
    });

    GameObjectCallbacks callbacks;
    callbacks.onStart = functionValue([weak, onStarted] {
        auto self = weak.lock();
        if (!self) return;
        // The view is visible and in front before the caller's hook runs, so the hook can build on
        // that.
        self->setVisible(true);
        self->toFront();
        QVBackKeyListeners::insertBackKeyListener(self->backKeyListener_, 1);
        if (onStarted) onStarted();
    });
    callbacks.onStop = functionValue([weak, onStopped] {
        // The strong reference lasts to the end of the lambda, so backKeyListener_ can still be
        // read after removeSelf() has taken the view off the display.
        auto self = weak.lock();
        if (!self) return;
        self->removeSelf();
        QVBackKeyListeners::removeBackKeyListener(self->backKeyListener_);
        // Runs last, when the view is already removed and the back key no longer leads to it.
        if (onStopped) onStopped();
    });
    QVGameObject::addFeaturesTo(*view, callbacks);

    view->setVisible(false);
    engine::insertIntoParentOrStage(nullptr, view);
}

} // namespace qv
