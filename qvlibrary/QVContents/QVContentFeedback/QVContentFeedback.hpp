#pragma once
// The feedback chooser: what callers push to ask for feedback. It builds, in its own place, the
// screening screen (the default) or the rating screen, as the remote tag table
// "QVFeedbackConfig" (read once per run) says: `targetContent` "QVContentScreening" or
// "QVContentRating"; any other name (the chooser's own included) gives the screening screen and
// an error hit, as does a field of another form. With `disableCustomStylesheet` the caller's
// stylesheet is dropped; for the rating screen the stylesheet becomes that of the first star
// action aimed at the rating screen, or none.

#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <string>

namespace qv {

struct QVContentFeedback {
    static std::string modulePath();
    /// Registers the chooser, the screening screen, the rating screen and the dialogues they open.
    static void registerModules();
    static engine::DisplayObjectPtr new_(const QVContentStackPtr& contentStack, const engine::TablePtr& params);
    static void forgetRemoteConfig();
};

} // namespace qv
