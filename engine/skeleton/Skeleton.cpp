#include "engine/skeleton/Skeleton.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The index of the last key at or before `time` (keys sorted by time; time >= first key's).
template <class Key>
std::size_t keyAt(const std::vector<Key>& keys, double time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : std::size_t(it - keys.begin()) - 1;
}

// How far `time` lies from key i to key i + 1 (0 for a stepped key, the last key, or before the
// first key).
template <class Key>
double fraction(const std::vector<Key>& keys, std::size_t i, double time) {
    if (i + 1 >= keys.size() || keys[i].curve == Curve::Stepped || time <= keys[i].time) return 0;
    double span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return 1;
    return std::clamp((time - keys[i].time) / span, 0.0, 1.0);
}

double sampleAngle(const std::vector<AngleKey>& keys, double time) {
    std::size_t i = keyAt(keys, time);
    double f = fraction(keys, i, time);
    return f == 0 ? keys[i].angle : lerp(keys[i].angle, keys[i + 1].angle, f);
}

Point samplePair(const std::vector<PairKey>& keys, double time) {
    std::size_t i = keyAt(keys, time);
    double f = fraction(keys, i, time);
    if (f == 0) return {keys[i].x, keys[i].y};
    return {lerp(keys[i].x, keys[i + 1].x, f), lerp(keys[i].y, keys[i + 1].y, f)};
}

Color sampleColor(const std::vector<ColorKey>& keys, double time) {
    std::size_t i = keyAt(keys, time);
    double f = fraction(keys, i, time);
    if (f == 0) return keys[i].color;
    const Color& a = keys[i].color;
    const Color& b = keys[i + 1].color;
    return {float(lerp(a.r, b.r, f)), float(lerp(a.g, b.g, f)), float(lerp(a.b, b.b, f)),
            float(lerp(a.a, b.a, f))};
}

Color mix(Color from, Color to, double alpha) {
    if (alpha >= 1) return to;
    return {float(lerp(from.r, to.r, alpha)), float(lerp(from.g, to.g, alpha)),
            float(lerp(from.b, to.b, alpha)), float(lerp(from.a, to.a, alpha))};
}

} // namespace

// --- Animation ---------------------------------------------------------------------------------

void Animation::apply(Skeleton& skeleton, double time, double alpha) const {
    time = std::clamp(time, 0.0, duration_);
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto& bones = skeleton.bones();
    for (const BoneTimelines& t : bones_) {
        if (t.bone < 0 || std::size_t(t.bone) >= bones.size()) continue;
        Bone& bone = bones[std::size_t(t.bone)];
        const BoneData& setup = *bone.data;
        if (!t.rotate.empty())
            bone.rotation = lerp(bone.rotation, setup.rotation + sampleAngle(t.rotate, time), alpha);
        if (!t.translate.empty()) {
            Point p = samplePair(t.translate, time);
            bone.x = lerp(bone.x, setup.x + p.x, alpha);
            bone.y = lerp(bone.y, setup.y + p.y, alpha);
        }
        if (!t.scale.empty()) {
            Point s = samplePair(t.scale, time);
            bone.scaleX = lerp(bone.scaleX, setup.scaleX * s.x, alpha);
            bone.scaleY = lerp(bone.scaleY, setup.scaleY * s.y, alpha);
        }
    }
    auto& slots = skeleton.slots();
    for (const SlotTimelines& t : slots_) {
        if (t.slot < 0 || std::size_t(t.slot) >= slots.size()) continue;
        Slot& slot = slots[std::size_t(t.slot)];
        if (!t.color.empty()) slot.color = mix(slot.color, sampleColor(t.color, time), alpha);
        // Attachments change only at keys: before the first key the slot keeps what it has.
        if (!t.attachment.empty() && time >= t.attachment.front().time) {
            const AttachmentKey& key = t.attachment[keyAt(t.attachment, time)];
            slot.attachment =
                key.attachment.empty() ? nullptr : skeleton.attachmentFor(slot.index, key.attachment);
        }
    }
}

// --- Bone ----------------------------------------------------------------------------------------

Affine Bone::local() const {
    return Affine::translation(x, y) * Affine::rotationDegrees(rotation) * Affine::scaling(scaleX, scaleY);
}

double Bone::worldRotation() const {
    return std::atan2(world.b, world.a) * 180.0 / std::numbers::pi;
}

