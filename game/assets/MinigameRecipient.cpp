#include "game/assets/MinigameRecipient.hpp"

#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
constexpr const char* kRecipientsPath = "assets.MinigameRecipients.";
constexpr const char* kRecipientsFolder = "assets/MinigameRecipients/";
} // namespace

std::shared_ptr<MinigameRecipient> MinigameRecipient::new_(const TablePtr& given) {
    TablePtr params = given ? given : Table::of({{"name", kDefaultName}});
    const std::string name = params->get("name").stringOr(kDefaultName);

    auto group = std::make_shared<MinigameRecipient>();
    engine::insertIntoParentOrStage(nullptr, group);
    group->recipient = qv::QVStyle::newImage(Value(Table::of({{"name", name},
                                                               {"imageSheet", std::string(kRecipientsFolder) + name + "-sheet.png"},
                                                               {"sheetInfo", std::string(kRecipientsPath) + name + "-sheet"}})));
    group->insert(group->recipient);
    group->recipient->setAnchorY(1);
    group->xOffset = name.find("pan") != std::string::npos ? 50 : 0;
    group->recipient->setPosition(params->get("x").numberOr(qv::centerX() + group->xOffset),
                                  params->get("y").numberOr(qv::centerY() + 130));
    return group;
}

Value MinigameRecipient::get(std::string_view key) const {
    if (key == "recipient") return Value(recipient);
    if (key == "xOffset") return Value(xOffset);
    return engine::Group::get(key);
}

} // namespace game
