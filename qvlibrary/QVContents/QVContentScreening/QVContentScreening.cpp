/*
 * Builds the star question popup and carries out its answer. new_ settles the stylesheet, title
 * and stars, then lays out the box; onFrameStart sets the unselected state through selectIndex,
 * which a star touch calls again with its own index. later and vote both close the screen, and
 * vote hands the chosen star's action to runAction once the screen has left. The two default
 * action records live in one program-wide store that new_ also writes into, so they outlast a
 * single screen and stay until forgetRemoteConfig.
 */
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"

#include "engine/display/Text.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVRemoteTableSlot.hpp"
#include "qvlibrary/QVFeedbackDialogue.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVText.hpp"

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kRemoteTable = "QVContentScreeningConfig";
constexpr double kStarSize = 40;
// The title's lines about their place 60 above the box centre: clear of the box's top edge and
// of the star row; the star label keeps this far from the box's sides.
constexpr double kTitleHeight = 44, kStarTextInset = 14;

// Both records are made on first use and handed out again after that, so stars that use the same
// one point at one table, and a change to its params reaches all of them.
struct Shared {
    TablePtr rateAction, thankAction;
};

Shared& shared() {
    static Shared s;
    return s;
}

// The checker puts into `checked` only the fields that pass, so new_ can read the result without
// testing forms again. A refused field stays absent there and the next source takes over.
QVRemoteTableSlot& remoteSlot() {
    static QVRemoteTableSlot slot("QVContentScreening", kRemoteTable,
                                  [](const TablePtr& remote, const TablePtr& checked,
                                     const QVRemoteTableSlot::Refusal& refuse) {
        if (Value message = remote->get("message"); !message.isNil()) {
            if (message.isString()) checked->set("message", message);
            else refuse("message");
        }
        if (Value list = remote->get("starsConfig"); !list.isNil()) {
            // One bad entry refuses the whole list: a table followed by a plain string fails on
            // the second entry and nothing is kept. new_ relies on this when it reads each remote
            // entry without a null test. An empty list is refused as well.
            bool ok = list.isTable() && list.asTable()->isList() && !list.asTable()->empty();
            if (ok)
                for (const auto& [k, v] : *list.asTable()) ok = ok && v.isTable();
            if (ok) checked->set("starsConfig", list);
            else refuse("starsConfig");
        }
    });
    return slot;
}

void notifyRefusedFeedback() {
    QVInteractionManager::notificationCenter().notify(Value("refusedFeedback"));
}

TablePtr makeRateAction() {
    return Table::of({{"config", QVContentRating::modulePath()},
                      {"params", Value(Table::of({{"rateAlert", require(configQV().libConfigPath + "QVRatingConfig")},
                                                  {"errorAlert", Value(Table::of({{"title", "QVRating Default Rate Error Title"},
                                                                                  {"message", "QVRating Default Rate Error Message"},
                                                                                  {"button", "QVRating Default Rate Error Confirm"}}))}}))},
                      {"passContentStack", true}});
}

// This record has no passContentStack and no contentStack in its params, so runAction hands it to
// QVFeedbackDialogue. The button at key 1 and `cancel` share one closure, so both ways out report
// the same.
TablePtr makeThankAction() {
    const Value thanks = Value([](const Args&) {
        notifyRefusedFeedback();
        return Args{};
    });
    const std::string appName = QVBuildSettingsInfo::get()["appName"].stringOr("");
    // The app name is localised first and then put into the localised message. The finished string
    // is kept in the shared record, so it holds the language of the first use until
    // forgetRemoteConfig.
    const std::string message =
        localizedText(Value("QVFeedback Default Thanks Dialogue Message"), Table::of({{"appName", localizedText(Value(appName))}}));
    return Table::of(
        {{"config", QVFeedbackDialogue::modulePath()},
         {"params", Value(Table::of({{"title", "QVFeedback Default Thanks Dialogue Title"},
                                     {"message", message},
                                     {"actions", Value(Table::of({{1, Value(Table::of({{"buttonLabel", "QVFeedback Default Thanks Dialogue Confirm"},
                                                                                       {"config", thanks}}))},
                                                                  {"cancel", Value(Table::of({{"config", thanks}}))}}))}}))}});
}

