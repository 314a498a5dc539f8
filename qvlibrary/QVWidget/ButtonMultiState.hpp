#pragma once
// One button whose look and behaviour change with a state value. For each state it builds a
// fresh look with that state's builder (a look builder's result: a ButtonGroup with its config
// and no touch handling of its own), drops the previous look, and routes the core's hooks to the
// current look: look hooks are called with the look, action hooks with the multi-state button.
// The touch rectangle and the touch state belong to the multi-state button, so a touch in
// progress survives a state change.
//
// Config: `width`, `height` (touch size), `initialState`, `stateBuilders` (state value ->
// function (button) -> look), `gameObjectCallbacks`, `gameObjectNotifications`.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVWidget/Core/QVButton.hpp"

namespace qv {

class MultiStateButton : public engine::Group, public QVButtonHost, public GameObject {
public:
    std::string_view typeName() const override { return "buttonMultiState"; }
    engine::TablePtr config;
    engine::GroupPtr contentGroup;
    /// The current look (null before the first state).
    ButtonGroupPtr current;
    engine::Value currentState;

    /// Replaces the current look with a fresh look of `state`. A state without a builder, a
    /// builder that gives no look, or a look that has touch handling of its own (a `qvbutton`
    /// field) is an AssertionError.
    void setState(const engine::Value& state);
};

using MultiStateButtonPtr = std::shared_ptr<MultiStateButton>;

struct ButtonMultiState {
    /// A stopped multi-state button showing the look of `initialState`.
    static MultiStateButtonPtr new_(const engine::TablePtr& config);
};

} // namespace qv
