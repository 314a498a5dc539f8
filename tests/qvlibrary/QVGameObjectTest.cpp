/*
 * Checks the life cycle that addFeaturesTo gives an object: it is dead, alive or paused, and
 * operations or notification signals move it between these states. Most tests build objects with
 * make(), whose hooks write into one shared journal, so the order of calls across parents and
 * children can be compared along with the final state. Further tests cover how children follow
 * their parent, how timers and transitions freeze and end, and which arguments are refused.
 * Journals are often cleared after the preparation, so that the comparison covers just the step
 * under test.
 */
#include "qvlibrary/QVGameObject.hpp"

#include "QVTimeTestSupport.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::GameObject;
using qv::GameObjectRecord;
using qv::QVGameObject;
using qv::QVNotification;

namespace {

using Record = std::shared_ptr<GameObjectRecord>;

class QVGameObjectTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        // Each test has its own centre, so objects registered by make() cannot hear signals from
        // another test.
        centre = QVNotification::new_();
    }

    // A game object whose four hooks write "name.hook(state|args)" into the journal.
    Record make(const std::string& name, bool withSignals = true) {
        auto object = std::make_shared<GameObjectRecord>();
        auto callbacks = Table::make();
        for (const char* hook : {"onStart", "onStop", "onPause", "onResume"}) {
            std::string label = name + "." + hook;
            // The label is captured by value because it is a local of the loop, while the hook
            // runs long after make() has returned.
            callbacks->set(hook, Value([this, label](const Args& a) -> Args {
                               // A hook receives the object itself first and the arguments of the
                               // operation after it.
                               auto* self = dynamic_cast<GameObject*>(a[0].asObject().get());
                               // The state is read while the hook runs, so the entry shows the
                               // state at that moment. Starting a with 1 and "x" gives
                               // "a.onStart(kStateDead|1|x)".
                               std::string entry = label + "(" + self->gameObjectState().toString();
                               for (std::size_t i = 1; i < a.size(); ++i)
                                   entry += "|" + a[i].toString();
                               journal.push_back(entry + ")");
                               // The reaction runs after the entry is written, so whatever it
                               // triggers comes later in the journal than the hook that caused it.
                               auto react = reactions.find(label);
                               if (react != reactions.end()) react->second();
                               return {};
                           }));
        }
        auto notifications = Table::make();
        // Without signals the object moves just by direct calls or through its parent, which lets
        // a test tell the two routes apart.
        if (withSignals) {
            notifications->set("pause", qv::kPauseGameObjects);
            notifications->set("resume", qv::kResumeGameObjects);
            notifications->set("stop", qv::kStopGameObjects);
            notifications->set("notificationsObserver", Value(centre));
        }
        QVGameObject::addFeaturesTo(Value(object), Value(callbacks), Value(notifications));
        return object;
    }

    static std::string state(const Record& r) { return r->gameObjectState().asString(); }

    std::shared_ptr<QVNotification> centre;
    // Shared by all objects of a test, in the order in which their hooks ran.
    std::vector<std::string> journal;
    // Extra work for a hook, keyed like the journal labels, for example "a.onStart". It is looked
    // up at each call, so a test may fill it in after make().
    std::map<std::string, std::function<void()>> reactions;
};

TEST_F(QVGameObjectTest, StartsDeadAndRunsTheRoutinesWithTheOperationsArguments) {
    auto a = make("a");
    EXPECT_EQ(state(a), "kStateDead");
    a->gameObject_start({1, "x"});
    a->gameObject_pause();
    a->gameObject_resume({true});
    a->gameObject_stop({7});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.onStart(kStateDead|1|x)", "a.onPause(kStateAlive)",
                                        "a.onResume(kStatePaused|true)", "a.onStop(kStateAlive|7)"}));
    EXPECT_EQ(state(a), "kStateDead");
    // Dead is not final: a stopped object can be started again.
    a->gameObject_start();
    EXPECT_EQ(state(a), "kStateAlive");
}

