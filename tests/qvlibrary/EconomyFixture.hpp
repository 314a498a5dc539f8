#pragma once
// A test fixture for the economy units: a temporary data folder, the device acting as a device or
// in the simulator, the game's configuration modules given per test, a fixed wall clock, fresh
// shared units on every (simulated) restart, and the printed lines and error hits collected.

#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace qvtest {

class EconomyFixture : public ::testing::Test {
protected:
    /// A fixed instant of the wall clock (2026-12-27 around noon UTC).
    static constexpr double kNow = 1798372800.0;

    void SetUp() override {
        savedDevice_ = engine::device::settings();
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Resource));
        engine::wallclock::setOverride(kNow);
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value([this](const engine::Args& args) {
                          hits.push_back(args.empty() ? std::string() : args[0].toString());
                          return engine::Args{};
                      }));
        setSimulator(false);
    }

    void TearDown() override {
        dropUnits();
        for (const auto& name : configNames_) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        qv::setPurchaseDocumentsWriter(nullptr);
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value());
        engine::wallclock::clearOverride();
        engine::device::configure(savedDevice_);
        qv::QVDevices::reload();
    }

    /// Gives the game's configuration module `name` (e.g. "QVCreditsConfig"); every load makes
    /// it afresh with `make`, as loading a configuration script would.
    void setConfig(const std::string& name, std::function<engine::TablePtr()> make) {
        const std::string full = qv::configQV().libConfigPath + name;
        qv::unrequire(full);
        qv::ModuleRegistry::shared().registerModule(
            full, [make](const std::string&) { return engine::Value(make()); });
        configNames_.insert(full);
    }
    /// Takes the configuration module away (a game that has none).
    void removeConfig(const std::string& name) {
        const std::string full = qv::configQV().libConfigPath + name;
        qv::unrequire(full);
        qv::ModuleRegistry::shared().unregisterModule(full);
    }

    /// Acts as a device (database store) or in the simulator (files), then restarts.
    void setSimulator(bool simulator) {
        engine::device::DeviceSettings s = savedDevice_;
        s.simulator = simulator;
        engine::device::configure(s);
        qv::QVDevices::reload();
        restart();
    }

    /// What a restart of the program does: every shared unit is made again on its next use.
    void restart() { dropUnits(); }

    /// A document as the store holds it (nil when absent), read through a fresh facade.
    engine::Value storedDocument(const std::string& name) {
        qv::QVTableToDisk store;
        engine::Value document = store.read(name, engine::files::Folder::Documents);
        qv::recordstore::closeAllConnections();
        return document;
    }

    /// The copies of the document `name` kept aside as damaged, in the simulator's documents
    /// folder (where each is a file of its own).
    std::vector<std::filesystem::path> keptAsideFiles(const std::string& name) const {
        std::vector<std::filesystem::path> found;
        const std::string prefix = name + "-corrupt-";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(
                 engine::files::folderPath(engine::files::Folder::Documents), ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        return found;
    }

    void writeDocument(const std::string& name, const engine::TablePtr& content) {
        {
            qv::QVTableToDisk store;
            ASSERT_TRUE(store.write(engine::Value(content), name, engine::files::Folder::Documents));
        }
        qv::recordstore::closeAllConnections();
    }

    testsupport::TempDir temp;
    LogCapture log;
    std::vector<std::string> hits;

private:
    void dropUnits() {
        qv::QVProductsModule::resetShared();
        qv::QVCreditsModule::resetShared();
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
    }

    engine::device::DeviceSettings savedDevice_;
    std::set<std::string> configNames_;
};

} // namespace qvtest
