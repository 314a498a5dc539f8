/*
 * Builds a framed box that asks for a sum and takes a two-digit answer from a keypad. new_ reads
 * the stylesheet, then lays out the answer field, the question, the keys, the title and the close
 * button, in an order that lets later parts measure earlier ones. A digit or erase key goes
 * through the frame's press to typeDigit or erase, which share one piece of state, the text shown
 * in answerText. The second digit leads to checkAnswer, which picks a callback by its name in
 * params and hands it to finish; the close button and the back key end in finish as well.
 */
#include "qvlibrary/QVContents/QVContentParentalGate/QVContentParentalGate.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVWidget/ButtonOld.hpp"

#include <cstdio>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using Parts = QVContentBoxParts;

namespace {

// The default stylesheet is built with this size, and new_ falls back to it when a stylesheet's
// boxDimensions lack a number.
constexpr double kBoxWidth = 220, kBoxHeight = 300;
constexpr double kKeySize = 38;
// The close button's width, and how far its centre stands in from the box's right edge.
constexpr double kCloseWidth = 36, kCloseCentreInset = 5;
// The title's line between the box's top edge and the question.
constexpr double kTitleHeight = 18;
// Both ends have two digits, and typeDigit relies on that: it decides at the second character, so
// a sum of 9 or 100 could never be typed correctly.
constexpr int kMinSum = 10, kMaxSum = 99;

// A function-local static, built on the first call and then shared by every path lookup of the
// gate.
const Parts::ScreenPaths& paths() {
    static const Parts::ScreenPaths screen{"QVContentParentalGate"};
    return screen;
}

// Each row is a frame's name, its x and y in the sheet, and its width and height; the last two
// numbers are the size of the whole sheet. The pressed close button, for example, spans 214 to 252
// of the 254 units of height.
TablePtr gateSheetInfo() {
    return Parts::sheetInfo({{"bt_closesimple_notpressed", 2, 174, 36, 38},
                             {"bt_closesimple_pressed", 2, 214, 36, 38},
                             {"bt_number_notpressed", 2, 94, 38, 38},
                             {"bt_number_pressed", 2, 134, 38, 38},
                             {"calculatorback", 42, 94, 16, 20},
                             {"holder_result", 2, 60, 46, 32},
                             {"quivanepop_logo", 2, 2, 58, 56}},
                            62, 254);
}

TablePtr point(double x, double y) {
    return Table::list({x, y});
}

} // namespace

std::string QVContentParentalGate::modulePath() {
    return paths().module("QVContentParentalGate");
}
std::string QVContentParentalGate::defaultDataPath() {
    return paths().module("QVContentParentalGateDefaultData");
}
std::string QVContentParentalGate::stylesheetPath() {
    return paths().module("QVContentParentalGateStylesheet");
}

// The stylesheet and the sheet descriptor are handed over as functions, not as finished tables.
void QVContentParentalGate::registerModule() {
    Parts::registerScreen(paths(),
                          Value(QVContentStack::contentModuleOf<QVContentParentalGate>()),
                          &defaultStylesheet, &gateSheetInfo);
}

// Starts from the stylesheet common to the box screens and lays the gate's own entries over it.
TablePtr QVContentParentalGate::defaultStylesheet() {
    TablePtr stylesheet = Parts::baseStylesheet(paths(), kBoxWidth, kBoxHeight);
    const std::string sheet = paths().sheetImage();
    const std::string sheetInfo = paths().sheetModule();
    const TablePtr own = Table::of({
        {"text", Value(Table::of({{"AnswerText", Value(Parts::textStyle(22, {0, 0, 0}))},
                                  {"Title", Value(Parts::textStyle(15, {1, 0, 0}))}}))},
        {"button", Value(Table::of({{"AnswerNumber", Value(Parts::buttonStyle(sheet, sheetInfo, "bt_number_notpressed",
                                                                              "bt_number_pressed", kKeySize, kKeySize, 20))},
                                    {"CloseButton", Value(Parts::buttonStyle(sheet, sheetInfo, "bt_closesimple_notpressed",
                                                                             "bt_closesimple_pressed", kCloseWidth, 38))}}))},
        {"answerNumbersOffsets", Value(Table::of({{"xOffset", 55}, {"yOffset", 55}, {"initialY", -50}}))},
        {"images", Value(Table::of({{"icon", "quivanepop_logo"}, {"answerBox", "holder_result"}, {"eraseButton", "calculatorback"}}))},
        {"positions", Value(Table::of({{"Title", Value(point(0, -138))},
                                       {"Icon", Value(point(-100, -125))},
                                       {"Answer", Value(point(40, -112))}}))},
    });
    // The overlay works on top-level keys: an entry such as "positions" or "button" replaces the
    // base's table of that name as a whole, so anything needed from the base's inner table must be
    // repeated above.
    for (const auto& [key, value] : *own)
        stylesheet->set(key, value);
    return stylesheet;
}

