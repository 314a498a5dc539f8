#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"

#include "engine/display/Image.hpp"
#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = "kTurnOffMinigame";
constexpr const char* kTray = "bakingTray";
/// The blender jar's picture around its inside: the share of its width on each side that lies
/// beyond its floor (the walls and the jar's narrowing towards the floor) and its thick bottom's
/// share of its height.
constexpr double kJarWallShare = 0.18;
constexpr double kJarFloorShare = 0.12;

} // namespace

std::string ContentMinigameTurnOff::modulePath() {
    return paths().minigameTurnOffContentScriptFile;
}

std::string ContentMinigameTurnOff::openingText() const {
    if (!elements.empty() && elements.front().empty()) return "Tap when it's done!";
    if (action == "bake") return "Drag the tray!";
    return "Drag the ingredients!";
}

std::shared_ptr<ContentMinigameTurnOff> ContentMinigameTurnOff::new_(const qv::QVContentStackPtr& stack,
                                                                   const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMinigameTurnOff>();
    game->contentStack = stack;
    game->setUp(step, kType, true);
    game->params = step && step->is<RecipesData::TurnOffStep>() ? step->as<RecipesData::TurnOffStep>()
                                                                 : RecipesData::TurnOffStep{};
    game->action = game->params.minigameAction.value_or("");
    game->elements = game->params.steps.value_or(std::vector<std::vector<std::string>>{});

    game->insert(qv::QVTouchLocker::newGlobalLocker(game.get()));
    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    game->insertSceneObjects();
    game->ingredientsGroup = std::make_shared<engine::Group>();
    game->insert(game->ingredientsGroup);
    const double x = qv::centerX() + game->utensil->ingredientInitialXOffset.value_or(0);
    const double y = qv::centerY() + game->utensil->ingredientInitialYOffset.value_or(-80);
    game->latchPositions = Table::list({Value(Table::of({{"x", x}, {"y", y}, {"latchType", "wallLatch"}}))});

    game->turnOffHud = TurnOffHud::new_(game, game->params);
    game->hud = game->turnOffHud;
    game->insert(game->hud);
    return game;
}

