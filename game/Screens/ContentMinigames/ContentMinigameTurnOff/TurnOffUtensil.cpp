#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffUtensil.hpp"

#include "engine/display/Mask.hpp"
#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

engine::DisplayObjectPtr sheetFrame(const std::string& folder, const std::string& path, const std::string& sheet,
                                    const std::string& frame) {
    return qv::QVStyle::newImage(
        Value(Table::of({{"name", frame}, {"imageSheet", folder + sheet + ".png"}, {"sheetInfo", path + sheet}})));
}

engine::DisplayObjectPtr recipientsFrame(const std::string& sheet, const std::string& frame) {
    const PathGlobals& p = paths();
    return sheetFrame(p.minigameRecipientsContentResourcesFolder, p.minigameRecipientsContentResourcesPath, sheet, frame);
}

engine::DisplayObjectPtr turnOffFrame(const std::string& sheet, const std::string& frame) {
    const PathGlobals& p = paths();
    return sheetFrame(p.minigameTurnOffContentResourcesFolder, p.minigameTurnOffContentResourcesPath, sheet, frame);
}

engine::DisplayObjectPtr turnOffUntrimmedFrame(const std::string& sheet, const std::string& frame) {
    const PathGlobals& p = paths();
    return newUntrimmedImage(Table::of({{"name", frame},
                                        {"imageSheet", p.minigameTurnOffContentResourcesFolder + sheet + ".png"},
                                        {"sheetInfo", p.minigameTurnOffContentResourcesPath + sheet}}));
}

void place(engine::Group& into, const engine::DisplayObjectPtr& object, double x, double y) {
    if (!object) return;
    object->setPosition(x, y);
    into.insert(object);
}

/// The frying oil: the "fryingpan" emitter with the liquid texture, stopped, at (0, y).
ParticleClipPtr oilParticles(engine::Group& into, double y) {
    auto clip = ParticleClip::new_(400, 400, 0, 0);
    into.insert(clip);
    clip->addEmitter(Table::of({{"filePath", "assets/Particles/fryingpan.json"}, {"textureFileName", "particle_liquid.png"}}),
                     0, y);
    return clip;
}

/// How far past the opening's sides and far edge a drop is still taken in: the rim drawn there and
/// the walls' thickness (10).
constexpr double kRimReach = 16;

