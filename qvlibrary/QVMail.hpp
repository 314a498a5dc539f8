#pragma once
// Native mail dialogues.
//
// QVMail
// - `canMail()`: true in debug builds (`configQV().debug`) or when the system can show its mail
//   composition popup.
// - `new(options)`: opens the popup with the prepared mail {to, subject, body, isBodyHtml,
//   attachment} when canMail(); gives canMail(). Nothing tells whether the mail was sent.
// - `insertAttachment(options, attachment)`: the first attachment is the record itself; a list
//   gets it appended; a single record becomes a list of both.
// QVMailDialogue: `new(config)` asks in a native alert whether to write to the makers, with the
// buttons never (`mailCancelButton`), later (`mailLaterButton`, "Not now.") and mail
// (`mailButton`, "Let's do it!"), or shows `config.errorAlert` {title, message, button ("Close")}
// when no mail can be sent; it always reports "displayedMailDialogue" with the socket time and
// gives canMail(). Mail opens the prepared mail and, only when it opened, reports "acceptedMail"
// with the `mailAlert` record; never reports "refusedMail"; later (and a cancelled alert) reports
// nothing. Each answer sends ("QV-General", "Mail " + the mail's subject, "Ok" / "Later" /
// "Never").

#include "engine/core/Value.hpp"

namespace qv {

struct QVMail {
    static bool canMail();
    static bool new_(const engine::TablePtr& options);
    static void insertAttachment(const engine::TablePtr& options, const engine::TablePtr& attachment);
};

struct QVMailDialogue {
    static bool new_(const engine::TablePtr& config);
};

/// Registers the module loaders of QVMail and QVMailDialogue ({new = ...}).
void registerMailModules();

} // namespace qv
