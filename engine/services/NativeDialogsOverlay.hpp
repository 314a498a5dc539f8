#pragma once
// The engine's drawing of the native alerts and the busy indicator: display objects in a group
// kept on top of the runtime's stage. The alert on screen (the front of NativeDialogs' queue) is
// a box with its title, message and one button per label over a dimmed screen that takes every
// touch; a tap on a button answers the alert with that button's index. The busy indicator is a
// turning ring of dots over a dimmed screen, also taking every touch.
//
// Listing for tests and the scenario runner: NativeDialogs::pendingAlerts() in
// engine/services/NativeDialogs.hpp; buttonPosition() here gives where a button is drawn.

#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/services/NativeDialogs.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Runtime;

class DialogOverlay {
public:
    /// Draws `dialogs` on `runtime`'s stage until destroyed.
    explicit DialogOverlay(Runtime& runtime, NativeDialogs& dialogs = NativeDialogs::shared());
    ~DialogOverlay();
    DialogOverlay(const DialogOverlay&) = delete;
    DialogOverlay& operator=(const DialogOverlay&) = delete;

    /// Rebuilds the drawing from the dialogs' state (called on every change).
    void refresh();
    const GroupPtr& group() const { return group_; }
    /// The centre of button `index` (1-based) of the alert on screen, in content units.
    std::optional<Point> buttonPosition(int index) const;

private:
    void keepOnTop();

    Runtime& runtime_;
    NativeDialogs& dialogs_;
    GroupPtr group_;
    GroupPtr spinner_;
    Value frameListener_;
    std::vector<Point> buttons_;
};

} // namespace engine
