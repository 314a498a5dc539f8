/*
 * Gives the program its two shared read-only tables, the gameplay constants and the path globals,
 * each built once on first request and handed out by reference. The path globals are filled in
 * stages: the roots first, then the screens from one table of rows, then a few module paths that
 * hang off those results, and last the asset folders from a second table. Rows name their target
 * fields by pointer to member, so another screen or folder needs a field and a row but no new
 * logic. The positional lookups share one range check, and the record behind the module
 * "Constants" is copied from the same constants table.
 */
#include "game/Constants.hpp"

#include "qvlibrary/ModuleRegistry.hpp"

#include <cmath>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Reads a list by 1-based position and returns a copy of the element. With the five goal
// percentages, position 1 gives 50, position 5 gives 98, and positions 0 and 6 give nothing.
template <class T>
std::optional<T> atPosition(const std::vector<T>& list, int position) {
    // The check comes before the subtraction, so position 0 or a negative one never turns into an
    // index. On an empty list no position passes it.
    if (position < 1 || position > static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(position - 1)];
}

/// Where a screen's two path globals hang: under the screens or under the minigames.
enum class Under { Screens, Minigames };

// One screen: the two fields to fill and the names to fill them from. The folder and the module
// are kept apart because they can differ: the timing bar screen has the folder
// ContentMinigameTimingBar but the module ContentMGTimingBar.
struct ScreenRow {
    std::string PathGlobals::*contentPath;
    std::string PathGlobals::*scriptFile;
    Under under;
    const char* folder;
    const char* module;
};

// The screens: each gives <stem>ContentPath = prefix + folder + "." and <stem>ContentScriptFile =
// that + module.
const ScreenRow kScreens[] = {
    {&PathGlobals::minigameTurnOffContentPath, &PathGlobals::minigameTurnOffContentScriptFile,
     Under::Minigames, "ContentMinigameTurnOff", "ContentMinigameTurnOff"},
    {&PathGlobals::minigameHoldContentPath, &PathGlobals::minigameHoldContentScriptFile, Under::Minigames,
     "ContentMinigameHold", "ContentMinigameHold"},
    {&PathGlobals::minigameTimingBarContentPath, &PathGlobals::minigameTimingBarContentScriptFile,
     Under::Minigames, "ContentMinigameTimingBar", "ContentMGTimingBar"},
    {&PathGlobals::minigameMixContentPath, &PathGlobals::minigameMixContentScriptFile, Under::Minigames,
     "ContentMinigameMix", "ContentMinigameMix"},
    {&PathGlobals::minigameAddContentPath, &PathGlobals::minigameAddContentScriptFile, Under::Minigames,
     "ContentMinigameAdd", "ContentMGAdd"},
    {&PathGlobals::minigameAssembleContentPath, &PathGlobals::minigameAssembleContentScriptFile,
     Under::Minigames, "ContentMinigameAssemble", "ContentMGAssemble"},
    {&PathGlobals::minigameDipContentPath, &PathGlobals::minigameDipContentScriptFile, Under::Minigames,
     "ContentMinigameDip", "ContentMGDip"},
    {&PathGlobals::minigameSliceContentPath, &PathGlobals::minigameSliceContentScriptFile, Under::Minigames,
     "ContentMinigameSlice", "ContentMinigameSlice"},
    {&PathGlobals::recipeGameContentPath, &PathGlobals::recipeGameContentScriptFile, Under::Screens,
     "ContentRecipeGame", "ContentRecipeGame"},
    {&PathGlobals::recipePageContentPath, &PathGlobals::recipePageContentScriptFile, Under::Screens,
     "ContentRecipePage", "ContentRecipePage"},
    {&PathGlobals::inventoryContentPath, &PathGlobals::inventoryContentScriptFile, Under::Screens,
     "ContentInventory", "ContentInventory"},
    {&PathGlobals::homeContentPath, &PathGlobals::homeContentScriptFile, Under::Screens, "ContentHome",
     "ContentHome"},
    {&PathGlobals::settingsContentPath, &PathGlobals::settingsContentScriptFile, Under::Screens,
     "ContentSettings", "ContentSettings"},
    {&PathGlobals::lobbyContentPath, &PathGlobals::lobbyContentScriptFile, Under::Screens, "ContentLobby",
     "ContentLobby"},
    {&PathGlobals::packSelectionContentPath, &PathGlobals::packSelectionContentScriptFile, Under::Screens,
     "ContentPackSelection", "ContentPackSelection"},
    {&PathGlobals::gameOverLevelWinContentPath, &PathGlobals::gameOverLevelWinContentScriptFile,
     Under::Screens, "ContentGameOverLevelWin", "ContentGameOverLevelWin"},
    {&PathGlobals::pauseContentPath, &PathGlobals::pauseContentScriptFile, Under::Screens, "ContentPause",
     "ContentPause"},
    {&PathGlobals::fadeContentPath, &PathGlobals::fadeContentScriptFile, Under::Screens, "ContentFade",
     "ContentFade"},
    {&PathGlobals::gameOverLevelLoseContentPath, &PathGlobals::gameOverLevelLoseContentScriptFile,
     Under::Screens, "ContentGameOverLevelLose", "ContentGameOverLevelLose"},
    {&PathGlobals::pictureContentPath, &PathGlobals::pictureContentScriptFile, Under::Screens,
     "ContentPicture", "ContentPicture"},
    {&PathGlobals::tutorialContentPath, &PathGlobals::tutorialContentScriptFile, Under::Screens,
     "ContentTutorial", "ContentTutorial"},
};

