/*
 * Turns points, star totals, seconds and button parameters into grade words, prices, labels and
 * skeleton buttons. Grades, goals, ranks and the hurry price are looked up in items::constants()
 * on each call, so nothing is cached here. Both time labels pass through wholeNumber before any
 * integer division. A button's parameters go through skellButtonConfig, which wraps
 * newSkellButtonContent in a function, so the picture group is made only when that function is
 * called.
 */
#include "game/Utils/Utils.hpp"

#include "engine/display/Text.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvskeleton/QVWidget/ButtonSkeleton.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace game {

using engine::TablePtr;
using engine::Value;

bool Utils::boolFunction() {
    return TutorialManager::isTutorialActive() != nullptr;
}

std::string Utils::getResultForPoints(std::optional<double> points) {
    // Absent or negative points end here, so the later dereferences have a value and the table
    // only ever sees 0 up to, but not including, 1.
    if (!points || *points < 0) return "Fail";
    if (*points >= 1) return "Perfect";
    TablePtr rows = items::constants()->get("kResultforPoints").tableOr();
    // The first row whose maxPoint is strictly above the points wins, so the rows must be listed
    // by rising maxPoint. Points equal to a row's maxPoint belong to the next row: with rows
    // ending at 0.3 and 0.6, 0.3 gets the second row's word.
    if (rows)
        for (const Value& row : rows->listValues())
            if (row["maxPoint"].numberOr(0) > *points) return row["result"].stringOr("");
    return "Perfect";
}

double Utils::getHurryPriceForTimeLeft(double secondsLeft) {
    // With the default of 180000 this is 180000 / 200 = 900 seconds per diamond; rounding up then
    // makes 900 seconds cost 1 and 901 cost 2.
    const double secondsPerDiamond = items::number(items::constants(), "ktimeForHurryDiamondPrice", 180000) / 200;
    return std::ceil(std::max(secondsLeft, 0.0) / secondsPerDiamond);
}

double Utils::sizeOfDictionary(const TablePtr& table) {
    return table ? static_cast<double>(table->size()) : 0;
}

std::optional<double> Utils::getRecipeGoalPercentforStar(double star) {
    const Value goal = items::constants()->get("kGoalPercentforStar")[star];
    if (!goal.isNumber()) return std::nullopt;
    return goal.asNumber();
}

std::string Utils::getRankForStars(std::optional<double> stars) {
    const double total = stars.value_or(0);
    TablePtr rows = items::constants()->get("kGradeForStars").tableOr();
    if (!rows || rows->length() == 0) return "";
    // Searches from the highest title down, so the rows must be listed by rising stars. Rows count
    // from 1, and stopping at 1 also keeps the unsigned index from wrapping below zero.
    for (std::size_t i = rows->length(); i >= 1; --i)
        if (rows->get(i)["stars"].numberOr(0) <= total) return rows->get(i)["rank"].stringOr("");
    // Below the lowest row: the lowest title.
    return rows->get(1)["rank"].stringOr("");
}

