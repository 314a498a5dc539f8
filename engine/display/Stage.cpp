/*
 * Passes touch focus requests to the runtime, or ignores them without one.
 */
#include "engine/display/Stage.hpp"

#include "engine/display/Runtime.hpp"

namespace engine {

void Stage::setFocus(const DisplayObjectPtr& object, int touchId) {
    if (runtime_) runtime_->setFocus(object, touchId);
}

} // namespace engine
