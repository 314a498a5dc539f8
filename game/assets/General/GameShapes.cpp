#include "game/assets/General/GameShapes.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <initializer_list>

namespace game::GameShapes {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

enum class Role { Walls, Sensor, Movable };

struct Point {
    double x, y;
};

TablePtr fixture(Role role, double density, TablePtr shape) {
    const int category = role == Role::Walls ? kPanGroupBit : role == Role::Sensor ? kInsidePanGroupBit : kIngredientGroupBit;
    const int mask = role == Role::Movable ? kPanGroupBit | kInsidePanGroupBit : kIngredientGroupBit;
    TablePtr f = Table::of({{"pe_fixture_id", ""},
                            {"density", density},
                            {"friction", 0},
                            {"bounce", 0},
                            {"filter", Value(Table::of({{"categoryBits", category}, {"maskBits", mask}, {"groupIndex", 0}}))},
                            {"shape", Value(std::move(shape))}});
    if (role == Role::Sensor) f->set("isSensor", true);
    return f;
}

TablePtr polygon(std::initializer_list<Point> points) {
    TablePtr shape = Table::make();
    for (const Point& p : points) {
        shape->push(p.x);
        shape->push(p.y);
    }
    return shape;
}

/// A quadrilateral as the stored ones are listed: bottom right, bottom left, top left, top right.
TablePtr quad(Role role, double left, double top, double right, double bottom, double density = 2) {
    return fixture(role, density, polygon({{right, bottom}, {left, bottom}, {left, top}, {right, top}}));
}

/// Walls of our own outlines, in stored units: left wall, right wall and floor around an inside
/// from `left` to `right` whose floor lies at `floor`, the right wall rising to `top` and the left
/// one to `leftTop` (lower where a waiting ingredient sits over it); the top stays open.
std::vector<TablePtr> openBox(double left, double right, double top, double floor, std::optional<double> leftTop = {},
                              double thickness = 40) {
    return {quad(Role::Walls, left - thickness, leftTop.value_or(top), left, floor + thickness),
            quad(Role::Walls, right, top, right + thickness, floor + thickness),
            quad(Role::Walls, left, floor, right, floor + thickness)};
}

TablePtr list(const std::vector<TablePtr>& fixtures) {
    TablePtr t = Table::make();
    for (const TablePtr& f : fixtures) t->push(Value(f));
    return t;
}

/// A recipient of the Add and Dip minigames: its picture (w by h content units) stands with its
/// bottom 20 units below the walls' anchor and is shifted `shift` units right (the pans); the
/// sensor's anchor lies 50 units below the walls' anchor. The walls rise to the rim and no higher,
/// so that an ingredient waiting on a wall spot beside the recipient (the outer spots lie 60 above
/// the walls' anchor, 135 to either side) touches none of them; the sensor reaches 20 units above
/// the rim, where a dragged ingredient is let go, and stays clear of the spots too.
void addRecipient(const TablePtr& data, const std::string& name, double w, double h, double shift) {
    const double left = (shift - w / 2 + 6) * 4, right = (shift + w / 2 - 6) * 4;
    const double floor = (20 - 8) * 4, rim = (20 - h) * 4;
    data->set(name + "out", Value(list(openBox(left, right, rim, floor))));
    data->set(name, Value(list({quad(Role::Sensor, left, rim - 20 * 4 - 50 * 4, right, floor - 50 * 4)})));
}

TablePtr storedBodies() {
    TablePtr data = Table::make();
    auto walls = [](std::initializer_list<Point> p) { return fixture(Role::Walls, 2, polygon(p)); };
    data->set("fryingpanout",
              Value(list({walls({{-467, -379.5}, {-214, 112.5}, {-1321, 155.5}, {-1322, -379.5}}),
                          walls({{1408, 158.5}, {216, 111.5}, {476, -381.5}, {1404, -380.5}}),
                          walls({{-1321, 155.5}, {-214, 112.5}, {216, 111.5}, {1408, 158.5}})})));
    data->set("fryingpan", Value(list({fixture(Role::Sensor, 2,
                                               polygon({{455, 245.5}, {-447, 246.5}, {-449, -381.5}, {455, -383.5}}))})));
    data->set("panout", Value(list({walls({{1116, 58}, {335, -49}, {455, -603}, {1119, -600}}),
                                    walls({{-457, -597}, {-352, -49}, {-1039, 58}, {-1042, -594}}),
                                    walls({{-1039, 58}, {-352, -49}, {335, -49}, {1116, 58}})})));
    data->set("pan", Value(list({fixture(Role::Sensor, 2, polygon({{-432, 138}, {-477, -599}, {487, -599}, {460, 140}}))})));
    // The tray has the density of the dragged ingredients: a body of no mass is not pulled by the
    // touch joints that drag it.
    data->set("bakingTray", Value(list({fixture(Role::Movable, 1,
                                                polygon({{546, -112.5}, {545, 103.5}, {-540, 103.5}, {-543, -112.5}}))})));

    // The appliances (content units times four around the appliance, or around the 10 by 10
    // anchor of its walls at the same place).
    data->set("fryer", Value(list({quad(Role::Sensor, -560, -640, 440, 160)})));
    // The fryer's walls rise to the basket's top edge and no higher, so that a thing dragged
    // beside the basket is not caught in it.
    data->set("fryerout", Value(list(openBox(-600, 480, -388, 240))));
    data->set("mixer", Value(list({quad(Role::Sensor, -240, -600, 240, 0)})));
    // The stand mixer's bowl, around the middle of the bowl at y centerY + 80: its walls rise to
    // the bowl's rim at y 158 on screen, below the ingredient waiting at (centerX - 90,
    // centerY - 80).
    data->set("mixerout", Value(list(openBox(-470, 470, -248, 160))));
    // The blender's jar, drawn 0.9 times the base's height (136) above the base and scaled by
    // 1.05 with the blender at (centerX, centerY + 130): on screen its inside runs from x 168 to
    // 310 and down to y 222, its rim at y 75. The walls' anchor lies at 0.53 times the blender's y
    // plus 20 (y 173.7), so in stored units the inside runs from -288 to 280 with its floor at 193.
    // The left wall rises only to y 140: the ingredient waiting at (centerX - 90, centerY - 80),
    // shown at half size, sits over it and is dragged across it into the jar.
    data->set("mixerout2", Value(list(openBox(-288, 280, -395, 193, -135))));
    data->set("oven", Value(list({quad(Role::Sensor, -560, -320, 560, 240)})));

    // The recipients of the Add and Dip minigames, at their pictures' sizes.
    addRecipient(data, "utensil_bakingsheet", 282, 58, 0);
    addRecipient(data, "utensil_bowlblue", 234, 112, 0);
    addRecipient(data, "utensil_bowlgreen", 234, 112, 0);
    addRecipient(data, "utensil_bowlorange", 246, 64, 0);
    addRecipient(data, "utensil_fryingpan", 354, 62, 50);
    addRecipient(data, "utensil_pangray", 356, 116, 50);
    addRecipient(data, "utensil_panred", 356, 116, 50);

    // The apple, a circle about its picture (105 by 85).
    TablePtr apple = fixture(Role::Movable, 1, nullptr);
    apple->remove("shape");
    apple->set("radius", 168);
    data->set(kFallbackIngredientBody, Value(list({apple})));
    return data;
}

void scaleAll(const TablePtr& data, double scale) {
    for (const auto& [name, fixtures] : *data) {
        for (const Value& f : fixtures.asTable()->listValues()) {
            TablePtr record = f.asTable();
            if (TablePtr shape = record->get("shape").tableOr()) {
                for (std::size_t i = 1; i <= shape->length(); ++i) shape->set(i, shape->get(i).asNumber() * scale);
            } else if (record->get("radius").isNumber()) {
                record->set("radius", record->get("radius").asNumber() * scale);
            }
        }
    }
}

TablePtr fixturesOf(const TablePtr& physicsData, const std::string& name, const char* operation) {
    TablePtr data = physicsData ? physicsData->get("data").tableOr() : nullptr;
    TablePtr fixtures = data ? data->get(name).tableOr() : nullptr;
    if (!fixtures) qv::raiseAssertion(std::string("ERROR : GameShapes : ") + operation + " - no body named " + name);
    return fixtures;
}

} // namespace