TablePtr buttonLook(const char* released, double w, double h) {
    return Table::of({{"defaultFrame", released}, {"width", w}, {"height", h}, {"fontSize", 15}});
}

// The rating screen's stylesheet in a star list: the first record action aimed at the rating
// screen that carries one.
Value rateStylesheetOf(const TablePtr& stars) {
    if (!stars) return {};
    for (std::size_t i = 1; i <= stars->length(); ++i) {
        const TablePtr action = stars->get(double(i))["action"].tableOr();
        if (action && action->get("config") == Value(QVContentRating::modulePath())) {
            const Value sheet = action->get("params")["stylesheet"];
            if (!sheet.isNil()) return sheet;
        }
    }
    return {};
}

} // namespace

std::string QVContentScreening::modulePath() {
    return configQV().libPath + "QVContents.QVContentScreening.QVContentScreening";
}

void QVContentScreening::registerModule() {
    QVContentStack::registerContentModule<QVContentScreening>(modulePath());
}

TablePtr QVContentScreening::rateAction() {
    auto& s = shared();
    if (!s.rateAction) s.rateAction = makeRateAction();
    return s.rateAction;
}

TablePtr QVContentScreening::thankAction() {
    auto& s = shared();
    if (!s.thankAction) s.thankAction = makeThankAction();
    return s.thankAction;
}

Value QVContentScreening::directRate() {
    return Value([](const Args&) {
        if (QVRate::rate()) QVInteractionManager::notificationCenter().notify(Value("acceptedRating"), {Value(true)});
        return Args{};
    });
}

// The action records are dropped along with the remote table because new_ may have written a
// stylesheet into their params; the next screen starts from newly made ones.
void QVContentScreening::forgetRemoteConfig() {
    remoteSlot().forget();
    shared() = Shared{};
}

TablePtr QVContentScreening::defaultStylesheet() {
    return Table::of({
        {"imageSheet", promptSheetFile()},
        {"sheetInfo", configQV().libPath + "QVAssets.QVContentFeedback.QVContentFeedback-sheet"},
        {"background", Value(Table::of({{"Default", Value(defaultBackground())}}))},
        {"text", Value(Table::of({{"Title", Value(Table::of({{"fontSize", 12}}))}, {"Stars", Value(Table::of({{"fontSize", 15}}))}}))},
        {"button", Value(Table::of({{"Later", Value(buttonLook("bt_quivaneshort_notpressed", 86, 38))},
                                    {"ConfirmEnabled", Value(buttonLook("bt_quivanelong_notpressed", 110, 38))},
                                    {"ConfirmDisabled", Value(buttonLook("bt_quivanelong_pressed", 110, 38))}}))},
        {"positions", Value(Table::of({{"Title", Value(Table::list({0, -60}))},
                                       {"Stars", Value(Table::list({0, -15}))},
                                       {"StarsText", Value(Table::list({0, 17}))},
                                       {"LaterButton", Value(Table::list({-65, 53}))},
                                       {"ConfirmButton", Value(Table::list({65, 53}))}}))},
        {"offsets", Value(Table::of({{"Stars", Value(Table::list({40, 0}))}}))},
        {"sound", Value(defaultSound())},
    });
}

TablePtr QVContentScreening::defaultData() {
    TablePtr stars = Table::make();
    for (int i = 1; i <= 5; ++i)
        stars->push(Value(Table::of({{"label", "QVFeedback Star" + std::to_string(i) + " Label"},
                                     {"action", Value(i <= 3 ? thankAction() : rateAction())}})));
    return Table::of({{"stylesheet", Value(defaultStylesheet())}, {"title", "QVFeedback Default Title"}, {"stars", Value(stars)}});
}

