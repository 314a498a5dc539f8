/*
 * Looks up a utensil's shared record by id, writes the id and four callable entries into it, and
 * works out price, picture and ownership from the record's own fields. The installed entries
 * receive the record as `self` and forward to the static methods, so both ways of calling run the
 * same code. Ownership is not kept in the record: delivery raises the credit the record names, and
 * the ownership test reads that balance.
 */
#include "game/Managers/UtensilManager.hpp"

#include "game/Managers/ItemRecords.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTransition.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr UtensilManager::new_(const std::string& utensilID) {
    TablePtr utensil = items::dataRecord("UtensilsData", utensilID);
    if (!utensil) return nullptr;
    utensil->set("id", utensilID);
    items::install(utensil, "getIconImage", [](const TablePtr& self, const Args&) {
        return items::imageResult(getIconImage(self));
    });
    items::install(utensil, "getPackPrice", [](const TablePtr& self, const Args&) {
        return Args{getPackPrice(self)};
    });
    items::install(utensil, "alreadyBought", [](const TablePtr& self, const Args&) {
        return Args{alreadyBought(self)};
    });
    // Call arguments are ignored, so notSave keeps its default of false; a caller that needs true
    // has to use the C++ method.
    items::install(utensil, "addItemToStock", [](const TablePtr& self, const Args&) {
        addItemToStock(self);
        return Args{};
    });
    return utensil;
}

engine::DisplayObjectPtr UtensilManager::getIconImage(const TablePtr& utensil) {
    return items::sheetImage(items::generalStylesheet(), "utensilIconsImageSheet", "utensilIconsSheetInfo",
                             utensil->get("iconName"));
}

double UtensilManager::getPackPrice(const TablePtr& utensil) {
    return items::number(utensil, "unlockPrice");
}

bool UtensilManager::alreadyBought(const TablePtr& utensil) {
    return items::balance(items::text(utensil, "utensilCredit")) > 0;
}

// The credit is added before the signal goes out, so a listener that calls alreadyBought on the
// record it gets already sees the new balance.
void UtensilManager::addItemToStock(const TablePtr& utensil, bool notSave) {
    qv::QVCredits().addCredits(items::text(utensil, "utensilCredit"), 100, notSave);
    qv::QVNotification::shared().notify(kUpdateUtensils, {Value(utensil)});
}

engine::DisplayObjectPtr UtensilManager::playAnimation(const TablePtr& utensil, const UtensilDropTarget& target) {
    // Both null exits come before the insert, so a null result leaves the group unchanged.
    if (!target.utilitiesGroup || !target.content) return nullptr;
    engine::DisplayObjectPtr picture = getIconImage(utensil);
    if (!picture) return nullptr;
    // The group may be offset from the screen, so the screen's top edge is converted into the
    // group's own coordinates before it serves as a y.
    const double top = target.utilitiesGroup->contentToLocal(0, qv::screenTop()).y;
    // Without a position table, or without an entry for this id, the picture drops at x 0.
    const Value x = target.xPosition ? target.xPosition->get(utensil->get("id")) : Value();
    // Starts a whole picture height above the edge: with top at -300 and a height of 80, y begins
    // at -380.
    picture->setPosition(x.numberOr(0), top - picture->height());
    target.utilitiesGroup->insert(picture);
    target.content->transitionTo(
        Value(picture), Table::of({{"y", 0},
                                   {"time", 1000},
                                   {"delay", 1000},
                                   {"transition", "outBounce"},
                                   {"onComplete", Value([](const Args&) {
                                        // The callback captures nothing, so it keeps neither
                                        // picture nor target alive; a missing sound entry just
                                        // means a silent landing.
                                        if (TablePtr drop = sound("kSFXUtensilDropLobby"))
                                            qv::QVAudio::shared().playSound(drop);
                                        return Args{};
                                    })}}));
    return picture;
}

} // namespace game
