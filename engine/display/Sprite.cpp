/*
 * Turns sequence data into frame lists and steps a sheet image through them by elapsed time. step_
 * counts the frames advanced since the sequence started, and advance() derives the shown position
 * from it, so looping, bouncing and ending all follow from one counter. play() and pause() switch
 * the frame subscription, and the header's update() calls advance() only when a frame is due.
 * Events go out after the state has changed, so a listener may call back into the sprite.
 */
#include "engine/display/Sprite.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frame numbers outside the sheet are dropped one by one, and a record left with no frames gives
// no sequence, so later code can divide by the frame count. A "frames" list wins over "start" and
// "count".
std::optional<SpriteSequence> sequenceFromRecord(const TablePtr& t, int sheetFrameCount) {
    if (!t) return std::nullopt;
    SpriteSequence s;
    s.name = t->get("name").stringOr("default");
    if (TablePtr frames = t->get("frames").tableOr()) {
        for (const Value& f : frames->listValues()) {
            int i = int(f.numberOr(0));
            if (i >= 1 && i <= sheetFrameCount) s.frames.push_back(i);
        }
    } else if (t->get("start").isNumber()) {
        int start = int(t->get("start").asNumber());
        int count = int(t->get("count").numberOr(1));
        // With start 4 and count 3 on a sheet of 5 frames, this keeps 4 and 5.
        for (int i = start; i < start + count; ++i)
            if (i >= 1 && i <= sheetFrameCount) s.frames.push_back(i);
    }
    if (s.frames.empty()) return std::nullopt;
    s.time = std::max(0.0, t->get("time").numberOr(0));
    s.loopCount = std::max(0, int(t->get("loopCount").numberOr(0)));
    s.bounce = t->get("loopDirection").stringOr("forward") == "bounce";
    return s;
}

} // namespace

std::vector<SpriteSequence> Sprite::sequencesFromData(const Value& data, int sheetFrameCount) {
    std::vector<SpriteSequence> out;
    TablePtr t = data.tableOr();
    if (!t) return out;
    // One of these keys marks the table as a single record; otherwise its list values are taken as
    // records.
    if (t->has("frames") || t->has("start") || t->has("name")) {
        if (auto s = sequenceFromRecord(t, sheetFrameCount)) out.push_back(*s);
        return out;
    }
    for (const Value& v : t->listValues())
        if (auto s = sequenceFromRecord(v.tableOr(), sheetFrameCount)) out.push_back(*s);
    return out;
}

namespace {
int firstFrameOf(const std::vector<SpriteSequence>& sequences) {
    return sequences.empty() || sequences[0].frames.empty() ? 1 : sequences[0].frames[0];
}
double untrimmed(const ImageSheetPtr& sheet, int index, bool width) {
    const SheetFrame* f = sheet ? sheet->frame(index) : nullptr;
    return f ? (width ? f->untrimmedWidth() : f->untrimmedHeight()) : 0;
}
} // namespace

// The base class is initialised before sequences_, so firstFrameOf() still sees the full argument
// before it is moved from.
Sprite::Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences)
    : Image(sheet, firstFrameOf(sequences), untrimmed(sheet, firstFrameOf(sequences), true),
            untrimmed(sheet, firstFrameOf(sequences), false)),
      sequences_(std::move(sequences)) {
    if (!sequences_.empty()) choose(0);
}

void Sprite::choose(std::size_t index) {
    sequenceIndex_ = index;
    const SpriteSequence& s = sequences_[index];
    // Cached here so that update() need not divide on each frame: a time of 800 over 8 frames
    // gives 100 ms.
    frameMs_ = s.time > 0 ? s.time / double(s.frames.size()) : 0;
}

Sprite::~Sprite() {
    listen(false);
}

const SpriteSequence* Sprite::current() const {
    return sequenceIndex_ < sequences_.size() ? &sequences_[sequenceIndex_] : nullptr;
}

const std::string& Sprite::sequence() const {
    static const std::string none;
    const SpriteSequence* s = current();
    return s ? s->name : none;
}

int Sprite::numFrames() const {
    const SpriteSequence* s = current();
    return s ? int(s->frames.size()) : 0;
}

double Sprite::now() const {
    Runtime* r = Runtime::currentOrNull();
    return r ? r->clock().now() : 0;
}

double Sprite::appFrameMs() {
    Runtime* r = Runtime::currentOrNull();
    return r ? r->frameMs() : 1000.0 / 60.0;
}

void Sprite::showPosition(int position) {
    const SpriteSequence* s = current();
    if (!s) return;
    position_ = std::clamp(position, 0, int(s->frames.size()) - 1);
    showFrame(s->frames[std::size_t(position_)]);
}

