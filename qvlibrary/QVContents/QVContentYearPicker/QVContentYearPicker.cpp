/*
 * Builds a screen that asks for a year on a scrolling wheel and hands the choice to the caller's
 * function. new_ puts it together in one pass: it checks the target age, lets the base build the
 * frame, fills the wheel with entries, scrolls it to the empty one, then adds the arrows, texts,
 * Confirm button and links. The entries are the source of the answer: each carries its year or the
 * empty mark, and getYear reads the focused one when Confirm is released. The buttons reach the
 * picker through a weak pointer, and finalizeTree cuts the link between picker and wheel that
 * would keep both alive.
 */
#include "qvlibrary/QVContents/QVContentYearPicker/QVContentYearPicker.hpp"

#include "engine/display/Mask.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVLegalLinks.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVWidget/ButtonOld.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Models/LineMosaic.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using Parts = QVContentBoxParts;

namespace {

// Display units, used by the default stylesheet and again as fallbacks when a caller's stylesheet
// leaves out the box's dimensions.
constexpr double kBoxWidth = 220, kBoxHeight = 310;
// The entries and the opening scroll position both use this height; at 24 units, five entries fill
// the default scroll size of 120.
constexpr double kEntryWidth = 80, kEntryHeight = 24;
// Counts the years before the current one, so the wheel holds 101 years, and 102 entries with the
// empty one.
constexpr int kYears = 100;
// The mask picture is shown at a quarter of its own size, so another mask has to be drawn four
// times as large as the area it should leave visible.
constexpr double kMaskScale = 0.25;
// The title's line between the box's top edge and the subtitle, the subtitle's line between the
// title and the wheel's up arrow, and what the texts keep clear of the box's sides.
constexpr double kTitleHeight = 18, kSubTitleHeight = 26, kTextInset = 8;
// What the links keep clear of the box's sides: its border.
constexpr double kLinksInset = 5;

const Parts::ScreenPaths& paths() {
    static const Parts::ScreenPaths screen{"QVContentYearPicker"};
    return screen;
}

// A row is name, left, top, width and height, followed by the size of the whole sheet. The logo,
// for example, ends at 314 + 58 = 372, inside the width of 374. defaultStylesheet refers to the
// pictures by these names, so a renamed row must be renamed there too.
TablePtr pickerSheetInfo() {
    return Parts::sheetInfo({{"bt_miniarrow_notpressed", 202, 82, 26, 24},
                             {"bt_miniarrow_pressed", 230, 82, 26, 24},
                             {"bt_quivanelong_notpressed", 202, 2, 110, 38},
                             {"bt_quivanelong_pressed", 202, 42, 110, 38},
                             {"quivanepop_logo", 314, 2, 58, 56},
                             {"wheel_base", 2, 2, 98, 120},
                             {"wheel_top", 102, 2, 98, 120}},
                            374, 124);
}

TablePtr point(double x, double y) {
    return Table::list({x, y});
}

// A label keeps clear of its button's edges; a long one (a translation) shrinks into the picture.
constexpr double kLabelMarginX = 6, kLabelMarginY = 4;
// Takes the margins off both sides of the button's size: a style of 110 by 38 leaves 98 by 30 for
// the text. An object that is not an OldButtonGroup is left as it is, and labels that no longer
// exist are skipped.
void fitLabels(const DisplayObjectPtr& button, const Value& style) {
    auto group = std::dynamic_pointer_cast<OldButtonGroup>(button);
    if (!group) return;
    const double width = style["width"].numberOr(0) - 2 * kLabelMarginX;
    const double height = style["height"].numberOr(0) - 2 * kLabelMarginY;
    for (const auto& entry : group->labels)
        if (DisplayObjectPtr label = entry.second.lock()) QVText::shrinkToFit(*label, width, height);
}

// tm_year counts from 1900. The year follows the device's time zone, so around New Year two
// devices can build different wheels at the same moment.
int localYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace

// The controller counts entries from 1 and the builders from 0, hence the range check and the
// minus one. The empty entry keeps its text under the same "year" key, so a value that is not a
// number means that no year is chosen.
std::optional<int> YearPickerWheel::getYear() const {
    auto snap = wheel();
    if (!snap || !ageScroll) return std::nullopt;
    const auto& builders = ageScroll->model->builders;
    const std::size_t index = snap->getFocusedIndex();
    if (index < 1 || index > builders.size()) return std::nullopt;
    const Value year = builders[index - 1]->get("year");
    if (!year.isNumber()) return std::nullopt;
    return static_cast<int>(year.asNumber());
}

// Null before the scroll view is set, or when its controller is of another class; getYear and
// moveFocus check for that.
std::shared_ptr<LineMosaicSnapScroll> YearPickerWheel::wheel() const {
    return ageScroll ? std::dynamic_pointer_cast<LineMosaicSnapScroll>(ageScroll->controller) : nullptr;
}

std::string QVContentYearPicker::modulePath() {
    return paths().module("QVContentYearPicker");
}
std::string QVContentYearPicker::defaultDataPath() {
    return paths().module("QVContentYearPickerDefaultData");
}
std::string QVContentYearPicker::stylesheetPath() {
    return paths().module("QVContentYearPickerStylesheet");
}

void QVContentYearPicker::registerModule() {
    Parts::registerScreen(paths(),
                          Value(QVContentStack::contentModuleOf<QVContentYearPicker>()),
                          &defaultStylesheet, &pickerSheetInfo);
}

// Positions count from the middle of the box: with a height of 310 the top edge lies at -155, so
// the title at -138 stands 17 units below it.
TablePtr QVContentYearPicker::defaultStylesheet() {
    TablePtr stylesheet = Parts::baseStylesheet(paths(), kBoxWidth, kBoxHeight);
    const std::string sheet = paths().sheetImage();
    const std::string sheetInfo = paths().sheetModule();
    const TablePtr own = Table::of({
        {"text", Value(Table::of({{"Title", Value(Parts::textStyle(15, {1, 0, 0}))},
                                  {"SubTitle", Value(Parts::textStyle(22, {0, 0, 0}))},
                                  {"Years", Value(Parts::textStyle(18, {0, 0, 0}))},
                                  {"ExternalLink", Value(Parts::textStyle(16, {1, 1, 1}))}}))},
        {"button", Value(Table::of({{"ArrowButton", Value(Parts::buttonStyle(sheet, sheetInfo, "bt_miniarrow_notpressed",
                                                                             "bt_miniarrow_pressed", 26, 24))},
                                    {"ConfirmButton", Value(Parts::buttonStyle(sheet, sheetInfo, "bt_quivanelong_notpressed",
                                                                               "bt_quivanelong_pressed", 110, 38, 20))}}))},
        {"images", Value(Table::of({{"icon", "quivanepop_logo"}}))},
        {"scrollPicker", Value(Table::of({{"images", Value(Table::of({{"background", "wheel_base"}, {"top", "wheel_top"}}))},
                                          {"mask", paths().imageFolder() + "wheel_mask.png"},
                                          {"maxLimitedSize", kEntryWidth},
                                          {"maxScrollableSize", 70},
                                          {"minScrollableSize", -60},
                                          {"scrollSize", 120},
                                          {"touchAreaOffset", Value(Table::of({{"y", -57}}))},
                                          {"cellTextOffset", Value(Table::of({{"x", 0}, {"y", 0}}))}}))},
        {"positions", Value(Table::of({{"Title", Value(point(0, -138))},
                                       {"Icon", Value(point(-100, -125))},
                                       {"SubTitle", Value(point(0, -112))},
                                       {"YearPicker", Value(point(0, -12))},
                                       {"ConfirmButton", Value(point(0, 92))},
                                       {"ExternalLinks", Value(point(0, 140))}}))},
    });
    // Replaces whole top-level entries without merging them: whatever the base sheet has under
    // "text", say, is gone unless the table above lists it too.
    for (const auto& [key, value] : *own)
        stylesheet->set(key, value);
    return stylesheet;
}

// The content stack is not used here. The default age is written into the caller's own table,
// which the picker then keeps as params.
std::shared_ptr<QVContentYearPicker> QVContentYearPicker::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    if (params->get("targetAge").isNil()) params->set("targetAge", kDefaultTargetAge);
    const Value targetAge = params->get("targetAge");
    // The empty entry stands at 101 - targetAge of the 101 years: any other age has no place.
    const double age = targetAge.numberOr(-1);
    // Negated as a whole so that NaN, which fails every comparison, is refused too. A value that
    // is not a number arrives here as -1 and is refused the same way, before anything is built.
    if (!(age >= 0 && age <= kYears && std::floor(age) == age))
        raiseError("QVContentYearPicker", "new", "targetAge must be a whole number from 0 to 100, got " +
                                                     targetAge.toString());
    const TablePtr stylesheet = Parts::stylesheetOf(params, paths());

