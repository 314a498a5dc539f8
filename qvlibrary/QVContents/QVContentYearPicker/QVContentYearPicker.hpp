#pragma once
// The birth-year picker: a framed box (QVContentFrame) with a wheel of the years Y - 100 to Y
// (Y the local calendar year when the screen is built), oldest on top, with the empty entry "----"
// standing directly before the year Y - targetAge; the wheel opens on "----". Arrow keys move the
// focus one entry up or down (kept within the wheel); Confirm on a year plays the sound, calls
// onConfirm(year) and leaves, and on "----" does nothing. The box also carries the privacy-policy
// and terms-of-service links. The back key is ignored while the box opens; afterwards it asks
// whether to leave the app (the shared confirm-exit alert) and never closes the picker.
//
// params (all optional): stylesheet (default: the module QVContentYearPickerDefaultData's),
// targetAge (15; a whole number from 0 to 100, else an AssertionError), onConfirm.

#include "qvlibrary/QVContents/QVContentFrame.hpp"
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicSnapScroll.hpp"
#include "qvlibrary/QVWidget/ScrollPages/ScrollPages.hpp"

#include <functional>
#include <optional>
#include <string>

namespace qv {

/// The wheel group: the scroll view and the year of the focused entry.
class YearPickerWheel : public engine::Group {
public:
    ScrollPagesPtr ageScroll;
    engine::DisplayObjectPtr upArrow, downArrow;
    /// The focused entry's year, or nothing on "----".
    std::optional<int> getYear() const;
    std::shared_ptr<LineMosaicSnapScroll> wheel() const;
};

class QVContentYearPicker : public QVFramedContent {
public:
    static constexpr double kDefaultTargetAge = 15;
    static constexpr const char* kEmptyEntry = "----";

    /// Module paths: <libPath>QVContents.QVContentYearPicker.<name>.
    static std::string modulePath();
    static std::string defaultDataPath();
    static std::string stylesheetPath();
    /// Registers the picker, its default data and stylesheet and its two sheet descriptors.
    static void registerModule();
    /// The default stylesheet (loading it registers the font "QVkomikatitle").
    static engine::TablePtr defaultStylesheet();

    static std::shared_ptr<QVContentYearPicker> new_(const QVContentStackPtr& contentStack,
                                                     const engine::TablePtr& params);

    engine::TablePtr params, stylesheet;
    engine::DisplayObjectPtr title, subTitle, confirmButton, legalLinks;
    std::shared_ptr<YearPickerWheel> yearPicker;

    /// Leaves with the frame's animation, then calls `callback`.
    void finish(std::function<void()> callback = {});
    /// A close asked through the content's base: the same leaving, without a callback.
    void finish(const engine::Args&) override { finish(std::function<void()>{}); }
    /// What the buttons do (Confirm checks the year before any sound).
    void confirm();
    void moveFocus(int step);

protected:
    /// Leaving the display for good unlinks the wheel, a game-object child that holds the
    /// picker firmly as its parent, so the two do not keep each other alive.
    void finalizeTree() override;

private:
    /// The back key asks whether to leave the app.
    void onBackKey() override;
};

} // namespace qv