void ContentMinigameTurnOff::insertSceneObjects() {
    const double cx = qv::centerX(), cy = qv::centerY();
    const PathGlobals& p = paths();
    std::string wallsShape;
    double wallsX = cx, wallsY = 0;
    if (action == "cook" || action == "fry") {
        if (background->bottomWall) background->bottomWall->setVisible(false);
        stoveWall = engine::newSizedImage(this, p.generalResourcesFolder + "bgfront_stove.png", qv::screenWidth(),
                                         1.15 * qv::screenHeight());
        if (stoveWall) {
            stoveWall->setYScale(0.5);
            stoveWall->setAnchorY(0);
            stoveWall->setPosition(cx, cy - 15);
        }
        const qv::ImageSheetAndInfo sheet =
            qv::newImageSheet(Value(p.minigameTurnOffContentResourcesFolder + "stove-sheet.png"),
                              Value(p.minigameTurnOffContentResourcesPath + "stove-sheet"));
        TablePtr frames = Table::make();
        for (int index : qv::frameIndexesFromImageSheetByName(
                 sheet.sheetInfo, Value(Table::list({"stove1", "stove2", "stove3", "stove4", "stove3", "stove2"}))))
            frames->push(Value(double(index)));
        stoveSprite = qv::newSprite(
            sheet.sheet, Value(Table::of({{"name", "kSequenceStove1"}, {"frames", Value(frames)}, {"time", 500}, {"loopCount", 0}})));
        if (stoveSprite) {
            stoveSprite->setPosition(cx, cy + 100);
            insert(stoveSprite);
            stoveSprite->play();
            stoveBase = engine::newSizedImage(this, p.generalResourcesFolder + "bgfront_stove_02.png",
                                             2 * stoveSprite->width(), 2 * stoveSprite->height());
            if (stoveBase) stoveBase->setPosition(cx, cy + 90);
        }
        const bool cook = action == "cook";
        utensil = Pan::new_(cook ? "pan" : "fryingpan", cook ? params.recipientAttachment : std::nullopt);
        utensil->setPosition(cx, cy + 110);
        utensil->init();
        // What the step before left in this pan lies in it from the start, and cooks on.
        auto pan = std::static_pointer_cast<Pan>(utensil);
        if (carriedIn && carriedIn->recipient == pan->pictureName && pan->insideGroup) {
            carriedIn->showIn(*pan->insideGroup, {0, 0}, pan->opening);
            foodLeft = carriedIn;
        }
        wallsShape = cook ? "panout" : "fryingpanout";
        wallsY = cy + 110;
    } else if (action == "bake") {
        utensil = Oven::new_();
        utensil->setPosition(cx, cy + 50);
        utensil->init();
    } else if (action == "deep-fry") {
        utensil = Fryer::new_();
        utensil->setPosition(cx, cy + 50);
        wallsShape = "fryerout";
        wallsY = cy + 50;
    } else if (action == "mixer") {
        // The mixer stands whole on the screen, from below the instruction strip down to above
        // the bar, which leaves its bowl in sight.
        auto mixer = Mixer::new_();
        utensil = mixer;
        utensil->setPosition(cx, cy - 20);
        utensil->init();
        // The batter lies beneath what the step before left in the bowl, which turns into it.
        const CarriedFood batterIn{Mixer::kBowl, {{std::string(Mixer::kBowl) + "_batter"}}};
        const std::vector<engine::DisplayObjectPtr> filled =
            batterIn.showIn(*mixer->insideGroup, Mixer::kBowlCentre, mixer->opening.center());
        if (!filled.empty()) {
            batter = filled.front();
            batter->setAlpha(0);
            foodLeft = batterIn;
        }
        if (carriedIn && carriedIn->recipient == Mixer::kBowl)
            carriedIn->showIn(*mixer->insideGroup, Mixer::kBowlCentre, mixer->opening);
        // The walls that keep what is dragged in stand about the bowl, so that nothing is pushed
        // over its rim from beside it: their left one rises only to below the thing waiting to be
        // dragged, and the mixer's origin, where what is let in is pulled to, lies within them.
        wallsShape = "mixerout";
        wallsX = utensil->localToContent(60 + Mixer::kBowlCentre.x, 0).x;
        wallsY = cy + 80;
    } else {
        // "blender"; any other action gets the blender's shape of scene too.
        utensil = Blender::new_(params.blenderType.value_or("juice"));
        utensil->setPosition(cx, cy + 130);
        utensil->setXScale(1.05);
        utensil->setYScale(1.05);
        utensil->startCooking();
        wallsShape = "mixerout2";
        wallsY = 0.53 * (cy + 130) + 20;
    }
    insert(utensil);
    utensil->attachDropArea();
    if (!wallsShape.empty()) {
        walls = std::make_shared<engine::Rect>(10, 10);
        walls->setPosition(wallsX, wallsY);
        walls->setVisible(false);
        insert(walls);
        engine::Physics::current().attachBody(walls, "kinematic",
                                           GameShapes::get(GameShapes::physicsData(0.25), wallsShape));
    }
}

void ContentMinigameTurnOff::start() {
    results.clear();
    playElement(0);
}

void ContentMinigameTurnOff::playElement(std::size_t index) {
    if (!active) return;
    if (index >= elements.size()) {
        const bool anyFailed = std::any_of(results.begin(), results.end(), [](double r) { return r < 0; });
        finish(results.empty() || anyFailed ? -1
                                            : std::accumulate(results.begin(), results.end(), 0.0) / double(results.size()));
        return;
    }
    std::weak_ptr<ContentMinigameTurnOff> weak = std::static_pointer_cast<ContentMinigameTurnOff>(shared_from_this());
    minigameStep(elements[index], [weak, index](double points) {
        auto self = weak.lock();
        if (!self || !self->active) return;
        if (points == -1) {
            self->results.clear();
            self->finish(-1);
            return;
        }
        self->results.push_back(points);
        self->playElement(index + 1);
    });
}

void ContentMinigameTurnOff::minigameStep(const std::vector<std::string>& element, std::function<void(double)> onPoints) {
    loadName(element, 0, std::move(onPoints));
}

