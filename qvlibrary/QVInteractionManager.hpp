#pragma once
// Stand-in of the usage-rule interactions that decide when to prompt for a rating or for
// feedback: the interaction centre exists and hears its signals, and `perform` records each
// request and performs nothing (no interaction's criteria are evaluated here).
//
// - `notificationCenter()`: the interaction centre, a notification centre of its own; the count
//   of "gameOver" posts on it is kept (`gameOverCount`).
// - `perform(id, params)`: records the interaction id with its parameters and gives false.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {

struct QVInteractionManager {
    static QVNotification& notificationCenter();
    static bool perform(const std::string& interactionId, const engine::TablePtr& params = nullptr);

    /// The requests of `perform`, in order.
    static const std::vector<std::pair<std::string, engine::TablePtr>>& performRequests();
    /// How often "gameOver" was posted on the centre.
    static int gameOverCount();
    /// Forgets the records.
    static void reset();
};

} // namespace qv
