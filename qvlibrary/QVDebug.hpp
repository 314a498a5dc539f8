#pragma once
// The debug overlay: a line in the top-left corner with the build name, texture memory, object
// memory and frame rate, and debug keys that switch the engine's drawing modes and simulate a
// system navigation bar. It does nothing unless `debug` of configQV is set: `setEnabled` tests
// the flag at every call.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class QVDebug {
public:
    static QVDebug& shared();
    /// Drops the program's overlay (tests, a restarted library).
    static void resetShared();
    ~QVDebug();

    /// Nothing without the debug flag. Otherwise creates the line when it does not exist,
    /// subscribes (true) or unsubscribes (false) the frame and key handlers, and shows the line
    /// exactly when on.
    void setEnabled(bool enabled);
    /// Keys of the display configuration that `params` gives take its values.
    void setDisplayConfig(const engine::TablePtr& params);
    /// Keys of the debug key mapping that `params` gives take its values.
    void setKeyMapping(const engine::TablePtr& params);
    void showFPS(const engine::TablePtr& params);
    void addDebugToggles(const engine::TablePtr& params);
    void toggleFakeNavigationBar();

    /// The key handler: consumes released debug keys.
    bool onKey(const engine::TablePtr& event);
    /// The frame handler.
    void onFrame();

    const engine::TablePtr& displayConfig() const { return displayConfig_; }
    const engine::TablePtr& keyMapping() const { return keyMapping_; }
    bool isEnabled = false;
    engine::GroupPtr currentDisplayLine;
    engine::TextPtr buildText, parseText, textureText, heapText, fpsText;
    engine::RectPtr fakeNavigationBar;

private:
    QVDebug();
    void createLine();
    void layout();
    void refresh();

    engine::TablePtr displayConfig_;
    engine::TablePtr keyMapping_;
    engine::RectPtr background_;
    engine::GroupPtr fpsGroup_;
    engine::Value frameListener_, keyListener_;
    std::vector<double> times_;
    std::size_t slot_ = 0;
    long frameCounter_ = 0;
    double lastFrame_ = 0;
    double textureMiB_ = -1;
};

} // namespace qv
