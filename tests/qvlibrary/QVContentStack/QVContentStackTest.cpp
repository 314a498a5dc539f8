/*
 * Checks the order, lifecycle, loading, placeholder and resize behaviour of a content stack by
 * driving a real one on a headless runtime. The fixture puts a started stack on the stage, and its
 * helpers push test contents whose start and stop hooks write into a shared journal. A test acts
 * on the stack, moves the runtime's clock or screen size where timing or layout matters, then
 * compares the names from the bottom up and the journal with what it expects. The module registry,
 * device settings and shared stack outlive a single test, so whatever a test changes there has to
 * be put back.
 */
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include "engine/services/Device.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"
#include "qvlibrary/QVDefaultContent.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVInternals/ContentStackSingleton.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentStack;
using qv::QVContentStackPtr;

namespace {

/// A content that writes "name.start(args)" and "name.stop(args)" into a journal. After a
/// resize it is rebuilt when `rebuilds` is set (and it is active), taking over `turnedTo`;
/// otherwise it counts the times it was asked to lay itself out again.
class TestContent : public qv::QVContent {
public:
    std::string name;
    bool rebuilds = false;
    int turnedTo = 0;
    int layouts = 0;
    bool rebuildsOnResize() const override { return rebuilds; }
    void takeOverFrom(qv::QVContent& replaced) override {
        // A replaced content of another type is ignored, which leaves `turnedTo` at 0.
        if (auto* old = dynamic_cast<TestContent*>(&replaced)) turnedTo = old->turnedTo;
    }
    void layOutAgain() override { ++layouts; }
};

// Pushing and starting are separate steps here: `push` leaves the journal empty, `pushAndStart`
// adds a start entry. The contents' hooks hold a pointer to this fixture, so they must not be
// called once it is gone.
class QVContentStackTest : public qvtimetest::HeadlessTime {
protected:
    // The base set-up comes first because the stage belongs to `runtime`. The stack is started as
    // well as created, since a new stack is in the dead state and refuses auto-pop marks.
    void SetUp() override {
        HeadlessTime::SetUp();
        stack = QVContentStack::new_();
        runtime->stage().insert(stack);
        stack->gameObject_start();
    }
    // Clean-up of the shared state runs before the base tear-down. Paths left in the shared
    // registry would still resolve in later tests, and a simulator flag left on would change how
    // their loading pushes behave.
    void TearDown() override {
        stack.reset();
        for (const auto& name : registered) {
            qv::unrequire(name);
            qv::ModuleRegistry::shared().unregisterModule(name);
        }
        setSimulator(false);
        HeadlessTime::TearDown();
    }
    // Copies the current settings and changes one field, so the other settings survive. The reload
    // has to follow `configure`, otherwise it would run against the old flag.
    static void setSimulator(bool on) {
        auto settings = engine::device::settings();
        settings.simulator = on;
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }

