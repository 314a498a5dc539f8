/*
 * Builds a button group from three child groups: by default the pressed and released ones take
 * turns being visible, while the overlay is shown with both. Missing style values are written into
 * the style table first, because the images, labels and offsets are read from it. Once the groups
 * are filled, the config receives its default size and the graphics and action hooks that touch
 * handling calls.
 */
#include "qvlibrary/QVWidget/ButtonBaseOld.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVStyle.hpp"

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

// Only nil counts as missing, so 0 or false stays. The value is written into the given table
// itself, so a style shared by several buttons keeps the defaults filled in by the first.
void fillDefault(const TablePtr& table, const char* key, const Value& value) {
    if (table->get(key).isNil()) table->set(key, value);
}

// A missing argument or another kind of object gives null, and the hook then does nothing.
OldButtonGroup* buttonOf(const Args& args) {
    if (args.empty() || !args[0].isObject()) return nullptr;
    return dynamic_cast<OldButtonGroup*>(args[0].asObject().get());
}

// Both groups are switched in one call, so the two looks never stay visible together after it.
Value showPressed(bool pressed) {
    return Value([pressed](const Args& args) {
        if (OldButtonGroup* button = buttonOf(args)) {
            button->released->setVisible(!pressed);
            button->pressed->setVisible(pressed);
        }
        return Args{};
    });
}

} // namespace

void OldButtonGroup::setLabel(const std::string& text) {
    // A label whose text object is gone, or was never made, locks to null and is skipped.
    for (auto& [key, weak] : labels)
        if (auto label = weak.lock()) label->set("text", Value(text));
}

