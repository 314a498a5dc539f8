#include "qvlibrary/QVText.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

bool setFillColorOf(engine::DisplayObject& object, engine::Color color) {
    if (auto* colorable = dynamic_cast<FillColorable*>(&object)) {
        colorable->setFillColor(color);
        return true;
    }
    if (auto* text = dynamic_cast<engine::Text*>(&object)) {
        text->setFillColor(color);
        return true;
    }
    if (auto* shape = dynamic_cast<engine::Shape*>(&object)) {
        shape->setFillColor(color);
        return true;
    }
    if (auto* image = dynamic_cast<engine::Image*>(&object)) {
        image->setFillColor(color);
        return true;
    }
    return false;
}

std::optional<engine::Color> colorFromList(const Value& value) {
    TablePtr t = value.tableOr();
    if (!t) return std::nullopt;
    if (t->length() == 3 || t->length() == 4) {
        std::vector<double> c;
        for (const Value& v : t->listValues()) {
            if (!v.isNumber()) return std::nullopt;
            c.push_back(v.asNumber());
        }
        return engine::Color{float(c[0]), float(c[1]), float(c[2]), c.size() == 4 ? float(c[3]) : 1.0f};
    }
    return engine::colorFromValues({value});
}

// ---- ShadowText ------------------------------------------------------------------------------

ShadowText::ShadowText() {
    setAnchorChildren(true);
}

std::string ShadowText::text() const {
    return main_ ? main_->get("text").stringOr("") : std::string();
}

void ShadowText::setText(const std::string& text) {
    if (main_) main_->set("text", Value(text));
    for (const auto& s : shadows_)
        s->set("text", Value(text));
}

void ShadowText::setFillColor(engine::Color color) {
    if (main_) setFillColorOf(*main_, color);
}

void ShadowText::setShadowTextColor(engine::Color color) {
    for (const auto& s : shadows_)
        setFillColorOf(*s, color);
}

void ShadowText::adoptMain(const DisplayObjectPtr& text) {
    if (!text) return;
    main_ = text;
    insert(text);
}

void ShadowText::adoptShadow(const DisplayObjectPtr& text) {
    if (!text) return;
    insert(1, text);
    shadows_.push_back(text);
}

Value ShadowText::get(std::string_view key) const {
    if (key == "text") return text();
    if (key == "main") return Value(main_);
    if (key == "shadow") return Value(shadow());
    return engine::Group::get(key);
}

bool ShadowText::set(std::string_view key, const Value& value) {
    if (key == "text") {
        setText(value.isNumber() ? value.toString() : value.stringOr(""));
        return true;
    }
    return engine::Group::set(key, value);
}

// ---- UpdatableText ---------------------------------------------------------------------------

UpdatableText::UpdatableText(const DisplayObjectPtr& display) : display_(display) {
    if (display && !display->parent()) owned_ = display;
}

UpdatableText::~UpdatableText() {
    stopAllTimers();
}

std::string UpdatableText::text() const {
    DisplayObjectPtr shown = display();
    return shown ? shown->get("text").stringOr("") : std::string();
}

std::string UpdatableText::getLabel(double number) const {
    if (labelFunction) return labelFunction(*this, number);
    return formatOneNumber(stringFormat, number);
}

void UpdatableText::show(double number) {
    if (DisplayObjectPtr shown = display()) shown->set("text", Value(getLabel(number)));
}

void UpdatableText::setValue(double target, double updateTime, double updateTick,
                             std::function<void()> onComplete) {
    const double d = target - value;
    double n = 1;
    if (updateTick >= 1 && updateTime > 0) n = updateTime / updateTick;
    stopAllTimers();
    if (d == 0) return;
    target_ = target;
    increment_ = d / n;
    steps_ = n;
    tick_ = updateTick;
    running_ = value;
    k_ = 0;
    onComplete_ = std::move(onComplete);
    step();
}

void UpdatableText::step() {
    ++k_;
    running_ += increment_;
    if (k_ >= steps_) {
        show(target_);
        value = target_;
        auto done = std::move(onComplete_);
        onComplete_ = nullptr;
        if (done) done();
        return;
    }
    show(running_);
    value = running_;
    schedule();
}

void UpdatableText::schedule() {
    std::weak_ptr<UpdatableText> weak = weak_from_this();
    Value listener([weak](const Args&) -> Args {
        if (auto self = weak.lock()) self->step();
        return {};
    });
    startTimer(tick_, listener);
}

// ---- constructors ----------------------------------------------------------------------------

