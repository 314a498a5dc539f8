/*
 * Maps sound records to engine handles and channels, and decides for a play request whether it may
 * start, which playlist entry it means and which channel carries it. Loading fills loaded_ (or
 * shortSounds_ on old Android), playSound adds a channel and its record to owners_, and the pause,
 * resume, volume and stop methods find their channels through that list. Playlist positions and
 * throttle times are kept beside the records in tables keyed by the record. The bulk stops walk
 * loaded_, while the video and system listeners pause what is playing and keep that list for the
 * matching resume.
 */
#include "qvlibrary/QVAudio/QVAudio.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <algorithm>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
const char* onOff(bool enabled) {
    return enabled ? "Enabled" : "Disabled";
}
// Android before version 5 plays a non-background record that names a `mediaAPIType` through
// the older media interface: "sfx" as a preloaded event sound, "sound" by file name.
std::string oldMediaType(const TablePtr& sound);

bool isBackground(const TablePtr& sound) {
    return sound->get("isBackground").truthy();
}

// The empty string tells callers to use the engine's ordinary audio path; a null record, a
// background record and a current platform give it too. On Android 4 a non-background record typed
// "sfx" gives "sfx"; on Android 5 the same record gives an empty string.
std::string oldMediaType(const TablePtr& sound) {
    if (!sound || isBackground(sound)) return {};
    const Platform& p = platform();
    if (!p.android || p.majorVersion >= 5) return {};
    Value type = sound->get("mediaAPIType");
    return type == Value("sfx") || type == Value("sound") ? type.asString() : std::string();
}
} // namespace

QVAudio::QVAudio(engine::Audio& audio) : audio_(audio) {
    // The gate has to be read before the two init calls below, because both send a hit that
    // consults it.
    logGate_ = QVSettings().read(kLogEventSettingsKey, true).truthy();
    if (platform().ios) {
        // Mix with other apps' audio; when some already plays, this session starts silent.
        engine::device::setAudioSessionMode("ambient");
        // Has to be set before the switches are initialised, since a true value forces both of
        // them off.
        otherAudioAtStart_ = engine::device::otherAudioIsPlaying();
    }
    initEnableBgm();
    initEnableSfx();

    // Setting the flag makes both getEnable methods answer false, so new plays are refused during
    // the video without touching the player's stored switches.
    videoStart_ = Value([this](const engine::Args&) {
        temporarilyDisabled = true;
        // Keeps just the channels that were playing, so a sound that was already paused by hand
        // stays paused when the video ends.
        videoPaused_ = pausePlaying();
        return engine::Args{};
    });
    videoStop_ = Value([this](const engine::Args&) {
        temporarilyDisabled = false;
        resumeChannels(videoPaused_);
        videoPaused_.clear();
        return engine::Args{};
    });
    // The listener values are members because the destructor has to hand the same ones back to
    // deregister.
    notifications_->register_(kRAZozWillStartVideo, videoStart_);
    notifications_->register_(kRAZozDidStopVideo, videoStop_);

    systemEvents_.setListener(Value([this](const engine::Args& args) {
        if (!args.empty()) onSystem(args[0].tableOr());
        return engine::Args{};
    }));
    systemEvents_.followCurrentRuntime();
    audio_.setVolume(1, 0);
}

QVAudio::~QVAudio() {
    // The three listeners capture this, so they have to be detached before the members go away.
    notifications_->deregister(kRAZozWillStartVideo, videoStart_);
    notifications_->deregister(kRAZozDidStopVideo, videoStop_);
    systemEvents_.stop();
}

QVAudio& QVAudio::shared() {
    // Built on first use over the audio that is current at that moment, and not destroyed, so its
    // destructor does not run at program exit.
    static QVAudio* instance = new QVAudio(engine::Audio::current());
    return *instance;
}

// A clock given through setClock wins, then the current runtime's clock, and the audio's own clock
// serves when there is no runtime.
double QVAudio::now() const {
    if (clock_) return clock_();
    if (auto* runtime = engine::Runtime::currentOrNull()) return runtime->clock().now();
    return audio_.now();
}

void QVAudio::sendHit(const std::string& action, bool enabled) const {
    if (gateOpen()) sendEventHit("QV-Audio", action, onOff(enabled));
}

