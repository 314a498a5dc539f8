#pragma once
// The frame every popup of the menu screens shares: a hidden root at the screen centre holding a
// dimming overlay over the visible screen that swallows every touch, and `contentGroup`, the
// group of the popup's box and controls that grows in and shrinks out.
//
// Start (by the content stack): touch on the whole stack is locked, the root fades in over
// 200 ms, `contentGroup` grows from scale 0.001 to 1 over 300 ms (back-out easing) with the
// popup sound, and the touch lock ends when the growth ends or is cancelled. The popup's close
// closure goes on top of the back-key listeners at once, so the back key closes the popup
// also while it grows. (A popup may delay the growth and the closing fade, and arm the back key
// only once grown: the timing fields below.)
//
// `finish` closes an active popup: it stops answering the back key, locks touch, fades the root
// out over 200 ms while `contentGroup` shrinks over 150 ms, then takes the popup off the stack
// it was started on, found by identity (nothing is popped when it is no longer there), unlocks
// touch and runs the continuation. On a popup that is not active (already closing, stopped)
// `finish` does nothing, so two closes never pop two contents.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class Popup : public qv::QVContent {
public:
    static constexpr double kLockMargin = 8;
    static constexpr double kFadeInTime = 200;
    static constexpr double kGrowTime = 300;
    static constexpr double kFadeOutTime = 200;
    static constexpr double kShrinkTime = 150;
    static constexpr double kOverlayAlpha = 0.75;
    static constexpr double kHiddenScale = 0.001;

    std::string_view typeName() const override { return "popup"; }

    /// When active: no longer active, and the close closure leaves the back-key listeners.
    void deactivate() override;
    /// Closes the popup on `stack` (see the header comment); onComplete runs once the popup has
    /// left it.
    void finish(const qv::QVContentStackPtr& stack, std::function<void()> onComplete = {});
    /// finish(stack, onComplete) with a stack and an optional function value.
    void finish(const engine::Args& args = {}) override;
    /// The close control's action: the closing sound, then finish on the stored stack.
    void closeButtonEvent();

    /// "contentGroup", "stack", then the content's fields.
    engine::Value get(std::string_view key) const override;

    /// After a resize: back at the centre of the visible screen, the overlay over all of it.
    void layOutAgain() override;

    /// The stack the popup was started on, while it is started.
    qv::QVContentStackPtr stack() const { return stack_.lock(); }

    /// The group that grows and shrinks.
    std::shared_ptr<engine::Group> contentGroup;
    /// The one function object that runs the popup's close: the close control's action and the
    /// back-key listener.
    engine::Value closeButtonEventClosure;

    /// The module path of a popup: the screens' prefix, "Popups." and the name.
    static std::string popupPath(const std::string& name);
    /// Registers a popup module under popupPath(name) over a builder of the params record.
    static void registerPopup(qv::ModuleRegistry& registry, const std::string& name,
                              std::function<engine::DisplayObjectPtr(const engine::TablePtr& params)> build);

protected:
    void finalizeTree() override;
    /// Builds the frame on a new popup of type P (hidden, at the screen centre, overlay and
    /// content group in place, lifecycle installed).
    template <class P>
    static std::shared_ptr<P> make() {
        auto popup = std::make_shared<P>();
        popup->buildFrame();
        qv::addContentLifecycle<Popup>(popup, &Popup::onStart, &Popup::onStop);
        return popup;
    }
    /// Timing a popup may change before it starts: the growth begins `growDelay` ms after the
    /// fade-in starts (the popup sound with it); the closing fade begins `fadeOutDelay` ms after
    /// the shrink; with `backKeyOnceGrown` the close closure goes on top of the back-key
    /// listeners only when the growth has ended (and the popup is still open), not at once.
    double growDelay = 0;
    double fadeOutDelay = 0;
    bool backKeyOnceGrown = false;

    /// What the close closure runs; the frame's own close control by default.
    virtual void close() { closeButtonEvent(); }
    /// Runs when the opening growth ends or is cancelled, after touch is unlocked.
    virtual void grown() {}
    /// Runs when the popup stops (leaves its stack).
    virtual void stopped() {}

    std::weak_ptr<Popup> weakSelf() { return std::static_pointer_cast<Popup>(shared_from_this()); }

private:
    void buildFrame();
    std::shared_ptr<engine::Rect> overlay_;
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    void closed(bool completed, std::function<void()> onComplete);

    std::weak_ptr<qv::QVContentStack> stack_;
    bool stopping_ = false;
};

} // namespace game
