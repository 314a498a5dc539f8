/*
 * Builds the sound catalogue from two static row lists: each file becomes a record whose playback
 * fields follow from its row's kind, and that one record is entered in `sounds` and in the group
 * of its list. Sharing the record lets a group be matched by identity. Lookups go through
 * audioConfig, which gets the catalogue from the module system on first use and keeps it; calling
 * makeQVAudioConfig directly gives new records that are not the ones held.
 */
#include "game/QVConfig/QVAudioConfig.hpp"

#include "game/Constants.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The kind alone decides the playback fields, not the key's spelling: kSFXBlenderLoop is an
// Effect, while kSFXMinigameMixQuick is a Loop.
enum class Kind {
    Music,  ///< streamed, faded in over 500 ms, repeated until stopped
    Effect, ///< a short effect played once
    Loop,   ///< an ordinary sound repeated until its caller stops it
};

// One row per key. Both lists fill the same `sounds` table, so a key has to be unique across the
// two: a repeated one would replace the earlier entry there, while the earlier record stayed in
// its group.
struct SoundRow {
    const char* key;
    Kind kind;
    std::vector<const char*> files; ///< three files make a variant list
};

// clang-format off
const std::vector<SoundRow> kGeneralSounds = {
        {"kBGMMenu", Kind::Music, {"mus_ladlewick_menu_loop.ogg"}},
        {"kBGMGame", Kind::Music, {"mus_ladlewick_gameplay_loop.ogg"}},
        {"kSFXButtonPlay", Kind::Effect, {"snd_menu_button_play.ogg"}},
        {"kSFXButtonSettings", Kind::Effect, {"snd_menu_button_settings.ogg"}},
        {"kSFXButtonMenuIn", Kind::Effect, {"snd_menus_button_menu_in.ogg"}},
        {"kSFXButtonMenuOut", Kind::Effect, {"snd_menus_button_menu_out.ogg"}},
        {"kSFXButtonCheckBox", Kind::Effect, {"snd_settings_check_box.ogg"}},
        {"kSFXButtonOpenFreeze", Kind::Effect, {"snd_menu_button_open_freezer.ogg"}},
        {"kSFXButtonRecipeBook", Kind::Effect, {"snd_menu_recipe_book.ogg"}},
        {"kSFXPopup", Kind::Effect, {"snd_menu_popup.ogg"}},
        {"kSFXButtonTabFreezer", Kind::Effect, {"snd_menu_freezer_change_tab.ogg"}},
        {"kSFXFreezerBackButton", Kind::Effect, {"snd_menu_button_close_freezer_back.ogg"}},
        {"kSFXFreezerLoop", Kind::Loop, {"snd_menu_freezer_opened_loop.ogg"}},
        {"kSFXShopButton", Kind::Effect, {"snd_menu_button_plus_coins_gems.ogg"}},
        {"kSFXCellBuyWithCoins", Kind::Effect, {"snd_menu_freezer_buy_using_coins.ogg"}},
        {"kSFXCellBuyWithDiamonds", Kind::Effect, {"snd_menu_freezer_buy_using_gems.ogg"}},
        {"kSFXIngredientReady", Kind::Effect, {"snd_menu_ingedient_ready_for_collect.ogg"}},
        {"kSFXUnboxIngredient", Kind::Effect, {"snd_unbox_ingredient.ogg"}},
        {"kSFXBoxSlide", Kind::Effect, {"snd_menu_slide_boxes.ogg"}},
        {"kSFXSwipeIn", Kind::Effect, {"snd_menu_swipe_in.ogg"}},
        {"kSFXSwipeOut", Kind::Effect, {"snd_menu_swipe_out.ogg"}},
        {"kSFXButtonStartRecipe", Kind::Effect, {"snd_menu_button_day_recipe_start.ogg"}},
        {"kSFXResultScore", Kind::Effect, {"snd_results_reveal_scores.ogg"}},
        {"kSFXResultScoreFail", Kind::Effect, {"snd_results_score_fail.ogg"}},
        {"kSFXResultFail", Kind::Effect, {"snd_results_recipe_fail.ogg"}},
        {"kSFXResultWin", Kind::Effect, {"snd_results_recipe_complete.ogg"}},
        {"kSFXBarFillLoop", Kind::Loop, {"snd_results_XP_bar_filling_loop.ogg"}},
        {"kSFXBarCollectStar", Kind::Effect, {"snd_results_XP_collect_star.ogg"}},
        {"kSFXHudCollectStar", Kind::Effect, {"snd_results_new_star_added.ogg"}},
        {"kSFXBonusStarReached", Kind::Effect, {"snd_results_XP_reach_new_star.ogg"}},
        {"kSFXEndgameFacebookButton", Kind::Effect, {"snd_menu_button_facebook.ogg"}},
        {"kSFXPauseButton", Kind::Effect, {"snd_ingame_button_pause.ogg"}},
        {"kSFXUtensilDropLobby", Kind::Effect, {"snd_menu_item_into_lobby.ogg"}},
};

