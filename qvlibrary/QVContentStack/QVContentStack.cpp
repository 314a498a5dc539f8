/*
 * Builds contents from modules, keeps them as children of an inner group and drives their start,
 * stop and removal. That group alone decides order and count; the path, build and mark records
 * hang extra data on its contents and are updated beside it. Pushes meet in pushContentAtIndex and
 * pops in popContentAtIndex. Start and stop hooks may change the stack again, so a position is
 * looked up anew after a stop. Starting the stack creates the marks and the resize listener;
 * stopping it empties the stack and takes both away.
 */
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"
#include "qvlibrary/QVDefaultContent.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternals/ContentStackSingleton.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// The stack is held weakly, so a content whose stack is gone reads nil here instead of keeping it
// alive.
engine::Value QVContent::get(std::string_view key) const {
    if (key == "currentContentStack") {
        auto stack = currentContentStack.lock();
        return stack ? Value(stack) : Value();
    }
    if (key == "active") return active;
    return Group::get(key);
}

std::string QVContentStack::modulePath() {
    return configQV().libPath + "QVContentStack";
}
std::string QVContentStack::defaultContentPath() {
    return configQV().libPath + "QVDefaultContent";
}
std::string QVContentStack::loadingContentPath() {
    return configQV().libPath + "QVContents.QVContentLoading.QVContentLoading";
}

// Runs on each new_ call, so the hasLoader checks both make repetition harmless and let a loader
// registered earlier under the same path win.
void QVContentStack::registerModules(ModuleRegistry& registry) {
    if (!registry.hasLoader(modulePath())) {
        registry.registerModule(modulePath(), [](const std::string&) {
            return Value(Table::of({{"new", Value([](const Args& a) {
                                         return Args{Value(new_(a.empty() ? nullptr : a[0].tableOr()))};
                                     })}}));
        });
    }
    if (!registry.hasLoader(defaultContentPath()))
        registry.registerModule(defaultContentPath(),
                                [](const std::string&) { return Value(QVDefaultContent::module()); });
    if (!registry.hasLoader(loadingContentPath()))
        registry.registerModule(loadingContentPath(),
                                [](const std::string&) { return Value(QVContentLoading::module()); });
    QVContentLoading::registerModules(registry);
    ContentStackSingleton::registerModule(registry);
}

