#pragma once
// The rate-the-game popup: a framed modal screen (QVContentFrame) with the rating message and up
// to three buttons, Later ("rateLaterButton"), Cancel ("rateCancelButton") and Rate
// ("rateButton"), left to right in a centred row, 5 apart.
//
// The remote tag table "QVContentRatingConfig" (read once per run, when the first screen is made)
// may give `buttonsOrder` (identifiers left to right; one left out is not shown), `backKeyClosure`
// (the button whose action the back key runs; anything else means Later) and `texts` (entries
// that replace the caller's texts key by key). A field of another form counts as absent, with one
// error hit. A button without a text is not shown.
//
// Every answer plays the button sound, acts and leaves without a callback:
// - Rate: `rate` of QVRate; hit ("QV-General", "Rating", "Ok"); "acceptedRating" true only when
//   the rating page could be opened.
// - Later: hit ("QV-General", "Rating", "Later"), then "delayedRating" true.
// - Cancel: "refusedRating" true, then hit ("QV-General", "Rating", "Never").
// At start: {"QVContents", "QVRating", "start"} on the program-wide centre, then
// "displayedRateDialogue" and "displayedFeedbackContent" with one socket time on the interaction
// centre; at stop {"QVContents", "QVRating", "stop"}. The back key is ignored while the box opens.
//
// params: rateAlert {message, rateButton, rateLaterButton, rateCancelButton; title carried, not
// shown} (default: the game's QVRatingConfig), stylesheet (a table or a module path, localised).

#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include <map>
#include <string>

namespace qv {

class QVContentRating : public QVFramedContent {
public:
    static constexpr const char* kRate = "rateButton";
    static constexpr const char* kLater = "rateLaterButton";
    static constexpr const char* kCancel = "rateCancelButton";

    static std::string modulePath();
    static void registerModule();
    static engine::TablePtr defaultStylesheet();
    /// The remote table is read again by the next screen (a new run; tests).
    static void forgetRemoteConfig();

    static std::shared_ptr<QVContentRating> new_(const QVContentStackPtr& contentStack, const engine::TablePtr& params);

    /// Runs the action of a button identifier (any other identifier: Later).
    void answer(const std::string& button);

    engine::TablePtr params;
    engine::DisplayObjectPtr title;
    /// The shown buttons by identifier.
    std::map<std::string, engine::DisplayObjectPtr> buttons;
    std::string backKeyClosure = kLater;

private:
    void onFrameStart() override;
    void onFrameStop() override;
    void onBackKey() override;
};

} // namespace qv
