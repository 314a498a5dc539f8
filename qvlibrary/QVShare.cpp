/*
 * Turns a share request into platform calls in two stages. The request is checked and copied at
 * once, and a zero-delay timer later localises it, fills in defaults and hands the result to one
 * sharing path. That path is picked by testing iOS 7 or later, then Android, then Windows Phone,
 * with the social network taking whatever is left. Only the social-network path shows the player
 * an answer.
 */
#include "qvlibrary/QVShare.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "engine/time/Timers.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVWPWrappers/WPShareWrapper.hpp"

#include "engine/core/Log.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The base folder may be given as a number or as a string; any other type makes the image record
// invalid.
bool isFolder(const Value& baseDir) {
    return baseDir.isNumber() || baseDir.isString();
}

void check(const TablePtr& request) {
    const Value image = request->get("image");
    // An image table is enough without a message, and a text message is enough without an image.
    // An image that is present is still checked below, even when there is a message.
    if (!request->get("message").isString() && !image.isTable()) raiseAssertion(kQVShareNeedsMessageOrImage);
    if (image.isTable()) {
        const TablePtr record = image.asTable();
        if (!record->get("filename").isString() || !isFolder(record->get("baseDir"))) raiseAssertion(kQVShareBadImage);
    }
}

std::string buildAppName() {
    const Value& settings = QVBuildSettingsInfo::get();
    if (settings.isTable()) return settings.asTable()->get("appName").stringOr("");
    return "";
}

bool isErrorResult(const Value& result) {
    const TablePtr t = result.tableOr();
    // A result that is not a table counts as success here; failure needs a truthy `isError` or
    // `error` field.
    return t && (t->get("isError").truthy() || t->get("error").truthy());
}

// The social-network answer of the desktop path, shown to the player.
Value alertOnAnswer() {
    return Value([](const Args& a) {
        // An empty answer is treated as a failure, so the player is not told of a success that was
        // not reported.
        const bool failed = a.empty() || isErrorResult(a[0]);
        engine::NativeDialogs::shared().showAlert(
            "Facebook Share", failed ? "Error sharing on Facebook" : "Facebook shared sucessfully.", {"Ok"});
        return Args{};
    });
}

void shareThroughSocialNetwork(const QVShare::Content& content) {
    // An image takes precedence: the photo upload sends the picture alone, without message,
    // caption or link. The caption is required only for the wall post below.
    if (content.image) {
        QVFB::postPhotoToUserAlbum(Table::of({{"requestParams", Table::of({{"source", content.image}})},
                                              {"callback", alertOnAnswer()}}));
        return;
    }
    if (!content.caption.isString()) {
        engine::log::info("Error :: QVShare :: postToWall is missing field 'caption'");
        return;
    }
    QVFB::postToWall(Table::of({{"requestParams", Table::of({{"name", content.appName},
                                                            {"caption", content.caption},
                                                            {"description", content.message},
                                                            {"link", content.link}})},
                                {"callback", alertOnAnswer()}}));
}

void shareNow(const TablePtr& request) {
    const QVShare::Content content = QVShare::prepare(request);
    const Platform& device = platform();
    auto& system = engine::System::shared();
    // Older iOS versions match none of the three platform tests and end in the social-network path
    // at the bottom.
    if (device.ios && device.majorVersion >= 7) {
        // The sheet's items, in this order: the image, the message as text, the link.
        auto items = Table::make();
        if (content.image) items->push(Value(Table::of({{"image", content.image}})));
        if (content.message.isString()) items->push(Value(Table::of({{"string", content.message}})));
        items->push(Value(Table::of({{"url", content.link}})));
        system.showSharePopup("share", Table::of({{"items", items},
                                                  {"permittedArrowDirections", Table::list({"up", "down"})}}));
        return;
    }
    if (device.android) {
        auto options = Table::make();
        if (content.message.isString()) options->set("message", content.message);
        options->set("url", content.link);
        // The Android popup is given the image inside a list, even though there is just one.
        if (content.image) options->set("image", Table::list({content.image}));
        system.showSharePopup(content.serviceName, options);
        return;
    }
    if (device.winphone) {
        WPShareWrapper::share(Table::of({{"message", content.message}, {"url", content.link}, {"image", content.image}}));
        return;
    }
    shareThroughSocialNetwork(content);
}

} // namespace

QVShare::Content QVShare::prepare(const TablePtr& given) {
    // Works on a deep copy, because the steps below add message options to the request; the
    // caller's table stays unchanged. A null request becomes an empty one.
    TablePtr request = given ? given->deepCopy() : Table::make();
    TablePtr messageOptions = request->get("messageOptions").tableOr();
    if (!messageOptions) request->set("messageOptions", Value(messageOptions = Table::make()));
    // A store name given by the caller is kept; otherwise the translated name of the current store
    // is supplied before the message is localised, so its text can use it.
    if (messageOptions->get("store_name").isNil())
        messageOptions->set("store_name", QVI18n::shared().t(Value(QVFB::getStoreName())));
    if (request->get("message").isString()) request = QVI18n::shared().lt(Value("QVShare"), request);

    Content content;
    content.appName = request->get("appName").isString() ? request->get("appName").asString() : buildAppName();
    // `url` wins over `link` whenever it is not nil, whatever its type. With url = 5 and link =
    // "x" the number is chosen, is not text, and the maker's site is used instead.
    const Value link = !request->get("url").isNil() ? request->get("url") : request->get("link");
    content.link = link.isString() ? link.asString() : configQV().makerWebSite.value_or("");
    content.caption = request->get("caption");
    content.image = request->get("image").tableOr();
    content.serviceName = request->get("serviceName").stringOr("");
    if (request->get("message").isString()) {
        std::string message = request->get("message").asString();
        if (TablePtr hashtags = request->get("hashtags").tableOr()) {
            // Entries that are not text are skipped: the message "Hi" with the tags "fun", 3 and
            // "win" becomes "Hi #fun #win".
            for (const Value& tag : hashtags->listValues())
                if (tag.isString()) message += " #" + tag.asString();
        }
        content.message = message;
    }
    return content;
}

void QVShare::share(const TablePtr& params) {
    const TablePtr request = params ? params->get("requestParams").tableOr() : nullptr;
    // Missing parameters become an empty table, so they reach the same assertion as a request with
    // neither message nor image.
    const TablePtr checked = request ? request : Table::make();
    check(checked);
    // The timer runs after this call has returned, so it gets its own copy; what the caller does
    // to its table in the meantime does not change the share.
    TablePtr copy = checked->deepCopy();
    engine::timerFunctions().after({Value(0), Value([copy](const Args&) {
                                                   shareNow(copy);
                                                   return Args{};
                                               })});
}

} // namespace qv
