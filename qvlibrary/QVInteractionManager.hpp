#pragma once
// The usage-rule interactions that decide when the library's prompts appear (the feedback
// prompt, the rating prompt, the rating prompt after an update).
//
// The manager is made on first use: it loads the usage document, reads the interactions of the
// game's configuration module "QVInteractionConfig" (`configQV().libConfigPath`; a missing module
// or `interactions` table gives none) and makes each one, registering its listeners on the
// interaction centre. Senders report usage events with notify(eventName, value) on
// `notificationCenter()`. `perform(id, params)` runs an interaction's action when its criteria
// hold: a content pushed on `params.contentStack`, else the `new(params)` of a dialogue module.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVInteraction.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class QVInteractionManager {
public:
    /// The program's manager, made and initialised on first use.
    static QVInteractionManager& shared();
    static QVInteractionManager* sharedOrNull();
    /// Forgets the manager and the usage document (a new run; tests). Nothing is written.
    static void resetShared();

    /// The interaction centre.
    static QVNotification& notificationCenter();
    static const std::shared_ptr<QVNotification>& notificationCenterPtr();
    /// True when the interaction's criteria hold and its action was run. An unknown id prints
    /// `QVInteractionManager :: WARNING :: no such interaction "<id>".` and gives false.
    static bool perform(const std::string& id, const engine::TablePtr& params = nullptr);
    /// Runs the interaction's reset (the same warning for an unknown id).
    static void reset(const std::string& id);

    /// Makes the interaction (replacing one of that id) and registers it on the centre.
    void addInteraction(const std::string& id, const engine::TablePtr& config);
    /// Adds every interaction of the configuration module.
    void init();
    QVInteractionPtr interaction(const std::string& id) const;

    std::shared_ptr<QVNotification> centre = QVInteractionCenter::new_();
    std::map<std::string, QVInteractionPtr> interactions;
};

} // namespace qv
