#pragma once
// The program-wide publish/subscribe centre.
//
// A signal is a path of text crumbs ({"QVCredits", "creditsChanged", "kCreditCoins"}); a single
// string or number is one crumb (a number stands for its decimal text; "a.b" is one crumb).
// Listeners hang on the nodes of a tree of crumbs, and a listener on a prefix hears every signal
// that runs through it. A listener is a plain function, held firmly and called as
// f(subject, args...), or an observer pair (a function or a method name, with its observer),
// held weakly and called through safeCall as method(observer, subject, args...); a pair whose
// callable or observer is gone is skipped and removed.
//
// `notify` walks the signal's path, shorter prefixes first, and within one node calls the newest
// listener first; it gives the first result of every listener that returned one.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

/// The signal that the ad services notify just before a full-screen ad covers the game.
inline constexpr const char* kQVWillBlockUI = "kQVWillBlockUI";

class QVNotification : public engine::Object {
public:
    QVNotification();
    std::string_view typeName() const override { return "QVNotification"; }

    /// register(signal, observer, method), register(signal, function),
    /// register(listenerDefinition, observer = nil). Named with a trailing underscore because
    /// `register` is a C++ keyword.
    void register_(const engine::Value& first, const engine::Value& second = {},
                   const engine::Value& third = {});
    /// The same three forms; removes the matching listeners (and dead pairs on the nodes visited).
    void deregister(const engine::Value& first, const engine::Value& second = {},
                    const engine::Value& third = {});
    /// Drops the top-level node of that crumb with everything below it.
    void deregisterAll(const engine::Value& signal);
    /// Calls the listeners along the signal's path; gives their first results in call order.
    /// An error in a plain function listener propagates; an observer pair's error becomes an
    /// "unhandledError" event and the walk goes on.
    engine::Args notify(const engine::Value& signal, const engine::Args& args = {});

    /// The operations as function values taking the subject first: "register", "deregister",
    /// "notify" (which gives its results as one list) and "deregisterAll".
    engine::Value get(std::string_view key) const override;

    /// The shared centre (the global `QVNotification`).
    static QVNotification& shared() { return *sharedPtr(); }
    static const std::shared_ptr<QVNotification>& sharedPtr();
    /// A new, independent centre (`new` of the module).
    static std::shared_ptr<QVNotification> new_() { return std::make_shared<QVNotification>(); }
    /// The four functions register, deregister, notify, deregisterAll, in this order, over a tree
    /// of their own; each takes the subject first.
    static engine::Args create();
    /// A function that calls notify(subject, name, args...) and gives its result.
    static engine::Value signal(const engine::Value& subject, const engine::Value& notify,
                                const engine::Value& name);

    struct Tree;

private:
    engine::Value subject() const;
    std::shared_ptr<Tree> tree_;
};

} // namespace qv
