/*
 * Drives QVSkeleton through its lifecycle on a real display runtime and checks what can be seen
 * from outside: bone positions, slot objects, sounds, events, log lines and errors. The fixture
 * writes a skeleton file into a temporary resource folder, and config() pairs it with the states a
 * test wants. A skeleton is then built, its group put on the stage and gameObject_start() called,
 * after which stepping the runtime moves the animations. Sound hooks and the log sink are shared
 * beyond one skeleton, so code that replaces them puts the earlier ones back.
 */
#include "qvskeleton/QVSkeleton.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVParticleLoader.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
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

// Holds the runtime, the temporary folder and the sound record for one test. GoogleTest builds a
// new fixture object per test, so stage contents and recorded sounds do not carry over.
class QVSkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders are configured first because the skeleton file is later looked up by its
        // bare name, "sk.json", in the resource folder.
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        qv::QVTimer::installTimerFunctions();
        qvskeletontest::writeSkeleton(temp, "sk.json");
        // The current hooks must be saved before the assignments below overwrite them, or TearDown
        // would have nothing to restore.
        previousPlay = QVSkeleton::soundPlayer();
        previousStop = QVSkeleton::soundStopper();
        // The hook records text instead of playing audio, so a test can compare both the order and
        // the number of calls. It captures this, so it must not stay installed once the fixture is
        // gone.
        QVSkeleton::soundPlayer() = [this](const TablePtr& sound) {
            sounds.push_back("play " + sound->get("file").asString());
        };
        QVSkeleton::soundStopper() = [this](const TablePtr& sound) {
            sounds.push_back("stop " + sound->get("file").asString());
        };
    }
    // Runs before the members are destroyed, so the recording hooks are out of place by the time
    // the sounds vector goes away.
    void TearDown() override {
        QVSkeleton::soundPlayer() = previousPlay;
        QVSkeleton::soundStopper() = previousStop;
        qv::QVBackKeyListeners::resetShared();
    }
    /// A config of the test file with the given states, a game object and the usual customs.
    TablePtr config(TablePtr states) {
        // A factory, not a shared object: a call makes a new 10 by 10 Rect. The same function
        // serves as the group custom "box" and as the contents of the button "ok".
        auto box = Value([](const Args&) { return Args{Value(std::make_shared<engine::Rect>(10, 10))}; });
        // The button "bad" has a type the library does not know. It does no harm until a test
        // attaches it, so it can sit in the common config.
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
    // Wraps animation names in the table shape a state needs. Tests that want an onEvent callback
    // add it to the returned table before building the skeleton.
    static TablePtr state(std::initializer_list<Value> animations) {
        return Table::of({{"animations", Table::list(animations)}});
    }
    // Inserts the group into the stage before starting. Tests about behaviour before the start
    // call new_ themselves instead.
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

// The index lists states from strongest to weakest. With zIndex A, Z, B and states A, B, C, the
// unknown Z is dropped and the unlisted C goes to the front, giving C, A, B.
TEST_F(QVSkeletonTest, ZIndexOrdersTheStatesAndUnlistedOnesWin) {
    auto states = Table::of({{"A", state({"moveA"})},
                             {"B", state({"moveB"})},
                             {"C", state({"moveC"})},
                             {"zIndex", Table::list({"A", "Z", "B"})}});
    auto skeleton = started(config(states));
    EXPECT_EQ(skeleton->index, (std::vector<std::string>{"C", "A", "B"}));
    // These animations move the same bone, so its x tells which state won: 2.5 for A, then 7.5
    // once C plays as well.
    skeleton->setAnimationByName("moveB", true);
    skeleton->setAnimationByName("moveA", true);
    runtime.step();
    EXPECT_DOUBLE_EQ(skeleton->findBone("b")->x, 10 * 0.25) << "A is applied after B and wins";
    skeleton->setAnimationByName("moveC", true);
    runtime.step();
    EXPECT_DOUBLE_EQ(skeleton->findBone("b")->x, 30 * 0.25) << "a state outside zIndex wins over all";
}

// The record of a started sound is separate from the sound itself. A repeated "ding" adds nothing
// while the record stands, and "hush" both stops the sound and clears the record, so the next
// "ding" plays.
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
    // Stopping the game object silences the running sound but leaves its record, which is why the
    // "ding" after the restart adds no "play" entry.
    skeleton->gameObject_stop();
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop ding.wav"}));
    skeleton->gameObject_start();
    skeleton->setAnimationByName("ding");
    runtime.advance(300);
    EXPECT_EQ(sounds, (std::vector<std::string>{"stop ding.wav"}))
        << "the started-once record survives a restart";
}

