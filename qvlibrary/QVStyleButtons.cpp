/*
 * Turns button style records into widget button options, and builds buttons, multi-state buttons
 * and state sprites from them. A style is looked up through QVStyle, copied, and given its sheet
 * and frame indexes; the factories then lay the caller's id, label, handlers and sizes over that
 * copy before handing it to the widget. Which side wins a conflict differs between the single
 * button and the state button, so the order of the merge steps matters. State sprites take no
 * button style: they map each state value to a one-frame sequence and switch by sequence name.
 */
#include "qvlibrary/QVStyleButtons.hpp"

#include "engine/widget/Theme.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <array>
#include <optional>
#include <utility>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVStyle";

// The nine parts in the order their frames are looked up.
constexpr std::array<const char*, 9> kParts{"middle",       "topLeft",     "topMiddle",
                                            "topRight",     "middleRight", "bottomRight",
                                            "bottomMiddle", "bottomLeft",  "middleLeft"};

// The sheet position of a frame name (a position number is taken as it stands).
std::optional<int> frameOf(const TablePtr& descriptor, const Value& name) {
    // A number skips the descriptor lookup, so it is not checked against the sheet here; 0,
    // negatives and other value types count as no frame.
    if (name.isString()) return frameIndexOf(descriptor, name.asString());
    if (auto n = name.asInteger(); n && *n >= 1) return int(*n);
    return std::nullopt;
}

int requireFrame(const TablePtr& descriptor, const TablePtr& style, const std::string& field) {
    Value name = style->get(field);
    if (auto index = frameOf(descriptor, name)) return *index;
    // A missing style key is reported by its field, for example "nil (overImage)", while a name
    // the sheet lacks is reported as itself.
    std::string shownName = name.isNil() ? "nil (" + field + ")" : name.toString();
    raiseAssertion("ERROR : QVStyle : Cant find button image frame\n" + shownName);
}

