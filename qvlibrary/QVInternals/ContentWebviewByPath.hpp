#pragma once
// Opens the library's in-app web view, `QVContentWebview`, by its module path (libPath +
// "QVContents.QVContentWebview.QVContentWebview"), so that the modules opening pages (legal links, more games) name no header
// of it and tests can register a recording stand-in under the same path.
//
// The module is a record whose `new`(_, config) gives the view, a display object with game-object
// features. config: {title, stylesheet = {text = {Title = text style}}, link, urlRequestListener
// (view, event) -> whether to load, onClose(view)}. The caller starts the view and removes it in
// onClose; stopping the view (its close button, the back key, `stopContentWebview`) runs onClose.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

/// The module path of the web view.
std::string contentWebviewPath();

/// Builds the view from `config` and starts it. Gives the view, or nil when the module cannot
/// be loaded or gives no view (a warning is printed and an error hit sent).
engine::Value openContentWebview(const engine::TablePtr& config);

/// Stops a view opened by openContentWebview (its onClose runs); nothing for nil or a view that
/// is already stopped.
void stopContentWebview(const engine::Value& view);

/// Whether the view is started and not stopped since.
bool contentWebviewOpen(const engine::Value& view);

/// Takes a view off the display (what an onClose does with it).
void removeContentWebview(const engine::Value& view);

/// The text style of a page's title: the system font, size 20, white.
engine::TablePtr webviewTitleStylesheet();

} // namespace qv
