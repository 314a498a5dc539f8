/*
 * Decides when to ask the player for feedback and remembers the answer. Application starts,
 * resumes and logEvent calls change values in one status table; checkConditionsAndDisplay compares
 * that table with the configured rules, and the first rule that holds pushes the feedback content
 * on the module's own stack. The player's choice comes back as a notification that ends in
 * accept() or refuse(), after which checks return early until reset() clears the answer. The
 * callbacks hold no pointer to the module but look it up through sharedOrNull() when they run, so
 * they do nothing once it is gone.
 */
#include "qvlibrary/QVRating.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <charconv>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVRatingModule>& slot() {
    static std::unique_ptr<QVRatingModule> s;
    return s;
}

// Text counts as a number only when the whole string parses: "12" gives 12, while "1.2.3", "12b"
// and "" give none.
std::optional<double> numberOf(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (!v.isString()) return std::nullopt;
    const std::string& text = v.asString();
    double n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

TablePtr calendarRecord(const engine::wallclock::Calendar& c) {
    return Table::of({{"year", c.year}, {"month", c.month}, {"day", c.day}, {"hour", c.hour}, {"min", c.min},
                      {"sec", c.sec}, {"wday", c.wday}, {"yday", c.yday}, {"isdst", c.isdst}});
}

/// The moment of a stored calendar record (a field it lacks takes its default), or none when a
/// field is no number or lies beyond any calendar (the stored status is outside input).
std::optional<long long> timeOf(const TablePtr& record) {
    if (!record) return std::nullopt;
    // Far enough for any date the rules set, near enough that the calendar's sums stay in range.
    constexpr double kLimit = 1e6;
    // The lambda cannot return from timeOf, so a bad field clears this flag and the whole record
    // is refused once the fields are read. A missing field is no error.
    bool valid = true;
    auto field = [&](const char* key, int fallback) {
        const Value v = record->get(key);
        if (v.isNil()) return fallback;
        // The negated comparison also refuses NaN, which a plain "greater than kLimit" test would
        // let through to the int conversion.
        if (!v.isNumber() || !(std::fabs(v.asNumber()) <= kLimit)) {
            valid = false;
            return fallback;
        }
        return int(v.asNumber());
    };
    engine::wallclock::Calendar c;
    c.year = field("year", 1970);
    c.month = field("month", 1);
    c.day = field("day", 1);
    c.hour = field("hour", 0);
    c.min = field("min", 0);
    c.sec = field("sec", 0);
    if (!valid) return std::nullopt;
    return engine::wallclock::fromLocal(c, record->get("isdst").truthy());
}

} // namespace

Value ratingVersionCode() {
    const Value code = QVBuildSettingsInfo::get()["versionCode"];
    return code.isNil() ? Value("0") : code;
}

QVRatingModule& QVRating() {
    return QVRatingModule::shared();
}

// The instance enters the slot only after its constructor has finished, so sharedOrNull() gives
// null while init() runs, and an exception there leaves the slot empty for the next call to try
// again.
QVRatingModule& QVRatingModule::shared() {
    auto& s = slot();
    if (!s) {
        auto made = std::make_unique<QVRatingModule>();
        s = std::move(made);
    }
    return *s;
}

// Never makes the module, so a late callback cannot bring it back after resetShared().
QVRatingModule* QVRatingModule::sharedOrNull() {
    return slot().get();
}

void QVRatingModule::resetShared() {
    slot().reset();
}

QVRatingModule::QVRatingModule() {
    init();
}

QVRatingModule::~QVRatingModule() {
    // At the program's exit the centre and the runtime may be gone before this.
    system_.stop();
    if (auto centre = centre_.lock(); centre && listeners_.isTable()) centre->deregister(listeners_);
    if (contentStack && engine::Runtime::currentOrNull()) {
        contentStack->gameObject_stop();
        contentStack->removeSelf();
    }
}

