/*
 * Lets a test play the ad networks by hand on a virtual clock. `serve` registers a DrivenAdapter
 * under a network's module path; the adapter notes the calls it gets and keeps banner, video and
 * native callbacks, which the test invokes when it wants an answer, moving time with `advanceBy`.
 * SetUp swaps process-wide hooks for ones that point into the fixture, so TearDown must put the
 * previous ones back before the runtime goes.
 */
#pragma once
// What the ad-manager suites share: the economy fixture's folders, configuration modules, printed
// lines and error hits; a headless runtime with 10 ms frames and the library's timers; logged
// events and event hits recorded; no native plug-ins (the key store answers nothing); fresh
// managers and a fresh network registry per test; and network adapters that the test drives,
// registered at the module paths of registry names.

#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/qvlibrary/RAZoz/AdTestSupport.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace adtest {

/// An adapter of every ad type whose calls the test sees and answers.
class DrivenAdapter : public ScriptedAdapter {
public:
    DrivenAdapter() {
        using C = qv::NetworkCapability;
        caps = C::Banner | C::Interstitial | C::IncentivizedInterstitial | C::MoreGames | C::Native;
    }
    // Notes the screen and leaves the answer to the scripted base class, unlike prepareNative,
    // which handles its request here.
    void prepareInterstitial(const std::string& screen, qv::AdAnswer answer) override {
        asked.push_back(screen);
        ScriptedAdapter::prepareInterstitial(screen, std::move(answer));
    }
    // Recorded before the throw, so a display that fails on purpose still shows up in `displayed`.
    void displayInterstitial(const qv::AdObjectPtr& object, const std::string& screen) override {
        displayed.push_back({object, screen});
        if (displayThrows) throw std::runtime_error("display failed on purpose");
    }
    // Gives the same object for any screen, and an empty one until the test sets `prepared`.
    qv::AdObjectPtr getPreparedInterstitial(const std::string&) override { return prepared; }
    bool validateCache(const qv::AdObjectPtr& object) override {
        validated.push_back(object);
        return valid;
    }
    // The anchor is dropped; the callback is kept, so the banner's outcome stays open until the
    // test calls `loaded`.
    void showBanner(double x, double y, std::optional<qv::AnchorPoint>, qv::BannerLoaded loaded) override {
        bannerShows.push_back({x, y, std::move(loaded)});
    }
    void hideBanner() override { ++bannerHides; }
    // The video stays unfinished until the test calls the stored `done` with true or false.
    void showIncentivizedInterstitial(const qv::AdObjectPtr& object,
                                      std::function<void(bool)> done) override {
        videoShows.push_back({object, std::move(done)});
    }
    void showMoreGames() override { ++moreGamesShows; }
    void enableMoreGamesCache() override { ++moreGamesCaches; }
    // Goes to `requests` with its time and not to `asked`. The answer stays pending until the test
    // calls it; without a clock the time is 0.
    void prepareNative(const std::string& screen, qv::AdAnswer answer) override {
        requests.push_back({clock ? clock() : 0, screen, std::move(answer)});
    }
    engine::DisplayObjectPtr createNative(const qv::AdObjectPtr& object, const std::string&,
                                          const engine::TablePtr&) override {
        nativesMade.push_back(object);
        return engine::newGroup();
    }

    struct BannerShow {
        double x, y;
        qv::BannerLoaded loaded;
    };
    struct VideoShow {
        qv::AdObjectPtr object;
        std::function<void(bool)> done;
    };
    /// Every screen a prepare was asked for, in order.
    std::vector<std::string> asked;
    std::vector<std::pair<qv::AdObjectPtr, std::string>> displayed;
    std::vector<qv::AdObjectPtr> validated, nativesMade;
    std::vector<BannerShow> bannerShows;
    std::vector<VideoShow> videoShows;
    qv::AdObjectPtr prepared;
    bool displayThrows = false;
    bool valid = true;
    int bannerHides = 0, moreGamesShows = 0, moreGamesCaches = 0;
};

