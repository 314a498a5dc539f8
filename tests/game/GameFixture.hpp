#pragma once
// The game's managers over a temporary data folder: the economy fixture with the game's data
// modules registered (and stand-ins for the shared item tables, the credit table and the
// constants while the game's own are not registered), fresh managers on every restart, and every
// sound channel silent and owned by no sound at the start.

#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <string>
#include <vector>

namespace gametest {

class GameFixture : public qvtest::EconomyFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    /// A restart: every shared unit and the loaded data modules are made again on next use.
    void restart();
    /// A new installation: a restart with nothing left in the documents folder.
    void wipeDocuments();
    /// A credit's balance (0 when it has none).
    static double balance(const std::string& credit);
    /// How many channels the sound manager gives to the sound effect of that key and has not
    /// stopped (a sound that ended on its own counts until its channel plays another).
    static int sounding(const std::string& key);

private:
    void standIn(const std::string& name, engine::TablePtr (*make)());
    static std::vector<std::string> forgetOnTearDown();
    std::vector<std::string> standIns_;
};

} // namespace gametest
