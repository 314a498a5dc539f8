#pragma once
// The stage: the root group of the display tree, owned by the runtime. Its coordinates are content
// units. It forwards touch focus calls to its runtime.

#include "engine/display/Group.hpp"

namespace engine {

class Runtime;

class Stage : public Group {
public:
    explicit Stage(Runtime* runtime) : runtime_(runtime) {}
    std::string_view typeName() const override { return "stage"; }
    Runtime* runtime() const { return runtime_; }

    /// Routes the later phases of touch `touchId` (kAllTouches: every touch) to `object`;
    /// null releases that touch's focus (with kAllTouches: every focus).
    void setFocus(const DisplayObjectPtr& object, int touchId = kAllTouches);

    /// The stage is never moved or anchored: its transform is the identity.
    bool usesAnchor() const override { return false; }

private:
    friend class Runtime;
    Runtime* runtime_;
};

using StagePtr = std::shared_ptr<Stage>;

} // namespace engine
