/*
 * Hands a request for feedback on to one of two other screens. new_ reads the checked remote
 * settings, edits the caller's parameter table to suit them and returns whatever the chosen
 * screen's own new_ builds, so the stack never holds an object of the chooser itself. The settings
 * sit in one slot shared by all calls, and forgetRemoteConfig empties it.
 */
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"
#include "qvlibrary/QVContents/QVRemoteTableSlot.hpp"
#include "qvlibrary/QVFeedbackDialogue.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRate.hpp"

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kRemoteTable = "QVFeedbackConfig";

QVRemoteTableSlot& remoteSlot() {
    // A field reaches `checked` only after passing its test, so new_ can read it without testing
    // it again. An absent field is neither copied nor refused.
    static QVRemoteTableSlot slot("QVContentFeedback", kRemoteTable,
                                  [](const TablePtr& remote, const TablePtr& checked,
                                     const QVRemoteTableSlot::Refusal& refuse) {
        if (Value target = remote->get("targetContent"); !target.isNil()) {
            if (target == Value("QVContentScreening") || target == Value("QVContentRating")) checked->set("targetContent", target);
            else refuse("targetContent", "names no screen the chooser builds: " + target.toString());
        }
        if (Value disable = remote->get("disableCustomStylesheet"); !disable.isNil()) {
            if (disable.isBoolean()) checked->set("disableCustomStylesheet", disable);
            else refuse("disableCustomStylesheet");
        }
    });
    return slot;
}

} // namespace

std::string QVContentFeedback::modulePath() {
    return configQV().libPath + "QVContents.QVContentFeedback.QVContentFeedback";
}

void QVContentFeedback::registerModules() {
    QVContentStack::registerContentModule<QVContentFeedback>(modulePath());
    QVContentScreening::registerModule();
    QVFeedbackDialogue::registerModule();
    registerRateModules();
}

void QVContentFeedback::forgetRemoteConfig() {
    remoteSlot().forget();
}

DisplayObjectPtr QVContentFeedback::new_(const QVContentStackPtr& stack, const TablePtr& given) {
    // A table that was given is edited in place, so the caller's own table loses or changes its
    // `stylesheet`.
    const TablePtr params = given ? given : Table::make();
    const TablePtr remote = remoteSlot().get();
    const bool rating = remote->get("targetContent") == Value("QVContentRating");
    const bool disable = remote->get("disableCustomStylesheet").truthy();
    if (disable) params->remove("stylesheet");
    if (rating && !disable) {
        Value sheet;
        // Star positions count from 1. An action aimed at the rating screen but without a
        // stylesheet doesn't end the search: if star 2 has none and star 4 has one, star 4's is
        // used.
        if (const TablePtr stars = params->get("stars").tableOr())
            for (std::size_t i = 1; i <= stars->length() && sheet.isNil(); ++i) {
                const TablePtr action = stars->get(double(i))["action"].tableOr();
                if (action && action->get("config") == Value(QVContentRating::modulePath()))
                    sheet = action->get("params")["stylesheet"];
            }
        // Set even when nothing was found, so the caller's own stylesheet never reaches the rating
        // screen.
        params->set("stylesheet", sheet);
    }
    if (rating) return QVContentRating::new_(stack, params);
    return QVContentScreening::new_(stack, params);
}

} // namespace qv