std::shared_ptr<QVContentScreening> QVContentScreening::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr defaults = defaultData();
    const TablePtr remote = remoteSlot().get();
    // A caller's stylesheet replaces the default one as a whole. What it leaves out falls to the
    // fixed numbers at each read below, not to defaultStylesheet.
    TablePtr stylesheet = resolveStylesheet(params->get("stylesheet"));
    if (!stylesheet) stylesheet = defaults->get("stylesheet").tableOr();
    // The remote message wins over the caller's title, and the default text comes last. Only nil
    // moves on to the next source, so an empty title from the caller counts as given.
    Value titleText = remote->get("message");
    if (titleText.isNil()) titleText = params->get("title");
    if (titleText.isNil()) titleText = defaults->get("title");
    TablePtr stars = params->get("stars").tableOr();
    if (!stars) stars = defaults->get("stars").tableOr();
    // The remote list decides the number of stars: three remote entries over five local ones give
    // three stars. The local entry at the same position fills in a label or action the remote one
    // leaves out; past the end of the local list, what is missing stays nil.
    if (const TablePtr remoteStars = remote->get("starsConfig").tableOr()) {
        const Value sheet = rateStylesheetOf(stars);
        TablePtr merged = Table::make();
        for (std::size_t i = 1; i <= remoteStars->length(); ++i) {
            const TablePtr entry = remoteStars->get(double(i)).tableOr();
            const TablePtr local = stars->get(double(i)).tableOr(Table::make());
            Value label = entry->get("label");
            if (label.isNil()) label = local->get("label");
            Value action;
            const Value named = entry->get("action");
            if (named == Value("rateAction") || named == Value("thankAction")) {
                TablePtr shared = named == Value("rateAction") ? rateAction() : thankAction();
                // A rating stylesheet found in the local list is carried over to the named record,
                // so a remote choice of actions keeps that look. The write goes into the shared
                // record and not into a copy.
                if (TablePtr p = shared->get("params").tableOr()) p->set("stylesheet", sheet);
                action = Value(shared);
            } else if (!named.isNil()) {
                // Any other value, of whatever type, rates directly; only a nil action falls back
                // to the local one.
                action = directRate();
            } else {
                action = local->get("action");
            }
            merged->push(Value(Table::of({{"label", label}, {"action", action}})));
        }
        stars = merged;
    }

    auto content = std::make_shared<QVContentScreening>();
    content->params = params;
    content->starsParams = stars;
    buildFrame(content, stylesheet, FrameStyle{});
    const engine::ImageSheetPtr sheet = loadSheet(stylesheet->get("imageSheet"));
    const TablePtr positions = stylesheet->get("positions").tableOr(Table::make());
    auto place = [&](const DisplayObjectPtr& object, const char* key) {
        if (const TablePtr at = positions->get(key).tableOr()) object->setPosition(at->get(1).numberOr(0), at->get(2).numberOr(0));
    };

    const TablePtr boxParams = stylesheet->get("boxParams").tableOr();
    // A stylesheet with boxParams gets its own box size or 320 by 220, one without gets 314 by
    // 184. The title's width follows: 320 - 30 = 290 in the first case, a fixed 200 in the second.
    const double boxWidth = boxParams ? boxParams->get("width").numberOr(320) : 314;
    content->boxGroup->insert(sheetPicture(sheet, "box_rating", boxWidth, boxParams ? boxParams->get("height").numberOr(220) : 184));
    content->title = engine::makeText(Table::of({{"text", localizedText(titleText)},
                                                 {"width", boxParams ? boxWidth - 30 : 200},
                                                 {"align", "center"},
                                                 {"fontSize", stylesheet->get("text")["Title"]["fontSize"].numberOr(12)}}));
    blackText(content->title);
    content->boxGroup->insert(content->title);
    place(content->title, "Title");
    // A long title (a translation, the remote message) shrinks into its lines above the stars.
    if (content->title) QVText::shrinkToFit(*content->title, boxParams ? boxWidth - 30 : 200, kTitleHeight);

    auto row = std::make_shared<engine::Group>();
    content->boxGroup->insert(row);
    place(row, "Stars");
    const double stepX = stylesheet->get("offsets")["Stars"][1].numberOr(40);
    const double stepY = stylesheet->get("offsets")["Stars"][2].numberOr(0);
    const std::size_t count = stars->length();
    // The handlers below hold the screen weakly. The screen owns the stars and buttons that own
    // the handlers, so a strong pointer would close a ring that is never freed.
    std::weak_ptr<QVContentScreening> weak = content;
    // With five stars and a step of 40 the offsets are -80, -40, 0, 40 and 80; with four they are
    // -60, -20, 20 and 60. The same factor scales stepY, so a value other than 0 slants the row.
    // Without stars the body never runs, so count - 1 is not taken from 0.
    for (std::size_t i = 1; i <= count; ++i) {
        Star star;
        star.index = int(i);
        auto group = std::make_shared<engine::Group>();
        // The lit and unlit pictures share one spot, and both get the touch listener because
        // selectIndex leaves just one of them visible.
        star.off = sheetPicture(sheet, "ratingstar_off", kStarSize, kStarSize);
        star.on = sheetPicture(sheet, "ratingstar_on", kStarSize, kStarSize);
        group->insert(star.off);
        group->insert(star.on);
        // Centred on the row's children.
        group->setPosition((double(i) - 1 - double(count - 1) / 2) * stepX, (double(i) - 1 - double(count - 1) / 2) * stepY);
        row->insert(group);
        star.group = group;
        const int index = star.index;
        const Value touch = Value([weak, index](const Args&) {
            if (auto self = weak.lock())
                if (self->active) self->selectIndex(index);
            return Args{Value(true)};
        });
        star.on->addEventListener("touch", touch);
        star.off->addEventListener("touch", touch);
        content->stars.push_back(star);
    }

    content->starTextSize = stylesheet->get("text")["Stars"]["fontSize"].numberOr(15);
    content->starTextWidth = boxWidth - 2 * kStarTextInset;
    content->starText = engine::makeText(Table::of({{"text", ""}, {"align", "center"}, {"fontSize", content->starTextSize}}));
    blackText(content->starText);
    content->boxGroup->insert(content->starText);
    place(content->starText, "StarsText");

    const TablePtr buttons = stylesheet->get("button").tableOr(Table::make());
    content->laterButton = content->newFrameButton(sheet, buttons->get("Later").tableOr(buttonLook("", 86, 38)),
                                                   localizedText(Value("QVFeedback Later")), [weak] {
                                                       if (auto self = weak.lock()) self->later();
                                                   });
    content->boxGroup->insert(content->laterButton);
    place(content->laterButton, "LaterButton");
    const std::string vote = localizedText(Value("QVFeedback Vote"));
    // Both Vote buttons take the same place and selectIndex shows one of them. This one has an
    // empty action, so pressing it before a star is chosen does not reach vote.
    content->confirmDisabled = content->newFrameButton(sheet, buttons->get("ConfirmDisabled").tableOr(buttonLook("", 110, 38)), vote, [] {});
    content->confirmButton = content->newFrameButton(sheet, buttons->get("ConfirmEnabled").tableOr(buttonLook("", 110, 38)), vote, [weak] {
        if (auto self = weak.lock()) self->vote();
    });
    for (const auto& b : {content->confirmDisabled, content->confirmButton}) {
        content->boxGroup->insert(b);
        place(b, "ConfirmButton");
    }
    for (Star& star : content->stars)
        star.on->setVisible(true);
    content->confirmButton->setVisible(false);
    return content;
}

