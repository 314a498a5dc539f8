#pragma once
// The game's shared constants and its path globals.
//
// `constants()` is the gameplay constants table: signal-name sets, thresholds, probabilities,
// prices, layout numbers and durations (milliseconds unless said otherwise) shared by the
// managers, the recipe run, the minigames and the screens. The list-valued constants are read by
// 1-based position and give nothing outside their range.
//
// `paths()` holds the path globals: module-path prefixes ("Screens.", ending in ".") and module
// paths of the screens, managers, data tables and recipe scripts, and the module-path and folder
// ("assets/General/", ending in "/") prefixes of the asset catalogue. Every one is built from a
// few roots by one table of screens and one table of asset folders (Constants.cpp), so a path and
// its folder twin never disagree. Game modules build their module names and image paths from
// these.
//
// The module "Constants" (registerConstantsModule) gives the same table as a record, for code
// that reads constants by key.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

/// The signals a set of game objects pauses, resumes and stops on.
struct GameObjectNotifications {
    std::string pause, resume, stop;
};

/// A grade word of minigame points below `maxPoint`.
struct ResultForPoints {
    double maxPoint = 0;
    std::string result;
};

/// Layout of the order table: slot i (from 1) at x = initialXPosition + boxXOffset * (i - 1),
/// y = boxYPosition; a crate moves boxVelocity content units per millisecond.
struct BoxesParams {
    int lineSize = 7;
    double initialXPosition = -165;
    double boxXOffset = 55;
    double boxYPosition = -30;
    double boxVelocity = 0.4;

    /// The x of slot `slot` (1-based).
    double slotX(int slot) const { return initialXPosition + boxXOffset * (slot - 1); }
    /// The milliseconds a crate takes between two x positions.
    double travelTime(double fromX, double toX) const;
};

/// A cook title reached at `stars` stars or more.
struct GradeForStars {
    int stars = 0;
    std::string rank;
};

class Constants {
public:
    GameObjectNotifications kGameObjectNotifications{"kPauseGameObjects", "kResumeGameObjects",
                                                     "kStopGameObjects"};
    GameObjectNotifications kMinigameGameObjectNotifications{
        "kPauseMinigameGameObjects", "kResumeMinigameGameObjects", "kStopMinigameGameObjects"};
    /// Divided by 200: the seconds of delivery time one diamond buys.
    double ktimeForHurryDiamondPrice = 180000;
    double kMinCoinsForGift = 50;
    double kChanceForGift = 0.05;
    /// Grade words of points below 1, first row whose maxPoint is greater than the points.
    std::vector<ResultForPoints> kResultforPoints{{0.2, "Bad"}, {0.6, "Ok"}, {1, "Great"}};
    double kResultMultiplier = 0.9;
    int kMaxBoxLineSize = 7;
    BoxesParams kBoxesParams;
    double kDiamondChallengeReward = 3;
    double kDiamondChallengeChance = 0.05;
    std::vector<double> kDiamondChallengeGoals{0.86};
    double kFeedbackSlideDuration = 200;
    double kResultDelayTimer = 500;
    /// Fade to black at the end of a minigame.
    double kMinigameFadeInDuration = 200;
    /// Fade from black at the start of a minigame.
    double kMinigameFadeOutDuration = 400;

    /// The percentage a run must reach for a recipe's star `maxStars` (1 to 5); nothing outside.
    std::optional<double> kGoalPercentforStar(int maxStars) const;
    /// The book rank at `tier` stars per recipe (1 to 5); nothing outside.
    std::optional<std::string> kRankForStarTier(int tier) const;
    /// The row `row` (1 to 10) of the cook titles; nothing outside.
    std::optional<GradeForStars> kGradeForStars(int row) const;

    const std::vector<double>& goalPercentsForStars() const { return goalPercentforStar_; }
    const std::vector<std::string>& ranksForStarTiers() const { return rankForStarTier_; }
    const std::vector<GradeForStars>& gradesForStars() const { return gradeForStars_; }

    /// The position of a rank in kRankForStarTier (from 1), 0 for a rank not listed ("D").
    int rankPosition(const std::string& rank) const;
    /// The cook title of a star total: the last row whose stars is at most the total.
    const std::string& gradeForStarTotal(int stars) const;

private:
    std::vector<double> goalPercentforStar_{50, 70, 82, 95, 98};
    std::vector<std::string> rankForStarTier_{"C", "B", "A", "AA", "S"};
    std::vector<GradeForStars> gradeForStars_{
        {0, "Beginner"},         {5, "Novice Cook"},    {10, "Chef in Training"},
        {20, "Kitchen Prodigy"}, {30, "Skilled Chef"},  {40, "Culinary Genius"},
        {50, "Expert Chef"},     {75, "Cookbook Guru"}, {100, "Professional Chef"},
        {140, "Master Chef"}};
};

