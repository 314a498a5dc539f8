/*
 * Builds a minigame's recipient as a group holding one picture, can lay a contents picture over
 * it, and works out where its opening lies. The name picks the sheet, the frame and the recipient
 * shape, so new_ must store it before the other methods use it. The opening is computed from the
 * picture's current bounds on each request.
 */
#include "game/assets/MinigameRecipient.hpp"

#include "game/assets/RecipientShape.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
constexpr const char* kRecipientsPath = "assets.MinigameRecipients.";
constexpr const char* kRecipientsFolder = "assets/MinigameRecipients/";

Value frameSpec(const std::string& sheetName, const std::string& frame) {
    return Value(Table::of({{"name", frame},
                            {"imageSheet", std::string(kRecipientsFolder) + sheetName + "-sheet.png"},
                            {"sheetInfo", std::string(kRecipientsPath) + sheetName + "-sheet"}}));
}
} // namespace

std::shared_ptr<MinigameRecipient> MinigameRecipient::new_(const TablePtr& given) {
    TablePtr params = given ? given : Table::of({{"name", kDefaultName}});
    const std::string name = params->get("name").stringOr(kDefaultName);

    auto group = std::make_shared<MinigameRecipient>();
    group->name = name;
    engine::insertIntoParentOrStage(nullptr, group);
    group->recipient = qv::QVStyle::newImage(frameSpec(name, name));
    group->insert(group->recipient);
    group->recipient->setAnchorY(1);
    // Any name containing "pan" is shifted 50 right, such as "utensil_pangray". The field is set
    // even when the params give an x, though the shift then has no effect on the position.
    group->xOffset = name.find("pan") != std::string::npos ? 50 : 0;
    group->recipient->setPosition(params->get("x").numberOr(qv::centerX() + group->xOffset),
                                  params->get("y").numberOr(qv::centerY() + 130));
    return group;
}

engine::DisplayObjectPtr MinigameRecipient::showContents(const std::string& kind) {
    const std::string frame = name + "_" + kind;
    const TablePtr descriptor = qv::require(std::string(kRecipientsPath) + name + "-sheet").tableOr();
    // The frame is looked up before anything is removed, so a kind without a picture returns null
    // and leaves the contents already shown in place.
    if (!recipient || !descriptor || !qv::frameIndexOf(descriptor, frame)) return nullptr;
    if (contents) contents->removeSelf();
    contents = qv::QVStyle::newImage(frameSpec(name, frame));
    if (!contents) return nullptr;
    insert(contents);
    contents->setAnchorY(1);
    // The same bottom anchor and position as the recipient make the two pictures stand on one
    // line.
    contents->setPosition(recipient->x(), recipient->y());
    return contents;
}

double MinigameRecipient::openingShare(const std::string& name) {
    return recipientShape::openingShare(recipientShape::ofName(name));
}

engine::Bounds MinigameRecipient::openingOf(const engine::Bounds& picture, const std::string& name) {
    // The rim comes from the whole picture, not from the opening's part of it. For a picture 200
    // by 100 at the origin, a share of 0.4, a rim of 10 and an inset share of 0.5, the opening
    // runs from x 10 to 190 and y 5 to 35.
    const double rim = recipientShape::rimWidth(picture.width(), picture.height());
    engine::Bounds open = picture;
    open.yMax = picture.yMin + picture.height() * openingShare(name);
    open.xMin += rim;
    open.xMax -= rim;
    open.yMin += rim * recipientShape::rimInsetYShare;
    open.yMax -= rim * recipientShape::rimInsetYShare;
    return open;
}

engine::Bounds MinigameRecipient::opening() const {
    return recipient ? openingOf(recipient->contentBounds(), name) : engine::Bounds{};
}

Value MinigameRecipient::get(std::string_view key) const {
    if (key == "recipient") return Value(recipient);
    if (key == "xOffset") return Value(xOffset);
    return engine::Group::get(key);
}

} // namespace game
