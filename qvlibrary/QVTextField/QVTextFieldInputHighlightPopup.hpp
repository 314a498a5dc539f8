#pragma once
// The popup that lifts a highlighted text field above everything else while the player types: a
// dimmed full-screen background that swallows every touch, with the field moved onto it. A
// content of the content stack.
//
// Start: the stack's touch is locked (margin 8) and the back key locked with the popup's own
// token; a back-key listener that finishes the popup goes on top; the background fades from 1 to
// 0.8 in 160 ms ("backgroundAlpha") and the field moves to its target in `animationTime` or
// 160 ms ("textFieldTransition"). When the move ends, `onStartCallback` runs with the field (it
// opens the native field) and both locks are released; a cancelled move releases them too.
// finish(): the popup fades out in 160 ms ("popupAlpha") under the same locks and then pops (or
// stops) itself.

#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVTextField/QVTextField.hpp"

#include <memory>

namespace qv {

class QVTextFieldInputHighlightPopup : public QVContent {
public:
    std::string_view typeName() const override { return "QVTextFieldInputHighlightPopup"; }

    /// The content module record {new = ...}: new(contentStack, params) with params `textField`
    /// (the field group to lift), `highlightTextFieldParams`, `onStartCallback`,
    /// `gameObjectNotifications`.
    static const engine::TablePtr& module();
    static std::shared_ptr<QVTextFieldInputHighlightPopup> new_(const QVContentStackPtr& contentStack,
                                                                const engine::TablePtr& params);

    void finish(const engine::Args& = {}) override;

    std::weak_ptr<QVContentStack> contentStack;
    engine::RectPtr background;
    QVTextFieldPtr textField;
    engine::TablePtr highlightTextFieldParams;
    engine::Value onStartCallback;
    /// The popup's own token for locking the back key.
    engine::Value backKeyListenerLockTracker;
    engine::Value backKeyListener;

private:
    void onStart(const engine::Args& args);
    void onStop();
    void lock();
    void unlock();
};

} // namespace qv
