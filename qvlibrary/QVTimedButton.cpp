/*
 * Builds a button that is blocked for a while after use and shows the wait as an image sliding
 * behind a fixed mask. new_ checks the parameters, assembles the parts and works out the sweep's
 * end points; after that a two-state machine drives everything. delay and restore just send
 * inputs, entering a state switches the look, and entering the disabled state starts the sweep
 * whose completion sends the restoring input. Pause, resume and stop act on the tweens alone and
 * leave the state as it is.
 */
#include "qvlibrary/QVTimedButton.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVTimedButton";

// Reduces a number to its direction: -3 gives -1, and 0 gives 0, which means no shift on that
// axis.
double sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// Built once on first use. The state entries cast the machine to TimedButton, so this definition
// must not be given to another kind of state machine.
const StateMachineDefinitionPtr& QVTimedButton::definition() {
    static const StateMachineDefinitionPtr shared = [] {
        auto d = std::make_shared<StateMachineDefinition>();
        d->initialState = Value(kTimedButtonEnabled);
        StateDefinition enabled;
        enabled.onEnter = [](StateMachine& machine, const Value&) {
            static_cast<TimedButton&>(machine).enterEnabled();
        };
        // The one way out of this state; the disabled state likewise has a single entry, so a
        // delay input during a cooldown does not restart it.
        enabled.transitionTable.emplace(Value(kInputDelay), Transition(Value(kTimedButtonDisabled)));
        StateDefinition disabled;
        disabled.onEnter = [](StateMachine& machine, const Value&) {
            static_cast<TimedButton&>(machine).enterDisabled();
        };
        disabled.transitionTable.emplace(Value(kInputRestore), Transition(Value(kTimedButtonEnabled)));
        d->states.emplace(Value(kTimedButtonEnabled), std::move(enabled));
        d->states.emplace(Value(kTimedButtonDisabled), std::move(disabled));
        return StateMachineDefinitionPtr(d);
    }();
    return shared;
}

TimedButtonPtr QVTimedButton::new_(const TablePtr& given) {
    // 1. The defaults.
    if (!given) raiseError(kUnit, "new", "the parameters must be a record");
    TablePtr params = QVTable::insertDefaultKeys(
        given, Table::of({{"fillInitialOffsetX", 0},
                          {"fillInitialOffsetY", -50},
                          {"fillFinalOffsetX", 0},
                          {"fillFinalOffsetY", -50},
                          {"fillOffsetX", 0},
                          {"fillOffsetY", 0},
                          {"delayTime", 1000},
                          {"orientation", Value(Table::of({{"x", 0}, {"y", -1}}))}}));
    if (params->get("fillImage").isNil()) raiseError(kUnit, "new", "fillImage is required");
    if (!params->get("fillMask").isString())
        raiseError(kUnit, "new", "fillMask must name the mask image file");
    // The mask is loaded before the group exists, so a bad file name fails with nothing on the
    // display yet.
    engine::ImageMaskPtr mask = engine::newMask(params->get("fillMask").asString());
    if (!mask) raiseError(kUnit, "new", "cant load the fill mask " + params->get("fillMask").asString());

    // 2. The group.
    auto timed = std::make_shared<TimedButton>();
    // The group joins the display before its parts exist, which is why the catch below has to
    // remove it again.
    engine::insertIntoParentOrStage(nullptr, timed);
    timed->params = params;
    // A button whose parts fail to build does not stay on the display.
    try {

        // 3. The state button of the two looks, centred on the origin.
        auto stateParams = [&params](const char* key) {
            TablePtr p = params->get(key).tableOr();
            return Value(p ? p : Table::make());
        };
        // The list order must match the state numbers: enabled is 1 and disabled is 2, and the
        // entry functions pass those numbers to setState.
        timed->button = QVStyle::newStateButton(Table::of(
            {{"states",
              Value(Table::list({stateParams("enabledButtonParams"), stateParams("disabledButtonParams")}))},
             {"initialState", 1}}));
        timed->button->setPosition(0, 0);
        timed->insert(timed->button);

        // 4. The masked fill group above it.
        timed->fillGroup = std::make_shared<engine::Group>();
        timed->image = QVStyle::newImage(params->get("fillImage"));
        if (!timed->image) raiseError(kUnit, "new", "the fill image could not be made");
        timed->fillGroup->insert(timed->image);
        // The mask belongs to the group while the sweep moves the image inside it, so the visible
        // window stays still and the fill slides through.
        timed->fillGroup->setMask(mask);
        timed->insert(timed->fillGroup);

        // 5. The sweep: the fill starts one fill size back against the orientation.
        TablePtr orientation = params->get("orientation").tableOr();
        const double ox = orientation ? sign(orientation->get("x").numberOr(0)) : 0;
        const double oy = orientation ? sign(orientation->get("y").numberOr(0)) : 0;
        const double fillWidth = timed->image->contentWidth();
        const double fillHeight = timed->image->contentHeight();
        // With the defaults and a fill 100 high, ox is 0 and oy is -1: initialX is 0, initialY is
        // -50 + 100 = 50 and finalY is -50, so the image travels exactly its own height.
        timed->initialX = params->get("fillInitialOffsetX").numberOr(0) - ox * fillWidth;
        timed->finalX = params->get("fillFinalOffsetX").numberOr(0);
        timed->initialY = params->get("fillInitialOffsetY").numberOr(0) - oy * fillHeight;
        timed->finalY = params->get("fillFinalOffsetY").numberOr(0);

        // 6. Placement and length.
        timed->fillGroup->setPosition(params->get("fillOffsetX").numberOr(0),
                                      params->get("fillOffsetY").numberOr(0));
        timed->delayTime = params->get("delayTime").numberOr(1000);

        // 7. Tween slots, the machine, and the enabled state's entry.
        QVTransitionImproved::addImprovedTransitionControlsToTable(*timed);
        timed->addStateMachine(definition());
        // Has to come last: entering the enabled state uses the button and the fill group, and
        // needs the machine's definition in place.
        timed->resetState();
    } catch (...) {
        timed->removeSelf();
        throw;
    }
    return timed;
}

