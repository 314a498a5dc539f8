#pragma once
// The blocked-version screen: a framed screen (QVContentFrame) that says the game is outdated and
// offers Update (the app's store page through the store redirector) and, when `canClose`, Later.
// Update opens the store page and, only when the screen can close, leaves with "update"; Later
// and the back key leave with "later"; a screen that cannot close swallows the back key and
// stays. From the moment its box starts to open, every 150 ms it brings its content stack to the
// front of the display. After leaving, with `finishStack` it stops its stack and removes it from
// the display, then calls `callback`(button).
//
// params: callback, finishStack, canClose (absent: false), title, stylesheet. The optional
// configuration module QVContentBlockedVersionConfig may hold title and stylesheet; params win.

#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include <functional>
#include <string>

namespace qv {

class QVContentBlockedVersion : public QVFramedContent {
public:
    static constexpr const char* kDefaultTitle = "This game is outdated,\n please update!";
    static constexpr double kKeepInFrontPeriod = 150;

    /// Module path: <libPath>QVContents.QVContentBlockedVersion.QVContentBlockedVersion.
    static std::string modulePath();
    static void registerModule();
    static engine::TablePtr module();
    /// The default stylesheet (box, title, buttons, positions, scales, backdrop, sound).
    static engine::TablePtr defaultStylesheet();
    /// The frames of the prompt screens' shared sheet (444 x 184).
    static engine::TablePtr feedbackSheetInfo();

    static std::shared_ptr<QVContentBlockedVersion> new_(const QVContentStackPtr& contentStack,
                                                         const engine::TablePtr& params);

    void update();
    void later();
    void onBackKey() override;

    bool canClose = false;
    bool finishStack = false;
    std::function<void(const std::string&)> callback;
    engine::DisplayObjectPtr confirmButton, laterButton, title;

private:
    void onFrameStart() override;
    void onFrameStop() override;
    void leaveWith(const std::string& button);
};

} // namespace qv
