/*
 * Packs builders into consecutive lines across the limited axis, stacks the lines along the scroll
 * axis, and creates or destroys the pages of lines entering or leaving the visible window. Changes
 * to the builder list made here end in recalculateLinesAndSize, which rebuilds the lines and
 * writes each builder's place into its own table; position and visibility queries then read those
 * results. Pages already on screen are not moved by a repack, so a caller has to bring them to
 * getTargetPositionForBuilder. Builder and line positions count from 1, while the vectors behind
 * them count from 0. The model refers to its pages and its container weakly, so it keeps neither
 * alive.
 */
#include "qvlibrary/QVWidget/ScrollPages/Models/LineMosaic.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>

namespace qv {

using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "LineMosaic";

bool isAxis(const Value& v) {
    return v == Value("x") || v == Value("y");
}

// Gives 0 for a missing, non-integer or non-positive field. As positions start at 1, 0 safely
// stands for "no position".
std::size_t positionField(const TablePtr& builder, const char* key) {
    auto n = builder->get(key).asInteger();
    return n && *n > 0 ? static_cast<std::size_t>(*n) : 0;
}

} // namespace

std::shared_ptr<LineMosaic> LineMosaic::new_(ScrollPages& scrollPages, const TablePtr& config) {
    if (!config) raiseError(kUnit, "new", "the model configuration must be a record");
    if (!isAxis(config->get("scrollableCoord")) || !isAxis(config->get("limitedCoord")) ||
        config->get("scrollableCoord") == config->get("limitedCoord"))
        raiseError(kUnit, "new", "scrollableCoord and limitedCoord must be \"x\" and \"y\", one each");
    if (!config->get("maxLimitedSize").isNumber())
        raiseError(kUnit, "new", "maxLimitedSize must be a number");
    if (!config->get("maxScrollableSize").isNumber())
        raiseError(kUnit, "new", "maxScrollableSize must be a number");
    auto model = std::make_shared<LineMosaic>();
    // Must come before the recalculation below, which reads the axes and the size limit from it.
    model->config = config;
    // The container holds the model through a shared pointer, so this link back is weak to avoid a
    // cycle.
    model->scrollPages_ = std::static_pointer_cast<ScrollPages>(scrollPages.self());
    model->recalculateLinesAndSize();
    return model;
}

// ---- order ---------------------------------------------------------------------------------

bool LineMosaic::precedes(const TablePtr& a, const TablePtr& b) const {
    Value comparator = config->get("comparator");
    if (!comparator.isFunction()) return true;
    return comparator.call1({Value(a), Value(b)}) == Value("lt");
}

// Binary search giving a position and whether the comparator called that builder equal. Otherwise
// the position is where the builder belongs, from 1 to size + 1. It relies on the list being in
// comparator order. Without a comparator every answer is "lt", so the search runs off the end:
// with four builders it probes 2, 3 and 4 and gives 5, which makes insertBuilder append.
std::pair<std::size_t, bool> LineMosaic::search(const TablePtr& builder) const {
    Value comparator = config->get("comparator");
    std::size_t low = 1, high = builders.size();
    while (low <= high) {
        std::size_t middle = low + (high - low) / 2; // the lower middle for an even count
        Value answer = comparator.isFunction()
                           ? comparator.call1({Value(builders[middle - 1]), Value(builder)})
                           : Value("lt");
        if (answer == Value("eq")) return {middle, true};
        if (answer == Value("lt"))
            low = middle + 1;
        else
            high = middle - 1;
    }
    return {low, false};
}

void LineMosaic::insertBuilder(const TablePtr& builder) {
    if (!builder) raiseError(kUnit, "insertBuilder", "the builder must be a record");
    if (!builder->get("scrollSize").isTable())
        raiseError(kUnit, "insertBuilder", "the builder has no scrollSize record");
    if (!builder->get("build").isFunction())
        raiseError(kUnit, "insertBuilder", "the builder has no build function");
    // When an equal builder is found, the new one goes in directly before it, not after the whole
    // run of equals.
    std::size_t position = search(builder).first;
    builders.insert(builders.begin() + static_cast<std::ptrdiff_t>(position - 1), builder);
    recalculateLinesAndSize();
}

