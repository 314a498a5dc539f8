/*
 * Opens the system's mail composer, either directly or after an alert that asks the user first.
 * The dialogue checks whether mail is possible, shows the question or an error alert, and returns
 * at once; the answer arrives later in a callback that opens the composer, notifies the
 * interaction manager's notification centre and sends an analytics event. The registration at the
 * end exposes both entry points as library modules with a `new` function.
 */
#include "qvlibrary/QVMail.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVContents/QVContentFrame.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInteractionManager.hpp"

#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

bool QVMail::canMail() {
    // In a debug build the system is not asked at all, so the mail path can be run where no mail
    // popup is available.
    return configQV().debug || engine::System::shared().canShowMailPopup();
}

bool QVMail::new_(const TablePtr& options) {
    const bool can = canMail();
    if (can) engine::System::shared().showMailPopup(options);
    return can;
}

void QVMail::insertAttachment(const TablePtr& options, const TablePtr& attachment) {
    if (!options || !attachment) return;
    // The field can hold nothing, one attachment or a list. A length above 0 marks a list, since a
    // single attachment has only named fields. Adding B to a single A therefore gives the list {A,
    // B}, and adding C then appends to it.
    const TablePtr current = options->get("attachment").tableOr();
    if (!current) options->set("attachment", Value(attachment));
    else if (current->length() > 0) current->push(Value(attachment));
    else options->set("attachment", Value(Table::list({Value(current), Value(attachment)})));
}

// The result tells whether mail is possible, not what the user chose. A null or incomplete
// configuration is read as empty tables, so the defaults below apply.
bool QVMailDialogue::new_(const TablePtr& given) {
    const TablePtr config = given ? given : Table::make();
    const TablePtr alert = config->get("mailAlert").tableOr(Table::make());
    const bool can = QVMail::canMail();
    if (can) {
        const TablePtr mail = alert->get("mail").tableOr();
        // This names the analytics action: the subject "Hello" gives "Mail Hello".
        const std::string action = "Mail " + (mail ? mail->get("subject").stringOr("") : std::string());
        const Value mailLabel = alert->get("mailButton"), laterLabel = alert->get("mailLaterButton");
        const std::string never = localizedText(alert->get("mailCancelButton"));
        const std::string later = localizedText(laterLabel.isNil() ? Value("Not now.") : laterLabel);
        const std::string send = localizedText(mailLabel.isNil() ? Value("Let's do it!") : mailLabel);
        const std::vector<std::string> buttons = {never, later, send};
        // The action is captured by value because the answer can come after this function has
        // returned; the callback below copies its variables for the same reason.
        auto answerLater = [action] { sendEventHit("QV-General", action, "Later"); };
        engine::NativeDialogs::shared().showAlert(
            localizedText(alert->get("title")), localizedText(alert->get("message")), buttons,
            Value([=](const Args& a) {
                const TablePtr event = a.empty() ? nullptr : a[0].tableOr();
                if (!event) return Args{};
                // An alert closed without a click on a button counts as "Later".
                if (event->get("action") != Value("clicked")) {
                    answerLater();
                    return Args{};
                }
                // The event counts buttons from 1 while the vector counts from 0: index 3 picks
                // buttons[2], the send label. A missing index becomes 0 and yields an empty label.
                const std::size_t index = std::size_t(event->get("index").numberOr(0));
                const std::string label = index >= 1 && index <= buttons.size() ? buttons[index - 1] : "";
                // Equal labels: never before later, later before mail.
                if (label == never) {
                    QVInteractionManager::notificationCenter().notify(Value("refusedMail"));
                    sendEventHit("QV-General", action, "Never");
                } else if (label == later) {
                    answerLater();
                } else if (label == send) {
                    // The acceptance notice goes out only if the composer could be opened, whereas
                    // the "Ok" event records the choice either way.
                    if (QVMail::new_(mail)) QVInteractionManager::notificationCenter().notify(Value("acceptedMail"), {Value(alert)});
                    sendEventHit("QV-General", action, "Ok");
                }
                return Args{};
            }));
    } else if (const TablePtr error = config->get("errorAlert").tableOr()) {
        // Reached only when mail is not possible and the configuration has an errorAlert; without
        // one no alert appears.
        const Value button = error->get("button");
        engine::NativeDialogs::shared().showAlert(localizedText(error->get("title")), localizedText(error->get("message")),
                                                  {localizedText(button.isNil() ? Value("Close") : button)});
    }
    // Sent without waiting for the user's answer, with the current time as its argument.
    QVInteractionManager::notificationCenter().notify(Value("displayedMailDialogue"), {Value(engine::wallclock::socketTime())});
    return can;
}

// The module names are built from libPath as it stands now, so the path has to be set before this
// call.
void registerMailModules() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    registry.registerModule(configQV().libPath + "QVMail", [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     // A missing or non-table argument is passed on as null.
                                     return Args{Value(QVMail::new_(a.empty() ? nullptr : a[0].tableOr()))};
                                 })}}));
    });
    registry.registerModule(configQV().libPath + "QVMailDialogue", [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args& a) {
                                     return Args{Value(QVMailDialogue::new_(a.empty() ? nullptr : a[0].tableOr()))};
                                 })}}));
    });
}

} // namespace qv