long long Utils::wholeNumber(double number) {
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    // Every comparison with NaN is false, so it would slip past both range checks into the cast,
    // where converting a value that does not fit is undefined behaviour.
    if (std::isnan(number)) return 0;
    if (number >= kLimit) return std::numeric_limits<long long>::max();
    if (number < -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(number);
}

std::string Utils::wholeText(double number) {
    return std::to_string(wholeNumber(number));
}

std::string Utils::minutesSecondsText(double seconds) {
    // The argument order of max matters: with 0.0 first, a NaN compares false and 0.0 is kept.
    const long long whole = wholeNumber(std::max(0.0, std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%2.2lld:%2.2lld", whole / 60, whole % 60);
    return text;
}

std::string Utils::newTimeLabel(double seconds) {
    const long long total = std::max(0LL, wholeNumber(seconds));
    // Hours wrap at 24 because days carry the rest, while days are unbounded: 90061 seconds give d
    // 1, h 1, m 1, s 1.
    const long long s = total % 60, m = total / 60 % 60, h = total / 3600 % 24, d = total / 86400;
    struct Field {
        long long value;
        char separator;
        bool days;
    };
    std::vector<Field> fields{{d, ' ', true}, {h, ' ', false}, {m, ':', false}, {s, ':', false}};
    // Drops leading zero fields but keeps at least minutes and seconds, so 5 seconds still read
    // "00:05". A zero behind a nonzero field stays.
    while (fields.size() > 2 && fields.front().value == 0)
        fields.erase(fields.begin());
    // Four fields remain only when days are nonzero. The parity comes from s, which is still known
    // after its field is gone: 90060 seconds read "1d 01:01" and 90061 read "1d 01 01".
    if (fields.size() == 4) {
        fields.pop_back();
        if (s % 2 == 1)
            for (auto& f : fields)
                if (f.separator == ':') f.separator = ' ';
    }
    std::string label;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char text[32];
        if (fields[i].days)
            std::snprintf(text, sizeof text, "%lldd", fields[i].value);
        else
            std::snprintf(text, sizeof text, "%02lld", fields[i].value);
        // A separator stands before its own field, so the one of the first remaining field is
        // never written.
        if (i > 0) label += fields[i].separator;
        label += text;
    }
    return label;
}

engine::Value SkellButtonContent::get(std::string_view key) const {
    if (key == "buttonImage") return Value(buttonImage);
    if (key == "buttonText") return Value(buttonText);
    if (key == "buttonImage2") return Value(buttonImage2);
    return engine::Group::get(key);
}

namespace {

std::shared_ptr<SkellButtonContent> newSkellButtonContent(const TablePtr& params) {
    auto content = std::make_shared<SkellButtonContent>();
    // Each part is optional and is inserted as soon as it is made, so the order of these three
    // blocks is the drawing order, later parts on top.
    if (Value image = params->get("image"); image.truthy()) {
        content->buttonImage = qv::QVStyle::newImage(image);
        content->buttonImage->setPosition(Utils::kSkellImageX, 0);
        content->insert(content->buttonImage);
    }
    if (Value text = params->get("text"); text.isTable()) {
        // The copy keeps top-level changes made to the text record from reaching the caller's
        // table, which may be used to build content again.
        content->buttonText = qv::QVStyle::newText(text.asTable()->shallowCopy());
        if (auto label = std::dynamic_pointer_cast<engine::Text>(content->buttonText))
            label->setText(params->get("label").isNil() ? "" : params->get("label").toString());
        content->buttonText->setPosition(params->get("textX").numberOr(0), params->get("textY").numberOr(0));
        content->insert(content->buttonText);
    }
    if (Value image2 = params->get("image2"); image2.truthy()) {
        content->buttonImage2 = qv::QVStyle::newImage(image2);
        content->buttonImage2->setPosition(params->get("image2X").numberOr(0), params->get("image2Y").numberOr(0));
        content->buttonImage2->setXScale(params->get("image2xScale").numberOr(1));
        content->buttonImage2->setYScale(params->get("image2yScale").numberOr(1));
        content->insert(content->buttonImage2);
    }
    return content;
}

TablePtr skellButtonConfig(const TablePtr& given) {
    const TablePtr params = given ? given : engine::Table::make();
    Value buildContent = params->get("content");
    // The function holds the params table itself, not a copy, so changes made to it before the
    // call show in the content, and each call builds a fresh group.
    if (!buildContent.isFunction())
        buildContent = Value([params](const engine::Args&) { return engine::Args{Value(newSkellButtonContent(params))}; });
    auto customs = engine::Table::of({
        {"group", Value(engine::Table::of({{"button", buildContent}}))},
        {"sound", Value(engine::Table::make())}, // the skeleton's sound events play nothing
    });
    auto config = engine::Table::of({
        {"skeleton", Value(engine::Table::of({{"json", Utils::kSkellButtonFile}, {"customAttachmentConfigs", Value(customs)}}))},
    });
    // Action, width and height are set only when given in the right type; otherwise the key stays
    // absent and the skeleton's own default applies.
    if (Value onRelease = params->get("onRelease"); onRelease.isFunction())
        config->set("action", Value(engine::Table::of({{"onReleaseInBounds", onRelease}})));
    if (params->get("buttonWidth").isNumber()) config->set("width", params->get("buttonWidth"));
    if (params->get("buttonHeight").isNumber()) config->set("height", params->get("buttonHeight"));
    return config;
}

} // namespace

qv::SkeletonButtonGroupPtr Utils::createSkellButton(const TablePtr& params) {
    return qv::ButtonSkeleton::new_(skellButtonConfig(params));
}

qv::SkeletonButtonGroupPtr Utils::createSkellLook(const TablePtr& params) {
    return qv::ButtonBaseSkeleton::new_(skellButtonConfig(params));
}

void Utils::keepOnScreen(engine::DisplayObject& object, double margin) {
    // In the parent's units, the parent taken at rest over the screen (it may still be sliding
    // or growing in while the object is placed).
    const engine::GroupPtr parent = object.parent();
    // Undoing the parent's current transform gives bounds in the same units as the object's x and
    // y, so the shift below can be added to them directly.
    const engine::Bounds b = parent ? parent->contentTransform().inverted().apply(object.contentBounds())
                                    : object.contentBounds();
    double dx = 0, dy = 0;
    // With the screen's left edge at 0, a margin of 10 and xMin at -5, dx is 15. The left edge is
    // tested first, so an object that overruns both sides is aligned to the left; the top wins
    // likewise below.
    if (b.xMin < qv::screenLeft() + margin) dx = qv::screenLeft() + margin - b.xMin;
    else if (b.xMax > qv::screenRight() - margin) dx = qv::screenRight() - margin - b.xMax;
    if (b.yMin < qv::screenTop() + margin) dy = qv::screenTop() + margin - b.yMin;
    else if (b.yMax > qv::screenBottom() - margin) dy = qv::screenBottom() - margin - b.yMax;
    object.setPosition(object.x() + dx, object.y() + dy);
}

} // namespace game