// Works from n alone, so the order of earlier touches does not matter: for n = 3, stars 1 to 3
// show the lit picture, 4 and 5 the unlit one. With 0 no star is lit, Vote is disabled and the
// label keeps its text.
void QVContentScreening::selectIndex(int n) {
    for (Star& star : stars) {
        star.on->setVisible(star.index <= n);
        star.off->setVisible(star.index > n);
    }
    if (const TablePtr entry = starsParams->get(double(n)).tableOr(); entry && n > 0) {
        // Each label at the style's size, lowered when it would run out of the box.
        starText->set("text", Value(localizedText(entry->get("label"))));
        // The label object is reused, and shrinkToFit may have lowered its size for an earlier,
        // longer text. Without this reset a short label would stay small.
        starText->set("fontSize", Value(starTextSize));
        QVText::shrinkToFit(*starText, starTextWidth);
    }
    confirmButton->setVisible(n > 0);
    confirmDisabled->setVisible(n <= 0);
    selectedIndex = n;
}

void QVContentScreening::later() {
    if (!active) return;
    QVInteractionManager::notificationCenter().notify(Value("cancelFeedback"));
    leave(nullptr);
    logEvent("qv_feedback_vote", Table::of({{"qv_feedback_action", "cancel"}}));
    sendEventHit("QV-General", "Feedback", "Later");
}

