/*
 * Builds the kitchen screen and leads from it to the refrigerator, the recipe packs, the help and
 * the home screen. build inserts the layers from back to front, so the order of its calls decides
 * what covers what, and later steps measure pieces made earlier. On start the screen offers the
 * day's reward, starts its displays and listens for new utensils; the cooking tutorial follows in
 * a later callback. utilitiesGroup and xPosition are shared between the utensils placed at build
 * time and those that arrive while the screen is open.
 */
#include "game/Screens/ContentLobby/ContentLobby.hpp"

#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/Managers/UtensilManager.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/TutorialOverlays.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// An image of the lobby sheet.
engine::DisplayObjectPtr lobbyImage(const char* name) {
    const TablePtr sheet = LobbyStylesheet::get();
    return qv::QVStyle::newImage(
        Value(Table::of({{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}})));
}

/// A background layer of the lobby stylesheet, centred.
engine::DisplayObjectPtr backgroundLayer(const char* name) {
    const TablePtr layers = LobbyStylesheet::get()->get("background").tableOr();
    auto layer = qv::QVStyle::newImage(layers ? layers->get(name) : Value());
    if (layer) layer->setPosition(qv::centerX(), qv::centerY());
    return layer;
}

} // namespace

// Takes the days since the last reward and the stored streak. With 3 stored, a difference of 1
// gives 4, while a difference of 5 starts again at 1. A difference below 1 gives no value, which
// tells the caller to offer nothing. An absent stored streak counts as 0, so the next day gives 1.
std::optional<double> ContentLobby::nextConsecutiveDays(double days, const Value& stored) {
    if (days == 1) return stored.numberOr(0) + 1;
    if (days > 1) return 1;
    return std::nullopt;
}

std::string ContentLobby::modulePath() {
    return paths().lobbyContentScriptFile;
}

void ContentLobby::registerModule(qv::ModuleRegistry& registry) {
    registerScreenModule<ContentLobby>(registry, modulePath());
    LobbyStylesheet::registerModule(registry);
}

std::string ContentLobby::tutorialMessage() {
    return "Welcome to your kitchen!\nTo start making recipes, tap your cookbook.";
}

// Neither the stack nor the parameters are used here. The screen must be owned by a shared pointer
// before build runs, because build calls shared_from_this.
std::shared_ptr<ContentLobby> ContentLobby::new_(const qv::QVContentStackPtr&, const TablePtr&) {
    auto lobby = std::make_shared<ContentLobby>();
    addScreenLifecycle(lobby);
    lobby->build();
    return lobby;
}

