/*
 * Holds the notifications in memory and mirrors them to a JSON file: the first use reads it, and
 * each change writes it again whole. The schedule calls reduce their argument to one epoch time
 * and meet in add, which gives out the id, reads the options and saves. The const readers may be
 * the first use as well, hence the mutable state. An entry whose time has passed stays listed
 * until it is cancelled.
 */
#include "engine/services/LocalNotifications.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/SystemPaths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

constexpr const char* kFileName = "notifications.json";

// The alias is tried only when the main name is absent. Fractions are rounded down, so 5.9 gives 5
// and -0.5 gives -1; a NaN or infinite number counts as missing.
std::optional<int> field(const TablePtr& t, const char* name, const char* alias = nullptr) {
    Value v = t->get(name);
    if (v.isNil() && alias) v = t->get(alias);
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
    return static_cast<int>(std::floor(v.asNumber()));
}

} // namespace

std::optional<double> utcCalendarToEpoch(const TablePtr& calendar) {
    if (!calendar) return std::nullopt;
    auto year = field(calendar, "year");
    auto month = field(calendar, "month");
    auto day = field(calendar, "day");
    if (!year || !month || !day) return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes year 126, month 11.
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = field(calendar, "hour").value_or(0);
    tm.tm_min = field(calendar, "min", "minute").value_or(0);
    tm.tm_sec = field(calendar, "sec", "second").value_or(0);
    // timegm reads the fields as UTC, whatever the machine's time zone, and carries those out of
    // range: month 13 of 2026 is January 2027.
    return static_cast<double>(timegm(&tm));
}

// Calling an empty std::function throws, so the system clock replaces one and clock_ can be called
// unchecked.
LocalNotifications::LocalNotifications(std::string folder, Clock clock)
    : folder_(std::move(folder)), clock_(clock ? std::move(clock) : Clock(services::systemEpochSeconds)) {}

LocalNotifications& LocalNotifications::shared() {
    static LocalNotifications notifications;
    return notifications;
}

std::string LocalNotifications::filePath() const {
    return services::pathInDataFolder(kFileName, folder_);
}

// Takes the file's state over the one in memory, so a change whose save failed is lost here.
void LocalNotifications::reload() {
    loaded_ = false;
    ensureLoaded();
}

void LocalNotifications::ensureLoaded() const {
    if (loaded_) return;
    // Set before the file is read, so a bad file is warned about once and not tried again on every
    // call.
    loaded_ = true;
    items_.clear();
    badge_ = 0;
    nextId_ = 1;
    const std::string path = filePath();
    if (!files::exists(path)) return;
    auto text = files::readFile(path);
    // An unreadable file is turned into a failed decode, so that it ends in the same warning as
    // malformed JSON.
    auto decoded = text ? json::decode(*text) : json::DecodeResult{{}, 0, "unreadable file"};
    TablePtr root = decoded.ok() ? decoded.value.tableOr() : nullptr;
    TablePtr list = root ? root->get("notifications").tableOr() : nullptr;
    // A missing "notifications" is accepted as an empty list, while one that is not a table
    // rejects the whole file, badge included.
    if (!root || root->length() > 0 || (root->has("notifications") && !list)) {
        log::warning("LocalNotifications: " + path + " is not a notifications file (" +
                     (decoded.ok() ? std::string("wrong shape") : decoded.error) + "); starting empty");
        return;
    }
    badge_ = static_cast<int>(root->get("badge").numberOr(0));
    nextId_ = std::max(1L, static_cast<long>(root->get("nextId").numberOr(1)));
    if (!list) return;
    for (const auto& v : list->listValues()) {
        TablePtr t = v.tableOr();
        // Only this entry is passed over; the next save writes the file without it.
        if (!t || !t->get("id").isString() || !t->get("fireTime").isNumber()) {
            log::warning("LocalNotifications: skipping a malformed entry in " + path);
            continue;
        }
        ScheduledNotification n;
        n.id = t->get("id").asString();
        n.fireTime = t->get("fireTime").asNumber();
        n.scheduledAt = t->get("scheduledAt").numberOr(0);
        n.alert = t->get("alert").stringOr("");
        if (t->get("badge").isNumber()) n.badge = t->get("badge").asNumber();
        n.sound = t->get("sound").stringOr("");
        n.custom = t->get("custom").tableOr();
        // Ids stay unique even when "nextId" was lost.
        char* end = nullptr;
        long number = std::strtol(n.id.c_str(), &end, 10);
        // With nextId_ at 3, an entry "7" moves it to 8. An id such as "7a" is ignored, since add
        // makes plain numbers only and cannot collide with it.
        if (end && *end == '\0' && number >= nextId_) nextId_ = number + 1;
        items_.push_back(std::move(n));
    }
}