    /// A content module whose contents are named by their first param (or `fallbackName`).
    TablePtr module(const std::string& fallbackName = "content") {
        // The builder gets the parameter list given to the push call, so `push("A")` builds a
        // content named "A", while a push without parameters falls back to `fallbackName`.
        return QVContentStack::contentModule(
            [this, fallbackName](const QVContentStackPtr&, const Args& params) {
                auto content = std::make_shared<TestContent>();
                content->name = params.empty() ? fallbackName : params[0].toString();
                // Named "keep..." it stays through a resize; any other is rebuilt.
                content->rebuilds = content->name.rfind("keep", 0) != 0;
                std::string label = content->name;
                // The label is copied when the content is built, so changing `name` later does not
                // alter the journal. `what` is kept as a bare pointer, which is fine for string
                // literals but not for a temporary string.
                auto hook = [this, label](const char* what) {
                    return Value([this, label, what](const Args& a) {
                        std::string entry = label + "." + what + "(";
                        // Argument 0 is skipped. From 1 on, an object is written as "stack"
                        // whatever it is, and other values as text, so starting "A" records
                        // "A.start(stack,A)". An entry therefore shows that an object was passed,
                        // not which one.
                        for (std::size_t i = 1; i < a.size(); ++i) {
                            if (i > 1) entry += ",";
                            entry += a[i].isObject() ? "stack" : a[i].toString();
                        }
                        journal.push_back(entry + ")");
                        return Args{};
                    });
                };
                qv::GameObjectCallbacks callbacks;
                callbacks.onStart = hook("start");
                callbacks.onStop = hook("stop");
                qv::QVGameObject::addFeaturesTo(*content, callbacks);
                return content;
            });
    }
    // The loader hands out the same table whenever it is asked. The path is noted so that
    // `TearDown` can remove it; registering directly with the registry would skip that.
    void registerModule(const std::string& path, const TablePtr& value) {
        qv::ModuleRegistry::shared().registerModule(path,
                                                    [value](const std::string&) { return Value(value); });
        registered.push_back(path);
    }
    // Passes a freshly made module table rather than a path, so the content has no path on the
    // stack.
    DisplayObjectPtr push(const std::string& name) {
        return stack->pushContent(Value(module()), {Value(name)});
    }
    // The name serves twice: it builds the content and is then handed to its start hook after the
    // stack.
    DisplayObjectPtr pushAndStart(const std::string& name) {
        return stack->pushContentAndStart(Value(module()), {Value(name)});
    }
    // Lists from position 1, the bottom, up to the top. A content that is not a `TestContent`,
    // such as a placeholder, appears under its type name, so a comparison fails readably instead
    // of crashing.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (int i = 1; i <= stack->getAmountContents(); ++i) {
            auto content = std::dynamic_pointer_cast<TestContent>(stack->peekContent(i));
            result.push_back(content ? content->name : stack->peekContent(i)->typeName().data());
        }
        return result;
    }
    // The content must be a non-null game object, because the result of the cast is used directly.
    static std::string state(const DisplayObjectPtr& content) {
        return std::dynamic_pointer_cast<qv::GameObject>(content)->gameObjectState().asString();
    }

    QVContentStackPtr stack;
    // Grows through the whole test; tests clear it when only later calls matter.
    std::vector<std::string> journal;
    std::vector<std::string> registered;
};

TEST_F(QVContentStackTest, PushPositions) {
    push("A");
    push("B");
    // Positions of zero or less count back from one past the top. With two contents, -1 means 3 -
    // 1 = 2, so X takes position 2 and B moves up to 3.
    auto x = stack->pushContentAtIndex(-1, Value(module()), {Value("X")});
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "X", "B"}));
    stack->pushContentAtIndex(1, Value(module()), {Value("Y")});
    EXPECT_EQ(names(), (std::vector<std::string>{"Y", "A", "X", "B"}));
    stack->pushUnderContent(x, Value(module()), {Value("Z")});
    EXPECT_EQ(names(), (std::vector<std::string>{"Y", "A", "Z", "X", "B"}));
    // Z took X's old position 3 and pushed X up to 4.
    EXPECT_EQ(stack->getIndexOfContent(x), std::optional<int>(4));
    EXPECT_EQ(stack->getAmountContents(), 5);
    // A content that is not on the stack pushes nothing.
    auto stranger = std::make_shared<TestContent>();
    EXPECT_FALSE(stack->pushUnderContent(stranger, Value(module()), {Value("W")}));
    EXPECT_EQ(stack->getAmountContents(), 5);
    auto current = std::dynamic_pointer_cast<qv::QVContent>(x);
    EXPECT_EQ(current->currentContentStack.lock(), stack);
    // Pushing builds without starting.
    EXPECT_TRUE(journal.empty());
}

TEST_F(QVContentStackTest, PushUnderAndStartAndPopAtAPosition) {
    auto a = pushAndStart("A");
    // B is started although it lies under the running A; being covered does not hold back a start.
    auto b = stack->pushUnderContentAndStart(a, Value(module()), {Value("B")});
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(state(b), "kStateAlive");
    // Position 1 is the bottom, so B is stopped and removed while A keeps running, with no entry
    // for A in the journal.
    EXPECT_EQ(stack->popContentAtIndex(1), b);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_EQ(journal, (std::vector<std::string>{"A.start(stack,A)", "B.start(stack,B)", "B.stop(stack)"}));
}

