#pragma once
// The content stack: an ordered stack of contents (screens, popups, minigames) held in one
// display group, position 1 at the bottom and the last position on top.
//
// A content is built by a content module - a record whose `new`(contentStack, params...) gives a
// display object, normally a game object - from a module path (loaded with `require`) or a module
// value. A path that does not load, or a config that is neither a path nor a module, builds the
// placeholder content "qvlibrary.QVDefaultContent". The stack inserts the content, starts it with
// gameObject_start(stack, params...) when asked, stops it with gameObject_stop(stack, args...)
// and pops it, removing it from the display.
//
// A content can be marked to pop by itself once it becomes the top (`popOrStopContent` of a
// covered content stops it now; it stays shown until the contents above it pop). Marks live only
// while the stack is started. A push can be preceded by the library's loading content on a
// device (in the simulator the target is pushed on a following frame instead).
//
// While started, the stack follows the screen: after {"QVScreenDimensionsChanged"} (a resize) it
// sizes its extent to the new visible screen and, from the bottom up, replaces each active
// content that rebuilds on a resize by a new one built from the same module and parameters (the
// stack keeps what it built each content with), handed the old one's state and started as the old
// one was; every other content is asked to lay itself out again.
//
// Positions are adjusted before use: absent counts as 0; below 1 becomes index + count + 1. So
// when inserting 0 is the new top and -1 just below the top; when reading or popping -1 is the
// top and -2 the content below it.

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVTable.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class QVContentStack;
using QVContentStackPtr = std::shared_ptr<QVContentStack>;

/// The common base of the library's contents: a display group with game-object features and
/// the fields contents carry by convention.
class QVContent : public engine::Group, public GameObject {
public:
    std::string_view typeName() const override { return "content"; }
    /// The stack the content is on, while it is on one.
    std::weak_ptr<QVContentStack> currentContentStack;
    bool active = false;
    /// Stops listening to input (idempotent).
    virtual void deactivate() {}
    /// Closes the content with its leaving animation.
    virtual void finish(const engine::Args& = {}) {}
    /// "currentContentStack", "active", then the group's fields.
    engine::Value get(std::string_view key) const override;

    // --- After a resize (see the stack's header comment) -------------------------------------
    /// Whether the stack replaces the content, while it is active, by a new one built with the
    /// same module and parameters. No by default.
    virtual bool rebuildsOnResize() const { return false; }
    /// On the replacement, before it is inserted and started: takes over from the content it
    /// replaces what the player would otherwise lose (a page turned to, a choice made).
    virtual void takeOverFrom(QVContent& /*replaced*/) {}
    /// A content that is not rebuilt lays itself out again for the current screen metrics.
    virtual void layOutAgain() {}
    /// True on a replacement built after a resize: its start shows it at once, without the
    /// entrance its first start played.
    bool rebuilt = false;
};

class QVContentStack : public engine::Group, public GameObject {
public:
    /// Module path of the stack.
    static std::string modulePath();
    /// Module path of the placeholder content.
    static std::string defaultContentPath();
    /// Module path of the loading content.
    static std::string loadingContentPath();

    /// A new stack, not started. config (all optional): gameObjectConfig {callbacks,
    /// notifications}, width, height, anchorX, anchorY (of the extent rectangle).
    static QVContentStackPtr new_(const engine::TablePtr& config = nullptr);
    /// Registers the stack, the placeholder content, the shared stack and, when no loader has the
    /// name yet, the loading content with the module loader.
    static void registerModules(ModuleRegistry& registry = ModuleRegistry::shared());
    /// A content module record {new = ...} over a C++ builder (for contents written in C++).
    static engine::TablePtr contentModule(
        std::function<engine::DisplayObjectPtr(const QVContentStackPtr& stack, const engine::Args& params)>
            build);
    /// The content module of a content class built by `Content::new_(stack, params)`, where params
    /// is the first parameter given to `new` when it is a table (null otherwise).
    template <class Content>
    static engine::TablePtr contentModuleOf() {
        return contentModule(
            [](const QVContentStackPtr& stack, const engine::Args& params) -> engine::DisplayObjectPtr {
                return Content::new_(stack, params.empty() ? nullptr : params[0].tableOr());
            });
    }
    /// Registers contentModuleOf<Content>() under `path`, when no loader has the path yet.
    template <class Content>
    static void registerContentModule(const std::string& path,
                                      ModuleRegistry& registry = ModuleRegistry::shared()) {
        if (!registry.hasLoader(path))
            registry.registerModule(path,
                                    [](const std::string&) { return engine::Value(contentModuleOf<Content>()); });
    }

    std::string_view typeName() const override { return "contentStack"; }

    int getAmountContents() const;
    bool isEmpty() const { return getAmountContents() == 0; }
    /// Position (1 = bottom), searching from the top; nullopt when absent.
    std::optional<int> getIndexOfContent(const engine::DisplayObjectPtr& content) const;
    /// The module path the content was built from, or nil (a content pushed as a module value).
    engine::Value getPathOfContent(const engine::DisplayObjectPtr& content) const;

