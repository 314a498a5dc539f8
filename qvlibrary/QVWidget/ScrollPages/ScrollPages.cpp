#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Controllers/ScrollPagesController.hpp"

#include <utility>

namespace qv {

using engine::TablePtr;
using engine::Value;

double coordinateOf(const engine::DisplayObject& object, std::string_view axis) {
    return axis == "x" ? object.x() : object.y();
}

void setCoordinateOf(engine::DisplayObject& object, std::string_view axis, double value) {
    if (axis == "x")
        object.setX(value);
    else
        object.setY(value);
}

double builderSize(const TablePtr& builder, std::string_view axis) {
    if (!builder) return 0;
    TablePtr size = builder->get("scrollSize").tableOr();
    return size ? size->get(Value(axis)).numberOr(0) : 0;
}

std::string ScrollPagesModel::scrollableCoord() const {
    return config ? config->get("scrollableCoord").stringOr("y") : "y";
}

std::string ScrollPagesModel::limitedCoord() const {
    return config ? config->get("limitedCoord").stringOr("x") : "x";
}

ScrollPagesPtr ScrollPages::new_(ScrollPagesConfig configuration) {
    if (!configuration.Model) raiseError("ScrollPages", "new", "the config has no Model");
    if (!configuration.Controller) raiseError("ScrollPages", "new", "the config has no Controller");

    // 1. The group, holding the config.
    auto scrollPages = std::make_shared<ScrollPages>();
    engine::insertIntoParentOrStage(nullptr, scrollPages);
    scrollPages->config = std::move(configuration);
    const ScrollPagesConfig& config = scrollPages->config;

    // A container whose parts fail to build does not stay on the display.
    try {
        // 2. Game-object features without hooks.
        QVGameObject::addFeaturesTo(*scrollPages, GameObjectCallbacks{}, config.gameObjectNotifications);

        // 3. The content group.
        engine::GroupPtr content = config.contentBuilder ? config.contentBuilder() : nullptr;
        if (!content) content = std::make_shared<engine::Group>();
        scrollPages->content = content;
        scrollPages->insert(content);

        // 4. The model, which the controller reads while it is built.
        scrollPages->model = config.Model(*scrollPages, config.modelConfig);
        if (!scrollPages->model) raiseError("ScrollPages", "new", "the Model gave no model");

        // 5., 6. The controller, a game-object child of the (unstarted) container.
        scrollPages->controller = config.Controller(*scrollPages, config.controllerConfig);
        if (!scrollPages->controller) raiseError("ScrollPages", "new", "the Controller gave no controller");
        scrollPages->gameObject_insert(*scrollPages->controller);
    } catch (...) {
        scrollPages->removeSelf();
        throw;
    }
    return scrollPages;
}

void ScrollPages::finalizeTree() {
    engine::Group::finalizeTree();
    auto keep = self(); // the last unlinked child may hold the last reference
    for (GameObject* child : gameObject_children())
        gameObject_remove(*child);
}

} // namespace qv
