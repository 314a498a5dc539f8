#pragma once
// The backfill chain: asks one network after another to prepare an ad, with a try-next delay and
// a time limit per network.
//
// prepareNetwork(network, backfill, callback) starts an attempt at `network`. An attempt starts its
// try-next timer (timeToTryNext) and its abort timer (prepareTimeLimit, which answers as a failure
// when it fires), and on the next timer tick calls prepareAdObject(network, answer). An answer:
// - an ad object that came is made an ad object of the attempt's network, even when the answer is
//   late;
// - an attempt already settled (answered, or out of time) ignores it;
// - an ad object that names a screen other than the loader's leaves the attempt waiting (a loader
//   without a screen waits past every ad object that names one);
// - otherwise the attempt is settled: both its timers end; a success reports true; a failure
//   tries the next network at once, and reports false when this attempt started no further one.
// Trying next (on the try-next timer, or at once after a failure) runs once per attempt: it takes
// the first network off the backfill list and starts an attempt there, with the same list and
// callback. So a slow network keeps its chance until its own time limit while the next one is
// asked; each network of the list is asked at most once; the chain reports false only when the
// last attempt it started fails; and every success reports true (a caller may hear true after
// false).
//
// The per-screen chains of the interstitial and native-ad managers differ in one step: they make
// an ad object of its network only on a success that settles an attempt (convertEveryAnswer
// false), and file it through `onSuccess` before the chain reports true, so a late or ignored
// answer is never filed.
//
// Lifetime: the loader owns its running attempts; timers and answers hold it and them weakly, so
// nothing runs for a loader that is gone. An answer after that still makes its ad object an ad
// object of its network.

#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AdObjectLoader : public std::enable_shared_from_this<AdObjectLoader> {
public:
    struct Params {
        double timeToTryNext = 0;    ///< ms
        double prepareTimeLimit = 0; ///< ms
        std::optional<std::string> screen;
        std::string networkType; ///< one of the type names, for trace lines
        /// False: an ad object becomes one of its network only when its success settles an attempt.
        bool convertEveryAnswer = true;
    };
    /// Asks the network to prepare an ad; answer(success, adObject) when it knows.
    using PrepareAdObject = std::function<void(const NetworkPtr& network, AdAnswer answer)>;

    static std::shared_ptr<AdObjectLoader> new_(Params params);
    explicit AdObjectLoader(Params params) : params_(std::move(params)) {}

    const Params& params() const { return params_; }

    /// Supplied by the owner. prepareNetwork without it stops with "prepareAdObject must be
    /// implemented".
    PrepareAdObject prepareAdObject;
    /// Optional: called with the network and the ad object of each success that settles an
    /// attempt, before the chain reports true.
    std::function<void(const NetworkPtr& network, const AdObjectPtr& adObject)> onSuccess;

    /// Starts the chain at `network`; `backfill` holds the further networks in the order they are
    /// to be tried (the chain consumes its copy). callback(success) as in the header comment.
    void prepareNetwork(const NetworkPtr& network, std::vector<NetworkPtr> backfill,
                        std::function<void(bool success)> callback);

    /// What the type managers run: the chain at the first network of `list` with the others as
    /// its backfill, passing on only the chain's first report. False, with nothing started, for
    /// an empty list.
    bool prepareFirstOf(std::vector<NetworkPtr> list, std::function<void(bool success)> callback);

    /// Attempts not yet settled (their network has not answered and is within its time limit).
    std::size_t pendingAttempts() const { return attempts_.size(); }

private:
    struct Chain {
        std::deque<NetworkPtr> backfill;
        std::function<void(bool)> callback;
    };
    struct Attempt {
        NetworkPtr network;
        std::shared_ptr<Chain> chain;
        TimerHandlePtr tryNextTimer, abortTimer;
        bool settled = false;
        bool triedNext = false;
        bool hasNext = false;
    };
    using AttemptPtr = std::shared_ptr<Attempt>;

    void startAttempt(const NetworkPtr& network, const std::shared_ptr<Chain>& chain);
    void answer(const AttemptPtr& attempt, bool success, const AdObjectPtr& adObject);
    void tryNext(const AttemptPtr& attempt);
    void trace(const std::string& line) const;

    Params params_;
    std::vector<AttemptPtr> attempts_;
};

using AdObjectLoaderPtr = std::shared_ptr<AdObjectLoader>;

} // namespace qv