// Builds the complete gate; the content stack argument is not used. The caller's params table is
// kept, not copied, so callbackOf reads whatever it holds when a key is pressed.
std::shared_ptr<QVContentParentalGate> QVContentParentalGate::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr stylesheet = Parts::stylesheetOf(params, paths());

    auto gate = std::make_shared<QVContentParentalGate>();
    gate->params = params;
    // Has to come before the next line, which dereferences the gate's boxGroup.
    buildFrame(gate, stylesheet, FrameStyle{true, true});
    engine::Group& box = *gate->boxGroup;
    const TablePtr size = stylesheet->get("boxDimensions").tableOr(Table::make());
    const double width = size->get("width").numberOr(kBoxWidth), height = size->get("height").numberOr(kBoxHeight);
    const DisplayObjectPtr icon = Parts::drawBox(box, stylesheet, width, height);

    // The answer field, its (empty) text and the question reading into it.
    auto field = std::make_shared<engine::Group>();
    box.insert(field);
    // The field must be in place before the question is laid out, since the question's position is
    // computed from the field's x and y.
    Parts::place(field, stylesheet, "Answer");
    DisplayObjectPtr holder = Parts::sheetImage(stylesheet, stylesheet->get("images")["answerBox"]);
    if (holder) field->insert(holder);
    const Value answerStyle = stylesheet->get("text")["AnswerText"];
    gate->answerText = QVStyle::newText(Table::of({{"label", ""}, {"style", answerStyle}}));
    field->insert(gate->answerText);
    Parts::place(gate->answerText, stylesheet, "AnswerText");

    // The sum is drawn first because it bounds the second draw: an addend from 1 to the sum less 1
    // keeps both numbers at 1 or more. Swapping or adding draws changes the question a seeded run
    // shows.
    gate->correctAnswer = static_cast<int>(randomInteger(kMinSum, kMaxSum));
    const int first = static_cast<int>(randomInteger(1, gate->correctAnswer - 1));
    char question[32];
    // A sum of 12 with a first addend of 5 gives "05 + 07 = ". Both addends lie between 1 and 98,
    // so the text is ten characters and fits the buffer.
    std::snprintf(question, sizeof question, "%02d + %02d = ", first, gate->correctAnswer - first);
    // With anchorX 1 the text's x is its right edge, so a wider question grows to the left, away
    // from the answer field.
    gate->questionText = QVStyle::newText(Table::of({{"label", question}, {"style", answerStyle}, {"anchorX", 1}}));
    box.insert(gate->questionText);
    if (!Parts::place(gate->questionText, stylesheet, "Question")) {
        // The field's own width: the box is still closed (scaled down) while it is built.
        const double fieldWidth = holder ? holder->width() : 0;
        // The question ends at the field's left edge. With the default positions and a holder 46
        // wide that is 40 - 23 = 17; a logo 58 wide at -100 ends at -71, which leaves 88 less the
        // text margin for the question. Without a holder the question ends at the field's centre.
        gate->questionText->setPosition(field->x() - fieldWidth / 2, field->y());
        // Between the logo and the field the question shrinks to keep clear of the logo.
        if (icon && gate->questionText)
            QVText::shrinkToFit(*gate->questionText, field->x() - fieldWidth / 2 - (icon->x() + icon->width() / 2) -
                                                         Parts::kTextMargin);
    }

    // The keypad: 7 8 9 / 4 5 6 / 1 2 3 / _ 0 erase.
    std::weak_ptr<QVContentParentalGate> weak = gate;
    const TablePtr offsets = stylesheet->get("answerNumbersOffsets").tableOr(Table::make());
    const double dx = offsets->get("xOffset").numberOr(80), dy = offsets->get("yOffset").numberOr(70);
    const double y0 = offsets->get("initialY").numberOr(-60);
    const Value keyStyle = stylesheet->get("button")["AnswerNumber"];
    // Creates one key, gives it the common key style unless its config brings its own, and places
    // it in the box. The handler holds the gate weakly, because the gate owns its keys and a
    // strong reference would keep both alive for ever.
    auto makeKey = [&](TablePtr config, std::function<void(QVContentParentalGate&)> action, double x, double y) {
        if (config->get("style").isNil()) config->set("style", keyStyle);
        config->set("onRelease", Value([weak, action](const Args&) {
                        if (auto self = weak.lock()) self->press([&] { action(*self); });
                        return Args{};
                    }));
        DisplayObjectPtr key = ButtonOld::new_(config);
        box.insert(key);
        key->setPosition(x, y);
        return key;
    };
    // Sized beforehand because the keys are stored by digit, from 9 down to 1 and then 0.
    gate->digitKeys.resize(10);
    for (int digit = 9; digit >= 1; --digit) {
        // Digit 9 gets column 2 and row 0, digit 1 column 0 and row 2. With the default offsets of
        // 55 and a first row at -50, they stand at (55, -50) and (-55, 60).
        const int column = (digit - 1) % 3, row = 2 - (digit - 1) / 3;
        gate->digitKeys[digit] = makeKey(Table::of({{"label", std::to_string(digit)}}),
                                         [digit](QVContentParentalGate& g) { g.typeDigit(digit); },
                                         (column - 1) * dx, y0 + row * dy);
    }
    gate->digitKeys[0] = makeKey(Table::of({{"label", "0"}}), [](QVContentParentalGate& g) { g.typeDigit(0); }, 0, y0 + 3 * dy);
    // The default stylesheet has no "EraseButton" style, so it takes the image branch below. With
    // neither a style nor an image no erase key is made and eraseButton stays null.
    const Value eraseStyle = stylesheet->get("button")["EraseButton"];
    const Value eraseImage = stylesheet->get("images")["eraseButton"];
    if (eraseStyle.isTable() || eraseImage.isString()) {
        // A style of its own, else a key without a label with the erase symbol laid over it.
        TablePtr config = Table::make();
        if (eraseStyle.isTable())
            config->set("style", eraseStyle);
        else
            config->set("extraContent",
                        Value(Table::of({{"default", Value(Table::of({{"group", Value(Parts::sheetImage(stylesheet, eraseImage))}}))}})));
        gate->eraseButton = makeKey(config, [](QVContentParentalGate& g) { g.erase(); }, dx, y0 + 3 * dy);
    }

    // The title keeps clear of the close button in the box's top right corner.
    gate->title = Parts::drawTitle(box, stylesheet, "QVContentParentalGate Title", icon, kTitleHeight,
                                   kCloseCentreInset + kCloseWidth / 2 + Parts::kTextMargin);

    gate->closeButton = ButtonOld::new_(Table::of({{"style", stylesheet->get("button")["CloseButton"]},
                                                   {"onRelease", Value([weak](const Args&) {
                                                        // The callback is looked up at the press, not while
                                                        // the box is built.
                                                        if (auto self = weak.lock())
                                                            self->press([&] { self->finish(self->callbackOf("onCloseEvent")); });
                                                        return Args{};
                                                    })}}));
    box.insert(gate->closeButton);
    // Low enough in the corner that its top stays on the landscape screen over the tall box.
    gate->closeButton->setPosition(width / 2 - kCloseCentreInset, -height / 2 + 11);
    return gate;
}

