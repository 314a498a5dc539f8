#pragma once
// The camera of the dish photo ("Screens.ContentPicture.PictureCamera"): frames a display group
// (on the win screen, the dish) on the win tile's backdrop, 300 x 220, with the game's title in
// the bottom-left corner and the win title above the group, saves the frame as a PNG at full
// resolution and puts the group back where it was, all within one event, so the frame is never
// drawn on screen. A file of the same name is written over, and the picture cache forgets it, so
// the next load shows the new picture.

#include "engine/display/Group.hpp"

#include <memory>
#include <string>

namespace game {

class PictureCamera {
public:
    static constexpr double kFrameWidth = 300, kFrameHeight = 220;
    static constexpr double kGroupScale = 0.65;

    /// A new camera (it keeps nothing between pictures).
    static PictureCamera new_() { return {}; }

    struct Picture {
        std::string fileName;
        /// The full path of the folder.
        std::string baseDir;
        bool isFullResolution = true;
        /// Whether the file was written.
        bool written = false;
    };
    /// Photographs `group` into `fileName` ("temp.png" when empty) in `baseDir` (the temporary
    /// folder when empty).
    Picture takePicture(const engine::DisplayObjectPtr& group, std::string fileName = {},
                        std::string baseDir = {});

    /// The frame around the group, at the screen centre; the group moves into it.
    struct Frame {
        engine::GroupPtr frame;
        engine::DisplayObjectPtr group;
        std::weak_ptr<engine::Group> groupParent;
        double groupX = 0, groupY = 0;
    };
    Frame buildFrame(const engine::DisplayObjectPtr& group);
    /// Puts the group back into its parent directly above the parent's first child, at its
    /// position and scale 1, and removes the frame.
    void destroyFrame(Frame& frame);
};

} // namespace game
