#pragma once
// The dish-photo screen ("Screens.ContentPicture.ContentPicture"), pushed above the win screen:
// the photo in a framed box with SAVE (to the photo library), SEND (a mail with the photo
// attached), SHARE (to the player's album on the social network) and a close button. Nothing
// beneath can be touched while it stands.
//
// Opening: touch on the stack is locked, the screen fades in over 200 ms and the box grows over
// 300 ms after 200 ms; then the lock goes and the close action goes in front of the back-key
// listeners (the back key does nothing during the opening). Closing (the close button or the back
// key): the back key stops answering and touch is locked at once, the box shrinks, the screen
// fades out over 200 ms after 150 ms, and then it is popped and touch is free again.
//
// SAVE and SEND give no feedback (a failure is logged). SHARE answers with the alert "Error" /
// "Sorry, we could not post your message..." when the reply carries `isError` or `error`, else
// "Success" / "Message posted!", each with one "OK" button; the alert opens even when the screen
// has closed meanwhile.
//
// Push parameters: pictureFileName, pictureBaseDir (the folder's full path), isFullResolution.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class ContentPicture : public qv::QVContent {
public:
    static constexpr double kBoxWidth = 340, kBoxHeight = 260;
    static constexpr double kPictureWidth = 240, kPictureHeight = 160;

    static std::shared_ptr<ContentPicture> new_(const qv::QVContentStackPtr& stack,
                                                const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentPicture"; }

    static std::string modulePath();
    /// The screen, its stylesheet "ContentPictureStylesheet" and the camera's module.
    static void registerModules(qv::ModuleRegistry& registry);

    /// Stops answering the back key; no longer active.
    void deactivate() override;
    void finish(const engine::Args& args = {}) override;
    /// Closes the screen; `callback` runs once it has left the stack.
    void close(std::function<void()> callback = {});

    void save();
    void send();
    void share();

    engine::TablePtr params;
    engine::GroupPtr box;
    engine::DisplayObjectPtr picture;
    qv::WidgetButtonPtr saveButton, sendButton, shareButton, closeButton;
    engine::Value closeButtonEventClosure;

    /// The picture file's full path.
    std::string picturePath() const;

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();

    std::weak_ptr<qv::QVContentStack> stack_;
    bool backKeyIn_ = false;
};

} // namespace game
