/*
 * Builds a framed box that asks the user to rate, with a message and a row of up to three buttons.
 * new_ combines three sources: the remote table checked by remoteSlot, the rateAlert table and the
 * stylesheet; remote texts win over those of rateAlert. The buttons and the back key all end in
 * answer, which reports the choice to analytics and to the interaction manager's notification
 * centre and then leaves the stack. The frame's start and stop hooks announce when the box appears
 * and goes. The remote slot is shared by all rating boxes, while the rest of the state belongs to
 * one box.
 */
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "engine/display/Text.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVContents/QVRemoteTableSlot.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVText.hpp"

#include <vector>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kRemoteTable = "QVContentRatingConfig";
// kRowY is the centre line of the first button, below the box centre; kGap separates neighbours
// when the stylesheet gives no offset.
constexpr double kBoxWidth = 320, kMessageWidth = 300, kRowY = 28, kGap = 5;
// The message's lines, about its place 23 above the box centre: from the face's top edge to the
// buttons' top, a few units clear of each.
constexpr double kMessageHeight = 56;
// The middle strip is 320 - 2 * 44 = 232 wide and reaches from -116 to 116, while the left end, 46
// wide, reaches from -160 to -114. The overlap of 2 on each side keeps a seam from showing, so
// kInset must stay below kEndWidth.
constexpr double kInset = 44, kEndWidth = 46, kTileHeight = 114;

/// The descriptor of the rating box's tiles sheet "QVContentRatingTiles-sheet".
TablePtr tilesSheetInfo() {
    return QVContentBoxParts::sheetInfo(
        {{"box_quivanesimple_center", 54, 2, 44, 114}, {"box_quivanesimple_left", 2, 2, 46, 114}}, 100, 118);
}

// The remote table with its fields checked: a field of another form is dropped with an error hit.
QVRemoteTableSlot& remoteSlot() {
    // One slot for the whole run, created on first use. Its check copies a field into `checked`
    // only when the form fits, and judges each field separately, so a malformed "texts" does not
    // cost a good "buttonsOrder".
    static QVRemoteTableSlot slot("QVContentRating", kRemoteTable,
                                  [](const TablePtr& remote, const TablePtr& checked,
                                     const QVRemoteTableSlot::Refusal& refuse) {
        // Wants a list made of strings only, which lets new_ call asString on the entries without
        // testing them. Unknown button ids pass here and are skipped in new_.
        if (Value order = remote->get("buttonsOrder"); !order.isNil()) {
            bool ok = order.isTable() && order.asTable()->isList();
            if (ok)
                for (const auto& [k, v] : *order.asTable()) ok = ok && v.isString();
            if (ok) checked->set("buttonsOrder", order);
            else refuse("buttonsOrder");
        }
        // Any string is accepted; one that names no button is treated as "later" by answer.
        if (Value back = remote->get("backKeyClosure"); !back.isNil()) {
            if (back.isString()) checked->set("backKeyClosure", back);
            else refuse("backKeyClosure");
        }
        // A single value that is not a string refuses the whole table, and all texts then come
        // from rateAlert.
        if (Value texts = remote->get("texts"); !texts.isNil()) {
            bool ok = texts.isTable();
            if (ok)
                for (const auto& [k, v] : *texts.asTable()) ok = ok && v.isString();
            if (ok) checked->set("texts", texts);
            else refuse("texts");
        }
    });
    return slot;
}

// The look of the two smaller buttons, and also the fallback for a button the stylesheet does not
// describe.
TablePtr shortButton() {
    return Table::of({{"defaultFrame", "bt_quivaneshort_notpressed"},
                      {"overFrame", "bt_quivaneshort_pressed"},
                      {"width", 86},
                      {"height", 38},
                      {"fontSize", 11}});
}

} // namespace

std::string QVContentRating::modulePath() {
    return configQV().libPath + "QVContents.QVContentRating.QVContentRating";
}

void QVContentRating::registerModule() {
    QVContentStack::registerContentModule<QVContentRating>(modulePath());
}

void QVContentRating::forgetRemoteConfig() {
    remoteSlot().forget();
}

