#pragma once
// The guided first run: the list of its pending steps, kept in the settings under "tutorialSteps"
// (the settings configuration's two default steps until the key is first written), and the two
// overlays the guided screens use.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "game/Managers/TouchAreas.hpp"

#include <string>

namespace game {

inline constexpr const char* kTutorialStepsKey = "tutorialSteps";

class TutorialManager {
public:
    /// The first pending step {step, buttonIndex, message}, or null when none is pending.
    static engine::TablePtr isTutorialActive();
    /// Removes the first pending step of that name (none when no step has it) and writes the list
    /// back, which saves the settings file, also when nothing was removed.
    static void cleanStep(const std::string& stepName);
    /// A full-screen touch blocker open only in `area` (the caller inserts it into its overlay).
    static engine::GroupPtr newTouchSwallower(const TouchArea& area);
    /// A rectangle over the visible screen showing frame 1 of the sheet as a dimming layer with
    /// a lit window of bgWidth x bgHeight centred on (x, y); it catches no touches.
    static engine::RectPtr newTouchSwallowerOverlay(double x, double y, double bgWidth, double bgHeight,
                                                    const engine::Value& imageSheet, const engine::Value& sheetInfo);
};

} // namespace game
