/*
 * General helpers: function values, random seeding, table dumps, key generation, module paths,
 * file copying, time stamps and error alerts. Most stand alone, but two pieces of state are
 * shared: the random generator that setRandomSeed reseeds, and the single key factory behind
 * newKey and newKeyGroup. QVUtil::load prepares both, once per program run.
 */
#include "qvlibrary/QVUtil.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNonStandardTableUtil.hpp"
#include "qvlibrary/QVSafeCall.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_set>

namespace qv {

// ---- callbacks -------------------------------------------------------------------------------

const engine::Value& kfEmpty() {
    static const engine::Value function([](const engine::Args&) { return engine::Args{}; });
    return function;
}

const engine::Value& kfIdentity() {
    static const engine::Value function([](const engine::Args& args) { return args; });
    return function;
}

// Bound arguments come first: bind(f, {1, 2}) called with 3 calls f(1, 2, 3). Each call extends
// its own copy of the list, so arguments of one call do not pile up for the next.
engine::Value bind(const engine::Value& function, engine::Args bound) {
    return engine::Value([function, bound = std::move(bound)](const engine::Args& args) {
        engine::Args all = bound;
        all.insert(all.end(), args.begin(), args.end());
        return function.call(all);
    });
}

// ---- random seed -----------------------------------------------------------------------------

double seedFromMilliseconds(double milliseconds) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(milliseconds));
    std::string text(digits);
    // Reversing puts the fastest-changing digits in front, so seeds taken moments apart differ
    // widely. 1234567890123 becomes "3210987654321", cut to 3210987654; trailing zeros turn into
    // leading ones and vanish, so 1200 gives 21.
    std::reverse(text.begin(), text.end());
    if (text.size() > 10) text.resize(10);
    return std::strtod(text.c_str(), nullptr);
}

void setRandomSeed(std::optional<double> seed) {
    const double value = seed ? *seed : seedFromMilliseconds(engine::wallclock::socketTime() * 1000);
    // The generator takes 32 bits; a ten-digit seed keeps its low 32 bits.
    const double whole = std::floor(std::fabs(value));
    // The remainder is taken before the cast because converting a double too large for the integer
    // type is undefined. A seed of 5000000000 becomes 705032704.
    const auto bits = static_cast<std::uint32_t>(std::fmod(whole, 4294967296.0));
    seedSharedRandom(bits);
    // The first five numbers after seeding are thrown away, so callers start with the sixth.
    for (int i = 0; i < 5; ++i)
        sharedRandom()();
}

// ---- texts and dumps -------------------------------------------------------------------------

namespace {

// Walks a value recursively and writes it to the log in chunks. An instance serves one dump: the
// set of printed records and the chunk count are not cleared afterwards.
class TableDumper {
public:
    explicit TableDumper(const PrintTableOptions& options) : options_(options) {
        if (options.customIndent)
            unit_ = *options.customIndent;
        else
            unit_ = std::string(static_cast<std::size_t>(std::max(0, options.indentSize)), ' ');
    }

    void dump(const engine::Value& value) {
        if (isRecord(value)) {
            // The root is marked before its entries are walked, so a reference back to it prints
            // as a starred line instead of recursing without end.
            printed_.insert(identity(value));
            emit(unit_ + value.toString() + " {\n");
            entries(value, 1, unit_ + unit_);
            emit(unit_ + "}");
        } else {
            emit(unit_ + injectiveToString(value));
        }
        flush();
    }

private:
    static bool isRecord(const engine::Value& v) {
        if (v.isTable()) return true;
        return v.asObjectOf<IterableRecord>() != nullptr || v.asObjectOf<engine::Group>() != nullptr;
    }
    // Records are told apart by address, so two tables with equal contents are both written out.
    // Call it only on values that passed isRecord, since anything else is taken for an object.
    static const void* identity(const engine::Value& v) {
        if (v.isTable()) return v.asTable().get();
        return v.asObject().get();
    }
    bool skippedKey(const engine::Value& key) const {
        return std::find(options_.skipKeys.begin(), options_.skipKeys.end(), key) != options_.skipKeys.end();
    }
    bool skippedValue(const engine::Value& value) const {
        return std::find(options_.skipValues.begin(), options_.skipValues.end(), value) !=
               options_.skipValues.end();
    }