// ---- switches ------------------------------------------------------------------------------

bool QVAudio::initEnableBgm() {
    // A session silenced by another app's audio changes the field but not the settings file, so
    // the player's stored choice returns at the next start.
    bool enabled = QVSettings().read(kQVBgmEnabled, true).truthy() && !otherAudioAtStart_;
    sendHit("BGM on Session Start", enabled);
    isBgmEnabled = enabled;
    return enabled;
}

bool QVAudio::initEnableSfx() {
    bool enabled = QVSettings().read(kQVSfxEnabled, true).truthy() && !otherAudioAtStart_;
    sendHit("SFX on Session Start", enabled);
    isSfxEnabled = enabled;
    return enabled;
}

// An unchanged value returns early with no write, stop or analytics unless force is set. Switching
// off stops the loaded music without disposing it, so it can play again without a reload.
// Switching on starts nothing by itself; the caller has to play the music again.
void QVAudio::setEnableBgm(bool enabled, bool force) {
    if (enabled == isBgmEnabled && !force) return;
    isBgmEnabled = enabled;
    QVSettings().write(kQVBgmEnabled, enabled);
    if (!enabled) stopBgm(false);
    sendHit("BGM State changed", enabled);
    logEvent("qv_change_bgm", Table::of({{"qv_bgm", enabled}}));
}

// Follows the same steps as the music switch, but stopSfx leaves records marked
// dontStopSoundWhenDisablingSfx running.
void QVAudio::setEnableSfx(bool enabled, bool force) {
    if (enabled == isSfxEnabled && !force) return;
    isSfxEnabled = enabled;
    QVSettings().write(kQVSfxEnabled, enabled);
    if (!enabled) stopSfx(false);
    sendHit("SFX State changed", enabled);
    logEvent("qv_change_sfx", Table::of({{"qv_sfx", enabled}}));
}

void QVAudio::setAudioEventLog(bool enabled) {
    logGate_ = enabled;
    QVSettings().write(kLogEventSettingsKey, enabled);
}

// ---- records, groups, channels -------------------------------------------------------------

bool QVAudio::isPlaylist(const TablePtr& sound) {
    // The first list entry alone decides, so an empty list or a plain record with named fields is
    // not a playlist.
    return sound && sound->length() > 0 && sound->get(1).isTable();
}

// Accepts two shapes in one table: numbered entries whose value is a record, and records used as
// keys with a true value. For {a, b, [a] = true, [c] = false} the result holds a and b once and
// leaves c out.
std::vector<TablePtr> QVAudio::groupMembers(const TablePtr& group) {
    std::vector<TablePtr> members;
    if (!group) return members;
    for (const auto& [key, value] : *group) {
        TablePtr member;
        if (key.isNumber() && value.isTable())
            member = value.asTable();
        else if (key.isTable() && value.truthy())
            member = key.asTable();
        // Dropping duplicates keeps a record listed in both shapes from being stopped, paused or
        // loaded twice in one group call.
        if (member && std::find(members.begin(), members.end(), member) == members.end())
            members.push_back(member);
    }
    return members;
}

bool QVAudio::isMember(const TablePtr& group, const TablePtr& sound) const {
    auto members = groupMembers(group);
    return std::find(members.begin(), members.end(), sound) != members.end();
}

// Searches loaded_ alone, so a record held in shortSounds_ gives null here although soundIsLoaded
// answers true for it.
engine::AudioHandlePtr QVAudio::loadedHandle(const TablePtr& sound) const {
    for (const auto& [record, handle] : loaded_)
        if (record == sound) return handle;
    return nullptr;
}

bool QVAudio::soundIsLoaded(const TablePtr& sound) const {
    if (!sound) {
        printWarning("QVAudio : WARNING : Trying to check if nil sound is loaded");
        return false;
    }
    return std::any_of(loaded_.begin(), loaded_.end(),
                       [&](const auto& entry) { return entry.first == sound; }) ||
           std::any_of(shortSounds_.begin(), shortSounds_.end(),
                       [&](const auto& entry) { return entry.first == sound; });
}