void ContentLobby::build() {
    std::weak_ptr<ContentLobby> weak = std::static_pointer_cast<ContentLobby>(shared_from_this());
    const double cx = qv::centerX(), cy = qv::centerY();
    // This helper captures build's locals by reference and must not outlive the call. The release
    // handler inside it does outlive build, so it copies the weak pointer and the action instead.
    auto button = [&](const char* image, double width, double height, const char* label, double textX,
                      std::function<void(ContentLobby&)> action) {
        TablePtr params = Table::of({{"image", Value(LobbyStylesheet::button(image))},
                                     {"buttonWidth", width},
                                     {"buttonHeight", height},
                                     {"onRelease", Value([weak, action](const Args&) {
                                          auto self = weak.lock();
                                          // A press counts only while the screen lives and is
                                          // active, so a second tap during a change of screen
                                          // starts nothing.
                                          if (self && self->active) action(*self);
                                          return Args{};
                                      })}});
        if (label) {
            // The label keeps inside the button's picture (drawn 10 units right of the button's
            // point): a long one is set smaller.
            const TablePtr given = LobbyStylesheet::textStyle("Buttons");
            // Both the text table and the style table inside it are copied before the size is
            // changed. A shallow copy of the outer one alone would still share the inner style
            // with the stylesheet, and the smaller size would spread to other buttons.
            TablePtr text = given ? given->shallowCopy() : Table::make();
            if (TablePtr style = text->get("style").tableOr()) {
                style = style->shallowCopy();
                const std::string font = style->get("font").stringOr("");
                const double size = style->get("size").numberOr(14);
                // The room is the width less twice the label's shift from the picture's centre,
                // less 6. "Ingredients" has 81 - 2 * |11 - 10| - 6 = 73 units, and "Cook", with
                // textX 12, has 71.
                style->set("size", qv::QVText::fittingFontSize(label, font, size, width - 2 * std::abs(textX - 10) - 6));
                text->set("style", Value(style));
            }
            params->set("text", Value(text));
            params->set("label", label);
            params->set("textX", textX);
        }
        return Utils::createSkellButton(params);
    };

    background = backgroundLayer("Lobby");
    if (background) {
        insert(background);
        keepCoveringVisibleArea(background);
    }

    // The utensils go in between the background and the front layer, so the front layer covers
    // them where they overlap. The background has to exist by now, since addUtensils reads its
    // width.
    utilitiesGroup = std::make_shared<engine::Group>();
    insert(utilitiesGroup);
    // Maps a utensil's id to the x where an arriving one lands. An id without an entry is ignored
    // by updateUtensils.
    xPosition = Table::of({{"kUtensilFryer", cx + 50}});
    addUtensils();

    front = backgroundLayer("Front");
    if (front) insert(front);

    crateImage = lobbyImage("icon_ingredients");
    if (crateImage) {
        crateImage->setPosition(qv::screenLeft() + 0.6 * crateImage->width(), cy);
        insert(crateImage);
    }

    constexpr double kMediumWidth = 81, kMediumHeight = 33;
    const double buttonsY = cy + 50;
    refrigeratorButton = button("Refrigerator", kMediumWidth, kMediumHeight, "Ingredients", 11, [](ContentLobby& self) {
        self.leaveFor("kSFXButtonOpenFreeze", paths().inventoryContentScriptFile);
    });
    if (refrigeratorButton) {
        refrigeratorButton->setName("Ingredients");
        refrigeratorButton->setPosition(qv::screenLeft() + kMediumWidth, buttonsY);
        insert(refrigeratorButton);
        gameObject_insert(*refrigeratorButton);
    }

    ScreenHud::Params hudParams;
    hudParams.content = std::static_pointer_cast<qv::QVContent>(shared_from_this());
    hudParams.showExtraButtons = true;
    hud = ScreenHud::new_(hudParams);
    boxesHud = BoxesHud::new_();
    // The order table stands in front of the heads-up display.
    insert(hud);
    insert(boxesHud);

    // The back action is set before the back button is made, as the button is given
    // backButtonEventClosure.
    setBackAction([this] {
        leaveFor("kSFXButtonMenuOut", paths().homeContentScriptFile);
    });
    backButton = newBackButton(backButtonEventClosure);
    if (backButton) insert(backButton);

    bookImage = lobbyImage("icon_book");
    if (bookImage) {
        bookImage->setPosition(cx, cy + bookImage->height() / 2);
        insert(bookImage);
    }

    constexpr double kHelpWidth = 33, kHelpHeight = 37;
    tutorialButton = button("HelpButton", kHelpWidth, kHelpHeight, nullptr, 0, [](ContentLobby& self) {
        self.openHelp();
    });
    if (tutorialButton) {
        tutorialButton->setName("Help");
        tutorialButton->setPosition(qv::screenRight() - kHelpWidth, cy + kHelpHeight + 15);
        insert(tutorialButton);
        tutorialButton->gameObject_start();
    }

    recipeBookButton = button("RecipeBook", kMediumWidth, kMediumHeight, "Cook", 12, [](ContentLobby& self) {
        self.leaveFor("kSFXButtonRecipeBook", paths().packSelectionContentScriptFile);
    });
    if (recipeBookButton) {
        recipeBookButton->setName("Cook");
        recipeBookButton->setPosition(cx - 5, buttonsY);
        insert(recipeBookButton);
        gameObject_insert(*recipeBookButton);
    }

    // Comes after the Ingredients button is placed, because the books take their height from it.
    addOwnedBooks();
}

void ContentLobby::addUtensils() {
    const double cx = qv::centerX(), cy = qv::centerY();
    // The oven stands on the counter; the mixer and the fryer stand with their bottom 5 units
    // above the vertical centre. The blender has no place in the kitchen.
    struct Place {
        // Each position is a function of the icon, because the mixer and the fryer are placed by
        // their own size, known only once the icon is made.
        const char* id;
        std::function<engine::Point(const engine::DisplayObject&)> at; // content position of the icon
    };
    // Without a background image the screen's width stands in for it, so the oven still gets a
    // place.
    const double backWidth = background ? background->width() : qv::screenWidth();
    const Place places[] = {
        {"kUtensilOven", [cx, cy, backWidth](const engine::DisplayObject&) {
             return engine::Point{cx + backWidth / 4, cy + 4};
         }},
        {"kUtensilMixer", [cy](const engine::DisplayObject& icon) {
             return engine::Point{qv::screenRight() - icon.width() / 2, cy - 5 - icon.height() / 2};
         }},
        {"kUtensilFryer", [cx, cy](const engine::DisplayObject& icon) {
             return engine::Point{cx - 50, cy - 5 - icon.height() / 2};
         }},
    };
    // An arriving utensil falls to y 0 of the group: the group stands where a fryer's centre
    // stands, so an arriving fryer lands on the counter line. An arriving oven or mixer lands at
    // the x where it stands on later visits.
    double groupY = cy;
    std::vector<std::pair<engine::DisplayObjectPtr, engine::Point>> owned;
    // This pass measures every icon, owned or not, and places none. The fryer comes last in the
    // list and may still change groupY, so owned icons wait for the second loop. A utensil without
    // an icon is skipped and leaves no landing x of its own.
    for (const Place& place : places) {
        TablePtr utensil = UtensilManager::new_(place.id);
        auto icon = utensil ? UtensilManager::getIconImage(utensil) : nullptr;
        if (!icon) continue;
        const engine::Point at = place.at(*icon);
        if (std::string_view(place.id) == "kUtensilFryer")
            groupY = at.y;
        else
            xPosition->set(place.id, at.x);
        if (UtensilManager::alreadyBought(utensil))
            owned.emplace_back(icon, at);
        else
            icon->removeSelf(); // made only to measure it
    }
    utilitiesGroup->setPosition(0, groupY);
    for (const auto& [icon, at] : owned) {
        // Turns a content position into one relative to the group. If the fryer's icon is 60 high,
        // groupY is cy - 35: the fryer gets y 0 and the oven, at cy + 4, gets y 39. An x needs no
        // change, since the group stands at x 0.
        icon->setPosition(at.x, at.y - groupY);
        utilitiesGroup->insert(icon);
    }
}