// --- Skeleton ------------------------------------------------------------------------------------

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)), group_(std::make_shared<Group>()) {
    if (!data_) throw SkeletonError("skeleton: no skeleton data");
    bones_.resize(data_->bones().size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones()[i];
        bones_[i].parent = bones_[i].data->parent;
    }
    slots_.resize(data_->slots().size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots()[i];
        slots_[i].index = int(i);
        drawOrder_.push_back(int(i));
    }
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() = default;

Value Skeleton::get(std::string_view key) const {
    if (key == "group") return Value(group_);
    if (key == "skin") return skin_ ? Value(skin_->name) : Value();
    if (key == "color")
        return Table::of({{"r", color_.r}, {"g", color_.g}, {"b", color_.b}, {"a", color_.a}});
    return {};
}

Bone* Skeleton::findBone(std::string_view name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[std::size_t(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
    return const_cast<Slot*>(std::as_const(*this).findSlot(name));
}

const Slot* Skeleton::findSlot(std::string_view name) const {
    if (name.empty()) throw SkeletonError("skeleton: findSlot needs a slot name");
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[std::size_t(i)];
}

void Skeleton::setSkin(std::string_view name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) throw SkeletonError("skeleton: skin not found: \"" + std::string(name) + "\"");
    skin_ = skin;
}

AttachmentPtr Skeleton::attachmentFor(int slotIndex, std::string_view key) const {
    std::string k(key);
    if (skin_)
        if (AttachmentPtr a = skin_->find(slotIndex, k)) return a;
    if (const Skin* d = data_->defaultSkin(); d && d != skin_) return d->find(slotIndex, k);
    return nullptr;
}

void Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentKey) {
    Slot* slot = findSlot(slotName);
    if (!slot) throw SkeletonError("skeleton: slot not found: \"" + std::string(slotName) + "\"");
    if (attachmentKey.empty()) {
        slot->attachment = nullptr;
        return;
    }
    AttachmentPtr a = attachmentFor(slot->index, attachmentKey);
    if (!a)
        throw SkeletonError("skeleton: attachment not found: \"" + std::string(attachmentKey) +
                            "\" for slot \"" + std::string(slotName) + "\"");
    slot->attachment = std::move(a);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& s : slots_) {
        s.color = s.data->color;
        s.attachment = s.data->attachment.empty() ? nullptr : attachmentFor(s.index, s.data->attachment);
    }
}

void Skeleton::defaultTint(DisplayObject& image, Color tint) {
    tint.a = 1;
    if (auto* img = dynamic_cast<Image*>(&image))
        img->setFillColor(tint);
    else if (auto* shape = dynamic_cast<Shape*>(&image))
        shape->setFillColor(tint);
}

void Skeleton::releaseImage(Slot& slot) {
    if (!slot.image) return;
    DisplayObjectPtr image = std::move(slot.image);
    slot.image = nullptr;
    slot.imageAttachment = nullptr;
    if (release_) release_(image, slot);
    image->removeSelf();
}

void Skeleton::releaseImages() {
    for (Slot& s : slots_)
        releaseImage(s);
}

void Skeleton::placeImage(Slot& slot, DisplayObject& image) const {
    const Attachment& a = *slot.attachment;
    const Bone& bone = bones_[std::size_t(slot.data->bone)];
    Affine m = bone.world * Affine::translation(a.x, a.y) * Affine::rotationDegrees(a.rotation) *
               Affine::scaling(a.scaleX, a.scaleY);
    double sx = std::hypot(m.a, m.b);
    double sy = sx > 0 ? m.determinant() / sx : std::hypot(m.c, m.d);
    double degrees = sx > 0 ? std::atan2(m.b, m.a) * 180.0 / std::numbers::pi : 0;
    image.setPosition(m.tx, m.ty);
    image.setRotation(degrees);
    image.setXScale(sx);
    image.setYScale(sy);
    Color tint{color_.r * slot.color.r, color_.g * slot.color.g, color_.b * slot.color.b, 1};
    if (tint_) tint_(image, tint);
    image.setAlpha(double(color_.a) * double(slot.color.a));
    image.setBlendMode(slot.data->blend);
}

void Skeleton::updateWorldTransform() {
    for (Bone& b : bones_) {
        Affine local = b.local();
        b.world = b.parent >= 0 ? bones_[std::size_t(b.parent)].world * local : local;
    }
    int position = 1;
    for (int index : drawOrder_) {
        Slot& slot = slots_[std::size_t(index)];
        bool drawn = slot.attachment && slot.attachment->isRegion();
        if (!drawn) {
            releaseImage(slot);
            continue;
        }
        if (slot.image && slot.imageAttachment != slot.attachment) releaseImage(slot);
        if (!slot.image) {
            DisplayObjectPtr made = factory_ ? factory_(slot.attachment, slot) : nullptr;
            if (!made) continue;
            slot.image = std::move(made);
            slot.imageAttachment = slot.attachment;
            slot.image->set("attachment", Value(slot.attachment));
        }
        placeImage(slot, *slot.image);
        if (group_->child(position) != slot.image) group_->insert(position, slot.image);
        ++position;
    }
}

DisplayObjectPtr Skeleton::imageOf(std::string_view slotName) const {
    if (slotName.empty()) return nullptr;
    int i = data_->findSlot(slotName);
    return i < 0 ? nullptr : slots_[std::size_t(i)].image;
}

} // namespace engine
