#include "qvlibrary/QVLibrary.hpp"

#include "qvlibrary/QVDebug.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVVersionChecker.hpp"

namespace qv {

void QVLibrary::start(engine::Runtime& runtime) {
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