class AdManagerFixture : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::RuntimeOptions options;
        options.fps = 100;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVTimer::installTimerFunctions();
        // The dispatch hook captures this raw pointer, so it must be replaced before the runtime
        // is destroyed; TearDown keeps that order.
        engine::Runtime* rt = runtime.get();
        previousDispatch_ =
            qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
        engine::plugins::clear();
        previousLog_ =
            qv::setLogEventFunction([this](const std::string& name, const engine::TablePtr& parameters) {
                events.push_back({name, parameters});
            });
        // Each hit becomes one string such as "category | action | label"; the fourth argument,
        // the value, is not recorded.
        previousHit_ = qv::setEventHitFunction(
            [this](const std::string& category, const std::string& action, const std::string& label,
                   const engine::Value&) { eventHits.push_back(category + " | " + action + " | " + label); });
        savedDebug_ = qv::configQV().debug;
        qv::configQV().debug = false;
        // A fixed seed makes draws from the shared random generator repeat from run to run.
        qv::seedSharedRandom(45);
        qv::RAZoz::reset();
    }

    void TearDown() override {
        // The managers go first, while the adapters' modules, the timers and the runtime they may
        // use still exist.
        qv::RAZoz::reset();
        modules.clear();
        qv::QVTimer::cancelAll();
        qv::QVPausableTimer::cancelAllTimers();
        qv::setLogEventFunction(previousLog_);
        qv::setEventHitFunction(previousHit_);
        engine::plugins::clear();
        qv::configQV().debug = savedDebug_;
        qv::setRuntimeEventDispatch(previousDispatch_);
        EconomyFixture::TearDown();
        // Last, because the event dispatch and the adapters' clocks refer to this runtime.
        runtime.reset();
    }

    /// A driven adapter served at the module path of the registry name `name`.
    std::shared_ptr<DrivenAdapter> serve(const std::string& name) {
        auto adapter = std::make_shared<DrivenAdapter>();
        // Request times are therefore virtual milliseconds. The lambda captures the fixture, so
        // the adapter's clock must not be called after the test ends.
        adapter->clock = [this] { return now(); };
        // `name` must be one the registry lists, as its entry is dereferenced at once. `modules`
        // holds the registration until TearDown clears it.
        modules.push_back(std::make_unique<RegisteredModule>(qv::NetworkLoader::entryFor(name)->module,
                                                             RegisteredModule::single(adapter)));
        return adapter;
    }

    static engine::TablePtr entry(const std::string& name,
                                  std::initializer_list<std::pair<engine::Value, engine::Value>> more = {}) {
        auto record = engine::Table::of(more);
        // Set after `more` is copied in, so `name` wins over a "name" given there, whereas an
        // "enabled" given there, even false, is kept.
        record->set("name", name);
        if (!record->has("enabled")) record->set("enabled", true);
        return record;
    }

    void advanceBy(double ms) {
        // Only whole frames are run, so the clock can pass the target: with 10 ms frames, 25 ms
        // takes three steps and ends at 30. The tolerance of 1e-9 keeps a rounding error in the
        // summed time, such as 29.9999999999 for 30, from costing an extra frame.
        const double until = now() + ms;
        while (now() < until - 1e-9)
            runtime->step();
    }
    double now() const { return runtime->clock().now(); }
    bool printed(const std::string& line) const { return log.contains(line); }
    std::size_t count(const std::string& line) const {
        std::size_t n = 0;
        // Counts whole lines that are equal to `line`; the comparison adds 1 or 0.
        for (const auto& l : log.lines)
            n += l == line;
        return n;
    }
    /// The logged events of that name.
    std::vector<engine::TablePtr> eventsNamed(const std::string& name) const {
        std::vector<engine::TablePtr> found;
        for (const auto& [event, parameters] : events)
            if (event == name) found.push_back(parameters);
        return found;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::vector<std::unique_ptr<RegisteredModule>> modules;
    std::vector<std::pair<std::string, engine::TablePtr>> events;
    std::vector<std::string> eventHits;

private:
    // What the process used before SetUp, kept so that TearDown can restore it for the tests that
    // follow.
    qv::RuntimeEventDispatch previousDispatch_;
    qv::LogEventFunction previousLog_;
    qv::EventHitFunction previousHit_;
    bool savedDebug_ = false;
};

} // namespace adtest
