#include "game/assets/SheetInfo.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <set>

namespace game::SheetInfo {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kSourceFields[] = {"sourceX", "sourceY", "sourceWidth", "sourceHeight"};

[[noreturn]] void fail(const std::string& where, const std::string& problem) {
    qv::raiseAssertion("ERROR : SheetInfo : " + where + " - " + problem);
}

std::string modulePathToFile(const std::string& modulePath) {
    std::string path = modulePath;
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

void checkFrame(const TablePtr& frame, std::size_t position, const std::string& where) {
    const std::string at = "frame " + std::to_string(position);
    if (!frame) fail(where, at + " is not a record");
    if (!frame->get("name").isString()) fail(where, at + " has no name");
    const std::string name = frame->get("name").asString();
    for (const char* field : {"x", "y", "width", "height"})
        if (!frame->get(field).isNumber()) fail(where, "frame " + name + " has no " + field);
    int sourceFields = 0;
    for (const char* field : kSourceFields) sourceFields += frame->get(field).isNumber() ? 1 : 0;
    if (sourceFields != 0 && sourceFields != 4)
        fail(where, "frame " + name + " has only some of sourceX, sourceY, sourceWidth, sourceHeight");
}

} // namespace

std::string imagePathOf(const std::string& modulePath) {
    return modulePathToFile(modulePath) + ".png";
}

std::string descriptorFileOf(const std::string& modulePath) {
    return modulePathToFile(modulePath) + ".json";
}

TablePtr fromOptions(const TablePtr& options, const std::string& where) {
    TablePtr frames = options ? options->get("frames").tableOr() : nullptr;
    if (!frames || frames->length() == 0) fail(where, "no frames");
    std::vector<TablePtr> ordered;
    for (std::size_t i = 1; i <= frames->length(); ++i) {
        TablePtr frame = frames->get(i).tableOr();
        checkFrame(frame, i, where);
        ordered.push_back(frame);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const TablePtr& a, const TablePtr& b) {
        return a->get("name").asString() < b->get("name").asString();
    });

    TablePtr sorted = Table::make();
    TablePtr index = Table::make();
    for (const TablePtr& frame : ordered) {
        const Value name = frame->get("name");
        if (index->has(name)) fail(where, "frame " + name.asString() + " is given twice");
        sorted->push(Value(frame));
        index->set(name, Value(double(sorted->length())));
    }
    TablePtr sheet = Table::of({{"frames", Value(sorted)},
                                {"sheetContentWidth", options->get("sheetContentWidth")},
                                {"sheetContentHeight", options->get("sheetContentHeight")}});
    TablePtr info = Table::of({{"sheet", Value(sheet)}, {"frameIndex", Value(index)}});
    info->set("getSheet", Value([](const Args& args) -> Args {
                  TablePtr self = args.empty() ? nullptr : args[0].tableOr();
                  return {self ? self->get("sheet") : Value()};
              }));
    info->set("getFrameIndex", Value([](const Args& args) -> Args {
                  TablePtr self = args.empty() ? nullptr : args[0].tableOr();
                  TablePtr names = self ? self->get("frameIndex").tableOr() : nullptr;
                  if (!names || args.size() < 2 || !args[1].isString()) return {Value()};
                  return {names->get(args[1])};
              }));
    return info;
}

TablePtr load(const std::string& modulePath) {
    const std::string file = descriptorFileOf(modulePath);
    const std::string path = engine::files::pathFor(file);
    // A descriptor that cannot be used is named on the console: whoever asked for the sheet only
    // learns that it has none, and what is drawn from it goes missing.
    auto unusable = [&](const std::string& problem) {
        engine::log::warning("SheetInfo: the sheet descriptor " + path + " cannot be used: " + problem);
    };
    engine::files::Result error;
    auto text = engine::files::readFile(path, &error);
    if (!text) {
        unusable("it cannot be read (" + error.message + ")");
        fail(modulePath, "cannot read " + file);
    }
    engine::json::DecodeResult decoded = engine::json::decode(*text);
    if (!decoded.ok() || !decoded.value.isTable()) {
        unusable(decoded.ok() ? "it is not a JSON record" : "it is not JSON (" + decoded.error + ")");
        fail(modulePath, file + " is not a JSON record");
    }
    try {
        return fromOptions(decoded.value.asTable(), modulePath);
    } catch (const std::exception& e) {
        unusable(e.what());
        throw;
    }
}

TablePtr getSheet(const TablePtr& info) {
    Value method = info ? info->get("getSheet") : Value();
    return method.isFunction() ? method.call1({Value(info)}).tableOr() : nullptr;
}

std::optional<int> getFrameIndex(const TablePtr& info, const std::string& name) {
    Value method = info ? info->get("getFrameIndex") : Value();
    if (!method.isFunction()) return std::nullopt;
    auto n = method.call1({Value(info), Value(name)}).asInteger();
    if (!n) return std::nullopt;
    return int(*n);
}

TablePtr frame(const TablePtr& info, const std::string& name) {
    auto index = getFrameIndex(info, name);
    TablePtr sheet = index ? getSheet(info) : nullptr;
    TablePtr frames = sheet ? sheet->get("frames").tableOr() : nullptr;
    return frames ? frames->get(*index).tableOr() : nullptr;
}

namespace {
void collect(const std::string& folder, const std::string& modulePrefix, std::vector<std::string>& out) {
    const std::string full = engine::files::pathFor(folder);
    for (const std::string& name : engine::files::listDirectory(full)) {
        const std::string path = full + "/" + name;
        if (engine::files::isDirectory(path)) {
            collect(folder + "/" + name, modulePrefix + name + ".", out);
            continue;
        }
        static const std::string suffix = "-sheet.json";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(modulePrefix + name.substr(0, name.size() - 5));
    }
}
} // namespace

std::vector<std::string> registerAll(qv::ModuleRegistry& registry) {
    std::vector<std::string> modules;
    collect("assets", "assets.", modules);
    std::sort(modules.begin(), modules.end());
    for (const std::string& module : modules)
        registry.registerModule(module, [](const std::string& name) { return Value(load(name)); });
    return modules;
}

} // namespace game::SheetInfo