TEST_F(QVGameObjectTest, InputsTheTableDoesNotListAreIgnored) {
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        std::string input;
        std::string stateAfter;
    };
    // Each row brings a new object into a state with its setup, then gives it an input that has no
    // effect there. Neither a hook call nor a change of state may follow.
    const Case cases[] = {
        {"start alive", {"start"}, "start", "kStateAlive"},
        {"pause dead", {}, "pause", "kStateDead"},
        {"pause paused", {"start", "pause"}, "pause", "kStatePaused"},
        {"resume alive", {"start"}, "resume", "kStateAlive"},
        {"resume dead", {}, "resume", "kStateDead"},
        {"stop dead", {}, "stop", "kStateDead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = make("o");
        auto run = [&](const std::string& op) {
            if (op == "start") o->gameObject_start();
            if (op == "pause") o->gameObject_pause();
            if (op == "resume") o->gameObject_resume();
            if (op == "stop") o->gameObject_stop();
        };
        for (const auto& op : c.setup)
            run(op);
        // Removes the entries of the setup, so that an empty journal speaks for the input alone.
        journal.clear();
        run(c.input);
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(state(o), c.stateAfter);
    }
}

TEST_F(QVGameObjectTest, StoppingAPausedObjectResumesThenStopsAndLeavesItDeaf) {
    auto a = make("a");
    a->gameObject_start();
    a->gameObject_pause();
    journal.clear();
    a->gameObject_stop({"why"});
    // A paused object is never stopped directly: it gets onResume first, then onStop. Both hooks
    // see kStatePaused, because the state changes after the whole step, and both receive the
    // argument of the stop.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.onResume(kStatePaused|why)", "a.onStop(kStatePaused|why)"}));
    journal.clear();
    // Once dead, the object ignores all three signals, the stop signal included.
    for (const char* signal : {qv::kPauseGameObjects, qv::kResumeGameObjects, qv::kStopGameObjects})
        centre->notify(Value(signal));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(state(a), "kStateDead");
}

TEST_F(QVGameObjectTest, SignalsFollowTheState) {
    auto a = make("a");
    a->gameObject_start();
    journal.clear();
    // A resume signal means nothing to an alive object, so the journal stays empty.
    centre->notify(Value(qv::kResumeGameObjects));
    EXPECT_TRUE(journal.empty());
    centre->notify(Value(qv::kPauseGameObjects), {"menu", 2});
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onPause(kStateAlive|menu|2)"}));
    // A repeated pause finds the object already paused and adds no second entry.
    centre->notify(Value(qv::kPauseGameObjects));
    EXPECT_EQ(journal.size(), 1u);
    centre->notify(Value(qv::kResumeGameObjects));
    EXPECT_EQ(journal.back(), "a.onResume(kStatePaused)");
    centre->notify(Value(qv::kStopGameObjects), {"bye"});
    EXPECT_EQ(journal.back(), "a.onStop(kStateAlive|bye)");
    EXPECT_EQ(state(a), "kStateDead");
}

TEST_F(QVGameObjectTest, PauseSignalPausesEveryAliveObjectAndItsChildrensTimers) {
    auto a = make("a");
    auto b = make("b");
    // Made without signals, so the child can pause here just because its parent does.
    auto child = make("child", false);
    // Inserted while both are dead; starting the parent then brings the child to life, before its
    // timer is created.
    a->gameObject_insert(*child);
    a->gameObject_start();
    b->gameObject_start();
    int fired = 0;
    child->startTimer(Value("t"), 1000, Value([&](const Args&) -> Args {
                          ++fired;
                          return {};
                      }));
    advanceTo(400);
    journal.clear();
    centre->notify(Value(qv::kPauseGameObjects));
    EXPECT_EQ(state(a), "kStatePaused");
    EXPECT_EQ(state(b), "kStatePaused");
    EXPECT_EQ(state(child), "kStatePaused");
    // Going down: the children first, then the object's own hook.
    auto at = [&](const std::string& entry) {
        // A missing entry yields the size of the journal. The second comparison below therefore
        // proves that the parent's entry exists, and with the first one that the child's does too.
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    EXPECT_LT(at("child.onPause(kStateAlive)"), at("a.onPause(kStateAlive)"));
    EXPECT_LT(at("a.onPause(kStateAlive)"), static_cast<long>(journal.size()));
    // The timer was paused at 400 with 600 of its 1000 left. Resumed at 5000 it is due at 5600, so
    // it is silent at 5590 and fires by 5600.
    advanceTo(5000);
    EXPECT_EQ(fired, 0);
    centre->notify(Value(qv::kResumeGameObjects));
    advanceTo(5590);
    EXPECT_EQ(fired, 0);
    advanceTo(5600);
    EXPECT_EQ(fired, 1);
}

TEST_F(QVGameObjectTest, StateInsideTheHooksIsTheStateBeingLeft) {
    auto a = make("a");
    a->gameObject_start();
    a->gameObject_stop();
    // The new state is set after the hook, so onStart still reads dead and onStop still reads
    // alive. Code in a hook must not expect the state it is moving to.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onStart(kStateDead)", "a.onStop(kStateAlive)"}));
}

TEST_F(QVGameObjectTest, StopInsideOnStartWaitsForTheStartToFinish) {
    auto a = make("a");
    auto child = make("child");
    a->gameObject_insert(*child);
    // The stop is requested while the start is under way. It returns at once and is carried out
    // when the start, children included, is complete.
    reactions["a.onStart"] = [&] {
        a->gameObject_stop();
        journal.push_back("stop requested");
    };
    a->gameObject_start();
    // The order differs by direction: starting runs the parent's hook before the child's, stopping
    // runs the child's first.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onStart(kStateDead)", "stop requested",
                                                 "child.onStart(kStateDead)", "child.onStop(kStateAlive)",
                                                 "a.onStop(kStateAlive)"}));
    EXPECT_EQ(state(a), "kStateDead");
}

