/*
 * Creates particle emitters from JSON files in a temporary resource folder and follows their life
 * on a simulated clock. An emitter reports "stopped" when its duration runs out or it is stopped,
 * and "ended" once the last particles have had time to die; the fixture logs both with their
 * times. Tests set t0 just before start so that these times count from the start of the emission.
 * The later tests cover the completion callback, how names and colours in the file are changed,
 * and files that cannot be used.
 */
#include "qvlibrary/QVParticleLoader.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVParticleLoader;

namespace {

// Each test gets its own folder, runtime and phase log, so emitter files and timers do not carry
// over.
class QVParticleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders have to be configured before an emitter is made, because the loader looks
        // for its file under the resource folder.
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        qv::QVTimer::installTimerFunctions();
    }
    /// Writes an emitter file into the resource folder.
    void writeEmitter(const std::string& name, const TablePtr& parameters) {
        testsupport::writeFile(temp.path() / "res" / name, engine::json::encode(Value(parameters)).value());
    }
    // Durations and lifespans are in seconds here while the emitter keeps milliseconds: a duration
    // of 2 becomes 2000, and a lifespan of 1 plus its variance of 0.5 becomes a wait of 1500. The
    // start colour has no blue part, which the colour test relies on.
    static TablePtr smoke(double duration) {
        return Table::of({{"configName", "smoke.json"},
                          {"textureFileName", "particle_smoke.png"},
                          {"duration", duration},
                          {"maxParticles", 20},
                          {"particleLifespan", 1},
                          {"particleLifespanVariance", 0.5},
                          {"startColorRed", 0.2},
                          {"startColorGreen", 0.3},
                          {"finishColorAlpha", 0.4}});
    }
    qv::QVParticleEmitterPtr make(double duration) {
        writeEmitter("smoke.json", smoke(duration));
        auto emitter = QVParticleLoader::newEmitter(Table::of({{"filePath", "smoke.json"}}));
        // The emitter is put on the stage so that the completion test can see whether it gets
        // removed.
        runtime.stage().insert(emitter);
        // The time is taken when the event arrives and is relative to the t0 of that moment, so t0
        // must be set before the emitter starts.
        emitter->addEventListener("emitter", Value([this](const Args& args) {
                                      phases.emplace_back(args[0].asTable()->get("phase").asString(),
                                                          runtime.clock().now() - t0);
                                      return Args{};
                                  }));
        return emitter;
    }
    /// Advances the engine clock to `ms` after t0.
    void advanceTo(double ms) { runtime.advance(ms - (runtime.clock().now() - t0)); }

    testsupport::TempDir temp;
    engine::Runtime runtime;
    // Tests that compare times set this to the current clock; the others leave it at 0 and look at
    // the phase names or their number.
    double t0 = 0;
    std::vector<std::pair<std::string, double>> phases;
};

TEST_F(QVParticleLoaderTest, ADurationRunOutReportsStoppedThenEndedAfterTheLifespan) {
    auto emitter = make(2);
    EXPECT_EQ(emitter->durationMs, 2000);
    EXPECT_EQ(emitter->lifespanWaitMs, 1500);
    t0 = runtime.clock().now();
    emitter->start();
    EXPECT_TRUE(emitter->started);
    // The clock stops about two frames before the 2000 ms, then passes them, which brackets the
    // moment from both sides.
    advanceTo(1970);
    EXPECT_TRUE(phases.empty());
    advanceTo(2020);
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0].first, "stopped");
    // Timers fire on frames, and a frame lasts about 16.7 ms, so an event can be up to one frame
    // off.
    EXPECT_NEAR(phases[0].second, 2000, 17);
    EXPECT_TRUE(emitter->started) << "a run-out duration leaves it started until ended";
    advanceTo(3470);
    EXPECT_EQ(phases.size(), 1u);
    advanceTo(3520);
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1].first, "ended");
    // The wait for the particles starts at "stopped", so "ended" is due near 2000 + 1500 = 3500.
    EXPECT_NEAR(phases[1].second - phases[0].second, 1500, 17);
    EXPECT_FALSE(emitter->started);
}

