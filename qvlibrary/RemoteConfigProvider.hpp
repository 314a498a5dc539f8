#pragma once
// One source of remote configuration values ("tags") that QVTagsManager asks in a fixed order:
// the analytics service's channel ("omniata"), the tag manager ("gtm") and the built-in defaults
// ("default").

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

class RemoteConfigProvider {
public:
    virtual ~RemoteConfigProvider() = default;
    /// "omniata", "gtm" or "default": keys the fetch and apply results.
    virtual std::string name() const = 0;
    /// Called once, when the tags manager loads.
    virtual void initGTM() = 0;
    /// Whether lookups can be answered now.
    virtual bool hasLoadedData() = 0;
    /// The key's value when the provider holds one of that type, else nil.
    virtual engine::Value getString(const std::string& key) = 0;
    virtual engine::Value getNumber(const std::string& key) = 0;
    virtual engine::Value getBoolean(const std::string& key) = 0;
    virtual engine::Value getTable(const std::string& key) = 0;
    /// Asks for fresh data; `callback(success)` follows once, now or later.
    virtual void fetch(std::function<void(bool success)> callback) = 0;
    /// Puts fetched data in force and gives the apply result (nil or false: nothing applied).
    virtual engine::Value apply() = 0;
};

} // namespace qv