TEST_F(QVContentStackTest, PeekPositions) {
    EXPECT_FALSE(stack->peekContent());
    auto only = push("A");
    EXPECT_FALSE(stack->peekContent(-2));
    EXPECT_EQ(stack->peekContent(), only);
    // Peeking treats 0 as the top, unlike popping by index, where 0 points past it. With one
    // content, -1 also reaches it, while -2 and 2 fall outside and give null.
    EXPECT_EQ(stack->peekContent(0), only);
    EXPECT_EQ(stack->peekContent(-1), only);
    EXPECT_EQ(stack->peekContent(1), only);
    EXPECT_FALSE(stack->peekContent(2));
}

TEST_F(QVContentStackTest, PoppingEmptyStacksAndAbsentPositions) {
    // An empty stack only prints a warning and returns null, whereas an absent position on a
    // filled stack throws, as checked below.
    EXPECT_FALSE(stack->popContent());
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        "WARNING : QVContentStack : attempting to popContent on an empty contentStack ."),
              printed.end());
    push("A");
    push("B");
    try {
        // With two contents, 0 resolves to 2 + 1 = 3, which is the index named in the message.
        // `FAIL` catches the case where nothing is thrown.
        stack->popContentAtIndex(0);
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(),
                     "WARNING : QVContentStack : popContentAtIndex : there is no content at index 3 .");
    }
    EXPECT_EQ(stack->getAmountContents(), 2);
}

TEST_F(QVContentStackTest, StartAndPopHandTheStackAndArgumentsOn) {
    auto a = pushAndStart("A");
    EXPECT_EQ(state(a), "kStateAlive");
    auto popped = stack->popContent({Value("why")});
    EXPECT_EQ(popped, a);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.start(stack,A)", "A.stop(stack,why)"}));
    // The popped content stays alive through the test's own pointer, but it has lost both its
    // display parent and its link to the stack.
    EXPECT_FALSE(a->parent());
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVContent>(a)->currentContentStack.expired());
}

