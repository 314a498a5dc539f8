#pragma once
// Skeleton data: the bones, slots, skins, events and animations of one skeleton file, read from
// JSON with a scale factor (positions, bone lengths and attachment sizes are multiplied by it).
//
// The file is one JSON object; coordinates follow the display tree (y grows downwards, angles
// are degrees clockwise on screen):
//
//   "skeleton"   any record, kept as it is (unscaled): callers read "width" and "height" from it.
//   "bones"      list of {name, parent, length, x, y, rotation, scaleX, scaleY}; a bone's parent
//                must come before it; the first bone is the root (no parent).
//   "slots"      list of {name, bone, attachment (key of the setup attachment), color
//                ("rrggbb" or "rrggbbaa" hex), blend ("normal", "add", "multiply", "screen")},
//                in draw order, bottom first.
//   "skins"      {skinName: {slotName: {attachmentKey: {type ("region", the default, or any
//                other kind, which is kept but never drawn), name (image name, default the key),
//                x, y, rotation, scaleX, scaleY, width, height}}}}; the skin "default" is
//                searched after the current one.
//   "events"     {eventName: {int, float, string}}: the default values of each event.
//   "animations" {animationName: {
//                  "bones":  {boneName: {"rotate": [{time, angle}], "translate": [{time, x, y}],
//                                        "scale": [{time, x, y}]}},
//                  "slots":  {slotName: {"color": [{time, color}], "attachment": [{time, name}]}},
//                  "events": [{time, name, int, float, string}]}}
//                Times are seconds. A key's "curve" ("linear", the default, or "stepped") says
//                how the value goes from that key to the next. Rotation keys add to the bone's
//                setup rotation, translation keys to its setup position, scale keys multiply its
//                setup scale; colour keys set the slot colour; attachment keys set the slot's
//                attachment by key (null: none) from their time on (before the first one the slot
//                keeps what it shows). Values go linearly between keys, angles too (a key of 350
//                followed by one of 10 turns back through 180). An event key's values default to
//                its event's. An animation lasts until its last key.
//                Attachment keys, like the slots' setup attachments, must name an attachment
//                that some skin holds for the slot.
//
// Malformed input (not JSON, wrong types, unknown bone/slot/event names, negative times) is a
// SkeletonError naming what is wrong.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SkeletonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BoneData {
    std::string name;
    int parent = -1; // index into SkeletonData::bones(), -1 for a root
    double length = 0;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment; // setup attachment key, empty for none
    Color color;
    BlendMode blend = BlendMode::Normal;
};

/// One attachment of a skin. Only regions are drawn; other kinds are kept so that a slot can
/// hold them (it then shows nothing). Fields by name: "key", "name", "type", "x", "y",
/// "rotation", "scaleX", "scaleY", "width", "height".
class Attachment : public Object {
public:
    enum class Kind { Region, Other };

    std::string_view typeName() const override { return "attachment"; }
    Value get(std::string_view key) const override;

    Kind kind = Kind::Region;
    std::string type = "region"; // as the file names it
    std::string key;             // the key in the skin (what slots and timelines name)
    std::string name;            // the image name (the file's "name", else the key)
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    bool isRegion() const { return kind == Kind::Region; }
};

using AttachmentPtr = std::shared_ptr<Attachment>;

struct Skin {
    std::string name;
    /// (slot index, attachment key) -> attachment.
    std::map<std::pair<int, std::string>, AttachmentPtr> attachments;

    AttachmentPtr find(int slot, const std::string& key) const;
};

/// An event as the file declares it, with its default values. Fields: "name", "intValue",
/// "floatValue", "stringValue".
class EventData : public Object {
public:
    std::string_view typeName() const override { return "eventData"; }
    Value get(std::string_view key) const override;

    std::string name;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

using EventDataPtr = std::shared_ptr<const EventData>;

/// How a key's value goes to the next key's.
enum class Curve { Linear, Stepped };

struct AngleKey {
    double time = 0;
    double angle = 0;
    Curve curve = Curve::Linear;
};
struct PairKey {
    double time = 0;
    double x = 0, y = 0;
    Curve curve = Curve::Linear;
};
struct ColorKey {
    double time = 0;
    Color color;
    Curve curve = Curve::Linear;
};
struct AttachmentKey {
    double time = 0;
    std::string attachment; // empty: no attachment
};
struct EventKey {
    double time = 0;
    EventDataPtr data;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

struct BoneTimelines {
    int bone = 0;
    std::vector<AngleKey> rotate;
    std::vector<PairKey> translate;
    std::vector<PairKey> scale;
};

struct SlotTimelines {
    int slot = 0;
    std::vector<ColorKey> color;
    std::vector<AttachmentKey> attachment;
};

class Skeleton;

/// One animation. Fields by name: "name", "duration" (seconds).
class Animation : public Object {
public:
    std::string_view typeName() const override { return "animation"; }
    Value get(std::string_view key) const override;

    const std::string& name() const { return name_; }
    /// Seconds, the time of the last key (0 for an animation without keys).
    double duration() const { return duration_; }
    const std::vector<BoneTimelines>& boneTimelines() const { return bones_; }
    const std::vector<SlotTimelines>& slotTimelines() const { return slots_; }
    /// Event keys in time order.
    const std::vector<EventKey>& events() const { return events_; }

    /// Poses the skeleton as the animation has it at `time` (seconds, clamped to 0..duration),
    /// moved `alpha` (0..1) of the way from the skeleton's current values; attachment keys
    /// apply whatever the alpha.
    void apply(Skeleton& skeleton, double time, double alpha) const;
    /// The event keys with from < time <= to (a negative `from` includes time 0), in order.
    void eventsBetween(double from, double to, std::vector<const EventKey*>& out) const;

private:
    friend class SkeletonData;
    std::string name_;
    double duration_ = 0;
    std::vector<BoneTimelines> bones_;
    std::vector<SlotTimelines> slots_;
    std::vector<EventKey> events_;
};

using AnimationPtr = std::shared_ptr<const Animation>;

class SkeletonData {
public:
    /// Reads decoded JSON. Throws SkeletonError.
    static std::shared_ptr<const SkeletonData> fromValue(const Value& document, double scale = 1);
    /// Decodes JSON text, then reads it. Throws SkeletonError (also for text that is not JSON).
    static std::shared_ptr<const SkeletonData> fromJson(std::string_view text, double scale = 1);

    double scale() const { return scale_; }
    /// The file's "skeleton" section as it stands (an empty record when absent).
    const TablePtr& info() const { return info_; }

    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<EventDataPtr>& events() const { return events_; }
    const std::vector<AnimationPtr>& animations() const { return animations_; }

    /// Index of a bone or slot by name, -1 when there is none.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    /// Null when there is none.
    const Skin* findSkin(std::string_view name) const;
    const Skin* defaultSkin() const { return findSkin("default"); }
    EventDataPtr findEvent(std::string_view name) const;
    AnimationPtr findAnimation(std::string_view name) const;

private:
    double scale_ = 1;
    TablePtr info_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<EventDataPtr> events_;
    std::vector<AnimationPtr> animations_;

    void readBones(const Value& v);
    void readSlots(const Value& v);
    void readSkins(const Value& v);
    void readEvents(const Value& v);
    void readAnimations(const Value& v);
    AnimationPtr readAnimation(const std::string& name, const TablePtr& record) const;
    bool inAnySkin(int slot, const std::string& key) const;
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

/// A colour from "rrggbb" or "rrggbbaa" hex text; nothing for any other text.
std::optional<Color> colorFromHex(std::string_view text);

} // namespace engine
