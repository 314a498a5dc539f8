/*
 * Shows completed achievements as banners, one after another. An event from the runtime listener
 * is split into single achievements; the first becomes a banner and the rest wait in the queue.
 * Each banner then drives itself through callbacks: the end of the slide in starts the slide out,
 * and the end of that removes the banner and fetches the next achievement. The current banner's
 * pointer doubles as the busy mark, so the order in which it is set and cleared keeps the chain
 * going. The manager is only told whether to show banners of its own; achievements do not come
 * from it directly.
 */
#include "qvlibrary/QVAchievementsDisplay.hpp"

#include "qvlibrary/QVAchievementsManager.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <tuple>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Both the slide in and the slide out run under this id.
constexpr const char* kTweenId = "notificationTransition";

/// The module's defaults, with the screen metrics of the moment they are first needed.
const TablePtr& defaults() {
    // Built once, so later displays get the same positions even if the screen metrics have changed
    // since. The record is shared and holds nested animation tables, which is why new_ takes a
    // deep copy of it.
    static const TablePtr made = [] {
        const double x = centerX();
        const double top = screenTop();
        // With a screen top of 0 a banner moves from y -25 to 25 and back. The default times add
        // up to 1000 ms in, 500 ms of rest and 1000 ms out, so 2500 ms for each banner.
        auto move = [x](double y, double delay) {
            return Table::of({{"animationType", kAchievementsDisplayAnimationTypeMove},
                              {"animationTime", 1000},
                              {"animationDelay", delay},
                              {"x", x},
                              {"y", y}});
        };
        return Table::of({{"notificationX", x},
                          {"notificationY", top - 25},
                          {"boxStyle", 1},
                          {"boxWidth", 200},
                          {"boxHeight", 50},
                          {"titleStyle", 1},
                          {"titleXOffset", 0},
                          {"titleYOffset", 0},
                          {"titleAnchorX", 0.5},
                          {"titleAnchorY", 0.5},
                          {"titleAlign", "left"},
                          {"descriptionStyle", 1},
                          {"descriptionXOffset", 0},
                          {"descriptionYOffset", 0},
                          {"descriptionAnchorX", 0.5},
                          {"descriptionAnchorY", 0.5},
                          {"descriptionAlign", "left"},
                          {"imageXOffset", 0},
                          {"imageYOffset", 0},
                          {"anchorX", 0.5},
                          {"anchorY", 0.5},
                          {"notificationXOffset", 0},
                          {"notificationYOffset", 0},
                          {"animateIn", move(top + 25, 0)},
                          {"animateOut", move(top - 25, 500)},
                          {"displayNotification", true}});
    }();
    return made;
}

} // namespace

QVAchievementsDisplayPtr QVAchievementsDisplay::new_(const TablePtr& params, const Value& achievementsManager) {
    auto display = std::make_shared<QVAchievementsDisplay>();
    // The caller's record is copied first, so the defaults are not written into it and later
    // changes to it do not reach this display.
    display->params_ = QVTable::insertDefaultKeys(params ? params->deepCopy() : Table::make(), defaults()->deepCopy());
    QVTransitionImproved::addImprovedTransitionControlsToTable(*display);

    Value manager = display->params_->get("achievementsManager");
    if (manager.isNil()) manager = achievementsManager;
    if (manager.isNil()) manager = getGlobal("QVAchievementsManager");
    // May leave no manager at all. Banners still work then, since the events arrive through the
    // runtime.
    display->manager_ = manager.asObjectOf<QVAchievementsManager>();

    // The display owns this listener, so the callback holds it weakly and does not keep it alive.
    std::weak_ptr<QVAchievementsDisplay> weak = display;
    display->listener_.setListener(Value([weak](const Args& args) -> Args {
        if (auto self = weak.lock(); self && !args.empty() && args[0].isTable())
            self->achievementsManagerListener(args[0].asTable());
        return {};
    }));
    // Without a runtime the display is made but hears no events; displayAchievements can still be
    // called directly.
    if (engine::Runtime::currentOrNull()) {
        display->listener_.followCurrentRuntime();
        display->started_ = true;
    }
    // Goes through the setter, after manager_ is set, so that the manager learns the starting
    // choice as well.
    display->setDisplayNotification(display->params_->get("displayNotification").truthy());
    return display;
}

