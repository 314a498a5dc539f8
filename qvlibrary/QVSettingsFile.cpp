/*
 * Holds the settings as one in-memory map and writes it as a whole document, choosing when to
 * write by three pieces of state: the number of open holds, a mark for a save made during a hold,
 * and a mark for a save waiting for the next frame. Saves pass through those marks first and reach
 * the disk store from there. System events and the commit signal skip the wait for a frame but
 * still respect holds. A hold keeps a deep copy of the map from its start, so a failed commit can
 * be rolled back.
 */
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
    auto& slot = sharedSlot();
    // Destroying the unit stops its frame listener without writing, so a waiting save has to go
    // out before the slot is emptied.
    if (slot && slot->savePending_) slot->saveNow();
    slot.reset();
}

QVSettingsFile::QVSettingsFile() {
    engine::Value stored = QVTableToDisk::shared().read(fileName(), engine::files::Folder::Documents);
    if (stored.isTable()) map_ = stored.asTable();
    systemEvents_.setListener(engine::Value([this](const engine::Args& args) {
        const auto event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return engine::Args{};
        const engine::Value type = event->get("type");
        if (type == engine::Value("applicationSuspend") || type == engine::Value("applicationExit")) {
            // During a hold the map may contain half of a change, so the event only marks a save
            // and leaves the file as it was.
            if (holds_ > 0)
                heldSave_ = true;
            else
                saveNow();
            // On disk before the event is over, whichever of its listeners runs first.
            QVTableToDisk::shared().flush();
        }
        return engine::Args{};
    }));
    commitListener_ = engine::Value([this](const engine::Args&) {
        if (holds_ > 0)
            heldSave_ = true;
        else
            saveNow();
        return engine::Args{};
    });
    frames_.setListener(engine::Value([this](const engine::Args&) {
        // A save that was already waiting when a hold began stays pending, and goes out on the
        // first frame after the last hold ends.
        if (savePending_ && holds_ == 0) saveNow();
        return engine::Args{};
    }));
    notifications_->register_(engine::Value(kQVCommitDataToDisk), commitListener_);
    systemEvents_.followCurrentRuntime();
}

QVSettingsFile::~QVSettingsFile() {
    // The listeners capture `this`, so they are detached before the members they use are
    // destroyed. The centre gets the same listener value that was registered.
    frames_.stop();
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
    if (holds_ > 0) {
        heldSave_ = true;
        return;
    }
    if (QVTableToDisk::writingInBackground() && engine::Runtime::currentOrNull()) {
        // One write at the next frame for every save of this one.
        savePending_ = true;
        frames_.followCurrentRuntime();
        // If the frame listener could not attach to the current runtime, no frame would come to
        // write the save, so control falls through to an immediate write.
        if (frames_.isOnCurrentRuntime()) return;
    }
    saveNow();
}

void QVSettingsFile::saveNow() {
    savePending_ = false;
    QVTableToDisk::shared().write(engine::Value(map_), fileName(), engine::files::Folder::Documents);
}

bool QVSettingsFile::saveTogether(const std::vector<DocumentToWrite>& others) {
    // The write below carries the whole map, so neither a held nor a frame-delayed save is needed
    // after it.
    heldSave_ = false;
    savePending_ = false;
    std::vector<DocumentToWrite> documents{{fileName(), map_}};
    documents.insert(documents.end(), others.begin(), others.end());
    return QVTableToDisk::shared().writeTogether(documents, engine::files::Folder::Documents);
}

void QVSettingsFile::endHold(bool saveHeld) {
    // With two nested holds the count goes from 2 to 1 when the inner one ends and nothing is
    // written; the outer one brings it to 0 and saves once if anything was marked.
    if (--holds_ > 0) return;
    if (saveHeld && heldSave_) {
        heldSave_ = false;
        save();
    }
}

QVSettingsFile::HeldSaves::HeldSaves() : before_(QVSettingsFile::shared().map_->deepCopy()) {
    ++QVSettingsFile::shared().holds_;
}

void QVSettingsFile::restoreInPlace(const engine::TablePtr& live, const engine::TablePtr& saved) {
    // Keys added since the copy was taken are removed first. With live {a: 1, b: 2} and saved {a:
    // 3}, b goes here and the loop below sets a to 3.
    for (const engine::Value& key : live->keys())
        if (saved->get(key).isNil()) live->set(key, engine::Value());
    for (const auto& entry : *saved) {
        const engine::TablePtr was = entry.second.tableOr();
        const engine::TablePtr now = live->get(entry.first).tableOr();
        if (was && now && was != now)
            restoreInPlace(now, was);
        else
            live->set(entry.first, entry.second);
    }
}

QVSettingsFile::HeldSaves::~HeldSaves() {
    // Looks at the slot instead of calling `shared()`, which would load a new unit just to end a
    // hold on one already dropped.
    if (!ended_ && sharedSlot()) sharedSlot()->endHold(true);
}

bool QVSettingsFile::HeldSaves::commit(const std::vector<DocumentToWrite>& others) {
    if (ended_) return false;
    // Set before anything else so that the destructor does not lower the hold count a second time.
    ended_ = true;
    QVSettingsFile& settings = QVSettingsFile::shared();
    settings.endHold(false);
    // Written at once, held or not: an outer hold keeps holding what is saved after this.
    const bool stored = settings.saveTogether(others);
    if (!stored) restoreInPlace(settings.map_, before_);
    return stored;
}

} // namespace qv