TEST_F(QVGameObjectTest, InsertingSyncsTheChildToTheParentsState) {
    struct Case {
        const char* name;
        std::vector<std::string> parentOps, childOps;
        std::vector<std::string> expected;
        std::string childState;
    };
    // The child is led to the parent's state by the same steps it would take by itself. A dead
    // child entering a paused parent is started and then paused; a paused child entering a dead
    // parent is resumed and then stopped. Equal states cause no hook call.
    const Case cases[] = {
        {"dead child into paused parent",
         {"start", "pause"},
         {},
         {"c.onStart(kStateDead)", "c.onPause(kStateAlive)"},
         "kStatePaused"},
        {"alive child into paused parent",
         {"start", "pause"},
         {"start"},
         {"c.onPause(kStateAlive)"},
         "kStatePaused"},
        {"paused child into paused parent", {"start", "pause"}, {"start", "pause"}, {}, "kStatePaused"},
        {"dead child into alive parent", {"start"}, {}, {"c.onStart(kStateDead)"}, "kStateAlive"},
        {"paused child into alive parent",
         {"start"},
         {"start", "pause"},
         {"c.onResume(kStatePaused)"},
         "kStateAlive"},
        {"alive child into alive parent", {"start"}, {"start"}, {}, "kStateAlive"},
        {"paused child into dead parent",
         {},
         {"start", "pause"},
         {"c.onResume(kStatePaused)", "c.onStop(kStatePaused)"},
         "kStateDead"},
        {"dead child into dead parent", {}, {}, {}, "kStateDead"},
    };
    auto run = [](const Record& o, const std::string& op) {
        if (op == "start") o->gameObject_start();
        if (op == "pause") o->gameObject_pause();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = make("p");
        auto child = make("c");
        for (const auto& op : c.parentOps)
            run(p, op);
        for (const auto& op : c.childOps)
            run(child, op);
        // Both objects wrote entries while being prepared; just those caused by the insertion
        // count.
        journal.clear();
        p->gameObject_insert(*child);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(state(child), c.childState);
        // The link to the parent is set in every case, also when there was nothing to synchronise.
        EXPECT_EQ(child->gameObject_parent(), p.get());
    }
}

TEST_F(QVGameObjectTest, ChildInsertedInsideOnStartIsStartedOnceByTheLoop) {
    auto p = make("p");
    auto child = make("c");
    // While its onStart runs, the parent still counts as dead, so the insertion finds two dead
    // objects and starts nothing. The loop over the children comes after the hook and starts the
    // child, once.
    reactions["p.onStart"] = [&] { p->gameObject_insert(*child); };
    p->gameObject_start();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.onStart(kStateDead)", "c.onStart(kStateDead)"}));
}

TEST_F(QVGameObjectTest, ChildrenAddedDuringTheLoopAreReachedOnce) {
    auto p = make("p");
    auto first = make("first");
    auto late = make("late");
    p->gameObject_insert(*first);
    reactions["first.onStart"] = [&] {
        // With noAutoSync the insertion itself leaves the child alone, so its start can come from
        // nowhere but the loop that is already running. That loop must cope with a set that grows
        // under it.
        p->gameObject_insert(*late, Value(Table::of({{"noAutoSync", true}})));
    };
    p->gameObject_start();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.onStart(kStateDead)", "first.onStart(kStateDead)",
                                                 "late.onStart(kStateDead)"}));
}

