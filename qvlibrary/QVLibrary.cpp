#include "qvlibrary/QVLibrary.hpp"

#include "qvlibrary/QVDebug.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVVersionChecker.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"

namespace qv {

namespace {

/// The player's message for a save that could not be stored: one alert, in the player's words.
void showSaveFailure(SaveFailure failure) {
    const char* reason = failure == SaveFailure::DiskFull            ? "QVSaveFailedDiskFull"
                         : failure == SaveFailure::FolderNotWritable ? "QVSaveFailedFolder"
                                                                     : "QVSaveFailedWrite";
    engine::NativeDialogs::shared().showAlert(t("QVSaveFailedTitle"), t(reason) + " " + t("QVSaveFailedRetry"),
                                              {t("QVSaveFailedOk")});
}

} // namespace

void QVLibrary::start(engine::Runtime& runtime) {
    // The alert belongs to this runtime's session: a store that fails after that runtime is gone
    // (a later one runs, or none) has nobody to show it to, and only prints its line.
    engine::Runtime* started = &runtime;
    QVTableToDisk::setSaveFailureListener([started](SaveFailure failure) {
        if (engine::Runtime::currentOrNull() == started) showSaveFailure(failure);
    });
    QVMain::registerModules();
    QVMain::requireLegacy(runtime);
    if (require(configQV().libPath + "QVTagsManager").truthy()) {
        // What was fetched in an earlier run goes in force now; this run's fetch waits for the next.
        QVTagsManager::shared().apply();
        QVTagsManager::shared().fetch(); // the start does not wait for it
    }
    if (require(configQV().libPath + "QVVersionChecker").truthy() && !QVVersionChecker::validateAppVersion())
        QVVersionChecker::showBlockedVersionPopup();
    if (configQV().debug && configQV().debugTools && getGlobal("QVDebug").truthy())
        QVDebug::shared().setEnabled(true);
}

} // namespace qv
