/*
 * Passes a screen name to one of two receivers: the recorder held in a function-local static,
 * which takes precedence when set, or the analytics object if one exists.
 */
#include "game/Utils/ScreenName.hpp"

#include "qvlibrary/QVAnalytics.hpp"

namespace game::ScreenName {

namespace {
Recorder& recorder() {
    static Recorder r;
    return r;
}
} // namespace

void set(const std::string& name) {
    if (recorder()) {
        recorder()(name);
        return;
    }
    if (qv::QVAnalytics* analytics = qv::QVAnalytics::sharedOrNull()) analytics->setScreenName(engine::Value(name));
}

Recorder setRecorder(Recorder given) {
    Recorder previous = std::move(recorder());
    recorder() = std::move(given);
    return previous;
}

} // namespace game::ScreenName