// Moving a row between the two lists changes the group its records belong to, but not how sound()
// finds it.
const std::vector<SoundRow> kGameSounds = {
        {"kSFXMinigameStep", Kind::Effect, {"snd_tutorial_next_step.ogg"}},
        {"kSFXMinigameStepScore", Kind::Effect, {"snd_ingame_step_score.ogg"}},
        {"kSFXMinigameStepError", Kind::Effect, {"snd_ingame_step_error.ogg"}},
        {"kSFXPickIngredient", Kind::Effect, {"snd_ingame_cook_pick_ingredient.ogg"}},
        {"kSFXDropIngredient", Kind::Effect, {"snd_ingame_cook_pick_drop.ogg"}},
        {"kSFXCookBarLoop", Kind::Loop, {"snd_ingame_cook_timer_counting_loop.ogg"}},
        {"kSFXCookBarStop", Kind::Effect, {"snd_ingame_cook_timer_finished.ogg"}},
        {"kSFXFryLoop", Kind::Loop, {"snd_ingame_cook_frying_loop.ogg"}},
        {"kSFXCookLoop", Kind::Loop, {"snd_ingame_cook_boiling_loop.ogg"}},
        {"kSFXMixerLoop", Kind::Loop, {"snd_ingame_mixer_loop.ogg"}},
        {"kSFXBlenderLoop", Kind::Effect, {"snd_ingame_cook_blender.ogg"}},
        {"kSFXMinigameAssembleSolid", Kind::Effect, {"snd_ingame_cook_assemble_solid.ogg"}},
        {"kSFXMinigameAssembleSauce", Kind::Effect, {"snd_ingame_cook_assemble_sauce.ogg"}},
        {"kSFXMinigameSliceCut", Kind::Effect, {"snd_ingame_cook_cut.ogg"}},
        {"kSFXMinigameSliceCutOk", Kind::Effect, {"snd_ingame_cook_cut_ok.ogg"}},
        {"kSFXMinigameDip", Kind::Effect, {"snd_ingame_cook_dip_var_01.ogg", "snd_ingame_cook_dip_var_02.ogg", "snd_ingame_cook_dip_var_03.ogg"}},
        {"kSFXMinigameMixQuick", Kind::Loop, {"snd_ingame_cook_mix_quick.ogg"}},
        {"kSFXMinigameMixSlow", Kind::Loop, {"snd_ingame_cook_mix_slow.ogg"}},
        {"kSFXMinigameTimingPotato", Kind::Effect, {"snd_ingame_cook_timebar_smash_potato.ogg"}},
        {"kSFXMinigameTimingEgg", Kind::Effect, {"snd_ingame_cook_timebar_break_egg.ogg"}},
        {"kSFXMinigameTurnOffFry", Kind::Effect, {"snd_ingame_cook_fry_add_to_fryier_var_01.ogg", "snd_ingame_cook_fry_add_to_fryier_var_02.ogg", "snd_ingame_cook_fry_add_to_fryier_var_03.ogg"}},
        {"kSFXMinigameHoldSauce", Kind::Effect, {"snd_ingame_cook_pour_sauce.ogg"}},
        {"kSFXMinigameHoldWater", Kind::Effect, {"snd_ingame_cook_pour_water.ogg"}},
        {"kSFXMinigameHoldSaltLoop", Kind::Loop, {"snd_ingame_cook_salt_shaker_loop.ogg"}},
        {"kSFXMinigameHoldGraterLoop", Kind::Loop, {"snd_ingame_cook_salt_cheese_grater_loop.ogg"}},
        {"kSFXMinigameHoldLemonLoop", Kind::Loop, {"snd_ingame_cook_squeeze_lemon.ogg"}},
};
// clang-format on