TEST_F(QVGameObjectTest, NoAutoSyncKeepsTheChildsStateUntilTheParentsNextOperation) {
    auto p = make("p");
    auto child = make("c");
    p->gameObject_start();
    journal.clear();
    p->gameObject_insert(*child, Value(Table::of({{"noAutoSync", true}})));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(state(child), "kStateDead");
    p->gameObject_pause();
    EXPECT_EQ(state(child), "kStateDead"); // pausing a dead child does nothing
    // Resume and stop pass over the dead child just as the pause did. The parent's next start is
    // the first operation that applies to it, and from then on the two are in step.
    p->gameObject_resume();
    p->gameObject_stop();
    p->gameObject_start();
    EXPECT_EQ(state(child), "kStateAlive");
}

TEST_F(QVGameObjectTest, RemovedChildKeepsRunningAndNoLongerFollows) {
    auto p = make("p");
    auto child = make("c");
    p->gameObject_insert(*child);
    p->gameObject_start();
    p->gameObject_remove(*child);
    // Removal cuts the link on both sides but does not stop the child, which stays alive while its
    // former parent pauses.
    EXPECT_EQ(child->gameObject_parent(), nullptr);
    p->gameObject_pause();
    EXPECT_EQ(state(child), "kStateAlive");
    EXPECT_TRUE(p->gameObject_children().empty());
}

TEST_F(QVGameObjectTest, ChildThatNothingElseHoldsLeavesTheSet) {
    auto p = make("p");
    {
        // The parent does not own its children: this is the one strong reference, and the child is
        // destroyed at the end of the block. The parent must then neither list it nor try to start
        // it.
        auto child = make("c");
        p->gameObject_insert(*child);
        EXPECT_EQ(p->gameObject_children().size(), 1u);
    }
    EXPECT_TRUE(p->gameObject_children().empty());
    journal.clear();
    p->gameObject_start();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.onStart(kStateDead)"}));
}

TEST_F(QVGameObjectTest, InsertingIntoAnotherParentMovesTheChild) {
    auto p1 = make("p1");
    auto p2 = make("p2");
    auto child = make("c");
    p1->gameObject_insert(*child);
    // A child has one parent at a time, so the second insertion also takes it out of the first
    // parent's set.
    p2->gameObject_insert(*child);
    EXPECT_TRUE(p1->gameObject_children().empty());
    EXPECT_EQ(child->gameObject_parent(), p2.get());
    child->gameObject_removeSelf();
    EXPECT_TRUE(p2->gameObject_children().empty());
}

TEST_F(QVGameObjectTest, RemovingWithoutALinkOnlyWarns) {
    auto p = make("p");
    auto stranger = make("s");
    // Neither call has a link to undo; they print a warning and carry on, so a caller need not
    // check first.
    p->gameObject_remove(*stranger);
    stranger->gameObject_removeSelf();
    EXPECT_TRUE(printedLine("WARNING : QVGameObject : remove - no such child"));
    EXPECT_TRUE(printedLine("WARNING : QVGameObject : removeSelf - no parent"));
}

TEST_F(QVGameObjectTest, TeardownStandsForAMissingStopSignal) {
    // Built without make(), because no stop signal may be configured. With just a teardown name
    // given, that signal does the work of a stop. The hooks left out are optional.
    auto o = std::make_shared<GameObjectRecord>();
    int stops = 0;
    QVGameObject::addFeaturesTo(
        Value(o), Value(Table::of({{"onStop", Value([&](const Args&) -> Args {
                                        ++stops;
                                        return {};
                                    })}})),
        Value(Table::of({{"teardown", "kTeardown"}, {"notificationsObserver", Value(centre)}})));
    o->gameObject_start();
    centre->notify(Value("kTeardown"));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(o->gameObjectState(), Value("kStateDead"));
}

TEST_F(QVGameObjectTest, TheSharedCentreIsUsedWhenNoneIsGiven) {
    auto o = std::make_shared<GameObjectRecord>();
    // No observer is passed, so the object listens to the program's shared centre instead of the
    // one made for this test.
    QVGameObject::addFeaturesTo(*o, {}, qv::GameObjectNotifications::gameObjects());
    o->gameObject_start();
    QVNotification::shared().notify(Value(qv::kPauseGameObjects));
    EXPECT_EQ(o->gameObjectState(), Value("kStatePaused"));
    // The shared centre outlives the test, so the object is stopped before it ends and no longer
    // listens.
    o->gameObject_stop();
    EXPECT_EQ(o->gameObject_notificationsObserver, QVNotification::sharedPtr());
}

