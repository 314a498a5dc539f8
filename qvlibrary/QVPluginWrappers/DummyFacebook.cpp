/*
 * Plays the part of a social service without contacting one: logins, requests and dialogs are
 * decided locally and reported as event tables to a single listener. current_ holds the login
 * state, and replies go through answer, which puts them on a timer. The login chooser and the feed
 * dialog first wait for an alert, whose handler then produces the reply. Timers and alerts hold
 * only weak references, so the object must be owned by a shared_ptr, or its replies would not
 * arrive.
 */
#include "qvlibrary/QVPluginWrappers/DummyFacebook.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Bounds userRecord, the login buttons and the friends list. The ids repeat a single digit, so the
// count must stay below 10.
constexpr int kUsers = 3;

// The score sits in a list under data: a score of 2 becomes {data = [{score = 2}]}.
TablePtr scoreOf(int score) {
    return Table::of({{"data", Value(Table::list({Value(Table::of({{"score", score}}))}))}});
}

TablePtr friendWithoutApp() {
    return Table::of({{"id", "fake-88123123123"},
                      {"name", "Without App Friend #1"},
                      {"first_name", "Fake #1"},
                      {"last_name", "Friend"}});
}

std::string jsonText(const Value& value) {
    // A value that cannot be encoded becomes an empty object, so the caller gets JSON text in
    // either case.
    return engine::json::encode(value).value_or("{}");
}

/// The text of {data = list}; an empty list is written as an array.
std::string dataText(const TablePtr& list) {
    return list->length() == 0 ? std::string(R"({"data":[]})") : jsonText(Value(Table::of({{"data", Value(list)}})));
}

/// The index of the button clicked in an alert's completion event; 0 for any other end.
int clickedIndex(const Args& args) {
    for (const Value& a : args)
        if (TablePtr event = a.tableOr()) {
            // The first table among the arguments decides. Buttons count from 1, so 0 matches none
            // of them.
            if (event->get("action") != Value("clicked")) return 0;
            return static_cast<int>(event->get("index").numberOr(0));
        }
    return 0;
}

} // namespace

DummyFacebook::DummyFacebook() = default;

TablePtr DummyFacebook::userRecord(int index) {
    if (index < 1 || index > kUsers) return nullptr;
    const std::string n = std::to_string(index);
    // Ten times the same digit: player 2 gets the id "fake-2222222222".
    const std::string digits(10, static_cast<char>('0' + index));
    return Table::of({{"id", "fake-" + digits},
                      {"name", "Fake Facebook User #" + n},
                      {"first_name", "Fake #" + n},
                      {"last_name", "Friend"},
                      {"score", Value(scoreOf(index == 3 ? 3 : 2))}});
}

// When logged out current_ is 0, which userRecord answers with null; request relies on this to
// report an error for "me".
TablePtr DummyFacebook::rawCurrentUserInfo() const {
    return userRecord(current_);
}

std::optional<AccessToken> DummyFacebook::getCurrentAccessToken() {
    if (current_ == 0) return std::nullopt;
    AccessToken token;
    // The player's number serves as the token, and the permissions are the same whatever login was
    // asked for.
    token.token = std::to_string(current_);
    token.grantedPermissions = {"public_profile", "user_friends", "publish_actions"};
    return token;
}

// A sequence of 0 or less is left out of the event. Each answer draws its own delay, so of two
// calls made close together the later one can be answered first; the sequence tells them apart.
void DummyFacebook::answer(TablePtr event, double sequence) {
    if (sequence > 0) event->set("sequence", sequence);
    const int delay = std::uniform_int_distribution<int>(kMinDelayMs, kMaxDelayMs)(random_);
    std::weak_ptr<DummyFacebook> weak = weak_from_this();
    engine::timerFunctions().after({Value(delay), Value([weak, event](const Args&) {
                                                   auto self = weak.lock();
                                                   // The listener is looked up when the timer fires, so
                                                   // one set during the delay still gets the event.
                                                   if (self && self->listener_) self->listener_(event);
                                                   return Args{};
                                               })});
}

void DummyFacebook::logInAs(int index, double sequence) {
    // Set at once, so getCurrentAccessToken has a token before the login event arrives.
    current_ = index;
    answer(Table::of({{"type", "session"}, {"phase", "login"}}), sequence);
}

