#include "qvlibrary/QVInternet.hpp"

#include "engine/data/Network.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSafeCall.hpp"

#include <cctype>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVInternet>& sharedSlot() {
    // The program's network and system services are made before the slot, so that at exit they
    // are destroyed after it (the module cancels its probe and restores the pop-up functions).
    static std::unique_ptr<QVInternet> slot = [] {
        engine::data::network();
        engine::System::shared();
        return std::unique_ptr<QVInternet>();
    }();
    return slot;
}

void checkCallback(const Value& callback, const char* which) {
    if (!callback.isNil() && !callback.isFunction())
        raiseError("QVInternet", "executeIfInternet",
                   std::string("the ") + which + " callback is not a function");
}

void callIfGiven(const Value& callback) {
    if (callback.isFunction()) callback.call();
}

// Takes the placeholder off the display when it is still there; true when it was.
bool removeShown(const engine::RectPtr& placeholder) {
    if (!placeholder || placeholder->isFinalized()) return false;
    placeholder->removeSelf();
    return true;
}

} // namespace

std::string& QVInternet::probeAddress() {
    static std::string address = kDefaultProbeAddress;
    return address;
}

QVInternet::QVInternet(engine::data::Network* network, engine::System* system)
    : network_(network ? network : &engine::data::network()),
      system_(system ? system : &engine::System::shared()) {
    // The destructor cancels a probe still running, so the listener never outlives the module.
    Value listener([this](const Args& args) {
        onProbeAnswer(args.empty() ? nullptr : args[0].tableOr());
        return Args{Value(true)};
    });
    request_ = network_->request(probeAddress(), "GET", listener);

    engine::System::WebPopupFunctions mine;
    mine.show = [this](double x, double y, double width, double height, const std::string& url,
                       const TablePtr& options) { showWebPopup(x, y, width, height, url, options); };
    mine.cancel = [this] { return cancelWebPopup(); };
    old_ = system_->setWebPopupFunctions(std::move(mine));
}

QVInternet::~QVInternet() {
    if (request_) network_->cancel(request_);
    system_->setWebPopupFunctions(old_);
    removeShown(placeholder_);
}

QVInternet& QVInternet::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVInternet>();
    return *slot;
}

bool QVInternet::isLoaded() {
    return sharedSlot() != nullptr;
}

void QVInternet::resetShared() {
    sharedSlot().reset();
}

void QVInternet::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + "QVInternet", [](const std::string&) {
        shared();
        return Value();
    });
}

void QVInternet::onProbeAnswer(const TablePtr& event) {
    if (!event || event->get("phase") != Value("ended")) return;
    request_ = 0;
    internet_ = !event->get("isError").truthy();

    // As many pairs as wait now, the most recently queued first; a pair queued meanwhile cannot
    // arrive, since the answer is known from here on.
    for (std::size_t n = pending_.size(); n > 0 && !pending_.empty(); --n) {
        Pair pair = std::move(pending_.back());
        pending_.pop_back();
        const Value& callback = *internet_ ? pair.onLine : pair.offLine;
        if (callback.isFunction()) safeCall(callback);
    }
}

std::optional<bool> QVInternet::executeIfInternet(const Value& onLine, const Value& offLine) {
    checkCallback(onLine, "on-line");
    checkCallback(offLine, "off-line");
    if (!internet_) {
        pending_.push_back({onLine, offLine});
        return std::nullopt;
    }
    callIfGiven(*internet_ ? onLine : offLine);
    return internet_;
}

void QVInternet::showWebPopup(double x, double y, double width, double height, const std::string& url,
                              const TablePtr& options) {
    if (!platform().simulator) {
        old_.show(x, y, width, height, url, options);
        return;
    }
    // One pop-up at a time, as on a device: an earlier placeholder would otherwise stay on
    // screen with nothing left to remove it.
    removeShown(placeholder_);
    placeholder_ = engine::newRect(nullptr, x, y, width, height);
    placeholder_->setAnchor(0, 0);
    placeholder_->setFillColor({kPlaceholderGrey, kPlaceholderGrey, kPlaceholderGrey});
}

bool QVInternet::cancelWebPopup() {
    const bool removed = removeShown(placeholder_);
    placeholder_.reset();
    return removed || old_.cancel();
}

std::optional<bool> internet() {
    return QVInternet::isLoaded() ? QVInternet::shared().internet() : std::nullopt;
}

std::optional<bool> executeIfInternet(const Value& onLine, const Value& offLine) {
    return QVInternet::shared().executeIfInternet(onLine, offLine);
}

bool isSecureOrLoopbackAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::string p(prefix);
        if (url.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (startsWith("https://")) return url.size() > 8;
    if (!startsWith("http://")) return false;
    const std::string rest = url.substr(7);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) return false;
    std::string host;
    if (!authority.empty() && authority.front() == '[') host = authority.substr(0, authority.find(']') + 1);
    else host = authority.substr(0, authority.find(':'));
    for (auto& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace qv
