/*
 * Shows elapsed time by hiding wedges one after another. new_ stacks them over the dial, setTime
 * turns the time left into a wedge number and hides those passed since currentPart, and tintClock
 * recolours them.
 */
#include "game/Utils/Clock.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr int kWedges = 360;

} // namespace

qv::GameObjectNotifications minigameSignalSet() {
    const GameObjectNotifications& set = constants().kMinigameGameObjectNotifications;
    qv::GameObjectNotifications n;
    n.pause = set.pause;
    n.resume = set.resume;
    n.stop = set.stop;
    return n;
}

std::shared_ptr<Clock> Clock::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto clock = std::make_shared<Clock>();
    clock->totalTime = params->get("totalTime").numberOr(60000);
    clock->currentPart = int(params->get("startAngle").numberOr(1));

    clock->base = newUntrimmedImage(minigameHudFrame("timer_base"));
    if (clock->base) {
        clock->base->setX(0.3);
        clock->insert(clock->base);
    }
    clock->parts.reserve(kWedges);
    for (int i = 1; i <= kWedges; ++i) {
        auto wedge = newUntrimmedImage(minigameHudFrame("timer_pointer"));
        // If the picture is missing, parts stays short or empty; setTime limits its loop to the
        // real count.
        if (!wedge) break;
        wedge->setRotation(i);
        clock->insert(wedge);
        clock->parts.push_back(std::move(wedge));
    }

    const Value notifications = params->get("kGameObjectNotifications");
    qv::QVGameObject::addFeaturesTo(*clock, {},
                                    notifications.isTable()
                                        ? qv::GameObjectNotifications::fromTable(notifications.asTable())
                                        : minigameSignalSet());
    return clock;
}

void Clock::setTime(double timeLeft) {
    // With a total of 900 and 675 left the share is 360 x 225 / 900 = 90, so wedges up to 90 are
    // hidden.
    double share = double(kWedges) * (totalTime - timeLeft) / totalTime;
    // Zero total and zero time left give 0 / 0; clamp would pass the NaN on to lround.
    if (std::isnan(share)) share = 0;
    const int n = int(std::lround(std::clamp(share, 0.0, double(kWedges))));
    const int count = int(parts.size());
    for (int i = std::max(currentPart + 1, 1); i <= std::min(n, count); ++i) parts[size_t(i - 1)]->setVisible(false);
    currentPart = n;
}

void Clock::tintClock(const std::string& word) {
    if (word == color) return;
    const std::vector<double> fill = Colors::components(word);
    // A word without a colour leaves the wedges as they are but is still stored below, so
    // repeating it costs no second lookup.
    if (!fill.empty())
        for (const auto& wedge : parts) wedge->setFillColor(fill);
    color = word;
}

Value Clock::get(std::string_view key) const {
    if (key == "currentPart") return Value(double(currentPart));
    if (key == "totalTime") return Value(totalTime);
    if (key == "color") return color.empty() ? Value() : Value(color);
    return Group::get(key);
}

} // namespace game
