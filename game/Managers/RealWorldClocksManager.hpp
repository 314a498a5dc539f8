#pragma once
// The delivery clocks: a set of real-world clocks (one per running order, keyed by the item id)
// that keeps running while the game is closed, with the operations the game adds to it. The
// start-up builds the game's instance ("deliveryclocks.json", prefix "kDeliveryClocks", tick
// 100 ms), starts it and publishes it; while it runs every clock is posted every tick on
// {"kDeliveryClocks", item id}.
//
// Restored clocks are outside input: a clock whose id names no item of the data tables, or that
// is malformed or impossible (see QVRealWorldClocks), or that the game could not have set (longer
// than any delivery it sells, or starting in the future: SavedGameCheck::clockProblem), is
// dropped with a warning when the clocks load (the document as it was is kept aside), and never
// counts as active, running or delivered.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRealWorldClocks.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* kDeliveryClocksFileName = "deliveryclocks.json";
inline constexpr const char* kDeliveryClocksPrefix = "kDeliveryClocks";
inline constexpr const char* kDefaultClocksPrefix = "kClocks";
inline constexpr double kDefaultClocksTick = 100;

/// An order on its way: the item's name and the seconds until it arrives.
struct IncompletedCraft {
    std::string name;
    double timeToEnd = 0;
    std::string id;
};

class RealWorldClocksManager {
public:
    /// A new, unstarted set of clocks saved as fileName, posting under notificationPrefix
    /// ("kClocks" when absent) every tick ms (100 when absent).
    static std::shared_ptr<RealWorldClocksManager> new_(const std::string& fileName,
                                                         std::optional<std::string> notificationPrefix = std::nullopt,
                                                         std::optional<double> tick = std::nullopt);

    /// The game's published instance (null until the start-up publishes one).
    static std::shared_ptr<RealWorldClocksManager>& shared();

    /// The valid clocks of the map as saved, read afresh from storage; an empty map when there is
    /// none.
    engine::TablePtr getActiveClocks();
    /// The orders whose end lies ahead, in the saved map's order.
    std::vector<IncompletedCraft> getIncompletedCraftsNames();
    /// Whether some valid clock has reached its end.
    bool haveCompletedCrafts();
    /// Clears every clock and saves the empty document.
    void reset();

    /// The library's clocks (setClock, clearClock, getValuesOf, update, gameObject_start, ...).
    qv::QVRealWorldClocks& clocks() { return *clocks_; }
    const std::shared_ptr<qv::QVRealWorldClocks>& clocksPtr() const { return clocks_; }

private:
    /// Calls visit(id, seconds to the end) for each valid clock of the saved map; stops when visit
    /// gives false.
    template <class Visit>
    void walk(Visit visit);

    std::shared_ptr<qv::QVRealWorldClocks> clocks_;
};

} // namespace game
