#pragma once
// Animated sprites: frames of an image sheet shown in named sequences.
//
// A sequence is {name, frames = {1, 2, 3, ...} (repeats allowed) or start + count, time (ms per
// pass over the frames; absent: one frame per app frame), loopCount (0 = for ever),
// loopDirection "forward" (default) or "bounce"}. The sprite is driven by the runtime's frame
// clock: while playing it is stepped in the current runtime's animation pass (each frame, before
// "enterFrame") and moves to the frame the elapsed time calls for. It dispatches "sprite" events {phase,
// target}: "began" when play() starts a sequence from its beginning, "next" at each new frame, "loop" each
// time a pass ends with more to come, "ended" when loopCount passes are done (it then stops on its last
// frame).

#include "engine/display/FrameSubscription.hpp"
#include "engine/display/Image.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SpriteSequence {
    std::string name;
    std::vector<int> frames; // 1-based sheet frame indexes
    double time = 0;         // ms for one pass; 0 = one frame per app frame
    int loopCount = 0;       // 0 = for ever
    bool bounce = false;     // loopDirection "bounce": forward then back
};

class Sprite : public Image {
public:
    Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences);
    ~Sprite() override;

    /// Sequences from sequence data: one sequence record or a list of them. Records without
    /// frames (no usable frames or start/count) are skipped; an unnamed one is called "default".
    static std::vector<SpriteSequence> sequencesFromData(const Value& data, int sheetFrameCount);

    std::string_view typeName() const override { return "sprite"; }

    void play();
    void pause();
    /// Switches to a named sequence at its first frame, not playing; false for an unknown name
    /// (nothing changes). An empty name restarts the current sequence.
    bool setSequence(const std::string& name);
    /// Shows frame `index` (1-based within the current sequence, clamped), keeping play state.
    void setFrame(int index);

    bool isPlaying() const { return playing_; }
    const std::string& sequence() const;
    /// 1-based position in the current sequence's frame list.
    int frame() const { return position_ + 1; }
    int numFrames() const;
    /// The sheet frame index shown.
    int sheetFrame() const { return frameIndex_; }

    /// Moves the animation to the engine time `nowMs` (the runtime's animation pass calls it).
    /// Inline, as most frames only find that the next frame is not due yet.
    void update(double nowMs) {
        if (!playing_ || sequenceIndex_ >= sequences_.size()) return;
        const double duration = frameMs_ > 0 ? frameMs_ : appFrameMs();
        if (nowMs - stepTime_ >= duration - 1e-9) advance(nowMs, duration);
    }

    /// Adds "sequence", "frame", "numFrames", "isPlaying"; "frame" can be set.
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

protected:
    void finalizeTree() override;

private:
    const SpriteSequence* current() const;
    /// Makes sequence `index` (a valid one) the current one.
    void choose(std::size_t index);
    /// The current runtime's frame time (60 frames a second without one).
    static double appFrameMs();
    /// Steps through the frames that are due at `nowMs`, `duration` ms each, and notifies them.
    void advance(double nowMs, double duration);
    void showPosition(int position);
    void listen(bool on);
    void emit(const char* phase);
    double now() const;

    std::vector<SpriteSequence> sequences_;
    std::size_t sequenceIndex_ = 0;
    double frameMs_ = 0; // ms a frame of the current sequence shows; 0: one frame per app frame
    int position_ = 0;    // index into the current sequence's frames
    long step_ = 0;       // frames advanced since the sequence (re)started
    double stepTime_ = 0; // engine time at which step_ began
    bool playing_ = false;
    bool ended_ = false;
    FrameSubscription frames_;
};

using SpritePtr = std::shared_ptr<Sprite>;

/// A sprite of a sheet and sequence data, inserted into `parent` (nullptr: the current stage);
/// null when the sheet is null or the data give no usable sequence.
SpritePtr newSprite(Group* parent, const ImageSheetPtr& sheet, const Value& sequenceData);

} // namespace engine