TEST_F(QVContentStackTest, PopOrStopStopsACoveredContentAndPopsItWithTheContentAbove) {
    auto a = pushAndStart("A");
    auto b = pushAndStart("B");
    auto c = pushAndStart("C");
    journal.clear();
    // B is covered by C, so it is stopped at once but keeps its place and is marked. Popping C
    // then removes B too, without a second stop entry for B.
    EXPECT_EQ(stack->popOrStopContent(b), b);
    EXPECT_EQ(state(b), "kStateDead");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(stack->willAutoPop(b));
    EXPECT_EQ(stack->popContent(), c);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_EQ(stack->peekContent(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.stop(stack)", "C.stop(stack)"}));
    // The top itself pops at once.
    EXPECT_EQ(stack->popOrStopContent(a), a);
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(QVContentStackTest, MarkedContentsOnTopOfEachOtherAllPopTogether) {
    pushAndStart("A");
    auto b = pushAndStart("B");
    auto c = pushAndStart("C");
    pushAndStart("D");
    stack->popOrStopContent(b);
    stack->popOrStopContent(c);
    // Popping D uncovers the marked C, whose removal uncovers the marked B. The chain ends at A,
    // which has no mark.
    stack->popContent();
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
}

TEST_F(QVContentStackTest, MarksNeedAStartedStack) {
    auto idle = QVContentStack::new_();
    auto content = idle->pushContent(Value(module()), {Value("A")});
    idle->pushContent(Value(module()), {Value("B")});
    // Marks can be set only while the stack is started, so both calls throw here.
    EXPECT_THROW(idle->setWillPopContent(content), qv::AssertionError);
    EXPECT_THROW(idle->popOrStopContent(content), qv::AssertionError);
    EXPECT_FALSE(idle->hasAutoPopMarks());
    idle->gameObject_start();
    // True straight after the start although nothing has been marked: it tells that marks can be
    // kept, not that one exists. Stopping ends that and also empties the stack, including contents
    // that were never started.
    EXPECT_TRUE(idle->hasAutoPopMarks());
    idle->gameObject_stop();
    EXPECT_FALSE(idle->hasAutoPopMarks());
    EXPECT_TRUE(idle->isEmpty());
}

TEST_F(QVContentStackTest, StoppingTheStackStopsEveryContentTopDown) {
    pushAndStart("A");
    pushAndStart("B");
    journal.clear();
    // The stop arguments are passed on to the contents, after the stack itself.
    stack->gameObject_stop({Value("bye")});
    EXPECT_EQ(journal, (std::vector<std::string>{"B.stop(stack,bye)", "A.stop(stack,bye)"}));
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(QVContentStackTest, PathsAndThePlaceholderContent) {
    registerModule("Screens.ContentTest", module("path-built"));
    // No parameters are given, so the name can come only from the module registered under this
    // path. That proves the lookup worked.
    auto byPath = stack->pushContent(Value("Screens.ContentTest"));
    EXPECT_EQ(std::dynamic_pointer_cast<TestContent>(byPath)->name, "path-built");
    EXPECT_EQ(stack->getPathOfContent(byPath), Value("Screens.ContentTest"));
    auto byValue = stack->pushContent(Value(module()));
    EXPECT_TRUE(stack->getPathOfContent(byValue).isNil());

    // The path recorded is the placeholder's own, not the one asked for, so a caller can tell that
    // the lookup fell back.
    auto placeholder = stack->pushContent(Value("Screens.DoesNotExist"));
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVDefaultContent>(placeholder));
    EXPECT_EQ(stack->getPathOfContent(placeholder), Value("qvlibrary.QVDefaultContent"));
    // Neither a path nor a module builds the placeholder as well.
    auto fromNumber = stack->pushContent(Value(42));
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVDefaultContent>(fromNumber));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_DOUBLE_EQ(placeholder->alpha(), 0);
}

TEST_F(QVContentStackTest, TouchingThePlaceholderFadesItOutAndPopsIt) {
    auto placeholder =
        std::dynamic_pointer_cast<qv::QVDefaultContent>(stack->pushContentAndStart(Value("nowhere")));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->active);
    // The stack is locked against touches during the fade-in, and 600 ms is enough for the fade to
    // finish and release the lock.
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_TRUE(placeholder->isVisible());
    runtime->advance(600);
    EXPECT_DOUBLE_EQ(placeholder->alpha(), 1);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));

    // The touch makes the placeholder inactive and locks the stack at once, but the pop waits for
    // the fade-out. The second touch therefore must not start another closing run, and the stack
    // ends empty and unlocked.
    runtime->injectTouch("began", 160, 240);
    EXPECT_FALSE(placeholder->active);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    // A second touch meets the lock.
    runtime->injectTouch("began", 160, 240);
    runtime->advance(600);
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_FALSE(placeholder->isVisible());
}

TEST_F(QVContentStackTest, PushWithLoadingOnADevice) {
    std::vector<std::string> order;
    auto loading = Table::of({{"loadingTime", 1000}, {"callback", Value([&](const Args&) {
                                                          order.push_back("callback");
                                                          return Args{};
                                                      })}});
    // Until the loading time is over, the stack holds the loading content instead of the requested
    // one.
    stack->pushContentAndStartWithConfigurableLoading(loading, Value(module()), {Value("Title")});
    ASSERT_EQ(stack->getAmountContents(), 1);
    auto shown = std::dynamic_pointer_cast<qv::QVContentLoading>(stack->peekContent());
    ASSERT_TRUE(shown);
    EXPECT_EQ(stack->getPathOfContent(shown),
              Value("qvlibrary.QVContents.QVContentLoading.QVContentLoading"));
    // The loading content got a copy whose callback is the completion step.
    EXPECT_NE(shown->params, loading);
    EXPECT_EQ(shown->params->get("loadingTime"), Value(1000));
    // 900 ms stays short of the 1000 ms asked for, and 200 more passes it. Only then does the
    // caller's callback run and "Title" replace the loading content.
    runtime->advance(900);
    EXPECT_TRUE(order.empty());
    runtime->advance(200);
    EXPECT_EQ(order, std::vector<std::string>{"callback"});
    EXPECT_EQ(names(), std::vector<std::string>{"Title"});
    EXPECT_EQ(journal, std::vector<std::string>{"Title.start(stack,Title)"});
}