void ContentMinigameTurnOff::loadName(const std::vector<std::string>& element, std::size_t k,
                                      std::function<void(double)> onPoints) {
    std::weak_ptr<ContentMinigameTurnOff> weak = std::static_pointer_cast<ContentMinigameTurnOff>(shared_from_this());
    if (k >= element.size()) {
        turnOffHud->setFeedBackText(Table::of({{"title", "Tap when it's done!"},
                                               {"textType", "OpeningMinigameFeedBackText"},
                                               {"callback", Value([weak, onPoints](const Args&) {
                                                    auto self = weak.lock();
                                                    if (!self || !self->active) return Args{};
                                                    std::weak_ptr<TurnOffHud> hud = self->turnOffHud;
                                                    self->turnOffHud->showBar(onPoints, [hud] {
                                                        if (auto h = hud.lock()) h->turnOnUtensil();
                                                    });
                                                    return Args{};
                                                })}}));
        return;
    }
    const std::string name = element[k];
    const bool tray = name == kTray;
    // The blender's ingredients are shown at half size.
    const double scale = action == "blender" ? 0.5 : 1;
    TablePtr thingParams = Table::of({{"name", name}, {"positions", Value(latchPositions)}, {"scale", scale}});
    if (tray)
        thingParams->set("picture", Value(MinigameRecipient::new_(
                                        Table::of({{"name", "utensil_bakingsheet"}, {"x", 0}, {"y", 28}}))));
    auto next = [weak, element, k, onPoints] {
        if (auto self = weak.lock(); self && self->active) self->loadName(element, k + 1, onPoints);
    };
    ingredientLatchable = LatchableIngredient::new_(thingParams, [weak, tray, next](LatchableIngredient& thing, const Value&) {
        auto self = weak.lock();
        if (!self || !self->active || self->ingredientLatchable.get() != &thing) return;
        self->settledIn(thing, tray, next);
    });
    if (tray) ingredientsGroup->insert(ingredientLatchable->latchable);
    else behindCounterGroup->insert(ingredientLatchable->latchable);
    if (action == "deep-fry") {
        if (background->bottomWall) insert(background->bottomWall);
        insert(utensil);
        insert(hud);
    }
    ingredientLatchable->start();
    if (k == 0) {
        const TablePtr spot = latchPositions->get(1.0).tableOr();
        // From the thing waiting there into the appliance's opening.
        const engine::Point into = utensil->localToContent(utensil->loadPoint.x, utensil->loadPoint.y);
        pushDragHint(ingredientLatchable->grabPoint({spot->get("x").asNumber(), spot->get("y").asNumber()}), into);
    }
}

void ContentMinigameTurnOff::settledIn(LatchableIngredient& thing, bool tray, std::function<void()> next) {
    LatchableIngredientPtr held = ingredientLatchable;
    if (tray) {
        engine::DisplayObjectPtr picture = thing.img;
        ingredientLatchable = nullptr;
        held->stop();
        showInside(picture, *held, false);
        held->latchable->removeSelf();
        if (!picture) {
            next();
            return;
        }
        transitionTo(Value(picture), Table::of({{"xScale", 0.9}, {"yScale", 0.9}, {"time", 400}, {"onComplete", Value([next](const Args&) {
                                                     next();
                                                     return Args{};
                                                 })}}));
        return;
    }
    held->stop();
    if (action == "deep-fry" || action == "blender") {
        if (action == "deep-fry") playSoundEffect("kSFXMinigameTurnOffFry");
        // The fryer shows what fries in its oil; the blender's jar shows what is in it, lying on
        // the mix that rises under it as it blends.
        showInside(thing.img, *held, false);
        if (action == "blender" && thing.img) layInJar(*thing.img);
        loaded.push_back(held);
    } else if (action == "fry" && layInPan(thing.params ? thing.params->get("name").stringOr("") : "")) {
        // What fries lies flat in the pan, drawn raw, and sets as it cooks.
        if (thing.img) thing.img->setVisible(false);
        ingredientLatchable = nullptr;
        held->latchable->removeSelf();
    } else {
        // The pan keeps what went in in sight, lying where it was let in (from the body's
        // centre, where it settles, up to the opening); the mixer's bowl shows its batter.
        if (thing.img && utensil->insideGroup) {
            showInside(thing.img, *held, false);
            const engine::Point at = utensil->localToContent(utensil->loadPoint.x, utensil->loadPoint.y);
            const engine::Point rest =
                utensil->restPoint.value_or(utensil->insideGroup->contentToLocal(at.x, at.y));
            thing.img->setPosition(rest.x, rest.y);
            if (auto pan = std::dynamic_pointer_cast<Pan>(utensil)) layOnPanFloor(*pan, *thing.img);
            else if (action == "mixer")
                layInBowl(*thing.img);
        }
        ingredientLatchable = nullptr;
        held->latchable->removeSelf();
    }
    next();
}

