/*
 * Builds the web view through the module registered under its path and hands it on as a plain
 * Value, so each later call finds the game object or display object behind that Value again by a
 * cast. A failed cast counts as no view.
 */
#include "qvlibrary/QVInternals/ContentWebviewByPath.hpp"

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <exception>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Borrowed pointer: the caller holds on to the Value while using it.
GameObject* viewObject(const Value& view) {
    return view.isObject() ? dynamic_cast<GameObject*>(view.asObject().get()) : nullptr;
}

} // namespace

std::string contentWebviewPath() {
    return configQV().libPath + "QVContents.QVContentWebview.QVContentWebview";
}

Value openContentWebview(const TablePtr& config) {
    Value view;
    try {
        Value module = require(contentWebviewPath());
        Value make = module.isTable() ? module.asTable()->get("new") : Value();
        // A missing or non-function `new` throws nothing and leaves the view nil, so it ends in
        // the same failure branch as an exception.
        if (make.isFunction()) view = make.call1({Value(), Value(config)});
    } catch (const std::exception& e) {
        printWarning("QVContentWebview", "new", e.what());
    }
    GameObject* object = viewObject(view);
    if (!object) {
        printWarning("QVContentWebview", "new", "no web view for " + config->get("link").toString());
        sendErrorHit("QVContentWebview: no web view could be built");
        return {};
    }
    // Started outside the try block, so an error thrown by the start reaches the caller.
    object->gameObject_start();
    return view;
}

bool contentWebviewOpen(const Value& view) {
    GameObject* object = viewObject(view);
    return object && object->gameObjectState() != Value(kStateDead);
}

void stopContentWebview(const Value& view) {
    // The check also rules out a null pointer here.
    if (contentWebviewOpen(view)) viewObject(view)->gameObject_stop();
}

void removeContentWebview(const Value& view) {
    if (!view.isObject()) return;
    if (auto display = std::dynamic_pointer_cast<engine::DisplayObject>(view.asObject())) display->removeSelf();
}

TablePtr webviewTitleStylesheet() {
    TablePtr title = Table::of({{"font", engine::kSystemFont},
                                {"size", 20},
                                {"color", Value(Table::list({Value(1), Value(1), Value(1), Value(1)}))}});
    return Table::of({{"text", Value(Table::of({{"Title", Value(title)}}))}});
}

} // namespace qv
