#pragma once
// Skeleton documents made for the skeleton suites.

#include "engine/core/Json.hpp"
#include "engine/skeleton/AnimationState.hpp"

#include <gtest/gtest.h>
#include <string>

namespace skeletontest {

/// A two-bone arm: root at the origin, bone "arm" at (10, 0) turned 0, with the slot "hand"
/// (blend "add"; attachments "open" at (5, 0) turned 90 and twice as wide, and "fist", regions,
/// and "hitbox", a kind that is not drawn) and the slot "tag" on the root, empty at setup, whose
/// attachment is "label". Animations:
///   "turn" (2 s): arm rotate 0 -> 90 at 1 s (stepped from there) -> 180 at 2 s; translate
///                 (0, 0) -> (40, -20) over 2 s; scale (1, 1) -> (3, 0.5) over 2 s; hand colour
///                 white -> transparent black over 2 s; hand attachment "fist" at 0.5 s and none
///                 at 1.5 s; events "ding" at 0.5 s (defaults) and at 1.5 s (int 7, "late").
///   "wave" (1 s): arm rotate 10 -> 20; events "ding" at 0 s and "_snd/bell" at 1 s.
///   "pose" (0 s): arm rotate 30.
inline std::string armDocument() {
    return R"json({
      "skeleton": {"width": 400, "height": 200},
      "bones": [
        {"name": "root"},
        {"name": "arm", "parent": "root", "x": 10, "length": 50}
      ],
      "slots": [
        {"name": "tag", "bone": "root"},
        {"name": "hand", "bone": "arm", "attachment": "open", "blend": "add"}
      ],
      "skins": {
        "default": {
          "hand": {
            "open": {"x": 5, "rotation": 90, "scaleX": 2, "width": 20, "height": 10},
            "fist": {"width": 8, "height": 8, "name": "pictures/fist"},
            "hitbox": {"type": "box", "width": 4, "height": 4}
          },
          "tag": {"label": {"width": 30, "height": 12}}
        }
      },
      "events": {
        "ding": {"int": 3, "float": 0.5, "string": "first"},
        "_snd/bell": {"string": "startSound"}
      },
      "animations": {
        "turn": {
          "bones": {
            "arm": {
              "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"},
                         {"time": 2, "angle": 180}],
              "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 40, "y": -20}],
              "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 0.5}]
            }
          },
          "slots": {
            "hand": {
              "color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "00000000"}],
              "attachment": [{"time": 0.5, "name": "fist"}, {"time": 1.5, "name": null}]
            }
          },
          "events": [{"time": 1.5, "name": "ding", "int": 7, "string": "late"},
                     {"time": 0.5, "name": "ding"}]
        },
        "wave": {
          "bones": {"arm": {"rotate": [{"time": 0, "angle": 10}, {"time": 1, "angle": 20}]}},
          "events": [{"time": 0, "name": "ding"}, {"time": 1, "name": "_snd/bell"}]
        },
        "pose": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 30}]}}}
      }
    })json";
}

inline engine::SkeletonDataPtr armData(double scale = 1) {
    return engine::SkeletonData::fromJson(armDocument(), scale);
}

} // namespace skeletontest
