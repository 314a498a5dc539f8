#pragma once
// The title screen, the game's first screen ("Screens.ContentHome.ContentHome"). Until the title
// screen proper exists this stands in for it: the title "Pottlebrook" and a "Play" button whose
// tap answers "Let's cook!", arriving behind a fade from black.

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <memory>
#include <string>

namespace game {

class ContentHome : public qv::QVContent {
public:
    static std::shared_ptr<ContentHome> new_(const qv::QVContentStackPtr& stack);
    std::string_view typeName() const override { return "ContentHome"; }

    static std::string homeContentScriptFile();
    static void registerModule(qv::ModuleRegistry& registry);

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop() { active = false; }
};

} // namespace game
