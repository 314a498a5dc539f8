#pragma once
// The game's usage-rule interactions (the data module "QVConfig.QVInteractionConfig"): when the
// game asks for feedback and for a store rating. Each interaction is a set of criteria over
// recorded usage events, all of which must hold, and the prompt it opens.
//
// - "feedbackInteraction": at every tenth game over, while no rating or feedback content was
//   ever shown and the player never answered one, opens the library's feedback content.
// - "rateInteraction": at a later tenth game over, after a feedback content was shown, at least a
//   day after the last rating or feedback content, until the player rates or refuses, opens the
//   rating dialogue with the texts of QVRatingConfig.
// - "rateOnUpdateInteraction": for players who rated an earlier version and not this one (and
//   never refused), at most once a day, opens the rating dialogue asking again.
//
// A criterion's key is the event it records and the key of its value in the interaction's own
// usage data; the same event is recorded by each interaction that names it, each in its own way.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVInteractionCommonActions.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVInteractionConfigModule = "QVConfig.QVInteractionConfig";
inline constexpr const char* kFeedbackInteraction = "feedbackInteraction";
inline constexpr const char* kRateInteraction = "rateInteraction";
inline constexpr const char* kRateOnUpdateInteraction = "rateOnUpdateInteraction";

struct InteractionCriterion {
    /// Handed to the condition; nil for the game-over criteria.
    engine::Value target;
    qv::InteractionUpdate update;
    qv::InteractionCondition condition;
};

struct InteractionAction {
    /// Module path of the prompt.
    std::string config;
    /// Default parameters of the prompt.
    engine::TablePtr params;
};

struct InteractionRule {
    std::string id;
    /// Event name and criterion, in order.
    std::vector<std::pair<std::string, InteractionCriterion>> criteria;
    InteractionAction action;
};

/// The game's own game-over test: the stored count (0 when absent) is a multiple of 10.
bool gameOverCountIsTenth(const engine::TablePtr& data, const std::string& name, const engine::Value& target);

/// The three interactions, made anew (their parameter records are fresh tables).
std::vector<InteractionRule> makeInteractionRules();
/// The module record: {interactions = {id = {criteria = {event = {target, update, condition}},
/// action = {config, params}}}}, the functions as function values of (data, name, value/target).
engine::TablePtr makeInteractionConfig();
void registerQVInteractionConfigModule(qv::ModuleRegistry& registry);

} // namespace game
