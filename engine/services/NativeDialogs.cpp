/*
 * Keeps pending alerts in a first-in, first-out queue whose front is the alert on screen, and
 * routes the busy indicator through a replaceable function. Answering and cancelling both end in
 * close(), which takes the alert out of the queue and then calls its listener. Changes are
 * announced through notifyChanged(), and whoever draws them reads the state back with frontAlert()
 * and activityIndicatorVisible().
 */
#include "engine/services/NativeDialogs.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>

namespace engine {

Value AlertHandle::get(std::string_view key) const {
    if (key == "title") return title;
    if (key == "message") return message;
    if (key == "isOpen") return open;
    if (key == "buttons") {
        auto list = Table::make();
        // Built anew on each read, so a script that changes the list does not change the alert.
        for (const auto& b : buttons)
            list->push(b);
        return list;
    }
    return {};
}

NativeDialogs::NativeDialogs() = default;

NativeDialogs& NativeDialogs::shared() {
    static NativeDialogs dialogs;
    return dialogs;
}

AlertHandlePtr NativeDialogs::showAlert(std::string title, std::string message,
                                        std::vector<std::string> buttons, Value listener) {
    auto handle = std::make_shared<AlertHandle>();
    handle->id = nextId_++;
    handle->title = std::move(title);
    handle->message = std::move(message);
    // Without a button no index would pass the range check in answer(), and the alert could only
    // be cancelled.
    handle->buttons = buttons.empty() ? std::vector<std::string>{"OK"} : std::move(buttons);
    handle->listener = std::move(listener);
    queue_.push_back(handle);
    log::info("Alert: \"" + handle->title + "\" - " + handle->message);
    // A later alert waits behind the front one, so the screen changes only when the queue was
    // empty before.
    if (queue_.size() == 1) notifyChanged();
    return handle;
}

AlertHandlePtr NativeDialogs::showAlert(const std::string& title, const std::string& message,
                                        const TablePtr& buttons, Value listener) {
    std::vector<std::string> labels;
    if (buttons) {
        for (const auto& v : buttons->listValues())
            labels.push_back(v.toString());
    }
    return showAlert(title, message, std::move(labels), std::move(listener));
}

void NativeDialogs::close(const AlertHandlePtr& handle, TablePtr event) {
    // Must be read before the erase, after which the front is already the next alert.
    const bool wasFront = !queue_.empty() && queue_.front() == handle;
    handle->open = false;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), handle), queue_.end());
    if (wasFront) notifyChanged();
    // The listener leaves the handle before it is called, and is called last: if it shows another
    // alert or cancels this one, it finds the queue settled and this handle closed.
    Value listener = std::move(handle->listener);
    handle->listener = Value();
    if (!listener.isNil()) callListener(listener, "completion", event);
}

bool NativeDialogs::cancelAlert(const AlertHandlePtr& handle) {
    if (!handle || !handle->open) return false;
    close(handle, makeEvent("completion", {{"action", "cancelled"}}));
    return true;
}

std::vector<AlertHandlePtr> NativeDialogs::pendingAlerts() const {
    return queue_;
}

AlertHandlePtr NativeDialogs::frontAlert() const {
    return queue_.empty() ? nullptr : queue_.front();
}

bool NativeDialogs::answer(const AlertHandlePtr& handle, int index) {
    if (!handle || !handle->open || index < 1 || index > static_cast<int>(handle->buttons.size()))
        return false;
    log::info("Alert: \"" + handle->title + "\" answered \"" + handle->buttons[index - 1] + "\"");
    close(handle, makeEvent("completion", {{"action", "clicked"}, {"index", index}}));
    return true;
}

bool NativeDialogs::answer(int index) {
    return answer(frontAlert(), index);
}

bool NativeDialogs::answerByLabel(const std::string& label) {
    auto front = frontAlert();
    if (!front) return false;
    for (std::size_t i = 0; i < front->buttons.size(); ++i) {
        if (front->buttons[i] == label) return answer(front, static_cast<int>(i) + 1);
    }
    return false;
}

void NativeDialogs::setActivityIndicator(bool visible) {
    if (indicator_)
        indicator_(visible);
    else
        showEngineIndicator(visible);
}

void NativeDialogs::showEngineIndicator(bool visible) {
    if (indicatorVisible_ == visible) return;
    indicatorVisible_ = visible;
    notifyChanged();
}

NativeDialogs::IndicatorFunction NativeDialogs::setActivityIndicatorFunction(IndicatorFunction function) {
    // The wrapper given back when none was set holds this object's address, so it must not be
    // called after the object is gone.
    IndicatorFunction previous =
        indicator_ ? std::move(indicator_) : IndicatorFunction([this](bool v) { showEngineIndicator(v); });
    indicator_ = std::move(function);
    return previous;
}

void NativeDialogs::reset() {
    // Callers may still hold these handles; once marked closed, cancelAlert() and answer() refuse
    // them.
    for (auto& h : queue_)
        h->open = false;
    queue_.clear();
    indicatorVisible_ = false;
    indicator_ = nullptr;
    notifyChanged();
}

void NativeDialogs::notifyChanged() {
    if (changed_) changed_();
}

} // namespace engine