// Has no "offsets" or "buttonScales", so with this stylesheet the row uses kGap, no vertical step
// and scale 1.
TablePtr QVContentRating::defaultStylesheet() {
    return Table::of({
        {"imageSheet", promptSheetFile()},
        {"tilesImageSheet", libraryFolder() + "QVAssets/QVContentRating/QVContentRatingTiles-sheet.png"},
        {"tilesSheetInfo", configQV().libPath + "QVAssets.QVContentRating.QVContentRatingTiles-sheet"},
        {"background", Value(Table::of({{"Default", Value(defaultBackground())}}))},
        {"text", Value(Table::of({{"Title", Value(Table::of({{"fontSize", 14}}))}}))},
        {"positions", Value(Table::of({{"Title", Value(Table::list({0, -23}))}}))},
        {"button", Value(Table::of({{kLater, Value(shortButton())},
                                    {kCancel, Value(shortButton())},
                                    {kRate, Value(Table::of({{"defaultFrame", "bt_quivanelong_notpressed"},
                                                             {"overFrame", "bt_quivanelong_pressed"},
                                                             {"width", 110},
                                                             {"height", 38},
                                                             {"fontSize", 15}}))}}))},
        {"sound", Value(defaultSound())},
    });
}

// Assembles the box from top to bottom: texts and settings, frame, face, message, then the
// buttons, which are first created and measured and only afterwards positioned as a centred row.
std::shared_ptr<QVContentRating> QVContentRating::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    TablePtr rateAlert = params->get("rateAlert").tableOr();
    if (!rateAlert) {
        rateAlert = require(configQV().libConfigPath + "QVRatingConfig").tableOr(Table::make());
        // Written back into the caller's own table when one was given, so a later box opened with
        // the same params reuses this rateAlert and does not load the config module.
        params->set("rateAlert", Value(rateAlert));
    }
    TablePtr stylesheet = resolveStylesheet(params->get("stylesheet"));
    if (!stylesheet) stylesheet = defaultStylesheet();

    const TablePtr remote = remoteSlot().get();
    const TablePtr remoteTexts = remote->get("texts").tableOr(Table::make());
    // Looks up one text at a time, so a remote table with just "message" changes the message and
    // leaves the button labels to rateAlert. The result is nil when neither has the key.
    auto text = [&](const char* key) {
        Value v = remoteTexts->get(key);
        if (v.isNil()) v = rateAlert->get(key);
        return v;
    };

    auto content = std::make_shared<QVContentRating>();
    content->params = params;
    // Without a remote setting the back key counts as the "later" button.
    content->backKeyClosure = remote->get("backKeyClosure").stringOr(kLater);
    buildFrame(content, stylesheet, FrameStyle{true, false});

    // The box's face from the tiles sheet, one picture of three pieces: the left end, the middle
    // strip across the box between the insets, and the left end mirrored for the right.
    const engine::ImageSheetPtr tiles = loadSheet(stylesheet->get("tilesImageSheet"), tilesSheetInfo());
    auto face = std::make_shared<engine::Group>();
    // The middle goes in first, so the two ends are drawn over its edges.
    face->insert(sheetPicture(tiles, "box_quivanesimple_center", kBoxWidth - 2 * kInset, kTileHeight));
    for (const double side : {-1.0, 1.0}) {
        DisplayObjectPtr end = sheetPicture(tiles, "box_quivanesimple_left", kEndWidth, kTileHeight);
        end->setPosition(side * (kBoxWidth - kEndWidth) / 2, 0);
        // For the left side (-1) the scale is 1 and the piece stays as it is; for the right side
        // (1) it is -1, which mirrors it.
        end->setXScale(-side);
        face->insert(end);
    }
    content->boxGroup->insert(face);
    const TablePtr titleStyle = stylesheet->get("text")["Title"].tableOr(Table::make());
    content->title = engine::makeText(Table::of({{"text", localizedText(text("message"))},
                                                 {"width", kMessageWidth},
                                                 {"align", "center"},
                                                 {"fontSize", titleStyle->get("fontSize").numberOr(14)}}));
    content->boxGroup->insert(content->title);
    blackText(content->title);
    const TablePtr at = stylesheet->get("positions")["Title"].tableOr();
    content->title->setPosition(at ? at->get(1).numberOr(0) : 0, at ? at->get(2).numberOr(-23) : -23);
    // A long message (a translation, a remote text) shrinks into the face above the buttons.
    QVText::shrinkToFit(*content->title, kMessageWidth, kMessageHeight);

    std::vector<std::string> order = {kLater, kCancel, kRate};
    if (const TablePtr remoteOrder = remote->get("buttonsOrder").tableOr()) {
        // The remote order replaces the default one entirely, so it can also leave buttons out: a
        // list of kRate and kLater shows two buttons, with kRate on the left.
        order.clear();
        for (const auto& [k, v] : *remoteOrder)
            order.push_back(v.asString());
    }
    const engine::ImageSheetPtr sheet = loadSheet(stylesheet->get("imageSheet"));
    const double gapX = stylesheet->get("offsets")["Buttons"]["x"].numberOr(kGap);
    const double gapY = stylesheet->get("offsets")["Buttons"]["y"].numberOr(0);
    std::vector<std::pair<DisplayObjectPtr, double>> row;
    double width = 0;
    std::weak_ptr<QVContentRating> weak = content;
    for (const std::string& id : order) {
        // Ids other than the three known ones are passed over, since the remote check tests only
        // that they are strings.
        if (id != kLater && id != kCancel && id != kRate) continue;
        const Value label = text(id.c_str());
        // A button without a text is left out, so dropping its key from both text sources hides
        // it. An id listed twice gets one button, at its first place.
        if (!label.isString() || content->buttons.count(id)) continue;
        const TablePtr look = stylesheet->get("button")[id].tableOr(shortButton());
        const double scale = stylesheet->get("buttonScales")[id].numberOr(1);
        // The content keeps its buttons, so the handler holds the content weakly to avoid a cycle
        // of owners.
        DisplayObjectPtr button = content->newFrameButton(sheet, look, localizedText(label), [weak, id] {
            if (auto self = weak.lock()) self->answer(id);
        });
        button->setXScale(scale);
        button->setYScale(scale);
        content->boxGroup->insert(button);
        content->buttons[id] = button;
        // The scaled width is what counts for the layout; the row would overlap or spread if the
        // scale above were applied to the picture alone.
        const double w = look->get("width").numberOr(86) * scale;
        // The gap is added before every button but the first, so the total has no gap at its ends
        // and the row centres exactly.
        if (!row.empty()) width += gapX;
        row.emplace_back(button, w);
        width += w;
    }
    // With the default looks the row is 86 + 5 + 86 + 5 + 110 = 292 wide and starts at -146, which
    // puts the button centres at -103, -12 and 91.
    double x = -width / 2;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // A vertical offset adds up along the row: with 4 the buttons stand at 28, 32 and 36.
        row[i].first->setPosition(x + row[i].second / 2, kRowY + gapY * double(i));
        x += row[i].second + gapX;
    }
    return content;
}