void LineMosaic::removeBuilder(std::optional<std::size_t> position) {
    if (!position || *position < 1 || *position > builders.size()) return;
    // A copy of the pointer, which keeps the builder alive after it leaves the list. The page goes
    // first, since pages_ is keyed by the builder's address and an entry must not outlive its
    // builder.
    TablePtr builder = builders[*position - 1];
    unloadPage(builder);
    builders.erase(builders.begin() + static_cast<std::ptrdiff_t>(*position - 1));
    recalculateLinesAndSize();
}

void LineMosaic::reorderBuilders() {
    if (!config->get("comparator").isFunction())
        raiseError(kUnit, "reorderBuilders", "the configuration has no comparator");
    // A merge sort of our own: it stays within the list whatever the comparator answers, and
    // builders the comparator does not order keep their relative order.
    std::vector<TablePtr> buffer(builders.size());
    // Sorts the half-open range begin..end, counted from 0; ranges of none or one return at once,
    // which covers an empty list. Three builders ordered 3, 1, 2 split into [3] and [1, 2] and
    // merge to 1, 2, 3.
    std::function<void(std::size_t, std::size_t)> sortRange = [&](std::size_t begin, std::size_t end) {
        if (end - begin < 2) return;
        std::size_t middle = begin + (end - begin) / 2;
        sortRange(begin, middle);
        sortRange(middle, end);
        std::size_t left = begin, right = middle, out = begin;
        while (left < middle && right < end) {
            // The right one is taken only when it strictly precedes the left one; this is what
            // keeps ties in their earlier order.
            if (precedes(builders[right], builders[left]))
                buffer[out++] = builders[right++];
            else
                buffer[out++] = builders[left++];
        }
        while (left < middle)
            buffer[out++] = builders[left++];
        while (right < end)
            buffer[out++] = builders[right++];
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                  buffer.begin() + static_cast<std::ptrdiff_t>(end),
                  builders.begin() + static_cast<std::ptrdiff_t>(begin));
    };
    sortRange(0, builders.size());
    recalculateLinesAndSize();
}

// The search result is accepted only if it is the very same table. The comparator may call another
// builder equal, there may be no comparator, or the list may be out of order; the linear scan
// settles those cases.
std::optional<std::size_t> LineMosaic::getBuilderIndex(const TablePtr& builder) const {
    if (!builder) return std::nullopt;
    std::size_t position = search(builder).first;
    if (position >= 1 && position <= builders.size() && builders[position - 1] == builder) return position;
    for (std::size_t i = 0; i < builders.size(); ++i) {
        if (builders[i] == builder) return i + 1;
    }
    return std::nullopt;
}

std::pair<std::size_t, bool> LineMosaic::indexOfBuilder(const TablePtr& builder) const {
    printWarning("WARNING :: LineMosaic :: indexOfBuilder :: This function is deprecated. Use "
                 "getBuilderIndex instead");
    return search(builder);
}

// ---- packing -------------------------------------------------------------------------------

