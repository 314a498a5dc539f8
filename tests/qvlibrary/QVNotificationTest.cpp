/*
 * Checks a notification centre that keeps listeners in a tree, where a signal is a path of crumbs.
 * A notification walks from the first crumb down, calls the listeners of each node it meets from
 * newest to oldest, and collects the first value each gives. Listeners are plain functions, or
 * pairs of an observer and a method, which are held weakly. The fixture's listeners write their
 * names into `calls`, so the tests can compare exact orders, also when listeners are removed, die
 * or change during a pass. Errors and warnings are caught through the replaced event dispatch and
 * log sink.
 */
#include "qvlibrary/QVNotification.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVNotification;

namespace {

class QVNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both replacements capture the fixture and are global, so the previous ones are kept for
        // `TearDown` to put back.
        previousDispatch = qv::setRuntimeEventDispatch([this](const TablePtr& e) { events.push_back(e); });
        previousSink =
            engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        engine::log::setConsoleEnabled(false);
    }
    // Has to restore the dispatch and the sink before the fixture goes away, since both refer to
    // its members. The debug flag is reset here because several tests switch it on and may leave
    // early.
    void TearDown() override {
        qv::setRuntimeEventDispatch(previousDispatch);
        engine::log::setSink(previousSink);
        engine::log::setConsoleEnabled(true);
        qv::configQV().debug = false;
    }

    // A function listener that notes its name and answers it.
    Value listener(const std::string& name) {
        return Value([this, name](const Args&) {
            calls.push_back(name);
            return Args{Value(name)};
        });
    }

    // Each test gets a fixture of its own and so an empty tree, separate from the shared centre.
    std::shared_ptr<QVNotification> centre = QVNotification::new_();
    std::vector<std::string> calls;
    std::vector<TablePtr> events;
    std::vector<std::string> lines;
    qv::RuntimeEventDispatch previousDispatch;
    engine::log::Sink previousSink;
};

std::vector<std::string> texts(const Args& results) {
    std::vector<std::string> out;
    for (const auto& r : results)
        out.push_back(r.toString());
    return out;
}

} // namespace

TEST_F(QVNotificationTest, NotifyCallsShorterPrefixesFirstAndNewestFirstWithinANode) {
    centre->register_("A", listener("a1"));
    centre->register_("A", listener("a2"));
    // A nested table spells out a path: this registers on node B below node A.
    centre->register_(Table::of({{"A", Table::of({{"B", listener("ab1")}})}}));
    centre->register_(Table::of({{"A", Table::of({{"B", listener("ab2")}})}}));
    Args results = centre->notify(Table::list({"A", "B"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "a1", "ab2", "ab1"}));
    // Each listener answers with its name, so equal lists show that results keep the order of the
    // calls.
    EXPECT_EQ(texts(results), calls);
}

TEST_F(QVNotificationTest, APrefixListenerHearsLongerSignalsButNotTheOtherWayRound) {
    centre->register_("A", listener("prefix"));
    centre->register_(Table::of({{"A", Table::of({{"B", listener("deep")}})}}));
    const std::vector<std::pair<Value, std::vector<std::string>>> cases = {
        {"A", {"prefix"}},
        {Table::list({"A", "B"}), {"prefix", "deep"}},
        {Table::list({"A", "B", "C"}), {"prefix", "deep"}},
        {Table::list({"A", "X"}), {"prefix"}},
        {"B", {}},
        {"A.B", {}}, // a string is one crumb, never split
    };
    // For the path A, B, C there is no node C; the walk stops there, after the listeners of A and
    // A/B have been called.
    for (const auto& [signal, expected] : cases) {
        calls.clear();
        centre->notify(signal);
        EXPECT_EQ(calls, expected) << signal.toString();
    }
}

TEST_F(QVNotificationTest, ResultsKeepFalseAndSkipListenersThatGiveNothing) {
    centre->register_("S", Value([](const Args&) { return Args{}; }));
    centre->register_("S", Value([](const Args&) { return Args{false, "second"}; }));
    centre->register_("S", Value([](const Args&) { return Args{Value(), "ignored"}; }));
    // Called from the newest: the third listener's first value is nil, so it is skipped together
    // with its `ignored`; the second gives false, which counts as a result, and its further value
    // is dropped; the first gives nothing. One result remains.
    EXPECT_EQ(centre->notify("S"), (Args{false}));
    EXPECT_TRUE(centre->notify("nobody").empty());
}