TablePtr physicsData(std::optional<double> scale) {
    TablePtr data = storedBodies();
    if (scale && *scale != 1) scaleAll(data, *scale);
    TablePtr result = Table::of({{"data", Value(data)}});
    result->set("get", Value([](const Args& args) -> Args {
                    TablePtr self = args.empty() ? nullptr : args[0].tableOr();
                    const std::string name = args.size() > 1 ? args[1].toString() : std::string();
                    return fixturesOf(self, name, "get")->listValues();
                }));
    result->set("getFixtureId", Value([](const Args& args) -> Args {
                    TablePtr self = args.empty() ? nullptr : args[0].tableOr();
                    const std::string name = args.size() > 1 ? args[1].toString() : std::string();
                    TablePtr f = fixturesOf(self, name, "getFixtureId")->get(args.size() > 2 ? args[2] : Value()).tableOr();
                    return {f ? f->get("pe_fixture_id") : Value()};
                }));
    return result;
}

std::vector<TablePtr> get(const TablePtr& data, const std::string& name) {
    std::vector<TablePtr> out;
    for (const Value& f : fixturesOf(data, name, "get")->listValues()) out.push_back(f.asTable());
    return out;
}

std::string getFixtureId(const TablePtr& data, const std::string& name, int index) {
    TablePtr f = fixturesOf(data, name, "getFixtureId")->get(index).tableOr();
    return f ? f->get("pe_fixture_id").stringOr("") : std::string();
}

std::string ingredientBodyName(const TablePtr& physicsData, const std::string& dragImage) {
    TablePtr data = physicsData ? physicsData->get("data").tableOr() : nullptr;
    return data && data->get(dragImage).isTable() ? dragImage : kFallbackIngredientBody;
}

std::vector<TablePtr> dropArea(const engine::Bounds& area) {
    if (area.empty()) return {};
    return {quad(Role::Sensor, area.xMin, area.yMin, area.xMax, area.yMax)};
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kModule, [](const std::string&) {
        return Value(Table::of({{"physicsData", Value([](const Args& args) -> Args {
                                     std::optional<double> scale;
                                     if (!args.empty() && args[0].isNumber()) scale = args[0].asNumber();
                                     return {Value(physicsData(scale))};
                                 })}}));
    });
}

} // namespace game::GameShapes
