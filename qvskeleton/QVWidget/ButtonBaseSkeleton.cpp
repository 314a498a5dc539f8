/*
 * Builds a button whose four looks are skeleton animations. The caller's table is completed in
 * place with shared defaults, a skeleton is made from it and its group goes into a new button
 * group, then missing look hooks are filled with functions that start the matching animation. A
 * hook finds its skeleton through the button passed as its first argument, so it holds no
 * reference to either. The default onStart callback queues the steady look behind a transition
 * look.
 */
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

/// Fills the keys `defaults` has and `target` lacks, recursively into records both have; the
/// default values are shared, not copied.
void complete(const TablePtr& target, const TablePtr& defaults) {
    for (const auto& [key, value] : *defaults) {
        // A value the caller set to false is not nil, so it stays. Lists are tables too and are
        // completed by position: against the four default animations, {"a", "b"} becomes {"a",
        // "b", "releasing", "released"}. Completing the same config again changes nothing.
        Value mine = target->get(key);
        if (mine.isNil())
            target->set(key, value);
        else if (mine.isTable() && value.isTable())
            complete(mine.asTable(), value.asTable());
    }
}

// Gives null when there is no first argument or it is not a skeleton button. The pointer is
// borrowed from args and must not be kept after the call.
SkeletonButtonGroup* buttonOf(const Args& args) {
    if (args.empty() || !args[0].isObject()) return nullptr;
    return dynamic_cast<SkeletonButtonGroup*>(args[0].asObject().get());
}

/// A look hook that plays an animation on the skeleton of the button it is called with.
Value play(const char* animation, const char* dontLoopKey) {
    // Both names are copied because the returned hook outlives this call; an empty key stands for
    // a look that plays once.
    std::string name = animation;
    std::string key = dontLoopKey ? dontLoopKey : "";
    return Value([name, key](const Args& args) {
        SkeletonButtonGroup* button = buttonOf(args);
        if (!button || !button->skeleton) return Args{};
        // Transition looks pass no key and do not loop. Steady looks loop unless the config holds
        // a truthy value under their key, read at each call, so a later change of the config
        // counts.
        const bool loop = !key.empty() && !(button->config && button->config->get(key).truthy());
        button->skeleton->setAnimationByName(name, loop);
        return Args{};
    });
}

} // namespace

// Built at the first call and shared from then on: complete() puts these nested tables into
// configs by reference, so writing to one of them would change the defaults for other buttons.
const TablePtr& ButtonBaseSkeleton::defaultSkeletonConfig() {
    static const TablePtr config = [] {
        Value onStart([](const Args& args) {
            // (skeleton, entry, track): the steady look follows each transition look.
            if (args.size() < 3 || !args[0].isObject() || !args[1].isObject()) return Args{};
            auto skeleton = std::dynamic_pointer_cast<QVSkeleton>(args[0].asObject());
            auto entry = std::dynamic_pointer_cast<engine::TrackEntry>(args[1].asObject());
            if (!skeleton || !entry) return Args{};
            const int track = static_cast<int>(args[2].numberOr(0));
            // The steady look is queued on the track that started. Its own start matches neither
            // name, so the chain ends there.
            if (entry->animation()->name() == "pressing")
                skeleton->addAnimationByName("pressed", true, track);
            if (entry->animation()->name() == "releasing")
                skeleton->addAnimationByName("released", true, track);
            return Args{};
        });
        Value showReleased([](const Args& args) {
            if (args.empty() || !args[0].isObject()) return Args{};
            auto skeleton = std::dynamic_pointer_cast<QVSkeleton>(args[0].asObject());
            if (!skeleton) return Args{};
            // The button is found through the display tree, which works because new_ inserts the
            // skeleton's group into it; under any other parent nothing is shown.
            auto* button = dynamic_cast<ButtonGroup*>(skeleton->group()->parent().get());
            if (!button) return Args{};
            // Going through the hook instead of naming an animation lets a caller's own "released"
            // hook decide the look.
            QVButton::hookOf(button->config, "graphics", "released").call({Value(button->self())});
            return Args{};
        });
        auto general =
            Table::of({{"animations", Table::list({"pressing", "pressed", "releasing", "released"})},
                       {"onStart", onStart}});
        return Table::of(
            {{"animationStates", Table::of({{"general", general}, {"zIndex", Table::list({"general"})}})},
             {"mixes", Table::make()},
             {"gameObject", Table::of({{"callbacks", Table::of({{"onStart", showReleased}})}})}});
    }();
    return config;
}

SkeletonButtonGroupPtr ButtonBaseSkeleton::new_(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    TablePtr skeletonConfig = config->get("skeleton").tableOr();
    if (!skeletonConfig) {
        skeletonConfig = Table::make();
        config->set("skeleton", skeletonConfig);
    }
    // Must come before the skeleton is made, since it is made from the completed table.
    complete(skeletonConfig, defaultSkeletonConfig());

    auto skeleton = QVSkeleton::new_(skeletonConfig);
    auto button = std::make_shared<SkeletonButtonGroup>();
    button->config = config;
    button->skeleton = skeleton;
    button->insert(skeleton->group());
    QVGameObject::addFeaturesTo(Value(button), config->get("gameObjectCallbacks"),
                                config->get("gameObjectNotifications"));
    if (skeleton->gameObject_machine.owner) button->gameObject_insert(*skeleton);
    // The skeleton holds its game-object parent firmly: once the button leaves the display for
    // good, that link goes, so the button is not kept alive by its own skeleton.
    std::weak_ptr<SkeletonButtonGroup> weak = button;
    // The listener belongs to the button, so a strong capture would keep the button alive through
    // itself. The parent check leaves alone a skeleton that has since moved to another parent.
    button->addEventListener("finalize", Value([weak](const Args&) {
                                 if (auto self = weak.lock())
                                     if (self->skeleton && self->skeleton->gameObject_parent() == self.get())
                                         self->gameObject_remove(*self->skeleton);
                                 return Args{};
                             }));

    const TablePtr& info = skeleton->data()->info();
    // A file width of 400 gives 100; a missing or non-numeric one counts as 0.
    if (config->get("width").isNil()) config->set("width", 0.25 * info->get("width").numberOr(0));
    if (config->get("height").isNil()) config->set("height", 0.25 * info->get("height").numberOr(0));

    TablePtr graphics = config->get("graphics").tableOr();
    if (!graphics) {
        graphics = Table::make();
        config->set("graphics", graphics);
    }
    auto fill = [&](const char* hook, Value value) {
        // Just a function counts as a given hook; any other value under the name is replaced.
        if (!graphics->get(hook).isFunction()) graphics->set(hook, value);
    };
    fill("pressing", play("pressing", nullptr));
    fill("pressed", play("pressed", "dontLoopPressed"));
    fill("releasing", play("releasing", nullptr));
    fill("released", play("released", "dontLoopReleased"));
    return button;
}

} // namespace qv