// The books form a chain: each is placed from the one before, so the first pack not owned, or the
// first image that cannot be made, ends the row. Someone who owns packs 2 and 4 but not 3 sees one
// book.
void ContentLobby::addOwnedBooks() {
    auto owned = [](const char* credit) {
        return qv::QVCredits().getCredits(credit).numberOr(0) > 0;
    };
    if (!owned("kCreditPack2Unlock")) return;
    book2 = lobbyImage("icon_book01");
    if (!book2) return;
    // Falls back to the height the Ingredients button would have, cy + 50, when that button was
    // not made.
    const double ingredientsY = refrigeratorButton ? refrigeratorButton->y() : qv::centerY() + 50;
    book2->setPosition(qv::centerX() - 1.7 * book2->width(), ingredientsY - 1.6 * book2->height());
    insert(book2);
    if (!owned("kCreditPack3Unlock")) return;
    book3 = lobbyImage("icon_book02");
    if (!book3) return;
    book3->setPosition(book2->x() + book3->width() / 4, book2->y() + 1);
    insert(book3);
    if (!owned("kCreditPack4Unlock")) return;
    book4 = lobbyImage("icon_book03");
    if (!book4) return;
    book4->setPosition(book3->x() + book4->width() / 4, book3->y());
    insert(book4);
}

void ContentLobby::screenStart(const qv::QVContentStackPtr& given) {
    startMenuScreen(
        given, {"Kitchen", PopupsFrom::Never, false, true},
        [this] {
            // A screen rebuilt after a resize: the first one offered the day's reward already.
            if (!rebuilt) giveDailyReward();
            startDisplays();
            // The listener is made once and kept, so that screenStop can deregister the very value
            // that was registered. It holds the screen weakly, as the notification centre may keep
            // it for longer.
            if (!utensilsListener_.isFunction()) {
                std::weak_ptr<ContentLobby> weak = std::static_pointer_cast<ContentLobby>(shared_from_this());
                utensilsListener_ = Value([weak](const Args& args) {
                    auto self = weak.lock();
                    // The utensil is the second argument; a call with fewer arguments is ignored.
                    if (self && args.size() > 1) self->updateUtensils(args[1].tableOr());
                    return Args{};
                });
            }
            qv::QVNotification::shared().register_(Value(kUpdateUtensils), utensilsListener_);
            // Records that the registration took place. The callback that registers may not have
            // run yet when the screen stops, and screenStop then has nothing to take back.
            utensilsIn_ = true;
            listenForPopups();
        },
        [this] { startTutorial(); });
}

void ContentLobby::screenStop() {
    if (utensilsIn_) qv::QVNotification::shared().deregister(Value(kUpdateUtensils), utensilsListener_);
    utensilsIn_ = false;
}

// Offers nothing during the tutorial or when nextConsecutiveDays gives no value. Otherwise the
// streak is worked out before either setting is written, since it depends on the old ones: with 4
// stored and one day passed, 5 is written.
void ContentLobby::giveDailyReward() {
    if (TutorialManager::isTutorialActive()) return;
    qv::QVSettingsFile& settings = qv::QVSettingsFile::shared();
    const std::optional<double> streak =
        nextConsecutiveDays(DailyRewardManager::checkDaysDiff(), settings.read(kConsecutiveDays));
    if (!streak) return;
    // Marked in memory only: the popup pays the day's coins and saves the mark with them, in one
    // write, so a crash never keeps one without the other.
    settings.write(kLastDailyRewardInSeconds, DailyRewardManager::todayMidnight(), true);
    settings.write(kConsecutiveDays, *streak, true);
    if (auto held = stack()) held->pushContentAndStart(Value(paths().dailyRewardContentScriptFile));
}