void TimedButton::enterEnabled() {
    button->setState(Value(kTimedButtonEnabled));
    fillGroup->setVisible(false);
}

void TimedButton::enterDisabled() {
    button->setState(Value(kTimedButtonDisabled));
    fillGroup->setVisible(true);
    std::weak_ptr<TimedButton> weak = std::static_pointer_cast<TimedButton>(self());
    // Ties the completion to this cooldown. If cooldown 1 is restored and cooldown 2 starts, a
    // late completion carrying 1 no longer matches and is dropped.
    const std::uint64_t serial = ++cooldownSerial_;
    makeDelayAnimation(Value([weak, serial](const Args&) -> Args {
        // Only the sweep of the running cooldown ends it.
        if (auto timed = weak.lock(); timed && timed->cooldownSerial_ == serial)
            timed->transitionWithInput(kInputRestore);
        return {};
    }));
}

void TimedButton::makeDelayAnimation(const Value& onComplete) {
    // Put back to the start each time, because the previous sweep left the image at its end or
    // wherever it was cancelled.
    image->setPosition(initialX, initialY);
    sweep_ = QVTransitionImproved::to(
        Value(image),
        Table::of({{"x", finalX}, {"y", finalY}, {"time", delayTime}, {"onComplete", onComplete}}));
    // Registers the sweep with the button's transition controls, so that pause, resume and stop
    // reach it.
    startTransition(sweep_);
}

void TimedButton::delay() {
    transitionWithInput(kInputDelay);
}

void TimedButton::restore() {
    // The state is checked because sweep_ keeps its old handle after a sweep has run to its end.
    // The cancel comes before the input, so the sweep is gone by the time the button is enabled.
    if (state() == Value(kTimedButtonDisabled) && sweep_) {
        QVTransitionImproved::cancel(sweep_);
        sweep_ = nullptr;
    }
    transitionWithInput(kInputRestore);
}

void TimedButton::pause() {
    pauseAllTransitions();
}

void TimedButton::resume() {
    resumeAllTransitions();
}

void TimedButton::stop() {
    // No restoring input follows from this, so after a stop during a cooldown delay() has no
    // effect until restore() is called.
    cancelAllTransitions();
}

} // namespace qv
