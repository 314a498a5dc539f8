/*
 * Gives the paged scroller's controllers their common machinery: setup, touch and frame wiring,
 * the animated content move and the moves of single pages. construct must run first, on an object
 * already held by a shared_ptr; it fills the fields that the other methods read and wires start,
 * stop, frame and touch events to the virtual hooks of the concrete controller. startMove does not
 * shift the content itself: its transition writes toPos, and the concrete controller's frame step
 * is expected to apply that value. removePages changes the model first and then lets movePages
 * bring the loaded pages to the positions the model has recomputed.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/ScrollPagesController.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// Covers a controller destroyed without a stop, so that its frame listener does not stay
// registered.
ScrollPagesController::~ScrollPagesController() {
    detachFrameStep();
}

Value ScrollPagesController::get(std::string_view key) const {
    if (key == "toPos") return toPos ? Value(*toPos) : Value();
    return engine::Object::get(key);
}

// The animated move reaches toPos through this method by name. A value that is not a number, nil
// included, clears the pending target; it is not an error.
bool ScrollPagesController::set(std::string_view key, const Value& value) {
    if (key == "toPos") {
        if (value.isNumber())
            toPos = value.asNumber();
        else
            toPos.reset();
        return true;
    }
    return engine::Object::set(key, value);
}

// The cast drops the const that shared_from_this has in a const method, since the value handed to
// callbacks must refer to a mutable object. Like construct, it needs the controller to be owned by
// a shared_ptr.
Value ScrollPagesController::selfValue() const {
    return Value(std::const_pointer_cast<engine::Object>(shared_from_this()));
}

// Returns a reference to one function-local static, so assigning to it changes the player for
// every controller at once. Assigning an empty function mutes the snap sound, because
// playSnapSound tests for it.
std::function<void(const TablePtr&)>& ScrollPagesController::soundPlayer() {
    static std::function<void(const TablePtr&)> player = [](const TablePtr& sound) {
        QVAudio::shared().playSound(sound);
    };
    return player;
}

// ---- construction --------------------------------------------------------------------------

void ScrollPagesController::construct(ScrollPages& scrollPages, const TablePtr& configuration,
                                      engine::Group* touchParent, double shiftX, double shiftY) {
    // 1. The record.
    if (!configuration || !configuration->get("scrollSize").isNumber())
        raiseError(typeName(), "new", "the controller configuration needs a number scrollSize");
    // The table is shared and not copied, so later changes to entries such as scrollSize or
    // onEnterFrame are seen the next time they are read. The touch area is the exception: its size
    // is computed once, further down.
    config = configuration;
    content = scrollPages.content;
    model = scrollPages.model;
    scrollableCoord = model->scrollableCoord();
    limitedCoord = model->limitedCoord();

    // 2. Game-object features with the start and stop hooks.
    std::weak_ptr<ScrollPagesController> weak =
        std::static_pointer_cast<ScrollPagesController>(shared_from_this());
    // The hooks below capture a weak pointer because the controller itself ends up holding them; a
    // shared pointer would form a cycle and the controller would never be destroyed.
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) -> Args {
        if (auto controller = weak.lock()) {
            // Set before the hook, so code called from libraryStart already sees isRunning() as
            // true; the stop hook likewise clears it before libraryStop.
            controller->running_ = true;
            controller->libraryStart();
        }
        return {};
    });
    callbacks.onStop = Value([weak](const Args&) -> Args {
        if (auto controller = weak.lock()) {
            controller->running_ = false;
            controller->libraryStop();
        }
        return {};
    });
    QVGameObject::addFeaturesTo(*this, callbacks, GameObjectNotifications{});

    // 5. The frame step.
    frames_.setListener(Value([weak](const Args&) -> Args {
        if (auto controller = weak.lock()) controller->enterFrame();
        return {};
    }));

    // 6. The touch area: maxLimitedSize across, scrollSize along, from the container's origin.
    const double across = model->config->get("maxLimitedSize").numberOr(0);
    const double along = scrollSize();
    touchArea = std::make_shared<engine::Rect>(scrollableCoord == "x" ? along : across,
                                               scrollableCoord == "x" ? across : along);
    // The area is never drawn but still has to receive touches, hence the second call.
    touchArea->setVisible(false);
    touchArea->setTouchableWhileHidden(true);
    // Coordinates are centres, so half of each extent puts the near edges at the origin. With axis
    // "y", maxLimitedSize 320 and scrollSize 480 the area is 320 by 480 and centred at (160, 240)
    // before the shift.
    setCoordinateOf(*touchArea, limitedCoord, across / 2);
    setCoordinateOf(*touchArea, scrollableCoord, along / 2);
    touchArea->translate(shiftX, shiftY);
    touchParent->insert(1, touchArea);

    // 7. The touch handler, attached while the controller runs.
    touchHandler_ = Value([weak](const Args& args) -> Args {
        auto controller = weak.lock();
        TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!controller || !event) return {};
        Value answer = controller->touch(event);
        // A nil answer becomes an empty result list, which leaves the touch unconsumed.
        return answer.isNil() ? Args{} : Args{answer};
    });
}

// ---- lifecycle helpers ---------------------------------------------------------------------

void ScrollPagesController::libraryStop() {
    detachFrameStep();
    detachTouchHandler();
    // A touch held at the stop does not outlive it: a later start begins without one.
    releaseFocus();
    startPos.reset();
    startTouchPos.reset();
}

// The flag makes a repeated call harmless: the listener is added once until detachTouchHandler
// clears it.
void ScrollPagesController::attachTouchHandler() {
    if (handlerAttached_) return;
    touchArea->addEventListener("touch", touchHandler_);
    handlerAttached_ = true;
}

void ScrollPagesController::detachTouchHandler() {
    touchArea->removeEventListener("touch", touchHandler_);
    handlerAttached_ = false;
}

void ScrollPagesController::attachFrameStep() {
    frames_.followCurrentRuntime();
}

void ScrollPagesController::detachFrameStep() {
    frames_.stop();
}

// ---- positions and reports -----------------------------------------------------------------

double ScrollPagesController::contentOffset() const {
    return coordinateOf(*content, scrollableCoord);
}

void ScrollPagesController::setContentOffset(double offset) {
    setCoordinateOf(*content, scrollableCoord, offset);
}

double ScrollPagesController::scrollSize() const {
    return config->get("scrollSize").numberOr(0);
}

// The fraction is cut off, so 2.7 gives 2 and 0.5 gives 0. Negative, missing and non-number
// entries give 0 too; the sign is tested before the cast because a negative double cannot be
// converted to an unsigned type.
std::size_t ScrollPagesController::configuredCount(const char* key) const {
    const double n = config->get(key).numberOr(0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Builder positions count from 1. With five builders, -2 gives 1 and 9 gives 5. The comparison is
// done in signed arithmetic so that a negative index is not taken for a huge one.
std::optional<std::size_t> ScrollPagesController::clampToBuilders(long long index) const {
    const std::size_t n = model->builders.size();
    if (n == 0) return std::nullopt;
    return static_cast<std::size_t>(std::clamp<long long>(index, 1, static_cast<long long>(n)));
}

// totalPosition is the farthest scroll position: content 2000 long in a viewport of 480 gives
// 1520. It is negative when the content is shorter than the viewport, so a listener should not
// divide by it unchecked.
void ScrollPagesController::report(double currentPosition) {
    Value onEnterFrame = config->get("onEnterFrame");
    if (!onEnterFrame.isFunction()) return;
    onEnterFrame.call(
        {selfValue(), Value(Table::of({{"currentPosition", currentPosition},
                                       {"totalPosition", model->totalScrollableSize - scrollSize()}}))});
}

void ScrollPagesController::playSnapSound() {
    if (TablePtr sound = config->get("snapSound").tableOr(); sound && soundPlayer()) soundPlayer()(sound);
}

double ScrollPagesController::touchCoordinate(const TablePtr& event) const {
    return event->get(Value(scrollableCoord)).numberOr(0);
}

// One touch at most is held at a time: the earlier one is released before the new id is stored. An
// event without an id counts as touch 0.
void ScrollPagesController::takeFocus(const TablePtr& event) {
    releaseFocus();
    focusedTouch_ = static_cast<int>(event->get("id").numberOr(0));
    touchArea->setFocus(*focusedTouch_);
}

void ScrollPagesController::releaseFocus() {
    if (!focusedTouch_) return;
    const int id = *focusedTouch_;
    // Cleared before the runtime is consulted, so the controller forgets the touch even when there
    // is no current runtime.
    focusedTouch_.reset();
    auto* runtime = engine::Runtime::currentOrNull();
    // The focus is cleared only while the touch area still owns it. Another object may have taken
    // this touch over since, and must keep it.
    if (runtime && runtime->focusOf(id) == touchArea) runtime->setFocus(nullptr, id);
}

Value ScrollPagesController::newTouchListenerForObjects(const Value& listener) {
    return newTouchEventListenerForScrollListObjects(touchArea, listener);
}

// ---- the animated move ---------------------------------------------------------------------

void ScrollPagesController::startMove(const MoveParams& params) {
    const double offset = contentOffset();
    double time = 0;
    if (params.time) {
        time = *params.time;
    } else {
        time = std::abs(offset - params.pos) * params.speed;
        if (time < params.minTime) time = params.minTime;
        if (time > params.maxTime) time = params.maxTime;
    }
    // The transition starts from the field's present value, so it has to hold the real offset; an
    // empty or older target would make the content jump.
    toPos = offset;

    // A copy, because the entries set below would otherwise be written into the caller's table.
    // They are set after copying so that they win over entries of the same name.
    TablePtr transition =
        params.transitionParams ? QVTable::shallowcopy(params.transitionParams) : Table::make();
    std::weak_ptr<ScrollPagesController> weak =
        std::static_pointer_cast<ScrollPagesController>(shared_from_this());
    const double finalOffset = params.pos;
    const Value onComplete = params.onComplete;
    const Value onCancel = params.onCancel;
    transition->set("toPos", finalOffset);
    transition->set("time", time);
    // The controller's own hook runs before the caller's, so the caller meets a controller that
    // has already finished this move and may start another. The caller's hook runs even if the
    // controller is gone by then.
    transition->set("onComplete", Value([weak, finalOffset, onComplete](const Args&) -> Args {
                        if (auto controller = weak.lock()) controller->moveCompleted(finalOffset);
                        if (onComplete.isFunction()) onComplete.call({});
                        return {};
                    }));
    transition->set("onCancel", Value([weak, onCancel](const Args&) -> Args {
                        if (auto controller = weak.lock()) controller->moveCancelled();
                        if (onCancel.isFunction()) onCancel.call({});
                        return {};
                    }));
    // Filing it under the slot's name cancels a move that runs (its cancel hook runs first).
    transitionTo(selfValue(), transition, Value("contentAnimation"));
    // Set after transitionTo, since replacing a running move calls moveCancelled inside that call;
    // an override that clears the flag there would otherwise undo it for the new move.
    animatingContent = true;
}

// ---- page moves ----------------------------------------------------------------------------

void ScrollPagesController::movePages(const PageMoveParams& params, bool counted) {
    if (!params.transitionTime)
        raiseError(typeName(), "transitionAllPagesToTargetPosition", "transitionTime is required");
    const double transitionTime = *params.transitionTime;
    // A copy, so that reversing it leaves the model's own order alone.
    std::vector<TablePtr> order = model->builders;
    if (params.invertedOrder) std::reverse(order.begin(), order.end());

    // The counted form's running and cancel counts, shared by this move's page transitions.
    struct Counts {
        int running = 0;
        int cancelled = 0;
    };
    // Held by a shared_ptr because the hooks use the counts long after this method has returned.
    auto counts = std::make_shared<Counts>();
    const Value easing = params.transition.isNil() ? Value("outQuad") : params.transition;

    double delay = 0;
    for (const TablePtr& builder : order) {
        if (std::find(params.ignoreBuilders.begin(), params.ignoreBuilders.end(), builder) !=
            params.ignoreBuilders.end())
            continue;
        DisplayObjectPtr page = model->page(builder);
        if (!page) continue;
        const PagePosition target = model->getTargetPositionForBuilder(builder);
        if (coordinateOf(*page, limitedCoord) == target.limitedCoord &&
            coordinateOf(*page, scrollableCoord) == target.scrollCoord)
            continue;
        // Tested before anything is changed for this page, and so fails at the first page that
        // needs to move, with no page moved yet.
        if (!params.delayStep)
            raiseError(typeName(), "transitionAllPagesToTargetPosition",
                       "delayStep is required when a page moves");
        // Raised in walking order, so a page handled later lies above those handled earlier.
        page->toFront();
        TablePtr transition = Table::of({{Value(limitedCoord), target.limitedCoord},
                                         {Value(scrollableCoord), target.scrollCoord},
                                         {"transition", easing},
                                         {"delay", delay},
                                         {"time", transitionTime}});
        if (counted) {
            const Value onStart = params.onStartPageTransition;
            const Value onComplete = params.onCompletePageTransition;
            const Value onCancelPage = params.onCancelPageTransition;
            const Value onCancel = params.onCancel;
            transition->set("onStart", Value([counts, onStart](const Args&) -> Args {
                                ++counts->running;
                                if (onStart.isFunction()) onStart.call({});
                                return {};
                            }));
            transition->set("onComplete", Value([counts, onComplete](const Args&) -> Args {
                                --counts->running;
                                if (onComplete.isFunction()) onComplete.call({});
                                return {};
                            }));
            transition->set("onCancel", Value([counts, onCancelPage, onCancel](const Args&) -> Args {
                                ++counts->cancelled;
                                if (onCancelPage.isFunction()) onCancelPage.call({});
                                // The caller's onCancel fires when as many pages have been
                                // cancelled as are counted as running. If three pages started and
                                // one completed, running is 2, and the second cancellation
                                // triggers it.
                                if (counts->cancelled == counts->running && onCancel.isFunction())
                                    onCancel.call({});
                                return {};
                            }));
        } else {
            transition->set("onStart", params.onStartPageTransition);
            transition->set("onComplete", params.onCompletePageTransition);
        }
        transitionTo(Value(page), transition);
        delay += *params.delayStep;
    }
    if (params.onComplete.isFunction()) {
        const Value onComplete = params.onComplete;
        // The delay has already been advanced past the last page, so this fires one delayStep
        // after the last transition is due to end. Three pages with step 50 and time 300 start at
        // 0, 50 and 100; the last ends at 400 and the timer fires at 450. If no page moves, it
        // still fires after transitionTime.
        startTimer(delay + transitionTime, Value([onComplete](const Args&) -> Args {
                       onComplete.call({});
                       return {};
                   }));
    }
}

void ScrollPagesController::removePages(const std::vector<TablePtr>& builders, const PageMoveParams& params,
                                        std::optional<double> newPagesX, std::optional<double> newPagesY) {
    // 1. Out of the model (each removal unloads the page and recomputes the lines).
    for (const TablePtr& builder : builders) {
        // The position is looked up anew for each builder because every removal shifts the ones
        // behind it.
        if (auto position = model->getBuilderIndex(builder)) model->removeBuilder(position);
    }
    // 2. The pages that came into the window fly in from the given point.
    for (const TablePtr& builder : model->loadVisiblePages()) {
        DisplayObjectPtr page = model->page(builder);
        if (!page) continue;
        // Newly loaded pages already stand at their targets. Displacing them here is what makes
        // movePages animate them; without a given point they simply appear in place.
        if (newPagesX) page->setX(*newPagesX);
        if (newPagesY) page->setY(*newPagesY);
    }
    // 3. Everything to its new place; then what left the window goes.
    PageMoveParams move = params;
    // The hook holds the model itself and not the controller, so the unloading needs only the
    // model. It waits for the end of the move so that pages leaving the window stay on screen
    // while they travel.
    ScrollPagesModelPtr pagesModel = model;
    const Value callerComplete = params.onComplete;
    move.onComplete = Value([pagesModel, callerComplete](const Args&) -> Args {
        pagesModel->unloadInvisiblePages();
        if (callerComplete.isFunction()) callerComplete.call({});
        return {};
    });
    movePages(move, countsPageMoves());
}

} // namespace qv
