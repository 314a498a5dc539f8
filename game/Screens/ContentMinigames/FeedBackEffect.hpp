#pragma once
// The strip at the top of a minigame on which the opening text and the grade words slide in from
// the left and out to the right, over a white bar that fades in with the first text.
//
// A game object without hooks of its own on the signal set given as `kGameObjectNotifications`
// (a record {pause, resume, stop}; the minigame HUDs give the minigame set), so its movements
// pause with the minigame. All text movements share the transition slot "text" and both bar
// fades the slot "bar": a new movement cancels the one running in its slot, whose completion
// callback then never runs.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class FeedBackEffect : public engine::Group, public qv::GameObject {
public:
    /// The height of the strip's bar, as wide as the screen.
    static constexpr double kStripHeight = 25;
    static std::shared_ptr<FeedBackEffect> new_(const engine::TablePtr& params = nullptr);
    std::string_view typeName() const override { return "FeedBackEffect"; }

    /// params: `title` (absent: an empty text), `textType` (a text style of the general
    /// stylesheet, default "OpeningMinigameFeedBackText"), `textColor` (a palette name),
    /// `time` (ms, default 300) and `callback`. The first text waits for the bar's 200 ms
    /// fade-in, and so do the texts given during it, in their order. The title already standing calls back at once, silently and with no movement;
    /// another standing text first slides out.
    void setText(const engine::TablePtr& params);
    /// Slides the standing text out (400 ms), fades the bar to 0 in 300 ms, then `callback`.
    void endEffectAnimation(const engine::TablePtr& params = nullptr);

    /// The bar: screen-wide, 25 high, white at half opacity; alpha 0 until the first text.
    engine::RectPtr bg;
    /// The text standing on the strip, or null.
    engine::DisplayObjectPtr text;
    /// The content of `text`.
    std::string textContent;
    /// Whether the bar has been shown once.
    bool barShown = false;
    /// Whether the bar is fading in for the first time; `waiting` holds the texts given meanwhile.
    bool barFading = false;
    std::vector<engine::TablePtr> waiting;

    /// "text" (the standing content or nil), "barShown", then the group's fields.
    engine::Value get(std::string_view key) const override;

private:
    void slideOut(double time, std::function<void()> done);
    void slideIn(const engine::TablePtr& params);
    /// The text part of setText, once the bar stands: the same title calls back, another one
    /// slides out first.
    void placeText(const engine::TablePtr& params);
    /// The fade-in has ended: the waiting texts are placed.
    void barStands();
};

using FeedBackEffectPtr = std::shared_ptr<FeedBackEffect>;

} // namespace game
