/*
 * Checks the paged scroller as a container: the order in which it builds its parts, its errors for
 * missing modules, and how start, pause, stop and removal reach the controller and the pages.
 * Configurations are filled by hand where the construction itself is tested; the other tests use
 * the fixture's makeScroller and load pages through the mosaic.
 */
#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/QVWidget/ScrollPages/ScrollPagesTestSupport.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace scrollpagestest;

class ScrollPagesTest : public ScrollPagesFixture {};

TEST_F(ScrollPagesTest, BuildsContentModelAndControllerInOrderUnstarted) {
    engine::GroupPtr ownContent = std::make_shared<engine::Group>();
    qv::ScrollPagesConfig config;
    config.contentBuilder = [ownContent] { return ownContent; };
    config.Model = qv::LineMosaic::new_;
    config.modelConfig = verticalMosaic(80, 0, 100);
    bool modelSeenByController = false;
    // Wraps the controller's factory to look at the container in the middle of its construction.
    // Content and model must already be set by then, since a controller may use both while it is
    // being built.
    config.Controller = [&](qv::ScrollPages& container, const TablePtr& c) -> qv::ScrollPagesControllerPtr {
        modelSeenByController = container.model && container.content == ownContent &&
                                container.model->config == config.modelConfig;
        return StillController::new_(container, c);
    };
    scroller = qv::ScrollPages::new_(config);
    EXPECT_TRUE(modelSeenByController);
    EXPECT_EQ(scroller->content, ownContent);
    EXPECT_EQ(scroller->config.modelConfig, config.modelConfig);
    // The touch area at the bottom, the content group above it.
    ASSERT_EQ(scroller->numChildren(), 2);
    // Children count from 1, starting at the bottom. The controller is built after the content,
    // yet its touch area has to end up beneath it.
    EXPECT_EQ(scroller->child(1), scroller->controller->touchArea);
    EXPECT_EQ(scroller->child(2), ownContent);
    // The controller is a game-object child and stays unstarted until the container starts.
    auto still = std::static_pointer_cast<StillController>(scroller->controller);
    EXPECT_EQ(scroller->controller->gameObject_parent(), scroller.get());
    EXPECT_EQ(still->starts, 0);
    scroller->gameObject_start();
    EXPECT_EQ(still->starts, 1);
    EXPECT_EQ(still->gameObjectState(), Value(qv::kStateAlive));
}

TEST_F(ScrollPagesTest, DefaultsToAnEmptyContentGroup) {
    // makeScroller sets no contentBuilder, which is what makes the scroller create its own group.
    makeScroller(StillController::new_, verticalMosaic(80, 0, 100), nullptr);
    ASSERT_TRUE(scroller->content);
    EXPECT_EQ(scroller->content->numChildren(), 0);
    EXPECT_EQ(scroller->content->parent(), scroller);
}

TEST_F(ScrollPagesTest, MissingModulesAreProgrammingErrors) {
    qv::ScrollPagesConfig noModel;
    noModel.Controller = StillController::new_;
    qv::ScrollPagesConfig noController;
    noController.Model = qv::LineMosaic::new_;
    // The model gets a valid configuration, so the missing Controller is the only thing left to
    // fail on.
    noController.modelConfig = verticalMosaic(80, 0, 100);
    for (const auto& [name, config] :
         {std::pair{"no Model", noModel}, std::pair{"no Controller", noController}}) {
        SCOPED_TRACE(name);
        try {
            qv::ScrollPages::new_(config);
            ADD_FAILURE() << "no error";
        } catch (const qv::AssertionError& e) {
            // rfind with position 0 matches only at the start of the text, so this tests the
            // message's prefix, which EXPECT_THROW could not do.
            EXPECT_EQ(std::string(e.what()).rfind("ERROR : ScrollPages : new - ", 0), 0u) << e.what();
        }
    }
}

TEST_F(ScrollPagesTest, LifecycleReachesGameObjectPagesAndStopKeepsThem) {
    makeScroller(StillController::new_, verticalMosaic(80, 0, 60), nullptr);
    addBuilders(6, 80, 24, /*gameObject=*/true);
    scroller->gameObject_start();
    mosaic->loadVisiblePages();
    EXPECT_EQ(loadedTags(), (std::vector<int>{1, 2, 3}));
    auto page = std::dynamic_pointer_cast<GamePage>(mosaic->page(mosaic->builders[0]));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->gameObjectState(), Value(qv::kStateAlive));
    scroller->gameObject_pause();
    EXPECT_EQ(page->gameObjectState(), Value(qv::kStatePaused));
    scroller->gameObject_resume();
    scroller->gameObject_stop();
    EXPECT_EQ(page->gameObjectState(), Value(qv::kStateDead));
    EXPECT_EQ(loadedTags(), (std::vector<int>{1, 2, 3}));
    scroller->gameObject_start();
    EXPECT_EQ(page->gameObjectState(), Value(qv::kStateAlive));
    // Still three builds: the restart revived the same page objects instead of making new ones.
    EXPECT_EQ(pages->built, 3);
}

TEST_F(ScrollPagesTest, RemovedScrollerIsDestroyedWithItsControllerAndPages) {
    makeScroller(StillController::new_, verticalMosaic(80, 0, 60), nullptr);
    addBuilders(4, 80, 24, /*gameObject=*/true);
    scroller->gameObject_start();
    mosaic->loadVisiblePages();
    // Weak pointers watch the objects without keeping them alive. They expire after dropScroller
    // only if scroller, controller and pages do not hold each other in an ownership cycle.
    std::weak_ptr<qv::ScrollPages> weakScroller = scroller;
    std::weak_ptr<qv::ScrollPagesController> weakController = scroller->controller;
    std::weak_ptr<engine::DisplayObject> weakPage = mosaic->page(mosaic->builders[0]);
    // A page that was never loaded would give a weak pointer expired from the start, and the last
    // check would pass without proving anything.
    ASSERT_FALSE(weakPage.expired());
    dropScroller();
    EXPECT_TRUE(weakScroller.expired());
    EXPECT_TRUE(weakController.expired());
    EXPECT_TRUE(weakPage.expired());
}

} // namespace