namespace {

/// The record the text constructor receives: the caller's record completed in place.
DisplayObjectPtr makePlainText(const TablePtr& params) {
    params->set("text", params->get("label"));
    params->set("fontSize", params->get("size"));
    return engine::makeText(params);
}

/// A text record of its own for one of a shadow text's texts.
TablePtr textRecord(const TablePtr& params, double x, double y, const Value& font, const Value& size) {
    TablePtr r = Table::of({{"label", params->get("label")},
                            {"x", x},
                            {"y", y},
                            {"width", params->get("width")},
                            {"height", params->get("height")},
                            {"align", params->get("align")},
                            {"font", font},
                            {"size", size}});
    if (params->has("colorForCharacter")) r->set("colorForCharacter", params->get("colorForCharacter"));
    return r;
}

ShadowTextPtr buildShadowText(const TablePtr& params) {
    auto group = std::make_shared<ShadowText>();
    engine::Group* parent = nullptr;
    if (auto g = params->get("parent").asObjectOf<engine::Group>()) parent = g.get();
    engine::insertIntoParentOrStage(parent, group);

    QVTable::insertDefaultKeys(params, Table::of({{"x", 0}, {"y", 0}}));
    const double x = params->get("x").numberOr(0), y = params->get("y").numberOr(0);
    group->adoptMain(makePlainText(textRecord(params, x, y, params->get("font"), params->get("size"))));

    Value shadowFont = params->has("shadowFont") ? params->get("shadowFont") : params->get("font");
    Value shadowSize = params->has("shadowSize") ? params->get("shadowSize") : params->get("size");

    std::vector<TablePtr> offsets;
    if (TablePtr offset = params->get("shadowOffset").tableOr()) {
        if (offset->has("x") || offset->has("y"))
            offsets.push_back(offset);
        else
            for (const Value& o : offset->listValues())
                if (TablePtr t = o.tableOr()) offsets.push_back(t);
    }
    for (const TablePtr& offset : offsets) {
        const double ox = offset->get("x").numberOr(0), oy = offset->get("y").numberOr(0);
        DisplayObjectPtr copy = makePlainText(textRecord(params, x + ox, y + oy, shadowFont, shadowSize));
        group->adoptShadow(copy);
    }
    return group;
}

UpdatableTextPtr makeUpdatable(const TablePtr& params, bool withShadow) {
    QVTable::insertDefaultKeys(params, Table::of({{"value", 0}, {"stringFormat", "%d"}}));
    const double value = params->get("value").numberOr(0);
    const std::string format = params->get("stringFormat").stringOr("%d");
    params->set("label", Value(formatOneNumber(format, value)));
    DisplayObjectPtr display;
    if (withShadow) {
        QVTable::insertDefaultKeys(params,
                                   Table::of({{"shadowOffset", Value(Table::of({{"x", 0}, {"y", 0}}))}}));
        display = buildShadowText(params);
    } else {
        display = makePlainText(params);
    }
    auto text = std::make_shared<UpdatableText>(display);
    text->value = value;
    text->stringFormat = format;
    // A text in a group holds its UpdatableText until it is finalized, which also ends a count.
    if (display && display->parent()) {
        auto keep = std::make_shared<UpdatableTextPtr>(text);
        display->addEventListener("finalize", Value([keep](const Args&) -> Args {
                                      if (UpdatableTextPtr held = std::move(*keep)) held->stop();
                                      return {};
                                  }));
    }
    return text;
}

} // namespace

DisplayObjectPtr QVText::newText(TablePtr params) {
    if (!params) params = Table::make();
    return makePlainText(params);
}

ShadowTextPtr QVText::newShadowText(TablePtr params) {
    if (!params) params = Table::make();
    return buildShadowText(params);
}

UpdatableTextPtr QVText::newUpdatableText(TablePtr params) {
    if (!params) params = Table::make();
    return makeUpdatable(params, false);
}

UpdatableTextPtr QVText::newUpdatableShadowText(TablePtr params) {
    if (!params) params = Table::make();
    return makeUpdatable(params, true);
}

// ---- fitting ----------------------------------------------------------------------------------

