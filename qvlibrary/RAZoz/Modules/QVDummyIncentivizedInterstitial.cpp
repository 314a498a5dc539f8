/*
 * Simulates a rewarded-video network with timers and local display objects. A prepare is answered
 * from `storage`, joins the list in `pendingCallbacks`, or starts the timer that ends in
 * `finishDownload`, which builds one video, stores it and hands it to the waiting prepares.
 * Showing empties the store and sets the view's end callback before the view starts, because
 * closing the view consumes that callback. The timer and view closures hold weak pointers, so they
 * keep neither the network nor the view alive.
 */
#include "qvlibrary/RAZoz/Modules/QVDummyIncentivizedInterstitial.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include <cmath>
#include <cstdio>
#include <map>

namespace qv {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr double kSlideTime = 250;
constexpr double kCountdownStep = 1000;

} // namespace

// `watched` is set before the label is tested, so the result holds even without a label. Counting
// down from 5, the ticks pass 4, 3, 2 and 1, and the one that reaches 0 sets `watched`.
void DummyVideo::updateTimeLeft(int n) {
    timeLeft = n;
    watched = n <= 0;
    if (!countdown) return;
    if (watched) {
        countdown->setText("Thanks for \"watching\".");
    } else {
        // The fixed words take 24 characters and a positive 32-bit int at most 10, so 35 bytes
        // with the terminator fit.
        char text[64];
        std::snprintf(text, sizeof text, "%d seconds left for reward", n);
        countdown->setText(text);
    }
}

bool QVDummyIncentivizedInterstitial::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    // networkParams comes from the remote ad document: a delay that is no usable number of
    // milliseconds keeps the default.
    const Value delay = networkParams.isTable() ? networkParams.asTable()->get("downloadDelay") : Value();
    // Assigned on every init: a later call without a usable delay goes back to the default instead
    // of keeping the earlier value. A delay of 0 is accepted.
    downloadDelay = delay.isNumber() && std::isfinite(delay.asNumber()) && delay.asNumber() >= 0 ? delay.asNumber()
                                                                                                 : kDefaultDownloadDelay;
    // An init for another ad type leaves the rewarded callbacks as they are.
    if (callbacks.type == AdConstants::NetworkTypes::incentivizedInterstitial) callbacks_ = callbacks.callbacks;
    return true;
}

std::shared_ptr<DummyVideo> QVDummyIncentivizedInterstitial::viewOf(const AdObjectPtr& adObject) {
    return adObject ? adObject->payload.asObjectOf<DummyVideo>() : nullptr;
}

void QVDummyIncentivizedInterstitial::simulateAutoCache(const std::string& networkType) {
    if (networkType != AdConstants::NetworkTypes::incentivizedInterstitial) return;
    autoCache = true;
    // The empty answer is enough here: the video is kept in `storage` and announced through the
    // `available` callback.
    prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
}

void QVDummyIncentivizedInterstitial::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (storage) {
        if (answer) answer(true, storage);
        return;
    }
    // An engaged list means a download is running, so later prepares share its timer and receive
    // the same video.
    if (pendingCallbacks) {
        pendingCallbacks->push_back(std::move(answer));
        return;
    }
    // Engaged before the timer starts, so that a following prepare joins this download and starts
    // no second one.
    pendingCallbacks = std::vector<AdAnswer>{std::move(answer)};
    std::weak_ptr<QVDummyIncentivizedInterstitial> weakSelf = weak_from_this();
    QVTimer::start(downloadDelay, functionValue([weakSelf] {
                       if (auto self = weakSelf.lock()) self->finishDownload();
                   }));
}

void QVDummyIncentivizedInterstitial::finishDownload() {
    AdObjectPtr video = build();
    // Stored before anyone is told, so a prepare made from inside `available` is answered at once
    // with this video.
    storage = video;
    if (callbacks_.available) callbacks_.available(video);
    // The list is moved out and reset before the answers run. An answer may show the video and
    // prepare again, which then starts a new download and does not grow the list being walked.
    std::vector<AdAnswer> waiting = pendingCallbacks ? std::move(*pendingCallbacks) : std::vector<AdAnswer>{};
    pendingCallbacks.reset();
    for (const AdAnswer& answer : waiting)
        if (answer) answer(true, video);
}

AdObjectPtr QVDummyIncentivizedInterstitial::build() {
    auto view = std::make_shared<DummyVideo>();
    // The view owns the closures below; a strong pointer in them would be a cycle that keeps the
    // view from being freed.
    std::weak_ptr<DummyVideo> weakView = view;
    DummyAdView::build(
        view, {},
        [weakView] {
            auto self = weakView.lock();
            if (!self) return;
            QVNotification::shared().notify(Value(kQVWillBlockUI));
            self->transitionFrom(Value(self), Table::of({{"time", kSlideTime}, {"x", screenWidth()}}));
            self->updateTimeLeft(DummyVideo::kCountdownSeconds);
            self->startTimer(kCountdownStep, functionValue([weakView] {
                                 if (auto video = weakView.lock()) video->updateTimeLeft(video->timeLeft - 1);
                             }),
                             DummyVideo::kCountdownSeconds);
        },
        [weakView] {
            auto self = weakView.lock();
            if (!self) return;
            // Taken out of the view first, so a second close finds no callback and reports
            // nothing.
            std::function<void(bool)> end = std::move(self->callback);
            self->callback = nullptr;
            if (!end) return;
            // Copied now because the deferred call must not depend on the view still existing.
            const bool watched = self->watched;
            QVTimer::start(0, functionValue([end, watched] { end(watched); }));
        });
    view->title = newDummyAdText(*view, "Dummy Interstitial Video", 30, centerX(), centerY() - 20);
    view->countdown = newDummyAdText(*view, "", 20, centerX(), centerY() + 20);
    // The texts were added after the close button and would otherwise lie over it.
    if (view->closeButton()) view->closeButton()->toFront();
    return std::make_shared<AdObject>(Value(view));
}

void QVDummyIncentivizedInterstitial::showIncentivizedInterstitial(const AdObjectPtr& adObject,
                                                                   std::function<void(bool)> done) {
    // Only the object now in the store can be shown, so a second show of the same video stops
    // here.
    if (!adObject || adObject != storage) return;
    auto view = viewOf(adObject);
    if (!view) return;
    // Emptied before `invalidate` runs, so a prepare made from that callback starts a new download
    // and does not get the video about to play.
    storage = nullptr;
    if (callbacks_.invalidate) callbacks_.invalidate(adObject);
    std::weak_ptr<QVDummyIncentivizedInterstitial> weakSelf = weak_from_this();
    view->callback = [weakSelf, done = std::move(done)](bool watched) {
        // The next download starts before `done` hears the result, so a prepare made inside `done`
        // joins it.
        if (auto self = weakSelf.lock(); self && self->autoCache)
            self->prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
        if (done) done(watched);
    };
    view->gameObject_start();
}

void QVDummyIncentivizedInterstitial::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        return Value(std::make_shared<AdNetworkModule>(
            kModulePath, keptInstances<QVDummyIncentivizedInterstitial>([](const std::string& id) {
                return std::make_shared<QVDummyIncentivizedInterstitial>(id);
            })));
    });
}

} // namespace qv
