/*
 * Checks the old transition wrapper, which puts its own functions into the program-wide
 * engine::transitionFunctions() table when it is loaded and takes them out in uninstall(). The
 * fixture registers the module without loading it, so each test decides when the replacements take
 * effect, mostly through load(). moveBox() calls whatever the table holds at that moment: the
 * wrapper after load(), the engine's own function after uninstall(). The tests then look at two
 * separate stores: the wrapper's list of tracked transitions, and the entries which an object with
 * the mix-in keeps by name or position.
 */
#include "qvlibrary/old/QVTransition-v1.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::TransitionHandle;
using engine::TransitionHandlePtr;
using engine::Value;
using qv::QVTransitionv1;

namespace {

/// A display group with its own transitions, as the mix-in expects.
class Owner : public engine::Group, public qv::TransitionControls {};

// Holds what a transition needs to run (a runtime and a rectangle) next to a module registry and
// loader of its own. The wrapper's state is static and outlives the fixture, so TearDown has to
// undo it.
class QVTransitionv1Test : public ::testing::Test {
protected:
    void SetUp() override {
        qv::setRequireConfigTable(nullptr);
        QVTransitionv1::registerModule(modules);
        box = engine::newRect(nullptr, 0, 0, 10, 10);
    }
    void TearDown() override {
        // The replaced functions, the require redirects and the QV global are program-wide, so
        // whatever stayed behind would be in force in the next test.
        QVTransitionv1::uninstall();
        qv::setRequireConfigTable(nullptr);
        qv::setGlobal("QV", Value());
    }

    /// Loads the wrapper as a game would, through its versioned name.
    void load() { ASSERT_TRUE(loader.require("QVTransition-v1").isObject()); }

    /// A transition of the box's x to 100 over 100 ms, through the program-wide functions.
    Value moveBox(Value add = {}) {
        // A nil add is left off the argument list altogether, so the wrapper sees two arguments
        // instead of three; an explicit false does reach it as a third.
        Args args{Value(box), Value(Table::of({{"x", 100}, {"time", 100}}))};
        if (!add.isNil()) args.push_back(add);
        return engine::transitionFunctions().to(args);
    }

    // False both for a transition that has ended and for a value that is no transition at all.
    static bool active(const Value& transition) {
        auto handle = transition.asObjectOf<TransitionHandle>();
        return handle && handle->isActive();
    }

