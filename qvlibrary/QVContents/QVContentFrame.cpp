#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCompatibleTransition.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kClosedScale = 0.001;

Value once(std::function<void()> body) {
    return Value([body = std::move(body)](const Args&) {
        body();
        return Args{};
    });
}

} // namespace

TablePtr QVFramedContent::defaultBackground() {
    return Table::of({{"width", screenWidth()}, {"height", screenHeight()}, {"alpha", kBackdropAlpha}});
}

TablePtr QVFramedContent::defaultSound() {
    const std::string folder = configQV().libAssetsFolder.value_or("qvlibrary/QVAssets/");
    TablePtr sound = Table::of({{"file", folder + "Sounds/snd_generic_button.ogg"}, {"mediaType", "sfx"}});
    return Table::of({{"sounds", Value(Table::of({{"kSFXButton", Value(sound)}}))}});
}

void QVFramedContent::buildFrame(const std::shared_ptr<QVFramedContent>& content, const TablePtr& stylesheet,
                                 FrameStyle style) {
    content->style_ = style;
    if (TablePtr sound = stylesheet ? stylesheet->get("sound").tableOr() : nullptr)
        content->buttonSound = sound->get("sounds")["kSFXButton"].tableOr();
    addContentLifecycle(content, &QVFramedContent::startHook, &QVFramedContent::stopHook);
    QVTouchLocker::lockGlobalTouch(*content, kTouchMargin);

    TablePtr backdrop = stylesheet ? stylesheet->get("background")["Default"].tableOr() : nullptr;
    if (!backdrop) backdrop = defaultBackground();
    engine::RectPtr rect = engine::newRect(content.get(), centerX(), centerY(),
                                           backdrop->get("width").numberOr(screenWidth()),
                                           backdrop->get("height").numberOr(screenHeight()));
    rect->setFillColor({0, 0, 0, float(backdrop->get("alpha").numberOr(kBackdropAlpha))});
    content->background = rect;

    content->boxGroup = std::make_shared<engine::Group>();
    content->insert(content->boxGroup);
    content->boxGroup->setPosition(centerX(), centerY());
    content->setVisible(false);
    content->setAlpha(0);
    content->setPosition(0, 0);
    content->boxGroup->setVisible(false);
    content->boxGroup->setXScale(kClosedScale);
    content->boxGroup->setYScale(kClosedScale);
}

void QVFramedContent::startHook(const QVContentStackPtr& stack) {
    active = true;
    opened = false;
    contentStack = stack;
    if (stack) QVTouchLocker::lockGlobalTouch(*stack, kTouchMargin);
    setVisible(true);
    QVCompatibleTransition::performTransition(*this, Value(self()), Table::of({{"alpha", 1}, {"time", kFadeTime}}),
                                              Value("alphaTransition"));
    boxGroup->setVisible(true);
    std::weak_ptr<QVFramedContent> weak = std::static_pointer_cast<QVFramedContent>(self());
    auto ended = [weak] {
        if (auto self = weak.lock()) self->openingEnded();
    };
    TablePtr scale = Table::of({{"xScale", 1},
                                {"yScale", 1},
                                {"time", kBoxTime},
                                {"delay", kBoxDelay},
                                {"transition", "outBack"},
                                {"onComplete", once(ended)}});
    if (style_.openingEndsOnCancel) scale->set("onCancel", once(ended));
    QVCompatibleTransition::performTransition(*this, Value(boxGroup), scale, Value("scaleTransition"));
    onFrameStart();
    if (style_.backKeyIgnoredWhileOpening) {
        QVBackKeyListeners::lock(Value(self()));
        backKeyLocked_ = true;
    }
    backKeyListener_ = once([weak] {
        if (auto self = weak.lock())
            if (self->active) self->onBackKey();
    });
    QVBackKeyListeners::insertBackKeyListener(backKeyListener_);
}

void QVFramedContent::openingEnded() {
    if (auto stack = contentStack.lock()) QVTouchLocker::unlockTouch(*stack);
    if (backKeyLocked_) {
        QVBackKeyListeners::unlock(Value(self()));
        backKeyLocked_ = false;
    }
    if (active) opened = true;
}

void QVFramedContent::deactivate() {
    if (!active) return;
    active = false;
    opened = false;
    if (!backKeyListener_.isNil()) QVBackKeyListeners::removeBackKeyListener(backKeyListener_);
    backKeyListener_ = Value();
}

void QVFramedContent::stopHook() {
    deactivate();
    if (backKeyLocked_) {
        QVBackKeyListeners::unlock(Value(self()));
        backKeyLocked_ = false;
    }
    onFrameStop();
    active = false;
    contentStack.reset();
}

void QVFramedContent::press(const std::function<void()>& action) {
    if (!active || !opened) return;
    if (buttonSound) QVAudio::shared().playSound(buttonSound);
    action();
}

void QVFramedContent::leave(std::function<void()> then) {
    deactivate();
    QVContentStackPtr stack = contentStack.lock();
    if (stack) QVTouchLocker::lockGlobalTouch(*stack, kTouchMargin);
    std::weak_ptr<QVFramedContent> weak = std::static_pointer_cast<QVFramedContent>(self());
    std::weak_ptr<QVContentStack> weakStack = stack;
    auto done = std::make_shared<bool>(false);
    auto end = [weak, weakStack, then, done] {
        if (*done) return;
        *done = true;
        auto self = weak.lock();
        auto stack = weakStack.lock();
        if (self) self->setVisible(false);
        if (stack) QVTouchLocker::unlockTouch(*stack);
        // Leaving the stack stops this content and its tweens: keep what follows out of them.
        auto next = then;
        if (stack && self) stack->popOrStopContent(self);
        if (next) next();
    };
    QVCompatibleTransition::performTransition(
        *this, Value(self()),
        Table::of({{"alpha", 0}, {"time", kFadeOutTime}, {"delay", kFadeOutDelay}, {"onComplete", once(end)},
                   {"onCancel", once(end)}}),
        Value("alphaTransition"));
    QVCompatibleTransition::performTransition(
        *this, Value(boxGroup), Table::of({{"xScale", kClosedScale}, {"yScale", kClosedScale}, {"time", kShrinkTime}}),
        Value("scaleTransition"));
}

} // namespace qv
