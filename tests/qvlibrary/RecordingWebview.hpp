/*
 * While a RecordingWebviews object lives, code that gets the web view through the module registry
 * builds RecordingWebview objects instead. The module's "new" function fills in the config, adds
 * the game object features and stores the view in a list shared with the installing object, where
 * a test finds it. Create the installer before the code that is to build web views, since views
 * built earlier are not recorded.
 */
#pragma once
// A recording stand-in of the library's web view, registered under its module path: every view
// built keeps its config; stopping a view runs the config's onClose(view), as the real one does;
// `request` plays a page load through the config's urlRequestListener.

#include "engine/display/Group.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVInternals/ContentWebviewByPath.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

class RecordingWebview : public engine::Group, public qv::GameObject {
public:
    // The very table the view was built with, not a copy. The methods below and the stop handler
    // read it directly, so a view has to be built with one.
    engine::TablePtr config;

    // Gives an empty string for a missing field and for one that is not text, so the two cannot be
    // told apart.
    std::string field(const char* key) const {
        engine::Value v = config->get(key);
        return v.isString() ? v.asString() : std::string();
    }
    bool open() const { return gameObjectState() == engine::Value(qv::kStateAlive); }
    /// Asks the urlRequestListener about a load; gives its answer (true without a listener).
    bool request(const std::string& url, engine::Value errorCode = {}) {
        // Looked up at each request, so a listener put into the config later is used too.
        engine::Value listener = config->get("urlRequestListener");
        if (!listener.isFunction()) return true;
        auto event = engine::Table::of({{"name", "urlRequest"}, {"url", url}, {"errorCode", errorCode}});
        return listener.call1({gameObjectValue(), engine::Value(event)}).truthy();
    }
};

/// Installs the stand-in for the life of the object.
class RecordingWebviews {
public:
    RecordingWebviews() {
        const std::string path = qv::contentWebviewPath();
        // A module that is already loaded has to be dropped first, or later users would go on
        // getting the library's view.
        qv::unrequire(path);
        // The lambdas capture this shared pointer and not the installer, so the list stays valid
        // for as long as the registered functions exist.
        auto views = views_;
        qv::ModuleRegistry::shared().registerModule(path, [views](const std::string&) {
            return engine::Value(engine::Table::of({{"new", engine::Value([views](const engine::Args& a) {
                                                         auto view = std::make_shared<RecordingWebview>();
                                                         view->config = a.size() > 1 ? a[1].tableOr() : nullptr;
                                                         qv::GameObjectCallbacks callbacks;
                                                         // The view comes in as the first argument, so the
                                                         // handler need not capture it, which would make the
                                                         // view keep itself alive.
                                                         callbacks.onStop = engine::Value([](const engine::Args& s) {
                                                             auto self = s[0].asObjectOf<RecordingWebview>();
                                                             engine::Value onClose = self->config->get("onClose");
                                                             if (onClose.isFunction()) onClose.call({s[0]});
                                                             return engine::Args{};
                                                         });
                                                         qv::QVGameObject::addFeaturesTo(*view, callbacks);
                                                         // The list owns the view too, so a test can still
                                                         // read its config after it was stopped.
                                                         views->push_back(view);
                                                         return engine::Args{engine::Value(view)};
                                                     })}}));
        });
    }
    ~RecordingWebviews() {
        const std::string path = qv::contentWebviewPath();
        qv::unrequire(path);
        qv::ModuleRegistry::shared().unregisterModule(path);
        qv::QVContentWebview::registerModule(); // the library's own view again
    }
    // A copy would run the destructor a second time and take the module away while the other
    // object still relies on it.
    RecordingWebviews(const RecordingWebviews&) = delete;
    RecordingWebviews& operator=(const RecordingWebviews&) = delete;

    const std::vector<std::shared_ptr<RecordingWebview>>& all() const { return *views_; }
    std::size_t size() const { return views_->size(); }
    // Needs at least one view built; check size() first.
    RecordingWebview& last() const { return *views_->back(); }

private:
    // Created before the constructor body runs, which copies the pointer into the factory.
    std::shared_ptr<std::vector<std::shared_ptr<RecordingWebview>>> views_ =
        std::make_shared<std::vector<std::shared_ptr<RecordingWebview>>>();
};

} // namespace qvtest
