#include "game/assets/SkeletonSheets.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvskeleton/QVSkeleton.hpp"

namespace game::SkeletonSheets {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The folders of the skeletons' pictures (module-path prefix and image folder of each).
constexpr const char* kCharacterPath = "assets.Character.";
constexpr const char* kCharacterFolder = "assets/Character/";
constexpr const char* kHoldPath = "assets.ContentMinigame.MinigameHold.";
constexpr const char* kHoldFolder = "assets/ContentMinigame/MinigameHold/";
constexpr const char* kTimingPath = "assets.ContentMinigame.MinigameTiming.";
constexpr const char* kTimingFolder = "assets/ContentMinigame/MinigameTiming/";
constexpr const char* kTurnOffPath = "assets.ContentMinigame.MinigameTurnOff.";
constexpr const char* kTurnOffFolder = "assets/ContentMinigame/MinigameTurnOff/";
constexpr const char* kRecipientsPath = "assets.MinigameRecipients.";
constexpr const char* kRecipientsFolder = "assets/MinigameRecipients/";

void checkStaysInAssets(const std::string& attachment) {
    bool leaves = !attachment.empty() && (attachment.front() == '/' || attachment.front() == '\\');
    std::size_t start = 0;
    while (!leaves && start <= attachment.size()) {
        std::size_t end = attachment.find_first_of("/\\", start);
        if (end == std::string::npos) end = attachment.size();
        if (attachment.compare(start, end - start, "..") == 0 && end - start == 2) leaves = true;
        start = end + 1;
    }
    if (leaves) qv::raiseAssertion("ERROR : SkeletonSheets : attachment leaves the assets folder " + attachment);
}

TablePtr config(const std::string& json, const std::string& folder, const std::string& path, Value mapping) {
    return Table::of({{"json", json},
                      {"baseImageSheetFolder", folder},
                      {"baseSheetInfoPath", path},
                      {"namesFromDataPath", std::move(mapping)}});
}

Value defaultMapping() {
    return Value([](const Args& args) -> Args {
        return {Value(defaultNames(args.empty() ? std::string() : args[0].stringOr("")))};
    });
}

} // namespace

TablePtr defaultNames(const std::string& attachment) {
    checkStaysInAssets(attachment);
    return qv::QVSkeleton::namesFromDataPath(attachment);
}

Value fixedSheetMapping(const std::string& sheetName, TablePtr exceptions) {
    return Value([sheetName, exceptions](const Args& args) -> Args {
        const std::string attachment = args.empty() ? std::string() : args[0].stringOr("");
        TablePtr names = defaultNames(attachment);
        if (!names || names->get("customAttachmentType").isString()) return {Value(names)};
        const Value frame = names->get("imageName");
        Value sheet = exceptions ? exceptions->get(frame) : Value();
        return {Value(Table::of({{"imageName", frame}, {"sheetName", sheet.isString() ? sheet : Value(sheetName)}}))};
    });
}

TablePtr mascotConfig() {
    return config("Screens/Character/Character_Base.json", kCharacterFolder, kCharacterPath, defaultMapping());
}

TablePtr holdConfig(const std::string& type) {
    return config(std::string(kHoldFolder) + type + ".json", kHoldFolder, kHoldPath, fixedSheetMapping(type + "-sheet"));
}

TablePtr timingConfig(const std::string& folder, const std::string& action) {
    return config(std::string(kTimingFolder) + folder + "/" + action + ".json", std::string(kTimingFolder) + folder + "/",
                  std::string(kTimingPath) + folder + ".", fixedSheetMapping(action + "-sheet"));
}

TablePtr mixerConfig() {
    return config(std::string(kTurnOffFolder) + "mixer.json", kRecipientsFolder, kRecipientsPath,
                  fixedSheetMapping("mixer-sheet", Table::of({{"utensil_bowlgreen", "utensil_bowlgreen-sheet"}})));
}

TablePtr ovenConfig() {
    return config(std::string(kTurnOffFolder) + "oven.json", kRecipientsFolder, kRecipientsPath,
                  fixedSheetMapping("oven-sheet"));
}

TablePtr panConfig(const std::string& type) {
    return config(std::string(kTurnOffFolder) + type + ".json", kRecipientsFolder, kRecipientsPath,
                  fixedSheetMapping(type + "-sheet"));
}

TablePtr ovenFireConfig() {
    return config(std::string(kTurnOffFolder) + "ovenfire.json", kTurnOffFolder, kTurnOffPath,
                  fixedSheetMapping("stove-sheet"));
}

} // namespace game::SkeletonSheets