// Only events that arrive later are affected: a banner on screen finishes its run, and
// achievements already queued are still shown.
void QVAchievementsDisplay::setDisplayNotification(bool flag) {
    displayNotification_ = flag;
    if (manager_) manager_->setShowBanner(!flag);
}

void QVAchievementsDisplay::achievementsManagerListener(const TablePtr& event) {
    if (!displayNotification_) return;
    // Events of other phases are ignored here, before their contents are looked at.
    if (event->get("phase") != Value("completed")) return;
    if (const TablePtr achievements = event->get("achievements").tableOr()) displayAchievements(achievements);
}

void QVAchievementsDisplay::onStop() {
    if (!started_) return;
    listener_.stop();
    started_ = false;
}

// With the default animations a list of three shows the first entry at once and queues the other
// two. Entries that are not tables are skipped.
void QVAchievementsDisplay::displayAchievements(const TablePtr& achievements) {
    for (const Value& entry : achievements->listValues())
        if (const TablePtr achievement = entry.tableOr()) displayAchievement(achievement);
}

void QVAchievementsDisplay::displayAchievement(const TablePtr& achievement) {
    if (notification_) {
        enqueueAchievement(achievement);
        return;
    }
    const engine::GroupPtr banner = newNotificationForAchievement(achievement);
    banner->setX(params_->get("notificationX").numberOr(0));
    banner->setY(params_->get("notificationY").numberOr(0));
    insert(banner);
    // Has to be set before animate, which runs the callback at once when the animation is not a
    // move; hideAchievement would then find no banner and return, leaving this one on screen.
    notification_ = banner;
    std::weak_ptr<QVAchievementsDisplay> weak = std::static_pointer_cast<QVAchievementsDisplay>(shared_from_this());
    animate(banner, kTweenId, params_->get("animateIn").tableOr(), [weak] {
        if (auto self = weak.lock()) self->hideAchievement();
    });
}

// Runs when the slide in ends, but may also be called earlier. The banner stays the current one
// until its slide out is over, so achievements that arrive meanwhile are queued.
void QVAchievementsDisplay::hideAchievement() {
    if (!notification_) return;
    std::weak_ptr<QVAchievementsDisplay> weak = std::static_pointer_cast<QVAchievementsDisplay>(shared_from_this());
    const engine::GroupPtr banner = notification_;
    animate(banner, kTweenId, params_->get("animateOut").tableOr(), [weak, banner] {
        const auto self = weak.lock();
        // The callback holds the banner itself, so it is removed even when the display is already
        // gone.
        banner->removeSelf();
        // After two calls for the same banner, the second callback finds another banner or none
        // and stops here, so the queue does not advance twice.
        if (!self || self->notification_ != banner) return;
        // Clearing comes before the queue check; otherwise displayAchievement would still see a
        // banner and put the dequeued achievement at the back of the queue.
        self->notification_.reset();
        self->checkAchievementsQueue();
    });
}

TablePtr QVAchievementsDisplay::dequeueAchievement() {
    if (queue_.empty()) return nullptr;
    TablePtr oldest = queue_.front();
    queue_.pop_front();
    return oldest;
}

// Takes one achievement at most. The next one waits for that banner's own slide out to end.
void QVAchievementsDisplay::checkAchievementsQueue() {
    if (TablePtr next = dequeueAchievement()) displayAchievement(next);
}

void QVAchievementsDisplay::animate(const engine::DisplayObjectPtr& object, const std::string& id,
                                    const TablePtr& animation, std::function<void()> callback) {
    // A missing animation or another kind moves nothing but still runs the callback, since the
    // show, hide and queue steps depend on it.
    if (!animation || animation->get("animationType") != Value(kAchievementsDisplayAnimationTypeMove)) {
        if (callback) callback();
        return;
    }
    const Value onComplete = animation->get("onComplete");
    auto params = Table::of({{"x", animation->get("x")},
                             {"y", animation->get("y")},
                             {"time", animation->get("animationTime").numberOr(0)},
                             {"delay", animation->get("animationDelay").numberOr(0)},
                             {"transition", "linear"},
                             {"onStart", animation->get("onStart")},
                             {"onComplete", Value([onComplete, callback](const Args& args) -> Args {
                                  // The caller's handler runs first, so at the end of a slide out
                                  // it is called before the banner is removed.
                                  if (onComplete.isFunction()) onComplete.call(args);
                                  if (callback) callback();
                                  return {};
                              })}});
    startTransition(id, QVTransitionImproved::to(Value(object), params));
}