void LineMosaic::recalculateLinesAndSize() {
    const std::string scrollAxis = scrollableCoord();
    const std::string limitedAxis = limitedCoord();
    const double maxLimited = config->get("maxLimitedSize").numberOr(0);
    lines.clear();
    double lineLength = 0, strip = 0, longest = 0;
    for (std::size_t p = 1; p <= builders.size(); ++p) {
        const TablePtr& builder = builders[p - 1];
        const double s = builderSize(builder, scrollAxis);
        const double l = builderSize(builder, limitedAxis);
        // The empty test guarantees a line for lines.back() below. A builder larger than the limit
        // gets a line to itself and makes totalLimitedSize exceed maxLimitedSize.
        if (lines.empty() || lineLength + l > maxLimited) {
            lineLength = l;
            strip += s;
            lines.push_back(MosaicLine{strip - s / 2, s, {}});
        } else {
            lineLength += l;
            MosaicLine& line = lines.back();
            if (s > line.scrollSize) {
                const double d = s - line.scrollSize;
                // Moving the centre by half the growth keeps the line's near edge fixed: going
                // from 50 to 80 shifts the centre from 25 to 40 and the edge stays at 0. Only the
                // last line can grow, so no earlier line needs correcting.
                line.scrollCoord += d / 2;
                strip += d;
                line.scrollSize = s;
            }
        }
        lines.back().builders.push_back(builder);
        builder->set("mosaicPageIndex", static_cast<double>(p));
        builder->set("mosaicLineIndex", static_cast<double>(lines.size()));
        builder->set("limitedCoord", lineLength - l / 2);
        longest = std::max(longest, lineLength);
    }
    totalScrollableSize = strip;
    totalLimitedSize = longest;
}

// ---- positions -----------------------------------------------------------------------------

const MosaicLine* LineMosaic::lineOf(const TablePtr& builder) const {
    if (!builder) return nullptr;
    std::size_t index = positionField(builder, "mosaicLineIndex");
    if (index < 1 || index > lines.size()) return nullptr;
    const MosaicLine& line = lines[index - 1];
    if (std::find(line.builders.begin(), line.builders.end(), builder) == line.builders.end()) return nullptr;
    return &line;
}

PagePosition LineMosaic::getTargetPositionForBuilder(const TablePtr& builder) const {
    const MosaicLine* line = lineOf(builder);
    if (!line) raiseError(kUnit, "getTargetPositionForBuilder", "the builder is not in the model");
    return PagePosition{builder->get("limitedCoord").numberOr(0), line->scrollCoord};
}

std::optional<std::size_t> LineMosaic::getBuilderIndexForPosition(double offset) const {
    const double position = -offset;
    for (const MosaicLine& line : lines) {
        const double nearEdge = line.scrollCoord - line.scrollSize / 2;
        const double farEdge = line.scrollCoord + line.scrollSize / 2;
        if (position >= nearEdge && position < farEdge)
            return positionField(line.builders.front(), "mosaicPageIndex");
    }
    return std::nullopt;
}

// A position before the content gives 1, and one past its end gives the first builder of the last
// line, not the last builder. None is returned only without an offset or without lines.
std::optional<std::size_t> LineMosaic::getBuilderIndexForPositionClamped(std::optional<double> offset) const {
    if (!offset || lines.empty()) return std::nullopt;
    if (-*offset < 0) return 1;
    if (auto index = getBuilderIndexForPosition(*offset)) return index;
    return positionField(lines.back().builders.front(), "mosaicPageIndex");
}

// ---- visibility ----------------------------------------------------------------------------

double LineMosaic::contentOffset() const {
    auto container = scrollPages_.lock();
    if (!container || !container->content) return 0;
    return coordinateOf(*container->content, scrollableCoord());
}

bool LineMosaic::isLineVisible(const MosaicLine& line, double offset) const {
    const double centre = line.scrollCoord + offset;
    return centre + line.scrollSize / 2 >= config->get("minScrollableSize").numberOr(0) &&
           centre - line.scrollSize / 2 <= config->get("maxScrollableSize").numberOr(0);
}

bool LineMosaic::isBuilderVisible(const TablePtr& builder) const {
    const MosaicLine* line = lineOf(builder);
    return line && isLineVisible(*line, contentOffset());
}

// Null both for a builder never loaded and for one whose page was destroyed elsewhere, as the map
// holds weak references.
DisplayObjectPtr LineMosaic::page(const TablePtr& builder) const {
    if (!builder) return nullptr;
    auto it = pages_.find(builder.get());
    return it == pages_.end() ? nullptr : it->second.lock();
}