TEST_F(QVContentStackTest, PushWithLoadingWaitsFiveSecondsByDefault) {
    stack->pushContentAndStartWithLoading(Value(module()), {Value("Title")});
    // 4900 ms and then 5100 ms in total bracket the five-second default.
    runtime->advance(4900);
    EXPECT_TRUE(journal.empty());
    runtime->advance(200);
    EXPECT_EQ(names(), std::vector<std::string>{"Title"});
}

TEST_F(QVContentStackTest, PushWithLoadingInTheSimulatorWaitsOneFrame) {
    // Must be set before the push, which picks its way of loading from it.
    setSimulator(true);
    bool called = false;
    auto loading = Table::of({{"callback", Value([&](const Args&) {
                                   called = true;
                                   // The callback runs before the requested content is pushed, so
                                   // the stack is still empty at this point.
                                   EXPECT_TRUE(stack->isEmpty());
                                   return Args{};
                               })}});
    stack->pushContentAndStartWithConfigurableLoading(loading, Value(module()), {Value("Title")});
    // No loading content is shown in the simulator, and nothing is pushed within the call itself;
    // the frames stepped below bring the callback and then "Title".
    EXPECT_TRUE(stack->isEmpty());
    runtime->step();
    runtime->step();
    EXPECT_TRUE(called);
    EXPECT_EQ(names(), std::vector<std::string>{"Title"});
}

TEST_F(QVContentStackTest, ExtentCoversTheScreenWithAMargin) {
    auto bounds = stack->extent->contentBounds();
    // The margin is 8 on each side, so a 320-wide screen gives an extent starting 8 to the left
    // and 336 wide.
    EXPECT_DOUBLE_EQ(bounds.xMin, qv::screenLeft() - 8);
    EXPECT_DOUBLE_EQ(bounds.yMin, qv::screenTop() - 8);
    EXPECT_DOUBLE_EQ(bounds.width(), qv::screenWidth() + 16);
    EXPECT_DOUBLE_EQ(bounds.height(), qv::screenHeight() + 16);
    EXPECT_FALSE(stack->extent->isVisible());
    EXPECT_EQ(stack->child(2), stack->stack);
}

