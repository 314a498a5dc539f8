#pragma once
// A tab view: a row (or column) of tab buttons above a content area. Releasing an unselected tab
// plays the tab's sound, makes that tab look selected (in front of the others) and replaces the
// content with the one the owner's content callback makes for the tab. Each tab is a two-state
// state button made by the style factory: state false is the unselected look, state true the
// selected look. The owner hears of every change of content through `onInsert` (after a content
// was inserted) and `onRemove` (before one is removed), each called as (tabView, content).
//
// Contents are made anew on every switch and removed from the display when they leave; the tab
// view keeps no cache of them.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVStateButton.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class TabView : public engine::Group {
public:
    std::string_view typeName() const override { return "tabView"; }

    /// The content area; the current content is its child.
    engine::GroupPtr contentView;
    /// The group of the tab buttons.
    engine::GroupPtr buttonView;
    /// The tabs, index 1 to n (buttons[i - 1]).
    std::vector<StateButtonPtr> buttons;
    /// The record of `onInsert` and `onRemove`, read at each call.
    engine::TablePtr callbacks;
    /// (index) giving the content of that tab, or nothing.
    engine::Value contentCallback;
    /// When set, a content keeps its own anchor.
    bool ignoreReferencePoint = false;

    /// Asks the content callback for the tab's content; when it gives one, the tabs show that
    /// tab selected and the content replaces the current one. Otherwise nothing changes.
    void setContentIndex(int index);
    /// Tab `selectedIndex` is brought to the front and shows its selected look; every other tab
    /// its unselected look.
    void deselectAllButtons(int selectedIndex);
    /// The same as deselectAllButtons(index): the looks change, the content does not.
    void selectButton(int index);
    /// Removes the current content, then puts `content` at the content area's origin (anchored
    /// at its top-left corner unless ignoreReferencePoint) and reports it to onInsert.
    void insertTabViewContent(const engine::DisplayObjectPtr& content);
    /// Reports the current content to onRemove, then removes it from the display and forgets it.
    void removeTabViewContent();
    /// The current content, or null.
    const engine::DisplayObjectPtr& getContent() const { return content_; }

private:
    engine::DisplayObjectPtr content_;
};

using TabViewPtr = std::shared_ptr<TabView>;

struct QVTabView {
    /// A tab view (the record, null counting as empty, gains the defaults). `buttons`: one
    /// record per tab with `label`, `defaultStyle`, `selectedStyle`, `sound` (a sound record,
    /// optional), `defaultParams` and `selectedParams` (more state-button options of each look;
    /// the look's own options win). `buttonOffset` (x 0, y 0): extra distance between tabs.
    /// `buttonViewParams` (x 0, y 0, orientation "horizontal" or "vertical", zIndex 2,
    /// backgroundImage) and `contentViewParams` (x 0, y 0, zIndex 1, backgroundImage).
    /// `initialContentIndex` (1), `contentCallback`, `callbacks` ({onInsert, onRemove}),
    /// `ignoreReferencePoint` (false). The first content is inserted, and onInsert has run, when
    /// this returns; no sound plays while building.
    static TabViewPtr new_(engine::TablePtr params);
};

} // namespace qv