    // The root's entries have depth 1. With maxDepth 1 they are listed, while each nested record
    // shows the limit line in place of its contents.
    void entries(const engine::Value& record, int depth, const std::string& indent) {
        if (options_.maxDepth && depth > *options_.maxDepth) {
            emit(indent + "(max depth limit reached)\n");
            return;
        }
        if (!options_.dontPrintNonChildren && !record.asObjectOf<engine::Group>()) {
            // The pairs are gathered before the first is printed, so the recursion starts only
            // once the key walk has finished.
            std::vector<std::pair<engine::Value, engine::Value>> items;
            QVNonStandardTableUtil::generalKeyWalk(
                record, [&](const engine::Value& k, const engine::Value& v) { items.emplace_back(k, v); });
            for (const auto& [k, v] : items)
                entry(k, v, depth, indent);
        }
        if (options_.printChildren) {
            // A group is shown through its children alone, numbered from 1; without printChildren
            // its braces stay empty.
            if (auto group = record.asObjectOf<engine::Group>()) {
                const int count = group->numChildren();
                for (int i = 1; i <= count; ++i)
                    entry(engine::Value(i), engine::Value(group->child(i)), depth, indent);
            }
        }
    }

    // A skipped key hides its value whatever that is, so it is tested first. skipValues applies to
    // records only: a number or text listed there is still printed.
    void entry(const engine::Value& key, const engine::Value& value, int depth, const std::string& indent) {
        const std::string head = indent + "[" + injectiveToString(key) + "] = ";
        if (skippedKey(key)) {
            emit(indent + "[" + injectiveToString(key) + "] = (skipped),\n");
        } else if (isRecord(value) && skippedValue(value)) {
            emit(head + value.toString() + " { (skipped) },\n");
        } else if (isRecord(value)) {
            emit(head + value.toString() + " {\n");
            const std::string nested = indent + unit_;
            // insert both tests and marks: its second member is false for a record met before.
            // Marks last for the whole dump, so a table reached by two paths is expanded the first
            // time and starred the second, even without a cycle.
            if (!printed_.insert(identity(value)).second)
                emit(nested + "*" + value.toString() + "\n");
            else
                entries(value, depth + 1, nested);
            emit(indent + "},\n");
        } else {
            emit(head + injectiveToString(value) + ",\n");
        }
    }

    // Flushing happens before the entry that would exceed the limit is added, so the last chunk
    // stays pending until dump flushes it. The count is of emitted entries, not of line breaks
    // inside them.
    void emit(std::string entry) {
        if (entries_ == kPrintTableChunkLines) flush();
        chunk_ += entry;
        ++entries_;
    }

    void flush() {
        if (entries_ == 0) return;
        const char* heading = chunks_ == 0 ? "printTable call :\n" : "printTable call (cont.) :\n";
        engine::log::info(heading + chunk_);
        ++chunks_;
        chunk_.clear();
        entries_ = 0;
    }

    // Held by reference: the options must outlive the dumper, as they do in printTable.
    const PrintTableOptions& options_;
    std::string unit_;
    std::unordered_set<const void*> printed_;
    std::string chunk_;
    int entries_ = 0;
    int chunks_ = 0;
};

} // namespace

void printTable(const engine::Value& value, const PrintTableOptions& options) {
    TableDumper dumper(options);
    dumper.dump(value);
}

// ---- keys ------------------------------------------------------------------------------------

engine::Value KeyFactory::newKeyGroup(const engine::Value& id) {
    // In debug mode the id itself is the group, so the caller's ids have to be distinct.
    if (debug_) return id;
    groups_ += 1;
    return groups_;
}

engine::Value KeyFactory::newKey(const engine::Value& name, const engine::Value& group) {
    if (debug_) return name;
    // Each group counts from 1 on its own, and keys without a group share another counter. The
    // same number can thus come from two groups: a key is unique only within its group.
    if (group.isNil()) {
        general_ += 1;
        return general_;
    }
    const double next = counters_->get(group).numberOr(0) + 1;
    counters_->set(group, next);
    return next;
}

namespace {
std::unique_ptr<KeyFactory>& keyFactorySlot() {
    static std::unique_ptr<KeyFactory> factory;
    return factory;
}
} // namespace

KeyFactory& keyFactory() {
    auto& slot = keyFactorySlot();
    // The debug setting is read when the factory is made.
    if (!slot) slot = std::make_unique<KeyFactory>(configQV().debug);
    return *slot;
}

