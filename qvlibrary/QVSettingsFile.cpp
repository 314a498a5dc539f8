#include "qvlibrary/QVSettingsFile.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

namespace {

std::unique_ptr<QVSettingsFile>& sharedSlot() {
    static std::unique_ptr<QVSettingsFile> slot;
    return slot;
}

} // namespace

QVSettingsFile& QVSettingsFile::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVSettingsFile>();
    // The unit may load before the runtime exists: it hears the suspend and exit events of the
    // current runtime from the first use after the runtime was made.
    slot->systemEvents_.followCurrentRuntime();
    return *slot;
}

void QVSettingsFile::resetShared() {
    sharedSlot().reset();
}

QVSettingsFile::QVSettingsFile() {
    engine::Value stored = QVTableToDisk::shared().read(fileName(), engine::files::Folder::Documents);
    if (stored.isTable()) map_ = stored.asTable();
    systemEvents_.setListener(engine::Value([this](const engine::Args& args) {
        const auto event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return engine::Args{};
        const engine::Value type = event->get("type");
        if (type == engine::Value("applicationSuspend") || type == engine::Value("applicationExit")) {
            save();
            // On disk before the event is over, whichever of its listeners runs first.
            QVTableToDisk::shared().flush();
        }
        return engine::Args{};
    }));
    commitListener_ = engine::Value([this](const engine::Args&) {
        save();
        return engine::Args{};
    });
    notifications_->register_(engine::Value(kQVCommitDataToDisk), commitListener_);
    systemEvents_.followCurrentRuntime();
}

QVSettingsFile::~QVSettingsFile() {
    systemEvents_.stop();
    notifications_->deregister(engine::Value(kQVCommitDataToDisk), commitListener_);
}

void QVSettingsFile::listenTo(engine::Runtime& runtime) {
    systemEvents_.listenTo(runtime);
}

engine::Value QVSettingsFile::read(const std::string& key, const engine::Value& defaultValue) const {
    engine::Value stored = map_->get(engine::Value(key));
    if (!stored.isNil()) return stored;
    if (!defaultValue.isNil()) return defaultValue;
    if (engine::TablePtr config = requireConfig("QVSettingsConfig")) return config->get(engine::Value(key));
    return {};
}

void QVSettingsFile::write(const std::string& key, const engine::Value& value, bool dontSave) {
    map_->set(engine::Value(key), value);
    if (!dontSave) save();
}

void QVSettingsFile::save() {
    QVTableToDisk::shared().write(engine::Value(map_), fileName(), engine::files::Folder::Documents);
}

} // namespace qv
