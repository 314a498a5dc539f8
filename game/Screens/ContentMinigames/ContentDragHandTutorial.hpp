#pragma once
// The drag hint of the minigames ("Screens.ContentMinigames.ContentDragHandTutorial"): a pointing
// hand that, from 700 ms after the start, shows a drag from `initialPoint` to `finalPoint` again
// and again (fade in 200 ms; 300 ms, press; 300 ms, the move over 800 ms; 300 ms, release; 300 ms,
// fade out 100 ms), over an invisible screen-sized rectangle. The first touch anywhere removes it;
// the touch is not taken, so it reaches what lies beneath. It pauses with the minigame set.

#include "engine/display/Shapes.hpp"
#include "game/Utils/TutorialOverlays.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <memory>

namespace game {

class ContentDragHandTutorial : public qv::QVContent {
public:
    /// params: `initialPoint` {x, y} (absent: the screen's centre) and `finalPoint` {x, y}.
    static std::shared_ptr<ContentDragHandTutorial> new_(const qv::QVContentStackPtr& stack,
                                                         const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentDragHandTutorial"; }

    static std::string modulePath();
    static void registerModule(qv::ModuleRegistry& registry);

    std::shared_ptr<TutorialHandSprite> hand;
    engine::RectPtr touchArea;
    engine::Point initialPoint, finalPoint;

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    void cycle();
    void after(double ms, std::function<void(ContentDragHandTutorial&)> step);
    bool touched(const engine::TablePtr& event);

    std::weak_ptr<qv::QVContentStack> stack_;
    engine::Value touchListener_;
};

} // namespace game