// Drops the manager's entries without disposing anything in the engine; callers that want the
// memory back dispose the handle first.
void QVAudio::forgetLoaded(const TablePtr& sound) {
    loaded_.erase(
        std::remove_if(loaded_.begin(), loaded_.end(), [&](const auto& e) { return e.first == sound; }),
        loaded_.end());
    shortSounds_.erase(std::remove_if(shortSounds_.begin(), shortSounds_.end(),
                                      [&](const auto& e) { return e.first == sound; }),
                       shortSounds_.end());
}

// Returns a copy, which lets the stop methods erase from owners_ while they walk the result.
std::vector<int> QVAudio::ownedChannels(const TablePtr& sound) const {
    std::vector<int> channels;
    for (const auto& [channel, owner] : owners_)
        if (owner == sound) channels.push_back(channel);
    return channels;
}

TablePtr QVAudio::channelOwner(int channel) const {
    for (const auto& [ch, owner] : owners_)
        if (ch == channel) return owner;
    return nullptr;
}

namespace {
// Does nothing when the channel has no owner, so callers need not check first.
void eraseOwner(std::vector<std::pair<int, TablePtr>>& owners, int channel) {
    owners.erase(
        std::remove_if(owners.begin(), owners.end(), [&](const auto& e) { return e.first == channel; }),
        owners.end());
}
// Keeps zero or negative results from the engine out of the totals: reports of 1, -1 and 1 add up
// to 2.
int counted(int reported) {
    return reported > 0 ? reported : 0;
}
} // namespace

engine::AudioHandlePtr QVAudio::loadSound(const Value& soundValue) {
    return loadSound(soundValue, false);
}

engine::AudioHandlePtr QVAudio::loadSound(const Value& soundValue, bool inBackground) {
    if (soundValue.isNil()) {
        printWarning("QVAudio : WARNING : Trying to load nil sound");
        return nullptr;
    }
    if (!soundValue.isTable()) raiseAssertion("ERROR : QVAudio : loadSound - soundInfo is not a table!");
    TablePtr sound = soundValue.asTable();
    // An already loaded record gives null rather than its existing handle, so null does not by
    // itself mean failure.
    if (soundIsLoaded(sound)) return nullptr;
    if (isPlaylist(sound)) {
        printWarning("QVAudio : WARNING : Trying to load an array of sounds, skipped.");
        return nullptr;
    }
    Value file = sound->get("file");
    if (!file.isString()) raiseAssertion("ERROR : QVAudio : loadSound - sound.file not found!");
    // The old interface takes over before the engine is asked, so such a record gets no entry in
    // loaded_ and the caller receives null even when the effect was loaded.
    if (std::string type = oldMediaType(sound); !type.empty()) {
        // "sound" records are played by file name and need no loading.
        if (type == "sfx") {
            engine::log::info("QVAudio : loading sound with old media api : " + file.asString());
            if (auto shortSound = engine::media::newShortSound(file.asString()))
                shortSounds_.emplace_back(sound, std::move(shortSound));
        }
        return nullptr;
    }
    // inBackground chooses worker-thread decoding, whereas isBackground describes the record as
    // music; the two are independent. Without worker loading, music and effects go to different
    // engine loaders.
    engine::AudioHandlePtr handle =
        inBackground ? audio_.loadInBackground(file.asString(), isBackground(sound))
        : isBackground(sound) ? audio_.loadMusic(file.asString())
                              : audio_.loadSound(file.asString());
    // A file the engine cannot load leaves the record unloaded (the engine printed why).
    if (handle) loaded_.emplace_back(sound, handle);
    return handle;
}

void QVAudio::loadSoundGroup(const Value& group) {
    if (group.isNil()) {
        printWarning("WARNING : QVAudio : Trying to load nil Sound Group");
        return;
    }
    if (!group.isTable())
        raiseAssertion("QVAudio : Trying to load invalid Sound Group, expected table got " +
                       std::string(group.typeName()) + " '" + group.toString() + "'");
    // A group is loaded when its screen is built: its sounds are decoded on worker threads, so
    // building the screen does not wait for them; a sound played before its decoding has ended
    // waits for it (or decodes it there).
    for (const auto& member : groupMembers(group.asTable()))
        loadSound(member, true);
}

// ---- playing -------------------------------------------------------------------------------