TEST_F(QVNotificationTest, ListenersReceiveTheSubjectAndTheArguments) {
    Args seen;
    centre->register_("S", Value([&](const Args& a) {
                          seen = a;
                          return Args{};
                      }));
    centre->notify("S", {1, "two"});
    // The centre itself comes first as the subject, followed by the two arguments of the
    // notification.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].asObjectOf<QVNotification>(), centre);
    EXPECT_EQ(seen[1], Value(1));
    EXPECT_EQ(seen[2], Value("two"));
}

TEST_F(QVNotificationTest, TheSameFunctionTwiceOnANodeIsCalledOncePerNotification) {
    Value f = listener("f");
    centre->register_("S", f);
    centre->register_("S", f);
    EXPECT_EQ(centre->notify("S").size(), 1u);
    // Both registrations are stored, but one pass calls the function once and collects one result.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(QVNotificationTest, ObserverPairsAreCalledWithTheObserverAndHeldWeakly) {
    auto observer = Table::make();
    Args seen;
    observer->set("onPause", Value([&](const Args& a) {
                      seen = a;
                      return Args{"paused"};
                  }));
    centre->register_("kPause", observer, "onPause");
    EXPECT_EQ(centre->notify("kPause", {7}), (Args{"paused"}));
    // For a pair the observer is put in front, which moves the notification's own argument to the
    // third place.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Value(observer));
    EXPECT_EQ(seen[2], Value(7));

    std::weak_ptr<Table> watch = observer;
    // The recorded arguments hold the observer too, so they must be dropped before the check that
    // it has expired.
    seen.clear();
    observer.reset();
    EXPECT_TRUE(watch.expired()); // the centre does not keep the observer alive
}

// The method is the observer's as it is at each notification: replaced, removed and put back.
TEST_F(QVNotificationTest, AMethodNameIsReadOnTheObserverAtEveryNotification) {
    auto observer = Table::make();
    auto answering = [](const char* answer) { return Value([answer](const Args&) { return Args{answer}; }); };
    observer->set("onPause", answering("first"));
    centre->register_("kPause", observer, "onPause");
    EXPECT_EQ(centre->notify("kPause"), (Args{"first"}));
    observer->set("onPause", answering("second"));
    EXPECT_EQ(centre->notify("kPause"), (Args{"second"}));
    // Setting nil takes the method off the observer but leaves the pair registered. The
    // notification skips it, and it answers again as soon as the method is back.
    observer->set("onPause", Value());
    EXPECT_EQ(centre->notify("kPause"), Args{});
    observer->set("other", 1);
    observer->set("onPause", answering("third"));
    EXPECT_EQ(centre->notify("kPause"), (Args{"third"}));
}

TEST_F(QVNotificationTest, ADeadObserverPairIsSkippedAndRemovedLeavingTheOthers) {
    auto keep = Table::make();
    auto gone = Table::make();
    // One function serves both pairs and tells them apart by the `id` of the observer it is called
    // with.
    Value method([this](const Args& a) {
        calls.push_back(a.at(0)["id"].toString());
        return Args{};
    });
    keep->set("id", "keep");
    gone->set("id", "gone");
    centre->register_("A", listener("parent"));
    centre->register_(Table::of({{"A", Table::of({{"B", method}})}}), keep);
    centre->register_(Table::of({{"A", Table::of({{"B", method}})}}), gone);
    centre->register_(Table::of({{"A", Table::of({{"B", listener("other")}})}}));
    // Releases the last reference, so the pair on A/B is dead before the first pass.
    gone.reset();
    centre->notify(Table::list({"A", "B"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"parent", "other", "keep"}));
    calls.clear();
    // The same path, method and observer as at registration are needed for the pair to be found.
    centre->deregister(Table::of({{"A", Table::of({{"B", method}})}}), keep);
    centre->notify(Table::list({"A", "B"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"parent", "other"}));
}

