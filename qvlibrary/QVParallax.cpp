/*
 * Builds a group of grid-controlled layers from a parameter record and shifts them by one
 * displacement scaled per layer. create puts defaults into the records, gives each layer info a
 * display group and stores the grids in the list that the movement methods walk. While the group
 * runs, a frame listener feeds velocity times orientation into move. Whenever a layer group has
 * been shifted its grid is updated straight after; loadPosition leaves that update to a later
 * call.
 */
#include "qvlibrary/QVParallax.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTable.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
constexpr const char* kUnit = "QVParallax";
}

ParallaxGroupPtr QVParallax::create(const TablePtr& params) {
    TablePtr layersList = params ? params->get("layers").tableOr() : nullptr;
    if (!layersList) raiseError(kUnit, "new", "params.layers must be a list of layer records");
    QVTable::insertDefaultKeys(
        params, Table::of({{"velocity", 1}, {"orientation", Table::of({{"x", -1}, {"y", 0}})}}));

    auto parallax = std::make_shared<ParallaxGroup>();
    engine::insertIntoParentOrStage(nullptr, parallax);

    for (std::size_t i = 1; i <= layersList->length(); ++i) {
        TablePtr info = layersList->get(static_cast<double>(i)).tableOr();
        if (!info) raiseError(kUnit, "new", "layer " + std::to_string(i) + " must be a record");
        QVTable::insertDefaultKeys(
            info,
            Table::of({{"layerXOffset", 0}, {"layerYOffset", 0}, {"velocityFactor", 1}, {"zIndex", 1}}));
        auto layerGroup = std::make_shared<engine::Group>();
        parallax->insert(static_cast<int>(info->get("zIndex").numberOr(1)), layerGroup);
        // The group has to be in the record before the controller is made from it, because the
        // info is all the controller is given.
        info->set("group", Value(layerGroup));
        GridControllerPtr grid = QVGridController::newGridController(info);
        grid->set("velocityFactor", info->get("velocityFactor"));
        layerGroup->setPosition(info->get("layerXOffset").numberOr(0), info->get("layerYOffset").numberOr(0));
        // This first update comes after the offsets are applied, so the grid works from the
        // layer's starting position.
        grid->update();
        parallax->layers.push_back(grid);
    }

    parallax->velocity = params->get("velocity").numberOr(1);
    parallax->orientation = params->get("orientation").tableOr(Table::of({{"x", -1}, {"y", 0}}));
    return parallax;
}

ParallaxGroup::~ParallaxGroup() {
    stop();
}

engine::Point ParallaxGroup::velocityFactorOf(const GridController& layer) {
    Value factor = layer.get("velocityFactor");
    if (factor.isNumber()) return {factor.asNumber(), factor.asNumber()};
    // A record gives each axis its own factor; an axis it leaves out moves with the group.
    if (auto record = factor.tableOr()) return {record->get("x").numberOr(1), record->get("y").numberOr(1)};
    return {1, 1};
}

void ParallaxGroup::move(double dx, double dy) {
    // The loop walks a copy of the list, so a change to layers during an update cannot invalidate
    // the iteration.
    for (const auto& layer : std::vector<GridControllerPtr>(layers)) {
        engine::Point f = velocityFactorOf(*layer);
        if (layer->group) layer->group->translate(dx * f.x, dy * f.y);
        layer->update();
    }
}

void ParallaxGroup::setPosition(double x, double y) {
    // The displacement is taken before the group moves; afterwards both differences would be zero.
    double dx = x - this->x();
    double dy = y - this->y();
    DisplayObject::setPosition(x, y);
    for (const auto& layer : std::vector<GridControllerPtr>(layers)) {
        engine::Point f = velocityFactorOf(*layer);
        // Moving the group from x = 0 to 10 with a factor of 0.25 shifts this layer by -(10 - 2.5)
        // = -7.5, which leaves 2.5 on screen.
        if (layer->group) layer->group->translate(-(dx - dx * f.x), -(dy - dy * f.y));
        layer->update();
    }
}

void ParallaxGroup::loadPosition(double x, double y) {
    for (const auto& layer : std::vector<GridControllerPtr>(layers)) {
        layer->finish();
        layer->loadCoordinate(x, y);
    }
}

void ParallaxGroup::start() {
    if (isRunning()) return;
    // The listener holds the group weakly, so running does not keep it alive.
    std::weak_ptr<ParallaxGroup> weak = std::static_pointer_cast<ParallaxGroup>(self());
    frames_.listenToCurrent(Value([weak](const engine::Args& args) -> engine::Args {
        if (auto group = weak.lock()) group->enterFrame(args.empty() ? nullptr : args[0].tableOr());
        return {};
    }));
}

void ParallaxGroup::stop() {
    frames_.stop();
}

void ParallaxGroup::enterFrame(const TablePtr&) {
    // With velocity 2, orientation {-1, 0} and a layer factor of 0.5, that layer moves by -1 in x
    // each frame, however long the frame took.
    double ox = orientation ? orientation->get("x").numberOr(0) : 0;
    double oy = orientation ? orientation->get("y").numberOr(0) : 0;
    move(velocity * ox, velocity * oy);
}

Value ParallaxGroup::get(std::string_view key) const {
    if (key == "velocity") return velocity;
    if (key == "orientation") return orientation ? Value(orientation) : Value();
    return Group::get(key);
}

// A value of the wrong type is refused with false and the member keeps its old value.
bool ParallaxGroup::set(std::string_view key, const Value& value) {
    if (key == "velocity") {
        if (!value.isNumber()) return false;
        velocity = value.asNumber();
        return true;
    }
    if (key == "orientation") {
        auto record = value.tableOr();
        if (!record) return false;
        orientation = record;
        return true;
    }
    return Group::set(key, value);
}

} // namespace qv
