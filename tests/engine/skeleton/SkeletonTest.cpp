/*
 * Poses skeletons directly, without animations, and checks the world transforms and the display
 * objects that stand for their slots. The fixture supplies a factory and a release callback, and
 * both write down what they are given. Changes to bones, slots and attachments show on the display
 * after updateWorldTransform, so the tests change something, update, and then read the group's
 * children and those notes. The order of the children is the draw order, lowest first.
 */
#include "engine/skeleton/Skeleton.hpp"

#include "engine/display/Shapes.hpp"
#include "tests/engine/skeleton/SkeletonTestFiles.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace engine;

namespace {

constexpr double kTolerance = 1e-9;

// A skeleton whose slot objects are rectangles of the attachment's size, named after the
// attachment's image name, with every made and released object noted.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override { make(skeletontest::armData()); }

    // Tests with their own document call this again to replace the skeleton from SetUp. The notes
    // are not cleared, which is harmless as long as the replaced skeleton was never updated and so
    // made no objects.
    void make(SkeletonDataPtr data) {
        skeleton = std::make_shared<Skeleton>(std::move(data));
        skeleton->setImageFactory([this](const AttachmentPtr& a, const Slot& slot) -> DisplayObjectPtr {
            auto r = std::make_shared<Rect>(a->width, a->height);
            // The image name lets childNames() tell which attachment is on display, and it can
            // differ from the key: "fist" shows as "pictures/fist".
            r->setName(a->name);
            made.push_back(slot.name() + ":" + a->name);
            return r;
        });
        skeleton->setImageRelease([this](const DisplayObjectPtr& image, const Slot& slot) {
            // The release callback must run before the object is taken off the group, so that it
            // can still use the object's place there.
            EXPECT_NE(image->parent(), nullptr) << "released objects are still on the group";
            released.push_back(slot.name() + ":" + image->name());
        });
    }

    std::vector<std::string> childNames() const {
        std::vector<std::string> out;
        for (const auto& c : skeleton->group()->children())
            out.push_back(c->name());
        return out;
    }

    SkeletonPtr skeleton;
    std::vector<std::string> made, released;
};

} // namespace