std::vector<std::pair<TablePtr, DisplayObjectPtr>> LineMosaic::pages() const {
    std::vector<std::pair<TablePtr, DisplayObjectPtr>> out;
    for (const TablePtr& builder : builders) {
        if (DisplayObjectPtr p = page(builder)) out.emplace_back(builder, p);
    }
    return out;
}

void LineMosaic::loadPage(const TablePtr& builder) {
    auto container = scrollPages_.lock();
    if (!container || !container->content) return;
    const MosaicLine* line = lineOf(builder);
    if (!line) return;
    // Copied before the build runs: a build function that changes the builder list rebuilds lines
    // and leaves the pointer dangling.
    const double scrollCoord = line->scrollCoord;
    // 1. Build and record.
    DisplayObjectPtr built =
        builder->get("build").call1({Value(builder)}).asObjectOf<engine::DisplayObject>();
    if (!built) raiseError(kUnit, "loadVisiblePages", "a builder's build gave no display object");
    // This entry is weak; until the content group takes the page in, the local pointer is what
    // keeps it alive. A failed build raises before this point and leaves no entry.
    pages_[builder.get()] = built;
    // 2., 3. Into the content group, at its place.
    container->content->insert(built);
    setCoordinateOf(*built, limitedCoord(), builder->get("limitedCoord").numberOr(0));
    setCoordinateOf(*built, scrollableCoord(), scrollCoord);
    // 4. A game-object page joins the container's state.
    if (auto* gameObject = dynamic_cast<GameObject*>(built.get())) container->gameObject_insert(*gameObject);
}

void LineMosaic::unloadPage(const TablePtr& builder) {
    auto it = pages_.find(builder.get());
    if (it == pages_.end()) return;
    DisplayObjectPtr loaded = it->second.lock();
    // Erased before the page is stopped, so a stop hook that asks for this page already finds it
    // unloaded. The strong pointer taken above keeps the page alive to the end.
    pages_.erase(it);
    if (!loaded) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(loaded.get())) {
        if (gameObject->gameObject_parent()) gameObject->gameObject_removeSelf();
        gameObject->gameObject_stop();
    }
    loaded->removeSelf();
}

// Returns just the builders loaded by this call, so a caller can place the new pages apart from
// the old ones, as removePages does. If a build removes a builder still ahead in the walk, lineOf
// finds no line for it and it is skipped.
std::vector<TablePtr> LineMosaic::loadVisiblePages() {
    std::vector<TablePtr> loaded;
    const double offset = contentOffset();
    const std::vector<TablePtr> walk = builders; // a build may change the list
    for (const TablePtr& builder : walk) {
        if (page(builder)) continue;
        pages_.erase(builder.get()); // a page destroyed elsewhere counts as not loaded
        const MosaicLine* line = lineOf(builder);
        if (!line || !isLineVisible(*line, offset)) continue;
        loadPage(builder);
        loaded.push_back(builder);
    }
    return loaded;
}

void LineMosaic::unloadInvisiblePages() {
    const double offset = contentOffset();
    const std::vector<TablePtr> walk = builders;
    for (const TablePtr& builder : walk) {
        // Looks at the map entry and not at page(), so that entries of pages destroyed elsewhere
        // are also dropped once their line is out of the window.
        if (pages_.find(builder.get()) == pages_.end()) continue;
        const MosaicLine* line = lineOf(builder);
        if (!line || !isLineVisible(*line, offset)) unloadPage(builder);
    }
}

// Rebuilds the page of a builder in the window, or builds it if none was loaded. Outside the
// window nothing happens, so a page still loaded there keeps its old content.
void LineMosaic::reloadBuilder(const TablePtr& builder) {
    if (!isBuilderVisible(builder)) return;
    unloadPage(builder);
    loadPage(builder);
}

} // namespace qv
