#pragma once
// What the paged scroller's controllers share: a game object (a child of the container) that
// moves the container's content group along the model's scroll axis in answer to touches on an
// invisible touch area, to time and to the caller, and keeps the model's visible pages loaded.
//
// ScrollControllerConfig (an engine table, held by reference and read when used):
//   scrollSize        the viewport's length along the scroll axis (required)
//   startPosition     the scroll position at the first start (mosaic controllers)
//   onEnterFrame(controller, {currentPosition, totalPosition})   after each step that moves
//   snapSound         a SoundInfo played when a snap starts its move (snapping controllers)
//   focusedIndex      the initially focused builder (snapping controllers; default 1)
//   leftFocusOffset, rightFocusOffset, borderOffset, touchAreaOffset {x, y}   (LineMosaicSnapScroll)
//
// The pending target `toPos` is a content offset that the next frame step applies; touch moves,
// setScrollPosition and the animated move write it. The animated move is an engine transition of
// the controller's own field "toPos" in its transition slot "contentAnimation", so it pauses,
// resumes and ends with the controller.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

/// The record given to moveToPosition.
struct MoveParams {
    /// The target content offset.
    double pos = 0;
    /// ms; without it: |offset - pos| x speed within minTime..maxTime.
    std::optional<double> time;
    double minTime = 200;
    double maxTime = 800;
    /// ms per content unit.
    double speed = 0.5;
    engine::Value onComplete, onCancel;
    /// Further transition settings (the easing `transition`, `delay`); they cannot replace the
    /// time, the target or the hooks.
    engine::TablePtr transitionParams;
};

/// The record given to transitionAllPagesToTargetPosition and removePages.
struct PageMoveParams {
    bool invertedOrder = false;
    /// Builders whose pages are not moved.
    std::vector<engine::TablePtr> ignoreBuilders;
    /// The easing (name or function value; default quadratic ease-out).
    engine::Value transition;
    /// ms (required).
    std::optional<double> transitionTime;
    /// ms added to the delay of each further page that moves (required when a page moves).
    std::optional<double> delayStep;
    engine::Value onStartPageTransition, onCompletePageTransition;
    /// Read by the counted page move only.
    engine::Value onCancelPageTransition, onCancel;
    engine::Value onComplete;
};

class ScrollPagesController : public engine::Object, public GameObject {
public:
    ~ScrollPagesController() override;

    /// "toPos" (nil when there is no pending target) can be read and written by name, which is
    /// what the animated move does.
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

    // ---- fields ----------------------------------------------------------------------------
    engine::TablePtr config;
    engine::GroupPtr content;
    ScrollPagesModelPtr model;
    std::string scrollableCoord, limitedCoord;
    engine::RectPtr touchArea;
    std::optional<double> toPos;
    bool animatingContent = false;
    /// While a touch is held: the content offset and the touch's scroll-axis coordinate at its start.
    std::optional<double> startPos, startTouchPos;

    // ---- operations ------------------------------------------------------------------------
    /// The frame step; the per-frame event calls it from start to stop.
    virtual void enterFrame() = 0;
    /// Removes the listed builders (those not in the model are skipped), loads the pages that
    /// became visible (placed at newPagesX / newPagesY when given) and moves every loaded page
    /// to its target; then unloads what left the window and calls params.onComplete.
    void removePages(const std::vector<engine::TablePtr>& builders, const PageMoveParams& params,
                     std::optional<double> newPagesX = std::nullopt,
                     std::optional<double> newPagesY = std::nullopt);
    /// A touch listener (object, event) for objects on pages: past 8 units the touch area takes
    /// the touch over.
    virtual engine::Value newTouchListenerForObjects(const engine::Value& listener);

    /// The content group's coordinate along the scroll axis.
    double contentOffset() const;
    void setContentOffset(double offset);
    /// The configured viewport length.
    double scrollSize() const;
    /// Whether the controller runs (started, not stopped).
    bool isRunning() const { return running_; }

    /// Plays a snap sound; replaceable (tests listen to it). Default: QVAudio's playSound.
    static std::function<void(const engine::TablePtr& sound)>& soundPlayer();

protected:
    /// Steps 1-3 and 5-7 of every controller's construction; `shift` moves the touch area.
    void construct(ScrollPages& scrollPages, const engine::TablePtr& config, engine::Group* touchParent,
                   double shiftX = 0, double shiftY = 0);
    virtual void libraryStart() = 0;
    virtual void libraryStop();
    /// The touch area's handler; gives true (consumed) or nil.
    virtual engine::Value touch(const engine::TablePtr& event) = 0;
    /// The move's hooks; `finalOffset` is the move's target.
    virtual void moveCompleted(double finalOffset) = 0;
    virtual void moveCancelled() = 0;

    void attachTouchHandler();
    void detachTouchHandler();
    void attachFrameStep();
    void detachFrameStep();
    /// The animated move (the transition of toPos in the slot "contentAnimation").
    void startMove(const MoveParams& params);
    /// Moves every loaded page that is not at its target; `counted` gives the counting hooks.
    void movePages(const PageMoveParams& params, bool counted);
    /// Whether removePages uses the counted page move.
    virtual bool countsPageMoves() const { return false; }
    /// A configuration entry read as a count: its whole part when positive, else 0.
    std::size_t configuredCount(const char* key) const;
    /// A builder position clamped to 1..number of builders; none without builders.
    std::optional<std::size_t> clampToBuilders(long long index) const;
    /// Calls onEnterFrame with the scroll position.
    void report(double currentPosition);
    void playSnapSound();
    /// The scroll-axis coordinate of a touch event.
    double touchCoordinate(const engine::TablePtr& event) const;
    /// Takes the touch focus of the event's touch for the touch area / releases the focus taken.
    void takeFocus(const engine::TablePtr& event);
    void releaseFocus();
    engine::Value selfValue() const;

    bool running_ = false;

private:
    engine::Value touchHandler_;
    RuntimeListener frames_{"enterFrame"};
    bool handlerAttached_ = false;
    std::optional<int> focusedTouch_;
};

} // namespace qv