// Gives an empty function when the key is absent or holds something other than a function. The
// returned function owns its copy of the callback, so it does not depend on the gate still
// existing.
std::function<void()> QVContentParentalGate::callbackOf(const char* key) const {
    const Value callback = params->get(key);
    if (!callback.isFunction()) return {};
    return [callback] { callback.call({}); };
}

// The check on active makes a late or repeated close a no-op, so its callback is dropped as well.
void QVContentParentalGate::finish(std::function<void()> callback) {
    if (!active) return;
    leave(std::move(callback));
}

// The comparison is between texts, not numbers: for a sum of 12 just "12" is right, and an answer
// typed with a leading zero is always wrong.
void QVContentParentalGate::checkAnswer(const std::string& answer) {
    finish(callbackOf(answer == std::to_string(correctAnswer) ? "onRightAnswerEvent" : "onWrongAnswerEvent"));
}

// The new text is shown before it is checked, so the second digit is visible while the box leaves.
// For a sum of 47, "4" merely updates the field and "47" is checked; the test for exactly two
// characters means a third digit would start no further check.
void QVContentParentalGate::typeDigit(int digit) {
    const std::string typed = answerText->get("text").stringOr("") + std::to_string(digit);
    answerText->set("text", Value(typed));
    if (typed.size() == 2) checkAnswer(typed);
}

// The early return is needed because pop_back on an empty string is undefined. Digits are one byte
// each, so removing a byte removes a whole character.
void QVContentParentalGate::erase() {
    std::string typed = answerText->get("text").stringOr("");
    if (typed.empty()) return;
    typed.pop_back();
    answerText->set("text", Value(typed));
}

} // namespace qv
