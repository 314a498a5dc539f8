#pragma once
// The screening screen: a framed modal screen (QVContentFrame) that asks how much the player
// likes the game with a row of stars before asking for a store rating.
//
// Touching a star (in any phase) selects it: stars 1 to n lit, the star's label shown, Vote
// enabled. Later (and the back key) reports "cancelFeedback", logs "qv_feedback_vote"
// {qv_feedback_action = "cancel"}, sends ("QV-General", "Feedback", "Later") and leaves. Vote
// reports "acceptedFeedback", logs {qv_feedback_stars = n, qv_feedback_action = "review"}, sends
// ("QV-General", "Feedback", "Confirm", n), leaves, and then runs the action of star n: a function
// is called; a record {config, params, passContentStack} is pushed on this screen's stack (with
// passContentStack), or on `params.contentStack`, or else its module gets `new(params)`.
//
// At start: {"QVContents", "QVScreening", "start"} on the program-wide centre, then
// "displayedRateDialogue" and "displayedFeedbackContent" with one socket time on the interaction
// centre; at stop {"QVContents", "QVScreening", "stop"}.
//
// params: stylesheet (table or module path), title, stars (list of {label, action}). The remote
// tag table "QVContentScreeningConfig" (read once per run) may give `message` (in place of the
// title) and `starsConfig` (a list of {label, action} that replaces the star list; an action
// "rateAction" or "thankAction" names the module's own actions, any other word rates directly).
// A field of another form counts as absent, with one error hit.
//
// With the default data, 1 to 3 stars open the thank-you dialogue (its button and its
// cancellation report "refusedFeedback") and 4 or 5 the rating screen on the same stack.

#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include <string>
#include <vector>

namespace qv {

class QVContentScreening : public QVFramedContent {
public:
    static std::string modulePath();
    static void registerModule();
    static engine::TablePtr defaultStylesheet();
    /// {stylesheet, title, stars}: the default data.
    static engine::TablePtr defaultData();
    /// The module's shared action records and the direct rate.
    static engine::TablePtr rateAction();
    static engine::TablePtr thankAction();
    static engine::Value directRate();
    /// Reads the remote table again with the next screen and makes the shared actions anew.
    static void forgetRemoteConfig();

    static std::shared_ptr<QVContentScreening> new_(const QVContentStackPtr& contentStack,
                                                    const engine::TablePtr& params);

    void selectIndex(int n);
    void later();
    void vote();

    engine::TablePtr params;
    engine::DisplayObjectPtr title, starText, laterButton;
    /// The star label's style size, and the width it is fitted to (the box's less its margins).
    double starTextSize = 15, starTextWidth = 0;
    /// The Vote button's two looks: disabled (no action) and enabled.
    engine::DisplayObjectPtr confirmDisabled, confirmButton;
    struct Star {
        int index = 0;
        engine::DisplayObjectPtr group, on, off;
    };
    std::vector<Star> stars;
    /// The star entries in use.
    engine::TablePtr starsParams;
    int selectedIndex = 0;

private:
    void onFrameStart() override;
    void onFrameStop() override;
    void onBackKey() override;
    static void runAction(const engine::Value& action, const std::weak_ptr<QVContentStack>& stack);
};

} // namespace qv
