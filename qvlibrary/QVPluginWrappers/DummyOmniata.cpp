/*
 * Builds a table of functions that send tracking events and fetch channel content over HTTP. The
 * functions share one Substitute: init fills in the identifiers, setChannelCallback the receiver,
 * and track and channel work from what is stored there. track discards the answer to its request,
 * while channel passes the content on to the receiver as JSON text, or calls it with no arguments
 * when there is nothing to pass. init has to run before channel can fetch, and the receiver must
 * be set by the time the answer arrives.
 */
#include "qvlibrary/QVPluginWrappers/DummyOmniata.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "qvlibrary/QVInternet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Kept alive by the functions in the table that make returns. network is not owned and has to
// outlive them.
struct Substitute {
    engine::data::Network* network = nullptr;
    Value apiKey, userId, organization;
    Value channelCallback;
};

Value argument(const Args& args, std::size_t index) {
    return index < args.size() ? args[index] : Value();
}

// A number counts as set even when it is 0; nil, an empty string and other types do not.
bool known(const Value& value) {
    return (value.isString() && !value.asString().empty()) || value.isNumber();
}

// The base address of one endpoint, when it is set and may be fetched.
std::optional<std::string> host(const char* setting) {
    const TablePtr config = requireConfig("QVAnalyticsConfig");
    const Value base = config ? config->get(setting) : Value();
    if (!base.isString() || base.asString().empty()) return std::nullopt;
    std::string address = base.asString();
    // Callers append paths that start with a slash, so a base ending in "/" would otherwise give
    // "//event".
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    // To the callers a refused address looks the same as an unset one; only this log line tells
    // them apart.
    if (!isSecureOrLoopbackAddress(address)) {
        engine::log::info(std::string("DummyOmniata: ERROR - the setting ") + setting +
                          " must be an https address");
        return std::nullopt;
    }
    return address;
}

// Names and values are encoded one by one, so an & or = inside a value cannot be taken for a
// separator: the pairs a, 1 and b, x&y become a=1&b=x%26y.
std::string query(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [name, value] : pairs)
        text += (text.empty() ? "" : "&") + QVLegacyNetwork::percentEncode(name) + "=" + QVLegacyNetwork::percentEncode(value);
    return text;
}

// Calls the receiver from a zero-delay timer instead of inside channel, so the caller can finish
// its own work first, as it would with a real request. The receiver is looked up when the timer
// fires.
void deliverLater(const std::shared_ptr<Substitute>& self, const Args& args) {
    QVTimer::start(0, Value([self, args](const Args&) -> Args {
                       if (self->channelCallback.isFunction()) self->channelCallback.call(args);
                       return {};
                   }));
}

void track(const std::shared_ptr<Substitute>& self, const Args& args) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const Value text = argument(args, 1);
    // The parameters arrive as JSON text. Text that does not decode to a table adds nothing, and
    // the event still goes out with the fixed pairs below.
    if (text.isString()) {
        const auto decoded = engine::json::decode(text.asString());
        if (const TablePtr parameters = decoded.ok() ? decoded.value.tableOr() : nullptr)
            for (const auto& [name, value] : *parameters)
                pairs.emplace_back(name.toString(), value.toString());
    }
    pairs.emplace_back("om_event_type", argument(args, 0).toString());
    pairs.emplace_back("api_key", self->apiKey.toString());
    pairs.emplace_back("uid", self->userId.toString());
    pairs.emplace_back("om_delta", "0");
    const auto base = host("omniataEventHost");
    if (!base) return;
    const std::string address = *base + "/event?" + query(pairs);
    engine::log::info("DummyOmniata: posting event to Omniata - " + DummyOmniata::maskedAddress(address));
    // Nothing waits for the outcome, so the handler discards the answer.
    self->network->request(address, "GET", Value([](const Args&) { return Args{}; }));
}

