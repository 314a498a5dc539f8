/*
 * Builds a tab view and switches its content. QVTabView::new_ fills in the parameters, creates the
 * content and button groups, lays out the state buttons along a moving cursor and, as its last
 * step, shows the initial content. After that, releasing an unselected tab runs setContentIndex,
 * which asks the content callback for an object, updates the looks through deselectAllButtons and
 * hands the object to insertTabViewContent. That method first clears the old content through
 * removeTabViewContent. content_ ties the two together: it is set on insertion and cleared on
 * removal.
 */
#include "qvlibrary/QVTabView.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <string>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVTabView";

// Built afresh on each call, because insertDefaultKeys stores the default records themselves in
// the caller's record. With one shared set, a change to one tab view's parameters would reach the
// next.
TablePtr tabViewDefaults() {
    return Table::of({{"buttons", Value(Table::make())},
                      {"buttonOffset", Value(Table::of({{"x", 0}, {"y", 0}}))},
                      {"buttonViewParams",
                       Value(Table::of({{"x", 0}, {"y", 0}, {"orientation", "horizontal"}, {"zIndex", 2}}))},
                      {"contentViewParams", Value(Table::of({{"x", 0}, {"y", 0}, {"zIndex", 1}}))},
                      {"initialContentIndex", 1},
                      {"callbacks", Value(Table::make())},
                      {"ignoreReferencePoint", false}});
}

// A view group at its position, inserted into the tab view at its child position, with its
// optional background image at its top-left corner.
engine::GroupPtr makeView(engine::Group& tabView, const TablePtr& viewParams) {
    auto view = std::make_shared<engine::Group>();
    view->setPosition(viewParams->get("x").numberOr(0), viewParams->get("y").numberOr(0));
    // Without a zIndex the position is one past the last child, so the view is appended: with 1
    // child present it is 2.
    tabView.insert(int(viewParams->get("zIndex").numberOr(double(tabView.numChildren() + 1))), view);
    if (Value background = viewParams->get("backgroundImage"); !background.isNil()) {
        if (DisplayObjectPtr image = QVStyle::newImage(background)) {
            image->setAnchor(0, 0);
            view->insert(image);
            image->setPosition(0, 0);
        }
    }
    return view;
}

// The look's own options win over the tab's further options.
TablePtr look(TablePtr own, const Value& further) {
    // A key that is nil in the look is taken from the further options, so a tab without a label
    // can still get one from defaultParams.
    if (TablePtr more = further.tableOr()) QVTable::insertDefaultKeys(own, more);
    return own;
}

} // namespace

void TabView::setContentIndex(int index) {
    if (contentCallback.isNil()) return;
    // Holds the tab view for the whole call, since the content callback may drop the last other
    // reference to it.
    auto keep = std::static_pointer_cast<TabView>(self());
    // Asked before anything changes, so a callback that gives no content, or throws, leaves the
    // looks and the current content as they were.
    DisplayObjectPtr content = contentCallback.call1({Value(index)}).asObjectOf<engine::DisplayObject>();
    if (!content) return;
    deselectAllButtons(index);
    insertTabViewContent(content);
}

// The index is not checked against the tabs: 0 or n + 1 matches none, and every tab then gets its
// unselected look.
void TabView::deselectAllButtons(int selectedIndex) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const StateButtonPtr& tab = buttons[i];
        // Only the child order inside buttonView changes. The vector keeps its order, so index 2
        // still means buttons[1].
        if (int(i) + 1 == selectedIndex) {
            buttonView->insert(tab); // in front of the other tabs
            tab->setState(true);
        } else {
            tab->setState(false);
        }
    }
}

void TabView::selectButton(int index) {
    deselectAllButtons(index);
}

void TabView::insertTabViewContent(const DisplayObjectPtr& content) {
    // Comes before the null check, so a null content just empties the area.
    removeTabViewContent();
    if (!content) return;
    if (!ignoreReferencePoint) content->setAnchor(0, 0);
    contentView->insert(content);
    content->setPosition(0, 0);
    // Stored before onInsert runs, so that the callback already gets the new content from
    // getContent.
    content_ = content;
    Value onInsert = callbacks ? callbacks->get("onInsert") : Value();
    if (onInsert.isFunction())
        onInsert.call({Value(std::static_pointer_cast<TabView>(self())), Value(content)});
}