// Callers change the returned table in place and do not write it back, so a missing or non-table
// entry is replaced in the settings at once; otherwise their changes would go to a table nobody
// keeps.
TablePtr QVRatingModule::status() const {
    TablePtr s = QVSettings().read(kStatusKey).tableOr();
    if (!s) {
        s = Table::make();
        QVSettings().write(kStatusKey, Value(s));
    }
    return s;
}

// The order matters: config_ must be loaded before resetDaysEvent() and reset(), which read the
// rules from it. A missing usesToPrompt is allowed and switches the uses rule off.
void QVRatingModule::init() {
    if (initialized) return;
    config_ = require(configQV().libConfigPath + "QVRatingConfig").tableOr();
    if (!config_) raiseAssertion("ERROR : QVRating - QVRatingConfig not found!");
    const Value uses = config_->get("usesToPrompt");
    if (!uses.isNil() && !uses.isNumber())
        raiseAssertion("ERROR : QVRating : init - number expected on QVRatingConfig.usesToPrompt ( got " +
                       std::string(uses.typeName()) + ")!");
    const TablePtr s = status();
    // No due moment, or one that names no time (a damaged status): the days rule starts again.
    if (!timeOf(s->get("kEventDays").tableOr())) resetDaysEvent();
    const Value current = ratingVersionCode();
    const Value stored = s->get("kRatingVersion");
    // Without a stored version the current one stands in for it, so the comparison below finds no
    // newer build and the counts collected so far survive an update until the player has answered.
    const std::optional<double> last = numberOf(stored.isNil() ? current : stored);
    const std::optional<double> build = numberOf(current);
    // Compared as numbers: stored "9" and build "12" reset the status, although as text "9" sorts
    // after "12".
    if (last && build && *last < *build) reset();

    contentStack = QVContentStack::new_();
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) runtime->stage().insert(contentStack);
    contentStack->gameObject_start();

    // Only counts the use. A prompt appears no earlier than the next logEvent or
    // checkConditionsAndDisplay call.
    system_.setListener(Value([](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        const Value type = event ? event->get("type") : Value();
        if (type == Value("applicationStart") || type == Value("applicationResume")) {
            if (QVRatingModule* self = QVRatingModule::sharedOrNull()) {
                const TablePtr st = self->status();
                st->set("kEventUses", st->get("kEventUses").numberOr(0) + 1);
            }
        }
        return Args{};
    }));
    system_.followCurrentRuntime();

    auto acceptFn = Value([](const Args&) {
        if (QVRatingModule* self = QVRatingModule::sharedOrNull()) self->accept();
        return Args{};
    });
    auto refuseFn = Value([](const Args&) {
        if (QVRatingModule* self = QVRatingModule::sharedOrNull()) self->refuse();
        return Args{};
    });
    // Kept in a member because the destructor must hand the centre the same table to deregister.
    listeners_ = Value(Table::of({{"acceptedRating", acceptFn},
                                  {"refusedRating", refuseFn},
                                  {"acceptedMail", refuseFn},
                                  {"refusedMail", refuseFn},
                                  {"refusedFeedback", refuseFn}}));
    centre_ = QVInteractionManager::notificationCenterPtr();
    if (auto centre = centre_.lock()) centre->register_(listeners_);
    initialized = true;
}

void QVRatingModule::accept() {
    const TablePtr s = status();
    s->set("kApplicationRated", true);
    s->set("kRatingVersion", ratingVersionCode());
    QVSettings().save();
}

// Storing the version with the refusal limits it to this build: refused at 12, the player can be
// asked again once build 13 starts and init() calls reset().
void QVRatingModule::refuse() {
    const TablePtr s = status();
    s->set("kRatingCanceled", true);
    s->set("kRatingVersion", ratingVersionCode());
    QVSettings().save();
}

