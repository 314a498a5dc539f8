#include "qvskeleton/QVSkeleton.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"
#include "tests/qvskeleton/SkeletonFiles.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVSkeleton;

namespace {

class QVSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        qv::QVTimer::installTimerFunctions();
        qvskeletontest::writeSkeleton(temp, "sk.json");
        previousPlay = QVSkeleton::soundPlayer();
        previousStop = QVSkeleton::soundStopper();
        QVSkeleton::soundPlayer() = [this](const TablePtr& sound) {
            sounds.push_back("play " + sound->get("file").asString());
        };
        QVSkeleton::soundStopper() = [this](const TablePtr& sound) {
            sounds.push_back("stop " + sound->get("file").asString());
        };
    }
    void TearDown() override {
        QVSkeleton::soundPlayer() = previousPlay;
        QVSkeleton::soundStopper() = previousStop;
        qv::QVBackKeyListeners::resetShared();
    }
    /// A config of the test file with the given states, a game object and the usual customs.
    TablePtr config(TablePtr states) {
        auto box = Value([](const Args&) { return Args{Value(std::make_shared<engine::Rect>(10, 10))}; });
        auto customs = Table::of(
            {{"group", Table::of({{"box", box}})},
             {"sound", Table::of({{"ding", Table::of({{"file", "ding.wav"}})}})},
             {"button", Table::of({{"ok", Table::of({{"buttonType", "basicButton"}, {"contents", box}})},
                                   {"bad", Table::of({{"buttonType", "fancyButton"}})}})}});
        return Table::of({{"json", "sk.json"},
                          {"animationStates", states},
                          {"mixes", Table::make()},
                          {"customAttachmentConfigs", customs},
                          {"gameObject", Table::make()}});
    }
    static TablePtr state(std::initializer_list<Value> animations) {
        return Table::of({{"animations", Table::list(animations)}});
    }
    qv::QVSkeletonPtr started(TablePtr cfg) {
        auto skeleton = QVSkeleton::new_(cfg);
        runtime.stage().insert(skeleton->group());
        skeleton->gameObject_start();
        return skeleton;
    }

    testsupport::TempDir temp;
    engine::Runtime runtime;
    std::vector<std::string> sounds;
    std::function<void(const TablePtr&)> previousPlay, previousStop;
};

TEST_F(QVSkeletonTest, ZIndexOrdersTheStatesAndUnlistedOnesWin) {
    auto states = Table::of({{"A", state({"moveA"})},
                             {"B", state({"moveB"})},
                             {"C", state({"moveC"})},
                             {"zIndex", Table::list({"A", "Z", "B"})}});
    auto skeleton = started(config(states));
    EXPECT_EQ(skeleton->index, (std::vector<std::string>{"C", "A", "B"}));
    skeleton->setAnimationByName("moveB", true);
    skeleton->setAnimationByName("moveA", true);
    runtime.step();
    EXPECT_DOUBLE_EQ(skeleton->findBone("b")->x, 10 * 0.25) << "A is applied after B and wins";
    skeleton->setAnimationByName("moveC", true);
    runtime.step();
    EXPECT_DOUBLE_EQ(skeleton->findBone("b")->x, 30 * 0.25) << "a state outside zIndex wins over all";
}

TEST_F(QVSkeletonTest, StartOnceSoundPlaysOnceUntilStopSoundAndStaysSilentAfterARestart) {
    auto skeleton = started(config(Table::of({{"fx", state({"ding", "hush"})}})));
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    EXPECT_EQ(sounds, (std::vector<std::string>{"play ding.wav"}));
    skeleton->setAnimationByName("hush");
    runtime.advance(300);
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    EXPECT_EQ(sounds, (std::vector<std::string>{"play ding.wav", "stop ding.wav", "play ding.wav"}));

    sounds.clear();
    skeleton->gameObject_stop();
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop ding.wav"}));
    skeleton->gameObject_start();
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop ding.wav"}))
        << "the started-once record survives a restart";
}

