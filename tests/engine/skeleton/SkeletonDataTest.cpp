/*
 * Parses skeleton documents and checks the resulting data, from a full file down to an empty one,
 * and the refusal of malformed ones. The arm document is read at a scale of 0.25 to separate the
 * lengths, which are scaled, from the angles, factors and header values, which are not. Bones and
 * slots refer to one another by position in their lists, so the tests check indices as well as
 * names. Refusals are recognised by a piece of the error text, so rewording a message can fail a
 * test here.
 */
#include "engine/skeleton/SkeletonData.hpp"

#include "tests/engine/skeleton/SkeletonTestFiles.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(SkeletonDataTest, ReadsTheFileWithItsScale) {
    SkeletonDataPtr data = skeletontest::armData(0.25);
    EXPECT_EQ(data->scale(), 0.25);

    // The skeleton section is kept as the file has it, unscaled.
    EXPECT_EQ(data->info()->get("width"), Value(400));
    EXPECT_EQ(data->info()->get("height"), Value(200));

    ASSERT_EQ(data->bones().size(), 2u);
    // Bones keep the order of the file, so the arm is at index 1, and its parent is stored as the
    // index 0 of the root. A bone without a parent stores -1.
    const BoneData& arm = data->bones()[1];
    EXPECT_EQ(arm.name, "arm");
    EXPECT_EQ(arm.parent, 0);
    // 10 * 0.25 = 2.5, and the length below is 50 * 0.25 = 12.5.
    EXPECT_DOUBLE_EQ(arm.x, 2.5);
    EXPECT_DOUBLE_EQ(arm.length, 12.5);
    EXPECT_EQ(data->bones()[0].parent, -1);

    ASSERT_EQ(data->slots().size(), 2u);
    EXPECT_EQ(data->slots()[1].name, "hand");
    EXPECT_EQ(data->slots()[1].bone, 1);
    EXPECT_EQ(data->slots()[1].attachment, "open");
    EXPECT_EQ(data->slots()[0].attachment, "");

    // Attachments: sizes scaled, the image name defaults to the key, other kinds are kept.
    const Skin* skin = data->defaultSkin();
    ASSERT_NE(skin, nullptr);
    // Attachments are found by slot index together with key. The same key under slot 0 finds
    // nothing, as checked below.
    AttachmentPtr open = skin->find(1, "open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name, "open");
    EXPECT_TRUE(open->isRegion());
    EXPECT_DOUBLE_EQ(open->width, 5);
    EXPECT_DOUBLE_EQ(open->height, 2.5);
    EXPECT_EQ(skin->find(1, "fist")->name, "pictures/fist");
    EXPECT_FALSE(skin->find(1, "hitbox")->isRegion());
    EXPECT_EQ(skin->find(1, "hitbox")->get("type"), Value("box"));
    EXPECT_EQ(skin->find(0, "open"), nullptr);

    // Events and their defaults; event keys take the defaults unless they give values.
    EventDataPtr ding = data->findEvent("ding");
    ASSERT_NE(ding, nullptr);
    EXPECT_EQ(ding->intValue, 3);
    EXPECT_EQ(ding->floatValue, 0.5);
    EXPECT_EQ(ding->stringValue, "first");

    AnimationPtr turn = data->findAnimation("turn");
    ASSERT_NE(turn, nullptr);
    // The document states no duration; it is the time of the latest key, here 2 s.
    EXPECT_DOUBLE_EQ(turn->duration(), 2);
    // The file lists the key at 1.5 s first, so the order checked here comes from sorting.
    ASSERT_EQ(turn->events().size(), 2u);
    EXPECT_EQ(turn->events()[0].time, 0.5); // sorted by time
    EXPECT_EQ(turn->events()[0].stringValue, "first");
    EXPECT_EQ(turn->events()[1].intValue, 7);
    // The later key gives its own int and string but no float, so each field falls back to the
    // event's default separately.
    EXPECT_EQ(turn->events()[1].floatValue, 0.5);
    EXPECT_EQ(turn->events()[1].stringValue, "late");
    // Translation keys are scaled; angles and scale factors are not.
    const BoneTimelines& bt = turn->boneTimelines().at(0);
    EXPECT_DOUBLE_EQ(bt.translate.back().x, 10);
    EXPECT_DOUBLE_EQ(bt.translate.back().y, -5);
    EXPECT_DOUBLE_EQ(bt.rotate.back().angle, 180);
    EXPECT_DOUBLE_EQ(bt.scale.back().x, 3);
    // The curve sits on the key where a stretch begins: the key at 1 s is stepped, so its angle
    // holds until the key at 2 s.
    EXPECT_EQ(bt.rotate[1].curve, Curve::Stepped);

    EXPECT_DOUBLE_EQ(data->findAnimation("wave")->duration(), 1);
    // A single key at time 0 gives a valid animation of no length.
    EXPECT_DOUBLE_EQ(data->findAnimation("pose")->duration(), 0);
    EXPECT_EQ(data->findAnimation("missing"), nullptr);
    EXPECT_EQ(data->findSkin("missing"), nullptr);
}

