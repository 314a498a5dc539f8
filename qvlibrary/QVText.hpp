#pragma once
// The text objects the style factory builds on: a plain text made from a parameter record
// (through the program's replaceable text constructor), a ShadowText (a main text drawn over
// offset copies of itself) and an UpdatableText (a number shown through a printf-style format
// that counts toward a new value over time, one step per timer tick).
//
// Text parameter record: label, x, y, width, height, font, size, align; shadowFont, shadowSize,
// shadowOffset ({x, y} or a list of them) for shadow texts; value (0) and stringFormat ("%d")
// for updatable texts. Other fields the text constructor knows (parent, colorForCharacter) pass
// through.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// Objects of the library that colour themselves (shadow texts, tiled images, line-spaced texts).
class FillColorable {
public:
    virtual ~FillColorable() = default;
    virtual void setFillColor(engine::Color color) = 0;
};

/// Colours a text, shape, image or FillColorable; false for any other kind.
bool setFillColorOf(engine::DisplayObject& object, engine::Color color);
/// A colour from a list {r, g, b[, a]} (or a record r, g, b, a); a missing alpha counts as 1.
std::optional<engine::Color> colorFromList(const engine::Value& value);

/// A group anchored as one block: the main text on top, the shadows under it (the first offset's
/// directly under it, the last lowest).
class ShadowText : public engine::Group, public FillColorable {
public:
    ShadowText();
    std::string_view typeName() const override { return "shadowText"; }

    const engine::DisplayObjectPtr& main() const { return main_; }
    const std::vector<engine::DisplayObjectPtr>& textShadows() const { return shadows_; }
    /// The last shadow made (null when none).
    engine::DisplayObjectPtr shadow() const { return shadows_.empty() ? nullptr : shadows_.back(); }

    /// The main text's text.
    std::string text() const;
    /// Sets the text of the main text and of every shadow.
    void setText(const std::string& text);
    /// Colours the main text only.
    void setFillColor(engine::Color color) override;
    /// Colours every shadow.
    void setShadowTextColor(engine::Color color);

    /// Adds "text" (read from main, written to every text), "main", "shadow".
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

    /// Inserts the main text on top of the group (made by the constructors).
    void adoptMain(const engine::DisplayObjectPtr& text);
    /// Inserts a shadow at the bottom of the group and appends it to textShadows.
    void adoptShadow(const engine::DisplayObjectPtr& text);

private:
    engine::DisplayObjectPtr main_;
    std::vector<engine::DisplayObjectPtr> shadows_;
};

using ShadowTextPtr = std::shared_ptr<ShadowText>;

/// A number shown by a text (plain or shadow) through a format; counts toward new values. Its
/// steps run on its own anonymous timers (the timer controls of QVTimer), so a count pauses,
/// resumes and stops with the object's timers.
///
/// Ownership: a text that sits in a group (the stage, by default) holds its UpdatableText until it
/// is finalized (removed from the display for good), which also ends a running count; the
/// UpdatableText then refers to it weakly. A text made outside any group is owned by its
/// UpdatableText instead. Either way nothing holds itself in a cycle.
class UpdatableText : public TimerControls, public std::enable_shared_from_this<UpdatableText> {
public:
    /// Takes ownership of a text that has no group; refers weakly to one that has.
    explicit UpdatableText(const engine::DisplayObjectPtr& display);
    ~UpdatableText() override;
    UpdatableText(const UpdatableText&) = delete;
    UpdatableText& operator=(const UpdatableText&) = delete;

    /// The text object (an engine text or a ShadowText); null once it is gone.
    engine::DisplayObjectPtr display() const { return owned_ ? owned_ : display_.lock(); }
    /// The ShadowText when it is one, else null.
    ShadowTextPtr shadowText() const { return std::dynamic_pointer_cast<ShadowText>(display()); }
    /// The text shown now.
    std::string text() const;

    /// The number currently shown (fractional while a count runs).
    double value = 0;
    /// The format, read again at every step.
    std::string stringFormat = "%d";
    /// Replaces getLabel (every step calls it).
    std::function<std::string(const UpdatableText&, double)> labelFunction;

    /// The format applied to a number.
    std::string getLabel(double number) const;
    /// Counts toward `target` in steps of `updateTick` ms over `updateTime` ms (the first step at
    /// once); `onComplete` runs once the target shows. A target equal to the value only stops
    /// a running count.
    void setValue(double target, double updateTime = 0, double updateTick = 20,
                  std::function<void()> onComplete = {});
    /// Pause, resume or cancel the pending step (every timer of the object).
    void pause() { pauseAllTimers(); }
    void resume() { resumeAllTimers(); }
    void stop() { stopAllTimers(); }
    /// Whether a step is pending (running or paused).
    bool isCounting() const { return !timers().empty() || !pausedTimers().empty(); }

private:
    void step();
    void show(double number);
    void schedule();

    std::weak_ptr<engine::DisplayObject> display_;
    engine::DisplayObjectPtr owned_;
    double target_ = 0, increment_ = 0, steps_ = 1, tick_ = 20;
    double running_ = 0;
    int k_ = 0;
    std::function<void()> onComplete_;
};

using UpdatableTextPtr = std::shared_ptr<UpdatableText>;

struct QVText {
    /// A plain text: the defaults are filled into the record, which gains `text` (from label) and
    /// `fontSize` (from size) and goes to the program's text constructor.
    static engine::DisplayObjectPtr newText(engine::TablePtr params);
    static engine::DisplayObjectPtr newAutoAlignText(engine::TablePtr params) {
        return newText(std::move(params));
    }
    /// A ShadowText; without any shadowOffset it has no shadows.
    static ShadowTextPtr newShadowText(engine::TablePtr params);
    static UpdatableTextPtr newUpdatableText(engine::TablePtr params);
    /// As newUpdatableText on a ShadowText; shadowOffset defaults to {x = 0, y = 0}.
    static UpdatableTextPtr newUpdatableShadowText(engine::TablePtr params);

    // ---- fitting a text into its place -------------------------------------------------------
    /// The smallest font size fitting ever chooses.
    static constexpr double kSmallestFontSize = 6;
    /// The largest font size, not above `size` (and not below kSmallestFontSize), at which
    /// `label` in `font` is at most `width` wide. With `wrapWidth` above 0 the label is laid out
    /// in lines of that width, as a boxed text is: it then fits when no word is wider than the
    /// box (no word is broken) and, with `height` above 0, the lines are at most `height` high.
    static double fittingFontSize(const std::string& label, const std::string& font, double size, double width,
                                  double height = 0, double wrapWidth = 0);
    /// Shrinks a text so that it fits `width` (and `height` when above 0): an engine text, or a
    /// ShadowText (its main text and every shadow take the same size). A text with a box keeps
    /// its box and wraps in it. The font size only ever goes down; scale is left alone. Gives the
    /// font size now used (0 for an object that is no text).
    static double shrinkToFit(engine::DisplayObject& text, double width, double height = 0);
};

} // namespace qv
