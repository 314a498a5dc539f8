/*
 * Keeps one modal pop-up in a single static record that opening fills and closing empties.
 * openPopUp puts up the layer, then the underlay, then the module's object, and falls back on
 * closePopUp when the module builds no display object.
 */
#include "qvlibrary/QVPopUp.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace qv {

using engine::Args;
using engine::Value;

namespace {

struct OpenPopUp {
    engine::DisplayObjectPtr popUp;
    engine::RectPtr underlay;
    engine::GroupPtr layer;
};

OpenPopUp& state() {
    static OpenPopUp open;
    return open;
}

// Adding and removing use this same value, so closePopUp names the very listener that openPopUp
// added. Returning true marks the touch as handled.
const Value& swallow() {
    static const Value listener([](const Args&) { return Args{true}; });
    return listener;
}

} // namespace

engine::DisplayObjectPtr QVPopUp::popUp() {
    return state().popUp;
}
engine::RectPtr QVPopUp::underlay() {
    return state().underlay;
}
engine::GroupPtr QVPopUp::layer() {
    return state().layer;
}

void QVPopUp::openPopUp(const std::string& name, const engine::TablePtr& params) {
    // Loaded before anything is closed, so an error raised here leaves an open pop-up as it was.
    Value module = require(name);
    OpenPopUp& s = state();
    // A pop-up still open would otherwise stay on screen for good, its underlay swallowing every
    // touch with nothing left to remove it: close it first.
    if (s.layer || s.popUp || s.underlay) closePopUp();
    s.layer = std::make_shared<engine::Group>();
    if (auto* rt = engine::Runtime::currentOrNull()) rt->stage().insert(s.layer);

    s.underlay = std::make_shared<engine::Rect>(screenWidth(), screenHeight());
    s.underlay->setPosition(centerX(), centerY());
    s.underlay->setFillColor({1, 1, 1});
    s.underlay->setAlpha(0.5);
    // Taps are swallowed too: a tap not taken would reach what lies under the underlay.
    s.underlay->addEventListener("touch", swallow());
    s.underlay->addEventListener("tap", swallow());
    s.layer->insert(s.underlay);

    Value made;
    Value builder = module.isTable() ? module.asTable()->get("new") : Value();
    if (builder.isFunction()) made = builder.call1({params ? Value(params) : Value()});
    auto object = made.asObjectOf<engine::DisplayObject>();
    if (!object) {
        engine::log::info("Module " + name + " must return a table object");
        // The underlay is already up, so it must be taken down again or it would go on blocking
        // touches.
        closePopUp();
        return;
    }
    s.popUp = object;
    // Inserted after the underlay, so it is drawn in front.
    s.layer->insert(object);
}

void QVPopUp::closePopUp(const std::function<void()>& runFunction) {
    OpenPopUp& s = state();
    if (auto popUp = s.popUp) {
        // The interface takes precedence; the "clean" field is looked up just for objects without
        // it.
        if (auto* cleanable = dynamic_cast<PopUpCleanable*>(popUp.get())) {
            cleanable->clean();
        } else if (Value clean = popUp->get("clean"); clean.isFunction()) {
            clean.call();
        }
        popUp->removeSelf();
    }
    if (s.underlay) {
        s.underlay->removeEventListener("touch", swallow());
        s.underlay->removeEventListener("tap", swallow());
        s.underlay->removeSelf();
    }
    if (s.layer) s.layer->removeSelf();
    // Emptied before the follow-up runs, so that function can open another pop-up without its
    // record being wiped.
    s = OpenPopUp{};
    if (runFunction) runFunction();
}

} // namespace qv