void DummyFacebook::login(const std::vector<std::string>&, double sequence) {
    if (current_ != 0) {
        answer(Table::of({{"type", "session"}, {"phase", "login"}}), sequence);
        return;
    }
    const Value saved = QVSettings().read(kCurrentUserKey);
    // userRecord doubles as the range check: a stored 7 gives null, and the chooser opens as if
    // nothing had been stored.
    if (saved.isNumber() && userRecord(static_cast<int>(saved.asNumber()))) {
        logInAs(static_cast<int>(saved.asNumber()), sequence);
        return;
    }
    std::vector<std::string> buttons{"Abort"};
    for (int i = 1; i <= kUsers; ++i)
        buttons.push_back(userRecord(i)->get("name").asString());
    std::weak_ptr<DummyFacebook> weak = weak_from_this();
    engine::NativeDialogs::shared().showAlert(
        "DummyFacebook", "Who do you wish to login as?", buttons, Value([weak, sequence](const Args& args) {
            auto self = weak.lock();
            if (!self) return Args{};
            const int player = clickedIndex(args) - 1; // button 1 is "Abort"
            // Button 3 gives player 2. Abort gives 1 - 1 = 0 and an alert closed without a click
            // gives 0 - 1 = -1, so both end in the cancel branch.
            if (player >= 1 && player <= kUsers) {
                QVSettings().write(kCurrentUserKey, Value(player));
                self->logInAs(player, sequence);
            } else {
                QVSettings().write(kCurrentUserKey, Value());
                self->answer(Table::of({{"type", "session"}, {"phase", "loginCancelled"}}), sequence);
            }
            return Args{};
        }));
}

void DummyFacebook::logout(double sequence) {
    current_ = 0;
    // Clearing the stored choice makes the next login open the chooser again.
    QVSettings().write(kCurrentUserKey, Value());
    answer(Table::of({{"type", "session"}, {"phase", "logout"}}), sequence);
}

void DummyFacebook::request(const std::string& path, const std::string&, const TablePtr&, double sequence) {
    if (path == "me") {
        if (TablePtr record = rawCurrentUserInfo())
            answer(Table::of({{"type", "request"}, {"response", jsonText(Value(record))}}), sequence);
        else
            answer(Table::of({{"type", "request"}, {"isError", true}, {"response", "Not logged, or not self + dummyqvfb"}}),
                   sequence);
        return;
    }
    // Unlike "me", these paths are found anywhere in the text, so a query string after them does
    // no harm.
    if (path.find("me/friends") != std::string::npos || path.find("me/invitable_friends") != std::string::npos) {
        auto list = Table::make();
        if (path.find("me/invitable_friends") != std::string::npos) {
            list->push(Value(friendWithoutApp()));
        } else {
            for (int i = 1; i <= kUsers; ++i)
                if (i != current_) list->push(Value(userRecord(i)));
        }
        answer(Table::of({{"type", "request"}, {"response", dataText(list)}}), sequence);
        return;
    }
    const auto at = path.find("/apprequests");
    // Something, such as a user id, must stand before the slash: "123/apprequests" is answered
    // with an empty list, while a bare "/apprequests" falls through to the error.
    if (at != std::string::npos && at > 0) {
        answer(Table::of({{"type", "request"}, {"response", dataText(Table::make())}}), sequence);
        return;
    }
    engine::log::info("DummyFacebook request doesn't know how to handle this path: " + path);
    answer(Table::of({{"type", "request"}, {"response", "unsupported operation"}, {"isError", true}}), sequence);
}

// The callback argument is not used; the result reaches the listener like the other answers.
void DummyFacebook::showDialog(const std::string& action, const TablePtr& params, const Value&, double sequence) {
    if (action != "feed") {
        engine::log::info("DummyFacebook showDialog doesn't know how to handle this action:" + action);
        answer(Table::of({{"type", "dialog"}, {"response", "unsupported operation"}, {"isError", true}}), sequence);
        return;
    }
    const Value caption = params ? params->get("caption") : Value();
    const Value description = params ? params->get("description") : Value();
    std::weak_ptr<DummyFacebook> weak = weak_from_this();
    engine::NativeDialogs::shared().showAlert(
        caption.isString() ? caption.asString() : std::string("DummyQVFB"),
        description.isString() ? description.asString() : std::string(), {"Share!", "No"},
        Value([weak, sequence](const Args& args) {
            auto self = weak.lock();
            if (!self) return Args{};
            // Only the first button counts as sharing; "No" and an alert closed without a click
            // both report an error.
            if (clickedIndex(args) == 1)
                self->answer(Table::of({{"type", "dialog"}, {"response", ""}}), sequence);
            else
                self->answer(Table::of({{"type", "dialog"}, {"isError", true}}), sequence);
            return Args{};
        }));
}

} // namespace qv
