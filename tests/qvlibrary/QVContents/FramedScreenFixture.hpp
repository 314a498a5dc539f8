#pragma once
// A headless runtime for the framed library screens drawn from a sheet and a tiles sheet (the
// parental gate, the year picker): their two sheet images written as flat PNGs into a fresh
// resource folder, the screen metrics, fresh back-key listeners and native alerts, and a started
// content stack on the stage to push the screen on.

#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"
#include "tests/support/TempDir.hpp"

#include <string>

namespace qvtest {

class FramedScreenFixture : public qvtimetest::HeadlessTime {
protected:
    /// The screen's folder name under qvlibrary/QVAssets/ and its sheet's size.
    FramedScreenFixture(std::string screen, int sheetWidth, int sheetHeight)
        : screen_(std::move(screen)), sheetWidth_(sheetWidth), sheetHeight_(sheetHeight) {}

    void SetUp() override {
        HeadlessTime::SetUp();
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        const std::string folder =
            engine::files::folderPath(engine::files::Folder::Resource) + "/qvlibrary/QVAssets/" + screen_ + "/";
        engine::files::makeDirectories(folder);
        graphicstest::writePng(folder + screen_ + "-sheet.png", sheetWidth_, sheetHeight_,
                               [](int, int) { return 0x808080ffu; });
        graphicstest::writePng(folder + screen_ + "Tiles-sheet.png", 190, 64, [](int, int) { return 0x4040c0ffu; });
        qv::QVScreenDimensions::load(*runtime);
        qv::QVBackKeyListeners::resetShared();
        engine::NativeDialogs::shared().reset();
        qv::QVContentStack::registerModules();
        stack = qv::QVContentStack::new_();
        runtime->stage().insert(stack);
        stack->gameObject_start();
    }
    void TearDown() override {
        stack->gameObject_stop();
        stack->removeSelf();
        stack = nullptr;
        engine::NativeDialogs::shared().reset();
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        HeadlessTime::TearDown();
    }

    testsupport::TempDir temp;
    qv::QVContentStackPtr stack;

private:
    std::string screen_;
    int sheetWidth_, sheetHeight_;
};

} // namespace qvtest
