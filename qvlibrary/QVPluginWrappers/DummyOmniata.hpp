#pragma once
// The analytics service's web substitute: the calls of the plug-in "plugin.omniata", answered by
// talking to the service's web endpoints directly. QVOmniata takes it in a debug build in the
// simulator when the plug-in is missing and configQV.omniataOnSimulator is set.
//
// The endpoints are settings of QVAnalyticsConfig: `omniataEventHost` and `omniataChannelHost`,
// the base addresses (scheme and host) of the organisation's event and channel services. They
// must be https; plain http is taken for a loopback host only (tests). The printed addresses show
// "***" for the key and the user id; the requests carry them unchanged.
//
// - init(apiKey, userId, org) and setChannelCallback(callback) remember their arguments.
// - track(eventName, parameters): a GET of <event host>/event with the parameters, om_event_type,
//   api_key, uid and om_delta = 0 as the query; the answer is ignored.
// - channel(channelId): a GET of <channel host>/channel?api_key=..&uid=..&channel_id=..; the
//   answer's "content" goes to the channel callback as JSON text, anything else as no contents.
//   Without key, user id, organisation or channel id the callback gets no contents on the next
//   frame.
// - trackLoad, trackRevenue and enablePushNotifications do nothing.

#include "engine/core/Value.hpp"

#include <string>

namespace engine::data {
class Network;
}

namespace qv {

struct DummyOmniata {
    /// A plug-in value with the seven functions, over `network` (or the program's).
    static engine::TablePtr make(engine::data::Network* network = nullptr);
    /// The address with the values of `api_key` and `uid` replaced by "***".
    static std::string maskedAddress(const std::string& address);
};

} // namespace qv
