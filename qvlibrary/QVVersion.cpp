/*
 * Brings saved data to the version the configuration asks for and tells a fresh install from a new
 * build. Lasting state sits in the settings file; only the first-session mark lives in memory.
 * Startup looks at the stored version first, then either steps it forward through the fixtures or
 * runs the initial setup and stores the configured number directly. Build reporting comes last and
 * uses a key of its own, so a new build is noticed even when the data version stays the same.
 */
#include "qvlibrary/QVVersion.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {

bool gFirstSession = false;

TablePtr config() {
    return require(configQV().libConfigPath + "QVVersionConfig").tableOr(nullptr);
}

// A missing configuration or a version that is not a number counts as 0, so no positive version
// passes canForwardToVersion then.
double configuredVersion(const TablePtr& cfg) {
    return cfg ? cfg->get("version").numberOr(0) : 0;
}

// Only a number may be stored, because getVersion takes anything else for no version and the next
// init would run the initial setup again.
void setVersion(const Value& version) {
    if (!version.isNumber())
        raiseAssertion("ERROR : QVVersion : setVersion - expected number on version (got " +
                       std::string(version.typeName()) + "instead)!");
    QVSettings().write(QVVersion::settingsKey(), version);
}

// Runs one entry of `initialSetup`: a function, or the function named by `init` of a module.
void runSetupEntry(const Value& entry) {
    if (entry.isFunction()) {
        entry.call();
        return;
    }
    TablePtr record = entry.tableOr(nullptr);
    if (!record) return;
    Value module = require(record->get("module").stringOr(""));
    Value init = module.isTable() ? module.asTable()->get(record->get("init").stringOr("")) : Value();
    if (init.isFunction()) init.call();
}

} // namespace

bool QVVersion::init() {
    const TablePtr cfg = config();
    if (!cfg) raiseAssertion("ERROR : QVVersion : init - QVVersionConfig not found!");
    const double configured = configuredVersion(cfg);
    // Taken before the branch, since both paths may store a version and the install test below
    // needs the state from before this call.
    const bool wasVersioned = getVersion().has_value();
    if (wasVersioned) {
        forwardToVersion(configured);
    } else {
        if (TablePtr setup = cfg->get("initialSetup").tableOr(nullptr))
            for (auto entry : *setup) runSetupEntry(entry.second);
        setVersion(Value(configured));
    }

    const std::string build = buildVersion();
    const Value logged = QVSettings().read(loggedVersionKey());
    // An install needs both keys absent. Data with a stored version but no logged build goes to
    // the other branch, where nil differs from the build text, and counts as an update without
    // install times.
    if (logged.isNil() && !wasVersioned) {
        gFirstSession = true;
        sendEventHit("QV-General", "Install", build);
        const long long now = engine::wallclock::osTime();
        QVSettings().write(loggedVersionKey(), Value(build));
        QVSettings().write(installTimeKey(), Value(static_cast<double>(now)));
        QVSettings().write(installLocalDateTimeKey(),
                           Value(engine::wallclock::format("%Y-%m-%d %H:%M:%S %Z", now)));
    } else if (logged != Value(build)) {
        sendEventHit("QV-General", "Update", build);
        QVSettings().write(loggedVersionKey(), Value(build));
    }
    return wasVersioned;
}

std::optional<double> QVVersion::getVersion() {
    Value stored = QVSettings().read(settingsKey());
    if (!stored.isNumber()) return std::nullopt;
    return stored.asNumber();
}

bool QVVersion::canForwardToVersion(double version) {
    return version <= configuredVersion(config());
}

void QVVersion::forwardToVersion(double target) {
    double current = getVersion().value_or(0);
    if (target < current) {
        printWarning("WARNING : QVVersion : forwardToVersion - update version is older that current version!");
        return;
    }
    const TablePtr cfg = config();
    const TablePtr fixtures = cfg ? cfg->get("fixtures").tableOr(nullptr) : nullptr;
    // With 2 stored and 4 as target, entry 3 runs and 3 is saved, then entry 4 runs. If entry 4
    // fails, 3 stays stored and a later call resumes at entry 4.
    while (current < target) {
        const Value fixture = fixtures ? fixtures->get(Value(current + 1)) : Value();
        // A missing entry passes, but an entry that runs and returns nothing gives nil and stops
        // the migration.
        const bool done = fixture.isNil() || loadFixture(fixture).truthy();
        if (!done) {
            printWarning("QVVersion", "forwardToVersion",
                         "fixture failed, data stays at version " + Value(current).toString());
            return;
        }
        current += 1;
        setVersion(Value(current));
    }
}

Value QVVersion::loadFixture(const Value& fixture) {
    if (fixture.isFunction()) {
        engine::Args result = fixture.call();
        return result.empty() ? Value() : result[0];
    }
    TablePtr record = fixture.tableOr(nullptr);
    if (!record) return Value();
    const std::string name = record->get("load").stringOr("");
    Value module = require(record->get("module").stringOr(""));
    Value load = module.isTable() ? module.asTable()->get(name) : Value();
    if (!load.isFunction())
        raiseAssertion("ERROR : QVVersion : loadFixture - load method " + name + " not found!");
    engine::Args result = load.call();
    return result.empty() ? Value() : result[0];
}

bool QVVersion::isFirstSession() {
    return gFirstSession;
}

Value QVVersion::getInstallTime() {
    return QVSettings().read(installTimeKey());
}

Value QVVersion::getInstallLocalDateTime() {
    return QVSettings().read(installLocalDateTimeKey());
}

std::string QVVersion::buildVersion() {
    const Value& settings = QVBuildSettingsInfo::get();
    if (!settings.isTable()) return "Unknown";
    const Value version = settings.asTable()->get("version");
    if (version.isString()) return version.asString();
    // A numeric version becomes text, so init compares the logged build with a string in every
    // case.
    if (version.isNumber()) return version.toString();
    return "Unknown";
}

void QVVersion::reset() {
    gFirstSession = false;
}

} // namespace qv
