/*
 * Builds a row of two-image markers and shows a level by switching which image of each marker is
 * visible. newDiscreteIndicator fills in the defaults, works out one step per axis, makes a marker
 * for each entry and then calls setLevel for the initial level. Later calls of setLevel only
 * switch visibility, so the markers' images are the sole record of what is shown.
 */
#include "qvlibrary/QVLevelIndicator.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVLevelIndicator";

engine::DisplayObjectPtr imageOf(const TablePtr& entry, const char* key, std::size_t index) {
    // A missing entry and an image that could not be made end alike, in an error carrying the
    // index counted from 1.
    engine::DisplayObjectPtr image = entry ? QVStyle::newImage(entry->get(key)) : nullptr;
    if (!image)
        raiseError(kUnit, "newDiscreteIndicator",
                   std::string("level ") + std::to_string(index) + " has no " + key + " to show");
    return image;
}

} // namespace

void LevelMarker::setFull(bool full) {
    if (fullImage) fullImage->setVisible(full);
    if (emptyImage) emptyImage->setVisible(!full);
}

bool LevelMarker::isFull() const {
    return fullImage && fullImage->isVisible();
}

void LevelIndicator::setLevel(double level) {
    const double n = double(markers.size());
    const double clamped = std::clamp(level, 0.0, n);
    // A marker is full only once the level reaches its whole number: 2.7 of 4 fills markers 1 and
    // 2.
    for (std::size_t i = 0; i < markers.size(); ++i)
        markers[i]->setFull(double(i + 1) <= clamped);
}

TablePtr QVLevelIndicator::discreteIndicatorDefaultParams() {
    return Table::of({{"levels", Value(Table::make())},
                      {"offset", Value(Table::of({{"x", 0}, {"y", 0}}))},
                      {"initialLevel", 1}});
}

LevelIndicatorPtr QVLevelIndicator::newDiscreteIndicator(TablePtr params) {
    params = QVTable::insertDefaultKeys(params ? params->deepCopy() : nullptr, discreteIndicatorDefaultParams());
    TablePtr levels = params->get("levels").tableOr(Table::make());
    const std::vector<Value> entries = levels->listValues();
    const double n = double(entries.size());
    TablePtr offset = params->get("offset").tableOr(Table::make());
    // A width or height spans the first marker to the last, so it is divided by the gaps: 4
    // markers over a width of 90 stand 30 apart. The minimum of 1 avoids dividing by 0 for a
    // single marker. A numeric width wins over x.
    const double spread = std::max(1.0, n - 1);
    const double stepX = offset->get("width").isNumber() ? offset->get("width").asNumber() / spread
                                                         : offset->get("x").numberOr(0);
    const double stepY = offset->get("height").isNumber() ? offset->get("height").asNumber() / spread
                                                          : offset->get("y").numberOr(0);

    auto indicator = std::make_shared<LevelIndicator>();
    engine::insertIntoParentOrStage(nullptr, indicator);
    try {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TablePtr entry = entries[i].tableOr();
            auto marker = std::make_shared<LevelMarker>();
            marker->emptyImage = imageOf(entry, "emptyImage", i + 1);
            marker->fullImage = imageOf(entry, "fullImage", i + 1);
            for (const auto& image : {marker->emptyImage, marker->fullImage}) {
                marker->insert(image);
                image->setPosition(0, 0);
            }
            marker->setPosition(double(i) * stepX, double(i) * stepY);
            indicator->insert(marker);
            indicator->markers.push_back(marker);
        }
        indicator->setLevel(params->get("initialLevel").numberOr(1));
    } catch (...) {
        rethrowFiberUnwind();
        // The group entered the display tree before its markers were built, so a half-built one
        // has to be taken out again.
        indicator->removeSelf();
        throw;
    }
    return indicator;
}

} // namespace qv
