#pragma once
// Opens a sibling app of the maker through its URL scheme with a sealed record naming this app,
// or, when the sibling does not open, sends the player to its store page.
//
// A sibling is a record {scheme, appleID, nookAppEAN, bundleID}, given directly or by its
// identifier in the game's configuration module "QVInterAppCommunicationConfig" (missing counts
// as empty; an identifier without an entry opens nothing and redirects nowhere).
//
// redirectTo: the record {contents = {data = {bundleId, appName (of the build settings), data},
// options = secureOptions.types}, __hash} sealed by QVDataAuth goes into the launch URL of the
// sibling's scheme (QVURLSchemeHandler::buildURL); the app counts as opened when the system's
// open call succeeded. Logs "qv_cross" {qv_cross_schema, qv_cross_has_app}; when it did not open,
// the event hit ("QV-Cross Promotion", "Will open app : <this app's name>") and the store
// redirect of the sibling.

#include "engine/core/Value.hpp"

namespace qv {

struct QVInterAppCommunication {
    /// Opens the sibling (a record or its identifier); nothing is reported back.
    static void redirectTo(const engine::Value& idOrConfig, const engine::Value& data = {},
                           const engine::TablePtr& secureOptions = nullptr);
    /// Whether an app answering the sibling's scheme is installed (the native-info plug-in's
    /// answer; false without it or without a scheme).
    static bool isInstalled(const engine::Value& idOrConfig);
};

} // namespace qv
