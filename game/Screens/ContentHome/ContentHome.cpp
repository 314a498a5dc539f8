#include "game/Screens/ContentHome/ContentHome.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

std::string ContentHome::homeContentScriptFile() {
    return game::paths().screensPath + "ContentHome.ContentHome";
}

std::shared_ptr<ContentHome> ContentHome::new_(const qv::QVContentStackPtr&) {
    auto home = std::make_shared<ContentHome>();
    const double cx = qv::centerX(), cy = qv::centerY();

    auto background = engine::newRect(home.get(), cx, cy, qv::screenWidth(), qv::screenHeight());
    background->setName("background");
    background->setFillColor(engine::Color{0.98f, 0.92f, 0.80f, 1});

    engine::TextOptions title;
    title.text = "Pottlebrook";
    title.x = cx;
    title.y = cy - 70;
    title.font = engine::kSystemFontBold;
    title.fontSize = 40;
    title.align = engine::TextAlign::Center;
    auto titleText = engine::newText(home.get(), title);
    titleText->setName("title");
    titleText->setFillColor(engine::Color{0.40f, 0.22f, 0.10f, 1});

    auto button = engine::newRoundedRect(home.get(), cx, cy + 40, 160, 56, 12);
    button->setName("playButton");
    button->setFillColor(engine::Color{0.20f, 0.55f, 0.25f, 1});

    engine::TextOptions play;
    play.text = "Play";
    play.x = cx;
    play.y = cy + 40;
    play.font = engine::kSystemFontBold;
    play.fontSize = 26;
    play.align = engine::TextAlign::Center;
    auto playText = engine::newText(home.get(), play);
    playText->setName("playLabel");
    playText->setFillColor(engine::Color{1, 1, 1, 1});

    std::weak_ptr<ContentHome> weak = home;
    button->addEventListener("tap", Value([weak, cx, cy](const Args&) {
                                 auto self = weak.lock();
                                 if (!self) return Args{Value(true)};
                                 for (const auto& child : self->children())
                                     if (child->name() == "status") return Args{Value(true)};
                                 engine::TextOptions status;
                                 status.text = "Let's cook!";
                                 status.x = cx;
                                 status.y = cy + 100;
                                 status.fontSize = 24;
                                 status.align = engine::TextAlign::Center;
                                 auto text = engine::newText(self.get(), status);
                                 text->setName("status");
                                 text->setFillColor(engine::Color{0.40f, 0.22f, 0.10f, 1});
                                 return Args{Value(true)};
                             }));
    home->setAlpha(0);
    qv::addContentLifecycle<ContentHome>(home, &ContentHome::onStart, &ContentHome::onStop);
    return home;
}

void ContentHome::onStart(const qv::QVContentStackPtr& stack) {
    active = true;
    if (!stack) {
        setAlpha(1);
        return;
    }
    std::weak_ptr<ContentHome> weak = std::static_pointer_cast<ContentHome>(shared_from_this());
    stack->pushContentAndStart(Value(ContentFade::fadeFromBlackContentScriptFile()),
                               {Value(Table::of({{"fadeOutTime", 200}, {"onFadeIn", Value([weak](const Args&) {
                                                                               if (auto self = weak.lock())
                                                                                   self->setAlpha(1);
                                                                               return Args{};
                                                                           })}}))});
}

void ContentHome::registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(homeContentScriptFile(), [](const std::string&) {
        return Value(qv::QVContentStack::contentModule(
            [](const qv::QVContentStackPtr& stack, const Args&) -> engine::DisplayObjectPtr {
                return ContentHome::new_(stack);
            }));
    });
}

} // namespace game