    /// The new content, not started. `index` nil or a whole number.
    engine::DisplayObjectPtr pushContentAtIndex(const engine::Value& index,
                                                const engine::Value& contentConfig,
                                                const engine::Args& params = {});
    engine::DisplayObjectPtr pushContent(const engine::Value& contentConfig, const engine::Args& params = {});
    /// Pushes on top and starts it with (stack, params...).
    engine::DisplayObjectPtr pushContentAndStart(const engine::Value& contentConfig,
                                                 const engine::Args& params = {});
    /// Pushes just below oldContent; null (nothing pushed) when oldContent is not on the stack.
    engine::DisplayObjectPtr pushUnderContent(const engine::DisplayObjectPtr& oldContent,
                                              const engine::Value& contentConfig,
                                              const engine::Args& params = {});
    engine::DisplayObjectPtr pushUnderContentAndStart(const engine::DisplayObjectPtr& oldContent,
                                                      const engine::Value& contentConfig,
                                                      const engine::Args& params = {});
    /// Runs loadingConfig's `callback` and then pushContentAndStart(contentConfig, params...)
    /// after the loading content (a device) or on a following frame (the simulator).
    void pushContentAndStartWithConfigurableLoading(const engine::TablePtr& loadingConfig,
                                                    const engine::Value& contentConfig,
                                                    const engine::Args& params = {});
    void pushContentAndStartWithLoading(const engine::Value& contentConfig, const engine::Args& params = {});

    /// The content at a position (nil or 0: the top), or null.
    engine::DisplayObjectPtr peekContent(const engine::Value& index = {}) const;
    /// Stops the content with (stack, args...) and gives it back.
    engine::DisplayObjectPtr stopContent(const engine::DisplayObjectPtr& content,
                                         const engine::Args& args = {});
    /// Stops and removes the content at a position, then pops the new tops while they are
    /// marked. An empty stack prints a warning and gives null; a position without content throws
    /// qv::AssertionError "WARNING : QVContentStack : popContentAtIndex : there is no content at
    /// index <n> .".
    engine::DisplayObjectPtr popContentAtIndex(const engine::Value& index, const engine::Args& args = {});
    engine::DisplayObjectPtr popContent(const engine::Args& args = {});
    void popAllContents(const engine::Args& args = {});
    /// Marks the content to pop when it becomes the top. Needs a started stack
    /// (qv::AssertionError otherwise).
    void setWillPopContent(const engine::DisplayObjectPtr& content);
    /// Pops the content when it is the top; otherwise marks and stops it and gives it back.
    engine::DisplayObjectPtr popOrStopContent(const engine::DisplayObjectPtr& content,
                                              const engine::Args& args = {});

    /// Whether the content is marked to pop.
    bool willAutoPop(const engine::DisplayObjectPtr& content) const;
    /// Whether the stack is alive (its marks exist).
    bool hasAutoPopMarks() const { return willAutoPop_ != nullptr; }

    /// What a resize does (see the header comment), run on {"QVScreenDimensionsChanged"} while
    /// the stack is started.
    void followScreenDimensions();

    engine::TablePtr config;
    /// The inner group whose children are the contents.
    std::shared_ptr<engine::Group> stack;
    /// The invisible rectangle that gives the stack its extent.
    engine::RectPtr extent;

private:
    /// What a content was built with, and the parameters the stack started it with after
    /// itself (none when the stack did not start it). Kept while the content is on the stack
    /// (the parameters are held, as the content itself holds them).
    struct BuiltWith {
        std::weak_ptr<engine::DisplayObject> content;
        engine::Value config;
        engine::Args params;
        std::optional<engine::Args> startParams;
    };

    int adjust(const engine::Value& index) const;
    QVContentStackPtr selfStack();
    BuiltWith* builtWith(const engine::DisplayObjectPtr& content);
    /// Starts the content with (stack, params...) and keeps those arguments.
    void startContent(const engine::DisplayObjectPtr& content, const engine::Args& params);
    /// The content built from `module`, or an error naming `path`.
    engine::DisplayObjectPtr build(const engine::Value& module, const engine::Value& path,
                                   const engine::Args& params);
    void sizeExtent();
    /// Replaces `old` (at `position`) by a content built as it was; gives whether it did.
    bool rebuild(const std::shared_ptr<QVContent>& old, int position);

    WeakDictionary pathByContent_;
    std::vector<BuiltWith> built_;
    engine::Value dimensionsListener_;
    std::shared_ptr<WeakDictionary> willAutoPop_;
};

/// Installs the game-object features on a content whose start hook takes the stack it was
/// started on (the first argument after the content itself) and whose stop hook takes nothing.
/// The hooks hold the content weakly.
template <class Content>
void addContentLifecycle(const std::shared_ptr<Content>& content,
                         void (Content::*onStart)(const QVContentStackPtr&), void (Content::*onStop)()) {
    std::weak_ptr<Content> weak = content;
    GameObjectCallbacks callbacks;
    callbacks.onStart = engine::Value([weak, onStart](const engine::Args& a) {
        if (auto self = weak.lock())
            ((*self).*onStart)(a.size() > 1 ? a[1].asObjectOf<QVContentStack>() : nullptr);
        return engine::Args{};
    });
    callbacks.onStop = engine::Value([weak, onStop](const engine::Args&) {
        if (auto self = weak.lock()) ((*self).*onStop)();
        return engine::Args{};
    });
    QVGameObject::addFeaturesTo(*content, callbacks);
}

} // namespace qv
