#pragma once
// Launch URLs between the maker's apps: "<scheme>://<authority>/data;<parameters>", where the
// parameters are the JSON text of a record, every byte but ASCII letters, digits and "_" written
// as "%XX". The authority is one word of the maker, the same in all its apps (the setting
// configQV().interAppAuthority).
//
// The handler listens to the engine's system events from the moment it is made: an
// "applicationOpen" event with a URL decodes the URL's parameters (the text after the first ";"
// of its path, up to a "?" or "#") into a table, keeps it as `params` and posts
// "kApplicationOpenedFromURL" with it on QVNotification. No parameters, a bad percent-encoding or
// text that is not a JSON record give an empty table, posted all the same; scheme, authority and
// path are not examined. A URL without "://" is ignored. A listener that acts on the data checks
// its seal with QVDataAuth::authenticateData first.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kApplicationOpenedFromURL = "kApplicationOpenedFromURL";

class QVURLSchemeHandler {
public:
    /// The program's handler, made and initialised on first use.
    static QVURLSchemeHandler& shared();
    /// Listens to the system events of the current runtime (again, after a new runtime).
    void init();

    /// The launch URL for `scheme` carrying `params` (nil: an empty record); without a
    /// parameters part when the record cannot be encoded.
    static std::string buildURL(const std::string& scheme, const engine::Value& params = {});
    /// The record of a launch URL (see the header comment); nothing for a URL without "://".
    static std::optional<engine::TablePtr> decodeURL(const std::string& url);

    /// The record of the last opening URL (null before one arrived).
    const engine::TablePtr& params() const { return params_; }
    /// What an "applicationOpen" event does.
    void handleOpenURL(const std::string& url);
    /// Forgets `params` and stops listening (tests).
    static void resetShared();

private:
    RuntimeListener system_{"system"};
    engine::TablePtr params_;
};

} // namespace qv
