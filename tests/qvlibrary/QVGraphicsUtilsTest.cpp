/*
 * Checks how a fill colour or blend mode spreads over a group of rectangles, texts and a nested
 * group. Colour goes down through nested groups, with a variant that passes over texts, while
 * blend mode stops at the direct children. Each test builds its own scene, changes it from the top
 * group and reads the objects back.
 */
#include "qvlibrary/QVGraphicsUtils.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds a rectangle and a text at two depths, directly in the group and inside the nested one, so
// a test can tell how far a change reaches and which kinds it touches.
struct Scene {
    std::shared_ptr<engine::Group> group = std::make_shared<engine::Group>();
    std::shared_ptr<engine::Group> nested = std::make_shared<engine::Group>();
    std::shared_ptr<engine::Rect> rect = std::make_shared<engine::Rect>(10, 10);
    std::shared_ptr<engine::Rect> nestedRect = std::make_shared<engine::Rect>(5, 5);
    std::shared_ptr<engine::Text> text, nestedText;

    Scene() {
        engine::TextOptions options;
        options.text = "label";
        text = std::make_shared<engine::Text>(options);
        nestedText = std::make_shared<engine::Text>(options);
        group->insert(rect);
        group->insert(text);
        group->insert(nested);
        nested->insert(nestedRect);
        nested->insert(nestedText);
    }
};

engine::Color fillOf(const engine::Rect& r) {
    return r.fill().color;
}

TEST(QVGraphicsUtilsTest, FillColourReachesNestedGroups) {
    Scene s;
    // Green must not start at zero, or finding zero after painting red would prove nothing.
    ASSERT_NE(fillOf(*s.nestedRect).g, 0.0f);
    ASSERT_NE(s.nestedText->fillColor().g, 0.0f);
    qv::QVGraphicsUtils::setGroupFillColor(s.group, {1, 0, 0});
    EXPECT_EQ(fillOf(*s.rect).g, 0.0f);
    EXPECT_EQ(fillOf(*s.nestedRect).g, 0.0f);
    EXPECT_EQ(s.text->fillColor().g, 0.0f);
    EXPECT_EQ(s.nestedText->fillColor().g, 0.0f);
}

TEST(QVGraphicsUtilsTest, NoTextVariantLeavesTextsAlone) {
    Scene s;
    const engine::Color before = s.nestedText->fillColor();
    ASSERT_NE(before.r, 0.5f);
    ASSERT_NE(fillOf(*s.nestedRect).r, 0.5f);
    qv::QVGraphicsUtils::setGroupFillColorNoText(s.group, {0.5, 0.5, 0.5});
    EXPECT_FLOAT_EQ(fillOf(*s.rect).r, 0.5f);
    EXPECT_FLOAT_EQ(fillOf(*s.nestedRect).r, 0.5f);
    EXPECT_EQ(s.text->fillColor().r, before.r);
    EXPECT_EQ(s.nestedText->fillColor().r, before.r);
    // A text given as the root is left alone too.
    qv::QVGraphicsUtils::setGroupFillColorNoText(s.text, {0.1});
    EXPECT_EQ(s.text->fillColor().r, before.r);
}

TEST(QVGraphicsUtilsTest, BlendModeOnDirectChildrenOnly) {
    Scene s;
    qv::QVGraphicsUtils::setGroupBlendMode(s.group, engine::BlendMode::Add);
    EXPECT_EQ(s.rect->blendMode(), engine::BlendMode::Add);
    EXPECT_EQ(s.nested->blendMode(), engine::BlendMode::Add);
    // Normal shows that the nested group took the mode without passing it on.
    EXPECT_EQ(s.nestedRect->blendMode(), engine::BlendMode::Normal);
    // A rectangle given in place of a group takes the mode itself.
    qv::QVGraphicsUtils::setGroupBlendMode(s.nestedRect, engine::BlendMode::Multiply);
    EXPECT_EQ(s.nestedRect->blendMode(), engine::BlendMode::Multiply);
}

} // namespace
