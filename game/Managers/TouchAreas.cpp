#include "game/Managers/TouchAreas.hpp"

#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <memory>
#include <set>

namespace game {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

double touchId(const TablePtr& event) {
    return event ? event->get("id").numberOr(0) : 0;
}

} // namespace

engine::GroupPtr TouchAreas::create(const std::vector<TouchArea>& areas) {
    auto group = std::make_shared<engine::Group>();
    auto passed = std::make_shared<std::set<double>>();
    auto blocker = engine::newRect(group.get(), qv::centerX(), qv::centerY(), qv::screenWidth(), qv::screenHeight());
    blocker->setAlpha(0);
    blocker->setHitTestable(true);
    auto swallow = Value([passed](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        return Args{Value(passed->count(touchId(event)) == 0)};
    });
    blocker->addEventListener("touch", swallow);
    blocker->addEventListener("tap", swallow);
    for (const TouchArea& area : areas) {
        auto open = engine::newRect(group.get(), area.x, area.y, area.width, area.height);
        open->setAlpha(0);
        open->setHitTestable(true);
        const Value listener = area.touchListener;
        open->addEventListener("touch", Value([passed, listener](const Args& args) {
                                   if (listener.isFunction()) return Args{listener.call1(args)};
                                   const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                                   if (event && event->get("phase") == Value("began")) passed->insert(touchId(event));
                                   return Args{Value(false)};
                               }));
    }
    return group;
}

} // namespace game
