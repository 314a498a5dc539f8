#pragma once
// The skeleton wrapper: turns a skeleton file into an animated display object. It reads and
// caches the skeleton data (at scale 0.25), makes a display object for the attachment of every
// visible slot (a sheet frame, or a custom object: "_txt" text, "_em" particle emitter, "_bt"
// library button, "_img" image, "_box" box, "_group" caller-built group), groups the animations
// into named animation states applied in a fixed order of precedence (`zIndex`), drives them from
// the engine's frames while the skeleton runs as a game object, and turns animation events into
// emitter ("_em/<name>": "startEmitter", "stopEmitter") and sound ("_snd/<name>": "startSound",
// "stopSound", "startOnceSound") actions.
//
// SkeletonConfig: `json` (path in the resource folder, also the cache key), `baseImageSheetFolder`,
// `baseSheetInfoPath`, `namesFromDataPath`, `createImage`, `animationStates` (state name ->
// {animations, onStart, onEnd, onComplete, onEvent}, plus `zIndex`: state names), `mixes`
// (from -> to -> seconds), `customAttachmentConfigs` (per kind, name -> entry), `gameObject`
// ({callbacks, notifications}; without it the skeleton is never animated), `enterFrameCallback`.
//
// Programming errors raise qv::AssertionError with the messages quoted in QVSkeleton.cpp.

#include "engine/core/Value.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

class QVParticleEmitter;

class QVSkeleton : public engine::Skeleton, public GameObject {
public:
    explicit QVSkeleton(engine::SkeletonDataPtr data);
    ~QVSkeleton() override;

    // ---- module ----
    static std::shared_ptr<QVSkeleton> new_(const engine::TablePtr& config);
    /// Reads the skeleton file into the preload map (kept for the life of the program).
    static void preloadJson(const std::string& path);
    /// The default name parser: nil, or {customAttachmentType, customAttachmentName}, or
    /// {imageName, sheetName}.
    static engine::TablePtr namesFromDataPath(const std::string& name);
    /// Plays and stops the sounds of "_snd" events (default: the program's sound manager).
    static std::function<void(const engine::TablePtr&)>& soundPlayer();
    static std::function<void(const engine::TablePtr&)>& soundStopper();

    // ---- operations ----
    void setAnimationByName(const std::string& name, bool loop = false, int track = 0);
    void addAnimationByName(const std::string& name, bool loop = false, int track = 0);
    void fastFowardAnimation(const std::string& name, double seconds);
    void stopAllAnimations();
    void pauseAllAnimations();
    void resumeAllAnimations();
    void changeSkin(const std::string& name);
    engine::TrackEntryPtr getCurrentAnimationData(const std::string& state, int track = 0) const;
    engine::DisplayObjectPtr getObjectFromSlot(const std::string& slot) const { return imageOf(slot); }
    bool hasAnimationPlaying() const;
    bool hasAnimation(const std::string& name) const;
    engine::DisplayObjectPtr createImage(const engine::AttachmentPtr& attachment);
    void destroyImage(const engine::DisplayObjectPtr& object);

    /// "config", "timeScale", "justPaused" besides the engine's fields.
    engine::Value get(std::string_view key) const override;

    // ---- fields ----
    engine::TablePtr config;
    double timeScale = 1;
    engine::MixTablePtr stateData;
    std::map<std::string, std::shared_ptr<engine::AnimationState>> states;
    /// State names in order of precedence: the first is applied last and wins.
    std::vector<std::string> index;
    std::map<std::string, std::string> stateForAnimation;
    std::map<std::string, std::vector<std::weak_ptr<QVParticleEmitter>>> skeleton_emitters;
    /// Sound name -> SoundInfo of each sound started by "startOnceSound" and not stopped since.
    engine::TablePtr startedOnceSounds;
    /// The per-frame listener while the skeleton runs (nil otherwise).
    engine::Value enterFrameListener;
    bool justPaused = false;
    engine::Value enterFrameCallback;

private:
    void setup();
    engine::TablePtr parseName(const std::string& name) const;
    engine::DisplayObjectPtr makeCustom(const std::string& type, const std::string& name);
    engine::DisplayObjectPtr makeButton(const std::string& name, const engine::TablePtr& entry);
    engine::TablePtr customEntry(const std::string& kind, const std::string& name) const;
    void handleEvent(const std::string& stateName, const engine::TrackEntryPtr& entry, int track,
                     const engine::SkeletonEventPtr& event);
    void frame(double nowMs, const engine::TablePtr& event);
    void listenFrames(bool on);
    void startWork(const engine::Args& args);
    void stopWork();
    const std::string& stateOwning(const std::string& name, const char* message) const;

    engine::Runtime* runtime_ = nullptr;
    bool firstFrame_ = false;
    bool wasPlaying_ = false;
    double previous_ = 0;
    std::string lastSkin_;
    std::map<const engine::DisplayObject*, std::string> emitterNames_;
    std::map<const engine::DisplayObject*, engine::Value> emitterListeners_;
    std::vector<std::string> warnedEmitters_;
};

using QVSkeletonPtr = std::shared_ptr<QVSkeleton>;

} // namespace qv