// The defaults of newButton; a fresh record each time (the defaults merge shares sub-records).
TablePtr buttonDefaults() {
    return Table::of({{"id", "bt"}, {"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}});
}

// Each key: the parameters' value, else the one already in the options.
void takeWhenGiven(const TablePtr& options, const TablePtr& params, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (params->has(key)) options->set(key, params->get(key));
}

// Each key: the parameters' value, absent ones removing the options' value.
void takeAlways(const TablePtr& options, const TablePtr& params, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        options->set(key, params->get(key));
}

// The button options of a button's style (its `style` and `styleSheet`) with its `id` and `label`.
TablePtr styledOptions(const TablePtr& button) {
    // These options are a copy of the style, so the factories can overwrite keys without changing
    // the stylesheet.
    TablePtr options =
        QVStyleButtonFactories::getButtonParamsForStyle(button->get("style"), button->get("styleSheet"));
    takeAlways(options, button, {"id", "label"});
    return options;
}

} // namespace

// ---- state images --------------------------------------------------------------------------

StateImage::StateImage(engine::ImageSheetPtr sheet, std::vector<engine::SpriteSequence> sequences)
    : Sprite(std::move(sheet), std::move(sequences)), stateToSequenceKey(Table::make()) {}

bool StateImage::setImageState(const Value& state) {
    // imageState is written only after the sequence switch succeeds, so a nil or unknown state
    // leaves both the frame and the recorded state as they were.
    if (state.isNil()) return false;
    Value key = stateToSequenceKey->get(state);
    if (!key.isString() || !setSequence(key.asString())) return false;
    imageState = state;
    return true;
}

// ---- factories -----------------------------------------------------------------------------

TablePtr QVStyleButtonFactories::getButtonParamsForStyle(const Value& styleParam, const Value& styleSheet) {
    TablePtr category = QVStyle::getStyleSheet(styleSheet, "buttons");
    TablePtr style = QVStyle::getStyle(styleParam, category, "getButtonParamsForStyle");
    // Must come before the copy and the sheet lookup, since everything below reads the localized
    // record.
    if (style->get("localize").truthy()) style = QVI18n::shared().lt("ButtonStyle", style);

    TablePtr params = QVTable::copy(style);
    Value imageSheet = style->get("imageSheet"), sheetInfo = style->get("sheetInfo");
    // Without both keys no frame names are resolved; `sheet` takes whatever `imageSheet` holds,
    // and the style's own size stays.
    if (imageSheet.isNil() || sheetInfo.isNil()) {
        params->set("sheet", imageSheet);
        return params;
    }

    ImageSheetAndInfo loaded = newImageSheet(imageSheet, sheetInfo);
    params->set("sheet", Value(loaded.sheet));
    // Both names are needed for the two-frame form. A style with only `defaultImage` falls to the
    // nine-part branch and stops at its first lookup with "nil (middleImage)".
    if (style->has("defaultImage") && style->has("overImage")) {
        params->set("defaultFrame", requireFrame(loaded.sheetInfo, style, "defaultImage"));
        params->set("overFrame", requireFrame(loaded.sheetInfo, style, "overImage"));
        // The default frame's size replaces any width and height written in the style; newButton
        // can still override it afterwards.
        auto [width, height] = imageFromImageSheetSize(Value(loaded.sheetInfo), style->get("defaultImage"));
        params->set("width", width);
        params->set("height", height);
    } else {
        for (const char* part : kParts) {
            const std::string name(part);
            // For "topLeft", `topLeftImage` becomes `topLeftFrame` and `topLeftOverImage` becomes
            // `topLeftOverFrame`; nine parts give eighteen lookups, and each must succeed.
            params->set(name + "Frame", requireFrame(loaded.sheetInfo, style, name + "Image"));
            params->set(name + "OverFrame", requireFrame(loaded.sheetInfo, style, name + "OverImage"));
        }
    }
    return params;
}

WidgetButtonPtr QVStyleButtonFactories::newButton(TablePtr params) {
    params = QVTable::insertDefaultKeys(params, buttonDefaults());
    TablePtr options = styledOptions(params);
    // A size missing from the parameters keeps the style's: with a style width of 200 and no
    // `width` given, the button stays 200 wide.
    takeWhenGiven(options, params, {"width", "height", "labelWidth", "labelHeight"});
    // Here a missing parameter clears the style's value, so a handler or `labelAlign` set in the
    // style never reaches the button.
    takeAlways(options, params, {"labelAlign", "onPress", "onRelease", "onDrag", "onEvent", "extraContent"});

    WidgetButtonPtr button = WidgetButton::create(options, engine::widget::themeRecord("button"));
    button->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return button;
}

StateButtonPtr QVStyleButtonFactories::newStateButton(TablePtr params) {
    params = QVTable::insertDefaultKeys(
        params, Table::of({{"states", Value(Table::make())}, {"initialState", 1}, {"x", 0}, {"y", 0}}));
    TablePtr entries = params->get("states").tableOr();
    if (!entries)
        raiseError(kUnit, "newStateButton",
                   "states expected a list, got " + injectiveToString(params->get("states")));

    TablePtr resolved = Table::make();
    for (const Value& value : entries->listValues()) {
        TablePtr entry = value.tableOr();
        if (!entry)
            raiseError(kUnit, "newStateButton",
                       "every state expects a table, got " + std::string(value.typeName()));
        // Defaults are filled into the caller's entry itself. Its `x` and `y` are not carried into
        // the options; the whole button is placed once, from the outer record.
        TablePtr options = styledOptions(QVTable::insertDefaultKeys(entry, buttonDefaults()));
        // The reverse of newButton: the entry's label box and alignment only fill gaps the style
        // leaves, and its `width` and `height` are not read.
        for (const char* key : {"labelWidth", "labelHeight", "labelAlign"})
            if (!options->has(key)) options->set(key, entry->get(key));
        takeAlways(options, entry, {"onPress", "onRelease", "onDrag", "onEvent", "state", "extraContent"});
        resolved->push(Value(options));
    }
    // The caller's record now holds resolved options in place of its entries, so the entries'
    // `style` and `styleSheet` can't be read back from it.
    params->set("states", Value(resolved));

    StateButtonPtr button = QVStateButton::newButton(params);
    button->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return button;
}

StateImagePtr QVStyleButtonFactories::newStateImage(TablePtr params) {
    if (!params) params = Table::make();
    const std::string operation = "newStateImage";
    ImageSheetAndInfo loaded = newImageSheet(params->get("imageSheet"), params->get("sheetInfo"));
    TablePtr states = params->get("states").tableOr();
    if (!states)
        raiseError(kUnit, operation,
                   "states expected a table, got " + injectiveToString(params->get("states")));

    std::vector<engine::SpriteSequence> sequences;
    TablePtr keys = Table::make();
    for (const auto& [state, frameName] : *states) {
        std::vector<int> frames = frameIndexesFromImageSheetByName(loaded.sheetInfo, frameName);
        if (frames.empty()) raiseError(kUnit, operation, "cant find image " + injectiveToString(frameName));
        engine::SpriteSequence sequence;
        // The quoting keeps number and text states apart: 1 gives the name 1, while the text "1"
        // gives a name that includes its quotes.
        sequence.name = injectiveToString(state);
        sequence.frames = {frames.front()};
        sequence.time = 0;
        sequence.loopCount = 1;
        sequences.push_back(std::move(sequence));
        keys->set(state, Value(injectiveToString(state)));
    }
    if (sequences.empty()) raiseError(kUnit, operation, "states expected at least one state");

    auto image = std::make_shared<StateImage>(loaded.sheet, std::move(sequences));
    // Must precede setImageState, which looks states up here; the constructor leaves this table
    // empty.
    image->stateToSequenceKey = keys;
    engine::insertIntoParentOrStage(nullptr, image);
    // The result is ignored: with a nil or unknown `initialState`, the sprite stays on its first
    // sequence and imageState remains nil.
    image->setImageState(params->get("initialState"));
    return image;
}

} // namespace qv
