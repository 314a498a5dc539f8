#pragma once
// The round countdown gauge of the minigames and the order crates: 360 one-degree wedges over a
// dial. As time runs out the wedges of the elapsed share disappear, never to show again (a new
// countdown needs a new clock), and the wedges take the colour of a grade word.
//
// A game object with no hooks of its own on the signal set given as `kGameObjectNotifications`
// (a record {pause, resume, stop}), by default the minigame set, so it pauses with its owner.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {

class Clock : public engine::Group, public qv::GameObject {
public:
    /// params (all optional): `totalTime` (default 60000, in the unit later given to setTime),
    /// `startAngle` (the first wedge counted as handled, default 1) and
    /// `kGameObjectNotifications`.
    static std::shared_ptr<Clock> new_(const engine::TablePtr& params = nullptr);

    std::string_view typeName() const override { return "Clock"; }

    /// Hides the wedges of the time elapsed since the last call: n = 360 x (totalTime -
    /// timeLeft) / totalTime rounded and kept within 0..360; the wedges currentPart + 1 up to n
    /// are hidden and currentPart becomes n. More time than before hides nothing.
    void setTime(double timeLeft);
    /// Fills every wedge with the palette colour of the grade word; the word already shown
    /// costs nothing.
    void tintClock(const std::string& word);

    /// The wedges, wedge i (1 to 360) at index i - 1, turned by i degrees about the centre.
    std::vector<std::shared_ptr<engine::Image>> parts;
    /// The dial beneath the wedges.
    engine::DisplayObjectPtr base;
    int currentPart = 1;
    double totalTime = 60000;
    /// The grade word whose colour the wedges have ("" before the first tint).
    std::string color;

    /// "currentPart", "totalTime", "color", then the group's fields.
    engine::Value get(std::string_view key) const override;
};

using ClockPtr = std::shared_ptr<Clock>;

/// The minigame signal set (pause "kPauseMinigameGameObjects", resume
/// "kResumeMinigameGameObjects", stop "kStopMinigameGameObjects"): the clock's default.
qv::GameObjectNotifications minigameSignalSet();

} // namespace game
