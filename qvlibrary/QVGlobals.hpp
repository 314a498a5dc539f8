#pragma once
// Program-wide state of the library that other units reach by name or through typed accessors:
//
// - the named registry: what the system looks up by name at run time (the redirect table
//   "QVRequireConfig", the error-hit hook "__qvSendErrorHit", globals that `unrequire` clears);
// - `configQV`, the game's library configuration, set before the library starts;
// - the hook through which the library dispatches program-wide events such as "unhandledError"
//   (start-up points it at the engine runtime's dispatcher);
// - the program's one shared random generator.

#include "engine/core/Value.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace qv {

// ---- named registry ------------------------------------------------------------------------

/// The value registered under `name`, or nil.
engine::Value getGlobal(const std::string& name);
/// Registers `value` under `name`; nil removes the name.
void setGlobal(const std::string& name, engine::Value value);

/// Name of the redirect table of module names (a record from base name to full module name).
inline constexpr const char* kQVRequireConfig = "QVRequireConfig";
/// Name of the error-hit function (description, traceback) that the analytics facade registers.
inline constexpr const char* kQVSendErrorHit = "__qvSendErrorHit";

/// The redirect table "QVRequireConfig", or null when none is registered.
engine::TablePtr requireConfigTable();
void setRequireConfigTable(engine::TablePtr table);

/// Sends `description` through the registered "__qvSendErrorHit" function (with `traceback`);
/// before one is registered the description is printed to the console. Never throws.
void sendErrorHit(const std::string& description, const std::string& traceback = "");

// ---- configQV ------------------------------------------------------------------------------

/// The game's library configuration record (`configQV`).
struct ConfigQV {
    /// Prefix of every library module path.
    std::string libPath = "qvlibrary.";
    /// Prefix of the game's configuration modules.
    std::string libConfigPath = "QVConfig.";
    /// Debug output and checks; cleared in the game's build.
    bool debug = false;
    /// Second switch that the debug overlay requires besides `debug`.
    bool debugTools = false;
    std::optional<std::string> libFolder;
    std::optional<bool> forceImmersive;
    /// The game's identifier on the Apple store (store redirects and store links).
    std::optional<std::string> appstoreID;
    /// The game's Android package name (store links).
    std::optional<std::string> androidBundle;
    /// The game's product number on the Nook store (none in this game).
    std::optional<std::string> nookAppEAN;
    /// Host of the web page that the store redirector opens for the "amazon" store when its
    /// native popup is not shown; without it no page opens.
    std::optional<std::string> storeWebPageHost;
    /// The maker's web site: the link of a share that names none.
    std::optional<std::string> makerWebSite;
    /// Host of the microblog's public compose page ("/intent/tweet"); without it no page opens.
    std::optional<std::string> microblogHost;
    /// Address of the native-ad network's ad request API (QVPubNative); without it every native
    /// ad request fails.
    std::optional<std::string> pubNativeApiUrl;
    /// Base addresses of the maker's terms-of-service and privacy-policy pages (each the root
    /// path of its host); the legal links add the app and locale query.
    std::optional<std::string> termsOfServiceUrl;
    std::optional<std::string> privacyPolicyUrl;
    /// Hosts of the public web pages of the App Store's apps and of the Play store, whose links
    /// the more-games page turns into links of the stores' apps.
    std::optional<std::string> appStoreWebHost;
    std::optional<std::string> playStoreWebHost;
    /// The authority word of the launch URLs between the maker's apps (the same in all of them).
    std::optional<std::string> interAppAuthority;
    /// File folder of the library's own images, sounds and fonts.
    std::optional<std::string> libAssetsFolder;
    /// Module-path twin of libAssetsFolder.
    std::optional<std::string> libAssetsPath;
    /// In a debug build in the simulator, the analytics service's web substitute takes the place
    /// of its missing plug-in (not set by this game).
    bool omniataOnSimulator = false;
};

/// The program-wide `configQV`; the game's configuration sets it before the library starts.
ConfigQV& configQV();

/// Whether a host setting is a plain host name (letters, digits, dots and hyphens), so that it
/// cannot bring a path, credentials, a port or another scheme into an address built on it.
bool isPlainHostName(std::string_view host);

// ---- program-wide events -------------------------------------------------------------------

/// Dispatches a program-wide event record (its field "name" names it).
using RuntimeEventDispatch = std::function<void(const engine::TablePtr& event)>;

/// Installs the dispatcher of program-wide events; gives the previous one. With none installed,
/// an "unhandledError" event is printed as an error line and other events are dropped.
RuntimeEventDispatch setRuntimeEventDispatch(RuntimeEventDispatch dispatch);
/// Dispatches `event` through the installed dispatcher. Never throws.
void dispatchRuntimeEvent(const engine::TablePtr& event);

// ---- shared random generator ---------------------------------------------------------------

/// The program's one random generator (shuffles and random draws).
std::mt19937& sharedRandom();
/// Reseeds the shared generator.
void seedSharedRandom(std::uint32_t seed);
/// A whole number drawn uniformly from `low` to `high`, both included (low <= high).
long long randomInteger(long long low, long long high);
/// A number drawn uniformly from [0, 1): one output of the shared generator over 2^32, so a
/// seeded generator gives the same numbers on every build.
double randomFraction();

} // namespace qv
