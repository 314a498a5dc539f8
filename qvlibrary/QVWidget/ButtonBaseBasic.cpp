/*
 * Builds a button group around one display object made by the config's contents function, and
 * writes into the config the hooks that touch handling calls later. The config is attached to the
 * button before contents runs, so that function can already read it. The content must exist before
 * its size can fill in a missing width or height.
 */
#include "qvlibrary/QVWidget/ButtonBaseBasic.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVText.hpp"

using engine::Args;
using engine::Color;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

struct Look {
    Color color;
    double xScale = 1, yScale = 1;
};

// Starts from the defaults and overrides what params gives, axis by axis: pressedParams.scale =
// {xScale = 0.8} gives 0.8 by 0.9. A scale that is no table is ignored.
Look lookOf(const TablePtr& params, Color color, double scale) {
    Look look{color, scale, scale};
    if (!params) return look;
    if (auto c = colorFromList(params->get("color"))) look.color = *c;
    if (TablePtr s = params->get("scale").tableOr()) {
        look.xScale = s->get("xScale").numberOr(scale);
        look.yScale = s->get("yScale").numberOr(scale);
    }
    return look;
}

/// A look hook: shows the content of the button it is called with in the given colour and scale.
Value applyLook(Look look) {
    // The look is captured by value, so changing pressedParams or releasedParams after
    // construction has no effect.
    return Value([look](const Args& args) {
        if (args.empty() || !args[0].isObject()) return Args{};
        auto* button = dynamic_cast<BasicButtonGroup*>(args[0].asObject().get());
        if (!button || !button->contents) return Args{};
        setFillColorOf(*button->contents, look.color);
        button->contents->setXScale(look.xScale);
        button->contents->setYScale(look.yScale);
        return Args{};
    });
}

} // namespace

std::shared_ptr<BasicButtonGroup> ButtonBaseBasic::new_(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    auto button = std::make_shared<BasicButtonGroup>();
    button->config = config;
    Value contents = config->get("contents");
    assertThat(contents.isFunction(),
               "ERROR : QVWidget.ButtonBaseBasic : new - config.contents must be a function");
    // The button's own contents field is still null while this function runs.
    Value made = contents.call1({Value(button)});
    auto content =
        made.isObject() ? std::dynamic_pointer_cast<engine::DisplayObject>(made.asObject()) : nullptr;
    assertThat(content != nullptr,
               "ERROR : QVWidget.ButtonBaseBasic : new - config.contents must give a display object");
    button->insert(content);
    button->contents = content;

    const Look pressed = lookOf(config->get("pressedParams").tableOr(), Color::grey(0.75f), 0.9);
    const Look released = lookOf(config->get("releasedParams").tableOr(), Color{}, 1);
    // Only the steady looks are given here; the default pressing and releasing hooks of QVButton
    // find them by these names.
    config->set("graphics", Table::of({{"pressed", applyLook(pressed)}, {"released", applyLook(released)}}));

    // The config holds these hooks, so they refer to it weakly.
    std::weak_ptr<Table> weakConfig = config;
    auto action = Table::make();
    // onPress and onRelease are read once, here, while onEvent is looked up at each event, so only
    // onEvent can be replaced in the config later.
    action->set("onPress", config->get("onPress"));
    action->set("onReleaseInBounds", config->get("onRelease"));
    action->set("onEvent", Value([weakConfig](const Args& args) {
                    if (auto cfg = weakConfig.lock()) {
                        Value onEvent = cfg->get("onEvent");
                        if (onEvent.isFunction()) onEvent.call(args);
                    }
                    return Args{Value(true)};
                }));
    config->set("action", action);

    // Measured before a press scales the content, so the default touch size is that of the content
    // as built.
    if (config->get("width").isNil()) config->set("width", content->contentWidth());
    if (config->get("height").isNil()) config->set("height", content->contentHeight());
    return button;
}

} // namespace qv