/// The gameplay constants (one table for the program).
const Constants& constants();

/// The path globals.
struct PathGlobals {
    // Roots and prefixes.
    std::string screensPath, configsPath, utilsPath, managersPath, recipeDataPath, minigamesPath,
        resourcesPath, resourcesFolder;

    // Screens: <stem>ContentPath (folder prefix) and <stem>ContentScriptFile (content module).
    std::string minigameTurnOffContentPath, minigameTurnOffContentScriptFile;
    std::string minigameHoldContentPath, minigameHoldContentScriptFile;
    std::string minigameTimingBarContentPath, minigameTimingBarContentScriptFile;
    std::string minigameMixContentPath, minigameMixContentScriptFile;
    std::string minigameAddContentPath, minigameAddContentScriptFile;
    std::string minigameAssembleContentPath, minigameAssembleContentScriptFile;
    std::string minigameDipContentPath, minigameDipContentScriptFile;
    std::string minigameSliceContentPath, minigameSliceContentScriptFile;
    std::string recipeGameContentPath, recipeGameContentScriptFile;
    std::string recipePageContentPath, recipePageContentScriptFile;
    std::string inventoryContentPath, inventoryContentScriptFile;
    std::string homeContentPath, homeContentScriptFile;
    std::string settingsContentPath, settingsContentScriptFile;
    std::string lobbyContentPath, lobbyContentScriptFile;
    std::string packSelectionContentPath, packSelectionContentScriptFile;
    std::string gameOverLevelWinContentPath, gameOverLevelWinContentScriptFile;
    std::string pauseContentPath, pauseContentScriptFile;
    std::string fadeContentPath, fadeContentScriptFile;
    std::string gameOverLevelLoseContentPath, gameOverLevelLoseContentScriptFile;
    std::string pictureContentPath, pictureContentScriptFile;
    std::string tutorialContentPath, tutorialContentScriptFile;
    // Module paths outside the rule.
    std::string fadeToBlackContentScriptFile, fadeFromBlackContentScriptFile,
        dragHandTutorialContentScriptFile, dailyRewardContentScriptFile;

    // Asset folders: <pair>Path (descriptor module prefix) and <pair>Folder (image folder).
    std::string characterPath, characterFolder;
    std::string generalResourcesPath, generalResourcesFolder;
    std::string minigamePath, minigameFolder;
    std::string minigameTurnOffContentResourcesPath, minigameTurnOffContentResourcesFolder;
    std::string minigameHoldContentResourcesPath, minigameHoldContentResourcesFolder;
    std::string minigameTimingBarContentResourcesPath, minigameTimingBarContentResourcesFolder;
    std::string minigameMixContentResourcesPath, minigameMixContentResourcesFolder;
    std::string minigameSliceContentResourcesPath, minigameSliceContentResourcesFolder;
    std::string recipeContentResourcesPath, recipeContentResourcesFolder;
    std::string inventoryContentResourcesPath, inventoryContentResourcesFolder;
    std::string shopContentResourcesPath, shopContentResourcesFolder;
    std::string homeContentResourcesPath, homeContentResourcesFolder;
    std::string settingsContentResourcesPath, settingsContentResourcesFolder;
    std::string lobbyContentResourcesPath, lobbyContentResourcesFolder;
    std::string packSelectionContentResourcesPath, packSelectionContentResourcesFolder;
    std::string finalDishesResourcesPath, finalDishesResourcesFolder;
    std::string pictureContentResourcesPath, pictureContentResourcesFolder;
    std::string gameOverContentResourcesPath, gameOverContentResourcesFolder;
    std::string pauseContentResourcesPath, pauseContentResourcesFolder;
    std::string minigameRecipientsContentResourcesPath, minigameRecipientsContentResourcesFolder;
    std::string minigameIngredientsResourcesPath, minigameIngredientsResourcesFolder;
    std::string tutorialContentResourcesPath, tutorialContentResourcesFolder;
    /// The folder of every sound file (no module-path twin).
    std::string soundsResourcesFolder;
};

/// The program's path globals.
const PathGlobals& paths();

/// Module name of the constants as a record.
inline constexpr const char* kConstantsModule = "Constants";

/// The constants as a record (`kMaxBoxLineSize`, `kBoxesParams.boxXOffset`, 1-based lists ...).
engine::TablePtr constantsRecord();
/// Registers the module "Constants": its first load gives constantsRecord(), later loads the
/// same record.
void registerConstantsModule(qv::ModuleRegistry& registry);

} // namespace game
