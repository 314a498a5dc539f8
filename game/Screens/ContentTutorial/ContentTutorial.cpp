/*
 * Runs the help slideshow from its opening fade to its removal from the content stack. build()
 * creates the overlay, the box and the page machine once and leaves them hidden; onStart() shows
 * them and resets the machine. Touches pass from the overlay through touched() to the machine,
 * whose end callback and the back key both lead to finish(). That fades out and lets closed() do
 * the popping. `active` and `faded_` decide at each moment whether touches are swallowed, turn a
 * page or pass through.
 */
#include "game/Screens/ContentTutorial/ContentTutorial.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/ContentTutorial/ContentTutorialConstants.hpp"
#include "game/Screens/ContentTutorial/ContentTutorialData.hpp"
#include "game/Screens/ContentTutorial/ContentTutorialStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
// The one transition slot of the slideshow's alpha: the closing fade replaces the opening one.
const Value kFadeSlot("fade");
} // namespace

std::string ContentTutorial::modulePath() {
    return paths().tutorialContentScriptFile;
}

std::shared_ptr<ContentTutorial> ContentTutorial::new_() {
    auto slideshow = std::make_shared<ContentTutorial>();
    // The lifecycle hooks are attached from outside the constructor, and build() follows here too,
    // because both work with the shared pointer.
    qv::addContentLifecycle<ContentTutorial>(slideshow, &ContentTutorial::onStart, &ContentTutorial::onStop);
    slideshow->build();
    return slideshow;
}

void ContentTutorial::build() {
    const double cx = qv::centerX(), cy = qv::centerY();
    const TablePtr styles = ContentTutorialStylesheet::get();
    overlay = qv::QVStyle::newBackground(Table::of({{"style", styles->get("background")["Default"]}}));
    overlay->setName("tutorialOverlay");
    overlay->setPosition(cx, cy);
    // Lets the overlay receive touches even while it is not drawn, as at alpha 0 in the first
    // frame of the fade-in.
    overlay->setTouchableWhileHidden(true);
    insert(overlay);
    // The callbacks below are kept by objects the slideshow owns, so they hold it weakly to avoid
    // an ownership cycle.
    std::weak_ptr<ContentTutorial> weak = std::static_pointer_cast<ContentTutorial>(shared_from_this());
    auto listener = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {Value(false)};
        return {self->touched(args[0].tableOr())};
    });
    overlay->addEventListener("touch", listener);
    // Taps go to the same handler so that they are swallowed too and do not reach the screen
    // below.
    overlay->addEventListener("tap", listener);

    box = qv::QVStyle::newBox(Table::of({{"style", styles->get("box")["Default"]},
                                         {"width", kBoxWidth},
                                         {"height", kBoxHeight},
                                         {"x", cx},
                                         {"y", cy}}));
    box->setName("tutorialBox");
    insert(box);

    // The machine gets the page list, the box to draw into and the action to run once it is past
    // the last page.
    machine = TutorialStateMachine::new_({ContentTutorialData::pages(), box, [weak](TutorialStateMachine&) {
                                              if (auto self = weak.lock()) self->finish();
                                          }});
    closeClosure = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->finish();
        // Reports the back key as handled, even if the slideshow is already gone or closing.
        return Args{Value(true)};
    });
    setVisible(false);
}

Value ContentTutorial::touched(const TablePtr& event) {
    // Not shown or closing: the touch goes on to what lies beneath.
    if (!active) return Value(false);
    // Only the "ended" phase of a "touch" event counts. A press that also produces a "tap" event
    // thus turns one page, not two.
    if (turnsPages() && event && event->get("name").stringOr("") == "touch" &&
        event->get("phase").stringOr("") == "ended") {
        playSoundEffect("kSFXButtonMenuIn");
        // On the last page this call can run finish(), so `active` may already be false when it
        // returns.
        machine->transitionWithInput(Value(TutorialStateMachine::kNext));
    }
    // Swallowed whether or not a page was turned, which covers touches during the fade-in and the
    // other phases.
    return Value(true);
}

void ContentTutorial::onStart(const qv::QVContentStackPtr& stack) {
    active = true;
    // Cleared at every start; otherwise a reopened slideshow would turn pages during its fade-in.
    faded_ = false;
    stack_ = stack;
    setVisible(true);
    setAlpha(0);
    // Taken from the first frame although nothing of it shows yet.
    setTouchableWhileHidden(true);
    std::weak_ptr<ContentTutorial> weak = std::static_pointer_cast<ContentTutorial>(shared_from_this());
    transitionTo(Value(self()),
                 Table::of({{"alpha", 1}, {"time", kFadeTime}, {"onComplete", Value([weak](const Args&) {
                                                                  if (auto self = weak.lock()) self->faded_ = true;
                                                                  return Args{};
                                                              })}}),
                 kFadeSlot);
    // Returns the machine to its first page, since the same object may have been left on a later
    // one.
    machine->resetState();
    qv::QVBackKeyListeners::insertBackKeyListener(closeClosure);
    backKeyIn_ = true;
}

// Shared by finish() and onStop(); the `active` test makes the second of the two calls harmless.
void ContentTutorial::deactivate() {
    if (!active) return;
    active = false;
    setTouchableWhileHidden(false);
    // Removal passes the very closure that was inserted, which is why it is kept as a member.
    if (backKeyIn_) qv::QVBackKeyListeners::removeBackKeyListener(closeClosure);
    backKeyIn_ = false;
}

void ContentTutorial::finish(const Args&) {
    if (!active) return;
    // Deactivating before the fade starts makes a second finish() return early and lets touches
    // through while the page is still fading.
    deactivate();
    std::weak_ptr<ContentTutorial> weak = std::static_pointer_cast<ContentTutorial>(shared_from_this());
    auto done = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->closed();
        return Args{};
    });
    transitionTo(Value(self()), Table::of({{"alpha", 0}, {"time", kFadeTime}, {"onComplete", done}}), kFadeSlot);
}

// Runs when the closing fade has completed. The local strong reference keeps the object alive
// while the stack lets go of it.
void ContentTutorial::closed() {
    auto keep = self();
    setVisible(false);
    // If the stack is gone, or onStop() has already cleared the pointer, hiding is all that
    // happens.
    if (auto stack = stack_.lock()) stack->popOrStopContent(std::static_pointer_cast<qv::QVContent>(keep));
}

// Also covers a stop that comes from the stack without finish(), so the back-key listener does not
// stay behind.
void ContentTutorial::onStop() {
    deactivate();
    stack_.reset();
    active = false;
}

void ContentTutorial::registerModules(qv::ModuleRegistry& registry) {
    ContentTutorialStylesheet::registerModule(registry);
    ContentTutorialData::registerModule(registry);
    ContentTutorialConstants::registerModule(registry);
    // The factory ignores its arguments and builds a new slideshow each time it is called.
    registry.registerModule(modulePath(), [](const std::string&) {
        return Value(qv::QVContentStack::contentModule(
            [](const qv::QVContentStackPtr&, const Args&) -> engine::DisplayObjectPtr { return new_(); }));
    });
}

} // namespace game