std::shared_ptr<OldButtonGroup> ButtonBaseOld::new_(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    TablePtr style = config->get("style").tableOr();
    assertThat(style != nullptr, "ERROR : QVWidget.ButtonBaseOld : new - config.style is required");
    fillDefault(style, "fontSize", 12);
    TablePtr labelColor = style->get("labelColor").tableOr();
    // A labelColor that is no table is replaced by a fresh one, since default and over are read
    // from it below.
    if (!labelColor) {
        labelColor = Table::make();
        style->set("labelColor", labelColor);
    }
    fillDefault(labelColor, "default", Table::list({0, 0, 0, 1}));
    fillDefault(style, "labelXOffset", 0);
    fillDefault(style, "labelYOffset", 0);
    // The plain offsets must be filled before these lines copy them: labelXOffset = 4 alone gives
    // a pressed offset of 4, and with neither given both are 0.
    fillDefault(style, "pressedLabelXOffset", style->get("labelXOffset"));
    fillDefault(style, "pressedLabelYOffset", style->get("labelYOffset"));

    auto button = std::make_shared<OldButtonGroup>();
    button->config = config;
    button->released = std::make_shared<engine::Group>();
    button->pressed = std::make_shared<engine::Group>();
    button->overlay = std::make_shared<engine::Group>();
    button->insert(button->released);
    button->insert(button->pressed);
    button->insert(button->overlay);
    button->pressed->setVisible(false);

    auto image = [&](const char* key) {
        return QVStyle::newImage(Value(Table::of({{"name", style->get(key)},
                                                  {"imageSheet", style->get("imageSheet")},
                                                  {"sheetInfo", style->get("sheetInfo")},
                                                  {"width", style->get("width")},
                                                  {"height", style->get("height")}})));
    };
    // A null image leaves its group without one; the over image also counts towards the default
    // touch size measured below.
    if (auto released = image("defaultImage")) button->released->insert(released);
    if (auto pressed = image("overImage")) button->pressed->insert(pressed);

    // Extra content: per look when an over content is given, else shown in both looks.
    auto place = [](const engine::GroupPtr& into, const Value& content) {
        TablePtr record = content.tableOr();
        Value group = record ? record->get("group") : Value();
        auto object =
            group.isObject() ? std::dynamic_pointer_cast<engine::DisplayObject>(group.asObject()) : nullptr;
        // A record without a display object in its group field is skipped silently, so
        // extraContent may serve just one look.
        if (!object) return;
        object->setPosition(record->get("xOffset").numberOr(0), record->get("yOffset").numberOr(0));
        into->insert(object);
    };
    if (TablePtr extra = config->get("extraContent").tableOr()) {
        if (extra->get("over").isTable()) {
            place(button->pressed, extra->get("over"));
            place(button->released, extra->get("default"));
        } else {
            place(button->overlay, extra->get("default"));
        }
    }

    // A label that is no string, nil included, is requested as empty text rather than left out.
    auto label = [&](const Value& color, const Value& x, const Value& y) {
        auto textStyle =
            Table::of({{"font", style->get("font")}, {"size", style->get("fontSize")}, {"color", color}});
        return QVStyle::newText(
            Table::of({{"style", textStyle},
                       {"label", config->get("label").isString() ? config->get("label") : Value("")},
                       {"width", style->get("labelWidth")},
                       {"align", style->get("labelAlign")},
                       {"x", x},
                       {"y", y}}));
    };
    // A separate pressed colour needs two texts, one in each look group, and both are recorded so
    // that setLabel changes both. With a single colour, one text in the overlay serves both looks,
    // and the pressed offsets are not used.
    if (labelColor->get("over").isTable()) {
        auto over = label(labelColor->get("over"), style->get("pressedLabelXOffset"),
                          style->get("pressedLabelYOffset"));
        auto normal =
            label(labelColor->get("default"), style->get("labelXOffset"), style->get("labelYOffset"));
        if (over) button->pressed->insert(over);
        if (normal) button->released->insert(normal);
        button->labels["over"] = over;
        button->labels["default"] = normal;
    } else {
        auto normal =
            label(labelColor->get("default"), style->get("labelXOffset"), style->get("labelYOffset"));
        if (normal) button->overlay->insert(normal);
        button->labels["default"] = normal;
    }

    // This has to follow the filling of the pressed group, whose content sets the default size.
    // The overlay is not measured, so a single-colour label does not widen the touch area.
    fillDefault(config, "width", button->pressed->contentWidth());
    fillDefault(config, "height", button->pressed->contentHeight());

    // Each effect replaces only its own hook: with pressEffect alone, a release still hides the
    // pressed group and shows the released one.
    Value pressEffect = config->get("pressEffect");
    Value releaseEffect = config->get("releaseEffect");
    config->set("graphics",
                Table::of({{"pressed", pressEffect.isFunction() ? pressEffect : showPressed(true)},
                           {"released", releaseEffect.isFunction() ? releaseEffect : showPressed(false)}}));

    // The config holds the action table, which holds the onEvent closure; a firm reference back to
    // the config would keep all three alive forever.
    std::weak_ptr<Table> weakConfig = config;
    auto action = Table::make();
    action->set("onPress", config->get("onPress"));
    // A function in onRelease wins over onReleaseInBounds. If neither is a function, QVButton
    // falls back to its default hook, which does nothing.
    action->set("onReleaseInBounds", config->get("onRelease").isFunction()
                                         ? config->get("onRelease")
                                         : config->get("onReleaseInBounds"));
    action->set("onReleaseOutBounds", config->get("onReleaseOutBounds"));
    action->set("onCrossToInBounds", config->get("onCrossToInBounds"));
    action->set("onCrossToOutBounds", config->get("onCrossToOutBounds"));
    // onEvent is looked up at each event, so one set in the config later is still used.
    action->set("onEvent", Value([weakConfig](const Args& args) {
                    if (auto cfg = weakConfig.lock()) {
                        Value onEvent = cfg->get("onEvent");
                        if (onEvent.isFunction()) onEvent.call(args);
                    }
                    return Args{Value(true)};
                }));
    config->set("action", action);
    return button;
}

} // namespace qv