std::optional<QVAudio::Started> QVAudio::playSound(const TablePtr& given, std::optional<double> volume,
                                                   std::optional<double> pitch, const Value& onComplete) {
    if (!given) {
        printWarning("WARNING : QVAudio : playSound - soundInfo is nil!");
        return std::nullopt;
    }
    TablePtr sound = given;
    // A play is refused while the elapsed time is at or below the interval: with an interval of
    // 200 and a last play at 1000, 1200 is refused and 1201 passes. The time is stored here,
    // before the switch and mute checks, so a play they refuse still counts as the last one. For a
    // playlist this reads the field of the list itself.
    Value interval = sound->get("minimumInterval");
    if (interval.isNumber()) {
        double clock = now();
        double last = lastPlays_.get(sound).numberOr(0);
        if (clock - last <= interval.asNumber()) return std::nullopt;
        lastPlays_.set(sound, clock);
    }
    if (isPlaylist(sound)) {
        auto n = static_cast<long long>(sound->length());
        Value position = positions_.get(sound);
        // If the current entry is music that loops forever (negative loops), the playlist does not
        // advance; that same entry is played again through the full set of checks.
        if (position.isNumber()) {
            TablePtr current = sound->get(position).tableOr();
            if (current && isBackground(current) && current->get("loops").numberOr(0) < 0)
                return playSound(current, volume, pitch, onComplete);
        }
        long long next;
        if (sound->get("mode") == Value("sequentialLoop")) {
            // Positions count from 1 and a missing one reads as 0. With three entries the sequence
            // is 0 to 1, 1 to 2, 2 to 3, then 3 % 3 + 1 gives 1 again.
            next = static_cast<long long>(position.numberOr(0)) % n + 1;
        } else {
            // A first random play has no last entry, so one is drawn to stand in for it and the
            // real choice below avoids it.
            if (!position.isNumber()) {
                position = Value(randomInteger(1, n));
                positions_.set(sound, position);
            }
            auto last = static_cast<long long>(position.asNumber());
            if (n == 1) {
                // One entry has no other entry to draw: it plays again.
                next = 1;
            } else {
                // Drawing from one fewer number and stepping over the last entry gives the others
                // equal chances without a retry loop. With n = 4 and last = 2, draws 1, 2 and 3
                // become entries 1, 3 and 4.
                next = randomInteger(1, n - 1);
                if (next >= last) ++next;
            }
        }
        // Saved before the remaining checks, so the playlist advances even if the switch or a
        // muted group then refuses the entry. stopSound reads this position to find which entry to
        // stop.
        positions_.set(sound, Value(next));
        sound = sound->get(next).tableOr();
        if (!sound) return std::nullopt;
    }
    double playVolume = volume.value_or(1);
    double playPitch = pitch.value_or(1);

    // Music answers to one switch and everything else to the other. Both getters are also false
    // during a video, so nothing starts then.
    if (isBackground(sound) ? !getEnableBgm() : !getEnableSfx()) return std::nullopt;
    // The lookup uses the chosen entry. Muting a playlist table itself therefore works too,
    // because its entries are its group members.
    for (const auto& group : mutedGroups)
        if (isMember(group, sound)) return std::nullopt;

    std::string file = sound->get("file").stringOr("");
    // A record that was not loaded ahead is loaded here on the calling thread. Old Android "sound"
    // records are exempt because they play by file name.
    if (!soundIsLoaded(sound) && sound->get("mediaAPIType") != Value("sound")) {
        printWarning("WARNING : QVAudio : playSound - playing sound was not loaded (will load sound file: '" +
                     file + "')");
        loadSound(sound);
    }
    // The old interface reports no channel, so the record gets no owner entry, and volume, pitch
    // and onComplete are not applied. The result is nullopt even though a sound may have been
    // started.
    if (std::string type = oldMediaType(sound); !type.empty()) {
        if (type == "sfx") {
            for (const auto& [record, shortSound] : shortSounds_)
                if (record == sound) engine::media::playShortSound(shortSound);
        } else {
            engine::media::playSound(file);
        }
        return std::nullopt;
    }

    engine::PlayOptions options;
    options.loops = static_cast<int>(sound->get("loops").numberOr(0));
    options.duration = sound->get("duration").numberOr(-1);
    options.onComplete = onComplete;
    engine::PlayResult result;
    // Looked up after the on-demand load above, so a record loaded a moment ago is found; null
    // means the load failed and leads to the warning below.
    engine::AudioHandlePtr handle = loadedHandle(sound);
    if (handle) {
        Value channel = sound->get("channel");
        auto list = channel.tableOr();
        // A channel list is tried in order until one accepts the sound: with {3, 4}, channel 4 is
        // tried only if 3 fails. A single number is tried once, and a missing field is passed as
        // 0.
        if (list && list->length() > 0) {
            for (const auto& candidate : list->listValues()) {
                options.channel = static_cast<int>(candidate.numberOr(0));
                result = audio_.play(handle, options);
                if (result) break;
            }
        } else {
            options.channel = static_cast<int>(channel.numberOr(0));
            result = audio_.play(handle, options);
        }
    }
    // Channel 0 marks a start that was attempted and failed, which callers can tell from nullopt,
    // the answer for a skipped play.
    if (!result) {
        printWarning("WARNING : QVAudio : playSound - could not start sound '" + file + "'");
        return Started{0, result.source};
    }
    // A channel has at most one owner. Entries are not removed when a sound ends by itself, so a
    // finished sound's entry may still be here and has to go before the new owner is recorded.
    eraseOwner(owners_, result.channel);
    owners_.emplace_back(result.channel, sound);
    audio_.setVolume(playVolume, result.channel);
    audio_.setMaxVolume(playVolume, result.channel);
    audio_.setPitch(result.source, playPitch);
    // The fade starts from silence and aims at 1, while the maximum set above holds it to the
    // requested volume: a play at 0.4 rises from 0 to 0.4.
    Value fadeIn = sound->get("fadein");
    if (fadeIn.isNumber()) {
        audio_.setVolume(0, result.channel);
        audio_.fade(result.channel, fadeIn.asNumber(), 1);
    }
    return Started{result.channel, result.source};
}

