/*
 * Keeps a set of named scenes and switches which of their views is visible on the current
 * runtime's stage. Every stage-dependent call first goes through bindStage, which drops the made
 * scenes when the stage has changed. A scene then passes through make (factory, then cache),
 * prepare (view and "create") and finally gotoScene or showOverlay, which order the views and send
 * "enter". The current scene and the overlay are remembered by name and looked up in the shared
 * cache. The same operations are offered to module callers as function values through get.
 */
#include "engine/scene/Scenes.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"

#include <utility>

namespace engine {

namespace {

// These names must match the keys that Scenes::get answers itself: set refuses them through
// isBuiltIn, and a field stored under one would be hidden by the built-in.
constexpr const char* kBuiltInFields[] = {"loadScene", "gotoScene", "showOverlay", "hideOverlay",
                                          "getCurrentSceneName"};

bool isBuiltIn(std::string_view key) {
    for (const char* field : kBuiltInFields)
        if (key == field) return true;
    return false;
}

// The name and parameters of a module call (name, params); wrong types count as absent.
std::pair<std::string, TablePtr> nameAndParams(const Args& args) {
    std::string name = !args.empty() && args[0].isString() ? args[0].asString() : std::string();
    TablePtr params = args.size() > 1 && args[1].isTable() ? args[1].asTable() : nullptr;
    return {name, params};
}

// Gives null once the library is gone, which the callers check. The const is cast away because get
// is const while the functions it hands out change the library.
std::shared_ptr<Scenes> lockScenes(const std::weak_ptr<const Object>& weak) {
    return std::const_pointer_cast<Scenes>(std::static_pointer_cast<const Scenes>(weak.lock()));
}

} // namespace

Value Scene::get(std::string_view key) const {
    if (key == "name") return Value(name_);
    if (key == "view") return view_ ? Value(view_) : Value();
    return Object::get(key);
}

Scenes& Scenes::shared() {
    return *sharedPtr();
}

const std::shared_ptr<Scenes>& Scenes::sharedPtr() {
    // Owned by a shared_ptr so that weak_from_this in get yields a pointer that can be locked.
    static const std::shared_ptr<Scenes> instance = std::make_shared<Scenes>();
    return instance;
}

void Scenes::registerScene(const std::string& name, SceneFactory factory) {
    if (!factory) {
        unregisterScene(name);
        return;
    }
    factories_[name] = std::move(factory);
}

void Scenes::unregisterScene(const std::string& name) {
    factories_.erase(name);
}

Stage* Scenes::bindStage() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return nullptr;
    const StagePtr& stage = runtime->stagePtr();
    // An expired stage_ locks to null, which differs from any live stage, so a destroyed stage
    // also triggers the reset.
    if (stage_.lock() != stage) {
        // Another stage: the scenes made for the old one went with its display tree.
        scenes_.clear();
        layer_.reset();
        current_.clear();
        overlay_.clear();
        stage_ = stage;
    }
    return stage.get();
}

GroupPtr Scenes::layerOn(Stage& stage) {
    if (!layer_) layer_ = std::make_shared<Group>();
    // Inserts only when the layer is not already a child of this stage, so repeated calls leave
    // its position alone.
    if (layer_->parent().get() != &stage) stage.insert(1, layer_);
    return layer_;
}

ScenePtr Scenes::make(const std::string& name, const TablePtr& params) {
    // A cached scene wins before the factory is looked up: later parameters do not remake it, and
    // it is still found after its factory is unregistered.
    if (auto found = scenes_.find(name); found != scenes_.end()) return found->second;
    auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        log::warning("Scenes: no scene is registered under the name '" + name + "'");
        return nullptr;
    }
    // Copied: the factory may register or replace factories while it runs.
    SceneFactory maker = factory->second;
    ScenePtr scene = maker(name, params);
    if (!scene) {
        log::warning("Scenes: the factory of the scene '" + name + "' made no scene");
        return nullptr;
    }
    scene->name_ = name;
    scenes_[name] = scene;
    return scene;
}

void Scenes::dispatch(Scene& scene, const char* event, const TablePtr& params) {
    // shared_from_this needs the scene to be owned by a shared_ptr, as the factory's ScenePtr is.
    TablePtr record = makeEvent(event, {{"scene", Value(scene.shared_from_this())}});
    if (params) record->set("params", Value(params));
    scene.events_.dispatchEvent(record);
}

ScenePtr Scenes::loadScene(const std::string& name, const TablePtr& params) {
    if (!bindStage()) {
        log::warning("Scenes: cannot load the scene '" + name + "' without a runtime");
        return nullptr;
    }
    return make(name, params);
}

ScenePtr Scenes::prepare(Stage& stage, const std::string& name, const TablePtr& params) {
    ScenePtr scene = make(name, params);
    if (!scene) return nullptr;
    GroupPtr layer = layerOn(stage);
    if (!scene->view_) {
        // The view is set, hidden and placed in the layer before "create" goes out, so listeners
        // can already fill it through the scene, and nothing shows until it is entered.
        scene->view_ = std::make_shared<Group>();
        scene->view_->setVisible(false);
        layer->insert(scene->view_);
        dispatch(*scene, kSceneCreateEvent, params);
    }
    // Brings the view back if it was moved to another parent since it was built.
    if (scene->view_->parent() != layer) layer->insert(scene->view_);
    return scene;
}

