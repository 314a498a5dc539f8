/*
 * Builds a button that owns the touch handling and swaps an inner look whenever its state changes.
 * A router installed on the touch record finds each hook in the current look's config, so a new
 * look brings new behaviour while the record and its touch stay as they are. The game object
 * features, the content group and the router are set up before the first setState, which uses
 * them.
 */
#include "qvlibrary/QVWidget/ButtonMultiState.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVUtil.hpp"

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

MultiStateButtonPtr ButtonMultiState::new_(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    auto button = std::make_shared<MultiStateButton>();
    button->config = config;
    QVGameObject::addFeaturesTo(Value(button), config->get("gameObjectCallbacks"),
                                config->get("gameObjectNotifications"));
    button->contentGroup = std::make_shared<engine::Group>();
    button->insert(button->contentGroup);

    // The touch record gets a config with only the touch size; the hooks are found by the router
    // instead.
    auto buttonConfig = Table::of({{"width", config->get("width")}, {"height", config->get("height")}});
    QVButton::addFeaturesTo(button, buttonConfig);
    // The button owns the record and the record owns the router, so a firm pointer here would be a
    // cycle.
    std::weak_ptr<MultiStateButton> weak = button;
    button->qvbutton->router = [weak](const std::string& kind, const std::string& name,
                                      const TablePtr& event) {
        auto self = weak.lock();
        if (!self) return Value();
        // This firm copy keeps the look alive while its hook runs, even if the hook changes the
        // state and drops it.
        ButtonGroupPtr look = self->current;
        Value hook = QVButton::hookOf(look ? look->config : nullptr, kind, name);
        if (kind == "graphics") return hook.call1({look ? Value(look) : Value(self), Value(event)});
        return hook.call1({Value(self), Value(event)});
    };
    // A look that is a game object holds this button firmly as its parent: once the button leaves
    // the display for good, that link goes, so the pair does not keep itself alive.
    button->addEventListener("finalize", Value([weak](const Args&) {
                                 auto self = weak.lock();
                                 if (!self || !self->current) return Args{};
                                 // A look that has since gone to another game object parent is
                                 // left alone.
                                 if (auto* look = dynamic_cast<GameObject*>(self->current.get()))
                                     if (look->gameObject_parent() == self.get())
                                         self->gameObject_remove(*look);
                                 return Args{};
                             }));
    button->setState(config->get("initialState"));
    return button;
}

void MultiStateButton::setState(const Value& state) {
    auto keep = std::static_pointer_cast<MultiStateButton>(shared_from_this());
    // Read before the looks are swapped; it picks the new look's first graphics: true gives
    // pressed, false or no value gives released.
    const std::optional<bool> touch = qvbutton ? qvbutton->getTouchState() : std::nullopt;

    if (current) {
        // The move leaves current null until the new look is in place; a hook routed in between
        // falls back to the defaults.
        ButtonGroupPtr old = std::move(current);
        if (auto* gameObject = dynamic_cast<GameObject*>(old.get())) {
            gameObject_remove(*gameObject);
            gameObject->gameObject_stop();
        }
        old->removeSelf();
    }
    // Set before the builder runs, so the builder can already read the new state from the button.
    currentState = state;

    TablePtr builders = config->get("stateBuilders").tableOr();
    Value builder = builders ? builders->get(state) : Value();
    assertThat(builder.isFunction(),
               "ERROR : QVWidget.ButtonMultiState : no state builder for state " + injectiveToString(state));
    Value made = builder.call1({Value(keep)});
    auto look = made.isObject() ? std::dynamic_pointer_cast<ButtonGroup>(made.asObject()) : nullptr;
    assertThat(look != nullptr, "ERROR : QVWidget.ButtonMultiState : button state " +
                                    injectiveToString(state) + " builder gave no button look");
    if (look->qvbutton) {
        // The refused look is released as if it had been shown and removed, which cuts the links
        // between it and its own parts (they would otherwise keep each other alive).
        auto holder = std::make_shared<engine::Group>();
        holder->insert(look);
        look->removeSelf();
        raiseAssertion("ERROR : QVWidget.ButtonMultiState : button state " + injectiveToString(state) +
                       " has a qvbutton field. Did you call i.e. ButtonSkeleton.new() instead of "
                       "ButtonBaseSkeleton.new() ?");
    }
    // This record only carries the config, through which the default pressing and releasing hooks
    // find the look's steady hooks. It gets no touch rectangle.
    look->qvbutton = std::make_shared<QVButtonRecord>();
    look->qvbutton->config = look->config;
    current = look;
    look->buttonMultiState = keep;
    contentGroup->insert(look);

    if (auto* gameObject = dynamic_cast<GameObject*>(look.get())) {
        gameObject_insert(*gameObject);
        // A look whose game object is in any other state, such as one its builder has started, is
        // not started again.
        if (gameObject->gameObjectState() == Value(kStateDead)) gameObject->gameObject_start();
    }
    // The steady hook is called directly and with a null event, so a look's pressed and released
    // hooks must cope without one.
    if (qvbutton && qvbutton->router) {
        qvbutton->router("graphics", touch.value_or(false) ? "pressed" : "released", nullptr);
    }
}

} // namespace qv