void ContentMinigameTurnOff::layOnPanFloor(const Pan& pan, engine::DisplayObject& picture) {
    // Seen from above the front rim, what lies in a pan fills its opening up from the front: at
    // most nearly twice as tall as the opening and half as wide, its foot just inside the front rim,
    // each new thing beside the last.
    const engine::Bounds& open = pan.opening;
    const double w = picture.width() * std::abs(picture.xScale()),
                 h = picture.height() * std::abs(picture.yScale());
    if (w <= 0 || h <= 0 || open.height() <= 0) return;
    const double fit = std::min({1.0, open.height() * 1.8 / h, open.width() * 0.5 / w});
    picture.setXScale(picture.xScale() * fit);
    picture.setYScale(picture.yScale() * fit);
    const int placed = std::max(0, pan.insideGroup->numChildren() - 1);
    const double dx = double(placed % 3 - (placed % 3 == 2 ? 3 : 0)) * open.width() * 0.22;
    picture.setPosition(open.center().x + dx, open.yMax - 2 - h * fit / 2);
}

void ContentMinigameTurnOff::layInBowl(engine::DisplayObject& picture) const {
    // Each thing let into the mixer's bowl lies beside the last one (the middle, the left, the
    // right), wholly inside the opening.
    const engine::Bounds& open = utensil->opening;
    int placed = 0;
    for (const auto& child : utensil->insideGroup->children())
        if (child != batter && child.get() != &picture) ++placed;
    static constexpr double across[] = {0, -1, 1};
    picture.setPosition(open.center().x + across[placed % 3] * open.width() * 0.25, open.center().y);
    CarriedFood::fitWithin(picture, open);
}

void ContentMinigameTurnOff::layInJar(engine::DisplayObject& picture) const {
    // What goes into the jar sinks to its floor: three side by side across the jar, the next
    // three on them, each made small enough that a row fits the jar's inside.
    const engine::Bounds& jar = utensil->opening;
    const double w = picture.width() * std::abs(picture.xScale()),
                 h = picture.height() * std::abs(picture.yScale());
    if (w <= 0 || h <= 0 || jar.empty()) return;
    const double inside = jar.width() * (1 - 2 * kJarWallShare);
    const double fit = std::min({1.0, inside / 3 / w, jar.height() * 0.3 / h});
    picture.setXScale(picture.xScale() * fit);
    picture.setYScale(picture.yScale() * fit);
    const int placed = int(loaded.size());
    const int column = placed % 3, row = placed / 3 % 3;
    const double floor = jar.yMax - jar.height() * kJarFloorShare;
    static constexpr double across[] = {0, -1, 1};
    picture.setPosition(jar.center().x + across[column] * inside / 3,
                        floor - h * fit / 2 - row * h * fit * 0.8);
}

bool ContentMinigameTurnOff::layInPan(const std::string& name) {
    auto pan = std::dynamic_pointer_cast<Pan>(utensil);
    if (!pan || !pan->insideGroup || name.rfind("drag_", 0) != 0) return false;
    const std::string food = name.substr(5);
    CarriedFood stages{pan->pictureName, {{pan->pictureName + "_" + food}, {pan->pictureName + "_fried" + food}}};
    // Both pictures or neither: a raw picture alone would never be seen to cook.
    std::vector<engine::DisplayObjectPtr> shown = stages.showIn(*pan->insideGroup, {0, 0}, pan->opening.center());
    if (shown.size() != 2) {
        for (const auto& picture : shown) picture->removeSelf();
        return false;
    }
    fryingStages = shown;
    fryingStages[1]->setAlpha(0);
    foodLeft = CarriedFood{pan->pictureName, {{pan->pictureName + "_fried" + food}}};
    return true;
}

namespace {

/// The colour a loaded thing is drawn in when `done` of its cooking has passed (0 raw, 1 the
/// bar full): unchanged at first, golden brown towards the goal, dark at the end.
engine::Color donenessTint(double done) {
    struct Stop {
        double at;
        engine::Color colour;
    };
    static const Stop stops[] = {{0.0, {1, 1, 1, 1}}, {0.25, {1, 1, 1, 1}}, {0.8, {0.95f, 0.72f, 0.45f, 1}},
                                 {1.0, {0.45f, 0.3f, 0.2f, 1}}};
    done = std::clamp(done, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        if (done > stops[i].at) continue;
        const Stop &a = stops[i - 1], &b = stops[i];
        const float t = float((done - a.at) / (b.at - a.at));
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        return {mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g), mix(a.colour.b, b.colour.b), 1};
    }
    return stops[std::size(stops) - 1].colour;
}