// After a resize the stack covers the new screen and, from the bottom up, replaces each active
// content that rebuilds by one built with the same parameters, in the same place, holding what
// the player had and started as the old one was; the rest stay and are laid out again.
TEST_F(QVContentStackTest, AResizeRebuildsActiveContentsInPlaceAndLaysOutTheRest) {
    // Loaded before the resize and unloaded at the end of the test, because this fixture's own
    // set-up and tear-down do neither.
    qv::QVScreenDimensions::load(*runtime);
    auto screen = std::dynamic_pointer_cast<TestContent>(pushAndStart("screen"));
    // The test content's start hook only writes to the journal, so the active flag is set by hand
    // where a running screen is meant.
    screen->active = true;
    screen->turnedTo = 3;
    auto kept = std::dynamic_pointer_cast<TestContent>(pushAndStart("keep"));
    kept->active = true;
    // Leaving (no longer active): its closing steps refer to it, so it stays.
    auto leaving = std::dynamic_pointer_cast<TestContent>(pushAndStart("leaving"));
    auto popup = std::dynamic_pointer_cast<TestContent>(pushAndStart("popup"));
    popup->active = true;
    // Pushed, never started: rebuilt, still not started.
    auto idle = std::dynamic_pointer_cast<TestContent>(push("idle"));
    idle->active = true;
    journal.clear();

    runtime->resize(568, 320);

    EXPECT_EQ(names(), (std::vector<std::string>{"screen", "keep", "leaving", "popup", "idle"}));
    auto at = [this](int position) {
        return std::dynamic_pointer_cast<TestContent>(stack->peekContent(position));
    };
    EXPECT_NE(at(1), screen);
    // "keep" stays because it does not rebuild, "leaving" because it is not active although its
    // name would let it rebuild. Both are laid out once instead.
    EXPECT_EQ(at(2), kept);
    EXPECT_EQ(at(3), leaving);
    EXPECT_NE(at(4), popup);
    EXPECT_NE(at(5), idle);
    EXPECT_EQ(at(1)->turnedTo, 3);
    EXPECT_TRUE(at(1)->rebuilt);
    EXPECT_EQ(at(1)->currentContentStack.lock(), stack);
    EXPECT_TRUE(screen->currentContentStack.expired());
    EXPECT_FALSE(screen->parent());
    EXPECT_EQ(state(at(1)), "kStateAlive");
    // A replacement takes over the running state of the old content as well: "idle" was never
    // started, so its replacement is not started and the journal has no entry for it.
    EXPECT_EQ(state(at(5)), "kStateDead");
    EXPECT_EQ(kept->layouts, 1);
    EXPECT_EQ(leaving->layouts, 1);
    // Each old content is stopped before its replacement starts, working from the bottom up, and
    // the start gets the original parameters again.
    EXPECT_EQ(journal, (std::vector<std::string>{"screen.stop(stack)", "screen.start(stack,screen)",
                                                 "popup.stop(stack)", "popup.start(stack,popup)"}));
    // A replacement is rebuilt again on the next resize, from what the first was built with.
    auto second = at(1);
    second->active = true; // as a screen's start makes it
    runtime->resize(320, 480);
    EXPECT_NE(at(1), second);
    EXPECT_EQ(at(1)->name, "screen");
    // The value has now passed through two replacements, from the first screen to `second` and on
    // to this one.
    EXPECT_EQ(at(1)->turnedTo, 3);

    auto bounds = stack->extent->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, qv::screenLeft() - 8);
    EXPECT_DOUBLE_EQ(bounds.width(), qv::screenWidth() + 16);
    qv::QVScreenDimensions::unload();
}

// A stopped stack no longer follows the screen.
TEST_F(QVContentStackTest, AStoppedStackIgnoresResizes) {
    qv::QVScreenDimensions::load(*runtime);
    stack->gameObject_stop();
    // A stopped stack still accepts pushes. The content is active and rebuilds on resize, so it
    // would have been replaced had the stack still followed the screen.
    auto content = std::dynamic_pointer_cast<TestContent>(push("screen"));
    content->active = true;
    const double width = stack->extent->width();
    runtime->resize(568, 320);
    EXPECT_EQ(stack->peekContent(), content);
    EXPECT_EQ(content->layouts, 0);
    EXPECT_DOUBLE_EQ(stack->extent->width(), width);
    qv::QVScreenDimensions::unload();
}

TEST_F(QVContentStackTest, TheSharedStackIsOneStartedStack) {
    // Clears any shared stack left from earlier, so the checks look at one made by this `require`.
    qv::ContentStackSingleton::reset();
    // Requiring this path yields the stack itself, already started, while the class's module below
    // yields a table whose "new" makes separate stacks that are not started.
    Value first = qv::require("qvlibrary.QVInternals.ContentStackSingleton");
    auto shared = first.asObjectOf<QVContentStack>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->gameObjectState(), Value("kStateAlive"));
    EXPECT_EQ(qv::ContentStackSingleton::get(), shared);
    Value module = qv::require("qvlibrary.QVContentStack");
    auto made = module["new"].call1({}).asObjectOf<QVContentStack>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->gameObjectState(), Value("kStateDead"));
    // Both the singleton and the required module are dropped, so a later test does not receive
    // this stack.
    qv::ContentStackSingleton::reset();
    qv::unrequire("qvlibrary.QVInternals.ContentStackSingleton");
}

} // namespace
