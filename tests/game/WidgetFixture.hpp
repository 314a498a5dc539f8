#pragma once
// The menu widgets and popups over the game's managers and the generated assets: a landscape
// runtime, a started content stack on its stage, the delivery clocks published, timers on the
// engine clock, sound effects switched on (so what plays can be checked) and a host standing
// in for the menu screen on top: it answers "showPopupNotification" by pushing the record's
// popupPath on the stack, and keeps every record it heard.

#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/game/GameFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <string>
#include <vector>

namespace gametest {

class WidgetFixture : public GameFixture {
protected:
    WidgetFixture() : runtime(landscape()) {}
    /// With frames of 1000 / fps ms (timers fire on frames: fine frames show their own steps).
    explicit WidgetFixture(int fps) : runtime(withFps(fps)) {}
    /// On a runtime of its own options (a wider window than the landscape screen's).
    explicit WidgetFixture(const engine::RuntimeOptions& options) : runtime(options) {}
    static engine::RuntimeOptions withFps(int fps) {
        engine::RuntimeOptions o = landscape();
        o.fps = fps;
        return o;
    }

    void SetUp() override {
        GameFixture::SetUp();
        assets.setUp(runtime, (temp.path() / "data").string());
        qv::QVTimer::installTimerFunctions();
        game::registerPopupModules(qv::ModuleRegistry::shared());
        qv::QVAudio& audio = qv::QVAudio::shared();
        savedSfx_ = audio.isSfxEnabled;
        savedDisabled_ = audio.temporarilyDisabled;
        audio.isSfxEnabled = true;
        audio.temporarilyDisabled = false;

        clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName,
                                                    game::kDeliveryClocksPrefix, game::kDefaultClocksTick);
        game::RealWorldClocksManager::shared() = clocks;
        clocks->clocks().gameObject_start();

        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
        host_ = engine::Value([this](const engine::Args& args) {
            engine::TablePtr record = args.size() > 1 ? args[1].tableOr() : nullptr;
            if (!record) return engine::Args{};
            popupRequests.push_back(record);
            if (answerPopups && record->get("popupPath").isString())
                stack->pushContentAndStart(record->get("popupPath"), {engine::Value(record)});
            return engine::Args{};
        });
        qv::QVNotification::shared().register_(engine::Value("showPopupNotification"), host_);
    }

    void TearDown() override {
        dropPostCounters();
        qv::QVNotification::shared().deregister(engine::Value("showPopupNotification"), host_);
        stack->gameObject_stop();
        stack->popAllContents();
        stack->removeSelf();
        clocks->clocks().gameObject_stop();
        qv::QVTimer::cancelAll();
        qv::QVAudio& audio = qv::QVAudio::shared();
        audio.stopSfx(true);
        audio.isSfxEnabled = savedSfx_;
        audio.temporarilyDisabled = savedDisabled_;
        qv::QVBackKeyListeners::resetShared();
        GameFixture::TearDown();
        assets.tearDown();
    }

    /// Pushes and starts a plain screen content (a visible group with game-object features) and
    /// gives it: the host of the widgets under test.
    std::shared_ptr<qv::QVContent> pushScreen() {
        auto screen = std::make_shared<qv::QVContent>();
        qv::QVGameObject::addFeaturesTo(*screen);
        stack->pushContentAndStart(engine::Value(qv::QVContentStack::contentModule(
            [screen](const qv::QVContentStackPtr&, const engine::Args&) -> engine::DisplayObjectPtr {
                return screen;
            })));
        return screen;
    }
    /// How many channels play the sound effect of that key (see sounding).
    static int playing(const std::string& key) { return sounding(key); }
    /// How often the signal is posted on the shared centre from now on (until dropPostCounters).
    std::shared_ptr<int> countPosts(const std::string& signal) {
        auto count = std::make_shared<int>(0);
        auto listener = engine::Value([count](const engine::Args&) {
            ++*count;
            return engine::Args{};
        });
        postCounters_.push_back({signal, listener});
        qv::QVNotification::shared().register_(engine::Value(signal), listener);
        return count;
    }
    void dropPostCounters() {
        for (auto& [signal, listener] : postCounters_)
            qv::QVNotification::shared().deregister(engine::Value(signal), listener);
        postCounters_.clear();
    }
    /// The back key, pressed and released.
    void backKey() { testsupport::pressBackKey(runtime); }
    /// A touch that begins and ends at one point, then `after` ms.
    void tapAt(double x, double y, double after = 400, int id = 1) {
        runtime.injectTouch("began", x, y, id);
        runtime.advance(50);
        runtime.injectTouch("ended", x, y, id);
        runtime.advance(after);
    }
    /// tapAt the centre of the object's content bounds.
    void tapOn(const engine::DisplayObjectPtr& object, double after = 400) {
        const engine::Bounds b = object->contentBounds();
        tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, after);
    }

    engine::Runtime runtime;
    GeneratedAssets assets;
    std::shared_ptr<game::RealWorldClocksManager> clocks;
    qv::QVContentStackPtr stack;
    std::vector<engine::TablePtr> popupRequests;
    bool answerPopups = true;

private:
    engine::Value host_;
    std::vector<std::pair<std::string, engine::Value>> postCounters_;
    bool savedSfx_ = false, savedDisabled_ = false;
};

} // namespace gametest
