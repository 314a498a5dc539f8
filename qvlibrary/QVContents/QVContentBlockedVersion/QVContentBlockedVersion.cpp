#include "qvlibrary/QVContents/QVContentBlockedVersion/QVContentBlockedVersion.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStoreRedirector.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kTitleWidth = 240;
constexpr double kFontSize = 15;

struct SheetFrameInfo {
    const char* name;
    double x, y, width, height;
};
const SheetFrameInfo kFeedbackFrames[] = {
    {"box_rating", 0, 0, 314, 184},
    {"bt_quivanelong_notpressed", 316, 0, 110, 38},
    {"bt_quivanelong_pressed", 316, 40, 110, 38},
    {"bt_quivaneshort_notpressed", 316, 80, 86, 38},
    {"bt_quivaneshort_pressed", 316, 120, 86, 38},
    {"ratingstar_off", 404, 80, 40, 40},
    {"ratingstar_on", 404, 122, 40, 40},
};

engine::ImageSheetPtr feedbackSheet(const TablePtr& stylesheet) {
    const std::string file = stylesheet->get("imageSheet").stringOr("");
    if (file.empty() || !engine::files::exists(engine::resolvePath(file))) return nullptr;
    return engine::ImageSheet::load(file, QVContentBlockedVersion::feedbackSheetInfo());
}

// The frame's picture from the sheet, or a plain rectangle of its size when the sheet is missing.
DisplayObjectPtr framePicture(const engine::ImageSheetPtr& sheet, const std::string& name, double w, double h) {
    if (sheet)
        if (int index = sheet->frameIndex(name))
            if (auto image = engine::newImageRect(nullptr, sheet, index, w, h)) return image;
    auto rect = engine::newRect(nullptr, 0, 0, w, h);
    rect->setFillColor({0.95, 0.9, 0.8});
    return rect;
}

TablePtr buttonStyle(const char* released, const char* pressed, double w, double h) {
    return Table::of({{"defaultFrame", released}, {"overFrame", pressed}, {"width", w}, {"height", h}});
}

} // namespace

std::string QVContentBlockedVersion::modulePath() {
    return configQV().libPath + "QVContents.QVContentBlockedVersion.QVContentBlockedVersion";
}

TablePtr QVContentBlockedVersion::module() {
    return QVContentStack::contentModule([](const QVContentStackPtr& stack, const Args& a) -> DisplayObjectPtr {
        return new_(stack, a.empty() ? nullptr : a[0].tableOr());
    });
}

void QVContentBlockedVersion::registerModule() {
    ModuleRegistry& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(modulePath()))
        registry.registerModule(modulePath(), [](const std::string&) { return Value(module()); });
}

