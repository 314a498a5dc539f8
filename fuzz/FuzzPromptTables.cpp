// The tables the rating and feedback prompts take from outside, of any content: the remote tag
// tables of the rating screen ("QVContentRatingConfig"), the feedback chooser
// ("QVFeedbackConfig") and the screening screen ("QVContentScreeningConfig"), each checked by its
// screen's remote-table slot, and the rating scheduler's status stored in the settings
// ("kQVRatingStatus"). The first byte of the input picks the table (bits 0-1), whether the text
// reaches it decoded as JSON or as the raw text (bit 2), and the player's answer (bits 3-5); the
// rest is the table's text.
//
// A remote table is taken as the screens take it: the tags manager holds it and the screen is
// pushed (through the feedback chooser, as the scheduler pushes it), opened on a headless
// runtime, answered and left. A stored status is loaded by a new start of the scheduler, which
// then checks its rules, counts an event and an application resume and takes the answer. None
// may crash, hang or throw; the status stays a record the scheduler can save.

#include "engine/core/Events.hpp"
#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "fuzz/FuzzStores.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRating.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <memory>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// A fixed instant of the wall clock (2027-01-15 08:00 UTC).
constexpr double kNow = 1800000000.0;

engine::Runtime* runtime = nullptr;

void step(double ms) {
    const double until = runtime->clock().now() + ms;
    while (runtime->clock().now() < until - 1e-9)
        runtime->step();
}

void backKey() {
    runtime->injectKey("back", "down");
    runtime->injectKey("back", "up");
}

void tap(const engine::DisplayObjectPtr& object) {
    if (!object) return;
    const engine::Point at = object->localToContent(0, 0);
    runtime->injectTouch("began", at.x, at.y);
    runtime->injectTouch("ended", at.x, at.y);
}

std::string ratingConfigPath() {
    return qv::configQV().libConfigPath + "QVRatingConfig";
}

/// Every remote table read again and every tag lookup made afresh by the next screen.
void forgetRemoteTables() {
    qv::QVContentRating::forgetRemoteConfig();
    qv::QVContentScreening::forgetRemoteConfig();
    qv::QVContentFeedback::forgetRemoteConfig();
    qv::QVBackEndPluginSubstitutes::reset();
    qv::QVTagsManager::resetShared();
    qv::QVOmniata::resetShared();
    qv::QVAnalytics::resetShared();
}

/// The player's answer to the prompt shown (a button, a star and Vote, or the back key).
void answer(const engine::DisplayObjectPtr& shown, int choice) {
    if (auto rating = std::dynamic_pointer_cast<qv::QVContentRating>(shown)) {
        const char* ids[] = {qv::QVContentRating::kRate, qv::QVContentRating::kLater,
                             qv::QVContentRating::kCancel};
        if (choice < 3) {
            const auto button = rating->buttons.find(ids[choice]);
            if (button != rating->buttons.end()) tap(button->second);
        } else {
            backKey();
        }
    } else if (auto screening = std::dynamic_pointer_cast<qv::QVContentScreening>(shown)) {
        if (choice == 0 || screening->stars.empty()) {
            backKey();
        } else {
            tap(screening->stars[static_cast<std::size_t>(choice - 1) % screening->stars.size()].off);
            tap(screening->confirmButton);
        }
    } else {
        backKey();
    }
    step(500);
    // Whatever the answer opened next (the rating screen after a high vote, a thank-you) is
    // answered with Later.
    backKey();
    step(500);
}

void openPrompt(const char* table, const Value& value, int choice) {
    forgetRemoteTables();
    qv::QVBackEndPluginSubstitutes::tagValues()->set(table, value);
    // The rating screen's own table is read when the chooser is told to build that screen.
    if (std::string_view(table) == "QVContentRatingConfig")
        qv::QVBackEndPluginSubstitutes::tagValues()->set(
            "QVFeedbackConfig", Value(Table::of({{"targetContent", "QVContentRating"}})));
    auto stack = qv::QVContentStack::new_();
    runtime->stage().insert(stack);
    stack->gameObject_start();
    const engine::DisplayObjectPtr shown =
        stack->pushContentAndStart(Value(qv::QVContentFeedback::modulePath()), {Value(Table::make())});
    step(600);
    answer(shown, choice);
    stack->gameObject_stop();
    stack->removeSelf();
    qv::QVRateDialogue::reset();
}