// Both animations fire an event, but the one in "ding" is used up by the skeleton as a sound
// command. Only the event of "note" gets through, leaving a single "plain=hello".
TEST_F(QVSkeletonTest, PlainEventsReachOnEventAndCustomOnesDoNot) {
    std::vector<std::string> seen;
    auto fx = state({"note", "ding"});
    fx->set("onEvent", Value([&](const Args& args) {
                // The event is the fourth callback argument.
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

    // setAttachment only records the change; the slot object is built during the next
    // setAnimationByName. That is why the button is there without a frame step, and why the error
    // for "bad" comes from the animation call.
    skeleton->setAttachment("bt", "ok");
    skeleton->setAnimationByName("moveA");
    auto button = std::dynamic_pointer_cast<qv::BasicButtonGroup>(skeleton->getObjectFromSlot("bt"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->qvbutton);

    skeleton->setAttachment("bt", "bad");
    try {
        skeleton->setAnimationByName("moveA");
        // FAIL returns from the test, so a missing exception is reported here and never reaches
        // the catch block.
        FAIL();
    } catch (const qv::AssertionError& error) {
        EXPECT_STREQ(error.what(), "QVSkeleton : ERROR : unknown custom button type \"fancyButton\".");
    }
}

// A path without a slash gives null, so callers must check the result. Custom paths split at the
// first slash only, keeping "price/big" whole. For frames the first part gets a capital and
// "-sheet", so "chef" and "Chef" name the same sheet.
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
    // Other tests play moveB from the same file. It is refused here because no state of this
    // config lists it, so being in the file is not enough.
    EXPECT_THROW(skeleton->setAnimationByName("moveB"), qv::AssertionError);
    EXPECT_THROW(skeleton->addAnimationByName("nope"), qv::AssertionError);
    EXPECT_THROW(skeleton->getCurrentAnimationData("nope"), qv::AssertionError);
    EXPECT_TRUE(skeleton->hasAnimation("moveA"));
    EXPECT_FALSE(skeleton->hasAnimation("moveB"));
    auto bad = config(Table::make());
    bad->set("json", "missing.json");
    EXPECT_THROW(QVSkeleton::new_(bad), qv::AssertionError);
}

// A skeleton file that cannot be read or parsed is named with the reason at the console's default
// level, besides the error raised to the caller.
TEST_F(QVSkeletonTest, AnUnusableSkeletonFileIsNamedWithTheReason) {
    testsupport::writeFile(temp.path() / "res" / "cut.json", "{\"bones\": [{\"name\": \"root\"");
    std::vector<std::string> warnings;
    // setSink hands back the sink it replaces. The lambda refers to the local vector, so it must
    // be removed before this test returns.
    auto previous = engine::log::setSink([&](engine::log::Level level, std::string_view line) {
        if (level >= engine::log::Level::Warning) warnings.emplace_back(line);
    });
    for (const char* file : {"gone.json", "cut.json"}) {
        auto bad = config(Table::make());
        bad->set("json", file);
        EXPECT_THROW(QVSkeleton::new_(bad), qv::AssertionError) << file;
    }
    // Restored ahead of ASSERT_EQ, which leaves the test at once on failure and would otherwise
    // keep a sink pointing at a dead vector.
    engine::log::setSink(previous);
    const std::string res = engine::files::folderPath(engine::files::Folder::Resource);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "QVSkeleton: the skeleton file " + res + "/gone.json cannot be used: it cannot be read");
    // rfind with position 0 is a prefix test, so the parser may add its own detail after "not
    // JSON".
    EXPECT_EQ(warnings[1].rfind("QVSkeleton: the skeleton file " + res + "/cut.json cannot be used: skeleton data: not JSON", 0), 0u)
        << warnings[1];
}

// Two skeletons on the same file get the same data pointer. Whatever shares it must not own it,
// since the data has to expire with the last skeleton.
TEST_F(QVSkeletonTest, OneParsedDataIsSharedWhileSkeletonsLive) {
    auto first = QVSkeleton::new_(config(Table::make()));
    auto second = QVSkeleton::new_(config(Table::make()));
    EXPECT_EQ(first->data(), second->data());
    std::weak_ptr<const engine::SkeletonData> data = first->data();
    first.reset();
    second.reset();
    EXPECT_TRUE(data.expired());
}

// Taking the group off the display is enough to end the skeleton, with no gameObject_stop call.
// Dropping the local pointer must then free it, so nothing such as a frame listener may still own
// it.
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

TEST_F(QVSkeletonTest, EmitterEventsStartTheSlotsEmittersWhichStopThemselvesWhenEnded) {
    testsupport::writeFile(temp.path() / "res" / "smoke.json",
                           R"({"configName": "smoke", "duration": 0.5, "particleLifespan": 0.2})");
    int ownEvents = 0;
    auto fx = state({"puff"});
    fx->set("onEvent", Value([&](const Args&) {
                ++ownEvents;
                return Args{};
            }));
    auto cfg = config(Table::of({{"fx", fx}}));
    cfg->get("customAttachmentConfigs")
        .asTable()
        ->set("emitter", Table::of({{"smoke", Table::of({{"filePath", "smoke.json"}})}}));
    auto skeleton = started(cfg);
    skeleton->setAttachment("fx", "em");
    skeleton->setAnimationByName("puff");
    auto emitter = std::dynamic_pointer_cast<qv::QVParticleEmitter>(skeleton->getObjectFromSlot("fx"));
    ASSERT_TRUE(emitter);
    // The emitter exists as soon as the animation is set, but it waits for the event inside "puff"
    // to start it.
    EXPECT_FALSE(emitter->started) << "made stopped";
    runtime.advance(150);
    EXPECT_TRUE(emitter->started);
    // The event that starts the emitter is consumed on the way and is not passed to the state's
    // onEvent.
    EXPECT_EQ(ownEvents, 0);
    // Milliseconds: 500 for the emission, 200 for the last particles to die and 50 to spare.
    runtime.advance(500 + 200 + 50);
    EXPECT_FALSE(emitter->started);
    EXPECT_EQ(emitter->state(), engine::ParticleEmitter::State::Stopped);
}

// An explicit false is a valid entry meaning "show nothing" and yields an empty group, while a
// name with no entry at all raises an error.
TEST_F(QVSkeletonTest, ImageAttachmentsOfFalseAreEmptyGroupsAndMissingOnesAreErrors) {
    auto cfg = config(Table::of({{"A", state({"moveA"})}}));
    cfg->get("customAttachmentConfigs").asTable()->set("image", Table::of({{"none", false}}));
    auto skeleton = started(cfg);
    skeleton->setAttachment("fx", "none");
    skeleton->setAnimationByName("moveA");
    auto group = std::dynamic_pointer_cast<engine::Group>(skeleton->getObjectFromSlot("fx"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->numChildren(), 0);
    skeleton->setAttachment("fx", "gone");
    try {
        skeleton->setAnimationByName("moveA");
        FAIL();
    } catch (const qv::AssertionError& error) {
        EXPECT_STREQ(error.what(), "QVSkeleton : ERROR : Missing Image customAttachment \"gone\" config");
    }
}

TEST_F(QVSkeletonTest, AnAnimationSetBeforeTheStartWaitsForItAndAResumeSkipsThePausedTime) {
    qvtest::LogCapture log;
    auto skeleton = QVSkeleton::new_(config(Table::of({{"A", state({"moveA"})}})));
    runtime.stage().insert(skeleton->group());
    // Setting an animation this early only logs a warning. The animation is kept and begins to
    // play after gameObject_start.
    skeleton->setAnimationByName("moveA");
    EXPECT_TRUE(log.contains(
        "WARNING : QVSkeleton : calling setAnimationByName before addSkeletonEnterFrameListener."));
    skeleton->gameObject_start();
    runtime.advance(200);
    // The lookup is by state name, "A", not by animation name.
    auto entry = skeleton->getCurrentAnimationData("A");
    ASSERT_TRUE(entry);
    const double played = entry->trackTime();
    EXPECT_GT(played, 0.1);
    skeleton->gameObject_pause();
    // Five seconds pass while paused. If the resume counted them, the track time would jump by 5
    // instead of staying put for one frame and then growing by 1/60.
    runtime.advance(5000);
    skeleton->gameObject_resume();
    runtime.step();
    EXPECT_DOUBLE_EQ(entry->trackTime(), played) << "the first frame after a resume advances nothing";
    runtime.step();
    EXPECT_NEAR(entry->trackTime(), played + 1.0 / 60, 1e-6);
}

} // namespace
