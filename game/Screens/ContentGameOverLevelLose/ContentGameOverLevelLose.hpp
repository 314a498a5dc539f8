#pragma once
// The lose screen ("Screens.ContentGameOverLevelLose.ContentGameOverLevelLose"), pushed by the
// recipe run when a step failed. It pays nothing and changes nothing saved. Its results page
// (no score bar) slides in, stamps the grade of every step played before the failure one every
// 400 ms, stamps "Fail!" on the failed step (its entry gets the result -1) and leaves the later
// rows with their labels only; then a large fail stamp slams down beside the page. OK, which works as soon
// as the page is on screen, leaves for recipe-book selection (page out 400 ms, fade 400 ms).
//
// Push parameters: {minigames = the results list; the failed entry and the later ones have no
// `result`}.

#include "game/Screens/EndScreen.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

namespace game {

class ContentGameOverLevelLose : public EndScreen {
public:
    static std::shared_ptr<ContentGameOverLevelLose> new_(const qv::QVContentStackPtr& stack,
                                                          const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentGameOverLevelLose"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);

    /// The page slides up to 16 units below the screen centre (400 ms after 500 ms).
    void movePageIn(std::function<void()> onComplete);
    /// The stamps, then the fail stamp.
    void animatePage();

    qv::SkeletonButtonGroupPtr backButton;
    engine::DisplayObjectPtr failStamp;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;

private:
    void build();
    void stampFrom(int index);
    void slamFailStamp();
};

} // namespace game