// ---- stopping, pausing ---------------------------------------------------------------------

std::optional<QVAudio::Count> QVAudio::stopSound(const TablePtr& given, bool shouldDispose) {
    if (!given) {
        printWarning("QVAudio : WARNING : Trying to stop nil sound");
        return std::nullopt;
    }
    TablePtr sound = given;
    // Stops the entry at the stored position. Removing the position makes the next play begin
    // afresh, at entry 1 for a sequential list; a playlist with no position has nothing to stop
    // and reports failure.
    if (isPlaylist(sound)) {
        Value position = positions_.get(sound);
        if (!position.isNumber()) return Count{0, false};
        positions_.remove(sound);
        sound = sound->get(position).tableOr();
        if (!sound) return Count{0, false};
    }
    // The old interface's stop takes no record, so it is counted as one stopped sound without
    // looking at owners_.
    if (oldMediaType(sound) == "sound") {
        engine::media::stopSound();
        return Count{1, true};
    }
    // A record with a fadeout is handed over whole, so its result is a count of 0 rather than the
    // number of channels.
    Value fadeOut = sound->get("fadeout");
    if (!fadeOut.isNil()) return stopWithFadeOut(sound, fadeOut, shouldDispose);
    int count = 0;
    for (int channel : ownedChannels(sound)) {
        count += counted(audio_.stop(channel));
        eraseOwner(owners_, channel);
    }
    // Comes after the channels have stopped, so the handle is no longer playing on them when it is
    // disposed. Without disposal it is rewound, so the next play starts from the beginning.
    if (auto handle = loadedHandle(sound)) {
        if (shouldDispose) {
            audio_.dispose(handle);
            forgetLoaded(sound);
        } else {
            audio_.rewind(handle);
        }
    } else if (shouldDispose) {
        // An effect from the old interface has no engine handle; dropping its entry in
        // shortSounds_ is the whole disposal here.
        forgetLoaded(sound);
    }
    return Count{count, true};
}

