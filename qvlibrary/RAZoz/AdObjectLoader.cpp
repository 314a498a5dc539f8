/*
 * Runs chains of attempts in which networks are asked one after another for an ad. startAttempt
 * files an Attempt, starts its two timers and defers the request by a tick; the network's reply
 * and the time limit both end in answer(), while a failure and the try-next timer both lead to
 * tryNext(), which calls startAttempt again. Attempts of one chain share a Chain, so they draw on
 * one backfill list and one callback. The lambdas hold weak references taken from
 * weak_from_this(), so the loader has to be owned by a shared_ptr before a chain starts.
 */
#include "qvlibrary/RAZoz/AdObjectLoader.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <algorithm>

namespace qv {

std::shared_ptr<AdObjectLoader> AdObjectLoader::new_(Params params) {
    return std::make_shared<AdObjectLoader>(std::move(params));
}

void AdObjectLoader::trace(const std::string& line) const {
    if (configQV().debug) engine::log::debug(params_.networkType + " AdObjectLoader :: " + line);
}

void AdObjectLoader::prepareNetwork(const NetworkPtr& network, std::vector<NetworkPtr> backfill,
                                    std::function<void(bool)> callback) {
    if (!prepareAdObject) raiseAssertion("prepareAdObject must be implemented");
    auto chain = std::make_shared<Chain>();
    chain->backfill.assign(backfill.begin(), backfill.end());
    chain->callback = std::move(callback);
    startAttempt(network, chain);
}

bool AdObjectLoader::prepareFirstOf(std::vector<NetworkPtr> list, std::function<void(bool)> callback) {
    if (list.empty()) return false;
    // Copied out first, because the erase below destroys the front element.
    NetworkPtr first = list.front();
    list.erase(list.begin());
    // A chain can report twice: when a slow network succeeds after the next one already did, both
    // call the callback with true.
    prepareNetwork(first, std::move(list), firstReportOnly(std::move(callback)));
    return true;
}

void AdObjectLoader::startAttempt(const NetworkPtr& network, const std::shared_ptr<Chain>& chain) {
    auto attempt = std::make_shared<Attempt>();
    attempt->network = network;
    attempt->chain = chain;
    attempts_.push_back(attempt);
    trace("asking " + (network ? network->describe() : std::string("network nil")));

    std::weak_ptr<AdObjectLoader> weakSelf = weak_from_this();
    std::weak_ptr<Attempt> weakAttempt = attempt;
    // With timeToTryNext 2000 and prepareTimeLimit 5000, the next network is asked at 2000 ms
    // while this one may still answer until 5000 ms.
    attempt->tryNextTimer = QVTimer::start(params_.timeToTryNext, functionValue([weakSelf, weakAttempt] {
        auto self = weakSelf.lock();
        auto current = weakAttempt.lock();
        if (self && current) self->tryNext(current);
    }));
    attempt->abortTimer = QVTimer::start(params_.prepareTimeLimit, functionValue([weakSelf, weakAttempt] {
        auto self = weakSelf.lock();
        auto current = weakAttempt.lock();
        if (!self || !current) return;
        self->trace("time limit of " + (current->network ? current->network->describe() : "network nil"));
        self->answer(current, false, nullptr);
    }));

    std::weak_ptr<Network> weakNetwork = network;
    const bool convertEvery = params_.convertEveryAnswer;
    // A module may keep this answer for long without keeping the loader, the attempt or the
    // network alive. A second call finds the attempt gone or settled and reports nothing.
    AdAnswer reply = [weakSelf, weakAttempt, weakNetwork, convertEvery](bool success, const AdObjectPtr& adObject) {
        // The ad object belongs to the network that prepared it, whatever becomes of the attempt.
        if (adObject && convertEvery)
            if (auto owner = weakNetwork.lock()) AdObject::convertTable(adObject, owner);
        auto self = weakSelf.lock();
        auto current = weakAttempt.lock();
        if (self && current) self->answer(current, success, adObject);
    };
    // The tick lets prepareNetwork return before a module that replies at once can reach the
    // caller's callback.
    QVTimer::start(0, functionValue([weakSelf, network = std::weak_ptr<Network>(network), reply] {
        auto self = weakSelf.lock();
        if (!self) return;
        // A module that throws leaves its attempt to the time limit; the error is reported.
        safeInvoke([&] { self->prepareAdObject(network.lock(), reply); });
    }));
}

void AdObjectLoader::answer(const AttemptPtr& attempt, bool success, const AdObjectPtr& adObject) {
    if (attempt->settled) return;
    // Returns before anything is marked or cancelled, so both timers run on and a later answer can
    // still settle the attempt. An ad object that names no screen passes this test.
    if (adObject && adObject->screen && (!params_.screen || *adObject->screen != *params_.screen)) {
        trace("an answer for screen '" + *adObject->screen + "' left waiting");
        return;
    }
    trace(std::string(success ? "success" : "failure") + " of " +
          (attempt->network ? attempt->network->describe() : std::string("network nil")));
    auto keep = shared_from_this(); // the callbacks below may let the owner drop this loader
    // Set before the callbacks run, so that an answer arriving from inside one of them returns at
    // the top.
    attempt->settled = true;
    QVTimer::cancel(attempt->abortTimer);
    QVTimer::cancel(attempt->tryNextTimer);
    attempt->abortTimer = nullptr;
    // The caller's own strong reference keeps the attempt alive past this erase; passing a
    // reference to an element of attempts_ would leave it dangling.
    attempts_.erase(std::remove(attempts_.begin(), attempts_.end(), attempt), attempts_.end());
    if (success) {
        // A success without an ad object, or for a null network, skips onSuccess but still reports
        // true.
        if (adObject && attempt->network) {
            if (!params_.convertEveryAnswer) AdObject::convertTable(adObject, attempt->network);
            if (onSuccess) onSuccess(attempt->network, adObject);
        }
        if (attempt->chain->callback) attempt->chain->callback(true);
        return;
    }
    tryNext(attempt);
    // If the try-next timer ran earlier, the call above did nothing and hasNext tells whether a
    // successor was started then. For networks A and B, a failure of A stays silent because B will
    // report; a failure of B, with the list used up, reports false.
    if (!attempt->hasNext && attempt->chain->callback) attempt->chain->callback(false);
}

// Leaves abortTimer and the entry in attempts_ alone, which is what lets a slow network still
// answer.
void AdObjectLoader::tryNext(const AttemptPtr& attempt) {
    if (attempt->triedNext) return;
    attempt->triedNext = true;
    QVTimer::cancel(attempt->tryNextTimer);
    attempt->tryNextTimer = nullptr;
    std::deque<NetworkPtr>& backfill = attempt->chain->backfill;
    if (backfill.empty()) return;
    NetworkPtr next = backfill.front();
    backfill.pop_front();
    attempt->hasNext = true;
    startAttempt(next, attempt->chain);
}

} // namespace qv
