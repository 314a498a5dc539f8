/*
 * Shows a downloaded web page as an interstitial ad. init supplies the address and the close
 * callback, so it comes first; preparing then downloads the page into a temporary file named after
 * the id, and displaying hands that file to the native web view. A stored ad object marks the page
 * as ready, and later prepare calls reuse it. The download and close closures hold weak
 * references, so they do nothing once the object is gone.
 */
#include "qvlibrary/QVWPWrappers/WPHtmlInterstitial.hpp"

#include "engine/data/Network.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Null selects the engine's own network. The pointer is not owned, so a given network must stay
// alive while it is set.
engine::data::Network*& givenNetwork() {
    static engine::data::Network* network = nullptr;
    return network;
}

// A page arrived: no transport error, a 2xx status and at least one byte. (The download keeps
// only a 2xx body, but an empty page would show a blank ad.)
bool pageArrived(const TablePtr& event) {
    // A missing status reads as -1 and fails the range check. A 200 with one byte passes; a 204
    // with no bytes fails on the size.
    const double status = event->get("status").numberOr(-1);
    return !event->get("isError").truthy() && status >= 200 && status < 300 &&
           event->get("bytesTransferred").numberOr(0) > 0;
}

} // namespace

void WPHtmlInterstitial::setNetwork(engine::data::Network* network) {
    givenNetwork() = network;
}

std::string WPHtmlInterstitial::pageFile() const {
    // Must match the name and folder given to the download, or the web view would be pointed at a
    // different file.
    return engine::files::pathFor(id_ + ".html", engine::files::Folder::Temporary);
}

bool WPHtmlInterstitial::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    // Only the first close callback is kept; a later init still updates the address.
    if (callbacks.type == AdConstants::NetworkTypes::interstitial && callbacks.callbacks.close && !close_) {
        close_ = callbacks.callbacks.close;
        listenForClose();
    }
    const TablePtr params = networkParams.tableOr(Table::make());
    targetUrl_ = params->get("url").stringOr("");
    return true;
}

void WPHtmlInterstitial::listenForClose() {
    // Keeps at most one close listener, so the call from init and the one from a display do not
    // add up to two.
    if (listening_ || !close_) return;
    // Needs the object to be owned by a shared_ptr. A strong reference here would form a cycle, as
    // the object itself stores this closure.
    std::weak_ptr<WPHtmlInterstitial> weakSelf = weak_from_this();
    closeListener_ = Value([weakSelf](const Args&) -> Args {
        auto self = weakSelf.lock();
        if (!self || !self->listening_) return {};
        // Reset and unlistened before the close callback runs, so a callback that displays again
        // can register a new listener.
        self->listening_ = false;
        WPBridge::unlisten(self->closeReport(), self->closeListener_);
        safeCall(functionValue(self->close_));
        return {};
    });
    // Stays false without a runtime, so the next display tries again. The listener value is kept
    // in the object because removing it takes that same value.
    listening_ = WPBridge::listen(closeReport(), closeListener_);
}

void WPHtmlInterstitial::prepareInterstitial(const std::string&, AdAnswer answer) {
    if (stored_) {
        if (answer) answer(true, stored_);
        return;
    }
    pending_ = std::move(answer);
    std::weak_ptr<WPHtmlInterstitial> weakSelf = weak_from_this();
    engine::data::Network& network = givenNetwork() ? *givenNetwork() : engine::data::network();
    network.download(targetUrl_, "GET", Value([weakSelf](const Args& args) -> Args {
                         auto self = weakSelf.lock();
                         const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                         // Progress reports are skipped; an event without a phase counts as ended.
                         if (!self || !event || event->get("phase").stringOr("ended") != "ended") return {};
                         const bool loaded = pageArrived(event);
                         if (loaded) self->stored_ = std::make_shared<AdObject>();
                         // On failure nothing is stored, so the next prepare downloads again.
                         answerSafely(self->pending_, loaded, loaded ? self->stored_ : nullptr);
                         return {};
                     }),
                     nullptr, id_ + ".html", engine::files::Folder::Temporary);
}

void WPHtmlInterstitial::displayInterstitial(const AdObjectPtr&, const std::string&) {
    // The listener removes itself at each close, so a further display has to add it again, and
    // does so before the page is shown so that its close is heard.
    listenForClose();
    WPBridge::call("WPShowWebView", Table::of({{"file", pageFile()}, {"moduleId", id_}, {"targetUrl", targetUrl_}}));
}

void WPHtmlInterstitial::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + kModulePath, [](const std::string&) {
        return Value(std::make_shared<AdNetworkModule>(
            kModulePath,
            keptInstances<WPHtmlInterstitial>([](const std::string& id) { return std::make_shared<WPHtmlInterstitial>(id); })));
    });
}

} // namespace qv