// Without a value the entry works as a counter, and one that is missing or not a number starts
// from 0. With customEvents {win = {3, 10}}, the third and the tenth logEvent("win") meet the
// rule, the fourth does not.
std::optional<std::string> QVRatingModule::logEvent(const std::string& eventName, const Value& value) {
    const TablePtr s = status();
    if (value.isNil()) s->set(eventName, s->get(eventName).numberOr(0) + 1);
    else s->set(eventName, value);
    return checkConditionsAndDisplay();
}

// The rules are tried in the order days, uses, custom events, and the first that holds names the
// result, so at most one prompt is pushed per call.
std::optional<std::string> QVRatingModule::checkConditionsAndDisplay() {
    const TablePtr s = status();
    if (s->get("kApplicationRated").truthy() || s->get("kRatingCanceled").truthy()) return std::nullopt;
    std::optional<std::string> condition;
    const std::optional<long long> due = timeOf(s->get("kEventDays").tableOr());
    if (due && *due <= engine::wallclock::osTime()) {
        condition = "kEventDays";
    } else if (const Value uses = config_->get("usesToPrompt");
               uses.isNumber() && s->get("kEventUses") == uses) {
        // The count must equal usesToPrompt, not merely reach it: with 5 configured the rule holds
        // at 5 and no longer at 6.
        condition = "kEventUses";
    } else if (const TablePtr custom = config_->get("customEvents").tableOr()) {
        for (const auto& [name, values] : *custom) {
            const Value current = s->get(name);
            // An event that was never logged, or was removed by a reset, cannot match.
            if (current.isNil() || !values.isTable()) continue;
            for (const auto& [i, v] : *values.asTable())
                if (v == current) condition = name.toString();
            if (condition) break;
        }
    }
    if (condition) {
        displayFeedbackAlert(*condition);
        // Starts the days rule again whichever rule fired. A due moment left in the past would
        // make every later check prompt again.
        resetDaysEvent();
    }
    return condition;
}

void QVRatingModule::displayFeedbackAlert(const std::string&) {
    contentStack->pushContentAndStart(Value(configQV().libPath + "QVContents.QVContentFeedback.QVContentFeedback"),
                                      {Value(Table::make())});
}

// A false result from QVRate::rate() leaves the status untouched, so prompts stay possible.
void QVRatingModule::rate() {
    if (QVRate::rate()) accept();
}

bool QVRatingModule::didRate() const {
    return status()->get("kApplicationRated").truthy();
}

void QVRatingModule::cancelRate() {
    refuse();
}

// Clears the answer and every value the rules compare, so all of them start afresh for the present
// build. Unlike accept() and refuse(), it does not call save() itself.
void QVRatingModule::reset() {
    const TablePtr s = status();
    s->set("kApplicationRated", false);
    s->set("kRatingCanceled", false);
    s->set("kRatingVersion", ratingVersionCode());
    resetDaysEvent();
    s->remove("kEventUses");
    if (const TablePtr custom = config_->get("customEvents").tableOr())
        for (const auto& [name, values] : *custom)
            s->remove(name);
}

void QVRatingModule::resetEvent(const std::string& event) {
    if (!event.empty()) status()->remove(event);
}

// Sets the due moment daysToPrompt days from now in local time, or removes it when none is
// configured, which switches the rule off. Fractions of a day are cut: 1.5 counts as 1.
void QVRatingModule::resetDaysEvent() {
    const Value days = config_->get("daysToPrompt");
    const TablePtr s = status();
    if (days.isNil()) {
        s->remove("kEventDays");
        return;
    }
    if (!days.isNumber())
        raiseAssertion("ERROR : QVRating : resetDaysEvent - number expected on QVRatingConfig.daysToPrompt ( got " +
                       std::string(days.typeName()) + ")!");
    engine::wallclock::Calendar now = engine::wallclock::localNow();
    // The day may run past the month's end: 30 January plus 3 is stored as day 33. The weekday and
    // day of the year stay today's, which does no harm because timeOf does not read them.
    now.day += int(days.asNumber());
    s->set("kEventDays", Value(calendarRecord(now)));
}

} // namespace qv
