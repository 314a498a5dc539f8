#pragma once
// The composite-widget factories of the style factory (reached as QVStyle::...): headers, holders,
// level bars, table views, page markers, scroll views and list-cell styles.

namespace qv {

struct QVStyleWidgetFactories {};

} // namespace qv