void LocalNotifications::save() const {
    auto list = Table::make();
    for (const auto& n : items_) {
        // fireDate is there for people reading the file; loading takes the time from fireTime
        // alone.
        auto t = Table::of({{"id", n.id},
                            {"fireTime", n.fireTime},
                            {"fireDate", services::isoUtc(n.fireTime)},
                            {"scheduledAt", n.scheduledAt},
                            {"alert", n.alert}});
        if (n.badge) t->set("badge", *n.badge);
        if (!n.sound.empty()) t->set("sound", n.sound);
        if (n.custom) t->set("custom", n.custom);
        list->push(t);
    }
    auto root =
        Table::of({{"badge", badge_}, {"nextId", static_cast<double>(nextId_)}, {"notifications", list}});
    std::string error;
    auto text = json::encode(root, {2, false}, &error);
    if (!text) {
        log::warning("LocalNotifications: cannot encode the notifications: " + error);
        return;
    }
    // A failed write is only logged: the change stays in memory, and the next save writes it along
    // with the rest.
    if (auto result = files::writeFile(filePath(), *text); !result) {
        log::warning("LocalNotifications: cannot write " + filePath() + ": " + result.message);
    }
}

std::string LocalNotifications::add(double fireTime, const TablePtr& options) {
    ensureLoaded();
    ScheduledNotification n;
    // The counter is saved with the list, so an id is not reused after a cancel: with 1 and 2
    // given out and 2 cancelled, the next is 3, even in a later run.
    n.id = std::to_string(nextId_++);
    n.fireTime = fireTime;
    n.scheduledAt = clock_();
    if (options) {
        Value alert = options->get("alert");
        if (alert.isTable())
            n.alert = alert.asTable()->get("body").stringOr("");
        else if (alert.isString() || alert.isNumber())
            n.alert = alert.toString();
        if (options->get("badge").isNumber()) n.badge = options->get("badge").asNumber();
        n.sound = options->get("sound").stringOr("");
        // save encodes all entries as one text, so a single table that cannot be encoded would
        // keep the whole list from being written; hence the trial here. The deep copy keeps the
        // caller's later changes out of the stored entry.
        if (TablePtr custom = options->get("custom").tableOr()) {
            std::string error;
            // Only what can be written to the file is kept.
            if (json::encode(custom, {}, &error))
                n.custom = custom->deepCopy();
            else
                log::warning("LocalNotifications: custom data dropped: " + error);
        }
    }
    items_.push_back(n);
    save();
    return n.id;
}

std::string LocalNotifications::scheduleAfter(double secondsFromNow, const TablePtr& options) {
    // A negative, NaN or infinite delay makes the notification due at once.
    if (!std::isfinite(secondsFromNow) || secondsFromNow < 0) secondsFromNow = 0;
    return add(clock_() + secondsFromNow, options);
}

std::string LocalNotifications::scheduleAtEpoch(double epochSeconds, const TablePtr& options) {
    return add(std::isfinite(epochSeconds) ? epochSeconds : clock_(), options);
}

std::optional<std::string> LocalNotifications::scheduleAtUtc(const TablePtr& utcCalendar,
                                                             const TablePtr& options) {
    auto epoch = utcCalendarToEpoch(utcCalendar);
    if (!epoch) {
        log::warning("LocalNotifications: schedule needs a UTC calendar record {year, month, day, ...}");
        return std::nullopt;
    }
    return add(*epoch, options);
}

std::optional<std::string> LocalNotifications::schedule(const Value& when, const TablePtr& options) {
    // The number is a delay, not an epoch time: 60 with the clock at 1000 gives a fireTime of
    // 1060.
    if (when.isNumber()) return scheduleAfter(when.asNumber(), options);
    if (when.isTable()) return scheduleAtUtc(when.asTable(), options);
    log::warning("LocalNotifications: schedule needs seconds from now or a UTC calendar record");
    return std::nullopt;
}

bool LocalNotifications::cancel(const std::string& id) {
    ensureLoaded();
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& n) { return n.id == id; });
    // An unknown id leaves the file untouched.
    if (it == items_.end()) return false;
    items_.erase(it);
    save();
    return true;
}

void LocalNotifications::cancelAll() {
    ensureLoaded();
    // The badge and the id counter are kept, so ids go on from where they were.
    items_.clear();
    save();
}

void LocalNotifications::setBadge(int badge) {
    ensureLoaded();
    badge_ = std::max(0, badge);
    save();
}

int LocalNotifications::badge() const {
    ensureLoaded();
    return badge_;
}

std::vector<ScheduledNotification> LocalNotifications::list() const {
    ensureLoaded();
    // Sorts a copy; items_ itself stays in scheduling order, which the stable sort relies on for
    // equal times.
    auto out = items_;
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    return out;
}

std::optional<ScheduledNotification> LocalNotifications::find(const std::string& id) const {
    ensureLoaded();
    for (const auto& n : items_) {
        if (n.id == id) return n;
    }
    return std::nullopt;
}

} // namespace engine