std::optional<QVAudio::Count> QVAudio::stopWithFadeOut(const TablePtr& sound, const Value& time,
                                                       bool shouldDispose) {
    if (!sound) {
        printWarning("QVAudio : WARNING : Trying to stop nil sound");
        return std::nullopt;
    }
    if (!time.isNumber())
        raiseAssertion("ERROR : QVAudio : fadeOutSound - number expected got " +
                       std::string(time.typeName()) + " instead in 'time' argument!");
    if (oldMediaType(sound) == "sound") {
        engine::media::stopSound();
        return std::nullopt;
    }
    auto channels = ownedChannels(sound);
    // Ownership ends when the fade begins, not when it finishes, so later pause, resume and volume
    // calls on the record no longer reach a fading channel.
    for (int channel : channels) {
        audio_.fadeOut(channel, time.asNumber());
        eraseOwner(owners_, channel);
    }
    // Disposes at once only when no channel was owned. Otherwise the record stays loaded, since
    // the fade that just began still needs its audio.
    if (channels.empty() && shouldDispose) {
        if (auto handle = loadedHandle(sound)) audio_.dispose(handle);
        forgetLoaded(sound);
    }
    return Count{0, true};
}

std::optional<int> QVAudio::pauseSound(const TablePtr& sound) {
    if (!sound) {
        printWarning("QVAudio : WARNING : Trying to pause nil sound");
        return std::nullopt;
    }
    // The owner entries stay in place while paused, which is how resumeSound finds the same
    // channels again.
    int count = 0;
    for (int channel : ownedChannels(sound))
        count += counted(audio_.pause(channel));
    return count;
}

std::optional<int> QVAudio::resumeSound(const TablePtr& sound) {
    if (!sound) {
        printWarning("QVAudio : WARNING : Trying to resume nil sound");
        return std::nullopt;
    }
    int count = 0;
    for (int channel : ownedChannels(sound))
        count += counted(audio_.resume(channel));
    return count;
}

void QVAudio::setSoundVolume(const TablePtr& sound, double volume) {
    if (!sound) {
        printWarning("QVAudio : WARNING : Trying to set volume of nil sound");
        return;
    }
    for (int channel : ownedChannels(sound))
        audio_.setVolume(volume, channel);
}

void QVAudio::rewindSound(const TablePtr& sound) {
    // Unlike its neighbours this ignores a null record without a warning, and a record that is not
    // loaded is ignored as well.
    if (auto handle = sound ? loadedHandle(sound) : nullptr) audio_.rewind(handle);
}

void QVAudio::resumeGroup(const TablePtr& group) {
    if (!group) {
        printWarning("WARNING : QVAudio : Trying to resume nil Sound Group");
        return;
    }
    for (const auto& member : groupMembers(group))
        resumeSound(member);
}

void QVAudio::pauseGroup(const TablePtr& group) {
    if (!group) {
        printWarning("WARNING : QVAudio : Trying to pause nil Sound Group");
        return;
    }
    for (const auto& member : groupMembers(group))
        pauseSound(member);
}

void QVAudio::stopGroup(const TablePtr& group, bool shouldDispose) {
    if (!group) {
        printWarning("WARNING : QVAudio : Trying to stop nil Sound Group");
        return;
    }
    // Goes through stopSound, so a member with a fadeout fades and a playlist member stops at its
    // current entry.
    for (const auto& member : groupMembers(group))
        stopSound(member, shouldDispose);
}

namespace {
// Stops the records for which keep answers true, adding up the counts and clearing success if one
// stop fails. With no matching record the result is a count of 0 and success.
template <class Keep>
QVAudio::Count stopLoaded(QVAudio& manager, const std::vector<TablePtr>& records, bool shouldDispose,
                          Keep keep) {
    QVAudio::Count total;
    for (const auto& record : records) {
        if (!keep(record)) continue;
        if (auto result = manager.stopSound(record, shouldDispose)) {
            total.count += result->count;
            total.success = total.success && result->success;
        }
    }
    return total;
}
} // namespace

QVAudio::Count QVAudio::stopBgm(bool shouldDispose) {
    // The records are copied first because stopSound with shouldDispose erases from loaded_, which
    // would break a direct walk over it. stopSfx and stopAll copy for the same reason.
    std::vector<TablePtr> records;
    for (const auto& entry : loaded_)
        records.push_back(entry.first);
    return stopLoaded(*this, records, shouldDispose, [](const TablePtr& r) { return isBackground(r); });
}

