#include "qvlibrary/RAZoz.hpp"

#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace qv {

namespace {
int gInits = 0;
std::optional<std::string> gAdsUrl;

std::string fillStore(const char* text, const std::string& store) {
    std::string out = text;
    out.replace(out.find("%s"), 2, store);
    return out;
}
} // namespace

void RAZoz::init() {
    ++gInits;
    gAdsUrl.reset();
    const engine::TablePtr config = requireConfig(kRAZozConfigName);
    if (config->empty()) return;
    const QVConfigSelectorByStore& selector = QVConfigSelectorByStore::shared();
    const std::string store = selector.getCurrentStore().value_or("");
    const engine::Value url = selector.indexTable(
        config, QVConfigSelectorByStore::defaultMappings()->get(kStoreMappingAds).tableOr());
    if (!url.isString() || url.asString().empty()) {
        sendErrorHit(fillStore("Missing ads url for store '%s'.", store));
        return;
    }
    if (url.asString().rfind("https://", 0) != 0) {
        sendErrorHit(fillStore("Ads url for store '%s' is not https.", store));
        return;
    }
    gAdsUrl = url.asString();
}

int RAZoz::initCalls() {
    return gInits;
}

const std::optional<std::string>& RAZoz::adsUrl() {
    return gAdsUrl;
}

bool RAZoz::hasNoAdsCredits() {
    const engine::Value credit = requireConfig(kRAZozConfigName)->get("noAdsCredit");
    if (!credit.isString()) return false;
    return QVCredits().getCredits(credit.asString()).numberOr(0) > 0;
}

} // namespace qv
