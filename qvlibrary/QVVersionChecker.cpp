/*
 * Compares the build's version code with a remotely set minimum and, in a separate call, puts up
 * the blocking screen; the check itself shows nothing. One callback is kept from the moment the
 * screen is requested until the screen lets the game go on. Remote reads that fail fall back to
 * lenient values: a minimum of 0 and a screen that can be closed.
 */
#include "qvlibrary/QVVersionChecker.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVContents/QVContentBlockedVersion/QVContentBlockedVersion.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTagsManager.hpp"

#include <charconv>
#include <cmath>
#include <exception>

namespace qv {

using engine::Table;
using engine::Value;

namespace {
int gRequests = 0;
std::function<void()> gCallback;

std::optional<double> numeric(const Value& value) {
    if (value.isNumber() && std::isfinite(value.asNumber())) return value.asNumber();
    if (!value.isString()) return std::nullopt;
    const std::string& text = value.asString();
    double parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be one finite number: "120" gives 120, while "120b" stops at the b and
    // gives none, as does empty text.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

void reportError(const std::string& description) {
    const Value send = getGlobal(kQVSendErrorHit);
    if (send.isFunction()) send.call({Value(description)});
}
} // namespace

// A remote tag read protected: the tags manager stops its caller when no provider holds the key.
template <class Read>
Value readTag(Read read) {
    try {
        return read(QVTagsManager::shared());
    } catch (const std::exception&) {
        return {};
    }
}

double QVVersionChecker::getMinimumVersionCode() {
    const Value tag = readTag([](QVTagsManager& tags) { return tags.getNumber("MinimumVersionCode"); });
    return tag.isNumber() ? tag.asNumber() : 0;
}

std::optional<double> QVVersionChecker::buildVersionCode() {
    const Value& settings = QVBuildSettingsInfo::get();
    return settings.isTable() ? numeric(settings.asTable()->get("versionCode")) : std::nullopt;
}

bool QVVersionChecker::validateAppVersion() {
    const std::optional<double> code = buildVersionCode();
    if (!code) {
        reportError("QVVersionChecker: the build settings hold no numeric versionCode");
        return true;
    }
    // Equal passes: with a minimum of 120, build 120 goes on and build 119 does not.
    return getMinimumVersionCode() <= *code;
}

void QVVersionChecker::showBlockedVersionPopup(const std::function<void()>& callback) {
    ++gRequests;
    // There is one slot, so a second request before the first is answered replaces its callback.
    gCallback = callback;
    QVContentBlockedVersion::registerModule();
    auto stack = QVContentStack::new_();
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) runtime->stage().insert(stack);
    stack->gameObject_start();
    // Only a real true locks the screen; a tag that cannot be read gives nil, which leaves it
    // closable.
    const bool doesntClose =
        readTag([](QVTagsManager& tags) { return tags.getBoolean("VersionBlockerPopupDoesntClose"); }) == Value(true);
    auto params = Table::of({{"finishStack", true},
                             {"canClose", !doesntClose},
                             {"callback", Value([](const engine::Args&) {
                                  continueFromBlockedVersionPopup();
                                  return engine::Args{};
                              })}});
    stack->pushContentAndStart(Value(QVContentBlockedVersion::modulePath()), {Value(params)});
}

int QVVersionChecker::blockedPopupRequests() {
    return gRequests;
}

void QVVersionChecker::continueFromBlockedVersionPopup() {
    // Emptied before the call, so the callback may request the screen again and have its new
    // callback kept, and a repeated call does nothing.
    auto callback = std::move(gCallback);
    gCallback = nullptr;
    if (callback) callback();
}

} // namespace qv
