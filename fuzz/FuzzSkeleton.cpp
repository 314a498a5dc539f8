// The skeleton reader on any text: a SkeletonError or skeleton data; what it reads can be posed
// and every animation played through a few frames without a crash.

#include "engine/display/Runtime.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonData.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime runtime;
    std::shared_ptr<const engine::SkeletonData> skeletonData;
    try {
        skeletonData = engine::SkeletonData::fromJson(fuzzsupport::text(data, size));
    } catch (const engine::SkeletonError&) {
        return 0;
    }
    try {
        engine::Skeleton skeleton(skeletonData);
        skeleton.setToSetupPose();
        skeleton.updateWorldTransform();
        engine::AnimationState state(skeletonData);
        int track = 0;
        for (const auto& animation : skeletonData->animations()) {
            state.setAnimation(track++ % 2, animation->name(), track % 2 == 0);
            for (double step : {0.0, 0.1, 0.5, 2.0}) {
                state.update(step);
                state.apply(skeleton);
                skeleton.updateWorldTransform();
            }
        }
    } catch (const engine::SkeletonError&) {
    }
    return 0;
}
