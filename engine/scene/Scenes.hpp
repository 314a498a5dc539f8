#pragma once
// The scene library: the service that changes between whole-screen scenes.
//
// A scene is made by the factory registered under its name, once: the first time it is loaded
// ahead or gone to. The factory receives the name and the parameters of that first call. A made
// scene stays made, and a built view stays built, for as long as the library works on the same
// stage.
//
// - loadScene(name, params) makes the scene ahead, without building its view and without
//   showing it.
// - gotoScene(name, params) makes the scene when it is not made yet and builds its view when it
//   is not built yet: a new group, then the scene event "create" {params}. Then the scene that
//   was current gets "exit" and its view is hidden, the new scene's view is shown on top of the
//   scene layer and the scene gets "enter" {params}. Going to the current scene again gives it
//   "exit" and then "enter" with the new parameters.
// Scene events are records {name, scene, params}; `params` is the caller's record itself (absent
// when the caller gave none, and in "exit"). Listeners are called in the order they were added; what they
// throw reaches the caller.
//
// The scene views live in one group, the scene layer, kept at the bottom of the stage: whatever
// the program puts on the stage itself (loading screens, overlays, popups) stays above every
// scene.
//
// A name without a factory (or a factory that gives no scene) is a warning naming it, and the
// call gives null and changes nothing. The library works on the current runtime's stage: when
// that stage is another than the one it worked on before (a new runtime), the scenes made for
// the old stage are forgotten; the factories stay.
//
// - showOverlay(name, params) shows a scene over the current one, which stays current and gets no
//   event: the overlay is made and its view built ("create") as gotoScene does, then its view is
//   shown on top of the scene layer (and stays on top when the scene changes beneath it) and it
//   gets "enter" {params}. An overlay already shown is hidden first; the current scene cannot be
//   its own overlay (a warning, nothing changes).
// - hideOverlay() gives the overlay "exit" and hides its view; nothing happens without one.
//
// As a module value the library answers the fields "loadScene" (name, params), "gotoScene"
// (name, params), "showOverlay" (name, params), "hideOverlay" () and "getCurrentSceneName" () as
// functions. Other units may add operations of
// their own as further fields (set); the built-in fields cannot be replaced.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Stage.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

inline constexpr const char* kSceneCreateEvent = "create";
inline constexpr const char* kSceneEnterEvent = "enter";
inline constexpr const char* kSceneExitEvent = "exit";

class Scene : public Object {
public:
    Scene() = default;
    std::string_view typeName() const override { return "scene"; }

    /// The name the scene was made under.
    const std::string& name() const { return name_; }
    /// The view: null until it is built (on the first entry).
    const GroupPtr& view() const { return view_; }

    void addEventListener(const std::string& event, const Value& listener) {
        events_.addEventListener(event, listener);
    }
    bool removeEventListener(const std::string& event, const Value& listener) {
        return events_.removeEventListener(event, listener);
    }
    EventDispatcher& events() { return events_; }

    /// "name", "view".
    Value get(std::string_view key) const override;

private:
    friend class Scenes;
    std::string name_;
    GroupPtr view_;
    EventDispatcher events_;
};

using ScenePtr = std::shared_ptr<Scene>;

/// Makes the scene of a name; receives the name and the parameters of the call that made it.
using SceneFactory = std::function<ScenePtr(const std::string& name, const TablePtr& params)>;

class Scenes : public Object {
public:
    Scenes() = default;
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    /// The program-wide scene library.
    static Scenes& shared();
    static const std::shared_ptr<Scenes>& sharedPtr();

    std::string_view typeName() const override { return "scenes"; }

    /// Registers (or replaces) the factory of a scene name; scenes already made keep their maker.
    void registerScene(const std::string& name, SceneFactory factory);
    void unregisterScene(const std::string& name);
    bool hasFactory(const std::string& name) const { return factories_.count(name) != 0; }

    /// Makes the scene ahead (see the header comment). Gives the scene, null when it cannot be made.
    ScenePtr loadScene(const std::string& name, const TablePtr& params = nullptr);
    /// Changes to the scene (see the header comment). Gives the scene, null when it cannot be made.
    ScenePtr gotoScene(const std::string& name, const TablePtr& params = nullptr);

    /// Shows a scene as an overlay (see the header comment). Gives it, null when it cannot be made.
    ScenePtr showOverlay(const std::string& name, const TablePtr& params = nullptr);
    void hideOverlay();
    /// The overlay shown now (null when none is).
    ScenePtr overlay();

    /// The made scene of a name on the current stage (null when it is not made).
    ScenePtr getScene(const std::string& name);
    /// The current scene's name, "" before the first change.
    std::string getCurrentSceneName();
    ScenePtr currentScene();
    /// The group that holds the scene views (null before the first view is shown).
    GroupPtr sceneLayer();

    Value get(std::string_view key) const override;
    /// Adds a field of another unit; false for a built-in field.
    bool set(std::string_view key, const Value& value) override;

private:
    /// Follows the current runtime's stage; null when there is no runtime.
    Stage* bindStage();
    ScenePtr make(const std::string& name, const TablePtr& params);
    void dispatch(Scene& scene, const char* event, const TablePtr& params);
    GroupPtr layerOn(Stage& stage);
    /// Makes the scene and builds its view in the layer when it has none yet.
    ScenePtr prepare(Stage& stage, const std::string& name, const TablePtr& params);

    std::unordered_map<std::string, SceneFactory> factories_;
    std::unordered_map<std::string, ScenePtr> scenes_;
    std::weak_ptr<Stage> stage_;
    GroupPtr layer_;
    std::string current_;
    std::string overlay_;
    std::map<std::string, Value, std::less<>> fields_;
};

} // namespace engine
