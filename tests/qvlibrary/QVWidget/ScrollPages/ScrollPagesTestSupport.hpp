#pragma once
// Shared helpers of the paged scroller's tests: a headless runtime, page builders that count what
// they build, game-object pages, and scrollers built over the line mosaic.

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Controllers/ScrollPagesController.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Models/LineMosaic.hpp"
#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"
#include "tests/qvlibrary/LogCapture.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scrollpagestest {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

/// A page that is a game object, so the scroller starts and stops it with itself.
class GamePage : public engine::Group, public qv::GameObject {};

/// Counts the pages built and destroyed.
struct PageLog {
    int built = 0;
    int destroyed = 0;
};

/// A builder of a w x h page (a rectangle, or a game-object group when `gameObject`), keeping
/// `tag` in its field "tag".
inline TablePtr makeBuilder(double w, double h, const std::shared_ptr<PageLog>& log, const Value& tag = {},
                            bool gameObject = false) {
    TablePtr builder = Table::of({{"scrollSize", Value(Table::of({{"x", w}, {"y", h}}))}, {"tag", tag}});
    builder->set("build", Value([w, h, log, gameObject](const Args&) -> Args {
                     ++log->built;
                     engine::DisplayObjectPtr page;
                     if (gameObject) {
                         auto group = std::make_shared<GamePage>();
                         qv::QVGameObject::addFeaturesTo(*group);
                         page = group;
                     } else {
                         page = std::make_shared<engine::Rect>(w, h);
                     }
                     page->addEventListener("finalize", Value([log](const Args&) -> Args {
                                                ++log->destroyed;
                                                return {};
                                            }));
                     return {Value(page)};
                 }));
    return builder;
}

/// A vertical mosaic configuration: lines maxLimitedSize across, the window min..max.
inline TablePtr verticalMosaic(double maxLimitedSize, double minScrollable, double maxScrollable) {
    return Table::of({{"scrollableCoord", "y"},
                      {"limitedCoord", "x"},
                      {"maxLimitedSize", maxLimitedSize},
                      {"minScrollableSize", minScrollable},
                      {"maxScrollableSize", maxScrollable}});
}

class ScrollPagesFixture : public ::testing::Test {
protected:
    /// A scroller over a LineMosaic model with the given controller.
    qv::ScrollPagesPtr makeScroller(const qv::ScrollPagesControllerModule& controller,
                                    const TablePtr& modelConfig, const TablePtr& controllerConfig) {
        qv::ScrollPagesConfig config;
        config.Model = qv::LineMosaic::new_;
        config.modelConfig = modelConfig;
        config.Controller = controller;
        config.controllerConfig = controllerConfig;
        scroller = qv::ScrollPages::new_(config);
        mosaic = std::static_pointer_cast<qv::LineMosaic>(scroller->model);
        return scroller;
    }

    /// Inserts n builders of w x h into the mosaic.
    void addBuilders(int n, double w, double h, bool gameObject = false) {
        for (int i = 1; i <= n; ++i)
            mosaic->insertBuilder(makeBuilder(w, h, pages, Value(i), gameObject));
    }

    /// The tags of the builders whose page is loaded, in order.
    std::vector<int> loadedTags() const {
        std::vector<int> tags;
        for (const auto& [builder, page] : mosaic->pages())
            tags.push_back(static_cast<int>(builder->get("tag").numberOr(0)));
        return tags;
    }

    /// The content group's y.
    double offset() const { return scroller->content->y(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.step();
    }

    /// Stops and removes the scroller (between the cases of a table).
    void dropScroller() {
        if (scroller) {
            scroller->gameObject_stop();
            scroller->removeSelf();
        }
        scroller = nullptr;
        mosaic = nullptr;
    }

    void TearDown() override { dropScroller(); }

    qvtest::LogCapture log;
    engine::Runtime runtime;
    std::shared_ptr<PageLog> pages = std::make_shared<PageLog>();
    qv::ScrollPagesPtr scroller;
    std::shared_ptr<qv::LineMosaic> mosaic;
};

/// A scroller fixture that also collects the reports and the snap sounds.
class ControllerFixture : public ScrollPagesFixture {
protected:
    void SetUp() override {
        previousPlayer = qv::ScrollPagesController::soundPlayer();
        qv::ScrollPagesController::soundPlayer() = [this](const TablePtr& sound) { sounds.push_back(sound); };
    }
    void TearDown() override {
        ScrollPagesFixture::TearDown();
        qv::ScrollPagesController::soundPlayer() = previousPlayer;
    }

    /// A controller configuration with the reports collected.
    TablePtr controllerConfig(double scrollSize) {
        return Table::of({{"scrollSize", scrollSize}, {"onEnterFrame", Value([this](const Args& a) -> Args {
                                                           TablePtr r = a[1].asTable();
                                                           reports.emplace_back(
                                                               r->get("currentPosition").asNumber(),
                                                               r->get("totalPosition").asNumber());
                                                           return {};
                                                       })}});
    }

    /// Advances the virtual clock by whole frames covering ms.
    void advance(double ms) { runtime.advance(ms); }

    /// A touch on the scroller at x = 40, along y.
    Value touch(const char* phase, double y) { return runtime.injectTouch(phase, 40, y); }

    std::vector<std::pair<double, double>> reports; // (currentPosition, totalPosition)
    std::vector<TablePtr> sounds;
    TablePtr snapSound = Table::of({{"file", "snap.wav"}});
    std::function<void(const TablePtr&)> previousPlayer;
};

/// A controller that does nothing, for the model's and the container's own tests.
class StillController : public qv::ScrollPagesController {
public:
    static std::shared_ptr<StillController> new_(qv::ScrollPages& scrollPages, const TablePtr& config) {
        auto controller = std::make_shared<StillController>();
        controller->construct(scrollPages, config ? config : Table::of({{"scrollSize", 100}}), &scrollPages);
        return controller;
    }
    void enterFrame() override {}
    int starts = 0;

protected:
    void libraryStart() override { ++starts; }
    Value touch(const TablePtr&) override { return true; }
    void moveCompleted(double) override {}
    void moveCancelled() override {}
};

} // namespace scrollpagestest