void tintPictures(const engine::DisplayObjectPtr& object, engine::Color tint) {
    if (auto image = std::dynamic_pointer_cast<engine::Image>(object)) {
        image->setFillColor(tint);
    } else if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
        for (const auto& child : group->children()) tintPictures(child, tint);
    }
}

} // namespace

void ContentMinigameTurnOff::showDoneness(double done) {
    // The blender's mix fills the jar from its floor as it blends, and what was put in the jar
    // fades into it; the others brown what they hold.
    if (action == "blender") {
        if (auto blender = std::dynamic_pointer_cast<Blender>(utensil)) blender->showBlended(done);
        const double left = std::clamp(1 - done, 0.0, 1.0);
        for (const auto& piece : loaded)
            if (piece && piece->img) piece->img->setAlpha(left);
        return;
    }
    if (batter && utensil && utensil->insideGroup) {
        // What lies in the mixer's bowl gives way to the batter, which is smooth by the goal.
        const double mixed = std::clamp(done / 0.75, 0.0, 1.0);
        for (const auto& piece : utensil->insideGroup->children())
            if (piece != batter) piece->setAlpha(1 - mixed);
        batter->setAlpha(mixed);
        return;
    }
    if (fryingStages.size() == 2) {
        // The raw picture gives way to the cooked one up to the goal; past it, both darken.
        const double set = std::clamp((done - 0.2) / 0.6, 0.0, 1.0);
        fryingStages[0]->setAlpha(1 - set);
        fryingStages[1]->setAlpha(set);
        const float burnt = float(std::clamp((done - 0.85) / 0.15, 0.0, 1.0));
        const engine::Color tint{1 - 0.5f * burnt, 1 - 0.62f * burnt, 1 - 0.72f * burnt, 1};
        for (const auto& picture : fryingStages) tintPictures(picture, tint);
        return;
    }
    const engine::Color tint = donenessTint(done);
    if (utensil && utensil->insideGroup) tintPictures(utensil->insideGroup, tint);
    for (const auto& piece : loaded)
        if (piece) tintPictures(piece->img, tint);
}

void ContentMinigameTurnOff::showInside(const engine::DisplayObjectPtr& picture, LatchableIngredient& thing, bool beneath) {
    if (!picture || !utensil->insideGroup) return;
    const engine::Point at = thing.latchable->localToContent(picture->x(), picture->y());
    const engine::Point local = utensil->insideGroup->contentToLocal(at.x, at.y);
    const double xScale = thing.latchable->xScale() / utensil->xScale(), yScale = thing.latchable->yScale() / utensil->yScale();
    if (beneath) utensil->insideGroup->insert(1, picture);
    else utensil->insideGroup->insert(picture);
    picture->setPosition(local.x, local.y);
    picture->setXScale(picture->xScale() * xScale);
    picture->setYScale(picture->yScale() * yScale);
}

void ContentMinigameTurnOff::kindStop() {
    if (ingredientLatchable) ingredientLatchable->stop();
    if (utensil) utensil->stop();
    if (stoveSprite) stoveSprite->pause();
}

void ContentMinigameTurnOff::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMinigameTurnOff>(registry, modulePath());
    const std::string folder = paths().minigameTurnOffContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMinigameConstants");
    registry.registerModule(folder + "MinigameStylesheet", [](const std::string&) {
        TablePtr sheet = MinigameHud::stylesheet();
        TablePtr buttons = sheet->get("button").tableOr();
        auto frame = [](const char* name) { return Value(minigameHudFrame(name)); };
        buttons->set("OnButton", Value(Table::of({{"default", frame("bt_turnon_notpressed")}, {"over", frame("bt_turnon_pressed")}})));
        buttons->set("OffButton", Value(Table::of({{"default", frame("bt_turnoff_notpressed")}, {"over", frame("bt_turnoff_pressed")}})));
        return Value(sheet);
    });
}

} // namespace game