TablePtr QVContentBlockedVersion::feedbackSheetInfo() {
    auto frames = Table::make();
    for (const auto& f : kFeedbackFrames)
        frames->push(Value(Table::of(
            {{"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}})));
    return Table::of({{"frames", Value(frames)}, {"sheetContentWidth", 444}, {"sheetContentHeight", 184}});
}

TablePtr QVContentBlockedVersion::defaultStylesheet() {
    return Table::of({
        {"imageSheet", QVContentBoxParts::libraryFolder() + "QVAssets/QVContentFeedback/QVContentFeedback-sheet.png"},
        {"sheetInfo", configQV().libPath + "QVAssets.QVContentFeedback.QVContentFeedback-sheet"},
        {"background", Value(Table::of({{"Default", Value(defaultBackground())}}))},
        {"image", Value(Table::of({{"BoxImage", Value(Table::of({{"frame", "box_rating"}, {"width", 314}, {"height", 184}}))}}))},
        {"text", Value(Table::of({{"Title", Value(Table::of({{"fontSize", kFontSize}}))}}))},
        {"button", Value(Table::of({{"Later", Value(buttonStyle("bt_quivaneshort_notpressed", "bt_quivaneshort_pressed", 86, 38))},
                                    {"Confirm", Value(buttonStyle("bt_quivanelong_notpressed", "bt_quivanelong_pressed", 110, 38))}}))},
        {"positions", Value(Table::of({{"Title", Value(Table::list({0, -60}))},
                                       {"ConfirmButton", Value(Table::list({0, 18}))},
                                       {"LaterButton", Value(Table::list({0, 62}))}}))},
        {"scales", Value(Table::of({{"ConfirmButton", 1.25}, {"LaterButton", 0.75}}))},
        {"sound", Value(defaultSound())},
    });
}

std::shared_ptr<QVContentBlockedVersion> QVContentBlockedVersion::new_(const QVContentStackPtr&, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    const TablePtr config = require(configQV().libConfigPath + "QVContentBlockedVersionConfig").tableOr();
    auto pick = [&](const char* key) {
        Value v = params->get(key);
        if (v.isNil() && config) v = config->get(key);
        return v;
    };
    TablePtr stylesheet = pick("stylesheet").tableOr();
    if (!stylesheet) stylesheet = defaultStylesheet();
    const std::string titleText = pick("title").stringOr(kDefaultTitle);

    auto content = std::make_shared<QVContentBlockedVersion>();
    content->canClose = params->get("canClose").truthy();
    content->finishStack = params->get("finishStack").truthy();
    if (Value cb = params->get("callback"); cb.isFunction())
        content->callback = [cb](const std::string& button) { cb.call({Value(button)}); };
    buildFrame(content, stylesheet, FrameStyle{});

    const engine::ImageSheetPtr sheet = feedbackSheet(stylesheet);
    const TablePtr box = stylesheet->get("image")["BoxImage"].tableOr();
    if (box) {
        DisplayObjectPtr picture = framePicture(sheet, box->get("frame").stringOr("box_rating"),
                                                box->get("width").numberOr(314), box->get("height").numberOr(184));
        content->boxGroup->insert(picture);
    }
    const TablePtr positions = stylesheet->get("positions").tableOr(Table::make());
    const TablePtr scales = stylesheet->get("scales").tableOr(Table::make());
    auto place = [&](const DisplayObjectPtr& object, const char* name) {
        const TablePtr at = positions->get(name).tableOr();
        if (at) object->setPosition(at->get(1).numberOr(0), at->get(2).numberOr(0));
        const double s = scales->get(name).numberOr(1);
        object->setXScale(s);
        object->setYScale(s);
    };

    content->title = engine::makeText(Table::of({{"text", titleText},
                                                 {"width", kTitleWidth},
                                                 {"align", "center"},
                                                 {"fontSize", stylesheet->get("text")["Title"]["fontSize"].numberOr(kFontSize)}}));
    if (content->title) {
        content->boxGroup->insert(content->title);
        place(content->title, "Title");
        content->title->set("fillColor", Value(Table::list({0, 0, 0})));
    }

    std::weak_ptr<QVContentBlockedVersion> weak = content;
    auto makeButton = [&](const char* style, const std::string& label, std::function<void(QVContentBlockedVersion&)> action) {
        const TablePtr look = stylesheet->get("button")[style].tableOr(buttonStyle("", "", 100, 38));
        const double w = look->get("width").numberOr(100), h = look->get("height").numberOr(38);
        const std::string released = look->get("defaultFrame").stringOr("");
        TablePtr config = Table::of({
            {"contents", Value([sheet, released, w, h, label](const Args&) {
                 auto group = std::make_shared<engine::Group>();
                 group->insert(framePicture(sheet, released, w, h));
                 auto text = engine::makeText(Table::of({{"text", label}, {"fontSize", kFontSize}}));
                 text->set("fillColor", Value(Table::list({0, 0, 0})));
                 group->insert(text);
                 return Args{Value(DisplayObjectPtr(group))};
             })},
            {"onRelease", Value([weak, action](const Args&) {
                 if (auto self = weak.lock()) self->press([&] { action(*self); });
                 return Args{};
             })},
        });
        DisplayObjectPtr button = ButtonBasic::new_(config);
        content->boxGroup->insert(button);
        return button;
    };
    content->confirmButton = makeButton("Confirm", "Update", [](QVContentBlockedVersion& s) { s.update(); });
    place(content->confirmButton, "ConfirmButton");
    if (content->canClose) {
        content->laterButton = makeButton("Later", "Later", [](QVContentBlockedVersion& s) { s.later(); });
        place(content->laterButton, "LaterButton");
    }
    return content;
}

void QVContentBlockedVersion::update() {
    QVStoreRedirector::redirect({configQV().appstoreID, configQV().nookAppEAN, configQV().androidBundle});
    if (canClose) leaveWith("update");
}

void QVContentBlockedVersion::later() {
    if (canClose) leaveWith("later");
}

void QVContentBlockedVersion::onBackKey() {
    if (canClose) later();
}

void QVContentBlockedVersion::onFrameStart() {
    std::weak_ptr<QVContentBlockedVersion> weak = std::static_pointer_cast<QVContentBlockedVersion>(self());
    // The box starts to open after the fade's first 200 ms; from then on the stack is kept on top.
    startTimer(Value("keepInFrontStart"), kBoxDelay, Value([weak](const Args&) {
                   auto self = weak.lock();
                   if (!self) return Args{};
                   self->startTimer(Value("keepInFront"), kKeepInFrontPeriod, Value([weak](const Args&) {
                                        auto self = weak.lock();
                                        if (!self) return Args{};
                                        if (auto stack = self->contentStack.lock()) stack->toFront();
                                        return Args{};
                                    }),
                                    0);
                   return Args{};
               }));
}

void QVContentBlockedVersion::onFrameStop() {
    stopTimer(Value("keepInFrontStart"));
    stopTimer(Value("keepInFront"));
}

void QVContentBlockedVersion::leaveWith(const std::string& button) {
    if (!active) return;
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    auto cb = callback;
    const bool stopStack = finishStack;
    leave([weakStack, cb, stopStack, button] {
        if (stopStack)
            if (auto stack = weakStack.lock()) {
                stack->gameObject_stop();
                stack->removeSelf();
            }
        if (cb) cb(button);
    });
}

} // namespace qv