TEST_F(QVSkeletonTest, PlainEventsReachOnEventAndCustomOnesDoNot) {
    std::vector<std::string> seen;
    auto fx = state({"note", "ding"});
    fx->set("onEvent", Value([&](const Args& args) {
                auto event = args[3].asObjectOf<engine::SkeletonEvent>();
                seen.push_back(event->data->name + "=" + event->stringValue);
                return Args{};
            }));
    auto skeleton = started(config(Table::of({{"fx", fx}})));
    skeleton->setAnimationByName("note");
    runtime.advance(300);
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    EXPECT_EQ(seen, (std::vector<std::string>{"plain=hello"}));
}

TEST_F(QVSkeletonTest, SlotObjectsAreMadeAtTheStartAndButtonAttachmentsAreLibraryButtons) {
    auto skeleton = QVSkeleton::new_(config(Table::of({{"A", state({"moveA"})}})));
    runtime.stage().insert(skeleton->group());
    EXPECT_EQ(skeleton->getObjectFromSlot("box"), nullptr);
    skeleton->gameObject_start();
    runtime.step();
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Rect>(skeleton->getObjectFromSlot("box")));

    skeleton->setAttachment("bt", "ok");
    skeleton->setAnimationByName("moveA");
    auto button = std::dynamic_pointer_cast<qv::BasicButtonGroup>(skeleton->getObjectFromSlot("bt"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->qvbutton);

    skeleton->setAttachment("bt", "bad");
    try {
        skeleton->setAnimationByName("moveA");
        FAIL();
    } catch (const qv::AssertionError& error) {
        EXPECT_STREQ(error.what(), "QVSkeleton : ERROR : unknown custom button type \"fancyButton\".");
    }
}

TEST_F(QVSkeletonTest, NamesFromDataPath) {
    EXPECT_EQ(QVSkeleton::namesFromDataPath("plain"), nullptr);
    auto custom = QVSkeleton::namesFromDataPath("_txt/price/big");
    EXPECT_EQ(custom->get("customAttachmentType"), Value("_txt"));
    EXPECT_EQ(custom->get("customAttachmentName"), Value("price/big"));
    auto frame = QVSkeleton::namesFromDataPath("chef/arm/left");
    EXPECT_EQ(frame->get("imageName"), Value("arm/left"));
    EXPECT_EQ(frame->get("sheetName"), Value("Chef-sheet"));
    EXPECT_EQ(QVSkeleton::namesFromDataPath("Chef/arm")->get("sheetName"), Value("Chef-sheet"));
}

TEST_F(QVSkeletonTest, UnknownAnimationsAndMissingFilesAreProgrammingErrors) {
    auto skeleton = started(config(Table::of({{"A", state({"moveA"})}})));
    EXPECT_THROW(skeleton->setAnimationByName("moveB"), qv::AssertionError);
    EXPECT_THROW(skeleton->addAnimationByName("nope"), qv::AssertionError);
    EXPECT_THROW(skeleton->getCurrentAnimationData("nope"), qv::AssertionError);
    EXPECT_TRUE(skeleton->hasAnimation("moveA"));
    EXPECT_FALSE(skeleton->hasAnimation("moveB"));
    auto bad = config(Table::make());
    bad->set("json", "missing.json");
    EXPECT_THROW(QVSkeleton::new_(bad), qv::AssertionError);
}

TEST_F(QVSkeletonTest, OneParsedDataIsSharedWhileSkeletonsLive) {
    auto first = QVSkeleton::new_(config(Table::make()));
    auto second = QVSkeleton::new_(config(Table::make()));
    EXPECT_EQ(first->data(), second->data());
    std::weak_ptr<const engine::SkeletonData> data = first->data();
    first.reset();
    second.reset();
    EXPECT_TRUE(data.expired());
}

TEST_F(QVSkeletonTest, RemovalFromTheDisplayStopsTheSkeletonAndLetsItGo) {
    auto skeleton = started(config(Table::of({{"A", state({"moveA"})}})));
    skeleton->setAnimationByName("moveA", true);
    std::weak_ptr<QVSkeleton> weak = skeleton;
    skeleton->group()->removeSelf();
    EXPECT_EQ(skeleton->gameObjectState(), Value(qv::kStateDead));
    EXPECT_FALSE(skeleton->hasAnimationPlaying());
    skeleton.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace
