#pragma once
// A test fixture for the persistence units: a temporary resource folder and data folder, the
// device acting as a device or in the simulator, fresh shared units, and the error hits collected.

#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvtest {

class PersistenceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedDevice_ = engine::device::settings();
        useFolders();
        setSimulator(false);
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value([this](const engine::Args& args) {
                          hits.push_back(args.empty() ? std::string() : args[0].toString());
                          return engine::Args{};
                      }));
    }

    void TearDown() override {
        if (versionConfig_) {
            qv::unrequire(versionConfigName());
            qv::ModuleRegistry::shared().unregisterModule(versionConfigName());
        }
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
        qv::setGlobal(qv::kQVSendErrorHit, engine::Value());
        engine::device::configure(savedDevice_);
        qv::QVDevices::reload();
    }

    /// Gives the game's data-version configuration (version 1, no migrations), which the
    /// library's start needs.
    void useVersionConfig() {
        versionConfig_ = true;
        qv::unrequire(versionConfigName());
        qv::ModuleRegistry::shared().registerModule(versionConfigName(), [](const std::string&) {
            return engine::Value(engine::Table::of({{"version", 1}, {"fixtures", engine::Value(engine::Table::make())}}));
        });
    }
    static std::string versionConfigName() { return qv::configQV().libConfigPath + "QVVersionConfig"; }

    /// Points the engine's folders at this test's temporary folder.
    void useFolders() {
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Resource));
    }

    /// Acts as a device or in the simulator, with a fresh facade that picks its backend again.
    void setSimulator(bool simulator) {
        engine::device::DeviceSettings s = savedDevice_;
        s.simulator = simulator;
        engine::device::configure(s);
        qv::QVDevices::reload();
        restart();
    }

    /// What a restart of the program does to the store: every shared unit is made again.
    void restart() {
        qv::QVSettingsFile::resetShared();
        qv::QVTableToDisk::resetShared();
        qv::recordstore::closeAllConnections();
    }

    std::string documentsPath(const std::string& name) const {
        return engine::files::pathFor(name, engine::files::Folder::Documents);
    }

    bool hitStartingWith(const std::string& prefix) const {
        for (const auto& h : hits)
            if (h.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool hit(const std::string& text) const {
        for (const auto& h : hits)
            if (h == text) return true;
        return false;
    }
    std::string allHits() const {
        std::string all;
        for (const auto& h : hits)
            all += h + "\n";
        return all;
    }

    bool versionConfig_ = false;
    testsupport::TempDir temp;
    std::vector<std::string> hits;

private:
    engine::device::DeviceSettings savedDevice_;
};

} // namespace qvtest
