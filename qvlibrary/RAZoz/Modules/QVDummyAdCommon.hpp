#pragma once
// What the library's stand-in ad networks share: the address their ads open, the 44 x 44 close
// button and the full-screen ad view.
//
// A full-screen ad view is a hidden display group with game-object features over a mid-grey
// rectangle that covers the visible screen and takes every touch, with the close button at the
// top-right corner. Starting it shows it in front of everything and puts its close operation at
// the top of the shared back-key stack; stopping it removes it and takes the back-key listener out.

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qv {

/// The maker's home page that the stand-in ads open: the ads configuration's "dummyAdsHomePage"
/// when it is a text, else kDummyAdsHomePage.
inline constexpr const char* kDummyAdsHomePage = "https://pottlebrook.example/";
std::string dummyAdsHomePage();

/// Opens the home page in the system browser.
void openDummyAdsHomePage();

/// A touch listener that takes every touch and runs `onEnded` at the end of one.
engine::Value takeTouches(std::function<void()> onEnded);

/// A black text of the system font, centred at (x, y).
engine::TextPtr newDummyAdText(engine::Group& parent, const std::string& text, double fontSize, double x, double y,
                               double width = 0);

class DummyAdView : public engine::Group, public GameObject {
public:
    std::string_view typeName() const override { return "dummyAd"; }
    /// Stops the game object (which removes the view).
    void close() { gameObject_stop(); }

    /// The background rectangle and the close button (null before build).
    const engine::DisplayObjectPtr& background() const { return background_; }
    const engine::DisplayObjectPtr& closeButton() const { return closeButton_; }

    /// Builds the background and the close button, installs the game-object features with the
    /// given hooks run after the view's own start and stop steps, and inserts the view, hidden,
    /// into the stage. `onBackgroundTouchEnded` runs at the end of a touch on the background.
    static void build(const std::shared_ptr<DummyAdView>& view, std::function<void()> onBackgroundTouchEnded,
                      std::function<void()> onStarted, std::function<void()> onStopped);

private:
    engine::DisplayObjectPtr background_, closeButton_;
    engine::Value backKeyListener_;
};

} // namespace qv
