#pragma once
// The connectivity probe and the simulator's web pop-up stand-in.
//
// Loading the module (making its QVInternet) sends one GET request to the root page of a public
// web site, the probe address (a setting), with the network's default time-out. The answer sets
// the global `internet` for the rest of the run: false when the request ended in a network error
// (refused, unreachable, time-out, bad address), true otherwise, whatever the HTTP status. The
// probe is never repeated.
//
// `executeIfInternet(onLine, offLine)` runs one of two callbacks by that answer: the on-line one
// (giving true) or the off-line one (giving false). While the probe is pending it queues the pair
// and gives nothing; when the answer arrives the queued pairs run, the most recently queued
// first. A queued callback runs through safeCall: an error in one becomes the "unhandledError"
// event and the other pairs still run. A nil callback stands for the empty callback.
//
// Loading the module also puts its own web pop-up functions in place of the engine's for every
// later caller (engine::System's showWebPopup / cancelWebPopup). In the simulator show draws a
// grey placeholder rectangle over the pop-up's rectangle (x, y its top-left corner) on the stage
// and remembers it; a second show replaces the earlier placeholder. Cancel removes the
// placeholder while there is one still on display and otherwise calls the engine's own cancel.
// Outside the simulator both go to the engine's own functions. The engine's functions are kept
// (as the library's `old` services) and put back when the module goes.

#include "engine/core/Value.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/System.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

class ModuleRegistry;

/// Whether the library may send to `url`: https anywhere, plain http only to a loopback host
/// (127.0.0.1, localhost, [::1]; a local test server), and nothing else.
bool isSecureOrLoopbackAddress(const std::string& url);

class QVInternet {
public:
    /// The probe address used unless a program changes probeAddress().
    static constexpr const char* kDefaultProbeAddress = "https://www.example.com/";
    /// The fill of the simulator's placeholder.
    static constexpr double kPlaceholderGrey = 0.5;

    /// The address the probe asks (a setting; read when a QVInternet is made).
    static std::string& probeAddress();

    /// What loading the module does: starts the probe through `network` (the program's when
    /// null; the frame loop updates it) and replaces the web pop-up functions of `system` (the
    /// program's when null).
    explicit QVInternet(engine::data::Network* network = nullptr, engine::System* system = nullptr);
    /// Cancels a probe still running and puts the engine's web pop-up functions back.
    ~QVInternet();
    QVInternet(const QVInternet&) = delete;
    QVInternet& operator=(const QVInternet&) = delete;

    /// The program's module, made (and so started) on first use.
    static QVInternet& shared();
    /// Whether the program's module was made.
    static bool isLoaded();
    /// Drops the program's module (a restarted library, tests).
    static void resetShared();
    /// Registers the loader of the module name (the library path followed by "QVInternet"),
    /// which makes the program's module.
    static void registerModule(ModuleRegistry& registry);

    /// The probe's answer: absent while it is pending.
    std::optional<bool> internet() const { return internet_; }
    /// See the header comment. Throws AssertionError for a callback that is neither nil nor callable.
    std::optional<bool> executeIfInternet(const engine::Value& onLine, const engine::Value& offLine);
    /// Pairs waiting for the probe's answer.
    std::size_t pendingCount() const { return pending_.size(); }

    /// The replacements of the engine's web pop-up functions.
    void showWebPopup(double x, double y, double width, double height, const std::string& url,
                      const engine::TablePtr& options = nullptr);
    bool cancelWebPopup();
    /// The engine's own functions, as they were before the module replaced them.
    const engine::System::WebPopupFunctions& oldWebPopupFunctions() const { return old_; }
    /// The placeholder drawn last in the simulator (null when none).
    const engine::RectPtr& placeholder() const { return placeholder_; }

private:
    struct Pair {
        engine::Value onLine, offLine;
    };
    void onProbeAnswer(const engine::TablePtr& event);

    engine::data::Network* network_;
    engine::System* system_;
    engine::System::WebPopupFunctions old_;
    std::optional<bool> internet_;
    std::vector<Pair> pending_;
    std::uint64_t request_ = 0;
    engine::RectPtr placeholder_;
};

/// The global `internet`: the program's probe answer; absent while it is pending and before the
/// module is loaded.
std::optional<bool> internet();
/// The global `executeIfInternet`, over the program's module (loaded on first use).
std::optional<bool> executeIfInternet(const engine::Value& onLine, const engine::Value& offLine);

} // namespace qv