// Handles one choice and closes the box; once the content is inactive a further press reports
// nothing. Any value other than kRate and kCancel, including an unknown backKeyClosure, falls into
// the "later" branch.
void QVContentRating::answer(const std::string& button) {
    if (!active) return;
    if (button == kRate) {
        const bool rated = QVRate::rate();
        sendEventHit("QV-General", "Rating", "Ok");
        // The "Ok" hit goes out whatever rate() returned, but listeners hear of an accepted rating
        // only when it returned true. The box leaves in both cases.
        if (rated) QVInteractionManager::notificationCenter().notify(Value("acceptedRating"), {Value(true)});
    } else if (button == kCancel) {
        QVInteractionManager::notificationCenter().notify(Value("refusedRating"), {Value(true)});
        sendEventHit("QV-General", "Rating", "Never");
    } else {
        sendEventHit("QV-General", "Rating", "Later");
        QVInteractionManager::notificationCenter().notify(Value("delayedRating"), {Value(true)});
    }
    leave(nullptr);
}

// Goes through press, so the back key is subject to the frame's checks before it acts as the
// button named by backKeyClosure.
void QVContentRating::onBackKey() {
    press([this] { answer(backKeyClosure); });
}

void QVContentRating::onFrameStart() {
    QVNotification::shared().notify(Value(Table::list({"QVContents", "QVRating", "start"})));
    // Read once, so both notifications below carry the same time.
    const double now = engine::wallclock::socketTime();
    QVInteractionManager::notificationCenter().notify(Value("displayedRateDialogue"), {Value(now)});
    QVInteractionManager::notificationCenter().notify(Value("displayedFeedbackContent"), {Value(now)});
}

// The counterpart of the "start" notice in onFrameStart; listeners that pair the two depend on the
// first two names being the same in both.
void QVContentRating::onFrameStop() {
    QVNotification::shared().notify(Value(Table::list({"QVContents", "QVRating", "stop"})));
}

} // namespace qv