engine::Value newKeyGroup(const engine::Value& id) {
    return keyFactory().newKeyGroup(id);
}

engine::Value newKey(const engine::Value& name, const engine::Value& group) {
    return keyFactory().newKey(name, group);
}

// ---- module paths ----------------------------------------------------------------------------

namespace {
/// Drops the last component of a dotted name; "a.b.c" gives "a.b.", "a.b." gives "a.".
void dropComponent(std::string& origin) {
    if (!origin.empty() && origin.back() == '.') origin.pop_back();
    const auto dot = origin.rfind('.');
    origin = dot == std::string::npos ? std::string() : origin.substr(0, dot + 1);
}
} // namespace

std::string relativePath(const std::string& path, const std::string& origin) {
    std::string base = origin;
    const auto dot = base.rfind('.');
    // The base keeps its trailing dot, so the rest can be appended directly. For path "../x" and
    // origin "a.b.c" it starts as "a.b.", the "../" shortens it to "a." and the result is "a.x".
    base = dot == std::string::npos ? std::string() : base.substr(0, dot + 1);
    std::string rest;
    for (std::size_t i = 0; i < path.size();) {
        // A "../" is recognised anywhere in the path and shortens the origin, not the path text
        // before it. More of them than there are components leave the base empty.
        if (path.compare(i, 3, "../") == 0) {
            dropComponent(base);
            i += 3;
        } else {
            rest += path[i++];
        }
    }
    return base + rest;
}

// ---- files -----------------------------------------------------------------------------------

bool doesFileExist(const std::string& name, engine::files::Folder folder) {
    const std::string path = engine::files::pathFor(name, folder);
    // Directories are ruled out first because fopen for reading can succeed on one on some
    // systems.
    if (engine::files::isDirectory(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened for reading counts as absent.
    if (!file) return false;
    std::fclose(file);
    return true;
}

CopyFileResult copyFile(const std::string& sourceName, engine::files::Folder sourceFolder,
                        const std::string& destinationName, engine::files::Folder destinationFolder,
                        bool overwrite) {
    if (!doesFileExist(sourceName, sourceFolder)) return CopyFileResult::SourceMissing;
    if (doesFileExist(destinationName, destinationFolder) && !overwrite)
        return CopyFileResult::DestinationExists;

    const std::string destination = engine::files::pathFor(destinationName, destinationFolder);
    // doesFileExist answers false for a directory, so the check above lets one through and it has
    // to be caught here.
    if (engine::files::isDirectory(destination)) {
        engine::log::info("writeFileName open error!");
        return CopyFileResult::Failed;
    }
    // Read the whole source before touching the destination, so a failed read keeps it intact.
    const auto contents = engine::files::readFile(engine::files::pathFor(sourceName, sourceFolder));
    if (!contents) {
        engine::log::info("read error!");
        return CopyFileResult::Failed;
    }
    if (!engine::files::writeFile(destination, *contents)) {
        engine::log::info("write error!");
        return CopyFileResult::Failed;
    }
    return CopyFileResult::Copied;
}

// ---- time stamps and lists -------------------------------------------------------------------

namespace {

// A cursor over a text it only refers to, so the text must outlive it. The parsing steps advance
// the cursor as they consume characters.
struct Scanner {
    const std::string& text;
    std::size_t at = 0;

    bool number(long& out) {
        const std::size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        // Nine digits at most, so the value fits even a 32-bit long and stol cannot overflow. On
        // failure the cursor may already have moved past the digits; makeTimeStamp gives up then.
        if (at == start || at - start > 9) return false;
        out = std::stol(text.substr(start, at - start));
        return true;
    }
    // Takes exactly count digits and leaves the rest: "0230" read twice with 2 gives 2 and then
    // 30. On failure the cursor stays put.
    bool digits(std::size_t count, long& out) {
        if (at + count > text.size()) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[at + i]))) return false;
        out = std::stol(text.substr(at, count));
        at += count;
        return true;
    }
    // Moves only on a match, so it can also be used to step over an optional character.
    bool literal(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
};

} // namespace