// One asset folder and its two target fields. Both pointers have the same type, so swapping them
// in a row still compiles and puts the dotted text where the slashed one belongs. The folders
// ContentMinigame and MinigameMix give "assets.ContentMinigame.MinigameMix." and
// "assets/ContentMinigame/MinigameMix/".
struct AssetRow {
    std::string PathGlobals::*path;
    std::string PathGlobals::*folder;
    /// Folder names below the assets root, outermost first.
    std::vector<const char*> folders;
};

// The asset folders: each gives <pair>Path = "assets." + folders joined by "." + "." and
// <pair>Folder = "assets/" + folders joined by "/" + "/".
const AssetRow kAssetFolders[] = {
    {&PathGlobals::characterPath, &PathGlobals::characterFolder, {"Character"}},
    {&PathGlobals::generalResourcesPath, &PathGlobals::generalResourcesFolder, {"General"}},
    {&PathGlobals::minigamePath, &PathGlobals::minigameFolder, {"ContentMinigame"}},
    {&PathGlobals::minigameTurnOffContentResourcesPath,
     &PathGlobals::minigameTurnOffContentResourcesFolder,
     {"ContentMinigame", "MinigameTurnOff"}},
    {&PathGlobals::minigameHoldContentResourcesPath,
     &PathGlobals::minigameHoldContentResourcesFolder,
     {"ContentMinigame", "MinigameHold"}},
    {&PathGlobals::minigameTimingBarContentResourcesPath,
     &PathGlobals::minigameTimingBarContentResourcesFolder,
     {"ContentMinigame", "MinigameTiming"}},
    {&PathGlobals::minigameMixContentResourcesPath,
     &PathGlobals::minigameMixContentResourcesFolder,
     {"ContentMinigame", "MinigameMix"}},
    {&PathGlobals::minigameSliceContentResourcesPath,
     &PathGlobals::minigameSliceContentResourcesFolder,
     {"ContentMinigame", "MinigameSlice"}},
    {&PathGlobals::recipeContentResourcesPath, &PathGlobals::recipeContentResourcesFolder, {"ContentRecipe"}},
    {&PathGlobals::inventoryContentResourcesPath,
     &PathGlobals::inventoryContentResourcesFolder,
     {"ContentInventory"}},
    {&PathGlobals::shopContentResourcesPath, &PathGlobals::shopContentResourcesFolder, {"ContentShop"}},
    {&PathGlobals::homeContentResourcesPath, &PathGlobals::homeContentResourcesFolder, {"ContentHome"}},
    {&PathGlobals::settingsContentResourcesPath,
     &PathGlobals::settingsContentResourcesFolder,
     {"ContentSettings"}},
    {&PathGlobals::lobbyContentResourcesPath, &PathGlobals::lobbyContentResourcesFolder, {"ContentLobby"}},
    {&PathGlobals::packSelectionContentResourcesPath,
     &PathGlobals::packSelectionContentResourcesFolder,
     {"ContentPackSelection"}},
    {&PathGlobals::finalDishesResourcesPath, &PathGlobals::finalDishesResourcesFolder, {"FinalDishes"}},
    {&PathGlobals::pictureContentResourcesPath,
     &PathGlobals::pictureContentResourcesFolder,
     {"ContentPicture"}},
    {&PathGlobals::gameOverContentResourcesPath,
     &PathGlobals::gameOverContentResourcesFolder,
     {"ContentGameOver"}},
    {&PathGlobals::pauseContentResourcesPath, &PathGlobals::pauseContentResourcesFolder, {"ContentPause"}},
    {&PathGlobals::minigameRecipientsContentResourcesPath,
     &PathGlobals::minigameRecipientsContentResourcesFolder,
     {"MinigameRecipients"}},
    {&PathGlobals::minigameIngredientsResourcesPath,
     &PathGlobals::minigameIngredientsResourcesFolder,
     {"MinigameIngredients"}},
    {&PathGlobals::tutorialContentResourcesPath,
     &PathGlobals::tutorialContentResourcesFolder,
     {"ContentTutorial"}},
};