TEST_F(SkeletonTest, WorldTransformsChainParentRotationAndScale) {
    make(SkeletonData::fromJson(R"({
      "bones": [
        {"name": "root", "x": 100, "y": 50, "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "child", "parent": "root", "x": 10, "rotation": 45, "scaleX": 0.5},
        {"name": "tip", "parent": "child", "x": 4}
      ]})"));
    skeleton->updateWorldTransform();
    // For the tip, 4 * 0.5 = 2 units turned 45 give (r2, r2). The root doubles that and turns it a
    // quarter to (-2 * r2, 2 * r2), which is added to the child's position (100, 70).
    const double r2 = std::numbers::sqrt2;
    struct Case {
        const char* bone;
        double x, y, rotation;
    };
    const Case cases[] = {
        {"root", 100, 50, 90},
        // (10, 0) scaled by 2 and turned a quarter clockwise: 20 units down the screen.
        {"child", 100, 70, 135},
        // (4, 0) halved by the child's x scale, turned 45, then through the root.
        {"tip", 100 - 2 * r2, 70 + 2 * r2, 135},
    };
    for (const Case& c : cases) {
        const Bone* b = skeleton->findBone(c.bone);
        ASSERT_NE(b, nullptr) << c.bone;
        EXPECT_NEAR(b->worldPosition().x, c.x, kTolerance) << c.bone;
        EXPECT_NEAR(b->worldPosition().y, c.y, kTolerance) << c.bone;
        // Rotations add up along the chain: 90 + 45 = 135, and the tip, with no turn of its own,
        // has the same.
        EXPECT_NEAR(b->worldRotation(), c.rotation, kTolerance) << c.bone;
    }

    // Posing a parent moves its descendants on the next update.
    skeleton->findBone("root")->rotation = 0;
    skeleton->updateWorldTransform();
    // With the root no longer turned, the child's offset of 10 * 2 = 20 points along x: 100 + 20 =
    // 120, with y back at 50.
    EXPECT_NEAR(skeleton->findBone("child")->worldPosition().x, 120, kTolerance);
    EXPECT_NEAR(skeleton->findBone("child")->worldPosition().y, 50, kTolerance);
    EXPECT_EQ(skeleton->findBone("nope"), nullptr);
}

TEST_F(SkeletonTest, SlotObjectsArePlacedTintedAndBlendedByBoneAndAttachment) {
    EXPECT_TRUE(made.empty()) << "objects are made by updateWorldTransform, not before";
    // Skeleton and slot colours are multiplied channel by channel, so each gets different values
    // to show that both count.
    skeleton->setColor({1, 0.5f, 1, 0.5f});
    skeleton->findSlot("hand")->color = {0.5f, 1, 1, 0.8f};
    skeleton->updateWorldTransform();
    // The slot "tag" has no setup attachment, so the factory was called for "hand" alone. Stopping
    // here on a mismatch avoids reading an object that was not made.
    ASSERT_EQ(made, std::vector<std::string>{"hand:open"});

    auto hand = std::dynamic_pointer_cast<Rect>(skeleton->imageOf("hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->parent(), skeleton->group());
    // Bone at (10, 0), attachment 5 further along it, turned 90 and twice as wide.
    EXPECT_NEAR(hand->x(), 15, kTolerance);
    EXPECT_NEAR(hand->y(), 0, kTolerance);
    EXPECT_NEAR(hand->rotation(), 90, kTolerance);
    EXPECT_NEAR(hand->xScale(), 2, kTolerance);
    EXPECT_NEAR(hand->yScale(), 1, kTolerance);
    // The product is (0.5, 0.5, 1, 0.4). Its colour goes to the fill with alpha 1 and its alpha to
    // the object, so transparency is not applied twice.
    EXPECT_EQ(hand->fill().color, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_NEAR(hand->alpha(), 0.4, 1e-6);
    EXPECT_EQ(hand->blendMode(), BlendMode::Add);

    // The object follows its bone; it is not made again while the attachment stays.
    skeleton->findBone("arm")->rotation = 90;
    // The attachment's offset (5, 0) turns with the bone to (0, 5), which puts the object at (10,
    // 5), and its own 90 adds to the bone's for 180.
    skeleton->updateWorldTransform();
    EXPECT_EQ(skeleton->imageOf("hand"), hand);
    EXPECT_NEAR(hand->x(), 10, kTolerance);
    EXPECT_NEAR(hand->y(), 5, kTolerance);
    EXPECT_NEAR(hand->rotation(), 180, kTolerance);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(SkeletonTest, AttachmentChangesReplaceTheSlotObjectsInDrawOrder) {
    skeleton->updateWorldTransform();
    // This pointer keeps the object alive, so its state can be checked after the skeleton has let
    // it go.
    DisplayObjectPtr open = skeleton->imageOf("hand");
    ASSERT_NE(open, nullptr);

    // A slot below "hand" in draw order gets an attachment: its object goes below.
    skeleton->setAttachment("tag", "label");
    // The object for "tag" is made after the one for "hand" and still goes below it, so the slot
    // order decides and not the order of creation.
    skeleton->updateWorldTransform();
    EXPECT_EQ(childNames(), (std::vector<std::string>{"label", "open"}));

    // A changed attachment: the old object is released and leaves the display first.
    skeleton->setAttachment("hand", "fist");
    // setAttachment changes the slot alone; this update releases the old object and makes the new
    // one.
    skeleton->updateWorldTransform();
    EXPECT_EQ(released, std::vector<std::string>{"hand:open"});
    EXPECT_EQ(open->parent(), nullptr);
    // The replaced object is finalized and cannot be put back, so showing the same attachment
    // again takes a new object from the factory.
    EXPECT_TRUE(open->isFinalized());
    EXPECT_EQ(made.back(), "hand:pictures/fist");
    EXPECT_EQ(childNames(), (std::vector<std::string>{"label", "pictures/fist"}));
    EXPECT_EQ(skeleton->findSlot("hand")->attachment->key, "fist");

    // A kind that is not drawn, and no attachment at all, show nothing.
    skeleton->setAttachment("hand", "hitbox");
    // The slot does hold "hitbox" now, but as it is not a region it gets no object, and the one
    // for "fist" is still released.
    skeleton->updateWorldTransform();
    EXPECT_EQ(skeleton->imageOf("hand"), nullptr);
    EXPECT_EQ(childNames(), std::vector<std::string>{"label"});
    skeleton->setAttachment("tag", "");
    skeleton->updateWorldTransform();
    EXPECT_EQ(skeleton->group()->numChildren(), 0);
    EXPECT_EQ(released, (std::vector<std::string>{"hand:open", "hand:pictures/fist", "tag:label"}));

    // The setup pose brings the setup attachment back.
    skeleton->setToSetupPose();
    // Only "hand" has a setup attachment, so "tag" stays empty.
    skeleton->updateWorldTransform();
    EXPECT_EQ(childNames(), std::vector<std::string>{"open"});
}

TEST_F(SkeletonTest, ObjectsTheFactoryDoesNotMakeLeaveTheSlotEmpty) {
    // A factory may return null, for instance when it has no picture for an attachment. The update
    // then carries on without an object and without an error.
    skeleton->setImageFactory([](const AttachmentPtr&, const Slot&) { return DisplayObjectPtr(); });
    skeleton->updateWorldTransform();
    EXPECT_EQ(skeleton->imageOf("hand"), nullptr);
    EXPECT_EQ(skeleton->group()->numChildren(), 0);
}

TEST_F(SkeletonTest, ReleasingImagesEmptiesTheGroup) {
    skeleton->setAttachment("tag", "label");
    skeleton->updateWorldTransform();
    skeleton->releaseImages();
    // Objects are released in draw order, each through the callback, before the group is empty.
    EXPECT_EQ(released, (std::vector<std::string>{"tag:label", "hand:open"}));
    EXPECT_EQ(skeleton->group()->numChildren(), 0);
}

TEST_F(SkeletonTest, LookupsAndBadNames) {
    EXPECT_NE(skeleton->findSlot("hand"), nullptr);
    EXPECT_EQ(skeleton->findSlot("nope"), nullptr);
    // An empty name is an error, whereas an unknown one just gives null.
    EXPECT_THROW(skeleton->findSlot(""), SkeletonError);
    EXPECT_EQ(skeleton->imageOf("nope"), nullptr);
    // Setters throw on names they cannot resolve, unlike the lookups above, so a misspelt name
    // does not pass as a change that did nothing.
    EXPECT_THROW(skeleton->setAttachment("nope", "open"), SkeletonError);
    EXPECT_THROW(skeleton->setAttachment("hand", "label"), SkeletonError); // another slot's
    EXPECT_THROW(skeleton->setSkin("nope"), SkeletonError);
    EXPECT_THROW(Skeleton(nullptr), SkeletonError);
}

TEST_F(SkeletonTest, SkinsAreSearchedBeforeTheDefaultSkin) {
    make(SkeletonData::fromJson(R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "coat"},
                {"name": "hat", "bone": "root", "attachment": "cap"}],
      "skins": {
        "default": {"body": {"coat": {"name": "grey coat", "width": 1}}, "hat": {"cap": {"width": 2}}},
        "red": {"body": {"coat": {"name": "red coat", "width": 3}}}
      }})"));
    // No skin has been chosen yet, so both attachments come from the default skin.
    skeleton->updateWorldTransform();
    EXPECT_EQ(childNames(), (std::vector<std::string>{"grey coat", "cap"}));
    EXPECT_EQ(skeleton->skinName(), "");

    skeleton->setSkin("red");
    EXPECT_EQ(skeleton->skinName(), "red");
    // Puts the setup attachments back with the new skin chosen, before the update that shows them.
    // "red" has a coat but no cap, so the fallback to the default skin works for each attachment
    // separately.
    skeleton->setToSetupPose();
    skeleton->updateWorldTransform();
    EXPECT_EQ(childNames(), (std::vector<std::string>{"red coat", "cap"}));
    EXPECT_EQ(skeleton->get("skin"), Value("red"));
}

TEST_F(SkeletonTest, SetupPoseRestoresBonesAndSlots) {
    Bone* arm = skeleton->findBone("arm");
    // Bone values are plain fields that can be written directly. The test changes a position, a
    // rotation and a scale, to cover each kind that the setup pose has to restore.
    arm->x = 99;
    arm->rotation = 33;
    arm->scaleY = 4;
    skeleton->findSlot("hand")->color = {0, 0, 0, 0};
    skeleton->setToSetupPose();
    // Exact comparison is right here, as the values return to what the document gives, or to the
    // defaults where it gives none, with no blending between.
    EXPECT_EQ(arm->x, 10);
    EXPECT_EQ(arm->rotation, 0);
    EXPECT_EQ(arm->scaleY, 1);
    EXPECT_EQ(skeleton->findSlot("hand")->color, (Color{1, 1, 1, 1}));
}