void onChannelAnswer(const std::shared_ptr<Substitute>& self, const TablePtr& event) {
    // Events of other phases are skipped. From here on each path calls the receiver once, provided
    // it is a function.
    if (!event || event->get("phase") != Value("ended")) return;
    engine::log::info("DummyOmniata: got response from channel");
    const Value body = event->get("response");
    const auto callback = [&](const Args& args) {
        if (self->channelCallback.isFunction()) self->channelCallback.call(args);
    };
    if (event->get("isError").truthy() || !body.isString() || body.asString().empty()) {
        engine::log::info("DummyOmniata: ERROR");
        callback({});
        return;
    }
    const auto decoded = engine::json::decode(body.asString());
    const TablePtr answer = decoded.ok() ? decoded.value.tableOr() : nullptr;
    const Value content = answer ? answer->get("content") : Value();
    // Nil covers three cases: a body that does not decode, one that is not a table, and a table
    // without content.
    if (content.isNil()) {
        engine::log::info("DummyOmniata: NO DATA");
        callback({});
        return;
    }
    engine::log::info("DummyOmniata: DATA");
    printTable(content);
    // The receiver gets text, so the content is encoded again on its own, without the table around
    // it. If that fails, the receiver is called with no arguments, as in the cases above.
    const auto text = engine::json::encode(content);
    callback(text ? Args{Value(*text)} : Args{});
}

void channel(const std::shared_ptr<Substitute>& self, const Args& args) {
    const Value channelId = argument(args, 0);
    const auto base = host("omniataChannelHost");
    // A missing identifier or host ends in the same call without arguments as a failed fetch, so
    // the receiver still hears back. The organization is required here although it does not go
    // into the address.
    if (!known(self->apiKey) || !known(self->userId) || !known(self->organization) || !known(channelId) || !base) {
        deliverLater(self, {});
        return;
    }
    const std::string address = *base + "/channel?" +
                                query({{"api_key", self->apiKey.toString()},
                                       {"uid", self->userId.toString()},
                                       {"channel_id", channelId.toString()}});
    engine::log::info("DummyOmniata: GETing url " + DummyOmniata::maskedAddress(address));
    // A pending request does not keep the shared state alive: once nothing else holds it, the
    // answer is dropped.
    std::weak_ptr<Substitute> weak = self;
    self->network->request(address, "GET", Value([weak](const Args& answer) -> Args {
                               if (auto s = weak.lock()) onChannelAnswer(s, answer.empty() ? nullptr : answer[0].tableOr());
                               return {};
                           }));
}

} // namespace

// Hides the values of api_key and uid for the log and leaves the other pairs as they are:
// "host/event?api_key=k&uid=7&om_delta=0" becomes "host/event?api_key=***&uid=***&om_delta=0". An
// address without a query is returned unchanged.
std::string DummyOmniata::maskedAddress(const std::string& address) {
    const std::size_t mark = address.find('?');
    if (mark == std::string::npos) return address;
    std::string out = address.substr(0, mark + 1);
    std::size_t start = mark + 1;
    // The <= lets an empty last item through, so a trailing & is kept and the result differs from
    // the address only in the hidden values.
    while (start <= address.size()) {
        std::size_t end = address.find('&', start);
        if (end == std::string::npos) end = address.size();
        std::string item = address.substr(start, end - start);
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        if (equals != std::string::npos && (name == "api_key" || name == "uid")) item = name + "=***";
        out += (start > mark + 1 ? "&" : "") + item;
        start = end + 1;
    }
    return out;
}

TablePtr DummyOmniata::make(engine::data::Network* network) {
    auto self = std::make_shared<Substitute>();
    // Null selects the engine's shared network; a caller may pass its own instead.
    self->network = network ? network : &engine::data::network();
    // One function that does nothing serves three names, so callers can use them as usual without
    // a request being made.
    auto nothing = Value([](const Args&) { return Args{}; });
    return Table::of({{"init", Value([self](const Args& args) {
                           // Arguments left out are stored as nil, which channel treats as not
                           // set. A second init replaces the identifiers for the calls that
                           // follow.
                           self->apiKey = argument(args, 0);
                           self->userId = argument(args, 1);
                           self->organization = argument(args, 2);
                           return Args{};
                       })},
                      {"setChannelCallback", Value([self](const Args& args) {
                           self->channelCallback = argument(args, 0);
                           return Args{};
                       })},
                      {"track", Value([self](const Args& args) {
                           track(self, args);
                           return Args{};
                       })},
                      {"channel", Value([self](const Args& args) {
                           channel(self, args);
                           return Args{};
                       })},
                      {"trackLoad", nothing},
                      {"trackRevenue", nothing},
                      {"enablePushNotifications", nothing}});
}

} // namespace qv
