#pragma once
// The chef mascot: an animated skeleton ("Screens/Character/Character_Base.json", drawn from the
// mascot's sheet of the character folder) with two animation states. The idle state loops
// "Character_Soft2"; the expression state plays one of "Character_Happy", "Character_Blink",
// "Character_Angry" and "Character_Shy", and when an expression completes the idle loop starts
// again. `setAnimationByName` sends each name to the state that owns it; any other name stops with
// the skeleton wrapper's assertion.
//
// The mascot is made not started; its caller starts it, inserts its `group()` and places it. It is
// no game-object child of the screen that shows it: it joins "kPauseObjects", "kResumeObjects" and
// "kStopObjects" only, and stops when its group leaves the display.

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <optional>
#include <string>

namespace game {

struct Character {
    static constexpr const char* kModulePath = "Screens.Character.Character";
    static constexpr const char* kIdle = "Character_Soft2";
    static constexpr const char* kHappy = "Character_Happy";
    static constexpr const char* kBlink = "Character_Blink";
    static constexpr const char* kAngry = "Character_Angry";
    static constexpr const char* kShy = "Character_Shy";

    /// A new mascot, not started.
    static qv::QVSkeletonPtr new_();

    enum class Corner { BottomLeft, BottomRight };
    /// Places the mascot in a bottom corner of the visible area: its centre half its width in from
    /// the side edge and 0.2 x its height below the bottom edge. With `lowestTop`, a mascot whose
    /// top would stand above that line goes down until its top is on it, so that it peeks over
    /// the bottom edge without covering the words of a screen that is full down to there.
    static void placeAt(qv::QVSkeleton& mascot, Corner corner,
                        std::optional<double> lowestTop = std::nullopt);

    /// Registers the module at kModulePath: a record whose `new` makes a mascot.
    static void registerModule(qv::ModuleRegistry& registry);
};

} // namespace game