void startScheduler(const Value& status, int choice) {
    qv::QVRatingModule::resetShared();
    qv::QVInteractionManager::resetShared();
    fuzzsupport::clearDocuments();
    if (!qv::QVTableToDisk::shared().write(Value(Table::of({{qv::QVRatingModule::kStatusKey, status}})),
                                           qv::QVSettingsFile::fileName(), engine::files::Folder::Documents))
        fuzzsupport::fail("the settings could not be stored");
    fuzzsupport::restartStores();
    forgetRemoteTables();

    qv::QVRatingModule& rating = qv::QVRating();
    rating.checkConditionsAndDisplay();
    rating.didRate();
    rating.logEvent("playCount");
    runtime->dispatchEvent(engine::makeEvent("system", {{"type", "applicationResume"}}));
    rating.checkConditionsAndDisplay();
    if (choice == 0) rating.cancelRate();
    if (choice == 1) rating.rate();
    if (choice == 2) rating.reset();
    if (!rating.status()) fuzzsupport::fail("the rating status is no record");
    step(100);
    qv::QVRatingModule::resetShared();
    qv::QVInteractionManager::resetShared();
    fuzzsupport::restartStores();
    if (!qv::QVRating().status()) fuzzsupport::fail("the rating status is no record after a restart");
    qv::QVRatingModule::resetShared();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startStoringRun();
    engine::wallclock::setOverride(kNow);

    engine::RuntimeOptions options;
    options.fps = 100;
    runtime = new engine::Runtime(options); // lives as long as the run
    qv::QVTimer::installTimerFunctions();
    qv::setRuntimeEventDispatch([](const TablePtr& event) { runtime->dispatchEvent(event); });
    qv::QVScreenDimensions::load(*runtime);
    engine::files::writeFile(
        engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
        R"({"appName":"Pottlebrook","version":"1.3","versionCode":13,"bundleId":"com.example.pottlebrook"})");
    qv::QVBuildSettingsInfo::reload();

    auto& registry = qv::ModuleRegistry::shared();
    registry.registerModule(qv::configQV().libConfigPath + "QVTagsManagerConfig", [](const std::string&) {
        return Value(Table::of({{"googleId", "GTM-FUZZ"}}));
    });
    registry.registerModule(ratingConfigPath(), [](const std::string&) {
        return Value(
            Table::of({{"message", "Rate Pottlebrook, please!"},
                       {"rateButton", "Lets do it!"},
                       {"rateLaterButton", "Not now."},
                       {"rateCancelButton", "No, thanks."},
                       {"daysToPrompt", 3},
                       {"usesToPrompt", 5},
                       {"customEvents", Value(Table::of({{"playCount", Value(Table::list({3, 6, 10}))}}))}}));
    });
    qv::QVBackEndPluginSubstitutes::registerAll();
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().google = true;
    qv::QVConfigSelectorByStore::reload();
    qv::QVContentStack::registerModules();
    qv::QVContentFeedback::registerModules();
    fuzzsupport::actAs(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int table = data[0] & 3;
    const bool raw = data[0] & 4;
    const int choice = (data[0] >> 3) & 3;
    const std::string_view text = fuzzsupport::text(data + 1, size - 1);
    Value value{std::string(text)};
    if (!raw) {
        const engine::json::DecodeResult decoded = engine::json::decode(text);
        if (!decoded.ok()) return 0;
        value = decoded.value;
    }

    switch (table) {
    case 0:
        openPrompt("QVContentRatingConfig", value, choice);
        break;
    case 1:
        openPrompt("QVFeedbackConfig", value, choice);
        break;
    case 2:
        openPrompt("QVContentScreeningConfig", value, choice);
        break;
    default:
        startScheduler(value, choice);
        break;
    }
    forgetRemoteTables();
    return 0;
}
