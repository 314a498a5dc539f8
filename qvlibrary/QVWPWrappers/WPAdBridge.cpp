/*
 * Builds each ad bridge as a table of closures of two kinds: one turns positional arguments into
 * named event fields, the other wraps a script callback in a bridge listener. The table builder
 * puts a prefix before each event name, so several bridges can share one runtime without hearing
 * each other. The module loaders hand these tables out, and the AdX factory numbers its instances
 * from a counter shared by the whole process and registers each as a further module.
 */
#include "qvlibrary/QVWPWrappers/WPAdBridge.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

int& adxCounter() {
    static int counter = 0;
    return counter;
}

// A missing trailing argument reads as nil, so scripts may call with fewer arguments than there
// are fields.
Value arg(const Args& a, std::size_t i) {
    return i < a.size() ? a[i] : Value();
}

// A call without an answer.
Value caller(const std::string& event, std::vector<std::string> fields) {
    // The event name and field names are captured by value because the closure outlives the
    // strings it was built from. Arguments match fields by position: showBanner(10, 20) sends x =
    // 10, y = 20 and a nil onPhone, and a fourth argument would be ignored.
    return Value([event, fields](const Args& a) -> Args {
        auto record = Table::make();
        for (std::size_t i = 0; i < fields.size(); ++i)
            record->set(fields[i], arg(a, i));
        WPBridge::call(event, record);
        return {};
    });
}

// A registration: the callback hears each report, given the field `field` or (empty) the event.
Value registration(const std::string& event, const std::string& field) {
    return Value([event, field](const Args& a) -> Args {
        Value callback = arg(a, 0);
        // Anything but a function is ignored, so registering nil does not cancel an earlier
        // callback.
        if (!callback.isFunction()) return {};
        // Each registration makes a new listener around its callback; nothing here takes out the
        // one before it.
        WPBridge::listen(event, Value([callback, field](const Args& e) -> Args {
                             TablePtr report = arg(e, 0).tableOr();
                             // When a field is wanted, a report that is not a table gives the
                             // callback nil instead of reading through a null pointer.
                             callback.call({field.empty() ? Value(report) : (report ? report->get(field) : Value())});
                             return {};
                         }));
        return {};
    });
}

} // namespace

TablePtr WPAdBridge::newBridge(const std::string& prefix, bool initTakesAppId, const std::string& closeReport,
                               const std::string& bannerLoadedField) {
    auto t = Table::make();
    t->set("init", initTakesAppId ? caller(prefix + "callInit", {"appId"})
                                  : caller(prefix + "callInit", {"bannerId", "interstitialId"}));
    t->set("setAutorefresh", caller(prefix + "callSetAutorefresh", {"enabled"}));
    t->set("showBanner", caller(prefix + "callShowBanner", {"x", "y", "onPhone"}));
    t->set("hideBanner", caller(prefix + "callHideBanner", {}));
    t->set("cacheInterstitial", caller(prefix + "callCacheInterstitial", {}));
    t->set("showInterstitial", caller(prefix + "callShowInterstitial", {}));
    t->set("interstitialEnabled", caller(prefix + "callSetInterstitialEnabled", {"enabled"}));
    const std::string ready = prefix + "callHasInterstitialReady";
    // Comparing with true turns a nil answer (nobody answered, or no runtime) into false, so
    // scripts get a boolean.
    t->set("hasInterstitialReady",
           Value([ready](const Args&) { return Args{Value(WPBridge::call(ready) == Value(true))}; }));
    t->set("registerBannerLoadedCallback", registration(prefix + "bannerLoadedEvent", bannerLoadedField));
    t->set("registerInterstitialLoadedCallback", registration(prefix + "interstitialLoadedEvent", "success"));
    t->set("registerInterstitialClosedCallback", registration(prefix + closeReport, ""));
    t->set("registerInterstitialClickedCallback", registration(prefix + "interstitialClicked", ""));
    t->set("registerBannerClickedCallback", registration(prefix + "bannerClicked", ""));
    t->set("registerDidClickCallback", registration(prefix + "didClickEvent", ""));
    t->set("registerBlockInterface", registration(prefix + "willBlockUiEvent", ""));
    return t;
}

std::string WPAdBridge::inMobiPath() {
    return configQV().libPath + "QVWPWrappers.InMobiWrapper";
}

std::string WPAdBridge::vmaxPath() {
    return configQV().libPath + "QVWPWrappers.VmaxWrapper";
}

std::string WPAdBridge::adxFactoryPath() {
    return configQV().libPath + "QVWPWrappers.AdxFactoryWrapper";
}

void WPAdBridge::resetAdxCounter() {
    adxCounter() = 0;
}

void WPAdBridge::registerModules(ModuleRegistry& registry) {
    // The loader builds a new table whenever it runs. That is harmless, since the table holds only
    // functions and no state of its own.
    registry.registerModule(inMobiPath(), [](const std::string&) {
        return Value(newBridge("WP8InMobi-", true, "didCloseEvent", "type"));
    });
    registry.registerModule(vmaxPath(), [](const std::string&) {
        return Value(newBridge("WP8Vmax-", false, "didCloseEvent", "success"));
    });
    // The factory's closure uses the registry again at each later "new", so the registry must
    // outlive the modules registered here.
    ModuleRegistry* reg = &registry;
    registry.registerModule(adxFactoryPath(), [reg](const std::string&) {
        return Value(Table::of({{"new", Value([reg](const Args&) -> Args {
                                     // Incremented before use: the first instance is 1, named
                                     // "WPAdx-1", and its init dispatches "WPAdx-1-callInit".
                                     const int number = ++adxCounter();
                                     const std::string name = "WPAdx-" + std::to_string(number);
                                     TablePtr instance = newBridge(name + "-", false, "interstitialClosed", "success");
                                     instance->set("number", number);
                                     // Sent before the name is returned, so the native side hears
                                     // of the instance before any call with its prefix.
                                     WPBridge::call("WP8AdxFactory-new", Table::of({{"instanceName", name}}));
                                     // The loader captures the finished table, so loading this
                                     // name gives the same instance however often it runs.
                                     reg->registerModule(name, [instance](const std::string&) { return Value(instance); });
                                     return {Value(name)};
                                 })}}));
    });
}

} // namespace qv
