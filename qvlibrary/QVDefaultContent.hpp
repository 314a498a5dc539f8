#pragma once
// The placeholder content that the content stack builds for a module path that does not load:
// a translucent violet square with the text "ContentStack\nDefault Content" on the screen centre.
// It fades in when started and, when touched, fades out and pops itself; touch is locked on its
// stack (margin 8) during both fades.

#include "qvlibrary/QVContentStack/QVContentStack.hpp"

namespace qv {

class QVDefaultContent : public QVContent {
public:
    /// The content module record {new = function(contentStack) ...}.
    static engine::TablePtr module();
    /// A new placeholder: hidden, fully transparent, at the origin, with its game-object hooks.
    static std::shared_ptr<QVDefaultContent> new_(const QVContentStackPtr& contentStack);

    /// When active: clears `active` and stops listening to touches.
    void deactivate() override;
    /// Deactivates, locks the stack's touch, fades out, then hides, unlocks and pops itself.
    void finish(const engine::Args& args = {}) override;

    engine::RectPtr square;
    engine::DisplayObjectPtr label;

private:
    void onStart(const QVContentStackPtr& contentStack);
    void onStop();
    engine::Value touchListener_;
};

} // namespace qv
