/*
 * Turns one page record into a display group by running its image and text records through the
 * style factory. Entries that are not tables, and pictures or texts the factory cannot make, are
 * left out without stopping the rest of the page.
 */
#include "game/Screens/ContentTutorial/TutorialPage.hpp"

#include "qvlibrary/QVStyle.hpp"

namespace game::TutorialPage {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// The result is non-null even for a null page: the caller then receives an empty, named group.
engine::GroupPtr new_(const TablePtr& page) {
    auto group = std::make_shared<engine::Group>();
    group->setName("tutorialPage");
    if (!page) return group;
    if (TablePtr images = page->get("images").tableOr()) {
        for (const Value& entry : images->listValues()) {
            TablePtr image = entry.tableOr();
            if (!image) continue;
            auto picture = qv::QVStyle::newImage(
                Value(Table::of({{"name", image->get("name")},
                                 {"imageSheet", image->get("imageSheet")},
                                 {"sheetInfo", image->get("sheetInfo")}})));
            if (!picture) continue;
            picture->setPosition(image->get("x").numberOr(0), image->get("y").numberOr(0));
            group->insert(picture);
        }
    }
    if (TablePtr texts = page->get("texts").tableOr()) {
        for (const Value& entry : texts->listValues()) {
            TablePtr text = entry.tableOr();
            if (!text) continue;
            // The factory gets a shallow copy, so fields it might set on the description do not
            // land in the page record, which is used again when the page is shown again.
            if (auto shown = qv::QVStyle::newText(text->shallowCopy())) group->insert(shown);
        }
    }
    return group;
}

} // namespace game::TutorialPage
