#pragma once
// Placeholder skeleton files for the wrapper's tests, written into a test's resource folder.

#include "engine/core/Json.hpp"
#include "engine/core/Value.hpp"
#include "tests/support/TempDir.hpp"

#include <string>

namespace qvskeletontest {

using engine::Table;
using engine::TablePtr;
using engine::Value;

/// An animation that moves bone "b" to x and keeps it there for `seconds`.
inline TablePtr moveTo(double x, double seconds = 1, TablePtr events = nullptr) {
    auto keys = Table::list({Value(Table::of({{"time", 0}, {"x", x}, {"y", 0}})),
                             Value(Table::of({{"time", seconds}, {"x", x}, {"y", 0}}))});
    auto animation = Table::of({{"bones", Table::of({{"b", Table::of({{"translate", keys}})}})}});
    if (events) animation->set("events", events);
    return animation;
}

inline TablePtr eventKey(double time, const std::string& name, const std::string& text) {
    return Table::of({{"time", time}, {"name", name}, {"string", text}});
}

/// A skeleton of 400 x 200 (file units) with a bone "b", a slot "box" showing "_group/box" and a
/// slot "bt" showing nothing until set ("_bt/ok"), a slot "fx" for emitters and images, the button
/// animations and a few others.
inline std::string skeletonJson() {
    auto skins = Table::of(
        {{"default",
          Table::of(
              {{"box",
                Table::of({{"box", Table::of({{"name", "_group/box"}, {"width", 40}, {"height", 40}})}})},
               {"bt", Table::of({{"ok", Table::of({{"name", "_bt/ok"}, {"width", 40}, {"height", 40}})},
                                 {"bad", Table::of({{"name", "_bt/bad"}})}})},
               {"fx", Table::of({{"em", Table::of({{"name", "_em/smoke"}})},
                                 {"none", Table::of({{"name", "_img/none"}})},
                                 {"gone", Table::of({{"name", "_img/gone"}})}})}})}});
    auto events =
        Table::of({{"_snd/ding", Table::make()}, {"plain", Table::make()}, {"_em/smoke", Table::make()}});
    auto animations = Table::of(
        {{"moveA", moveTo(10)},
         {"moveB", moveTo(20)},
         {"moveC", moveTo(30)},
         {"ding", moveTo(1, 0.5, Table::list({Value(eventKey(0.1, "_snd/ding", "startOnceSound"))}))},
         {"hush", moveTo(1, 0.5, Table::list({Value(eventKey(0.1, "_snd/ding", "stopSound"))}))},
         {"note", moveTo(1, 0.5, Table::list({Value(eventKey(0.1, "plain", "hello"))}))},
         {"puff", moveTo(1, 0.5, Table::list({Value(eventKey(0.1, "_em/smoke", "startEmitter"))}))},
         {"pressing", moveTo(1, 0.2)},
         {"pressed", moveTo(2, 0.2)},
         {"releasing", moveTo(3, 0.2)},
         {"released", moveTo(4, 0.2)}});
    auto file = Table::of(
        {{"skeleton", Table::of({{"width", 400}, {"height", 200}})},
         {"bones", Table::list({Value(Table::of({{"name", "root"}})),
                                Value(Table::of({{"name", "b"}, {"parent", "root"}}))})},
         {"slots", Table::list({Value(Table::of({{"name", "box"}, {"bone", "b"}, {"attachment", "box"}})),
                                Value(Table::of({{"name", "bt"}, {"bone", "b"}})),
                                Value(Table::of({{"name", "fx"}, {"bone", "b"}}))})},
         {"skins", skins},
         {"events", events},
         {"animations", animations}});
    return engine::json::encode(Value(file)).value();
}

inline void writeSkeleton(const testsupport::TempDir& temp, const std::string& name) {
    testsupport::writeFile(temp.path() / "res" / name, skeletonJson());
}

} // namespace qvskeletontest
