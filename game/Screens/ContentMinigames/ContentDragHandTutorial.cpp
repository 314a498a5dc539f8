/*
 * Plays a looping hand animation between two points and removes itself at the first touch. new_()
 * builds the hidden touch rectangle and the transparent hand, and the lifecycle hooks attach and
 * detach the touch listener. onStart() also sets a timer for the first cycle(), which chains
 * timers and transitions through after() until the last fade calls cycle() again. Every callback
 * holds the hint weakly, so a pending step neither keeps it alive nor runs on a destroyed one.
 */
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Each coordinate falls back separately: a table with only `x` keeps the fallback's `y`, and null
// params or a missing key give the whole fallback.
engine::Point pointOf(const TablePtr& params, const char* key, engine::Point fallback) {
    TablePtr p = params ? params->get(key).tableOr() : nullptr;
    if (!p) return fallback;
    return {p->get("x").numberOr(fallback.x), p->get("y").numberOr(fallback.y)};
}

} // namespace

std::string ContentDragHandTutorial::modulePath() {
    return paths().dragHandTutorialContentScriptFile;
}

std::shared_ptr<ContentDragHandTutorial> ContentDragHandTutorial::new_(const qv::QVContentStackPtr& stack,
                                                                       const TablePtr& params) {
    auto hint = std::make_shared<ContentDragHandTutorial>();
    hint->stack_ = stack;
    const engine::Point centre{qv::centerX(), qv::centerY()};
    hint->initialPoint = pointOf(params, "initialPoint", centre);
    hint->finalPoint = pointOf(params, "finalPoint", centre);

    hint->touchArea = std::make_shared<engine::Rect>(qv::screenWidth(), qv::screenHeight());
    hint->touchArea->setPosition(qv::centerX(), qv::centerY());
    // The rectangle must not be seen but must still receive touches, so hiding it needs the
    // explicit permission on the next line.
    hint->touchArea->setVisible(false);
    hint->touchArea->setTouchableWhileHidden(true);
    hint->insert(hint->touchArea);

    hint->hand = TutorialHand::new_();
    // The hint also works without a hand: the rectangle still waits for a touch, and cycle()
    // returns at once.
    if (hint->hand) {
        hint->hand->setVisible(false);
        // Starting at alpha 0 makes the first cycle() take its fade-in branch.
        hint->hand->setAlpha(0);
        hint->insert(hint->hand);
    }

    // The hint owns this listener, so a strong pointer captured in it would form a reference cycle
    // and the hint would never be freed.
    std::weak_ptr<ContentDragHandTutorial> weak = hint;
    hint->touchListener_ = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (self && !args.empty()) self->touched(args[0].tableOr());
        return {};
    });
    Minigames::addLifecycle<ContentDragHandTutorial>(hint, &ContentDragHandTutorial::onStart,
                                                     &ContentDragHandTutorial::onStop);
    return hint;
}

void ContentDragHandTutorial::onStart(const qv::QVContentStackPtr& stack) {
    // A null stack keeps the one stored earlier; touched() needs it to remove the hint.
    if (stack) stack_ = stack;
    active = true;
    touchArea->addEventListener("touch", touchListener_);
    after(700, [](ContentDragHandTutorial& self) { self.cycle(); });
}

void ContentDragHandTutorial::onStop() {
    active = false;
    stack_.reset();
    touchArea->removeEventListener("touch", touchListener_);
}

// Runs `step` after `ms` milliseconds if the hint still exists. The step receives the hint as a
// parameter, so nested steps need not capture a pointer to it.
void ContentDragHandTutorial::after(double ms, std::function<void(ContentDragHandTutorial&)> step) {
    std::weak_ptr<ContentDragHandTutorial> weak = std::static_pointer_cast<ContentDragHandTutorial>(shared_from_this());
    startTimer(ms, Value([weak, step](const Args&) {
        if (auto self = weak.lock()) step(*self);
        return Args{};
    }));
}

// Runs in two passes told apart by the hand's alpha. Below 1 it only fades the hand in and calls
// itself on completion; at 1 it plays the drag. The closing fade sets alpha back to 0, so the next
// call starts with the fade-in again. One full round lasts 200 + 300 + 300 + 800 + 300 + 300 + 100
// = 2300 ms.
void ContentDragHandTutorial::cycle() {
    if (!hand) return;
    hand->setVisible(true);
    // At the start of a new round the hand is still transparent here, so its jump back from
    // `finalPoint` is not seen.
    hand->setPosition(initialPoint.x, initialPoint.y);
    std::weak_ptr<ContentDragHandTutorial> weak = std::static_pointer_cast<ContentDragHandTutorial>(shared_from_this());
    auto then = [weak](std::function<void(ContentDragHandTutorial&)> step) {
        return Value([weak, step](const Args&) {
            if (auto self = weak.lock()) step(*self);
            return Args{};
        });
    };
    if (hand->alpha() < 1) {
        transitionTo(Value(hand), Table::of({{"alpha", 1}, {"time", 200},
                                             {"onComplete", then([](ContentDragHandTutorial& s) { s.cycle(); })}}));
        return;
    }
    // The first press comes 700 + 200 + 300 = 1200 ms after the start.
    after(300, [then](ContentDragHandTutorial& s) {
        s.hand->setSpriteAnimation("press");
        s.after(300, [then](ContentDragHandTutorial& s2) {
            s2.transitionTo(Value(s2.hand),
                            Table::of({{"x", s2.finalPoint.x}, {"y", s2.finalPoint.y}, {"time", 800},
                                       {"transition", "outQuad"},
                                       {"onComplete", then([](ContentDragHandTutorial& s3) {
                                            // The release waits for the move's onComplete, not for
                                            // a timer of its own, so changing the 800 ms above
                                            // cannot make the hand let go on the way.
                                            s3.after(300, [](ContentDragHandTutorial& s4) {
                                                s4.hand->setSpriteAnimation("release");
                                                s4.after(300, [](ContentDragHandTutorial& s5) {
                                                    // `then` is not captured this deep, so the weak
                                                    // pointer is made again from the step's own
                                                    // parameter.
                                                    std::weak_ptr<ContentDragHandTutorial> w =
                                                        std::static_pointer_cast<ContentDragHandTutorial>(
                                                            s5.shared_from_this());
                                                    s5.transitionTo(
                                                        Value(s5.hand),
                                                        Table::of({{"alpha", 0}, {"time", 100},
                                                                   {"onComplete", Value([w](const Args&) {
                                                                        if (auto h = w.lock()) h->cycle();
                                                                        return Args{};
                                                                    })}}));
                                                });
                                            });
                                        })}}));
        });
    });
}

bool ContentDragHandTutorial::touched(const TablePtr&) {
    // Detached before the content is popped, so later phases of the same touch cannot ask for a
    // second removal.
    touchArea->removeEventListener("touch", touchListener_);
    // Holds a strong reference until the function returns, because the stack may drop its own
    // while popping.
    auto keep = std::static_pointer_cast<ContentDragHandTutorial>(shared_from_this());
    if (auto stack = stack_.lock()) stack->popOrStopContent(keep);
    return false;
}

void ContentDragHandTutorial::registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) {
        return Value(qv::QVContentStack::contentModuleOf<ContentDragHandTutorial>());
    });
}

} // namespace game
