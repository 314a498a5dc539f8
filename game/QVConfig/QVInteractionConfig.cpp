/*
 * Describes when the game asks for feedback or a rating, first as plain C++ rules and then as the
 * nested table that the module gives. makeInteractionRules lists the rules, and
 * makeInteractionConfig walks them, wrapping each update and condition in a function value. Those
 * wrappers unpack data, event name and a third argument, and fill in whatever the caller left out
 * before passing them on.
 */
#include "game/QVConfig/QVInteractionConfig.hpp"

#include "game/DataModules.hpp"
#include "game/QVConfig/QVRatingConfig.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cmath>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVInteractionCommonActions;

namespace {

// The target is a number of days, compared by the time-difference condition; the rules below use 1
// throughout.
InteractionCriterion valueSinceDays(double days) {
    return {Value(days), QVInteractionCommonActions::value, QVInteractionCommonActions::timeDiffInDays};
}
// The target is the state the flag must have: the rating rule wants displayedFeedbackContent true,
// but acceptedRating and refusedRating false.
InteractionCriterion flagIs(bool target) {
    return {Value(target), QVInteractionCommonActions::flag, QVInteractionCommonActions::flagHolds};
}
// The target stays nil because gameOverCountIsTenth ignores its third argument.
InteractionCriterion tenthGameOver() {
    return {Value(), QVInteractionCommonActions::incremental, gameOverCountIsTenth};
}

TablePtr errorAlert() {
    return Table::of(
        {{"title", "Rate Alert"}, {"message", "Rate is unavailable at the moment."}, {"button", "Close"}});
}

// The path is read on each call, so the library's libPath must be set before the rules are made.
std::string libraryModule(const std::string& name) {
    return qv::configQV().libPath + name;
}

// The data table of a function value's first argument (the interaction's usage data {data}),
// made when the caller gives none.
TablePtr dataOf(const engine::Args& args) {
    TablePtr data = args.empty() ? nullptr : QVInteractionCommonActions::dataOf(args[0]);
    return data ? data : Table::make();
}

std::string nameOf(const engine::Args& args) {
    return args.size() > 1 ? args[1].stringOr("") : "";
}

// An argument past the end reads as nil, so a call may leave out the value or target.
Value argOf(const engine::Args& args, std::size_t i) {
    return args.size() > i ? args[i] : Value();
}

} // namespace

// A count of 20 leaves remainder 0 and passes, 13 leaves 3 and fails. A count of 0, or none
// stored, passes too, so this test alone does not show that a game has ended. The data pointer is
// used unchecked; the function values built below meet that by going through dataOf.
bool gameOverCountIsTenth(const TablePtr& data, const std::string& name, const Value&) {
    const double count = data->get(name).numberOr(0);
    return std::fmod(count, 10) == 0;
}

std::vector<InteractionRule> makeInteractionRules() {
    std::vector<InteractionRule> rules;
    rules.push_back({kFeedbackInteraction,
                     {{"displayedFeedbackContent", valueSinceDays(1)},
                      {"gameOver", tenthGameOver()},
                      {"displayedRateDialogue", flagIs(false)},
                      {"acceptedRating", flagIs(false)},
                      {"refusedRating", flagIs(false)},
                      {"acceptedMail", flagIs(false)},
                      {"refusedMail", flagIs(false)}},
                     {libraryModule("QVContents.QVContentFeedback.QVContentFeedback"), Table::make()}});
    // The rateAlert parameter is the whole rating record, play-count milestones included, made
    // anew for this rule.
    rules.push_back({kRateInteraction,
                     {{"displayedFeedbackContent", flagIs(true)},
                      {"displayedMailDialogue", flagIs(false)},
                      {"displayedRateDialogue", valueSinceDays(1)},
                      {"acceptedRating", flagIs(false)},
                      {"refusedRating", flagIs(false)},
                      {"gameOver", tenthGameOver()}},
                     {libraryModule("QVRateDialogue"), Table::of({{"rateAlert", Value(makeRatingConfig())},
                                                                  {"errorAlert", Value(errorAlert())}})}});
    // This rule has no game-over criterion, so it does not wait for a tenth game. Its alert uses
    // the same text keys as makeRatingConfig with its own wording, and has no customEvents.
    rules.push_back(
        {kRateOnUpdateInteraction,
         {{"acceptedRating",
           {Value(false), QVInteractionCommonActions::flagVersion,
            QVInteractionCommonActions::flagVersionHolds}},
          {"refusedRating", flagIs(false)},
          {"displayedRateDialogue", valueSinceDays(1)}},
         {libraryModule("QVRateDialogue"),
          Table::of(
              {{"rateAlert", Value(Table::of({{"title", "Rate for more Updates!"},
                                              {"message", "Rate us so we can keep updates coming! Thanks!"},
                                              {"rateButton", "Lets do it!"},
                                              {"rateCancelButton", "No, Thanks."},
                                              {"rateLaterButton", "Not now."}}))},
               {"errorAlert", Value(errorAlert())}})}});
    return rules;
}

TablePtr makeInteractionConfig() {
    TablePtr interactions = Table::make();
    for (const InteractionRule& rule : makeInteractionRules()) {
        // Criteria are keyed by event name, so a rule that named one event twice would keep only
        // the later criterion.
        TablePtr criteria = Table::make();
        for (const auto& [event, c] : rule.criteria) {
            // The function values outlive the rules, which are a temporary vector that dies with
            // the outer loop. Each therefore captures its own copy; capturing the criterion by
            // reference would leave it dangling.
            qv::InteractionUpdate update = c.update;
            qv::InteractionCondition condition = c.condition;
            criteria->set(event, Value(Table::of({{"target", c.target},
                                                  {"update", Value([update](const engine::Args& args) {
                                                       // The third argument is the recorded value here and
                                                       // the target in the condition. An update returns no
                                                       // values, a condition exactly one. When called
                                                       // without data, the update works on a throwaway
                                                       // table and its result is not kept for the caller.
                                                       update(dataOf(args), nameOf(args), argOf(args, 2));
                                                       return engine::Args{};
                                                   })},
                                                  {"condition", Value([condition](const engine::Args& args) {
                                                       return engine::Args{Value(condition(
                                                           dataOf(args), nameOf(args), argOf(args, 2)))};
                                                   })}})));
        }
        interactions->set(
            rule.id,
            Value(Table::of({{"criteria", Value(criteria)},
                             {"action", Value(Table::of({{"config", rule.action.config},
                                                         {"params", Value(rule.action.params)}}))}})));
    }
    return Table::of({{"interactions", Value(interactions)}});
}

void registerQVInteractionConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVInteractionConfigModule, makeInteractionConfig);
}

} // namespace game