QVAudio::Count QVAudio::stopSfx(bool shouldDispose) {
    std::vector<TablePtr> records;
    for (const auto& entry : loaded_)
        records.push_back(entry.first);
    return stopLoaded(*this, records, shouldDispose, [](const TablePtr& r) {
        return !isBackground(r) && !r->get("dontStopSoundWhenDisablingSfx").truthy();
    });
}

QVAudio::Count QVAudio::stopAll(bool shouldDispose) {
    std::vector<TablePtr> records;
    for (const auto& entry : loaded_)
        records.push_back(entry.first);
    return stopLoaded(*this, records, shouldDispose, [](const TablePtr&) { return true; });
}

void QVAudio::muteGroup(const TablePtr& group, bool keepPlaying) {
    if (!group) {
        printWarning("QVAudio : WARNING : Trying to mute nil sound group");
        return;
    }
    // Stopping does not dispose, so the group stays loaded for a later unmute. With keepPlaying
    // the running sounds go on and only new plays of the members are refused.
    if (!keepPlaying) stopGroup(group);
    if (std::find(mutedGroups.begin(), mutedGroups.end(), group) == mutedGroups.end())
        mutedGroups.push_back(group);
}

void QVAudio::unmuteGroup(const TablePtr& group) {
    if (!group) {
        printWarning("QVAudio : WARNING : Trying to unmute nil sound group");
        return;
    }
    mutedGroups.erase(std::remove(mutedGroups.begin(), mutedGroups.end(), group), mutedGroups.end());
}

std::optional<bool> QVAudio::isGroupMuted(const TablePtr& group) const {
    if (!group) {
        printWarning("QVAudio : WARNING : Trying to check if nil sound group is mute");
        return std::nullopt;
    }
    if (std::find(mutedGroups.begin(), mutedGroups.end(), group) != mutedGroups.end()) return true;
    return std::nullopt;
}

QVAudio::Count QVAudio::stopChannels(const std::vector<int>& channels) {
    int count = 0;
    for (int channel : channels) {
        // Acts on the channel directly, so a record's fadeout is not used and its handle is not
        // rewound.
        count += counted(audio_.stop(channel));
        eraseOwner(owners_, channel);
    }
    return {count, true};
}

QVAudio::Count QVAudio::pauseChannels(const std::vector<int>& channels) {
    int count = 0;
    for (int channel : channels)
        count += counted(audio_.pause(channel));
    return {count, true};
}

QVAudio::Count QVAudio::resumeChannels(const std::vector<int>& channels) {
    int count = 0;
    for (int channel : channels)
        count += counted(audio_.resume(channel));
    return {count, true};
}

QVAudio::Count QVAudio::pauseAllChannels() {
    std::vector<int> channels;
    // Takes owned channels whether or not they are still playing; ones with nothing to pause are
    // left to the engine's report.
    for (const auto& entry : owners_)
        channels.push_back(entry.first);
    return pauseChannels(channels);
}

QVAudio::Count QVAudio::resumeAllChannels() {
    std::vector<int> channels;
    for (const auto& entry : owners_)
        channels.push_back(entry.first);
    return resumeChannels(channels);
}

// Asks the engine about each owned channel because owners_ can still name sounds that have ended.
// The returned list is what the caller later resumes.
std::vector<int> QVAudio::pausePlaying() {
    std::vector<int> playing;
    for (const auto& entry : owners_)
        if (audio_.isChannelPlaying(entry.first)) playing.push_back(entry.first);
    pauseChannels(playing);
    return playing;
}

void QVAudio::onSystem(const TablePtr& event) {
    if (!event) return;
    Value type = event->get("type");
    if (type == Value("applicationSuspend")) {
        // Suspend and video keep separate lists. If a video has paused channel 3 and the app is
        // then suspended, channel 3 is not playing and stays out of this list, so
        // applicationResume leaves it for the end of the video.
        suspendPaused_ = pausePlaying();
    } else if (type == Value("applicationResume")) {
        resumeChannels(suspendPaused_);
        // Clearing keeps a second resume event from restarting channels that were paused by hand
        // in the meantime.
        suspendPaused_.clear();
    }
}

} // namespace qv