// Used by the buttons that replace the lobby. The callback captures the path by value and the
// stack weakly, and nothing of the lobby, so the next screen can be pushed even if the lobby is
// gone by then.
void ContentLobby::leaveFor(const char* sound, const std::string& path) {
    playSoundEffect(sound);
    std::weak_ptr<qv::QVContentStack> weakStack = contentStack;
    finish(stack(), [weakStack, path] {
        if (auto held = weakStack.lock()) held->pushContentAndStart(Value(path));
    });
}

// Unlike leaveFor, this pushes the help without finishing the lobby first.
void ContentLobby::openHelp() {
    playSoundEffect("kSFXButtonMenuIn");
    if (auto held = stack()) held->pushContentAndStart(Value(paths().tutorialContentScriptFile));
}

// Ignores a call without a utensil and a utensil that has no landing x, such as the blender, which
// addUtensils never enters.
void ContentLobby::updateUtensils(const TablePtr& utensil) {
    if (!utensil || xPosition->get(utensil->get("id")).isNil()) return;
    UtensilManager::playAnimation(utensil, {utilitiesGroup, xPosition, this});
}

// Gives the spot the tutorial is built around, with the button's own width and height. For bounds
// of 81 by 33 and an origin at (200, 210), x is 200 + 40.5 - 35 = 205.5 and y is 210 + 16.5 - 20 =
// 206.5. Without a Cook button the area is empty.
TouchArea ContentLobby::cookPassThroughArea() const {
    if (!recipeBookButton) return {};
    const engine::Bounds b = recipeBookButton->contentBounds();
    const double width = b.xMax - b.xMin, height = b.yMax - b.yMin;
    const engine::Point origin = recipeBookButton->localToContent(0, 0);
    return {origin.x + width / 2 - 35, origin.y + height / 2 - 20, width, height, Value()};
}

// tutorialGroup doubles as the mark that the tutorial is up, so a second call returns early and
// neither locks touch again nor adds a second character.
void ContentLobby::startTutorial() {
    auto held = stack();
    if (!held || !active || !TutorialManager::isTutorialActive() || tutorialGroup) return;

    character = Character::new_();
    if (character) {
        character->gameObject_start();
        insert(character->group());
        character->setAnimationByName(Character::kHappy, false);
        Character::placeAt(*character, Character::Corner::BottomLeft);
    }

    // Touch is locked until the fade ends. From here the function must reach the transition below,
    // which holds the only unlock.
    qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);
    const TouchArea area = cookPassThroughArea();
    tutorialGroup = std::make_shared<engine::Group>();
    // The swallower goes in first, so the spotlight, the hand and the balloon are drawn over it.
    tutorialGroup->insert(TutorialManager::newTouchSwallower(area));
    const PathGlobals& p = paths();
    if (auto spotlight = TutorialManager::newTouchSwallowerOverlay(
            area.x, area.y, 100, 100, Value(p.tutorialContentResourcesFolder + "RecipeBookButtonTutorial-sheet.png"),
            Value(p.tutorialContentResourcesPath + "RecipeBookButtonTutorial-sheet")))
        tutorialGroup->insert(spotlight);
    if (auto hand = TutorialHand::new_()) {
        hand->setSpriteAnimation("loop");
        hand->setPosition(area.x, area.y + 35);
        tutorialGroup->insert(hand);
    }
    TutorialBalloon::Params balloon;
    // Tall enough for the message's three lines; its bottom stays 50 over the button's spot,
    // above the book.
    balloon.width = 200;
    balloon.height = 76;
    balloon.message = tutorialMessage();
    if (auto box = TutorialBalloon::new_(balloon)) {
        // The box is placed by its centre: half of 76 is 38, so it stands 88 above area.y and its
        // bottom edge 50 above.
        box->setPosition(area.x, area.y - 50 - *balloon.height / 2);
        tutorialGroup->insert(box);
    }
    insert(tutorialGroup);
    // Made invisible before the transition begins, so the fade runs from 0 to 1.
    tutorialGroup->setAlpha(0);
    std::weak_ptr<qv::QVContentStack> weakStack = held;
    // Given for both completion and cancellation, because a cancelled fade would otherwise leave
    // the stack locked. It holds the stack weakly and does nothing once the stack is gone.
    auto unlock = Value([weakStack](const Args&) {
        if (auto s = weakStack.lock()) qv::QVTouchLocker::unlockTouch(*s);
        return Args{};
    });
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(tutorialGroup)),
                 Table::of({{"alpha", 1}, {"time", kTutorialFadeTime}, {"onComplete", unlock}, {"onCancel", unlock}}));
}

} // namespace game
