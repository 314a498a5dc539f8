#pragma once
// The parental gate: a framed box (QVContentFrame) that asks for the sum of two numbers, typed on
// a keypad of ten digits and an erase key, before an action only an adult should take. The sum
// (10 to 99) and its first addend (1 to the sum less 1) are drawn from the library's shared
// generator, so a seeded run asks the same question; the question reads "%02d + %02d = " into the
// answer field. The second digit typed decides: the text equal to the sum leaves the stack and
// then calls onRightAnswerEvent, anything else onWrongAnswerEvent (one attempt); the close button
// leaves and calls onCloseEvent. The back key is ignored while the box opens and afterwards closes
// the gate with no callback at all. Keys do nothing while the box opens or leaves.
//
// params (all optional): stylesheet (default: the module QVContentParentalGateDefaultData's),
// onRightAnswerEvent, onWrongAnswerEvent, onCloseEvent.

#include "qvlibrary/QVContents/QVContentFrame.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class QVContentParentalGate : public QVFramedContent {
public:
    /// Module paths: <libPath>QVContents.QVContentParentalGate.<name>.
    static std::string modulePath();
    static std::string defaultDataPath();
    static std::string stylesheetPath();
    /// Registers the gate, its default data and stylesheet and its two sheet descriptors.
    static void registerModule();
    /// The default stylesheet (loading it registers the font "QVkomikatitle").
    static engine::TablePtr defaultStylesheet();

    static std::shared_ptr<QVContentParentalGate> new_(const QVContentStackPtr& contentStack,
                                                       const engine::TablePtr& params);

    engine::TablePtr params;
    int correctAnswer = 0;
    /// The text of the answer field: the digits typed so far.
    engine::DisplayObjectPtr answerText;
    engine::DisplayObjectPtr questionText, title, closeButton, eraseButton;
    /// The keypad's digit keys, index = digit.
    std::vector<engine::DisplayObjectPtr> digitKeys;

    /// Leaves the stack with the frame's animation, then calls `callback`.
    void finish(std::function<void()> callback = {});
    /// A close asked through the content's base: the same leaving, without a callback.
    void finish(const engine::Args&) override { finish(std::function<void()>{}); }
    /// Compares the typed text with the sum and closes the gate either way.
    void checkAnswer(const std::string& answer);
    /// What the keys do (after the frame's checks and sound).
    void typeDigit(int digit);
    void erase();

private:
    void onBackKey() override { finish(); }
    std::function<void()> callbackOf(const char* key) const;
};

} // namespace qv
