#pragma once
// One modal pop-up above everything else, without the content stack: openPopUp loads a pop-up
// module by its module path, lays a half-transparent white underlay over the screen that swallows
// every touch and tap, and puts the object the module builds on top; closePopUp removes all of it
// and runs an optional follow-up.
//
// A pop-up module's value is a record with `new`, a function of the parameters that gives a
// display object. The object may carry `clean`: a PopUpCleanable, or a function value under the
// field "clean"; closePopUp runs it before removing the object.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <functional>

namespace qv {

/// A pop-up object with its own clean-up.
class PopUpCleanable {
public:
    virtual ~PopUpCleanable() = default;
    virtual void clean() = 0;
};

struct QVPopUp {
    /// Opens the pop-up built by the module at `name` with `params`. Only one pop-up can be open:
    /// one still open is closed first (its clean runs), so no layer is ever left behind.
    static void openPopUp(const std::string& name, const engine::TablePtr& params = nullptr);
    /// Closes the open pop-up (clean, then removal of the pop-up, the underlay and the layer);
    /// then runs `runFunction` when given.
    static void closePopUp(const std::function<void()>& runFunction = {});

    static engine::DisplayObjectPtr popUp();
    static engine::RectPtr underlay();
    static engine::GroupPtr layer();
};

} // namespace qv
