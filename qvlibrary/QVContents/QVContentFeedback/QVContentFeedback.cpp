#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"
#include "qvlibrary/QVFeedbackDialogue.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVTagsManager.hpp"

#include <optional>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kRemoteTable = "QVFeedbackConfig";

std::optional<TablePtr>& remoteSlot() {
    static std::optional<TablePtr> slot;
    return slot;
}

TablePtr remoteConfig() {
    auto& slot = remoteSlot();
    if (slot) return *slot;
    TablePtr checked = Table::make();
    if (const TablePtr remote = QVTagsManager::shared().getTableWithoutDefault(kRemoteTable).tableOr()) {
        auto refuse = [](const std::string& what) { sendErrorHit("QVContentFeedback: remote " + std::string(kRemoteTable) + "." + what); };
        if (Value target = remote->get("targetContent"); !target.isNil()) {
            if (target == Value("QVContentScreening") || target == Value("QVContentRating")) checked->set("targetContent", target);
            else refuse("targetContent names no screen the chooser builds: " + target.toString());
        }
        if (Value disable = remote->get("disableCustomStylesheet"); !disable.isNil()) {
            if (disable.isBoolean()) checked->set("disableCustomStylesheet", disable);
            else refuse("disableCustomStylesheet has another form and is ignored");
        }
    }
    slot = checked;
    return checked;
}

} // namespace

std::string QVContentFeedback::modulePath() {
    return configQV().libPath + "QVContents.QVContentFeedback.QVContentFeedback";
}

void QVContentFeedback::registerModules() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(modulePath()))
        registry.registerModule(modulePath(), [](const std::string&) {
            return Value(QVContentStack::contentModule([](const QVContentStackPtr& stack, const Args& a) -> DisplayObjectPtr {
                return new_(stack, a.empty() ? nullptr : a[0].tableOr());
            }));
        });
    QVContentScreening::registerModule();
    QVFeedbackDialogue::registerModule();
    registerRateModules();
}

void QVContentFeedback::forgetRemoteConfig() {
    remoteSlot().reset();
}

DisplayObjectPtr QVContentFeedback::new_(const QVContentStackPtr& stack, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr remote = remoteConfig();
    const bool rating = remote->get("targetContent") == Value("QVContentRating");
    const bool disable = remote->get("disableCustomStylesheet").truthy();
    if (disable) params->remove("stylesheet");
    if (rating && !disable) {
        Value sheet;
        if (const TablePtr stars = params->get("stars").tableOr())
            for (std::size_t i = 1; i <= stars->length() && sheet.isNil(); ++i) {
                const TablePtr action = stars->get(double(i))["action"].tableOr();
                if (action && action->get("config") == Value(QVContentRating::modulePath()))
                    sheet = action->get("params")["stylesheet"];
            }
        params->set("stylesheet", sheet);
    }
    if (rating) return QVContentRating::new_(stack, params);
    return QVContentScreening::new_(stack, params);
}

} // namespace qv
