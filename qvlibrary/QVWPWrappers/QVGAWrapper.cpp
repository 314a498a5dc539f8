/*
 * Forwards analytics calls to a client package, with one sampling decision that mutes ordinary
 * hits but not errors. Without a supplied client, calls go to a recorder that notes the function
 * name and its arguments. The decision is drawn once for a rate and kept in the documents folder,
 * so later runs that set the same rate get the same answer. Starting the tracker and setting the
 * rate do not depend on each other.
 */
#include "qvlibrary/QVWPWrappers/QVGAWrapper.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVWPWrappers/SystemInfoWrapper.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

void recordClient(const char* function, const engine::Args& args) {
    QVAnalyticsPluginSubstitutes::record(kAnalyticsClientPackageName, function, args);
}

std::string sampleRatePath() {
    return engine::files::pathFor(kSampleRateFileName, engine::files::Folder::Documents);
}

// The stored record {rate, collecting}, or null when there is none or it cannot be read.
TablePtr readSampleRateRecord() {
    auto text = engine::files::readFile(sampleRatePath());
    if (!text) return nullptr;
    auto decoded = engine::json::decode(*text);
    if (!decoded.ok()) return nullptr;
    TablePtr record = decoded.value.tableOr();
    // Both fields must have the right type; a damaged record counts as none, so setSampleRate
    // draws again.
    if (!record || !record->get("rate").isNumber() || !record->get("collecting").isBoolean()) return nullptr;
    return record;
}

} // namespace

void RecordingAnalyticsClient::start(const AnalyticsClientSettings& s) {
    recordClient("start", {Value(Table::of({{"liveMode", s.liveMode},
                                            {"debug", s.debug},
                                            {"testTrackingId", s.testTrackingId},
                                            {"productionTrackingId", s.productionTrackingId},
                                            {"appName", s.appName},
                                            {"appVersion", s.appVersion},
                                            {"clientId", s.clientId}}))});
}
void RecordingAnalyticsClient::sceneChange(const Value& screenName) {
    recordClient("sceneChange", {screenName});
}
void RecordingAnalyticsClient::socialHit(const Value& network, const Value& target, const Value& action) {
    recordClient("socialHit", {network, target, action});
}
void RecordingAnalyticsClient::timingHit(const Value& value, const Value& category, const Value& name,
                                         const Value& label) {
    recordClient("timingHit", {value, category, name, label});
}
void RecordingAnalyticsClient::eventHit(const Value& category, const Value& action, const Value& label,
                                        const Value& value) {
    recordClient("eventHit", {category, action, label, value});
}
void RecordingAnalyticsClient::error(const Value& description, bool fatal) {
    recordClient("error", {description, fatal});
}

// A null client is replaced by the recorder, so the methods below call client_ without a check.
QVGAWrapper::QVGAWrapper(std::shared_ptr<AnalyticsClientPackage> client)
    : client_(client ? std::move(client) : std::make_shared<RecordingAnalyticsClient>()) {}

void QVGAWrapper::newTracker(const Value& propertyId) {
    const TablePtr build = QVBuildSettingsInfo::get().tableOr();
    if (!build)
        engine::log::warning(std::string("QVGAWrapper: ") + QVBuildSettingsInfo::fileName() +
                             " is missing from the resource folder");
    AnalyticsClientSettings settings;
    settings.testTrackingId = settings.productionTrackingId = propertyId.toString();
    // Without build settings the tracker still starts, with the name and version left at the
    // defaults of the settings structure.
    if (build) {
        settings.appName = build->get("appName").toString();
        settings.appVersion = build->get("version").toString();
    }
    settings.clientId = SystemInfoWrapper::getAnonId();
    client_->start(settings);
}

void QVGAWrapper::setScreenName(const Value& screenName) {
    if (collecting_) client_->sceneChange(screenName);
}
// Action comes before target here but after it in the client's socialHit, so the two change places
// in the call; keeping the caller's order would report each as the other.
void QVGAWrapper::sendSocialHit(const Value& network, const Value& action, const Value& target) {
    if (collecting_) client_->socialHit(network, target, action);
}
void QVGAWrapper::sendTimingHit(const Value& category, const Value& value, const Value& name, const Value& label) {
    if (collecting_) client_->timingHit(value, category, name, label);
}
void QVGAWrapper::sendEventHit(const Value& category, const Value& action, const Value& label, const Value& value) {
    if (collecting_) client_->eventHit(category, action, label, value);
}
// Not held back by collecting_, so errors are reported even from players outside the sample.
void QVGAWrapper::sendErrorHit(const Value& description) {
    client_->error(description, true);
}

void QVGAWrapper::setSampleRate(const Value& rate) {
    // NaN and infinity are refused as well, and the earlier decision and file stay as they were.
    if (!rate.isNumber() || !std::isfinite(rate.asNumber())) {
        engine::log::warning("QVGAWrapper: setSampleRate needs a number, got " + std::string(rate.typeName()));
        return;
    }
    TablePtr record = readSampleRateRecord();
    // A new draw happens only when no usable record exists or the rate differs; drawing each time
    // would move a player in and out of the sample between runs.
    if (!record || record->get("rate") != rate) {
        // The rate is a percentage: at 25 the limit is 0.25, so a draw of 0.2 collects and one of
        // 0.6 does not.
        record = Table::of({{"rate", rate}, {"collecting", randomFraction() <= rate.asNumber() / 100}});
        const auto text = engine::json::encode(Value(record));
        // If the write fails, the new decision still holds for this run, but a later run may
        // decide otherwise.
        if (!text || !engine::files::writeFile(sampleRatePath(), *text))
            engine::log::warning(std::string("QVGAWrapper: could not write ") + kSampleRateFileName);
    }
    collecting_ = record->get("collecting").truthy();
}

} // namespace qv