    auto picker = std::make_shared<QVContentYearPicker>();
    picker->params = params;
    picker->stylesheet = stylesheet;
    buildFrame(picker, stylesheet, FrameStyle{true, true});
    // boxGroup is dereferenced here, so buildFrame has to come first.
    engine::Group& box = *picker->boxGroup;
    const TablePtr size = stylesheet->get("boxDimensions").tableOr(Table::make());
    const double width = size->get("width").numberOr(kBoxWidth), height = size->get("height").numberOr(kBoxHeight);
    const DisplayObjectPtr icon = Parts::drawBox(box, stylesheet, width, height);

    // The wheel.
    std::weak_ptr<QVContentYearPicker> weak = picker;
    auto wheel = std::make_shared<YearPickerWheel>();
    picker->yearPicker = wheel;
    box.insert(wheel);
    Parts::place(wheel, stylesheet, "YearPicker");
    const TablePtr scroll = stylesheet->get("scrollPicker").tableOr(Table::make());
    // The base picture goes in first, then the group of entries, and the top picture further down,
    // so that the entries lie between the two.
    if (DisplayObjectPtr base = Parts::sheetImage(stylesheet, scroll->get("images")["background"])) wheel->insert(base);
    auto scrollGroup = std::make_shared<engine::Group>();
    wheel->insert(scrollGroup);
    // The mask is optional: without a name, or when newMask gives nothing, the wheel is built all
    // the same and its entries are not clipped.
    if (const Value maskFile = scroll->get("mask"); maskFile.isString())
        if (engine::ImageMaskPtr mask = engine::newMask(maskFile.asString())) {
            mask->maskScaleX = mask->maskScaleY = kMaskScale;
            scrollGroup->setMask(mask);
        }
    // The Model and Controller chosen here are relied on further down: the model is cast to
    // LineMosaic without a check, and wheel() finds the controller as a LineMosaicSnapScroll.
    // Changing either one means changing those casts.
    ScrollPagesConfig config;
    config.Model = LineMosaic::new_;
    config.modelConfig = Table::of({{"limitedCoord", "x"},
                                    {"scrollableCoord", "y"},
                                    {"maxLimitedSize", scroll->get("maxLimitedSize").numberOr(kEntryWidth)},
                                    {"maxScrollableSize", scroll->get("maxScrollableSize").numberOr(70)},
                                    {"minScrollableSize", scroll->get("minScrollableSize").numberOr(-60)}});
    config.Controller = LineMosaicSnapScroll::new_;
    config.controllerConfig = Table::of({{"scrollSize", scroll->get("scrollSize").numberOr(120)},
                                         {"touchAreaOffset", scroll->get("touchAreaOffset")}});
    wheel->ageScroll = ScrollPages::new_(config);
    scrollGroup->insert(wheel->ageScroll);
    // Half an entry to the left, -40, so that entries 80 wide are centred on the wheel.
    wheel->ageScroll->setX(-kEntryWidth / 2);

