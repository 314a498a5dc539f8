#pragma once
// The rating prompt scheduler (the global `QVRating`), with its status in the settings file under
// "kQVRatingStatus": whether the player rated ("kApplicationRated") or refused
// ("kRatingCanceled"), the build's version code at the last answer or reset ("kRatingVersion"),
// the moment a days rule falls due ("kEventDays", a local calendar record), the count of
// application starts and resumes ("kEventUses") and the custom events' values.
//
// Made on first use from the game's configuration module "QVRatingConfig" {daysToPrompt,
// usesToPrompt, customEvents = {name = {values}}}; without it the start stops with the assertion
// "ERROR : QVRating - QVRatingConfig not found!". At start: the days rule set when it has no due
// moment or one that names no time (a field that is no number or lies beyond any calendar); a build whose version code is above the stored one resets the status (a code that is
// not numeric resets nothing); its own content stack made and started; every application start
// and resume counts a use; and on the interaction centre "acceptedRating" counts as accepted,
// "refusedRating", "acceptedMail", "refusedMail" and "refusedFeedback" as refused (each saved at
// once).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class QVRatingModule {
public:
    static constexpr const char* kStatusKey = "kQVRatingStatus";

    static QVRatingModule& shared();
    static QVRatingModule* sharedOrNull();
    /// Forgets the scheduler (a new run; tests).
    static void resetShared();

    QVRatingModule();
    ~QVRatingModule();

    /// Sets the status entry to `value`, or counts it up by 1 without one; then checks.
    std::optional<std::string> logEvent(const std::string& eventName, const engine::Value& value = {});
    /// The condition that fell due (the feedback chooser is shown), or none.
    std::optional<std::string> checkConditionsAndDisplay();
    /// Pushes the feedback chooser on the scheduler's own stack.
    void displayFeedbackAlert(const std::string& condition = {});
    void rate();
    bool didRate() const;
    void cancelRate();
    void reset();
    void resetEvent(const std::string& event);
    void resetDaysEvent();

    /// The status record (the settings file's own value).
    engine::TablePtr status() const;
    QVContentStackPtr contentStack;
    bool initialized = false;

private:
    void init();
    void accept();
    void refuse();
    engine::TablePtr config_;
    RuntimeListener system_{"system"};
    engine::Value listeners_;
    std::weak_ptr<QVNotification> centre_;
};

QVRatingModule& QVRating();

/// The build's version code as stored in the build settings, "0" without one.
engine::Value ratingVersionCode();

} // namespace qv
