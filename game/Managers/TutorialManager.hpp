#pragma once
// The guided first run: the list of its pending steps, kept in the settings under "tutorialSteps"
// (the settings configuration's two default steps until the key is first written), and the two
// overlays the guided screens use.

#include "engine/core/Value.hpp"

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
};

} // namespace game