void QVContentScreening::onBackKey() {
    press([this] { later(); });
}

void QVContentScreening::vote() {
    // A vote needs an active screen and a chosen star; 0 means none, as the star entries count
    // from 1.
    if (!active || selectedIndex <= 0) return;
    // Read while the screen still exists: the callback given to leave captures this value and not
    // `this`.
    const Value action = starsParams->get(double(selectedIndex))["action"];
    QVInteractionManager::notificationCenter().notify(Value("acceptedFeedback"));
    logEvent("qv_feedback_vote", Table::of({{"qv_feedback_stars", selectedIndex}, {"qv_feedback_action", "review"}}));
    sendEventHit("QV-General", "Feedback", "Confirm", Value(selectedIndex));
    // The screen is off its stack (and may be gone) when the action runs.
    std::weak_ptr<QVContentStack> stack = contentStack;
    leave([action, stack] { runAction(action, stack); });
}

void QVContentScreening::runAction(const Value& action, const std::weak_ptr<QVContentStack>& ownStack) {
    if (action.isFunction()) {
        action.call({});
        return;
    }
    const TablePtr record = action.tableOr();
    // A nil action ends here, as can come from a remote entry with neither an action nor a local
    // counterpart. The vote has been reported by then and nothing opens.
    if (!record) return;
    const Value config = record->get("config");
    const TablePtr actionParams = record->get("params").tableOr(Table::make());
    QVContentStackPtr stack;
    // passContentStack settles the choice. If it is set but the stack has been destroyed, lock
    // gives null, the contentStack in the params is not looked at, and the record goes to
    // QVFeedbackDialogue.
    if (record->get("passContentStack").truthy()) stack = ownStack.lock();
    else if (Value s = actionParams->get("contentStack"); s.isObject())
        stack = std::dynamic_pointer_cast<QVContentStack>(s.asObject());
    if (stack) {
        stack->pushContentAndStart(config, {Value(actionParams)});
        return;
    }
    QVFeedbackDialogue::runAction(Table::of({{"config", config}, {"params", Value(actionParams)}}));
}

void QVContentScreening::onFrameStart() {
    // new_ leaves the lit pictures visible, so this call is what makes the screen begin with no
    // star chosen and Vote disabled.
    selectIndex(0);
    QVNotification::shared().notify(Value(Table::list({"QVContents", "QVScreening", "start"})));
    const double now = engine::wallclock::socketTime();
    QVInteractionManager::notificationCenter().notify(Value("displayedRateDialogue"), {Value(now)});
    QVInteractionManager::notificationCenter().notify(Value("displayedFeedbackContent"), {Value(now)});
}

void QVContentScreening::onFrameStop() {
    QVNotification::shared().notify(Value(Table::list({"QVContents", "QVScreening", "stop"})));
}

} // namespace qv
