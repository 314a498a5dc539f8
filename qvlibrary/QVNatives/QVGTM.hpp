#pragma once
// The tag manager: the remote tags' provider "gtm", over the maker's plug-in "QVNTagsManager".
// Its container id is the QVTagsManagerConfig entry of the current store (appleId, googleId,
// amazonId; "microsoft" on Windows Phone), a setting never printed. Without the plug-in it prints
// "Native build: QVNTagsManager missing." once and holds no data.
//
// Values of another type than asked (and numbers that are not finite) count as absent, so the
// tags manager goes on to the next provider. A decoded table is kept per key while some caller
// still holds it, and repeated lookups then give that same table.

#include "engine/core/Value.hpp"
#include "qvlibrary/RemoteConfigProvider.hpp"

#include <map>
#include <memory>
#include <string>

namespace qv {

class QVGTM : public RemoteConfigProvider {
public:
    /// Looks the plug-in up among the registered (preloaded) and loaded native modules.
    QVGTM();

    std::string name() const override { return "gtm"; }
    /// With the plug-in and a container id: loaded = the plug-in's init answer. Without an id but
    /// with default files configured: the error hit "Missing GTM id for store '<store>'.".
    void initGTM() override;
    bool hasLoadedData() override { return loaded_; }
    /// The plug-in's text; an empty text counts as nothing.
    engine::Value getString(const std::string& key) override;
    engine::Value getNumber(const std::string& key) override;
    engine::Value getBoolean(const std::string& key) override;
    /// The plug-in's JSON text decoded to a table.
    engine::Value getTable(const std::string& key) override;
    /// callback(true) on the next frame, always.
    void fetch(std::function<void(bool success)> callback) override;
    /// An empty record.
    engine::Value apply() override;

    /// Pushes a pair into the container's data layer. A value that is neither text nor number
    /// stops the caller with "Trying to push an invalid value type to GTM".
    void pushValue(const std::string& key, const engine::Value& value);
    /// Whether pushValue takes the value (text or finite number).
    static bool isPushableValue(const engine::Value& value);

    bool hasPlugin() const { return !plugin_.isNil(); }

private:
    engine::Value ask(const char* function, const std::string& key) const;

    engine::Value plugin_;
    bool loaded_ = false;
    std::map<std::string, std::weak_ptr<engine::Table>> tables_;
};

} // namespace qv