TEST_F(QVNotificationTest, ADeadPairIsGoneAfterTheWalkWhichReordersItsNode) {
    // Node list [pair, f2, f3]: the walk calls f3 and f2, then removes the dead pair by moving
    // the last listener (f3) into its place, so the next walk meets f2 before f3.
    auto observer = Table::make();
    observer->set("m", listener("pair"));
    // Registered first and therefore reached last, after the two live listeners have been called.
    centre->register_("S", observer, "m");
    centre->register_("S", listener("f2"));
    centre->register_("S", listener("f3"));
    observer.reset();
    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"f3", "f2"}));
    calls.clear();
    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"f2", "f3"}));
}

TEST_F(QVNotificationTest, APairWhoseFunctionIsGoneIsDead) {
    auto observer = Table::make();
    {
        // Leaves scope right after the registration. The observer stays alive, so the test shows
        // that the pair holds its function weakly as well and dies with it.
        Value shortLived([this](const Args&) {
            calls.push_back("called");
            return Args{};
        });
        centre->register_("S", observer, shortLived);
    }
    centre->notify("S");
    EXPECT_TRUE(calls.empty());
}

TEST_F(QVNotificationTest, AnObserverMethodThatThrowsBecomesAnUnhandledErrorAndTheWalkGoesOn) {
    auto observer = Table::make();
    observer->set("boom", Value([](const Args&) -> Args { throw std::runtime_error("observer broke"); }));
    centre->register_("S", listener("first"));
    centre->register_("S", observer, "boom");
    // The newest listener, so its missing method gives the first event and the throwing `boom` the
    // second, at index 1. The plain listener is still called after both.
    centre->register_("S", observer, "noSuchMethod");
    Args results = centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(texts(results), (std::vector<std::string>{"first"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->get("errorMessage"), Value("observer broke"));
    EXPECT_EQ(events[1]->get("safeCall"), Value(true));
}

TEST_F(QVNotificationTest, APlainFunctionListenerThatThrowsEndsTheNotification) {
    centre->register_("S", listener("never"));
    // Registered last and so called first: its exception leaves `notify` before the older listener
    // is reached. Unlike an observer's method, a plain function is not guarded.
    centre->register_("S", Value([](const Args&) -> Args { throw std::runtime_error("plain broke"); }));
    EXPECT_THROW(centre->notify("S"), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(QVNotificationTest, EngineObjectsCanObserveByMethodName) {
    struct Screen : engine::Object {
        int paused = 0;
        Value get(std::string_view key) const override {
            if (key != "onPause") return {};
            // `get` is const but the function has to count. It keeps a plain pointer, which is
            // valid here because `screen` outlives both notifications.
            auto self = const_cast<Screen*>(this);
            return Value([self](const Args&) {
                ++self->paused;
                return Args{};
            });
        }
    };
    auto screen = std::make_shared<Screen>();
    centre->register_("kPauseGameObjects", Value(screen), "onPause");
    centre->notify("kPauseGameObjects");
    EXPECT_EQ(screen->paused, 1);
    // Deregistered by name. `get` builds a new function at each call, so there is no lasting
    // function value to pass instead.
    centre->deregister("kPauseGameObjects", Value(screen), "onPause");
    centre->notify("kPauseGameObjects");
    EXPECT_EQ(screen->paused, 1);
}

TEST_F(QVNotificationTest, NumbersAreCrumbsOfTheirDecimalText) {
    centre->register_(5, listener("five"));
    // A text key above a numeric one, met below by a numeric crumb and a text one: both sides are
    // compared as text.
    centre->register_(Table::of({{"6", Table::of({{7, listener("six-seven")}})}}));
    centre->notify("5");
    centre->notify(Table::list({6, "7"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"five", "six-seven"}));
}

TEST_F(QVNotificationTest, DeregisterRemovesMatchingListenersAndEmptyNodes) {
    Value f = listener("f");
    Value g = listener("g");
    auto observer = Table::make();
    centre->register_(Table::of({{"A", Table::of({{"B", f}})}}));
    // A string as leaf names a method of the given observer. The method is set only on the next
    // line, which is early enough because it is looked up when notifying.
    centre->register_(Table::of({{"A", Table::of({{"B", "m"}})}}), observer);
    observer->set("m", listener("m"));
    centre->register_("A", g);

    // Path and method match but the observer does not, so nothing is removed and all three are
    // still called.
    centre->deregister(Table::of({{"A", Table::of({{"B", "m"}})}}), Table::make()); // another observer
    centre->notify(Table::list({"A", "B"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"g", "m", "f"}));

    calls.clear();
    centre->deregister(Table::of({{"A", Table::of({{"B", "m"}})}}), observer);
    centre->deregister(Table::of({{"A", Table::of({{"B", f}})}}));
    centre->deregister("A", g);
    // Node A/B and then A were removed; a new registration starts from an empty tree.
    centre->register_(Table::of({{"A", Table::of({{"B", listener("new")}})}}));
    // A leftover of `f`, `g` or the pair would show up here beside the new listener.
    centre->notify(Table::list({"A", "B"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

// A deregistration finds its listeners without walking the node's list, and leaves the order a walk
// from the end would: each removed listener's place taken by the list's last one, the highest
// position first.
TEST_F(QVNotificationTest, DeregisteringLeavesTheOrderOfAWalkFromTheEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> registered; // a name twice is one function registered twice
        std::vector<std::string> deregistered;
        std::vector<std::string> calledAfter; // newest position first
    };
    // In the first case `e` takes the place of `b`, which leaves a, e, c, d and the calls d, c, e,
    // a.
    const Case cases[] = {
        {"one in the middle", {"a", "b", "c", "d", "e"}, {"b"}, {"d", "c", "e", "a"}},
        {"two, one after the other", {"a", "b", "c", "d", "e"}, {"b", "d"}, {"c", "e", "a"}},
        {"the last", {"a", "b", "c"}, {"c"}, {"b", "a"}},
        {"one function stored twice", {"a", "f", "b", "f", "c"}, {"f"}, {"b", "c", "a"}},
        {"every one", {"a", "b"}, {"b", "a"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto own = QVNotification::new_();
        std::map<std::string, Value> functions;
        for (const auto& name : c.registered) {
            // The same name must give the same function value, since a second `listener(name)`
            // would be a different function and not a duplicate.
            if (!functions.count(name)) functions[name] = listener(name);
            own->register_("S", functions[name]);
        }
        for (const auto& name : c.deregistered)
            own->deregister("S", functions[name]);
        // With a, f, b, f, c stored, the later `f` goes first and `c` moves into its place; then
        // the earlier `f` goes and `c` moves again. That leaves a, c, b, called as b, c, a.
        calls.clear();
        own->notify("S");
        EXPECT_EQ(calls, c.calledAfter);
    }
}

TEST_F(QVNotificationTest, DeregisteringAPairRemovesOnlyThatObserversPairOfThatMethod) {
    auto first = Table::of({{"id", "first"}});
    auto second = Table::of({{"id", "second"}});
    // Observers share this function, so a deregistration that looked only at the function would
    // remove the second observer's pair too.
    Value method([this](const Args& a) {
        calls.push_back(a.at(0)["id"].toString());
        return Args{};
    });
    Value other([this](const Args& a) {
        calls.push_back(a.at(0)["id"].toString() + "'s other");
        return Args{};
    });
    for (const auto& observer : {first, second, first}) // first's pair twice
        centre->register_("S", observer, method);
    centre->register_("S", first, other);
    centre->register_("S", listener("plain"));
    centre->deregister("S", first, method);
    centre->notify("S");
    // [first, second, first, first's other, plain]: position 2 then 0 removed, plain and then
    // first's other moving into their places.
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "second", "first's other"}));
    calls.clear();
    centre->deregister("S", second, other); // not registered: nothing changes
    // The function is registered, but not with this new table, so the order must stay as it was.
    centre->deregister("S", Table::make(), method);
    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "second", "first's other"}));
}

TEST_F(QVNotificationTest, DeregisterAllDropsOnlyATopLevelNode) {
    centre->register_("A", listener("a"));
    centre->register_(Table::of({{"A", Table::of({{"B", listener("ab")}})}}));
    centre->register_(Table::of({{"X", Table::of({{"A", listener("xa")}})}}));
    // Takes the whole branch along, including A/B. The A below X is a different node and keeps its
    // listener.
    centre->deregisterAll("A");
    centre->notify(Table::list({"A", "B"}));
    centre->notify(Table::list({"X", "A"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"xa"}));
}

TEST_F(QVNotificationTest, DeregisteringAStringSignalWithoutAMethodClearsTheWholeSignal) {
    auto observer = Table::make();
    centre->register_("S", listener("anyone"));
    qv::configQV().debug = true;
    // An observer without a method does not narrow the removal: the plain listener, which has
    // nothing to do with this observer, is removed too.
    centre->deregister("S", observer);
    EXPECT_TRUE(centre->notify("S").empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0],
        "QVNotification :: Warning :: registration or deregistration parameters without a callable method");
    EXPECT_EQ(lines[1],
              "QVNotification :: Warning :: You are deregistering all listeners of signal S via a call to "
              ":deregister(S). This is deprecated. Use :deregisterAll(S) instead.");
}

TEST_F(QVNotificationTest, FaultyRegistrationsRegisterNothingAndWarn) {
    // A first argument that is neither a crumb nor a definition.
    try {
        // A boolean is refused by an assertion even with debug off.
        centre->register_(true);
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(),
                     "QVNotification :: register / deregister :: Error :: second parameter must be either "
                     "a signal string or a listener definition table.");
    }
    // A leaf of the wrong kind warns in every build.
    centre->register_(Table::of({{"S", 12}}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "QVNotification :: register :: Warning :: Invalid listener definition table.");
    // Without a method: nothing outside debug, an error in debug.
    EXPECT_NO_THROW(centre->register_("S"));
    qv::configQV().debug = true;
    try {
        centre->register_("S", Table::make());
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "QVNotification :: Error :: Trying to register without a signal nor listener "
                               "definition.");
    }
    // Drops the earlier warnings, so that the comparison below sees only what this registration
    // logs.
    lines.clear();
    // A method name without an observer.
    centre->register_(Table::of({{"S", "method"}}));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "QVNotification :: Warning :: When registering without an observer, method has to be a "
                  "function"}));
    // The faulty registrations above all used `S`, and none of them left a listener behind.
    EXPECT_TRUE(centre->notify("S").empty());
}

