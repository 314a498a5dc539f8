/*
 * Registers placeholder screens under the game's own module paths and logs the parameters of each
 * push. Registration only stores a factory; the log entry is made when the stack builds the
 * content, so pushing one path twice gives two entries in order. A push without parameters is
 * logged as null. The log is shared by the whole program, so tests clear it between runs.
 */
#include "tests/game/Screens/RecordingScreen.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <map>

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

namespace RecordingScreens {

namespace {

std::map<std::string, std::vector<engine::TablePtr>>& log() {
    static std::map<std::string, std::vector<engine::TablePtr>> records;
    return records;
}

} // namespace

void registerStandIn(qv::ModuleRegistry& registry, const std::string& path, const std::string& label) {
    registry.registerModule(path, [path, label](const std::string&) {
        return Value(qv::QVContentStack::contentModule(
            [path, label](const qv::QVContentStackPtr&, const Args& params) -> engine::DisplayObjectPtr {
                auto screen = std::make_shared<RecordingScreen>();
                screen->path = path;
                log()[path].push_back(params.empty() ? nullptr : params[0].tableOr());
                auto text = qv::QVStyle::newText(Table::of(
                    {{"label", label}, {"style", "PopupTitle"}, {"styleSheet", GeneralStylesheet::kModule}}));
                if (text) {
                    text->setPosition(qv::centerX(), qv::centerY());
                    screen->insert(text);
                }
                qv::QVGameObject::addFeaturesTo(*screen);
                return screen;
            }));
    });
}

void registerPackSelection(qv::ModuleRegistry& registry) {
    registerStandIn(registry, paths().packSelectionContentScriptFile, "RecipeBook");
}

void registerEndScreens(qv::ModuleRegistry& registry) {
    registerStandIn(registry, paths().gameOverLevelWinContentScriptFile, "EndGame");
    registerStandIn(registry, paths().gameOverLevelLoseContentScriptFile, "EndGame");
}

const std::vector<engine::TablePtr>& received(const std::string& path) {
    // A path that was not pushed gets an empty list here, not an error. The reference ends with
    // clear(), so copy what must outlast it.
    return log()[path];
}

void clear() {
    log().clear();
}

} // namespace RecordingScreens
} // namespace game