    // Members are built in this order and destroyed in reverse: modules has to exist before loader
    // is built from it, and box goes before runtime.
    engine::Runtime runtime;
    qv::ModuleRegistry modules;
    qv::QVRequire loader{modules};
    engine::RectPtr box;
};

TEST_F(QVTransitionv1Test, LoadsByItsVersionedNameOrThroughARedirectAndKeepsTheEngineOperationsUnderQVOld) {
    struct Case {
        const char* what;
        const char* request;
        TablePtr redirects;
    };
    const Case cases[] = {
        {"versioned name", "qvlibrary.QVTransition-v1", nullptr},
        {"redirected current name", "QVTransition", Table::of({{"QVTransition", "QVTransition-v1"}})},
    };
    for (const auto& c : cases) {
        // A null table clears the redirects. In the second case the request without a version
        // becomes "QVTransition-v1", so both cases must end at the same module name.
        qv::setRequireConfigTable(c.redirects);
        auto module = loader.require(c.request).asObjectOf<qv::LibraryModule>();
        ASSERT_TRUE(module) << c.what;
        EXPECT_EQ(module->moduleName(), qv::kQVTransitionv1ModuleName) << c.what;
    }
    EXPECT_TRUE(QVTransitionv1::installed());

    TablePtr old = qv::getGlobal("QV").asTable()->get("old").tableOr();
    ASSERT_TRUE(old) << "QV and QV.old are created when missing";
    for (const char* key : {"transitionTo", "transitionFrom", "transitionDissolve", "transitionCancel"})
        EXPECT_TRUE(old->get(key).isFunction()) << key;
    Value untracked = old->get("transitionTo").call1({Value(box), Value(Table::of({{"x", 50}, {"time", 100}}))});
    EXPECT_TRUE(active(untracked));
    EXPECT_TRUE(QVTransitionv1::trackedTransitions().empty()) << "the engine's own operation tracks nothing";
}

// The optional third argument decides on tracking: left out or true tracks, while false and even a
// truthy string such as "yes" do not.
TEST_F(QVTransitionv1Test, CancelWithNothingIsHarmlessAndCancelAllReachesOnlyTrackedTransitions) {
    load();
    struct Case {
        const char* what;
        Value add;
        bool tracked;
    };
    const Case cases[] = {
        {"add absent", Value(), true},
        {"add true", Value(true), true},
        {"add false", Value(false), false},
        {"add another value", Value("yes"), false},
    };
    std::vector<Value> started;
    for (const auto& c : cases)
        started.push_back(moveBox(c.add));
    // Dissolve and from are called without an add argument, so they are expected to be tracked
    // like the first case.
    Value faded = engine::transitionFunctions().dissolve({Value(box), Value(engine::newRect(nullptr, 0, 0, 5, 5)),
                                                          Value(100), Value(0)});
    Value fromValues =
        engine::transitionFunctions().from({Value(box), Value(Table::of({{"y", 30}, {"time", 100}}))});
    Value current = Value(qv::QVTransition::to(Value(box), Table::of({{"rotation", 90}, {"time", 100}})));

    // The result is the number of transitions cancelled. The wrapper turns a nil argument into
    // "cancel nothing", where the engine's own function takes it as "cancel all".
    EXPECT_EQ(engine::transitionFunctions().cancel(Value()), Value(0.0));
    for (const auto& t : started)
        EXPECT_TRUE(active(t)) << "cancel with nothing cancels nothing";

    QVTransitionv1::cancelAll();
    // started has one entry per case in the same order, so the index pairs each transition with
    // its expectation.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(active(started[i]), !cases[i].tracked) << cases[i].what;
    EXPECT_FALSE(active(faded)) << "a dissolve is tracked";
    EXPECT_FALSE(active(fromValues)) << "a transition from values is tracked";
    EXPECT_FALSE(active(current)) << "the current QVTransition goes through the replacements";
    // Five are the two tracked moves (add absent and add true), the dissolve, the move from values
    // and the one started through the current module.
    EXPECT_EQ(QVTransitionv1::trackedTransitions().size(), 5u) << "cancelling leaves the list as it is";
}

TEST_F(QVTransitionv1Test, TheTrackedListHoldsEndedTransitionsWeakly) {
    load();
    // The returned handle is dropped here on purpose; the next one is kept in a variable, which is
    // the difference under test.
    moveBox();
    Value kept = moveBox();
    // 200 ms is past the 100 ms duration, so both transitions have ended, yet the one still
    // referred to stays in the list.
    runtime.advance(200);
    EXPECT_EQ(QVTransitionv1::trackedTransitions(), std::vector<Value>{kept})
        << "an ended transition nothing refers to drops out";
}

TEST_F(QVTransitionv1Test, ObjectsStoreTransitionsByNameOrPositionAndReplaceWhatANameHolds) {
    load();
    auto owner = std::make_shared<Owner>();
    // The mix-in comes before the first startTransition, since it gives the object the slots in
    // which transitions are stored.
    QVTransitionv1::addTransitionControlsToTable(*owner);

    Value t1 = moveBox(), t2 = moveBox();
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, "fade", t1), Value("fade"));
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, "fade", t2), Value("fade"));
    EXPECT_FALSE(active(t1)) << "the first is cancelled when the second is stored";
    EXPECT_TRUE(active(t2));

    Value t3 = moveBox(), t4 = moveBox();
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, Value(7), t3), Value(7));
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, Value(7), t4), Value(7)) << "a number is a name";
    EXPECT_FALSE(active(t3));

    Value t5 = moveBox(), t6 = moveBox();
    // Without a name the transition goes to the next position, counted from 1. The entries "fade"
    // and 7 do not shift this count.
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, t5), Value(1));
    EXPECT_EQ(QVTransitionv1::startTransition(*owner, t6), Value(2));
    EXPECT_TRUE(active(t5)) << "storing by position replaces nothing";

    QVTransitionv1::cancelTransition(*owner, Value("missing")); // nothing happens
    // Cancelling one entry also removes it, so the lookup below finds nothing;
    // cancelAllTransitions() leaves entries in place.
    QVTransitionv1::cancelTransition(*owner, Value(1));
    EXPECT_FALSE(active(t5));
    EXPECT_FALSE(owner->transition(Value(1)));
}

TEST_F(QVTransitionv1Test, CancelAllTransitionsKeepsTheEntriesAndALaterCancelReachesTheEngineAgain) {
    load();
    auto owner = std::make_shared<Owner>();
    Value mixin = qv::getGlobal("addTransitionControlsToTable");
    ASSERT_TRUE(mixin.isFunction()) << "the mix-in is published program-wide";
    mixin.call({Value(std::static_pointer_cast<engine::Object>(owner))});
    ASSERT_TRUE(owner->hasTransitionSlots());

    std::vector<Value> cancelled;
    // The wrapper's cancel is copied first, so that the recording function can pass each call on
    // and transitions still really end.
    auto tracking = engine::transitionFunctions().cancel;
    engine::transitionFunctions().cancel = [&cancelled, tracking](const Value& what) {
        cancelled.push_back(what);
        return tracking(what);
    };
    Value fade = moveBox();
    QVTransitionv1::startTransition(*owner, "fade", fade);
    QVTransitionv1::cancelAllTransitions(*owner);
    EXPECT_FALSE(active(fade));
    EXPECT_EQ(owner->transition(Value("fade")), fade.asObjectOf<TransitionHandle>()) << "the entry stays";
    QVTransitionv1::cancelTransition(*owner, Value("fade"));
    // The first entry comes from cancelAllTransitions(), the second from cancelTransition(), which
    // asks again although the transition has already ended.
    EXPECT_EQ(cancelled, (std::vector<Value>{fade, fade})) << "cancelled again through the engine";
    EXPECT_FALSE(owner->transition(Value("fade")));
    // The recording function refers to the local vector, so it has to leave the program-wide table
    // before the vector goes out of scope.
    engine::transitionFunctions().cancel = tracking;
}

TEST_F(QVTransitionv1Test, UninstallGivesTheEngineItsOwnFunctionsBack) {
    load();
    QVTransitionv1::uninstall();
    // Started after uninstall(), so the engine's own function runs it and the tracked list stays
    // empty.
    Value running = moveBox();
    EXPECT_EQ(engine::transitionFunctions().cancel(Value()), Value(1.0)) << "nil cancels all again";
    EXPECT_FALSE(active(running));
    EXPECT_TRUE(QVTransitionv1::trackedTransitions().empty());
}

} // namespace
