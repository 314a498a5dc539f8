#pragma once
// The paged scroller: a display group whose content group holds a long strip of pages moved along
// one axis. Three parts are chosen independently and plugged together by ScrollPages::new_:
// - the container (this unit): the group, its content group and the game-object lifecycle;
// - a model (ScrollPagesModel; the library's one is LineMosaic), which knows the pages, where each
//   one sits and which of them are loaded;
// - a controller (ScrollPagesController, Controllers/), which turns touches and time into movement
//   of the content and keeps the visible pages loaded.
//
// Positions are along the model's scroll axis ("x" or "y"). The content offset is the content
// group's coordinate along that axis inside the container (0: the start of the strip on the
// container's origin, negative as the strip moves back); the scroll position is its negation.
//
// Page builders are the caller's records (engine tables) shared with the model:
//   scrollSize {x, y}  the page's extent along each axis (required)
//   build(builder)     gives the page's display object (required)
//   ...                any fields of the caller
// and the model writes mosaicPageIndex, mosaicLineIndex and limitedCoord into them.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class ScrollPages;
class ScrollPagesModel;
class ScrollPagesController;
using ScrollPagesPtr = std::shared_ptr<ScrollPages>;
using ScrollPagesModelPtr = std::shared_ptr<ScrollPagesModel>;
using ScrollPagesControllerPtr = std::shared_ptr<ScrollPagesController>;

/// A model module: new(scrollPages, modelConfig).
using ScrollPagesModelModule = std::function<ScrollPagesModelPtr(ScrollPages&, const engine::TablePtr&)>;
/// A controller module: new(scrollPages, controllerConfig), called once content and model exist.
using ScrollPagesControllerModule =
    std::function<ScrollPagesControllerPtr(ScrollPages&, const engine::TablePtr&)>;

/// Where a page belongs, in content coordinates.
struct PagePosition {
    double limitedCoord = 0;
    double scrollCoord = 0;
};

/// The coordinate named "x" or "y" of a display object.
double coordinateOf(const engine::DisplayObject& object, std::string_view axis);
void setCoordinateOf(engine::DisplayObject& object, std::string_view axis, double value);
/// A builder's extent along an axis (its scrollSize entry; 0 when missing).
double builderSize(const engine::TablePtr& builder, std::string_view axis);

/// What a controller needs of a model.
class ScrollPagesModel {
public:
    virtual ~ScrollPagesModel() = default;

    /// The model configuration (scrollableCoord, limitedCoord, maxLimitedSize, ...), held by
    /// reference and read at every use.
    engine::TablePtr config;
    /// The page builders in strip order.
    std::vector<engine::TablePtr> builders;
    /// The strip's length along the scroll axis.
    double totalScrollableSize = 0;
    /// The greatest line length along the limited axis.
    double totalLimitedSize = 0;

    /// The loaded page of a builder, or null.
    virtual engine::DisplayObjectPtr page(const engine::TablePtr& builder) const = 0;
    /// Loads the missing pages of the visible lines; gives their builders in order.
    virtual std::vector<engine::TablePtr> loadVisiblePages() = 0;
    virtual void unloadInvisiblePages() = 0;
    /// Removes the builder at a position (from 1); nothing when none is there.
    virtual void removeBuilder(std::optional<std::size_t> position) = 0;
    /// The position (from 1) of a builder, absent when it is not in the model.
    virtual std::optional<std::size_t> getBuilderIndex(const engine::TablePtr& builder) const = 0;
    virtual PagePosition getTargetPositionForBuilder(const engine::TablePtr& builder) const = 0;
    /// The first builder of the line under the container's origin for a content offset, clamped
    /// to the first and last line; absent without an offset or without lines.
    virtual std::optional<std::size_t>
    getBuilderIndexForPositionClamped(std::optional<double> offset) const = 0;

    /// The scroll and limited axes of the configuration.
    std::string scrollableCoord() const;
    std::string limitedCoord() const;
};

/// The record given to ScrollPages::new_.
struct ScrollPagesConfig {
    /// Builds the content group (default: a new empty group).
    std::function<engine::GroupPtr()> contentBuilder;
    ScrollPagesModelModule Model;
    engine::TablePtr modelConfig;
    ScrollPagesControllerModule Controller;
    engine::TablePtr controllerConfig;
    /// The signals that pause, resume and stop the scroller.
    GameObjectNotifications gameObjectNotifications;
};

class ScrollPages : public engine::Group, public GameObject {
public:
    std::string_view typeName() const override { return "ScrollPages"; }

    /// Builds the container, unstarted: the group (on the current stage, like every new group),
    /// its game-object features, the content group, the model, then the controller, which becomes
    /// a game-object child. Without a Model or a Controller it throws AssertionError
    /// "ERROR : ScrollPages : new - ...".
    static ScrollPagesPtr new_(ScrollPagesConfig config);

    ScrollPagesConfig config;
    engine::GroupPtr content;
    ScrollPagesModelPtr model;
    ScrollPagesControllerPtr controller;

protected:
    /// Once the container leaves the display for good, its game-object children (the controller
    /// and the loaded game-object pages, which hold it firmly as their parent) are unlinked from
    /// it, so the container and its parts do not keep each other alive.
    void finalizeTree() override;
};

} // namespace qv
