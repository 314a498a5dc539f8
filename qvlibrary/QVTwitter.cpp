/*
 * Turns a post request into either the iOS share popup or a web address to open, then tells the
 * caller's callback which of the two it was. tweet() checks the request and sends the analytics
 * hit before it branches on the platform. The popup branch answers from the popup's listener, the
 * page branch before tweet() returns. composeAddress() serves the page branch and opens nothing
 * itself.
 */
#include "qvlibrary/QVTwitter.hpp"

#include "engine/services/System.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include "engine/core/Log.hpp"

#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

void answer(const Value& callback, const TablePtr& result) {
    if (callback.isFunction()) callback.call({Value(result)});
}

} // namespace

bool QVTwitter::canTraceTweet() {
    return platform().ios;
}

std::optional<std::string> QVTwitter::composeAddress(const TablePtr& request) {
    const auto& host = configQV().microblogHost;
    if (!host || !isPlainHostName(*host)) return std::nullopt;
    std::vector<std::string> parts;
    if (request) {
        if (const Value message = request->get("message"); message.isString())
            parts.push_back("text=" + QVFB::percentEncode(message.asString()));
        if (const Value url = request->get("url"); url.isString())
            parts.push_back("url=" + QVFB::percentEncode(url.asString()));
        if (const TablePtr hashtags = request->get("hashtags").tableOr(); hashtags && hashtags->length() > 0) {
            std::string joined;
            for (const Value& tag : hashtags->listValues()) {
                if (!tag.isString()) continue;
                // Tags are encoded one by one and joined afterwards, so the separating comma stays
                // a plain comma. The list "red", 5, "blue" gives "red,blue", because entries that
                // are not strings are skipped.
                if (!joined.empty()) joined += ",";
                joined += QVFB::percentEncode(tag.asString());
            }
            // A list without a single usable tag adds no part at all.
            if (!joined.empty()) parts.push_back("hashtags=" + joined);
        }
    }
    std::string address = "https://" + *host + "/intent/tweet";
    for (std::size_t i = 0; i < parts.size(); ++i)
        address += (i == 0 ? "?" : "&") + parts[i];
    return address;
}

void QVTwitter::tweet(const TablePtr& params) {
    const TablePtr request = params ? params->get("requestParams").tableOr() : nullptr;
    // Null params also leave request null and stop here, so params can be dereferenced below.
    if (!request) raiseAssertion("QVTwitter :: tweet :: requestParams is required");
    const Value callback = params->get("callback");
    if (auto* analytics = QVAnalytics::sharedOrNull()) analytics->sendSocialHit("Twitter", "QV-Post Tweet", Value());

    auto& system = engine::System::shared();
    if (platform().ios) {
        auto options = Table::make();
        if (request->get("message").isString()) options->set("message", request->get("message"));
        if (request->get("url").isString()) options->set("url", request->get("url"));
        if (request->get("hashtags").isTable()) options->set("hashtags", request->get("hashtags"));
        // The callback is captured by value because the listener may run after tweet() has
        // returned. A missing event, or an action other than "sent", is reported as an error.
        system.showSharePopup("twitter", options, Value([callback](const Args& a) {
                                  const TablePtr event = a.empty() ? nullptr : a[0].tableOr();
                                  const bool sent = event && event->get("action") == Value("sent");
                                  answer(callback, Table::of({{"isError", !sent}, {"traceable", true}}));
                                  return Args{};
                              }));
        return;
    }
    if (auto address = composeAddress(request))
        system.openURL(*address);
    else
        engine::log::warning("QVTwitter: no valid microblog host is configured; the compose page is not opened");
    // The callback is answered even when no address could be composed.
    answer(callback, Table::of({{"traceable", false}}));
}

} // namespace qv
