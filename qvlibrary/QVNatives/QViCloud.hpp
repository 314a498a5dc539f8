#pragma once
// The cloud-save back end of the Apple store: the maker's native key-value plug-in
// "plugin.qvnicloud" (save, load, isAvailable), loaded through the native plug-in loader, whose
// printing substitute stands in when the plug-in is missing (as on a desktop: then isAvailable
// answers nothing, which counts as not available). isAvailableForThisPlatform is true when the
// build settings' `usesFeatures` list holds "icloud".
//
// Plug-in calls: save({data}), load({callback}) with callback({success, data}), isAvailable().

#include "engine/core/Value.hpp"
#include "qvlibrary/QVCloudSave.hpp"

namespace qv {

class QViCloud : public CloudSaveBackend {
public:
    /// Loads the plug-in (or its substitute).
    QViCloud();

    void save(const std::string& data) override;
    void load(std::function<void(bool success, const std::string& data)> callback) override;
    bool isAvailableForThisPlatform() override;
    bool isAvailable() override;

    /// Whether the build settings list the feature "icloud".
    static bool buildUsesICloud();
    /// The module value "qvlibrary.QVNatives.QViCloud": the plug-in's table (or the substitute)
    /// with isAvailableForThisPlatform added.
    static engine::Value moduleValue();

private:
    engine::Value plugin_;
};

} // namespace qv