// The order of the steps matters: later ones read fields that earlier ones have set. A field read
// too soon is still an empty string, which gives a wrong path and no error.
PathGlobals buildPaths() {
    PathGlobals p;
    p.screensPath = "Screens.";
    p.configsPath = "Configs.";
    p.utilsPath = "Utils.";
    p.managersPath = "Managers.";
    p.recipeDataPath = "RecipesData.";
    // The minigames sit below the screens, so this comes out as "Screens.ContentMinigames." and
    // has to follow screensPath.
    p.minigamesPath = p.screensPath + "ContentMinigames.";
    p.resourcesPath = "assets.";
    p.resourcesFolder = "assets/";

    // Fills two fields per row. The rows do not depend on one another, so their order in the table
    // is free.
    for (const ScreenRow& row : kScreens) {
        // The reference points into p itself. That works as long as no row targets screensPath or
        // minigamesPath; such a row would change the prefix for the rows after it.
        const std::string& prefix = row.under == Under::Minigames ? p.minigamesPath : p.screensPath;
        p.*row.contentPath = prefix + row.folder + ".";
        // Builds on the content path assigned just above, so the two lines cannot change places.
        // The timing bar gets "Screens.ContentMinigames.ContentMinigameTimingBar." first and then
        // the same text followed by "ContentMGTimingBar".
        p.*row.scriptFile = p.*row.contentPath + row.module;
    }
    // Both fade variants live in the folder of the fade screen, whose prefix the loop has just
    // filled, so these lines must stay below it. The result is
    // "Screens.ContentFade.ContentFadeToBlack".
    p.fadeToBlackContentScriptFile = p.fadeContentPath + "ContentFadeToBlack";
    p.fadeFromBlackContentScriptFile = p.fadeContentPath + "ContentFadeFromBlack";
    // This module lies directly under the minigames with no folder of its own, which is why it has
    // no row in kScreens.
    p.dragHandTutorialContentScriptFile = p.minigamesPath + "ContentDragHandTutorial";
    p.dailyRewardContentScriptFile = p.screensPath + "Popups.PopupDailyReward";

    for (const AssetRow& row : kAssetFolders) {
        // Both strings start as fresh copies of the roots for each row and then grow in step, one
        // folder name at a time, so the dotted and the slashed form keep the same depth.
        std::string path = p.resourcesPath, folder = p.resourcesFolder;
        for (const char* name : row.folders) {
            path += std::string(name) + ".";
            folder += std::string(name) + "/";
        }
        p.*row.path = path;
        p.*row.folder = folder;
    }
    // Only the folder form exists for sounds, so an AssetRow, which fills two fields, does not
    // fit.
    p.soundsResourcesFolder = p.resourcesFolder + "Sounds/";
    return p;
}

// Serves both signal sets, so the game-wide and the minigame record have the same three keys.
TablePtr notificationsRecord(const GameObjectNotifications& n) {
    return Table::of({{"pause", n.pause}, {"resume", n.resume}, {"stop", n.stop}});
}

// Makes a list by pushing make(item) for each element in order, so positions in the record match
// the 1-based lookups of Constants. An empty vector gives an empty list.
template <class T, class F>
TablePtr listRecord(const std::vector<T>& items, F&& make) {
    TablePtr list = Table::make();
    for (const T& item : items)
        list->push(make(item));
    return list;
}

} // namespace

// The absolute distance makes a move to the left take as long as one to the right. One slot of 55
// units at 0.4 units per millisecond takes 137.5 ms, and slot 1 (-165) to slot 7 (165) takes 330 /
// 0.4 = 825 ms. boxVelocity must not be 0, as it is the divisor.
double BoxesParams::travelTime(double fromX, double toX) const {
    return std::abs(fromX - toX) / boxVelocity;
}

// Star 3 gives 82. The optional has to be tested before use, since star 0 gives nothing rather
// than 0 percent.
std::optional<double> Constants::kGoalPercentforStar(int maxStars) const {
    return atPosition(goalPercentforStar_, maxStars);
}

// The inverse of rankPosition: tier 4 gives "AA", and rankPosition("AA") gives 4.
std::optional<std::string> Constants::kRankForStarTier(int tier) const {
    return atPosition(rankForStarTier_, tier);
}

