#pragma once
// The composite-widget factories of the style factory (reached as QVStyle::...): headers, holders,
// level bars, table views, page markers, scroll views and list-cell styles.
//
// Styles resolve as for every factory of QVStyle (a record, a builder, or an id in the category of
// `styleSheet`); the parameter record is completed in place with the defaults, whose screen-metric
// values are those of the last QVStyle::load(). Style categories: "header", "holder", "levelBar",
// "tableView", "pageMarker", "scrollView", "cell". A background or fill image that cannot be made
// stops with "ERROR : QVStyle : <operation> - Cant find ...\n" followed by the error's text.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/widget/ScrollView.hpp"
#include "qvlibrary/QVScrollList.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// A screen header: a background (tiled or an image) with a label, anchored as one block.
class StyledHeader : public engine::Group {
public:
    StyledHeader();
    std::string_view typeName() const override { return "header"; }
    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr label;
    void setText(const std::string& text);
};

/// A background image with a label, as for a counter, anchored as one block.
class StyledHolder : public engine::Group {
public:
    StyledHolder();
    std::string_view typeName() const override { return "holder"; }
    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr label;
    /// Sets the label's text and puts back its anchor and position.
    void setValue(const std::string& text);

private:
    friend struct QVStyleWidgetFactories;
    double labelAnchorX_ = 0.5, labelAnchorY_ = 0.5, labelX_ = 0, labelY_ = 0;
};

/// What a level bar does with its sounds (SoundInfo records): by default the sound manager's.
struct LevelBarSounds {
    std::function<void(const engine::TablePtr& sound, std::optional<double> volume)> play;
    std::function<void(const engine::TablePtr&sound)> stop, pause, resume;
    /// QVAudio's playSound, stopSound, pauseSound and resumeSound.
    static LevelBarSounds library();
};

/// A bar that fills to a percent and levels up: a level label, a background and a masked fill.
/// A fill runs in the tween slot "kFillTransition"; while one runs the bar is busy and every
/// setPercentComplete and levelUp waits in `actionBuffer`, first in first out. The bar is not a
/// game object: its owner pauses, resumes and stops it.
class LevelBar : public engine::Group, public TransitionControls, public TimerControls {
public:
    LevelBar();
    std::string_view typeName() const override { return "levelBar"; }

    static constexpr double kDefaultTimeFactor = 12;
    static constexpr const char* kFillTransition = "kFillTransition";

    engine::DisplayObjectPtr levelTextLabel;
    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr fill;
    /// The fill's x at 0 and at 100 percent.
    double minX = 0, maxX = 0;
    std::string levelStringFormat = "LEVEL %02d";
    /// The percent of the last fill ordered (none before the first).
    std::optional<double> currentPercent;
    bool isBusy = false;
    std::deque<std::function<void()>> actionBuffer;
    /// Every fill sound started on this bar.
    std::vector<engine::TablePtr> sounds;
    LevelBarSounds soundPlayer = LevelBarSounds::library();
    /// Replaces the bar's own level text when set.
    std::function<std::string(double level)> levelStringFunction;

    /// A number is the percent; a record gives percent, callback, sound, soundVolume, notAnimated,
    /// timeFactor (12: milliseconds a percent point) and onStart. The percent is not clamped.
    void setPercentComplete(const engine::Value& percentOrParams, const engine::Value& callback = {});
    /// Fills to 100 (with barSound), then plays sound, shows the level, drops the fill to 0 and
    /// calls back. A number is the level; a record gives level, callback, sound, soundVolume,
    /// barSound, barSoundVolume and onStart.
    void levelUp(const engine::Value& levelOrParams, const engine::Value& callback = {});
    std::string levelString(double level) const;
    /// The label shows levelString(level), keeping its anchor and position.
    void setLevelString(double level);
    void addCallbackToActionBuffer(std::function<void()> call) { actionBuffer.push_back(std::move(call)); }
    /// Takes the first waiting call out (null when none waits).
    std::function<void()> getCallbackFromActionBuffer();
    /// Pauses the bar's timers, its transitions and every sound in `sounds`.
    void pause();
    void resume();
    /// Ends what runs: a fill under way never completes (the fill stays where it is), its sounds
    /// stop, and the waiting requests are dropped. The bar is idle afterwards, so a later request
    /// runs at once.
    void stop();
    void stopAllSounds();

private:
    std::weak_ptr<LevelBar> weakSelf() { return std::static_pointer_cast<LevelBar>(shared_from_this()); }
};

/// A row of page marks with the current page's mark above them, anchored as one block.
class PageMarker : public engine::Group {
public:
    PageMarker();
    std::string_view typeName() const override { return "pageMarker"; }
    std::vector<engine::DisplayObjectPtr> markers;
    engine::DisplayObjectPtr currentMarker;
    /// Moves the current mark onto mark `index` (1-based); nothing outside 1 to the mark count.
    void setIndex(int index);
};

struct QVStyleWidgetFactories {
    /// style (a style with only the offsets 0), styleSheet, label (""), x (centerX), y (screenTop),
    /// width, height.
    static std::shared_ptr<StyledHeader> newHeader(engine::TablePtr params);
    /// style (1), styleSheet, label (""), x (screenRight), y (screenTop).
    static std::shared_ptr<StyledHolder> newHolder(engine::TablePtr params);
    /// style (1), styleSheet, levelStringFormat ("LEVEL %02d"), initialLevel (1), initialPercent
    /// (0), x (centerX), y (centerY), xOffset (5), yOffset (-3), minX (0), maxX (0).
    static std::shared_ptr<LevelBar> newLevelBar(engine::TablePtr params);
    /// style (1), styleSheet, numItems (0), itemCallback, initialFocus (1), disableFocus (false),
    /// x (centerX), y (centerY), the four borders and any other scroll-list parameter. Null when
    /// the style's orientation is neither "horizontal" nor "vertical".
    static ScrollListPtr newTableView(engine::TablePtr params);
    /// style (1), styleSheet, pageNumber (0), x (centerX), y (screenBottom), xOffset (10), yOffset (0).
    static std::shared_ptr<PageMarker> newPageMarker(engine::TablePtr params);
    /// style (1), styleSheet, top (screenTop), left (screenLeft), width (screenWidth), height
    /// (screenHeight), scrollWidth, scrollHeight: the engine widget library's scroll view from a
    /// copy of the style with these set.
    static engine::widget::ScrollViewPtr newScrollView(engine::TablePtr params);
    /// The resolved style record of the "cell" category.
    static engine::TablePtr getCellStyle(const engine::Value& style, const engine::Value& styleSheet = {});
};

} // namespace qv