ScenePtr Scenes::gotoScene(const std::string& name, const TablePtr& params) {
    Stage* stage = bindStage();
    if (!stage) {
        log::warning("Scenes: cannot go to the scene '" + name + "' without a runtime");
        return nullptr;
    }
    // A scene has a single view, so it cannot be both current and overlay: hiding it in one role
    // would hide it in the other. The check follows bindStage, which may have just cleared
    // overlay_.
    if (name == overlay_) {
        log::warning("Scenes: the scene '" + name + "' is shown as the overlay; hide it before going to it");
        return nullptr;
    }
    // Prepared before the current scene is touched, so a scene that cannot be made leaves the
    // current one showing without an "exit".
    ScenePtr scene = prepare(*stage, name, params);
    if (!scene) return nullptr;
    if (ScenePtr previous = currentScene()) {
        // current_ still holds the old name here, so "exit" listeners that ask for the current
        // scene get the one being left.
        dispatch(*previous, kSceneExitEvent, nullptr);
        // When a scene is re-entered, previous and scene are the same, and its view stays visible.
        if (previous->view_ && previous != scene) previous->view_->setVisible(false);
    }
    current_ = name;
    scene->view_->toFront();
    // Raising the new view put it above the overlay, so the overlay is raised again. With views A,
    // B and overlay O ordered A, B, O, going to A gives B, O, A and then B, A, O.
    if (ScenePtr shown = overlay(); shown && shown->view_) shown->view_->toFront();
    scene->view_->setVisible(true);
    dispatch(*scene, kSceneEnterEvent, params);
    return scene;
}

ScenePtr Scenes::showOverlay(const std::string& name, const TablePtr& params) {
    Stage* stage = bindStage();
    if (!stage) {
        log::warning("Scenes: cannot show the overlay '" + name + "' without a runtime");
        return nullptr;
    }
    if (name == current_) {
        log::warning("Scenes: the current scene '" + name + "' cannot be shown as its own overlay");
        return nullptr;
    }
    hideOverlay();
    ScenePtr scene = prepare(*stage, name, params);
    if (!scene) return nullptr;
    overlay_ = name;
    scene->view_->toFront();
    scene->view_->setVisible(true);
    dispatch(*scene, kSceneEnterEvent, params);
    return scene;
}

void Scenes::hideOverlay() {
    ScenePtr scene = overlay();
    if (!scene) return;
    // Cleared before the event goes out, so an "exit" listener that calls hideOverlay again finds
    // no overlay and does not recurse.
    overlay_.clear();
    dispatch(*scene, kSceneExitEvent, nullptr);
    if (scene->view_) scene->view_->setVisible(false);
}

ScenePtr Scenes::overlay() {
    // If the stage has changed, getScene empties the cache first, so the result is null rather
    // than a scene of the old stage.
    return overlay_.empty() ? nullptr : getScene(overlay_);
}

ScenePtr Scenes::getScene(const std::string& name) {
    if (!bindStage()) return nullptr;
    auto found = scenes_.find(name);
    return found == scenes_.end() ? nullptr : found->second;
}

std::string Scenes::getCurrentSceneName() {
    if (!bindStage()) return {};
    return current_;
}

ScenePtr Scenes::currentScene() {
    return current_.empty() ? nullptr : getScene(current_);
}

GroupPtr Scenes::sceneLayer() {
    if (!bindStage()) return nullptr;
    return layer_;
}

// Built-in names come first, then the fields added through set, then the base object. Each
// built-in lookup makes a new function value, which returns no values if the library is gone when
// it is called.
Value Scenes::get(std::string_view key) const {
    // The functions hold the library weakly: a module value must not keep itself alive.
    std::weak_ptr<const Object> weak = weak_from_this();
    if (key == "loadScene" || key == "gotoScene") {
        const bool go = key == "gotoScene";
        return Value([weak, go](const Args& args) -> Args {
            auto self = lockScenes(weak);
            if (!self) return {};
            auto [name, params] = nameAndParams(args);
            ScenePtr scene = go ? self->gotoScene(name, params) : self->loadScene(name, params);
            return {scene ? Value(scene) : Value()};
        });
    }
    if (key == "showOverlay") {
        return Value([weak](const Args& args) -> Args {
            auto self = lockScenes(weak);
            if (!self) return {};
            auto [name, params] = nameAndParams(args);
            ScenePtr scene = self->showOverlay(name, params);
            return {scene ? Value(scene) : Value()};
        });
    }
    if (key == "hideOverlay") {
        return Value([weak](const Args&) -> Args {
            if (auto self = lockScenes(weak)) self->hideOverlay();
            return {};
        });
    }
    if (key == "getCurrentSceneName") {
        return Value([weak](const Args&) -> Args {
            auto self = lockScenes(weak);
            if (!self) return {};
            return {Value(self->getCurrentSceneName())};
        });
    }
    if (auto found = fields_.find(key); found != fields_.end()) return found->second;
    return Object::get(key);
}

bool Scenes::set(std::string_view key, const Value& value) {
    if (isBuiltIn(key)) return false;
    // Setting nil removes the field, so a later get falls through to the base object.
    if (value.isNil())
        fields_.erase(std::string(key));
    else
        fields_[std::string(key)] = value;
    return true;
}

} // namespace engine
