#pragma once
// A stand-in for the library's loading content, registered under its module path until the
// real one is: it locks touch over the whole screen on itself (margin 8) and, once started,
// waits `loadingTime` ms (5000 when absent; false: for ever) on a timer of its own, then
// deactivates, pops itself with pop-or-stop and calls `callback`(). It shows nothing else.
// (`loadExtraContent` keeps the real content's rhythm: it gives up the running task's turn once.)

#include "qvlibrary/QVContentStack/QVContentStack.hpp"

namespace qv {

class QVContentLoadingStandIn : public QVContent {
public:
    static constexpr double kDefaultLoadingTime = 5000;
    /// The content module record {new = function(contentStack, params) ...}.
    static engine::TablePtr module();
    static std::shared_ptr<QVContentLoadingStandIn> new_(const QVContentStackPtr& contentStack,
                                                         const engine::TablePtr& params);
    void deactivate() override { active = false; }
    /// Builds the extra content and then the loading animation, giving up the running task's
    /// turn in between when called from a task of the cooperative scheduler. The stand-in shows
    /// neither; it records the call.
    void loadExtraContent(bool withAnimation);
    bool extraContentLoaded = false;

    engine::TablePtr params;

private:
    void onStart(const QVContentStackPtr& contentStack);
    void onStop() { deactivate(); }
};

} // namespace qv
