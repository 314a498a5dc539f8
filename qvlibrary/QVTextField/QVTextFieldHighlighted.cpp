/*
 * Wraps the two callbacks in the config and leaves the rest to QVTextField. The start wrapper
 * notes the field's place, hands the field to a popup on the content stack and keeps the native
 * field closed until the popup calls back. The submit wrapper returns the field to its parent,
 * animates it to the noted place and finishes the popup. Both share one LiftState per field.
 */
#include "qvlibrary/QVTextField/QVTextFieldHighlighted.hpp"

#include "qvlibrary/QVTextField/QVTextFieldInputHighlightPopup.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Where the field was before the lift, in its parent's coordinates, and the popup now showing it.
// An empty holder means that there is nothing to bring back.
struct LiftState {
    std::weak_ptr<engine::Group> parent;
    double x = 0, y = 0;
    // Weak: the content stack owns the popup while it shows, and the popup holds the field, whose
    // callbacks hold this state.
    std::weak_ptr<QVTextFieldInputHighlightPopup> holder;
};

} // namespace

QVTextFieldPtr QVTextFieldHighlighted::new_(TablePtr config) {
    if (!config) config = Table::make();
    // The caller's callbacks are read before the same keys are overwritten; read later, each
    // wrapper would find and call itself.
    const Value callerStart = config->get("onStartCallback");
    const Value callerSubmit = config->get("onSubmitCallback");
    auto state = std::make_shared<LiftState>();

    // Returning false lets handleTouch open the native field in place, which happens when the
    // highlight parameters or the content stack are missing. The result of the caller's own
    // callback is ignored.
    config->set("onStartCallback", Value([state, callerStart](const Args& a) -> Args {
                    if (callerStart.isFunction()) callerStart.call(a);
                    auto field = a.empty() ? nullptr : a[0].asObjectOf<QVTextField>();
                    if (!field) return {false};
                    TablePtr highlight = field->textField->get("highlightTextFieldParams").tableOr();
                    if (!highlight) return {false};
                    auto stack = highlight->get("contentStack").asObjectOf<QVContentStack>();
                    if (!stack) return {false};
                    // Must be noted before the push, since the popup takes the field as its child.
                    state->parent = field->parent();
                    state->x = field->x();
                    state->y = field->y();
                    std::weak_ptr<QVTextField> weak = field;
                    auto params = Table::of(
                        {{"textField", Value(std::static_pointer_cast<engine::DisplayObject>(field))},
                         {"highlightTextFieldParams", highlight},
                         {"onStartCallback", Value([weak](const Args&) {
                              if (auto f = weak.lock()) f->addEditableTextField();
                              return Args{};
                          })}});
                    auto popup =
                        stack->pushContentAndStart(QVTextFieldInputHighlightPopup::module(), {params});
                    state->holder = std::dynamic_pointer_cast<QVTextFieldInputHighlightPopup>(popup);
                    // The field only notes that it has a holder: the popup itself (which holds the
                    // field as its child) is kept weakly in `state`, so no cycle outlives it.
                    field->textField->set("textFieldInputHolder", popup ? Value(true) : Value());
                    return {true};
                }));

    config->set(
        "onSubmitCallback", Value([state, callerSubmit](const Args& a) -> Args {
            auto field = a.empty() ? nullptr : a[0].asObjectOf<QVTextField>();
            auto popup = state->holder.lock();
            if (field && popup) {
                // Cleared first, so a repeated submit skips the return and only reaches the
                // caller's callback.
                state->holder.reset();
                field->textField->remove("textFieldInputHolder");
                if (auto parent = state->parent.lock()) {
                    // Changing the parent would make the field jump, so its screen position is
                    // converted into the parent's coordinates. With an unscaled parent at (50,
                    // 200) and the field at (160, 100), it is placed at (110, -100) and glides
                    // home from there.
                    engine::Point at = field->localToContent(0, 0);
                    engine::Point local = parent->contentToLocal(at.x, at.y);
                    parent->insert(field);
                    field->setPosition(local.x, local.y);
                }
                TablePtr highlight = field->textField->get("highlightTextFieldParams").tableOr(Table::make());
                field->transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(field)),
                                    Table::of({{"x", state->x},
                                               {"y", state->y},
                                               {"time", highlight->get("animationTime").numberOr(150)},
                                               {"transition", "outCirc"}}));
                // Comes after the field has been put back under its parent, so that the popup does
                // not end with the field still inside.
                popup->finish();
            }
            if (callerSubmit.isFunction()) callerSubmit.call(a);
            return {};
        }));
    // The wrappers must be in config by now, because QVTextField copies the record and looks its
    // callbacks up in the copy.
    return QVTextField::new_(config);
}

} // namespace qv