    const int year = localYear();
    // The place of the empty entry, counted from 1. At a target age of 15 it is 101 - 15 = 86: the
    // 85 years from Y - 100 to Y - 16 come before it and Y - 15 follows. Age 100 gives 1, the very
    // top, and age 0 gives 101, directly before Y.
    const auto dashIndex = static_cast<std::size_t>(kYears + 1 - age);
    const Value yearsStyle = stylesheet->get("text")["Years"];
    const TablePtr cellOffset = scroll->get("cellTextOffset").tableOr(Table::make());
    auto mosaic = std::static_pointer_cast<LineMosaic>(wheel->ageScroll->model);
    std::size_t position = 0;
    auto addEntry = [&](const Value& shown) {
        TablePtr builder = Table::of({{"scrollSize", Value(Table::of({{"x", kEntryWidth}, {"y", kEntryHeight}}))},
                                      {"year", shown}});
        const double tx = cellOffset->get("x").numberOr(0), ty = cellOffset->get("y").numberOr(0);
        // Captures copies, not references, so that the function stays valid after new_ has
        // returned. A year goes through int to be written without decimals; the empty entry is
        // shown as its text.
        builder->set("build", Value([yearsStyle, shown, tx, ty](const Args&) {
                         auto cell = std::make_shared<engine::Group>();
                         cell->insert(QVStyle::newText(Table::of({{"label", shown.isNumber() ? std::to_string(int(shown.asNumber()))
                                                                                             : shown.toString()},
                                                                  {"style", yearsStyle},
                                                                  {"x", tx},
                                                                  {"y", ty}})));
                         return Args{Value(DisplayObjectPtr(cell))};
                     }));
        mosaic->insertBuilder(builder);
        ++position;
    };
    for (int y = year - kYears; y <= year; ++y) {
        // position counts the entries already inserted, so position + 1 is the place of the next
        // one. It grows with each insertion and meets dashIndex just once, right before the year
        // that has to follow the empty entry.
        if (position + 1 == dashIndex) addEntry(Value(kEmptyEntry));
        addEntry(Value(y));
    }
    // finalizeTree undoes this link; a child that stayed linked would keep the picker in memory.
    picker->gameObject_insert(*wheel->ageScroll);
    wheel->ageScroll->gameObject_start();
    auto snap = wheel->wheel();
    // Aims at the middle of the empty entry: entry 86 begins at 85 * 24 = 2040, and half an entry
    // more gives 2052. focusedIndex is set along with it, so that the focus and the scroll
    // position name the same entry from the start.
    snap->setScrollPosition((double(dashIndex) - 1) * kEntryHeight + kEntryHeight / 2);
    snap->focusedIndex = dashIndex;