TEST_F(QVParticleLoaderTest, AStopReportsAtOnceAndASecondStopCancelsTheWait) {
    auto emitter = make(2);
    t0 = runtime.clock().now();
    emitter->start();
    advanceTo(500);
    emitter->stop();
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0].first, "stopped");
    // An explicit stop clears the flag at once, unlike a duration that runs out.
    EXPECT_FALSE(emitter->started);
    advanceTo(1970);
    EXPECT_EQ(phases.size(), 1u);
    advanceTo(2020);
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1].first, "ended");
    // The wait is counted from the stop at 500 ms, giving 500 + 1500 = 2000. That is also when the
    // untouched duration would have run out, so the count of two phases shows that its timer is
    // gone.
    EXPECT_NEAR(phases[1].second, 2000, 17);
    advanceTo(4000);
    EXPECT_EQ(phases.size(), 2u) << "the duration timer never fires";

    phases.clear();
    emitter->start();
    emitter->stop();
    emitter->stop();
    // The restart took place at 4000, so a wait still pending would have ended by 5500.
    advanceTo(6000);
    ASSERT_EQ(phases.size(), 1u) << "the second stop cancels the wait and reports nothing";
    EXPECT_EQ(phases[0].first, "stopped");
}

TEST_F(QVParticleLoaderTest, ANegativeDurationEmitsUntilStopped) {
    auto emitter = make(-1);
    // A negative duration is stored as no value, which means that no duration timer is needed.
    EXPECT_FALSE(emitter->durationMs.has_value());
    emitter->start();
    runtime.advance(10000);
    EXPECT_TRUE(phases.empty());
    emitter->stop();
    EXPECT_EQ(phases.size(), 1u);
}

TEST_F(QVParticleLoaderTest, PauseFreezesTheDurationTimer) {
    auto emitter = make(2);
    t0 = runtime.clock().now();
    emitter->start();
    advanceTo(300);
    emitter->pause();
    EXPECT_EQ(emitter->state(), engine::ParticleEmitter::State::Paused);
    advanceTo(5300);
    EXPECT_TRUE(phases.empty());
    emitter->resume();
    EXPECT_EQ(emitter->state(), engine::ParticleEmitter::State::Playing);
    // The pause came after 300 ms and left 1700 of the 2000. Counted from the resume at 5300,
    // "stopped" is therefore due at 7000, and the two checks sit at 6950 and 7050.
    advanceTo(5300 + 1650);
    EXPECT_TRUE(phases.empty());
    advanceTo(5300 + 1750);
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0].first, "stopped");
}

TEST_F(QVParticleLoaderTest, StoppingOnEndedAfterARunOutGivesASecondRound) {
    auto emitter = make(2);
    // The listener belongs to the emitter, so a shared pointer captured in it would keep the
    // emitter alive through itself. The weak one avoids that cycle.
    std::weak_ptr<qv::QVParticleEmitter> weak = emitter;
    emitter->addEventListener("emitter", Value([weak](const Args& args) {
                                  if (args[0].asTable()->get("phase") == Value("ended"))
                                      if (auto e = weak.lock()) e->stop();
                                  return Args{};
                              }));
    emitter->start();
    // The first round ends near 3500, where the listener's stop reports "stopped" again and starts
    // another wait of 1500. The second "ended" then falls near 5000, within the 5200 ms advanced
    // in total.
    runtime.advance(3600);
    runtime.advance(1600);
    std::vector<std::string> names;
    for (auto& p : phases)
        names.push_back(p.first);
    // The listener also stops the emitter on the second "ended", but that adds no further phase.
    EXPECT_EQ(names, (std::vector<std::string>{"stopped", "ended", "stopped", "ended"}));
}