TEST_F(QVNotificationTest, ListenersAddedDuringAPassWaitForTheNextOne) {
    Value late = listener("late");
    bool added = false;
    centre->register_("S", Value([&](const Args&) {
                          calls.push_back("adder");
                          // Registers once only; otherwise each pass would add the listener again
                          // and the second result would not be stable.
                          if (!added) {
                              added = true;
                              centre->register_("S", late);
                          }
                          return Args{};
                      }));
    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    centre->notify("S");
    // In the next pass the added listener is the newest and so comes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "adder"}));
}

TEST_F(QVNotificationTest, RemovalsDuringAPassNeitherRepeatNorCallRemovedListeners) {
    // Registered a, b, c; the pass runs c, b, a. b removes c (already called) and a.
    Value a = listener("a");
    Value c = listener("c");
    Value b([&](const Args&) {
        calls.push_back("b");
        // Removing `a` first matters: its place is the one the pass still has to visit, and the
        // last listener `c` moves into it. The pass must neither call `c` a second time there nor
        // call the removed `a`.
        centre->deregister("S", a);
        centre->deregister("S", c);
        return Args{};
    });
    centre->register_("S", a);
    centre->register_("S", b);
    centre->register_("S", c);
    qv::configQV().debug = true;
    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));
}

// Observer pairs changing the pass while it runs. Registered first, second, third, fourth (the
// pass runs fourth first). Fourth's method replaces itself on its observer, dropping the last hold
// on itself, and still reads what it captured; third shares one method with the others and lets
// first die and gives second a new method; second's new method deregisters its own pair.
TEST_F(QVNotificationTest, ObserverMethodsMayReplaceThemselvesKillOthersAndDeregisterDuringAPass) {
    std::map<std::string, TablePtr> observers;
    for (const char* id : {"first", "second", "third", "fourth"})
        observers[id] = Table::of({{"id", id}});
    // Separate pointers, because the lambdas need these two observers by themselves; `first` is
    // held by the map alone, so that resetting its entry ends it.
    TablePtr second = observers["second"], fourth = observers["fourth"];
    Value shared([&](const Args& a) {
        std::string id = a.at(0)["id"].toString();
        calls.push_back(id);
        if (id == "third") {
            // `first` is the oldest and would be called last, so it dies before the pass gets to
            // it and must be skipped.
            observers["first"].reset();
            second->set("onSignal", Value([&](const Args&) {
                            calls.push_back("second's new");
                            // Removes the pair whose method is being called at that moment.
                            centre->deregister("S", second, "onSignal");
                            return Args{};
                        }));
        }
        return Args{};
    });
    for (const char* id : {"first", "second", "third"})
        observers[id]->set("onSignal", shared);
    fourth->set("onSignal", Value([&, tag = std::string("fourth replaced itself")](const Args&) {
                    // Overwrites the function that is running. The captured `tag` is read only
                    // afterwards, so the function must be kept alive until it returns.
                    fourth->set("onSignal", shared);
                    calls.push_back(tag);
                    return Args{};
                }));
    for (const char* id : {"first", "second", "third", "fourth"})
        centre->register_("S", observers[id], "onSignal");

    centre->notify("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"fourth replaced itself", "third", "second's new"}));
    calls.clear();
    centre->notify("S");
    // Fourth now answers with the shared function. Third again gives second a new method, but
    // second's pair was deregistered in the first pass, so nothing calls it.
    EXPECT_EQ(calls, (std::vector<std::string>{"fourth", "third"}));
}

TEST_F(QVNotificationTest, CreateGivesFourFunctionsOverATreeOfTheirOwn) {
    Args functions = QVNotification::create();
    ASSERT_EQ(functions.size(), 4u);
    Value subject = Table::of({{"id", "geo"}});
    Value seenSubject;
    // These are plain functions that take the subject as their first argument, and the listener
    // receives that subject in place of a centre.
    functions[0].call({subject, "kLocated", Value([&](const Args& a) {
                           seenSubject = a.at(0);
                           return Args{"found"};
                       })});
    // The results come back as one table value rather than as a list of arguments.
    Value results = functions[2].call1({subject, "kLocated"});
    EXPECT_EQ(seenSubject, subject);
    ASSERT_TRUE(results.isTable());
    EXPECT_EQ(results.asTable()->listValues(), (Args{"found"}));
    EXPECT_TRUE(centre->notify("kLocated").empty()); // not the same tree
    // Given only subject and signal, this drops the signal's listeners, and the next notification
    // returns an empty table.
    functions[3].call({subject, "kLocated"});
    EXPECT_EQ(functions[2].call1({subject, "kLocated"}).asTable()->length(), 0u);
}

TEST_F(QVNotificationTest, SignalMakesANotifyingFunction) {
    Value subject = Table::make();
    Args functions = QVNotification::create();
    Args received;
    functions[0].call({subject, "kChanged", Value([&](const Args& a) {
                           received = a;
                           return Args{"ok"};
                       })});
    // Binds the subject, the notifying function and the signal name, so that the caller passes
    // just the arguments: calling it with 1 and 2 reaches the listener as subject, 1, 2.
    Value changed = QVNotification::signal(subject, functions[2], "kChanged");
    Value results = changed.call1({1, 2});
    EXPECT_EQ(received, (Args{subject, 1, 2}));
    EXPECT_EQ(results.asTable()->listValues(), (Args{"ok"}));
}

TEST_F(QVNotificationTest, TheSharedCentreIsOneCentreAndItsOperationsAreFunctionValues) {
    // Compares addresses, so two equal but separate centres would fail.
    EXPECT_EQ(&QVNotification::shared(), QVNotification::sharedPtr().get());
    EXPECT_STREQ(qv::kQVWillBlockUI, "kQVWillBlockUI");
    Value notify = centre->get("notify");
    // Registered after the function value was fetched, so that value must work on the live tree
    // and not on a snapshot.
    centre->register_("S", listener("x"));
    // The centre is passed explicitly as the first argument, because the function value is called
    // without an object.
    EXPECT_EQ(notify.call1({Value(centre), "S"}).asTable()->listValues(), (Args{"x"}));
}
