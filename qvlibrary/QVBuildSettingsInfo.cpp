/*
 * Keeps one build-settings value for the whole program: get fills it on first use, reload
 * overwrites it, and the registered module hands out the same value.
 */
#include "qvlibrary/QVBuildSettingsInfo.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTableToFile.hpp"

#include <optional>

namespace qv {

namespace {

// Empty means not read yet; a stored false counts as read, so a missing file is not tried again by
// each get.
std::optional<engine::Value>& slot() {
    static std::optional<engine::Value> value;
    return value;
}

} // namespace

const engine::Value& QVBuildSettingsInfo::get() {
    if (!slot()) return reload();
    return *slot();
}

const engine::Value& QVBuildSettingsInfo::reload() {
    engine::Value value = QVTableToFile::sharedPtr()->read(fileName(), engine::files::Folder::Resource);
    slot() = value.isTable() ? value : engine::Value(false);
    return *slot();
}

void QVBuildSettingsInfo::registerModule() {
    const std::string name = configQV().libPath + "QVBuildSettingsInfo";
    auto& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(name)) registry.registerModule(name, [](const std::string&) { return get(); });
}

} // namespace qv
