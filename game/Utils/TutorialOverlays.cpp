#include "game/Utils/TutorialOverlays.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>

namespace game {

engine::GroupPtr TutorialBalloon::new_(const Params& params) {
    auto balloon = std::make_shared<engine::Group>();
    auto frame = GeneralStyle::image("tutorialtextbox", "tutorial");
    frame->setPosition(0, 0);
    balloon->insert(frame);
    if (params.width && frame->width() > 0) frame->setXScale(*params.width / frame->width());
    if (params.height && frame->height() > 0) frame->setYScale(*params.height / frame->height());
    if (params.message) {
        // The message stands in the balloon's body, above its tail: the picture's lowest part
        // (a share of its height, at most a fixed height of the picture) is the tail alone.
        const double tail = std::min(frame->height() * kTailShare, kTailMost) * frame->yScale();
        const double width = frame->width() * frame->xScale() - 2 * kTextMargin;
        const double height = frame->height() * frame->yScale() - tail - 2 * kTextMargin;
        auto text = GeneralStyle::text("TutorialText", *params.message, {0, -tail / 2, width});
        // A long message takes a smaller size rather than spilling over the body's edges.
        qv::QVText::shrinkToFit(*text, width, height);
        balloon->insert(text);
    }
    return balloon;
}

void TutorialHandSprite::setSpriteAnimation(const std::string& name) {
    setSequence(name);
    play();
}

std::shared_ptr<TutorialHandSprite> TutorialHand::new_() {
    const engine::TablePtr generalImage = GeneralStyle::imageSpec("", "tutorial");
    const qv::ImageSheetAndInfo sheet = qv::newImageSheet(generalImage->get("imageSheet"), generalImage->get("sheetInfo"));
    const std::vector<int> frames =
        qv::frameIndexesFromImageSheetByFormat(sheet.sheetInfo, "tutorialhand%02d", 1, 2);
    const int open = frames.size() > 0 ? frames[0] : 1;
    const int pressing = frames.size() > 1 ? frames[1] : open;
    auto sequence = [](const char* name, std::vector<int> list) {
        engine::SpriteSequence s;
        s.name = name;
        s.frames = std::move(list);
        s.time = kPassTime;
        s.loopCount = 0;
        return s;
    };
    auto hand = std::make_shared<TutorialHandSprite>(
        sheet.sheet,
        std::vector<engine::SpriteSequence>{sequence("loop", {open, pressing}), sequence("press", {pressing}),
                                            sequence("release", {open})});
    return hand;
}

} // namespace game
