#pragma once
// General-purpose helpers that every unit of the library and of the game calls without loading
// anything: the default callbacks, binding, debug texts and dumps, keys, relative module paths,
// file checks and copies, time stamps, and the module operations of QVUtil (unique strings,
// error alerts, the protected call).
//
// QVUtil::load() runs the unit's start once: the random generator is seeded from the socket clock
// and the key mode is fixed from `debug` of configQV.

#include "engine/core/Value.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVString.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// ---- callbacks -------------------------------------------------------------------------------

/// The function that does nothing: the default of every optional callback.
const engine::Value& kfEmpty();
/// The function that gives back its arguments.
const engine::Value& kfIdentity();
/// A function that calls `function` with `bound` followed by its own arguments (every position
/// kept, nil included) and gives all its results.
engine::Value bind(const engine::Value& function, engine::Args bound);

// ---- random seed -----------------------------------------------------------------------------

/// Seeds the shared generator and throws five draws away. Without a seed the seed is the socket
/// clock's millisecond count written in decimals, reversed and cut to 10 digits.
void setRandomSeed(std::optional<double> seed = std::nullopt);
/// The seed setRandomSeed makes from a millisecond count.
double seedFromMilliseconds(double milliseconds);

// ---- texts and dumps -------------------------------------------------------------------------

// injectiveToString, the value text of messages, is QVString's (included above).

struct PrintTableOptions {
    std::optional<int> maxDepth;             ///< unlimited when absent
    std::vector<engine::Value> skipKeys;     ///< keys printed as "(skipped)"
    std::vector<engine::Value> skipValues;   ///< records printed as "{ (skipped) }"
    int indentSize = 4;                      ///< a negative size counts as 0
    std::optional<std::string> customIndent; ///< replaces the unit of indentSize spaces
    bool printChildren = false;              ///< also list a display group's children
    bool dontPrintNonChildren = false;       ///< leave out the record's own keys
};
/// Debug dump to the log, in chunks of at most kPrintTableChunkLines entries; shared records and
/// cycles print once, so every dump ends.
void printTable(const engine::Value& value, const PrintTableOptions& options = {});
inline constexpr int kPrintTableChunkLines = 7000;

// ---- keys ------------------------------------------------------------------------------------

/// Keys unique within their group. In debug mode keys are the names themselves (readable in
/// logs); otherwise numbers counted per group from 1.
class KeyFactory {
public:
    explicit KeyFactory(bool debugMode) : debug_(debugMode) {}
    bool debugMode() const { return debug_; }
    /// Debug: the id itself. Otherwise: the next group number (1, 2, 3 ...).
    engine::Value newKeyGroup(const engine::Value& id = {});
    /// Debug: the name itself. Otherwise: the next number of the group's counter (nil: the
    /// general group); every counter starts at 0, so the first key of a group is 1.
    engine::Value newKey(const engine::Value& name, const engine::Value& group = {});

private:
    bool debug_;
    double groups_ = 0;
    double general_ = 0;
    engine::TablePtr counters_ = engine::Table::make();
};
/// The program's key factory, its mode fixed when QVUtil loads.
KeyFactory& keyFactory();
engine::Value newKeyGroup(const engine::Value& id = {});
engine::Value newKey(const engine::Value& name, const engine::Value& group = {});

// ---- module paths ----------------------------------------------------------------------------

/// Resolves a dotted module path relative to the calling unit's module name: the origin loses
/// its last component, and one more for every "../" in the path; the steps are deleted and the
/// rest of the path follows the origin. "Core.QVButton" from "qvlibrary.QVWidget.ButtonBasic"
/// gives "qvlibrary.QVWidget.Core.QVButton".
std::string relativePath(const std::string& path, const std::string& origin);

// ---- files -----------------------------------------------------------------------------------

/// Whether a file of that name in the folder opens for reading. Only looks: nothing is deleted.
bool doesFileExist(const std::string& name, engine::files::Folder folder);

enum class CopyFileResult {
    SourceMissing,     ///< the source does not exist (no value)
    DestinationExists, ///< 1: the destination exists and overwriting was not asked
    Failed,            ///< false: the source could not be read or the destination written
    Copied,            ///< 2
};
/// Copies a file byte for byte. The source is read whole first and the destination written
/// atomically (a temporary file renamed into place), so a failed copy leaves the destination as
/// it was; an empty source gives an empty destination. A failure prints one line:
/// "writeFileName open error!" (the destination is a folder), "read error!" or "write error!".
CopyFileResult copyFile(const std::string& sourceName, engine::files::Folder sourceFolder,
                        const std::string& destinationName, engine::files::Folder destinationFolder,
                        bool overwrite);

// ---- time stamps and lists -------------------------------------------------------------------

/// Epoch seconds of a text such as "2015-03-01T10:20:30.5+02:00". The date and time are read as
/// local time; with a "+" or "-" zone marker they are read in that zone instead (the offset is
/// hours * 60 + minutes, negated for "-"). Whole seconds only. Nothing for a text of another form.
std::optional<double> makeTimeStamp(const std::string& text);

/// The smallest of 10000 and the elements.
double minElement(const std::vector<double>& values);

// ---- the module QVUtil -----------------------------------------------------------------------

struct QVUtil {
    /// Runs the unit's start once (later calls do nothing): seeds the shared random generator and
    /// fixes the key mode from `debug` of configQV.
    static void load();
    /// "<device id>-<socket clock, 9 decimals>-<1e16 times a draw, no decimals>"; the device id is
    /// "<SIMULATOR>" in the simulator, else QVNativeInfo's (empty when it has none).
    static std::string generateUniqueString();
    /// The protected call (the same as qv::safeCall).
    static engine::Args safeCall(const engine::Value& function, const engine::Args& args = {});
    /// Print "QV - <title>: <message> <stackTrace>" and show an alert with one button "Ok!".
    static void showRecoverableError(const std::string& message, const std::string& stackTrace);
    static void showSeriousError(const std::string& message, const std::string& stackTrace);
};

} // namespace qv