TablePtr QVContentStack::contentModule(
    std::function<DisplayObjectPtr(const QVContentStackPtr& stack, const Args& params)> build) {
    return Table::of({{"new", Value([build](const Args& a) {
                           QVContentStackPtr stack = a.empty() ? nullptr : a[0].asObjectOf<QVContentStack>();
                           // The first argument is the stack and the rest are the content's
                           // parameters; the size check keeps begin() + 1 from stepping past the
                           // end of an empty list.
                           Args params(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
                           return Args{Value(build(stack, params))};
                       })}});
}

QVContentStackPtr QVContentStack::selfStack() {
    return std::static_pointer_cast<QVContentStack>(self());
}

QVContentStackPtr QVContentStack::new_(const TablePtr& given) {
    registerModules();
    auto created = std::make_shared<QVContentStack>();
    created->config = given ? given : Table::make();
    TablePtr gameObjectConfig = created->config->get("gameObjectConfig").tableOr(Table::make());
    GameObjectCallbacks callbacks =
        GameObjectCallbacks::fromTable(gameObjectConfig->get("callbacks").tableOr());
    GameObjectNotifications notifications =
        GameObjectNotifications::fromTable(gameObjectConfig->get("notifications").tableOr());

    // The hooks are installed on the stack itself, so a strong pointer in them would form a cycle
    // and the stack would never be freed.
    std::weak_ptr<QVContentStack> weak = created;
    Value givenStart = callbacks.onStart;
    Value givenStop = callbacks.onStop;
    callbacks.onStart = Value([weak, givenStart](const Args& a) {
        if (auto stack = weak.lock()) {
            // The marks must exist before the given start hook runs, because that hook may already
            // push contents and call popOrStopContent, which raises an error without them.
            stack->willAutoPop_ = std::make_shared<WeakDictionary>();
            // A second start without a stop in between keeps the listener it has, so one resize is
            // not handled twice.
            if (!stack->dimensionsListener_.isFunction()) {
                stack->dimensionsListener_ = Value([weak](const Args&) {
                    if (auto held = weak.lock()) held->followScreenDimensions();
                    return Args{};
                });
                QVNotification::shared().register_(Value(kQVScreenDimensionsChanged),
                                                   stack->dimensionsListener_);
            }
            if (givenStart.isFunction()) givenStart.call(a);
        }
        return Args{};
    });
    callbacks.onStop = Value([weak, givenStop](const Args& a) {
        if (auto stack = weak.lock()) {
            // The given stop hook still sees the full stack. The contents go next, while the marks
            // exist, since their own stop hooks may mark contents; only then are the marks
            // dropped.
            if (givenStop.isFunction()) givenStop.call(a);
            // The first argument is the stack itself, which stopContent puts in front again, so it
            // is cut off here.
            Args arguments(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
            stack->popAllContents(arguments);
            stack->willAutoPop_.reset();
            stack->built_.clear();
            if (stack->dimensionsListener_.isFunction()) {
                QVNotification::shared().deregister(Value(kQVScreenDimensionsChanged),
                                                    stack->dimensionsListener_);
                stack->dimensionsListener_ = Value();
            }
        }
        return Args{};
    });
    QVGameObject::addFeaturesTo(*created, callbacks, notifications);

    auto extent = engine::newRect(created.get(), 0, 0, 0, 0);
    extent->setVisible(false);
    created->extent = extent;
    created->sizeExtent();
    created->stack = std::make_shared<engine::Group>();
    created->insert(created->stack);
    return created;
}

void QVContentStack::sizeExtent() {
    // The visible screen plus 8 units on every side, its corner at the origin's offset from the
    // visible top-left corner; what the config gives stays as given.
    double width = config->get("width").numberOr(screenWidth() + 16);
    double height = config->get("height").numberOr(screenHeight() + 16);
    extent->setWidth(width);
    extent->setHeight(height);
    // With a visible width of 320 and screenLeft() 0, the width is 336 and the anchor 8 / 336,
    // about 0.024, which puts the left edge at -8. The zero check avoids a division by a
    // configured width of 0.
    extent->setAnchorX(config->get("anchorX").numberOr(width != 0 ? -(screenLeft() - 8) / width : 0));
    extent->setAnchorY(config->get("anchorY").numberOr(height != 0 ? -(screenTop() - 8) / height : 0));
}

// The pointer leads into built_ and is valid only until that vector next changes; use it at once
// or copy the entry.
QVContentStack::BuiltWith* QVContentStack::builtWith(const DisplayObjectPtr& content) {
    for (BuiltWith& entry : built_)
        if (entry.content.lock() == content) return &entry;
    return nullptr;
}

int QVContentStack::getAmountContents() const {
    return stack->numChildren();
}

std::optional<int> QVContentStack::getIndexOfContent(const DisplayObjectPtr& content) const {
    if (!content) return std::nullopt;
    for (int i = stack->numChildren(); i >= 1; --i)
        if (stack->child(i) == content) return i;
    return std::nullopt;
}

// Popping does not remove the path, so it can still be asked for a content that has just left the
// stack.
Value QVContentStack::getPathOfContent(const DisplayObjectPtr& content) const {
    return content ? pathByContent_.get(Value(content)) : Value();
}

// With three contents, nil and 0 give 4, -1 gives 3 and 2 stays 2. The result is not clamped: -5
// gives -1, which an insert raises to 1, peekContent answers with null and popContentAtIndex
// rejects.
int QVContentStack::adjust(const Value& index) const {
    double position = index.numberOr(0);
    if (position < 1) position += getAmountContents() + 1;
    return static_cast<int>(std::floor(position));
}

namespace {
bool isModule(const Value& value) {
    return value.isTable() && value.asTable()->get("new").isFunction();
}
// Library contents keep the stack in a weak field; other display objects get it as an ordinary
// property, cleared to nil when they leave.
void setCurrentStack(const DisplayObjectPtr& content, const QVContentStackPtr& stack) {
    if (auto libraryContent = std::dynamic_pointer_cast<QVContent>(content)) {
        libraryContent->currentContentStack = stack;
    } else {
        content->set("currentContentStack", stack ? Value(stack) : Value());
    }
}
Args withStack(const QVContentStackPtr& stack, const Args& args) {
    Args all{Value(stack)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}
} // namespace

DisplayObjectPtr QVContentStack::pushContentAtIndex(const Value& index, const Value& contentConfig,
                                                    const Args& params) {
    // Worked out before the module's builder runs, so it counts the contents present when the push
    // was asked for.
    int position = adjust(index);
    Value path;
    Value module = contentConfig;
    if (contentConfig.isString()) {
        path = contentConfig;
        module = require(contentConfig.asString());
    }
    if (!isModule(module)) {
        // The path is replaced too, so getPathOfContent then reports the placeholder's path and
        // not the one requested. The placeholder's own loader may also give no module, in which
        // case the built-in record is used.
        path = Value(defaultContentPath());
        module = require(defaultContentPath());
        if (!isModule(module)) module = Value(QVDefaultContent::module());
    }
    auto self = selfStack();
    DisplayObjectPtr content = build(module, path, params);
    stack->insert(std::max(1, position), content);
    if (!path.isNil()) pathByContent_.set(Value(content), path);
    setCurrentStack(content, self);
    // What the content was built with, for a rebuild after a resize; entries of contents that
    // have left the stack go.
    std::erase_if(built_, [this](const BuiltWith& entry) {
        auto held = entry.content.lock();
        return !held || !getIndexOfContent(held);
    });
    // The resolved module is kept, not the path, so a rebuild does not go through require again.
    // The start parameters stay empty until startContent fills them.
    built_.push_back({content, module, params, std::nullopt});
    return content;
}

// Nothing has been inserted or recorded yet when this raises, so a failed build leaves the stack's
// own records as they were.
DisplayObjectPtr QVContentStack::build(const Value& module, const Value& path, const Args& params) {
    Value built = module.asTable()->get("new").call1(withStack(selfStack(), params));
    auto content = built.asObjectOf<engine::DisplayObject>();
    if (!content)
        raiseError("QVContentStack", "pushContentAtIndex",
                   "content module '" + path.stringOr("(module value)") + "' did not build a display object");
    return content;
}

DisplayObjectPtr QVContentStack::pushContent(const Value& contentConfig, const Args& params) {
    return pushContentAtIndex(0, contentConfig, params);
}

DisplayObjectPtr QVContentStack::pushContentAndStart(const Value& contentConfig, const Args& params) {
    auto content = pushContentAtIndex(0, contentConfig, params);
    startContent(content, params);
    return content;
}

void QVContentStack::startContent(const DisplayObjectPtr& content, const Args& params) {
    auto object = std::dynamic_pointer_cast<GameObject>(content);
    if (!object) return;
    // Recorded before the start, because the start hook may push or pop and so move the entries of
    // built_. A null content has already returned above, which pushUnderContentAndStart relies on
    // when the old content is absent.
    if (BuiltWith* entry = builtWith(content)) entry->startParams = params;
    object->gameObject_start(withStack(selfStack(), params));
}

DisplayObjectPtr QVContentStack::pushUnderContent(const DisplayObjectPtr& oldContent,
                                                  const Value& contentConfig, const Args& params) {
    auto position = getIndexOfContent(oldContent);
    if (!position) return nullptr;
    // Inserting at the old content's own position moves it up by one: with the old content at 2,
    // the new one takes 2 and the old one becomes 3.
    return pushContentAtIndex(*position, contentConfig, params);
}

DisplayObjectPtr QVContentStack::pushUnderContentAndStart(const DisplayObjectPtr& oldContent,
                                                          const Value& contentConfig, const Args& params) {
    auto content = pushUnderContent(oldContent, contentConfig, params);
    startContent(content, params);
    return content;
}

void QVContentStack::pushContentAndStartWithConfigurableLoading(const TablePtr& givenLoading,
                                                                const Value& contentConfig,
                                                                const Args& params) {
    TablePtr loadingConfig = givenLoading ? givenLoading : Table::make();
    std::weak_ptr<QVContentStack> weak = selfStack();
    Value callback = loadingConfig->get("callback");
    // The caller's callback runs before the push, even if the stack has been freed meanwhile; the
    // push itself is then skipped.
    Value completion([weak, callback, contentConfig, params](const Args&) {
        if (callback.isFunction()) callback.call();
        if (auto stack = weak.lock()) stack->pushContentAndStart(contentConfig, params);
        return Args{};
    });
    if (platform().simulator) {
        QVTimer::start(0, completion);
        return;
    }
    // The completion goes into a copy. Written into the caller's record, it would be taken for the
    // caller's callback on the next use and push the first target again.
    TablePtr copy = QVTable::copy(loadingConfig);
    copy->set("callback", completion);
    pushContentAndStart(Value(loadingContentPath()), {Value(copy)});
}

void QVContentStack::pushContentAndStartWithLoading(const Value& contentConfig, const Args& params) {
    pushContentAndStartWithConfigurableLoading(nullptr, contentConfig, params);
}

DisplayObjectPtr QVContentStack::peekContent(const Value& index) const {
    int count = getAmountContents();
    if (count == 0) return nullptr;
    // Zero is handled before adjust, which would turn it into count + 1, the insert position above
    // the top.
    if (index.isNil() || index == Value(0)) return stack->child(count);
    int position = adjust(index);
    if (position < 1 || position > count) return nullptr;
    return stack->child(position);
}

DisplayObjectPtr QVContentStack::stopContent(const DisplayObjectPtr& content, const Args& args) {
    if (auto object = std::dynamic_pointer_cast<GameObject>(content))
        object->gameObject_stop(withStack(selfStack(), args));
    return content;
}

DisplayObjectPtr QVContentStack::popContentAtIndex(const Value& index, const Args& args) {
    if (isEmpty()) {
        printWarning("WARNING : QVContentStack : attempting to popContent on an empty contentStack .");
        return nullptr;
    }
    int position = adjust(index);
    DisplayObjectPtr content =
        position >= 1 && position <= getAmountContents() ? stack->child(position) : DisplayObjectPtr();
    if (!content)
        raiseAssertion("WARNING : QVContentStack : popContentAtIndex : there is no content at index " +
                       std::to_string(position) + " .");
    stopContent(content, args);
    // A stop hook may have popped the content itself already (and the marked ones under it).
    if (getIndexOfContent(content)) {
        // The mark goes before the removal, so the same object does not pop by itself if it is put
        // on the stack again.
        if (willAutoPop_) willAutoPop_->remove(Value(content));
        content->removeSelf();
        // Each nested pop repeats this check, so a run of marked contents unwinds in one call:
        // with A, B and C from the bottom and B marked, popping C also pops B and stops at A.
        if (willAutoPop_ && !isEmpty() && willAutoPop(peekContent())) popContent(args);
    }
    setCurrentStack(content, nullptr);
    std::erase_if(built_, [&content](const BuiltWith& e) { return e.content.lock() == content; });
    return content;
}

DisplayObjectPtr QVContentStack::popContent(const Args& args) {
    return popContentAtIndex(-1, args);
}

void QVContentStack::popAllContents(const Args& args) {
    // One pop can remove several contents, so emptiness is tested again each time instead of
    // counting down from the initial number.
    while (!isEmpty())
        popContent(args);
    if (willAutoPop_) willAutoPop_ = std::make_shared<WeakDictionary>();
}

bool QVContentStack::willAutoPop(const DisplayObjectPtr& content) const {
    return willAutoPop_ && content && willAutoPop_->get(Value(content)).truthy();
}

void QVContentStack::setWillPopContent(const DisplayObjectPtr& content) {
    // Checked before the content, so a stack that is not started raises the error even for null.
    if (!willAutoPop_) raiseError("QVContentStack", "setWillPopContent", "the content stack is not started");
    if (content) willAutoPop_->set(Value(content), true);
}

DisplayObjectPtr QVContentStack::popOrStopContent(const DisplayObjectPtr& content, const Args& args) {
    if (content && content == peekContent()) return popContent(args);
    // Marked before it is stopped, so if its stop hook pops the contents above, the mark already
    // takes it along. Its eventual pop calls stopContent on it once more.
    setWillPopContent(content);
    stopContent(content, args);
    return content;
}

void QVContentStack::followScreenDimensions() {
    sizeExtent();
    // From the bottom up, so a rebuilt screen's back action goes in before the popups' over it.
    for (int position = 1; position <= getAmountContents(); ++position) {
        auto content = std::dynamic_pointer_cast<QVContent>(stack->child(position));
        if (!content) continue;
        if (!rebuild(content, position)) content->layOutAgain();
    }
}

bool QVContentStack::rebuild(const std::shared_ptr<QVContent>& old, int position) {
    // A content that is leaving (no longer active) is left to finish as it is: its closing
    // steps refer to it, not to a replacement.
    if (!old->rebuildsOnResize() || !old->active) return false;
    BuiltWith* entry = builtWith(old);
    if (!entry) return false;
    // A copy, since the builder and the hooks below may change built_ and leave the pointer
    // dangling.
    const BuiltWith was = *entry;
    auto oldObject = std::dynamic_pointer_cast<GameObject>(old);
    // Only a content the stack started itself and that is still alive is started again; one that
    // was merely pushed stays unstarted after the rebuild.
    const bool started =
        was.startParams && oldObject && oldObject->gameObjectState().stringOr(kStateDead) != kStateDead;
    Value path = pathByContent_.get(Value(old));
    // Built while the old content is still running, so takeOverFrom can read its live state, and a
    // build that raises an error leaves the old content in place.
    DisplayObjectPtr made = build(was.config, path, was.params);
    auto replacement = std::dynamic_pointer_cast<QVContent>(made);
    if (replacement) {
        replacement->rebuilt = true;
        replacement->takeOverFrom(*old);
    }
    auto self = selfStack();
    if (started) stopContent(old, {});
    // Its stop may have taken the content off the stack already.
    if (auto at = getIndexOfContent(old)) position = *at;
    old->removeSelf();
    setCurrentStack(old, nullptr);
    if (willAutoPop_) willAutoPop_->remove(Value(old));
    // With the old content at 3 of 3, two remain after its removal and the limit is 3, so the new
    // one returns to the top. If the stop hook popped others as well, the limit shrinks with them.
    stack->insert(std::max(1, std::min(position, getAmountContents() + 1)), made);
    if (!path.isNil()) pathByContent_.set(Value(made), path);
    setCurrentStack(made, self);
    std::erase_if(built_, [&old](const BuiltWith& e) { return e.content.lock() == old; });
    built_.push_back({made, was.config, was.params, std::nullopt});
    // Started only once it is inserted, linked to the stack and recorded: startContent then stores
    // the parameters in the new entry, so the next resize can repeat the process.
    if (started) startContent(made, *was.startParams);
    return true;
}

} // namespace qv
