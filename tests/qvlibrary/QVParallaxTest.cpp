/*
 * Builds parallax groups from parameter tables on a headless screen and checks where their layers
 * end up after positioning, moving and running. A layer's spot on screen is the sum of two
 * offsets, that of the parallax group and that of the layer's group inside it, and most checks
 * read the inner one. Time passes when a test steps or advances the fixture's runtime, so frame
 * counts are exact. The tables passed in are inspected too, because creating a group writes
 * defaults and results back into them.
 */
#include "qvlibrary/QVParallax.hpp"

#include "QVMotionFixture.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVParallax;

namespace {

// A nil factor leaves the velocityFactor key out of the table, which is how a test reaches the
// default of 1. The extra pairs are set last, so they win over a key of the same name.
TablePtr layer(Value velocityFactor, std::initializer_list<std::pair<Value, Value>> extra = {}) {
    auto row =
        Table::list({Value(Table::of({{"image", qvmotiontest::HeadlessScreen::rectBuilder(320, 480)}}))});
    // Images are nested as a list of rows, here one row with one 320 by 480 picture, so a filled
    // grid holds a single item.
    auto info = Table::of({{"images", Value(Table::list({Value(row)}))}});
    if (!velocityFactor.isNil()) info->set("velocityFactor", velocityFactor);
    for (const auto& [k, v] : extra)
        info->set(k, v);
    return info;
}

class QVParallaxTest : public qvmotiontest::HeadlessScreen {
protected:
    // The result is local to the parallax group and leaves out the group's own offset.
    static engine::Point layerPosition(const qv::ParallaxGroup& parallax, std::size_t index) {
        const auto& g = parallax.layers.at(index)->group;
        return {g->x(), g->y()};
    }
};

TEST_F(QVParallaxTest, SetPositionMovesTheGroupAndCounterMovesEachLayerByItsFactor) {
    auto parallax = QVParallax::create(
        Table::of({{"layers", Table::list({Value(layer(0.25)), Value(layer(1)), Value(layer(0))})}}));
    parallax->setPosition(100, 0);
    EXPECT_DOUBLE_EQ(parallax->x(), 100);
    // The group carries its layers along, so a layer is shifted back by the part it should not
    // follow: 100 * (0.25 - 1) = -75. A factor of 0 gives -100, which pins the layer to the
    // screen.
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).x, -75);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 1).x, 0);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 2).x, -100);
    // On screen: 25, 100 and 0.
    EXPECT_DOUBLE_EQ(parallax->layers[0]->group->localToContent(0, 0).x, 25);
    EXPECT_DOUBLE_EQ(parallax->layers[2]->group->localToContent(0, 0).x, 0);
    // A second call counts from the new position.
    parallax->setPosition(140, 0);
    // The step is 40, and -75 + 40 * (0.25 - 1) = -105. Applying the full 140 on top of the old
    // shift would give -180.
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).x, -105);
}

TEST_F(QVParallaxTest, MoveTranslatesEachLayerByItsFactorsAndUpdatesItsGrid) {
    auto parallax = QVParallax::create(Table::of(
        {{"layers", Table::list({Value(layer(Table::of({{"x", 0.5}, {"y", 0}}))), Value(layer(Value()))})}}));
    EXPECT_EQ(parallax->layers[1]->tick, 2); // the grid's own update and the parallax's
    parallax->move(10, 10);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).x, 5);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).y, 0);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 1).x, 10); // default factor 1
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 1).y, 10);
    EXPECT_EQ(parallax->layers[1]->get("velocityFactor"), Value(1));
    EXPECT_EQ(parallax->layers[0]->tick, 3);
    EXPECT_EQ(parallax->layers[1]->tick, 3);
}

