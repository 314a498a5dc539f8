/*
 * Builds the rank-info and rank-up popups and picks their texts from the rank. Both new_ functions
 * make the frame, let buildCommon place the box, badge and Ok button, then lay out their own texts
 * from the half height it returns. Last they lift the button to the front, since it was inserted
 * before those texts. Ok and the back key end in PopupRank::close.
 */
#include "game/Screens/Popups/PopupRank.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <cstdio>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kMasterRank = "S";

// A missing or non-string rank becomes an empty string, which is not the master rank and so gets
// the ordinary texts.
std::string rankOf(const TablePtr& params) {
    const Value rank = params->get("rank");
    return rank.isString() ? rank.asString() : "";
}

} // namespace

double PopupRank::buildCommon(const TablePtr& params, double badgeY) {
    const double width = params->get("boxWidth").numberOr(kDefaultBoxSize);
    const double height = params->get("boxHeight").numberOr(kDefaultBoxSize);
    onFinish = params->get("onFinish");
    box = GeneralStyle::box("Default", width, height);
    contentGroup->insert(box);
    // The badge stays null when badgeParams is no table or the image cannot be made; callers must
    // check it before measuring.
    if (params->get("badgeParams").isTable()) {
        badge = qv::QVStyle::newImage(params->get("badgeParams"));
        if (badge) {
            badge->setPosition(0, badgeY);
            contentGroup->insert(badge);
        }
    }
    okButton =
        qv::QVStyle::newButton(Table::of({{"style", GeneralStylesheet::get()->get("button")["GreenButton"]},
                                          {"label", "Ok"},
                                          {"x", 0},
                                          {"y", height / 2 - 26},
                                          {"onRelease", closeButtonEventClosure}}));
    contentGroup->insert(okButton);
    // With the default height of 250 this is 125, which puts the Ok button above at 125 - 26 = 99.
    return height / 2;
}

void PopupRank::close() {
    // Keeps onFinish to one run: the popup turns inactive once closeButtonEvent reaches finish, so
    // a further tap or back key stops here.
    if (!active) return;
    if (onFinish.isFunction()) onFinish.call();
    closeButtonEvent();
}

std::string PopupRankInfo::advice(const std::string& rank) {
    // The master rank is handled before the position lookup, because there is no higher rank to
    // advise on.
    if (rank == kMasterRank) return "You are the Master of this recipe Book!";
    const int position = constants().rankPosition(rank);
    if (position == 0) return "Get 1 star on every recipe to raise rewards!";
    char text[96];
    // The number asked for is one above the rank's position: position 2 gives "Get 3 stars".
    // Position 0 was answered above to keep the singular "1 star".
    std::snprintf(text, sizeof text, "Get %d stars on every recipe to raise rewards!", position + 1);
    return text;
}

std::shared_ptr<PopupRankInfo> PopupRankInfo::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto popup = make<PopupRankInfo>();
    constexpr double badgeY = -35;
    const double half = popup->buildCommon(params, badgeY);
    popup->contentGroup->insert(
        GeneralStyle::text("PopupDescription", "You are currently rank:", {0, -half + 40, 200}));
    auto line = GeneralStyle::image("horizontal_line");
    line->setPosition(0, badgeY + 45);
    popup->contentGroup->insert(line);
    // The message follows the badge's lower edge: a badge 80 high gives -35 + 40 = 5 and a message
    // at 63. Without a badge the edge is taken as -35 and the message moves up to 23.
    const double badgeBottom = badgeY + (popup->badge ? popup->badge->contentBounds().height() / 2 : 0);
    popup->message =
        GeneralStyle::text("PopupDescription", advice(rankOf(params)), {0, badgeBottom + 58, 200});
    popup->contentGroup->insert(popup->message);
    popup->okButton->toFront();
    return popup;
}

std::string PopupRankUp::messageFor(const std::string& rank) {
    if (rank == kMasterRank) return "Now, you are the Master of this recipe Book!";
    return "You can now get a better Mastery Rank on all of this book's recipes!";
}

std::shared_ptr<PopupRankUp> PopupRankUp::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto popup = make<PopupRankUp>();
    constexpr double badgeY = -15;
    const double half = popup->buildCommon(params, badgeY);
    const Value title = params->get("title");
    // The upper part hangs from this value: for a half height of 125 the title is at -101, the
    // line at -86 and the heading at -66.
    const double titleY = -half + 24;
    popup->title =
        GeneralStyle::text("PopupTitle", title.isString() ? title.asString() : "", {0, titleY, 240});
    popup->contentGroup->insert(popup->title);
    auto line = GeneralStyle::image("horizontal_line");
    line->setPosition(0, titleY + 15);
    popup->contentGroup->insert(line);
    popup->contentGroup->insert(
        GeneralStyle::text("PopupDescription", "You archived rank:", {0, titleY + 35, 200}));
    // Here an 80 high badge ends at -15 + 40 = 25, so the message sits at 55; without a badge it
    // sits at 15.
    const double badgeBottom = badgeY + (popup->badge ? popup->badge->contentBounds().height() / 2 : 0);
    popup->message =
        GeneralStyle::text("PopupDescription2", messageFor(rankOf(params)), {0, badgeBottom + 30, 200});
    popup->contentGroup->insert(popup->message);
    popup->okButton->toFront();
    return popup;
}

void registerRankPopups(qv::ModuleRegistry& registry) {
    Popup::registerPopup(registry, "PopupRankInfo",
                         [](const TablePtr& params) { return PopupRankInfo::new_(params); });
    Popup::registerPopup(registry, "PopupRankUp",
                         [](const TablePtr& params) { return PopupRankUp::new_(params); });
}

} // namespace game