void TabView::removeTabViewContent() {
    if (!content_) return;
    // A second reference, so the object outlives whatever onRemove does to content_.
    DisplayObjectPtr content = content_;
    Value onRemove = callbacks ? callbacks->get("onRemove") : Value();
    if (onRemove.isFunction())
        onRemove.call({Value(std::static_pointer_cast<TabView>(self())), Value(content)});
    content->removeSelf();
    // onRemove may have put another content in place; only the one removed here is forgotten.
    if (content_ == content) content_.reset();
}

TabViewPtr QVTabView::new_(TablePtr params) {
    auto tabView = std::make_shared<TabView>();
    params = QVTable::insertDefaultKeys(params, tabViewDefaults());
    tabView->callbacks = params->get("callbacks").tableOr();
    // The tab view is attached before it is complete, which is why a failure below has to remove
    // it again.
    engine::insertIntoParentOrStage(nullptr, tabView);

    try {
        TablePtr contentParams = params->get("contentViewParams").tableOr(Table::make());
        TablePtr buttonParams = params->get("buttonViewParams").tableOr(Table::make());
        tabView->contentView = makeView(*tabView, contentParams);
        tabView->buttonView = makeView(*tabView, buttonParams);

        TablePtr tabs = params->get("buttons").tableOr();
        // An absent list was replaced by an empty one above, so this catches a value of another
        // type, such as a number.
        if (!tabs)
            raiseError(kUnit, "new",
                       "buttons expected a list, got " + injectiveToString(params->get("buttons")));
        TablePtr offset = params->get("buttonOffset").tableOr(Table::make());
        const std::string orientation = buttonParams->get("orientation").stringOr("");
        const Value initialIndex = params->get("initialContentIndex");
        // The buttons belong to the tab view and hold the release handlers, so a strong reference
        // in a handler would form a cycle that keeps the view alive.
        std::weak_ptr<TabView> weak = tabView;
        double cursorX = 0, cursorY = 0;

        const std::vector<Value> records = tabs->listValues();
        for (std::size_t k = 0; k < records.size(); ++k) {
            const int i = int(k) + 1;
            TablePtr tab = records[k].tableOr();
            if (!tab) raiseError(kUnit, "new", "tab " + std::to_string(i) + " expected a table");
            TablePtr sound = tab->get("sound").tableOr();
            Value release([weak, sound, i](const Args&) -> Args {
                if (sound) QVAudio::shared().playSound(sound);
                if (auto view = weak.lock()) view->setContentIndex(i);
                return {};
            });
            TablePtr unselected = look(Table::of({{"state", false},
                                                  {"style", tab->get("defaultStyle")},
                                                  {"label", tab->get("label")},
                                                  {"onRelease", release}}),
                                       tab->get("defaultParams"));
            TablePtr selected = look(
                Table::of(
                    {{"state", true}, {"style", tab->get("selectedStyle")}, {"label", tab->get("label")}}),
                tab->get("selectedParams"));
            StateButtonPtr button = QVStyle::newStateButton(
                Table::of({{"states", Value(Table::list({Value(unselected), Value(selected)}))},
                           {"initialState", initialIndex == Value(i)}}));
            button->setAnchor(0, 0);
            button->setPosition(cursorX, cursorY);
            tabView->buttonView->insert(button);
            tabView->buttons.push_back(button);

            // The offset and the button's own size add up. With x offset 5, horizontal orientation
            // and buttons 100 wide, the tabs start at 0, 105 and 210. With any other orientation
            // text only the offset moves the cursor.
            cursorX += offset->get("x").numberOr(0);
            cursorY += offset->get("y").numberOr(0);
            if (orientation == "horizontal")
                cursorX += button->contentWidth();
            else if (orientation == "vertical")
                cursorY += button->contentHeight();
        }

        // Assigned once all buttons exist; until then setContentIndex returns at once.
        tabView->contentCallback = params->get("contentCallback");
        tabView->ignoreReferencePoint = params->get("ignoreReferencePoint").truthy();
        // The initial tab already has its selected look through initialState, even without a
        // content callback. This call adds the first content; an index that is not an integer adds
        // none.
        if (auto index = initialIndex.asInteger()) tabView->setContentIndex(int(*index));
    } catch (...) {
        // Called ahead of the cleanup, so that when it rethrows, the removal below is skipped.
        rethrowFiberUnwind();
        tabView->removeSelf();
        throw;
    }
    return tabView;
}

} // namespace qv