namespace {

/// A label measured at one size against its room.
struct FitMeasure {
    bool fits = false;
    double width = 0, height = 0; // the laid-out box
    double widestWord = 0;        // boxed texts only
};

/// Measures the label at one size. Unboxed, it fits when its box does; boxed, when its lines do
/// and no word is wider than the box (a boxed text breaks such a word between characters).
FitMeasure measureAt(const std::string& label, const std::string& font, double size, double width, double height,
                     double wrapWidth) {
    const engine::TextLayout layout = engine::measureText(label, font, size, wrapWidth);
    FitMeasure m;
    m.height = layout.height;
    if (wrapWidth <= 0) {
        m.width = layout.width;
        m.fits = layout.width <= width && (height <= 0 || layout.height <= height);
        return m;
    }
    for (double w : layout.lineWidths)
        m.width = std::max(m.width, w);
    std::string word;
    auto measureWord = [&]() {
        if (!word.empty()) m.widestWord = std::max(m.widestWord, engine::measureText(word, font, size).width);
        word.clear();
    };
    for (char c : label) {
        if (c == ' ' || c == '\n' || c == '\t')
            measureWord();
        else
            word += c;
    }
    measureWord();
    m.fits = m.widestWord <= std::min(width, wrapWidth) && m.width <= width && (height <= 0 || m.height <= height);
    return m;
}

/// The sizes fitting chooses from, largest first: `size` and every size half a unit below the
/// one before while it stays above the smallest size; after them the smallest size itself.
class SizeSteps {
public:
    explicit SizeSteps(double size) : size_(size) {
        // The count of k >= 0 with size - k / 2 above the smallest size. The sizes are exact, as
        // the step-down's are: half units keep the size's binary digits.
        const double above = std::ceil(2 * (size - QVText::kSmallestFontSize));
        count_ = int(std::clamp(above, 0.0, double(1 << 30)));
        while (count_ > 0 && !(step(count_ - 1) > QVText::kSmallestFontSize)) --count_;
        while (count_ < (1 << 30) && step(count_) > QVText::kSmallestFontSize) ++count_;
    }
    /// The smallest size's place (past every size above it).
    int last() const { return count_; }
    double at(int k) const { return k >= count_ ? QVText::kSmallestFontSize : step(k); }
    /// The place of the largest size not above `estimate` (within 1..last()).
    int placeOf(double estimate) const {
        if (!(estimate < size_)) return 1;
        return int(std::clamp(std::ceil((size_ - estimate) * 2), 1.0, double(count_)));
    }

private:
    double step(int k) const { return size_ - 0.5 * k; }
    double size_;
    int count_ = 0;
};

engine::Text* mainTextOf(engine::DisplayObject& object) {
    if (auto* text = dynamic_cast<engine::Text*>(&object)) return text;
    if (auto* shadow = dynamic_cast<ShadowText*>(&object))
        return dynamic_cast<engine::Text*>(shadow->main().get());
    return nullptr;
}

} // namespace

double QVText::fittingFontSize(const std::string& label, const std::string& font, double size, double width,
                               double height, double wrapWidth) {
    if (!(size > kSmallestFontSize) || !std::isfinite(size)) return size;
    const FitMeasure whole = measureAt(label, font, size, width, height, wrapWidth);
    if (whole.fits) return size;
    // The answer is the largest of the sizes (size, size - 0.5, ... down to the smallest) at which
    // the label fits, the one stepping down half a unit at a time finds. A text grows with its
    // size, so a search finds it measuring a few: each size measured is a font opened and its
    // glyphs loaded. The search starts from an estimate, text growing about in proportion to its
    // size (glyph hinting makes widths only roughly proportional).
    double estimate = size;
    auto shrinkTo = [&](double room, double measured) {
        if (measured > 0 && room >= 0) estimate = std::min(estimate, size * room / measured);
    };
    if (wrapWidth <= 0) {
        shrinkTo(width, whole.width);
        if (height > 0) shrinkTo(height, whole.height);
    } else {
        shrinkTo(std::min(width, wrapWidth), whole.widestWord);
        shrinkTo(width, whole.width);
        // Smaller lines hold more words: the height falls about with the square of the size.
        if (height > 0 && whole.height > height) estimate = std::min(estimate, size * std::sqrt(height / whole.height));
    }
    const SizeSteps steps(size);
    // tooLarge does not fit (the size itself, to begin with); fitting does, or is the smallest
    // size, which is taken without a measure.
    int tooLarge = 0, fitting = steps.last();
    auto probe = [&](int k) {
        if (measureAt(label, font, steps.at(k), width, height, wrapWidth).fits)
            fitting = k;
        else
            tooLarge = k;
    };
    const int guess = steps.placeOf(estimate);
    if (guess < fitting) {
        probe(guess);
        // Estimates are near: the next size up (or down) most often settles it.
        const int next = fitting == guess ? guess - 1 : guess + 1;
        if (next > tooLarge && next < fitting) probe(next);
    }
    while (fitting - tooLarge > 1)
        probe(tooLarge + (fitting - tooLarge) / 2);
    return steps.at(fitting);
}

double QVText::shrinkToFit(engine::DisplayObject& object, double width, double height) {
    engine::Text* main = mainTextOf(object);
    if (!main) return 0;
    const double size =
        fittingFontSize(main->text(), main->font(), main->fontSize(), width, height, main->boxWidth());
    if (size == main->fontSize()) return size;
    const double ratio = size / main->fontSize();
    main->setFontSize(size);
    // Shadows keep their own proportion to the main text.
    if (auto* shadow = dynamic_cast<ShadowText*>(&object))
        for (const auto& copy : shadow->textShadows())
            if (auto* text = dynamic_cast<engine::Text*>(copy.get())) text->setFontSize(text->fontSize() * ratio);
    return size;
}

} // namespace qv