    if (DisplayObjectPtr top = Parts::sheetImage(stylesheet, scroll->get("images")["top"])) wheel->insert(top);
    const Value arrowStyle = stylesheet->get("button")["ArrowButton"];
    // The picker owns its buttons through the wheel, so a strong pointer in the closure would form
    // a circle that never frees either.
    auto arrow = [&](int step) {
        DisplayObjectPtr button = ButtonOld::new_(Table::of({{"style", arrowStyle},
                                                             {"onRelease", Value([weak, step](const Args&) {
                                                                  if (auto self = weak.lock())
                                                                      self->press([&] { self->moveFocus(step); });
                                                                  return Args{};
                                                              })}}));
        wheel->insert(button);
        return button;
    };
    // The arrows touch the ends of the scroll area from outside: with a scroll size of 120 and
    // arrows 24 high, their centres lie at -72 and 72. The lower one is the same picture turned
    // round.
    const double half = scroll->get("scrollSize").numberOr(120) / 2;
    wheel->upArrow = arrow(-1);
    // The arrow's own height: the box is still closed (scaled down) while it is built.
    const double arrowHeight = wheel->upArrow->height();
    wheel->upArrow->setY(-half - arrowHeight / 2);
    wheel->downArrow = arrow(1);
    wheel->downArrow->setRotation(180);
    wheel->downArrow->setY(half + arrowHeight / 2);

    picker->title = Parts::drawTitle(box, stylesheet, "QVContentYearPicker Title", icon, kTitleHeight);
    picker->subTitle = QVStyle::newText(Table::of({{"label", QVI18n::shared().text("QVContentYearPicker Subtitle")},
                                                   {"style", stylesheet->get("text")["SubTitle"]}}));
    box.insert(picker->subTitle);
    // Placed before it is shrunk, because the width left beside the logo is worked out from the
    // text's x.
    Parts::place(picker->subTitle, stylesheet, "SubTitle");
    // The subtitle's line beside the logo, above the wheel's arrow.
    if (picker->subTitle)
        QVText::shrinkToFit(*picker->subTitle, Parts::widthBeside(icon, picker->subTitle->x(), width - 2 * kTextInset),
                            kSubTitleHeight);

