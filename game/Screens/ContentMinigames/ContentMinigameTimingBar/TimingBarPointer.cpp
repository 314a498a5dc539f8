/*
 * Builds a dial with a pointer and swings that pointer to and fro until stopped. Construction
 * leaves the group hidden and still; start() shows it and launches a tagged transition, which
 * stop() cancels by the same tag. The pointer's rotation is the shared state, driven by the
 * transition and read back by getRotation().
 */
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/TimingBarPointer.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVEasing.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Table;
using engine::Value;

namespace {

// Must be the same in start() and stop(), or the swing would run on while hidden.
constexpr const char* kSwing = "swing";

engine::TablePtr timingFrame(const std::string& name) {
    const PathGlobals& p = paths();
    return Table::of({{"name", name},
                      {"imageSheet", p.minigameTimingBarContentResourcesFolder + "MinigameTiming-sheet.png"},
                      {"sheetInfo", p.minigameTimingBarContentResourcesPath + "MinigameTiming-sheet"}});
}

} // namespace

std::shared_ptr<TimingBarPointer> TimingBarPointer::new_(double loopDuration) {
    auto group = std::make_shared<TimingBarPointer>();
    group->loopDuration = loopDuration;
    qv::QVGameObject::addFeaturesTo(*group, {}, Minigames::signalSet());
    group->bar = qv::QVStyle::newImage(Value(timingFrame("timingbar")));
    group->insert(group->bar);
    group->pointer = qv::QVStyle::newImage(Value(timingFrame("timingpointer")));
    group->pointer->setAnchorY(1);
    // In the group's unscaled units: 45 * 2.2 puts the pivot 99 parent units below the origin,
    // matching pivotBelowOrigin().
    group->pointer->setPosition(0, kPivotBelowCentre);
    group->pointer->setRotation(90);
    group->insert(group->pointer);
    group->setXScale(kDialScale);
    group->setYScale(kDialScale);
    group->setVisible(false);
    return group;
}

void TimingBarPointer::start() {
    setVisible(true);
    // The transition runs from the current rotation, so from new_'s 90 it would have no distance
    // to cover.
    pointer->setRotation(-90);
    // One cycle is both sweeps: -90 up to +90 at half time and back.
    transitionTo(Value(pointer),
                 Table::of({{"rotation", 90},
                            {"time", 2 * loopDuration},
                            {"iterations", 0},
                            {"transition", qv::QVEasing::continuousLoop()}}),
                 Value(kSwing));
}

// Doesn't reset the angle; the next start() does.
void TimingBarPointer::stop() {
    setVisible(false);
    cancelTransition(Value(kSwing));
}

double TimingBarPointer::getRotation() const {
    return pointer->rotation();
}

} // namespace game
