#pragma once
// Native alerts and the busy indicator, drawn by the engine itself on a desktop.
//
// Alerts wait in a queue: the oldest pending alert is the one on screen; answering or cancelling
// it brings up the next. The listener (a function, or a table with a "completion" method) gets
// {name = "completion", action = "clicked", index = <1-based button>} or, for an alert cancelled
// by its handle, {name = "completion", action = "cancelled"}. Each listener is called at most once.
//
// Listing for tests and the scenario runner (`alert BUTTON`): NativeDialogs::pendingAlerts(),
// answer(index) and answerByLabel(label) here. Opened URLs, mails and shares are listed in
// engine/services/System.hpp, scheduled notifications in engine/services/LocalNotifications.hpp,
// the focused text field in engine/services/TextInput.hpp.
//
// The busy indicator goes through a replaceable function object (setActivityIndicatorFunction),
// so the library can put its own in place; the engine's own one only records the state and shows
// the overlay.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The handle of a shown alert (what the show call answers and cancel takes).
class AlertHandle : public Object {
public:
    std::string_view typeName() const override { return "alert"; }
    Value get(std::string_view key) const override;

    long id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    Value listener;
    bool open = true;
};
using AlertHandlePtr = std::shared_ptr<AlertHandle>;

/// What an alert overlay needs to draw: called whenever the front alert or the busy state changes.
using DialogsChanged = std::function<void()>;

class NativeDialogs {
public:
    NativeDialogs();

    static NativeDialogs& shared();

    /// Shows (queues) an alert; button labels in order. With no buttons, one "OK" button.
    AlertHandlePtr showAlert(std::string title, std::string message, std::vector<std::string> buttons = {},
                             Value listener = {});
    /// The table form: buttons given as a list of strings.
    AlertHandlePtr showAlert(const std::string& title, const std::string& message, const TablePtr& buttons,
                             Value listener);
    /// Closes an open alert, answering {action = "cancelled"}; false when it was no longer open.
    bool cancelAlert(const AlertHandlePtr& handle);

    /// The open alerts, the one on screen first.
    std::vector<AlertHandlePtr> pendingAlerts() const;
    /// The alert on screen, or null.
    AlertHandlePtr frontAlert() const;
    /// Clicks button `index` (1-based) of the alert on screen; false when there is none or the
    /// index is out of range.
    bool answer(int index);
    /// Clicks the button with this label on the alert on screen (the first such button); false
    /// when there is no alert or no such button.
    bool answerByLabel(const std::string& label);
    /// Clicks button `index` of a given open alert.
    bool answer(const AlertHandlePtr& handle, int index);

    // Busy indicator.
    using IndicatorFunction = std::function<void(bool visible)>;
    /// Shows or hides the busy indicator through the current function object.
    void setActivityIndicator(bool visible);
    /// Replaces the function object (null puts the engine's own back); gives the previous one
    /// (the engine's own as a function object when none was set), so a replacement can chain.
    IndicatorFunction setActivityIndicatorFunction(IndicatorFunction function);
    /// The engine's own indicator: records the state and redraws the overlay.
    void showEngineIndicator(bool visible);
    /// The engine's own indicator state.
    bool activityIndicatorVisible() const { return indicatorVisible_; }

    /// Called after every change of the front alert or the indicator (the overlay redraws).
    void setChangeListener(DialogsChanged listener) { changed_ = std::move(listener); }

    /// Forgets every alert without answering (a runtime that goes away); tests use it too.
    void reset();

private:
    void close(const AlertHandlePtr& handle, TablePtr event);
    void notifyChanged();

    std::vector<AlertHandlePtr> queue_;
    long nextId_ = 1;
    IndicatorFunction indicator_;
    bool indicatorVisible_ = false;
    DialogsChanged changed_;
};

} // namespace engine