TablePtr makeSound(const char* file, Kind kind) {
    // Folder and file name are joined with nothing between them, so the folder has to end with its
    // own separator.
    auto record = Table::of({{"file", game::paths().soundsResourcesFolder + file}});
    switch (kind) {
    case Kind::Music:
        // A `loops` of -1 means repeat until stopped, and `fadein` is in milliseconds. Only this
        // kind is marked as background.
        record->set("isBackground", true);
        record->set("fadein", 500);
        record->set("loops", -1);
        break;
    case Kind::Effect:
        // No `loops` is set here; its absence is what separates a one-shot effect from the
        // repeating kinds.
        record->set("mediaAPIType", "sfx");
        break;
    case Kind::Loop:
        // Sets neither the background mark nor the "sfx" type, so a loop differs from both other
        // kinds by what it lacks.
        record->set("loops", -1);
        break;
    }
    return record;
}

/// Adds the rows to `sounds` and their records to `group`.
void addRows(const std::vector<SoundRow>& rows, const TablePtr& sounds, const TablePtr& group) {
    for (const auto& row : rows) {
        // A single file puts the record itself under the key. Any other count makes a list, so a
        // row without files would give an empty list rather than a missing key.
        if (row.files.size() == 1) {
            TablePtr record = makeSound(row.files.front(), row.kind);
            sounds->set(row.key, Value(record));
            // The record itself is the key in the group, so two records with the same file would
            // still be two members.
            group->set(Value(record), true);
            continue;
        }
        // kSFXMinigameDip gives one entry in `sounds` and three members in the group. Looking up
        // the list from sound() in a group therefore finds nothing; its elements have to be tried
        // one by one.
        auto variants = Table::make();
        for (const char* file : row.files) {
            TablePtr record = makeSound(file, row.kind);
            variants->push(Value(record));
            group->set(Value(record), true);
        }
        sounds->set(row.key, Value(variants));
    }
}

// Worked out on each call because the prefix is set at run time by loadQVConfig. Registration and
// lookup both use this name, so the prefix must be set before registering and stay the same, or
// the lookup asks for a different module.
std::string modulePath() {
    return qv::configQV().libConfigPath + "QVAudioConfig";
}

} // namespace

TablePtr makeQVAudioConfig() {
    auto sounds = Table::make();
    auto general = Table::make();
    auto game = Table::make();
    addRows(kGeneralSounds, sounds, general);
    // The 26 game rows add 26 keys but 30 group members: 24 single records and two variant lists
    // of three.
    addRows(kGameSounds, sounds, game);
    auto groups = Table::of({{kGeneralSoundGroup, Value(general)}, {kGameSoundGroup, Value(game)}});
    return Table::of({{"sounds", Value(sounds)}, {"groups", Value(groups)}});
}

TablePtr audioConfig() {
    // Held for the run: the sound manager keys loaded sounds and channels by record.
    static TablePtr held;
    // The module's table is preferred; the direct build below runs only if the lookup gave no
    // table. Either way `held` is set after the first call, so later calls skip both steps and the
    // lookups below never meet a null catalogue.
    if (!held) held = qv::require(modulePath()).tableOr();
    if (!held) held = makeQVAudioConfig();
    return held;
}

// Callers have to check for null and be ready for a list: a variant key gives a table whose
// elements are records and which has no `file` of its own.
TablePtr sound(const std::string& key) {
    return audioConfig()->get("sounds")[key].tableOr();
}

TablePtr soundGroup(const std::string& key) {
    return audioConfig()->get("groups")[key].tableOr();
}

void registerAudioConfigModule(qv::ModuleRegistry& registry) {
    // Each run of this loader builds new records. Once audioConfig holds a catalogue, loading the
    // module again does not change what sound() and soundGroup() return.
    registry.registerModule(modulePath(), [](const std::string&) { return Value(makeQVAudioConfig()); });
}

} // namespace game