TEST_F(QVParticleLoaderTest, OnCompleteCallsBackAndRemovesUnlessKeptAlive) {
    for (bool keepAlive : {false, true}) {
        auto emitter = make(1);
        int called = 0;
        emitter->addOnCompleteToEmmiter(Table::of({{"callback", Value([&](const Args&) {
                                                        ++called;
                                                        return Args{};
                                                    })},
                                                   {"keepAlive", keepAlive}}));
        emitter->start();
        // A duration of 1000 and the wait of 1500 make 2500, so the emitter has ended by now.
        runtime.advance(2600);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(emitter->isOnDisplay(), keepAlive);
        // The emitter kept alive is still on the stage and must be taken off by hand before the
        // next pass.
        emitter->removeSelf();
    }
}

TEST_F(QVParticleLoaderTest, NamesGoUnderTheAssetsPathAndColoursAreReplaced) {
    writeEmitter("smoke.json", smoke(1));
    auto emitter =
        QVParticleLoader::newEmitter(Table::of({{"filePath", "smoke.json"},
                                                {"textureFileName", "particle_liquid.png"},
                                                {"startColor", Table::list({0.9, 0.8})},
                                                {"finishColor", Table::list({0.1, 0.1, 0.1, 0.9})}}));
    const TablePtr& p = emitter->parameters();
    // The prefix goes onto the names stored in the parameters; the file itself was found under the
    // plain filePath.
    EXPECT_EQ(p->get("configName"), Value("assets/Particles/smoke.json"));
    EXPECT_EQ(p->get("textureFileName"), Value("assets/Particles/particle_liquid.png"));
    EXPECT_EQ(p->get("startColorRed"), Value(0.9));
    EXPECT_EQ(p->get("startColorGreen"), Value(0.8));
    // The list gives two components and the file has no blue, so blue stays nil and is not filled
    // with a default.
    EXPECT_EQ(p->get("startColorBlue"), Value());
    EXPECT_EQ(p->get("finishColorAlpha"), Value(0.9));

    auto other = QVParticleLoader::newEmitter(Table::of({{"filePath", "smoke.json"}, {"assetsPath", "fx/"}}));
    // No texture name was passed, so the one from the file gets the prefix, here the caller's own
    // path in place of the default.
    EXPECT_EQ(other->parameters()->get("textureFileName"), Value("fx/particle_smoke.png"));
}

TEST_F(QVParticleLoaderTest, BadEmitterFilesAreProgrammingErrors) {
    // A file that cannot be used is also named, with the reason, at the console's default level.
    std::vector<std::string> warnings;
    auto previous = engine::log::setSink([&](engine::log::Level level, std::string_view line) {
        // Lines from other sources and below warning level are dropped, so the exact comparison
        // further down depends on the loader alone.
        if (level >= engine::log::Level::Warning && line.starts_with("QVParticleLoader")) warnings.emplace_back(line);
    });
    EXPECT_THROW(QVParticleLoader::newEmitter(Table::of({{"filePath", "missing.json"}})), qv::AssertionError);
    testsupport::writeFile(temp.path() / "res" / "bad.json", "{not json");
    EXPECT_THROW(QVParticleLoader::newEmitter(Table::of({{"filePath", "bad.json"}})), qv::AssertionError);
    // The sink refers to the local list of warnings, so it must be taken out before that list goes
    // away. The cases below are no longer recorded.
    engine::log::setSink(previous);
    const std::string res = engine::files::folderPath(engine::files::Folder::Resource);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "QVParticleLoader: the emitter file " + res + "/missing.json cannot be used: it cannot be read",
                            "QVParticleLoader: the emitter file " + res + "/bad.json cannot be used: it is not a JSON record"}));
    // This file is valid JSON and can be read, yet it is refused because it has no duration.
    writeEmitter("noduration.json", Table::of({{"configName", "x"}}));
    EXPECT_THROW(QVParticleLoader::newEmitter(Table::of({{"filePath", "noduration.json"}})),
                 qv::AssertionError);
    EXPECT_THROW(QVParticleLoader::newEmitter(Table::make()), qv::AssertionError);
}

} // namespace
