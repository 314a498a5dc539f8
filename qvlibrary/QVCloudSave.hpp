#pragma once
// The cloud save: packs the files the table-to-disk store wrote in the documents folder (and the
// files the game names) into one archive text, hands it to a per-store backend, and on restore
// unpacks a downloaded archive over the documents folder and ends the app.
//
// Archive: a JSON header {order, sizes, metadataVersion = 1, contentsVersion} immediately
// followed by the contents of each file in `order`, each exactly `sizes[name]` bytes.
//
// A restore checks the whole archive before it changes anything: every name is a plain file
// name of a kind the save writes ("QVTableToDiskMetadata.db", "tables.db", the older "metadata"
// and "db", a ".json" document of the file backend, a document the store lists here, a file the
// game names), never one with "/", "\" or "..", each name once, and the sizes add up to the bytes
// after the header exactly. Only then are writes of the store ignored and the files written, each
// to a temporary name first; once all were written, each old file is moved aside and its new one
// moved in, and the old ones are dropped at the end. On any failure the new files and the
// temporary ones are removed, the old ones put back, the store's writes enabled again and the
// failure alert shows.
//
// The databases keep their last commits in a write-ahead log beside the file: a commit folds each
// log into its file before it takes the file's bytes, and a restore closes the store's
// connections (and the record layer's to the files it replaces) before it moves anything, then
// removes what is left of the replaced databases' logs, so the restored files are what is read.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVPausableTimer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

/// The protocol of the cloud-save backends.
class CloudSaveBackend {
public:
    virtual ~CloudSaveBackend() = default;
    /// Stores the archive text in the cloud.
    virtual void save(const std::string& data) = 0;
    /// Fetches the stored archive and calls back with {success, data}.
    virtual void load(std::function<void(bool success, const std::string& data)> callback) = 0;
    virtual bool isAvailableForThisPlatform() = 0;
    virtual bool isAvailable() = 0;
};

/// The simulator's backend: the archive in "DummyCloudSave.sav" of the caches folder, loaded back
/// 1000 ms after it was asked for.
class DummyCloudSave : public CloudSaveBackend {
public:
    static const char* fileName() { return "DummyCloudSave.sav"; }
    void save(const std::string& data) override;
    void load(std::function<void(bool success, const std::string& data)> callback) override;
    bool isAvailableForThisPlatform() override;
    bool isAvailable() override { return true; }
};

struct CloudSaveConfig {
    /// Further file names in the documents folder to archive (required).
    std::function<std::vector<std::string>()> extraFiles;
    double periodicSaveIntervalInMilliseconds = 300000;
};

/// A restore's archive, cut into files.
struct CloudArchive {
    std::vector<std::pair<std::string, std::string>> files; ///< name and contents, in order
    std::optional<double> contentsVersion;
};

class QVCloudSave {
public:
    /// "QVCloudSavePeriodicCommitEnabled"
    static const char* periodicSettingKey() { return "QVCloudSavePeriodicCommitEnabled"; }

    static QVCloudSave& shared();
    /// Drops the program's unit (tests, a restarted library).
    static void resetShared();

    /// Checks the configuration ("config.extraFiles is not a function"), chooses the backend
    /// (the simulator's DummyCloudSave, QViCloud on the Apple store, GoogleGameNetworkCloudSave on
    /// Google Play, none on the other stores) and starts the periodic commit when the setting is on.
    void init(CloudSaveConfig config);
    bool isAvailableForThisPlatform() const;
    bool isCurrentlyAvailable() const;
    void commit();
    void restore();
    void setPeriodicCommitEnabled(bool enabled);
    bool getPeriodicCommitEnabled() const;

    /// The archive of the current saved data (what `commit` hands to the backend); nullopt when
    /// a file to archive exists but could not be read, so that no archive with less data than
    /// the saved data replaces the stored one.
    std::optional<std::string> buildArchive();
    /// Cuts an archive; nullopt with `error` filled when it is malformed or names a file it may
    /// not. `incompatible` tells a layout or data version this build cannot take.
    std::optional<CloudArchive> unpack(const std::string& archive, bool& incompatible,
                                       std::string& error) const;
    /// Writes the archive's files over the documents folder as one step; false (nothing changed)
    /// when any write failed.
    bool writeArchive(const CloudArchive& archive);

    /// Ends the app after a confirmed restore; tests replace it.
    std::function<void()> exitApplication;
    /// The backend in use (tests may replace it after init).
    std::shared_ptr<CloudSaveBackend> backend;

private:
    QVCloudSave();
    std::vector<std::string> fileList() const;
    bool allowedName(const std::string& name, const std::set<std::string>& saved) const;
    void showAlert(const std::string& messageKey);
    void startPeriodic();
    void stopPeriodic();

    bool initialized_ = false;
    CloudSaveConfig config_;
    TimerHandlePtr periodic_;
};

} // namespace qv