TEST_F(QVParallaxTest, LayersKeepingTheDefaultZIndexStackTheFirstOnTop) {
    auto first = layer(1);
    auto second = layer(1);
    auto parallax = QVParallax::create(Table::of({{"layers", Table::list({Value(first), Value(second)})}}));
    ASSERT_EQ(parallax->numChildren(), 2);
    // Children are numbered from 1, so the first layer takes the highest place and the list order
    // is reversed.
    EXPECT_EQ(parallax->child(2), parallax->layers[0]->group);
    EXPECT_EQ(parallax->child(1), parallax->layers[1]->group);
    // Creation writes the layer's group and its default zIndex into the caller's own table.
    EXPECT_EQ(first->get("group"), Value(parallax->layers[0]->group));
    EXPECT_EQ(first->get("zIndex"), Value(1));
}

TEST_F(QVParallaxTest, LayerOffsetsPlaceTheLayerGroups) {
    auto parallax = QVParallax::create(Table::of(
        {{"layers", Table::list({Value(layer(1, {{"layerXOffset", 12}, {"layerYOffset", -7}}))})}}));
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).x, 12);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).y, -7);
}

TEST_F(QVParallaxTest, RunningMovesEveryFrameAlongTheOrientationUntilStopped) {
    auto params = Table::of({{"layers", Table::list({Value(layer(1)), Value(layer(0.5))})},
                             {"velocity", 2},
                             {"orientation", Table::of({{"x", 0}, {"y", 1}})}});
    auto parallax = QVParallax::create(params);
    parallax->start();
    parallax->start(); // once only
    runtime->step();
    runtime->step();
    runtime->step();
    // Three frames at velocity 2 along y give 6, and the factor 0.5 halves that to 3. If the
    // repeated start had added a second loop, both would be doubled.
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).y, 6);
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 1).y, 3);
    parallax->velocity = -1; // read afresh every frame
    runtime->step();
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).y, 5);
    parallax->stop();
    runtime->step();
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).y, 5);
    EXPECT_FALSE(parallax->isRunning());
}

TEST_F(QVParallaxTest, DefaultsRunToTheLeftOneUnitPerFrame) {
    auto params = Table::of({{"layers", Table::list({Value(layer(1))})}});
    auto parallax = QVParallax::create(params);
    EXPECT_EQ(params->get("velocity"), Value(1));
    EXPECT_EQ(params->get("orientation")["x"], Value(-1));
    parallax->start();
    runtime->advance(1000);
    // The defaults move the layer by 1 * -1 a frame, and 1000 ms hold 60 frames.
    EXPECT_DOUBLE_EQ(layerPosition(*parallax, 0).x, -60);
    parallax->stop();
}

TEST_F(QVParallaxTest, LoadPositionEmptiesTheLayersUntilTheNextMove) {
    auto parallax = QVParallax::create(Table::of({{"layers", Table::list({Value(layer(1))})}}));
    auto grid = parallax->layers[0];
    ASSERT_FALSE(grid->items.empty());
    parallax->loadPosition(640, 0);
    EXPECT_TRUE(grid->items.empty());
    EXPECT_EQ(grid->group->numChildren(), 0);
    // This takes back the 640 loaded above, and the move refills the grid with its one image.
    parallax->move(-640, 0);
    EXPECT_EQ(grid->items.size(), 1u);
}

TEST_F(QVParallaxTest, OneParamsRecordUsedTwiceGivesTwoIndependentGroups) {
    auto info = layer(1);
    auto params = Table::of({{"layers", Table::list({Value(info)})}});
    auto a = QVParallax::create(params);
    auto b = QVParallax::create(params);
    EXPECT_NE(a->layers[0]->group, b->layers[0]->group);
    // The shared record names the group made last, so the first group's layer has to be reached
    // through a->layers.
    EXPECT_EQ(info->get("group"), Value(b->layers[0]->group));
    a->move(-10, 0);
    EXPECT_DOUBLE_EQ(layerPosition(*a, 0).x, -10);
    EXPECT_DOUBLE_EQ(layerPosition(*b, 0).x, 0);
}

TEST_F(QVParallaxTest, LayersAreRequired) {
    EXPECT_THROW(QVParallax::create(Table::make()), qv::AssertionError);
    // Having a layers list is not enough: an entry that is not a table is refused as well.
    EXPECT_THROW(QVParallax::create(Table::of({{"layers", Table::list({Value(1)})}})), qv::AssertionError);
}

} // namespace
