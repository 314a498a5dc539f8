/*
 * Keeps one active theme and one descriptor resolver for the whole program, each in a
 * function-local static made on first use, and answers the controls' questions about them. A
 * control takes its record from themeRecord and passes it to themeFrame or themeSheet. Both get
 * the descriptor through themeDescriptor, which calls the resolver anew each time `data` is a
 * name. Missing or mistyped members lead to nil, null or nothing.
 */
#include "engine/widget/Theme.hpp"

#include <utility>

namespace engine::widget {

namespace {

TablePtr& activeTheme() {
    static TablePtr theme;
    return theme;
}

DescriptorResolver engineResolver() {
    return [](const std::string&) { return Value(); };
}

// Calls a method of a descriptor record with the record first, as its methods expect.
Value callMethod(const TablePtr& record, std::string_view name, Args args) {
    // A missing method gives nil, so callers can try an optional method without checking for it
    // first.
    Value method = record->get(Value(name));
    if (!method.isFunction()) return {};
    args.insert(args.begin(), Value(record));
    return method.call1(args);
}

std::optional<int> positionOf(const Value& answer) {
    auto n = answer.asInteger();
    // Positions start at 1, so an answer of 0 or below counts as not found.
    if (!n || *n < 1) return std::nullopt;
    return static_cast<int>(*n);
}

// The frames list of a descriptor record: its own, or that of its sheet options.
TablePtr framesOf(const TablePtr& record) {
    if (TablePtr frames = record->get("frames").tableOr()) return frames;
    if (TablePtr options = callMethod(record, "getSheet", {}).tableOr())
        return options->get("frames").tableOr();
    return nullptr;
}

} // namespace

void setTheme(const TablePtr& theme) {
    activeTheme() = theme;
}

TablePtr theme() {
    return activeTheme();
}

TablePtr themeRecord(std::string_view controlKind) {
    const TablePtr& t = activeTheme();
    if (!t) return nullptr;
    return t->get(Value(controlKind)).tableOr();
}

bool isFlatTheme() {
    const TablePtr& t = activeTheme();
    return t && t->get("flat").booleanOr(false);
}

DescriptorResolver& descriptorResolver() {
    static DescriptorResolver resolver = engineResolver();
    return resolver;
}

void resetDescriptorResolver() {
    descriptorResolver() = engineResolver();
}

Value themeDescriptor(const TablePtr& record) {
    if (!record) return {};
    Value data = record->get("data");
    if (data.isTable() || data.isObject()) return data;
    // The resolver can be assigned from outside and may be empty; calling an empty std::function
    // would throw. A resolved value that is itself a name is not resolved again and gives nil.
    if (data.isString() && descriptorResolver()) {
        Value resolved = descriptorResolver()(data.asString());
        if (resolved.isTable() || resolved.isObject()) return resolved;
    }
    return {};
}

std::optional<int> frameIndex(const Value& descriptor, const std::string& frameName) {
    if (auto sheet = descriptor.asObjectOf<ImageSheet>()) {
        int index = sheet->frameIndex(frameName);
        if (index < 1) return std::nullopt;
        return index;
    }
    TablePtr record = descriptor.tableOr();
    if (!record) return std::nullopt;
    // A record with this method is answered by it alone: when it finds nothing, the `frames` list
    // is not searched.
    if (record->get("getFrameIndex").isFunction())
        return positionOf(callMethod(record, "getFrameIndex", {frameName}));
    TablePtr frames = framesOf(record);
    if (!frames) return std::nullopt;
    // The first match wins when names repeat. With frames named "up" and "down", "down" gives 2.
    for (std::size_t i = 1; i <= frames->length(); ++i) {
        TablePtr frame = frames->get(static_cast<double>(i)).tableOr();
        if (frame && frame->get("name") == Value(frameName)) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> themeFrame(const TablePtr& record, std::string_view key) {
    if (!record) return std::nullopt;
    Value frame = record->get(Value(key));
    // A number needs no descriptor and is not checked against the sheet's frame count.
    if (frame.isNumber()) return positionOf(frame);
    if (!frame.isString()) return std::nullopt;
    return frameIndex(themeDescriptor(record), frame.asString());
}

ImageSheetPtr themeSheet(const TablePtr& record) {
    if (!record) return nullptr;
    Value descriptor = themeDescriptor(record);
    // An image sheet given as the descriptor is returned before `sheet` is read, so such a record
    // needs no file name.
    if (auto sheet = descriptor.asObjectOf<ImageSheet>()) return sheet;
    Value file = record->get("sheet");
    if (!file.isString() || file.asString().empty()) return nullptr;
    TablePtr options;
    if (TablePtr d = descriptor.tableOr()) {
        options = callMethod(d, "getSheet", {}).tableOr();
        // The descriptor stands in for the options only when getSheet is missing or gives no
        // record.
        if (!options) options = d;
    }
    if (!options) return nullptr;
    return ImageSheet::load(file.asString(), options);
}

} // namespace engine::widget
