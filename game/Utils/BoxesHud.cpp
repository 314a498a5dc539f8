/*
 * Keeps the row of crates in step with the delivery clocks. new_ builds the table and a crate for
 * each existing clock; after onStart the bought signal leads to addBox and the claimed signal to
 * removeBox. The order of boxes is the order of the slots, so both change the vector and then let
 * update slide whatever is out of place. A claimed crate keeps its slot, with an empty id, until
 * its opening has ended.
 */
#include "game/Utils/BoxesHud.hpp"

#include "engine/display/Shapes.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kBoxBought = "kBoxBought";

// An absent id or one that is not a string becomes "", which both listeners take as nothing to do.
std::string idOf(const Args& args) {
    return args.size() > 1 && args[1].isString() ? args[1].asString() : std::string();
}

} // namespace

std::shared_ptr<BoxesHud> BoxesHud::new_(const Params& params) {
    auto hud = std::make_shared<BoxesHud>();
    hud->layout = params.layout;
    hud->notifications_ = params.notifications.value_or(gameObjectSignals());
    addWidgetLifecycle<BoxesHud>(hud, &BoxesHud::onStart, &BoxesHud::onStop, hud->notifications_);
    std::weak_ptr<BoxesHud> weak = hud;

    // Inserted first, so it lies beneath the table and the crates: a crate that handles a touch by
    // returning true keeps it from closing the balloon just opened.
    hud->touchCatcher =
        engine::newRect(hud.get(), qv::centerX(), qv::centerY(), qv::screenWidth(), qv::screenHeight());
    hud->touchCatcher->setName("boxesTouchCatcher");
    hud->touchCatcher->setAlpha(0);
    hud->touchCatcher->setTouchableWhileHidden(true);
    hud->touchCatcher->addEventListener("touch", Value([](const Args& args) {
                                            if (!args.empty() && args[0]["phase"] == Value("began"))
                                                qv::QVNotification::shared().notify(
                                                    Value("kHideBoxBalloonNotification"));
                                            return Args{Value(false)};
                                        }));
    hud->background = GeneralStyle::image("order_table", "boxesHud");
    hud->background->setPosition(qv::centerX(), qv::screenBottom() - 5);
    hud->insert(hud->background);
    hud->boxesGroup = std::make_shared<engine::ClipGroup>(kContainerSize, kContainerSize);
    hud->boxesGroup->setName("boxesGroup");
    hud->boxesGroup->setPosition(hud->background->x(), hud->background->y());
    hud->insert(hud->boxesGroup);

    hud->boughtListener_ = Value([weak](const Args& args) {
        const std::string id = idOf(args);
        if (auto self = weak.lock(); self && !id.empty()) self->addBox(id);
        return Args{};
    });
    hud->claimedListener_ = Value([weak](const Args& args) {
        auto self = weak.lock();
        const std::string id = idOf(args);
        if (!self || id.empty()) return Args{};
        for (const BoxPtr& box : self->boxes)
            if (box->id == id) {
                self->removeBox(box);
                break;
            }
        return Args{};
    });

    // The keys are copied first because addBox starts a crate, whose onStart updates the clocks;
    // the table of clocks is then no longer being walked.
    std::vector<std::string> ids;
    if (auto& clocks = RealWorldClocksManager::shared()) {
        const TablePtr active = clocks->getActiveClocks();
        for (const auto& [key, clock] : *active)
            if (key.isString()) ids.push_back(key.asString());
    }
    for (const std::string& id : ids)
        hud->addBox(id, true);
    return hud;
}

void BoxesHud::addBox(const std::string& id, bool inFinalPosition) {
    // Crates being opened have an empty id and do not match, so an item ordered again during the
    // opening gets a new crate.
    for (const BoxPtr& box : boxes)
        if (box->id == id) return;
    // Taken before the crate joins the vector, as slots count from 1: with two crates present the
    // new one belongs in slot 3.
    const int index = static_cast<int>(boxes.size()) + 1;
    BoxPtr box = Box::new_(id, notifications_);
    box->setPosition(layout.slotX(inFinalPosition ? index : kEntrySlot), layout.boxYPosition);
    box->inFinalState = inFinalPosition;
    boxesGroup->insert(box);
    boxes.push_back(box);
    // Started only once its position and inFinalState are set, since onStart stores the y and may
    // bring the first tick.
    box->gameObject_start();
    update();
}

void BoxesHud::update() {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const BoxPtr& box = boxes[i];
        const double target = layout.slotX(static_cast<int>(i) + 1);
        // A crate already in place gets neither sound nor transition. One still on its way is sent
        // off again from where it is.
        if (box->x() == target) continue;
        playSoundEffect("kSFXBoxSlide");
        transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(box)),
                     Table::of({{"x", target}, {"time", layout.travelTime(box->x(), target)}}));
    }
}

void BoxesHud::removeBox(const BoxPtr& box) {
    if (!box || box->id.empty()) return;
    // Clearing the id at once makes the crate ignore taps and a second removeBox return early,
    // while it stays in the vector for the opening.
    box->id.clear();
    std::weak_ptr<BoxesHud> weak = std::static_pointer_cast<BoxesHud>(shared_from_this());
    std::weak_ptr<Box> weakBox = box;
    box->collectBox([weak, weakBox] {
        auto self = weak.lock();
        auto opened = weakBox.lock();
        if (!self || !opened) return;
        auto at = std::find(self->boxes.begin(), self->boxes.end(), opened);
        // Erased before update, so the crates behind it move up one slot; opened still holds the
        // crate for the calls that follow.
        if (at != self->boxes.end()) self->boxes.erase(at);
        opened->gameObject_stop();
        opened->removeSelf();
        self->update();
    });
}

bool BoxesHud::canAddAnotherBox() {
    auto& clocks = RealWorldClocksManager::shared();
    // Counts clocks and not crates, so it works without a table on screen. With no clocks manager
    // the count is 0.
    const double count = clocks ? Utils::sizeOfDictionary(clocks->getActiveClocks()) : 0;
    return count < constants().kMaxBoxLineSize;
}

void BoxesHud::onStart() {
    qv::QVNotification::shared().register_(Value(kBoxBought), boughtListener_);
    qv::QVNotification::shared().register_(Value(kBoxClaimed), claimedListener_);
}

void BoxesHud::onStop() {
    qv::QVNotification::shared().deregister(Value(kBoxBought), boughtListener_);
    qv::QVNotification::shared().deregister(Value(kBoxClaimed), claimedListener_);
    // The crates were started by addBox, so the table stops them along with itself.
    for (const BoxPtr& box : boxes)
        box->gameObject_stop();
}

} // namespace game
