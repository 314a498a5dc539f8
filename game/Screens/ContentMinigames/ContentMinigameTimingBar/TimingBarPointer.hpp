#pragma once
// The timing bar's pointer: the bar ("timingbar") centred on the group's origin and the pointer
// ("timingpointer") turning about its bottom end on the bar's bottom edge, 45 units below the
// bar's centre; rotation 0 points straight up, -90 left, +90 right. Started, it shows itself and
// swings from -90 to +90 in `loopDuration` ms and back, without end (upright loopDuration / 2
// after the start of each sweep); stopped, it hides and the swing ends. A game object on the
// minigame signal set, so the swing pauses and resumes with the minigame. The group is drawn at
// kDialScale times the frames' size, so that the dial's green middle is seen at a glance.

#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>

namespace game {

class TimingBarPointer : public engine::Group, public qv::GameObject {
public:
    static std::shared_ptr<TimingBarPointer> new_(double loopDuration);
    std::string_view typeName() const override { return "TimingBarPointer"; }

    void start();
    void stop();
    /// The pointer's current rotation in degrees.
    double getRotation() const;

    /// The size the dial and its pointer are drawn at, and how far below the group's origin
    /// (in the parent's units) the pointer's pivot stands.
    static constexpr double kDialScale = 2.2;
    static constexpr double kPivotBelowCentre = 45;
    static double pivotBelowOrigin() { return kPivotBelowCentre * kDialScale; }

    double loopDuration = 1000;
    engine::DisplayObjectPtr bar;
    engine::DisplayObjectPtr pointer;
};

using TimingBarPointerPtr = std::shared_ptr<TimingBarPointer>;

} // namespace game
