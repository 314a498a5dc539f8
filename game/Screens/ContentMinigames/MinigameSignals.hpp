#pragma once
// What every minigame kind shares besides its content: the minigame signal set, the result rule
// that turns raw points into a step's result, the constants record of a kind's folder and the
// lifecycle of the contents on the minigame set.

#include "engine/core/Value.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <string>

namespace game::Minigames {

/// Pause "kPauseMinigameGameObjects", resume "kResumeMinigameGameObjects", stop
/// "kStopMinigameGameObjects", as game-object notifications.
qv::GameObjectNotifications signalSet();
/// The same set as a record {pause, resume, stop}.
engine::TablePtr signalSetRecord();

/// The result rule: -1 becomes 0 when the step forgives failure, then points from 0 up to (not
/// including) 1 are multiplied by kResultMultiplier; 1 and -1 stay.
double applyResultRule(const RecipesData::MinigameStep* step, double points);

/// The constants record of a kind's folder: kGameObjectNotifications, the three collision
/// categories (unless `withCollisionBits` is false), kFeedbackSlideDuration, kResultDelayTimer,
/// kMinigameFadeInDuration, kMinigameFadeOutDuration and kResultMultiplier.
engine::TablePtr constantsRecord(bool withCollisionBits = true);
/// Registers a constants module under `modulePath` (a new record on each load).
void registerConstantsModule(qv::ModuleRegistry& registry, const std::string& modulePath,
                             bool withCollisionBits = true);

/// Registers the content module of a minigame kind at `path`: it builds `Kind::new_(stack, step)`
/// with the MinigameStep it is pushed with (none: a null step).
template <class Kind>
void registerContentModule(qv::ModuleRegistry& registry, const std::string& path) {
    registry.registerModule(path, [](const std::string&) {
        return engine::Value(qv::QVContentStack::contentModule(
            [](const qv::QVContentStackPtr& stack, const engine::Args& params) -> engine::DisplayObjectPtr {
                auto step = params.empty() ? nullptr : params[0].asObjectOf<RecipesData::MinigameStep>();
                return Kind::new_(stack, step);
            }));
    });
}

/// Installs the game-object features on a content of the minigame signal set: the start hook
/// takes the stack it was started on, the other hooks nothing (pause and resume optional). The
/// hooks hold the content weakly.
template <class Content>
void addLifecycle(const std::shared_ptr<Content>& content, void (Content::*onStart)(const qv::QVContentStackPtr&),
                  void (Content::*onStop)(), void (Content::*onPause)() = nullptr,
                  void (Content::*onResume)() = nullptr) {
    std::weak_ptr<Content> weak = content;
    auto plain = [weak](void (Content::*hook)()) {
        if (!hook) return engine::Value();
        return engine::Value([weak, hook](const engine::Args&) {
            if (auto self = weak.lock()) ((*self).*hook)();
            return engine::Args{};
        });
    };
    qv::GameObjectCallbacks callbacks;
    callbacks.onStart = engine::Value([weak, onStart](const engine::Args& a) {
        if (auto self = weak.lock()) ((*self).*onStart)(a.size() > 1 ? a[1].asObjectOf<qv::QVContentStack>() : nullptr);
        return engine::Args{};
    });
    callbacks.onStop = plain(onStop);
    callbacks.onPause = plain(onPause);
    callbacks.onResume = plain(onResume);
    qv::QVGameObject::addFeaturesTo(*content, callbacks, signalSet());
}

} // namespace game::Minigames
