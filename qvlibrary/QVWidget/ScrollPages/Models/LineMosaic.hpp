#pragma once
// The line mosaic model of the paged scroller: the page builders, in order, packed into lines
// across the scroller (as many side by side as fit in maxLimitedSize, then the next line). Only
// the pages of lines inside the visible window of the scroll axis exist; they are built on
// demand and destroyed when they leave it.
//
// LineMosaicConfig (an engine table, held by reference and read at every use):
//   scrollableCoord, limitedCoord  "x" or "y", the scroll axis and the other one (required)
//   maxLimitedSize                 the greatest line length along the limited axis (required)
//   maxScrollableSize              the far end of the visible window, container coordinates (required)
//   minScrollableSize              its near end (default 0)
//   comparator(a, b)               "lt": a goes before b; "eq": same place; else after (optional;
//                                  without one every insertion appends)
//
// A line is visible when its far edge is at or beyond minScrollableSize and its near edge at or
// before maxScrollableSize, with the content offset added. Lines and builder fields are recomputed
// on every insertion, removal and reordering; loaded pages are not moved by that.

#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

/// One line of the mosaic.
struct MosaicLine {
    /// The line's centre along the scroll axis, content coordinates.
    double scrollCoord = 0;
    /// Its extent along the scroll axis (the greatest of its builders).
    double scrollSize = 0;
    std::vector<engine::TablePtr> builders;
};

class LineMosaic : public ScrollPagesModel {
public:
    /// The model module's new: an empty model after one recomputation. A configuration that is
    /// not a record, whose axes are not "x" and "y", or that lacks maxLimitedSize or
    /// maxScrollableSize throws AssertionError "ERROR : LineMosaic : new - ...".
    static std::shared_ptr<LineMosaic> new_(ScrollPages& scrollPages, const engine::TablePtr& config);

    /// The container (not owned).
    std::shared_ptr<ScrollPages> scrollPages() const { return scrollPages_.lock(); }
    std::vector<MosaicLine> lines;

    /// Inserts at the comparator search's position, then recomputes. A builder without a
    /// scrollSize record or a build function throws AssertionError.
    void insertBuilder(const engine::TablePtr& builder);
    void removeBuilder(std::optional<std::size_t> position) override;
    /// Replaces a visible builder's page by a fresh one; nothing for a builder out of the window.
    void reloadBuilder(const engine::TablePtr& builder);
    /// Sorts by the comparator (stable: builders it calls "eq" keep their order) and recomputes.
    /// Without a comparator it throws AssertionError.
    void reorderBuilders();
    void recalculateLinesAndSize();
    std::vector<engine::TablePtr> loadVisiblePages() override;
    void unloadInvisiblePages() override;
    PagePosition getTargetPositionForBuilder(const engine::TablePtr& builder) const override;
    /// The first builder of the line whose interval (near edge in, far edge out) holds the
    /// scroll position -offset; absent when no line does.
    std::optional<std::size_t> getBuilderIndexForPosition(double offset) const;
    std::optional<std::size_t> getBuilderIndexForPositionClamped(std::optional<double> offset) const override;
    std::optional<std::size_t> getBuilderIndex(const engine::TablePtr& builder) const override;
    /// Deprecated (prints a warning on every call): the comparator search's insertion position
    /// and whether a builder answering "eq" was met.
    std::pair<std::size_t, bool> indexOfBuilder(const engine::TablePtr& builder) const;

    engine::DisplayObjectPtr page(const engine::TablePtr& builder) const override;
    /// The loaded pages by builder, in builder order.
    std::vector<std::pair<engine::TablePtr, engine::DisplayObjectPtr>> pages() const;

    /// Whether a builder's line lies in the visible window at the current content offset.
    bool isBuilderVisible(const engine::TablePtr& builder) const;

private:
    std::pair<std::size_t, bool> search(const engine::TablePtr& builder) const;
    bool precedes(const engine::TablePtr& a, const engine::TablePtr& b) const;
    const MosaicLine* lineOf(const engine::TablePtr& builder) const;
    bool isLineVisible(const MosaicLine& line, double offset) const;
    double contentOffset() const;
    void loadPage(const engine::TablePtr& builder);
    void unloadPage(const engine::TablePtr& builder);

    std::weak_ptr<ScrollPages> scrollPages_;
    std::unordered_map<const engine::Table*, std::weak_ptr<engine::DisplayObject>> pages_;
};

} // namespace qv
