#pragma once
// The frame shared by the library's modal screens: a content that darkens the whole screen with
// the stylesheet's `background.Default`, pops its `boxGroup` up at the screen centre (fade to 1
// in 200 ms as "alphaTransition"; scale 0.001 -> 1 in 300 ms after 200 ms, easing "outBack", as
// "scaleTransition"), locks the touch of its whole content stack while the box opens, answers the
// back key (the newest screen first), plays the stylesheet's button sound on every button, and
// on leaving shrinks the box (150 ms), fades out (200 ms after 150 ms), leaves its stack with
// pop-or-stop and only then runs what follows.
//
// Drawing order inside the content: touch blocker (margin 8), backdrop, box group. After
// construction the content is invisible at opacity 0 and the box group invisible at scale 0.001.

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <functional>

namespace qv {

/// A text as shown on a prompt: a localisation key gives its text, any other text shows as it is;
/// a value that is no text shows as nothing.
std::string localizedText(const engine::Value& text, const engine::TablePtr& options = nullptr);

/// Shows a text of the screens in black (the engine's text, or a replacement that takes "fillColor").
void blackText(const engine::DisplayObjectPtr& text);

class QVFramedContent : public QVContent {
public:
    /// Where the screens differ in their frame.
    struct FrameStyle {
        bool backKeyIgnoredWhileOpening = false;
        bool openingEndsOnCancel = false;
    };

    static constexpr double kFadeTime = 200, kBoxDelay = 200, kBoxTime = 300;
    static constexpr double kShrinkTime = 150, kFadeOutDelay = 150, kFadeOutTime = 200;
    static constexpr double kTouchMargin = 8;
    static constexpr double kBackdropAlpha = 0.75;

    /// The backdrop entry of a stylesheet: the visible screen's size, black at opacity 0.75.
    static engine::TablePtr defaultBackground();
    /// The button sound entry {sounds = {kSFXButton}} of a stylesheet.
    static engine::TablePtr defaultSound();
    /// The library's folder as a file path ("qvlibrary/").
    static std::string libraryFolder();
    /// The prompt screens' shared sheet "QVAssets/QVContentFeedback/QVContentFeedback-sheet.png".
    static std::string promptSheetFile();
    /// The frames of the prompt screens' shared sheet (444 x 184).
    static engine::TablePtr promptSheetInfo();
    /// The sheet of the file (with the shared sheet's frames unless `info` is given), or null when
    /// the file is missing.
    static engine::ImageSheetPtr loadSheet(const engine::Value& file, const engine::TablePtr& info = nullptr);
    /// A frame of the sheet at the size, or a plain rectangle of that size without the sheet.
    static engine::DisplayObjectPtr sheetPicture(const engine::ImageSheetPtr& sheet, const std::string& frame,
                                                 double width, double height);
    /// A stylesheet given as a table, or as a module path (localised); null for anything else.
    static engine::TablePtr resolveStylesheet(const engine::Value& given);

    engine::GroupPtr boxGroup;
    engine::DisplayObjectPtr background;
    engine::TablePtr buttonSound;
    std::weak_ptr<QVContentStack> contentStack;
    /// True once the box has finished opening, until the screen leaves.
    bool opened = false;

    /// Takes the back-key action out of the listener list; the buttons stop answering.
    void deactivate() override;
    /// A button press: nothing unless the screen is active and open; plays the button sound,
    /// then runs `action`.
    void press(const std::function<void()>& action);
    /// A button of a look {defaultFrame, width, height, fontSize} from the sheet with a black
    /// label, its font lowered until the label fits inside the picture; a release runs `action`
    /// through `press`.
    engine::DisplayObjectPtr newFrameButton(const engine::ImageSheetPtr& sheet, const engine::TablePtr& look,
                                            const std::string& label, std::function<void()> action);

protected:
    /// Builds the blocker, the backdrop and the box group and adds the lifecycle.
    static void buildFrame(const std::shared_ptr<QVFramedContent>& content, const engine::TablePtr& stylesheet,
                           FrameStyle style);
    /// Leaves: deactivates, locks the stack's touch, shrinks and fades, then unlocks, pops or
    /// stops itself and runs `then`.
    void leave(std::function<void()> then);
    virtual void onBackKey() {}
    virtual void onFrameStart() {}
    virtual void onFrameStop() {}

private:
    void startHook(const QVContentStackPtr& stack);
    void stopHook();
    void openingEnded();

    FrameStyle style_;
    engine::Value backKeyListener_;
    bool backKeyLocked_ = false;
};

} // namespace qv