TEST_F(QVGameObjectTest, RegistrationsDoNotKeepTheObjectAlive) {
    std::weak_ptr<GameObjectRecord> weak;
    {
        auto o = make("o");
        // Started, so that the object is registered for signals when its last strong reference
        // goes.
        o->gameObject_start();
        weak = o;
    }
    // A strong reference held by the centre would keep the object alive here. The notification
    // that follows must pass over the vanished listener without trouble.
    EXPECT_TRUE(weak.expired());
    EXPECT_NO_THROW(centre->notify(Value(qv::kPauseGameObjects)));
}

TEST_F(QVGameObjectTest, StopEndsTimersAndTransitionsAndPauseFreezesThem) {
    auto o = make("o");
    auto r = std::make_shared<engine::Rect>(10, 10);
    o->gameObject_start();
    int fired = 0, cancels = 0;
    o->startTimer(100, Value([&](const Args&) -> Args {
                      ++fired;
                      return {};
                  }));
    o->transitionTo(Value(r),
                    Table::of({{"x", 100}, {"time", 1000}, {"onCancel", Value([&](const Args&) -> Args {
                                                                ++cancels;
                                                                return {};
                                                            })}}),
                    Value("move"));
    // At 50 both are half done or less: the timer has 50 of its 100 left, the transition 950 of
    // its 1000.
    advanceTo(50);
    o->gameObject_pause();
    // Remembered at the pause; the rectangle must not move from here again, neither while paused
    // nor after the stop.
    const double x = r->x();
    advanceTo(1000);
    EXPECT_DOUBLE_EQ(r->x(), x);
    EXPECT_EQ(fired, 0);
    // Resumed at 1000, they would be due at 1050 and 1950. The stop follows at once, so the timer
    // is dropped and the transition reports its cancellation, once.
    o->gameObject_resume();
    o->gameObject_stop();
    EXPECT_EQ(cancels, 1);
    // Far beyond both due times, so anything still running would show.
    advanceTo(3000);
    EXPECT_EQ(fired, 0);
    EXPECT_DOUBLE_EQ(r->x(), x);
}

TEST_F(QVGameObjectTest, HookErrorsReachTheCaller) {
    auto o = std::make_shared<GameObjectRecord>();
    QVGameObject::addFeaturesTo(Value(o), Value(Table::of({{"onStart", Value([](const Args&) -> Args {
                                                                throw std::runtime_error("boom");
                                                            })}})));
    // The operation does not swallow an exception thrown by a hook; it reaches whoever called the
    // start.
    EXPECT_THROW(o->gameObject_start(), std::runtime_error);
}

TEST_F(QVGameObjectTest, AddFeaturesToRejectsWhatItCannotExtend) {
    auto o = std::make_shared<GameObjectRecord>();
    struct Case {
        Value object, callbacks, notifications;
        std::string message;
    };
    // A number and a string stand for objects that cannot be extended; the other rows pass a valid
    // object with a wrong callbacks or notifications argument. The message quotes the refused
    // value, which is why whole texts are compared.
    const Case cases[] = {
        {Value(5), {}, {}, "ERROR : QVGameObject : addFeaturesTo - trying to extend non-table object 5"},
        {Value("menu"),
         {},
         {},
         "ERROR : QVGameObject : addFeaturesTo - trying to extend non-table object menu"},
        {Value(o),
         Value(3),
         {},
         "ERROR : QVGameObject : addFeaturesTo - argument 'callbacks' expected nil or table, got type number "
         "value 3 "
         "instead."},
        {Value(o),
         {},
         Value("kPause"),
         "ERROR : QVGameObject : addFeaturesTo - argument 'notifications' expected nil or table, got type "
         "string value "
         "kPause instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            QVGameObject::addFeaturesTo(c.object, c.callbacks, c.notifications);
            // Reached when the call raised nothing, so a missing assertion fails the test instead
            // of passing unnoticed.
            ADD_FAILURE() << "no assertion";
        } catch (const qv::AssertionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The refused calls left the object usable: it can still be extended, with both optional
    // arguments omitted, and the call returns the object it was given.
    EXPECT_EQ(QVGameObject::addFeaturesTo(Value(o)), Value(o));
    EXPECT_EQ(o->gameObjectState(), Value("kStateDead"));
}

TEST_F(QVGameObjectTest, DisplayGroupsCanBeGameObjects) {
    class Screen : public engine::Group, public GameObject {};
    auto screen = std::make_shared<Screen>();
    QVGameObject::addFeaturesTo(Value(screen));
    screen->gameObject_start();
    EXPECT_EQ(screen->gameObjectState(), Value("kStateAlive"));
    // GameObject is the second base here, yet the machine must point back to this very object.
    EXPECT_EQ(screen->gameObject_machine.owner, screen.get());
}

} // namespace
