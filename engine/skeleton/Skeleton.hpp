#pragma once
// A posed skeleton over shared skeleton data, and the display group that shows it.
//
// Bones carry their local pose (position, rotation in degrees clockwise, scale) and, after
// updateWorldTransform(), their world matrix in the coordinates of the skeleton's group (the root
// bone's parent frame). Slots carry a colour and an attachment, looked up by key in the current
// skin and then in the skin "default".
//
// updateWorldTransform() also brings the group up to date: for each slot in draw order whose
// attachment is a region, the slot's display object is asked of the image factory when the slot
// has none or its attachment changed (the old object first goes to the release hook and leaves
// the display); the object is placed, turned and scaled by bone and attachment (it shows at its
// own size times the scales), tinted with skeleton colour x slot colour, given the product of
// their alphas and the slot's blend mode, and ordered in the group by draw order. A slot that
// lost its attachment, or holds a kind that is not drawn, has its object released. The skeleton
// decides nothing about what an attachment looks like: that is the factory's.
//
// Shear cannot be shown by a display object: a bone chain that scales unevenly and turns shows
// the nearest position, rotation and scale.

#include "engine/display/Group.hpp"
#include "engine/skeleton/SkeletonData.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    /// Bone -> skeleton group coordinates (valid after updateWorldTransform()).
    Affine world;

    /// Translation, rotation and scale of the bone within its parent.
    Affine local() const;
    Point worldPosition() const { return {world.tx, world.ty}; }
    /// Degrees clockwise of the bone's x axis in the group.
    double worldRotation() const;
};

struct Slot {
    const SlotData* data = nullptr;
    int index = 0;
    Color color;
    /// The attachment shown (null for none).
    AttachmentPtr attachment;
    /// The display object made for it and the attachment it was made for (both null when none).
    DisplayObjectPtr image;
    AttachmentPtr imageAttachment;

    const std::string& name() const { return data->name; }
};

class Skeleton : public Object {
public:
    /// Makes the object for a region attachment; null shows nothing for the slot.
    using ImageFactory = std::function<DisplayObjectPtr(const AttachmentPtr& attachment, const Slot& slot)>;
    /// Called with an object before it leaves the display (its attachment changed or went).
    using ImageRelease = std::function<void(const DisplayObjectPtr& image, const Slot& slot)>;
    /// Applies a tint (alpha excluded) to an object; the default tints images and shapes.
    using TintFunction = std::function<void(DisplayObject& image, Color tint)>;

    /// A skeleton in its setup pose with a new, empty group. Throws SkeletonError for null data.
    explicit Skeleton(SkeletonDataPtr data);
    ~Skeleton() override;

    std::string_view typeName() const override { return "skeleton"; }
    /// "group", "skin" (name or nil), "color" ({r, g, b, a}).
    Value get(std::string_view key) const override;

    const SkeletonDataPtr& data() const { return data_; }
    const GroupPtr& group() const { return group_; }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    /// Slot indexes, bottom first (the file's slot order).
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    /// Null when there is no bone of that name.
    Bone* findBone(std::string_view name);
    /// Null when there is no slot of that name; an empty name is a SkeletonError.
    Slot* findSlot(std::string_view name);
    const Slot* findSlot(std::string_view name) const;

    /// Sets the current skin by name (an unknown name is a SkeletonError). Attachments already
    /// shown stay until they are set again (setToSetupPose() takes the new skin's).
    void setSkin(std::string_view name);
    const Skin* skin() const { return skin_; }
    /// The current skin's name, empty when none is set.
    std::string skinName() const { return skin_ ? skin_->name : std::string(); }

    /// The attachment of a slot by key: the current skin's, else the default skin's (null).
    AttachmentPtr attachmentFor(int slotIndex, std::string_view key) const;
    /// Shows an attachment in a slot by names; an empty attachment name empties the slot. An
    /// unknown slot, or an attachment no skin holds for that slot, is a SkeletonError.
    void setAttachment(std::string_view slotName, std::string_view attachmentKey);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    /// Computes the bones' world matrices and updates the slot objects (see top of file).
    void updateWorldTransform();

    /// The object shown for a slot (null for none or an unknown name).
    DisplayObjectPtr imageOf(std::string_view slotName) const;

    void setImageFactory(ImageFactory f) { factory_ = std::move(f); }
    void setImageRelease(ImageRelease f) { release_ = std::move(f); }
    void setTintFunction(TintFunction f) { tint_ = std::move(f); }
    /// The default tint: setFillColor of an Image or a Shape, nothing for other kinds.
    static void defaultTint(DisplayObject& image, Color tint);

    /// Releases every slot object (the release hook runs for each) and empties the group.
    void releaseImages();

private:
    void releaseImage(Slot& slot);
    void placeImage(Slot& slot, DisplayObject& image) const;

    SkeletonDataPtr data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
    Color color_;
    GroupPtr group_;
    ImageFactory factory_;
    ImageRelease release_;
    TintFunction tint_ = &Skeleton::defaultTint;
};

using SkeletonPtr = std::shared_ptr<Skeleton>;

} // namespace engine
