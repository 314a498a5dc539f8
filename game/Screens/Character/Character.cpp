#include "game/Screens/Character/Character.hpp"

#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

qv::QVSkeletonPtr Character::new_() {
    TablePtr config = SkeletonSheets::mascotConfig();
    // An expression that completes hands over to the idle loop; the loop's own completions do nothing.
    Value backToIdle([](const Args& args) {
        auto mascot = args.empty() ? nullptr : args[0].asObjectOf<qv::QVSkeleton>();
        if (mascot) mascot->setAnimationByName(kIdle, true);
        return Args{};
    });
    config->set("animationStates",
                Table::of({{"idle", Table::of({{"animations", Table::list({kIdle})}})},
                           {"anim", Table::of({{"animations", Table::list({kHappy, kBlink, kAngry, kShy})},
                                               {"onComplete", backToIdle}})},
                           // An expression shows over the idle loop while it plays.
                           {"zIndex", Table::list({"anim", "idle"})}}));
    config->set("mixes", Table::make());
    config->set("customAttachmentConfigs", Table::make());
    config->set("gameObject",
                Table::of({{"callbacks", Table::make()},
                           {"notifications", Table::of({{"pause", "kPauseObjects"},
                                                        {"resume", "kResumeObjects"},
                                                        {"stop", "kStopObjects"}})}}));
    return qv::QVSkeleton::new_(config);
}

void Character::placeAt(qv::QVSkeleton& mascot, Corner corner, std::optional<double> lowestTop) {
    // The pictures of the slots exist once the pose has been laid out; a mascot placed right after
    // it was made has had no frame yet.
    mascot.updateWorldTransform();
    const auto& group = mascot.group();
    const engine::Bounds bounds = group->localBounds();
    const double width = bounds.width();
    const double height = bounds.height();
    const double x = corner == Corner::BottomLeft ? qv::screenLeft() + width / 2 : qv::screenRight() - width / 2;
    double y = qv::screenBottom() + 0.2 * height;
    if (lowestTop && y - height / 2 < *lowestTop) y = *lowestTop + height / 2;
    // The group's origin is the skeleton's root, not the middle of its pictures.
    group->setPosition(x - (bounds.xMin + bounds.xMax) / 2, y - (bounds.yMin + bounds.yMax) / 2);
}

void Character::registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kModulePath, [](const std::string&) {
        return Value(Table::of({{"new", Value([](const Args&) { return Args{Value(Character::new_())}; })}}));
    });
}

} // namespace game