/// The box of `object` as drawn, in the coordinates of `group`.
engine::Bounds boundsIn(const engine::DisplayObject& group, const engine::DisplayObject& object) {
    const engine::Bounds drawn = object.contentBounds();
    const engine::Point a = group.contentToLocal(drawn.xMin, drawn.yMin),
                        b = group.contentToLocal(drawn.xMax, drawn.yMax);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

engine::Bounds TurnOffUtensil::openingOnScreen() const {
    if (!insideGroup || opening.empty()) return {};
    const engine::Point a = insideGroup->localToContent(opening.xMin, opening.yMin),
                        b = insideGroup->localToContent(opening.xMax, opening.yMax);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void TurnOffUtensil::attachDropArea() {
    engine::Bounds area = openingOnScreen();
    if (area.empty()) return;
    // The body lies at the appliance's origin and is neither scaled nor turned with it. The area
    // reaches over the rim drawn round the opening and the walls that stand for it, so that a
    // thing let go on the rim, which those walls push aside, still goes in.
    const engine::Point origin = localToContent(0, 0);
    area = {area.xMin - origin.x - kRimReach, area.yMin - origin.y - kRimReach,
            area.xMax - origin.x + kRimReach, area.yMax - origin.y};
    engine::Physics::current().attachBody(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
                                          "kinematic", GameShapes::dropArea(area));
}

// ---- Pan --------------------------------------------------------------------------------------

std::shared_ptr<Pan> Pan::new_(const std::string& panType, std::optional<std::string> recipientAttachment) {
    auto pan = std::make_shared<Pan>();
    pan->panType = panType;
    pan->recipientAttachment = std::move(recipientAttachment);
    pan->figure = SkeletonFigure::new_(SkeletonSheets::panConfig(panType), {"pancooking"});
    pan->insert(pan->figure);
    // The picture in the pan's slot, named after the attachment's part past its "/".
    const std::string attachment = pan->recipientAttachment.value_or("");
    pan->pictureName = panType == "fryingpan" ? "utensil_fryingpan"
                       : attachment.empty()   ? "utensil_pangray"
                                              : attachment.substr(attachment.find('/') + 1);
    if (auto probe = recipientsFrame(pan->pictureName + "-sheet", pan->pictureName)) {
        const double w = probe->width(), h = probe->height();
        pan->opening = MinigameRecipient::openingOf({-w / 2, -h / 2, w / 2, h / 2}, pan->pictureName);
        probe->removeSelf();
    }
    // What is dragged in is let go over the middle of the pan's opening.
    if (!pan->opening.empty()) pan->loadPoint = pan->opening.center();
    // What was dragged in lies in the pan, drawn over its picture.
    pan->insideGroup = std::make_shared<engine::Group>();
    pan->insert(pan->insideGroup);
    if (panType == "fryingpan") pan->particles = oilParticles(*pan, -100);
    return pan;
}

void Pan::init() {
    figure->gameObject_start();
    if (recipientAttachment && figure->skeleton->findSlot("utensil_pangray"))
        figure->skeleton->setAttachment("utensil_pangray", *recipientAttachment);
}

void Pan::startCooking() {
    if (particles) particles->startEmitters();
    figure->playAnimation("pancooking", true);
}

void Pan::stopCooking() {
    if (particles) particles->stopEmitters();
    figure->skeleton->stopAllAnimations();
}

void Pan::stop() {
    figure->gameObject_stop();
}

// ---- Oven -------------------------------------------------------------------------------------

std::shared_ptr<Oven> Oven::new_() {
    auto oven = std::make_shared<Oven>();
    auto base = recipientsFrame("oven-sheet", "utensil_ovenbase");
    place(*oven, base, 0, -10);
    if (base) oven->opening = boundsIn(*oven, *base);
    oven->insideGroup = std::make_shared<engine::Group>();
    oven->insert(oven->insideGroup);
    oven->figure = SkeletonFigure::new_(SkeletonSheets::ovenConfig(), {"ovenclosing", "turnoff"});
    oven->figure->setY(90);
    oven->insert(oven->figure);
    return oven;
}

void Oven::init() {
    figure->gameObject_start();
}

void Oven::prepareCooking() {
    figure->playAnimation("ovenclosing");
}

void Oven::stopCooking() {
    figure->playAnimation("turnoff");
}

void Oven::stop() {
    figure->gameObject_stop();
}

// ---- Fryer ------------------------------------------------------------------------------------

std::shared_ptr<Fryer> Fryer::new_() {
    auto fryer = std::make_shared<Fryer>();
    fryer->backImage = recipientsFrame("fryer-sheet", "utensil_fryerback");
    place(*fryer, fryer->backImage, -15, 0);
    if (fryer->backImage) fryer->opening = boundsIn(*fryer, *fryer->backImage);
    // What fries lies in the oil, between the back and the see-through front.
    fryer->insideGroup = std::make_shared<engine::Group>();
    fryer->insert(fryer->insideGroup);
    place(*fryer, recipientsFrame("fryer-sheet", "utensil_fryer"), -15, 0);
    fryer->particles = oilParticles(*fryer, -75);
    return fryer;
}

void Fryer::startCooking() {
    particles->startEmitters();
}

void Fryer::stopCooking() {
    particles->stopEmitters();
}

// ---- Mixer ------------------------------------------------------------------------------------

std::shared_ptr<Mixer> Mixer::new_() {
    auto mixer = std::make_shared<Mixer>();
    mixer->ingredientInitialXOffset = -90;
    mixer->figure = SkeletonFigure::new_(SkeletonSheets::mixerConfig(), {"mixerclose", "mixeron"});
    mixer->figure->setPosition(60, 50);
    mixer->insert(mixer->figure);
    // What is put in lies in the bowl under the beaters, drawn over the figure in the figure's
    // own coordinates.
    mixer->insideGroup = std::make_shared<engine::Group>();
    mixer->insideGroup->setPosition(60, 50);
    mixer->insert(mixer->insideGroup);
    if (auto probe = recipientsFrame(std::string(kBowl) + "-sheet", kBowl)) {
        const double w = probe->width(), h = probe->height();
        mixer->opening = MinigameRecipient::openingOf(
            {kBowlCentre.x - w / 2, kBowlCentre.y - h / 2, kBowlCentre.x + w / 2, kBowlCentre.y + h / 2},
            kBowl);
        probe->removeSelf();
    }
    // What is dragged in is let go over the middle of the bowl's opening and lies there.
    mixer->restPoint = mixer->opening.center();
    mixer->loadPoint = {60 + mixer->restPoint->x, 50 + mixer->restPoint->y};
    return mixer;
}

void Mixer::init() {
    figure->gameObject_start();
}

void Mixer::prepareCooking() {
    figure->playAnimation("mixerclose");
}

void Mixer::startCooking() {
    figure->playAnimation("mixeron", true);
}

void Mixer::stopCooking() {
    figure->skeleton->stopAllAnimations();
}

void Mixer::stop() {
    figure->gameObject_stop();
}

// ---- Blender ----------------------------------------------------------------------------------

std::shared_ptr<Blender> Blender::new_(const std::string& blenderType) {
    auto blender = std::make_shared<Blender>();
    blender->blenderType = blenderType;
    blender->ingredientInitialXOffset = -90;
    // The base stands 10 above the origin; the cup (its back, the contents and its front) stands
    // 0.9 times the base's height above that.
    blender->base = turnOffFrame("blender-sheet", "blender1");
    const double lift = 0.9 * (blender->base ? blender->base->height() : 0);
    place(*blender, blender->base, 0, -10);
    if (auto back = turnOffFrame("blender-sheet", "blender2")) {
        back->setXScale(0.97);
        back->setYScale(0.97);
        place(*blender, back, -2, -10 - lift);
        // A thing let go in the lower part of the jar falls to its floor.
        blender->loadPoint = {0, -10 - lift + 0.1 * 0.97 * back->height()};
    }
    blender->insideGroup = std::make_shared<engine::Group>();
    blender->insert(blender->insideGroup);

    const PathGlobals& p = paths();
    const qv::ImageSheetAndInfo sheet =
        qv::newImageSheet(Value(p.minigameTurnOffContentResourcesFolder + "blender-sheet.png"),
                          Value(p.minigameTurnOffContentResourcesPath + "blender-sheet"));
    auto frames = [&](std::initializer_list<int> digits) {
        TablePtr names = Table::make();
        for (int d : digits) names->push(Value("mix_" + blenderType + std::to_string(d)));
        TablePtr list = Table::make();
        for (int index : qv::frameIndexesFromImageSheetByName(sheet.sheetInfo, Value(names))) list->push(Value(double(index)));
        return list;
    };
    const Value sequences = Value(Table::list(
        {Value(Table::of({{"name", "kSequenceBlender1"}, {"frames", Value(frames({1, 2, 3}))}}))}));
    blender->contents = qv::newSprite(sheet.sheet, sequences);
    if (blender->contents) {
        blender->insideGroup->insert(blender->contents);
        blender->contents->setPosition(10, -7 - lift);
        if (auto mask = engine::newMask(p.minigameTurnOffContentResourcesFolder + "blender_mask.png")) {
            mask->maskScaleX = 0.86;
            mask->maskScaleY = 0.5;
            blender->contents->setMask(mask);
        }
        blender->contents->play();
        blender->contents->pause();
        blender->contents->setVisible(false);
    }
    // The front is trimmed from the canvas of the contents' frames, which keep their place in it.
    auto front = turnOffUntrimmedFrame("blender-sheet", "blender3");
    place(*blender, front, 10, -5 - lift);
    if (front) blender->opening = boundsIn(*blender->insideGroup, *front);
    return blender;
}

void Blender::prepareCooking() {
    if (!contents) return;
    contents->setSequence("kSequenceBlender1");
    showBlended(0);
    contents->setVisible(true);
}

void Blender::showBlended(double done) {
    if (!contents || contents->numFrames() < 1) return;
    const int level = std::clamp(int(std::clamp(done, 0.0, 1.0) * 3) + 1, 1, contents->numFrames());
    if (contents->frame() != level) contents->setFrame(level);
}

void Blender::stop() {
    if (contents) contents->pause();
}

} // namespace game
