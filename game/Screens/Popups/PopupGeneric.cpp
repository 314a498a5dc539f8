/*
 * Builds the generic message popup from a parameter record and runs its close. new_ makes the
 * frame first, then fills contentGroup with the box, title, content block and button; absent
 * parameters fall back to defaults, so a null or partial record still gives a popup. The Ok button
 * carries the frame's close closure, which leads back to close here.
 */
#include "game/Screens/Popups/PopupGeneric.hpp"

#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

qv::SkeletonButtonGroupPtr newPopupButton(const std::string& label, double textX, const Value& onRelease) {
    // The style goes in as a shallow copy, so a field set on the button's text record does not
    // reach the table textStyle gave out; a missing style becomes an empty record.
    TablePtr text = GeneralStyle::textStyle("Buttons").tableOr();
    return Utils::createSkellButton(Table::of({{"image", Value(GeneralStyle::imageSpec("btn_green"))},
                                               {"text", Value(text ? text->shallowCopy() : Table::make())},
                                               {"label", label},
                                               {"textX", textX},
                                               {"buttonWidth", 81},
                                               {"buttonHeight", 33},
                                               {"onRelease", onRelease}}));
}

std::shared_ptr<PopupGeneric> PopupGeneric::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto popup = make<PopupGeneric>();
    const double width = params->get("boxWidth").numberOr(kDefaultBoxSize);
    const double height = params->get("boxHeight").numberOr(kDefaultBoxSize);
    popup->onButtonEvent = params->get("onButtonEvent");
    popup->contentGroup->setY(-20);

    popup->box = GeneralStyle::box("Default", width, height);
    popup->contentGroup->insert(popup->box);
    const Value title = params->get("title");
    // Offsets count from the box centre: at the default height of 250 the title lies at -125 + 16
    // = -109 and the Ok button at 125 - 30 = 95.
    popup->title = GeneralStyle::text("PopupTitle", title.isString() ? title.asString() : "",
                                      {0, -height / 2 + 16, 240});
    popup->contentGroup->insert(popup->title);

    popup->contentBlock = std::make_shared<engine::Group>();
    popup->contentBlock->setAnchorChildren(true);
    // Stays 0 without a picture, which puts the description at 30; a picture 100 high gives 50 and
    // a description at 80.
    double contentBottom = 0;
    if (auto picture = params->get("popupContent").asObjectOf<engine::DisplayObject>()) {
        picture->setPosition(0, 0);
        popup->contentBlock->insert(picture);
        contentBottom = picture->contentBounds().height() / 2;
    }
    if (const Value description = params->get("description"); description.isString()) {
        popup->description =
            GeneralStyle::text("PopupDescription", description.asString(), {0, contentBottom + 30, 200});
        popup->contentBlock->insert(popup->description);
    }
    popup->contentGroup->insert(popup->contentBlock);

    popup->okButton = newPopupButton("Ok", 12, popup->closeButtonEventClosure);
    popup->okButton->setPosition(-10, height / 2 - 30);
    popup->contentGroup->insert(popup->okButton);
    popup->gameObject_insert(*popup->okButton);
    return popup;
}

void PopupGeneric::close() {
    // finish would ignore an inactive popup by itself, but only after the sound and onButtonEvent
    // had run again.
    if (!active) return;
    playSoundEffect("kSFXButtonMenuOut");
    if (onButtonEvent.isFunction()) onButtonEvent.call();
    finish(stack());
}

void PopupGeneric::registerModule(qv::ModuleRegistry& registry) {
    registerPopup(registry, "PopupGeneric", [](const TablePtr& params) { return new_(params); });
}

} // namespace game
