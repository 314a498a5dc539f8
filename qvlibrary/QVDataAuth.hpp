#pragma once
// Data sealing: a record handed to a sibling app travels with a seal, the SHA-1 digest (40
// lower-case hex digits) of the data-authentication key followed by the canonical JSON text of
// the record's `contents` (compact, keys sorted), followed by the device identifier only when
// `contents` carries `types` with `deviceID` set (which `secureData` never writes).
//
// The key (31 letters and digits, the same in every app that exchanges sealed records) is a
// setting, not part of the source: the environment variable "QV_DATA_AUTH_KEY", else the member
// `dataAuthKey` of the build settings. It is never printed. Without a valid key nothing is sealed
// (an error hit, and `secureData` gives nil) and every check fails.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>
#include <utility>

namespace qv {

class QVDataAuth {
public:
    /// The environment variable that holds the key.
    static constexpr const char* kKeyVariable = "QV_DATA_AUTH_KEY";
    /// The build-settings member that holds the key when the environment has none.
    static constexpr const char* kKeyMember = "dataAuthKey";

    /// A sealer over this key (nullopt, or a key that is not 31 letters and digits: no key).
    explicit QVDataAuth(std::optional<std::string> key);

    /// The program's unit, whose key is read from the settings once, on first use.
    static QVDataAuth& shared();
    /// Reads the key from the settings again (tests, a restarted library).
    static void reloadShared();
    /// The key from the settings, or nullopt.
    static std::optional<std::string> keyFromSettings();
    /// Whether a text is a usable key: 31 letters and digits.
    static bool isValidKey(const std::string& key);

    bool hasKey() const { return key_.has_value(); }

    /// {contents = {data, options = the `types` of options}, __hash}; nil without a key.
    engine::Value secureData(const engine::Value& data, const engine::TablePtr& options = nullptr) const;
    /// Whether `__hash` equals the seal recomputed from `contents`, and the `data` of `contents`
    /// (given whether or not the check succeeded). A record without `contents`: false and nil.
    std::pair<bool, engine::Value> authenticateData(const engine::Value& sealed) const;

private:
    std::optional<std::string> sealOf(const engine::TablePtr& contents) const;

    std::optional<std::string> key_;
};

} // namespace qv