TEST(SkeletonDataTest, EmptyDocumentGivesEmptyData) {
    SkeletonDataPtr data = SkeletonData::fromJson("{}");
    EXPECT_TRUE(data->bones().empty());
    EXPECT_TRUE(data->animations().empty());
    // The header record exists even when the file has no such section, so it can be read without a
    // null check.
    EXPECT_TRUE(data->info()->empty());
}

TEST(SkeletonDataTest, ColoursAreHexText) {
    // Eight digits end with the alpha: 80 in hex is 128, over 255. The extra parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(colorFromHex("ff000080"), (Color{1, 0, 0, 128 / 255.0f}));
    // Six digits mean full alpha, and capital digits are read like small ones.
    EXPECT_EQ(colorFromHex("00FF00"), (Color{0, 1, 0, 1}));
    // A wrong length or a digit that is not hex gives an empty result rather than an exception.
    EXPECT_FALSE(colorFromHex("fff"));
    EXPECT_FALSE(colorFromHex("gg0000"));
}

TEST(SkeletonDataTest, MalformedFilesAreRefusedWithTheReason) {
    // The reason is a part of the expected message, not all of it.
    struct Case {
        const char* document;
        const char* reason;
    };
    // Apart from the fault it is there for, a document must get past the earlier checks, so many
    // rows declare a bone or slot first. In the row with parent "b", that bone does exist but
    // comes later: a parent has to be declared before its children.
    const Case cases[] = {
        {"{\"bones\": [", "not JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"bones": {"name": "root"}})", "bones must be a list"},
        {R"({"animations": [{"bones": {}}]})", "animations must be a record"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": {"time": 1}}}}}})",
         "must be a list of keys"},
        {R"({"bones": [{"x": 1}]})", "a bone has no name"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "unknown parent \"b\""},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "declared twice"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "x must be a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "unknown bone \"b\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         "is not rrggbb"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "blend": "glow"}]})",
         "unknown blend"},
        {R"({"skins": {"default": {"nowhere": {}}}})", "unknown slot"},
        {R"({"animations": {"x": {"events": [{"time": 0, "name": "nope"}]}}})", "unknown event \"nope\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
         "negative time"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"curve": "wavy"}]}}}}})",
         "curve must be"},
        {R"({"animations": {"x": {"bones": {"ghost": {}}}}})", "unknown bone \"ghost\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "hat"}]})",
         "attachment \"hat\" that no skin holds"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"attachment": [{"time": 0, "name": "cap"}]}}}}})",
         "keys attachment \"cap\" that no skin holds"},
    };
    for (const Case& c : cases) {
        try {
            SkeletonData::fromJson(c.document);
            // Records a failure without leaving the loop, so the remaining rows still run. An
            // exception of another type would not be caught here and would end the test as failed.
            ADD_FAILURE() << "accepted: " << c.document;
        } catch (const SkeletonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.document << " -> " << e.what();
        }
    }
    // A scale of 0 is refused even for an otherwise acceptable document.
    EXPECT_THROW(SkeletonData::fromJson("{}", 0), SkeletonError);
}