void Sprite::emit(const char* phase) {
    if (!hasEventListener("sprite")) return; // no event to build for nobody
    dispatchEvent(makeEvent("sprite", {{"phase", phase}, {"target", Value(self())}}));
}

// Only starting needs self(); stopping must work from the destructor, where no shared pointer to
// the sprite can be obtained any more.
void Sprite::listen(bool on) {
    if (on)
        frames_.start(std::static_pointer_cast<Sprite>(self()));
    else
        frames_.stop();
}

void Sprite::play() {
    if (!current() || playing_) return;
    // A finished sequence starts over, while a paused one goes on from its step and, once past
    // step 0, sends no "began".
    if (ended_) {
        ended_ = false;
        step_ = 0;
        showPosition(0);
    }
    playing_ = true;
    stepTime_ = now();
    listen(true);
    if (step_ == 0) emit("began");
}

void Sprite::pause() {
    playing_ = false;
    listen(false);
}

bool Sprite::setSequence(const std::string& name) {
    if (!name.empty()) {
        auto it = std::find_if(sequences_.begin(), sequences_.end(),
                               [&](const SpriteSequence& s) { return s.name == name; });
        if (it == sequences_.end()) return false;
        choose(std::size_t(it - sequences_.begin()));
    }
    pause();
    ended_ = false;
    step_ = 0;
    showPosition(0);
    return true;
}

void Sprite::setFrame(int index) {
    const SpriteSequence* s = current();
    if (!s) return;
    const int n = int(s->frames.size());
    // A bounce pass does not repeat its end frames: 4 frames take 6 steps, at positions 0, 1, 2,
    // 3, 2, 1.
    const long period = s->bounce && n > 1 ? 2 * n - 2 : n;
    showPosition(index - 1);
    // Keeps the completed passes, so loopCount still holds: with 4 forward frames and step_ 10,
    // setFrame(2) gives 8 + 1 = 9.
    step_ = (step_ / period) * period + position_;
    ended_ = false;
    stepTime_ = now();
}

void Sprite::advance(double nowMs, double duration) {
    const SpriteSequence* s = current();
    if (!playing_ || !s) return;
    const int n = int(s->frames.size());
    const long period = s->bounce && n > 1 ? 2 * n - 2 : n;
    int guard = 0;
    // Steps by whole durations and keeps the remainder: 250 ms at 100 ms a frame makes two steps
    // and leaves 50 ms for the next call. The small tolerance absorbs rounding, and the guard
    // bounds the work of one call.
    while (playing_ && nowMs - stepTime_ >= duration - 1e-9 && guard++ < 100000) {
        stepTime_ += duration;
        ++step_;
        if (s->loopCount > 0 && step_ >= long(s->loopCount) * period) {
            showPosition(s->bounce ? 0 : n - 1);
            playing_ = false;
            // The ended state is complete before the event, and nothing follows it, so a listener
            // can call play() to start again.
            ended_ = true;
            listen(false);
            emit("ended");
            return;
        }
        const long inPass = step_ % period;
        // The second half of a bounce runs backwards: with 4 frames, step 5 of 6 shows position 6
        // - 5 = 1.
        showPosition(int(inPass < n ? inPass : period - inPass));
        emit(inPass == 0 ? "loop" : "next");
        s = current(); // a listener may have switched the sequence
        if (!s) return;
    }
}

void Sprite::finalizeTree() {
    listen(false);
    playing_ = false;
    Image::finalizeTree();
}

Value Sprite::get(std::string_view key) const {
    if (key == "sequence") return sequence();
    if (key == "frame") return frame();
    if (key == "numFrames") return numFrames();
    if (key == "isPlaying") return playing_;
    return Image::get(key);
}

bool Sprite::set(std::string_view key, const Value& value) {
    if (key == "frame" && value.isNumber()) {
        setFrame(int(value.asNumber()));
        return true;
    }
    // Read-only keys are refused here and do not reach the base class.
    if (key == "sequence" || key == "numFrames" || key == "isPlaying") return false;
    return Image::set(key, value);
}

SpritePtr newSprite(Group* parent, const ImageSheetPtr& sheet, const Value& sequenceData) {
    if (!sheet) return nullptr;
    auto sequences = Sprite::sequencesFromData(sequenceData, sheet->frameCount());
    if (sequences.empty()) {
        log::warning("WARNING: newSprite: the sequence data give no usable sequence");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(sheet, std::move(sequences));
    insertIntoParentOrStage(parent, sprite);
    return sprite;
}

} // namespace engine