    picker->confirmButton = ButtonOld::new_(Table::of({{"style", stylesheet->get("button")["ConfirmButton"]},
                                                       {"label", QVI18n::shared().text("QVContentYearPicker Confirm")},
                                                       {"onRelease", Value([weak](const Args&) {
                                                            if (auto self = weak.lock()) self->confirm();
                                                            return Args{};
                                                        })}}));
    box.insert(picker->confirmButton);
    Parts::place(picker->confirmButton, stylesheet, "ConfirmButton");
    // Needs the finished button, since the labels are looked up in its group.
    fitLabels(picker->confirmButton, stylesheet->get("button")["ConfirmButton"]);

    // The privacy-policy and terms-of-service links on one line, or on two where the one line
    // would not fit the box at the links' size (a long translation); each opens its page in the
    // web view.
    TablePtr links = Table::of({{"stylesheet", Value(stylesheet)}});
    if (picker->buttonSound) links->set("buttonSound", Value(picker->buttonSound));
    const double linksWidth = width - 2 * kLinksInset;
    links->set("width", linksWidth);
    const TablePtr linkStyle = stylesheet->get("text")["ExternalLink"].tableOr(Table::make());
    const std::string oneLine =
        t("QVLegalLinks Privacy Policy") + " " + t("QVLegalLinks and") + " " + t("QVLegalLinks Terms of Service");
    // Measured with single spaces between the parts, in the links' own font and size. At the
    // default box width the limit is 220 - 2 * 5 = 210, and a line of exactly 210 still counts as
    // one line.
    const bool twoLines = engine::measureText(oneLine, linkStyle->get("font").stringOr(engine::kSystemFont),
                                              linkStyle->get("size").numberOr(12))
                              .width > linksWidth;
    links->set("breakLine", twoLines);
    picker->legalLinks = QVLegalLinks::newPrivacyPolicyAndTermsOfService(links);
    box.insert(picker->legalLinks);
    // The stylesheet's place is meant for a single line, so a block of two is raised by a quarter
    // of its height. A block 40 high placed at 140 moves to 130, with its lines centred at 120 and
    // 140.
    Parts::place(picker->legalLinks, stylesheet, "ExternalLinks");
    // Two lines end where the one line would: the first stands above it, under the Confirm button.
    if (twoLines && picker->legalLinks)
        picker->legalLinks->setY(picker->legalLinks->y() - picker->legalLinks->height() / 4);
    return picker;
}

void QVContentYearPicker::moveFocus(int step) {
    auto snap = yearPicker->wheel();
    // A press during a running snap is dropped, so that a new move starts from a settled entry.
    if (!snap || snap->snappingContent) return;
    const long long count = static_cast<long long>(yearPicker->ageScroll->model->builders.size());
    const long long current = static_cast<long long>(snap->getFocusedIndex());
    // Places run from 1 to count, which is 102 here. At either end the clamp gives the current
    // place back, and no move is started.
    const long long next = std::clamp(current + step, 1LL, count);
    if (next != current) snap->focusOnItem(next);
}

// The year is read before press, so a release on the empty entry ends here without sound or
// closing. onConfirm is looked up in params at this moment, not when the screen was built.
void QVContentYearPicker::confirm() {
    if (!active || !opened) return;
    const std::optional<int> year = yearPicker->getYear();
    if (!year) return;
    const Value onConfirm = params->get("onConfirm");
    // The lambda borrows the locals by reference, so it has to run before press returns. The
    // caller gets the year before the leaving starts.
    press([&] {
        if (onConfirm.isFunction()) onConfirm.call({Value(*year)});
        finish();
    });
}

// When the picker is no longer active, the callback is dropped without being called, so a second
// finish must not rely on it.
void QVContentYearPicker::finish(std::function<void()> callback) {
    if (!active) return;
    leave(std::move(callback));
}

void QVContentYearPicker::finalizeTree() {
    QVFramedContent::finalizeTree();
    auto keep = self(); // the last unlinked child may hold the last reference
    for (GameObject* child : gameObject_children())
        gameObject_remove(*child);
}

void QVContentYearPicker::onBackKey() {
    QVBackKeyListeners::confirmExitApp().call({});
}

} // namespace qv
