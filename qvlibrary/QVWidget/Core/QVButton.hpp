#pragma once
// The button core: turns a display group into a touchable button. It adds an interaction record
// (`qvbutton`) and a hidden touch rectangle, follows one touch at a time through its phases,
// keeps the back key locked while the button is held, and calls the look hooks (`graphics`:
// pressing, pressed, releasing, released) and action hooks (`action`: onPress, onDrag,
// onCrossToInBounds, onCrossToOutBounds, onReleaseInBounds, onReleaseOutBounds, onCancel,
// onEvent) of the button's config at each step. It draws nothing and decides nothing itself.
//
// The config is the caller's record, kept by reference: every hook is looked up afresh at each
// event. Hooks are called with (button, event); onEvent runs last and its answer is the touch
// listener's (true: consumed).
//
// Ownership: the button owns its record, the record owns the rectangle, the rectangle's listener
// and the back-key lock refer to the record weakly, so a removed button that is let go of takes
// its back-key lock with it.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class QVButtonRecord;

/// What makes a group a button (or a look that the core's default hooks can find): the field
/// `qvbutton`. Buttons derive from engine::Group and from this.
class QVButtonHost {
public:
    virtual ~QVButtonHost() = default;
    std::shared_ptr<QVButtonRecord> qvbutton;
};

/// The identity of `cancelTouch()`'s own event: it passes the filter whatever touch is tracked.
inline constexpr const char* kQVButtonAnyTouch = "QVButton:anyTouch";
/// The tracked touch of an event that came without an identity.
inline constexpr const char* kQVButtonNoIdentity = "QVButton:noIdentity";

class QVButtonRecord : public engine::Object {
public:
    /// Routes a hook lookup: (kind "graphics" or "action", hook name, event) -> the hook's answer.
    /// Set by buttons whose hooks live elsewhere (the multi-state button); empty otherwise.
    using Router = std::function<engine::Value(const std::string& kind, const std::string& name,
                                               const engine::TablePtr& event)>;

    std::string_view typeName() const override { return "qvbutton"; }
    /// "config", "touchArea", "touchID", "touchIsInBounds".
    engine::Value get(std::string_view key) const override;

    /// The ButtonConfig (the caller's record).
    engine::TablePtr config;
    /// The touch rectangle (null for a look's record, which only holds a config).
    engine::RectPtr touchArea;
    /// The tracked touch: its identity, or kQVButtonNoIdentity; nil while none is tracked.
    engine::Value touchID;
    /// The touch state: tracked and inside (true), tracked and outside (false), none (empty).
    std::optional<bool> touchIsInBounds;
    Router router;

    void setupInteraction();
    void setActive(bool active);
    bool isInBounds(double x, double y) const;
    std::optional<bool> getTouchState() const { return touchIsInBounds; }
    /// Ends the tracked touch as cancelled (see QVButton.cpp); null: the wildcard touch.
    void cancelTouch(const engine::TablePtr& event = nullptr);
    void setTouchAreaPosition(double x, double y);

    /// The button (null once it is gone).
    engine::GroupPtr button() const { return button_.lock(); }
    /// The touch listener's work.
    engine::Value handleTouch(const engine::TablePtr& event);
    /// Calls a hook of the config (or its default, or the router) with (button, event).
    engine::Value callHook(const std::string& kind, const std::string& name, const engine::TablePtr& event);

private:
    friend struct QVButton;
    void releaseFocus(const engine::Value& id);
    engine::Value self();
    std::weak_ptr<engine::Group> button_;
    bool active_ = true;
};

using QVButtonRecordPtr = std::shared_ptr<QVButtonRecord>;

/// A group made by a look builder: the completed ButtonConfig in `config` and, while it is the
/// current look of a multi-state button, that button in `buttonMultiState` (held weakly: the
/// multi-state button holds its look).
class ButtonGroup : public engine::Group, public QVButtonHost {
public:
    std::string_view typeName() const override { return "button"; }
    engine::TablePtr config;
    std::weak_ptr<engine::Group> buttonMultiState;
};

using ButtonGroupPtr = std::shared_ptr<ButtonGroup>;

struct QVButton {
    /// Adds touch handling to a group that is a QVButtonHost; a group that has a `qvbutton`
    /// record already is given back unchanged (the new config is ignored). The config is not
    /// completed with defaults; null counts as an empty record.
    template <class G>
    static std::shared_ptr<G> addFeaturesTo(const std::shared_ptr<G>& grouplike,
                                            const engine::TablePtr& config) {
        addFeatures(std::static_pointer_cast<engine::Group>(grouplike), *grouplike, config);
        return grouplike;
    }
    static void addFeatures(const engine::GroupPtr& group, QVButtonHost& host,
                            const engine::TablePtr& config);

    /// The hook defaults {graphics = {...}, action = {...}}.
    static const engine::TablePtr& defaults();
    /// Touch rectangles built from now on are drawn (red, semi-transparent) while it is on.
    static void setDebug(bool flag);
    static bool debug();

    /// The button host behind an object value (a group deriving QVButtonHost), or null.
    static QVButtonHost* hostOf(const engine::Value& object);
    /// The hook `name` of the `kind` record of a config, else the default (never nil).
    static engine::Value hookOf(const engine::TablePtr& config, const std::string& kind,
                                const std::string& name);
};

} // namespace qv
