#pragma once
// The one place where what the game reads back from its saves is held to what the game itself
// could have written. A save is outside input (a damaged file, an edited one, a restored backup):
// the library's stores accept any number or text, but the game knows its own values.
//
// `repairSaves` runs at start, before any manager or library unit reads the saves, over the
// three documents the game keeps through the table-to-disk store:
// - the credits ("QVCreditsFile.json"): each of the game's balances (coins, diamonds, the stocks,
//   the unlock and allowance credits) is a whole number from 0 to `kLargestBalance`; a fraction is
//   its whole part, a number out of range the nearer end, anything else the starting balance.
//   Balances of other names are left to the credits' own reading;
// - the delivery clocks: a clock the game could not have set (`clockProblem`) is dropped;
// - the settings ("QVSettingsFile.json"), key by key: the gift, first-play and first-visit flags
//   are booleans; the tutorial's pending steps are the configuration's own steps, in its order;
//   the diamond challenge names a book, one of its recipes and one of the goals; the daily
//   reward's times are no later than now and its streak a whole number of days since 1970; the
//   books' and each book's recipes' saved levels hold only the levels the game has, whole current
//   levels, known ranks, booleans for locks, star counts within what a recipe holds, and a book
//   that must be bought is open only when its unlock is owned.
// A value out of rule is repaired (to its default, by removing it, or to the nearest valid
// value) with a warning "WARNING : SavedGameCheck : load - ..."; a document with any repair is
// kept aside as stored (`QVRepairedDocument::keepAside`) before the repaired one is saved.

#include "engine/core/Value.hpp"

#include <string>

namespace game {

struct SavedGameCheck {
    /// The largest balance the game could have given: far beyond what years of play earn, far
    /// below where a number stops counting whole units.
    static constexpr double kLargestBalance = 1e9;
    /// How far in the future a delivery clock may start: the device's clock may have been set
    /// back a little since the order (a day of slack, so no order paid for is lost to that).
    static constexpr double kClockSlackSeconds = 86400;

    /// Checks and repairs the stored credits, delivery clocks and settings (see above); answers
    /// whether anything was repaired.
    static bool repairSaves();

    /// Why the stored delivery clock `clock` under `key` is none the game could have set at the
    /// wall-clock time `now` (seconds), or empty for a real one: a key of an item the data tables
    /// have, finite times, an end no earlier than its start and within the longest delivery the
    /// game sells, and a start no later than now (give or take `kClockSlackSeconds`).
    static std::string clockProblem(const engine::Value& key, const engine::Value& clock, double now);
    /// The longest delivery time of the items the game sells, in seconds.
    static double longestDeliverySeconds();
};

} // namespace game