// The argument counts rows, not stars: row 3 is the title that starts at 10 stars, "Chef in
// Training". For a star total, gradeForStarTotal is the lookup to use.
std::optional<GradeForStars> Constants::kGradeForStars(int row) const {
    return atPosition(gradeForStars_, row);
}

// Compares the text exactly, case included, and adds 1 to the index so that the result fits
// kRankForStarTier. The 0 for an unlisted rank sorts below "C" at 1, so positions can be compared
// as numbers.
int Constants::rankPosition(const std::string& rank) const {
    for (std::size_t i = 0; i < rankForStarTier_.size(); ++i)
        if (rankForStarTier_[i] == rank) return static_cast<int>(i) + 1;
    return 0;
}

// Walks the rows from the last to the first and stops at the first threshold met, which needs the
// rows in rising order of stars. A total of 60 passes over 140, 100 and 75 and gives "Expert Chef"
// at 50; exactly 75 gives "Cookbook Guru".
const std::string& Constants::gradeForStarTotal(int stars) const {
    for (auto it = gradeForStars_.rbegin(); it != gradeForStars_.rend(); ++it)
        if (it->stars <= stars) return it->rank;
    // Reached only by a negative total, because the first row asks for 0 stars. front() needs the
    // list to have at least one row.
    return gradeForStars_.front().rank;
}

// A static inside the function is built on the first call, so static initialisers in other source
// files can use the table whatever order they run in.
const Constants& constants() {
    static const Constants table;
    return table;
}

// buildPaths runs once, on the first call. The strings do not change afterwards, so callers may
// hold references to them.
const PathGlobals& paths() {
    static const PathGlobals globals = buildPaths();
    return globals;
}

// Makes a new record on each call, so changing one does not touch the C++ table. The keys are
// written out by hand: a constant added to the class stays invisible to readers by key until it
// gets an entry here. The private lists come in whole through their accessors, not position by
// position.
TablePtr constantsRecord() {
    const Constants& c = constants();
    const BoxesParams& b = c.kBoxesParams;
    return Table::of({
        {"kGameObjectNotifications", Value(notificationsRecord(c.kGameObjectNotifications))},
        {"kMinigameGameObjectNotifications", Value(notificationsRecord(c.kMinigameGameObjectNotifications))},
        {"ktimeForHurryDiamondPrice", c.ktimeForHurryDiamondPrice},
        {"kMinCoinsForGift", c.kMinCoinsForGift},
        {"kChanceForGift", c.kChanceForGift},
        {"kResultforPoints",
         Value(listRecord(c.kResultforPoints,
                          [](const ResultForPoints& r) {
                              return Value(Table::of({{"maxPoint", r.maxPoint}, {"result", r.result}}));
                          }))},
        {"kResultMultiplier", c.kResultMultiplier},
        {"kMaxBoxLineSize", c.kMaxBoxLineSize},
        {"kBoxesParams", Value(Table::of({{"lineSize", b.lineSize},
                                          {"initialXPosition", b.initialXPosition},
                                          {"boxXOffset", b.boxXOffset},
                                          {"boxYPosition", b.boxYPosition},
                                          {"boxVelocity", b.boxVelocity}}))},
        {"kGoalPercentforStar",
         Value(listRecord(c.goalPercentsForStars(), [](double v) { return Value(v); }))},
        {"kRankForStarTier",
         Value(listRecord(c.ranksForStarTiers(), [](const std::string& v) { return Value(v); }))},
        {"kDiamondChallengeReward", c.kDiamondChallengeReward},
        {"kDiamondChallengeChance", c.kDiamondChallengeChance},
        {"kDiamondChallengeGoals",
         Value(listRecord(c.kDiamondChallengeGoals, [](double v) { return Value(v); }))},
        {"kGradeForStars",
         Value(listRecord(c.gradesForStars(),
                          [](const GradeForStars& g) {
                              return Value(Table::of({{"stars", g.stars}, {"rank", g.rank}}));
                          }))},
        {"kFeedbackSlideDuration", c.kFeedbackSlideDuration},
        {"kResultDelayTimer", c.kResultDelayTimer},
        {"kMinigameFadeInDuration", c.kMinigameFadeInDuration},
        {"kMinigameFadeOutDuration", c.kMinigameFadeOutDuration},
    });
}

void registerConstantsModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kConstantsModule, [](const std::string&) {
        // The static keeps one record for the whole run. Unlike a module registered through
        // registerDataModule, one that is forgotten and loaded again gives the same record,
        // including changes made to it in between.
        static const TablePtr record = constantsRecord();
        return Value(record);
    });
}

} // namespace game
