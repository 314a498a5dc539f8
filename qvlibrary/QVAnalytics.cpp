#include "qvlibrary/QVAnalytics.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVGlobals.hpp"

namespace qv {

namespace {
bool gCollecting = false;
}

void QVAnalytics::load() {
    if (getGlobal(kQVSendErrorHit).isFunction()) return;
    setGlobal(kQVSendErrorHit, engine::Value([](const engine::Args& args) {
                  sendErrorHit(args.size() > 0 ? args[0].toString() : "",
                               args.size() > 1 ? args[1].toString() : "");
                  return engine::Args{};
              }));
}

void QVAnalytics::initCollectingHits() {
    gCollecting = true;
}
bool QVAnalytics::collectingHits() {
    return gCollecting;
}

void QVAnalytics::sendErrorHit(const std::string& description, const std::string& traceback) {
    engine::log::warning("QVAnalytics error hit: " + description +
                         (traceback.empty() ? "" : "\n" + traceback));
}

} // namespace qv