std::optional<double> makeTimeStamp(const std::string& text) {
    Scanner s{text};
    long year = 0, month = 0, day = 0, hour = 0, minute = 0, offsetHours = 0, offsetMinutes = 0;
    if (!s.number(year) || !s.literal('-') || !s.number(month) || !s.literal('-') || !s.number(day))
        return {};
    // Any letter may stand between the day and the hour.
    if (s.at >= text.size() || !std::isalpha(static_cast<unsigned char>(text[s.at]))) return {};
    ++s.at;
    if (!s.number(hour) || !s.literal(':') || !s.number(minute) || !s.literal(':')) return {};
    const std::size_t secondsStart = s.at;
    while (s.at < text.size() && (std::isdigit(static_cast<unsigned char>(text[s.at])) || text[s.at] == '.'))
        ++s.at;
    if (s.at == secondsStart) return {};
    // Fractions are cut off, so "15.7" counts as 15 seconds.
    const double seconds =
        std::floor(std::strtod(text.substr(secondsStart, s.at - secondsStart).c_str(), nullptr));
    if (s.at >= text.size()) return {};
    const char marker = text[s.at];
    if (marker != 'Z' && !std::ispunct(static_cast<unsigned char>(marker))) return {};
    ++s.at;
    if (!s.digits(2, offsetHours)) return {};
    // The result is ignored on purpose: "+0200" and "+02:00" both pass.
    s.literal(':');
    if (!s.digits(2, offsetMinutes) || s.at != text.size()) return {};

    engine::wallclock::Calendar calendar;
    calendar.year = static_cast<int>(year);
    calendar.month = static_cast<int>(month);
    calendar.day = static_cast<int>(day);
    calendar.hour = static_cast<int>(hour);
    calendar.min = static_cast<int>(minute);
    calendar.sec = static_cast<int>(seconds);
    if (marker == '+' || marker == '-') {
        // The clock reading is in the zone UTC + offset: the instant is that reading as UTC,
        // less the offset.
        long offset = offsetHours * 60 + offsetMinutes;
        // Example: "-03:30" gives 210 minutes, negated to -210; subtracting -210 * 60 adds 12600
        // seconds. For "12:30:15+02:00" 7200 seconds are taken off, giving 10:30:15 UTC.
        if (marker == '-') offset = -offset;
        const auto utc = engine::wallclock::fromUtc(calendar);
        if (!utc) return {};
        return static_cast<double>(*utc - offset * 60);
    }
    const auto local = engine::wallclock::fromLocal(calendar);
    if (!local) return {};
    return static_cast<double>(*local);
}

double minElement(const std::vector<double>& values) {
    // The starting value is also a ceiling: an empty list gives 10000, as does one whose values
    // are all larger.
    double smallest = 10000;
    for (double v : values)
        smallest = std::min(smallest, v);
    return smallest;
}

// ---- the module QVUtil -----------------------------------------------------------------------

void QVUtil::load() {
    // Further calls do nothing, so the generator is not reseeded and the key counters do not
    // restart in mid-run.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    setRandomSeed();
    // Replaces a factory that keyFactory() may have made earlier, so numbering restarts and
    // references to the old one become invalid.
    keyFactorySlot() = std::make_unique<KeyFactory>(configQV().debug);
}

std::string QVUtil::generateUniqueString() {
    std::string deviceId;
    if (platform().simulator)
        deviceId = "<SIMULATOR>";
    else
        deviceId = QVNativeInfo::shared().getDeviceId().value_or("");
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "-%.9f-%.0f", engine::wallclock::socketTime(),
                  1e16 * randomUnit());
    return deviceId + numbers;
}

engine::Args QVUtil::safeCall(const engine::Value& function, const engine::Args& args) {
    // The qualifier is needed: a plain safeCall would find this member first and call itself
    // forever.
    return qv::safeCall(function, args);
}

namespace {
void showErrorAlert(const std::string& title, const std::string& message, const std::string& stackTrace) {
    // Logged before the dialog is requested, so the message and stack trace are on record whatever
    // becomes of the alert.
    engine::log::info("QV - " + title + ": " + message + " " + stackTrace);
    engine::NativeDialogs::shared().showAlert(title, message + "\n\n" + stackTrace,
                                              std::vector<std::string>{"Ok!"}, kfEmpty());
}
} // namespace

void QVUtil::showRecoverableError(const std::string& message, const std::string& stackTrace) {
    showErrorAlert("Recoverable error", message, stackTrace);
}

void QVUtil::showSeriousError(const std::string& message, const std::string& stackTrace) {
    showErrorAlert("Serious error", message, stackTrace);
}

} // namespace qv