// A name or number is looked up in the stylesheet's category, and a table found there wins.
// Otherwise a style that is itself a table is used, and anything else gives null, on which the
// callers hand the original value to QVStyle: boxStyle 1 without a stylesheet reaches newBox as
// the number 1.
TablePtr QVAchievementsDisplay::resolveStyle(const char* category, const Value& style) const {
    const Value sheet = params_->get("stylesheet");
    if (!sheet.isNil()) {
        const TablePtr styles = QVStyle::getStyleSheet(sheet, category);
        if (styles && (style.isString() || style.isNumber())) {
            const Value named = styles->get(style);
            if (named.isTable()) return named.asTable();
        }
    }
    return style.tableOr();
}

// The prefix builds the keys for both records: "title" reads titleLabel, title and titleOptions
// from the info, and titleStyle, titleXOffset and the like from the parameters. Null means the
// info has no such text, and the banner goes without it.
engine::DisplayObjectPtr QVAchievementsDisplay::newLabel(const TablePtr& info, const char* prefix) {
    const std::string p = prefix;
    Value label = info->get(p + "Label");
    if (label.isNil()) label = info->get(p);
    if (label.isNil()) return nullptr;
    const TablePtr localised =
        QVI18n::shared().lt("Text", Table::of({{"label", label}, {"labelOptions", info->get(p + "Options")}}));
    const Value styleParam = params_->get(p + "Style");
    const TablePtr style = resolveStyle("text", styleParam);
    double anchorX = params_->get(p + "AnchorX").numberOr(0.5);
    double anchorY = params_->get(p + "AnchorY").numberOr(0.5);
    // A reference point, when given, replaces both anchors.
    if (const Value point = params_->get(p + "ReferencePoint"); !point.isNil())
        std::tie(anchorX, anchorY) = convertReferencePointConstantsToAnchor(point);
    auto textParams = Table::of({{"style", style ? Value(style) : styleParam},
                                 {"label", localised->get("label")},
                                 {"x", params_->get(p + "XOffset").numberOr(0)},
                                 {"y", params_->get(p + "YOffset").numberOr(0)},
                                 {"width", params_->get(p + "Width")},
                                 {"height", params_->get(p + "Height")},
                                 {"align", params_->get(p + "Align")},
                                 {"anchorX", anchorX},
                                 {"anchorY", anchorY}});
    return QVStyle::newText(textParams);
}

engine::GroupPtr QVAchievementsDisplay::newNotificationForAchievement(const TablePtr& achievement) {
    const TablePtr info = achievement ? achievement->get("info").tableOr() : nullptr;
    // Checked before anything is built, because both labels and the image are read from the info.
    if (!info) raiseError("QVAchievementsDisplay", "newNotificationForAchievement", "the achievement has no info");
    const Value boxStyle = params_->get("boxStyle");
    const TablePtr resolved = resolveStyle("box", boxStyle);
    auto box = QVStyle::newBox(Table::of({{"style", resolved ? Value(resolved) : boxStyle},
                                          {"width", params_->get("boxWidth")},
                                          {"height", params_->get("boxHeight")}}));
    // Texts and picture get a group of their own, so that the anchors and offsets below place them
    // together within the box.
    auto content = engine::newGroup();
    if (auto title = newLabel(info, "title")) content->insert(title);
    if (auto description = newLabel(info, "description")) content->insert(description);
    if (const Value image = info->get("image"); !image.isNil()) {
        // An image that yields no picture is left out, and the banner is still made.
        if (auto picture = QVStyle::newImage(image)) {
            picture->setX(params_->get("imageXOffset").numberOr(0));
            picture->setY(params_->get("imageYOffset").numberOr(0));
            content->insert(picture);
        }
    }
    double anchorX = params_->get("anchorX").numberOr(0.5);
    double anchorY = params_->get("anchorY").numberOr(0.5);
    if (const Value point = params_->get("referencePoint"); !point.isNil())
        std::tie(anchorX, anchorY) = convertReferencePointConstantsToAnchor(point);
    content->setAnchorChildren(true);
    content->setAnchorX(anchorX);
    content->setAnchorY(anchorY);
    content->setX(params_->get("notificationXOffset").numberOr(0));
    content->setY(params_->get("notificationYOffset").numberOr(0));
    // The content's position counts from the box, so when displayAchievement places and moves the
    // box, everything in it follows.
    box->insert(content);
    return box;
}

} // namespace qv
