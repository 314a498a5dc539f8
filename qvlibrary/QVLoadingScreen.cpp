/*
 * Puts a launch picture and a timed progress bar over the stage, and can change to a target scene
 * when the bar is full. Loading the module adds three operations to the scene library, each of
 * which calls the one shared unit. The bar measures time, not real progress: it fills over
 * loadTime, and the completion of its widening tween calls finish, which changes scene if a target
 * was set. A serial number, raised by each show and hide, ties that completion to the screen that
 * started it.
 */
#include "qvlibrary/QVLoadingScreen.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/scene/Scenes.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVGraphicsUtils.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <cmath>
#include <functional>
#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVLoadingScreen";

constexpr double kBarOffsetY = 100;
constexpr double kDefaultLoadTime = 5000;
constexpr double kFadeInTime = 250;
constexpr double kFrameWidth = 204, kFrameHeight = 20;
constexpr double kTrackWidth = 200, kTrackHeight = 15;
constexpr double kFillStartWidth = 10;
constexpr double kFillStartOffset = 98;
constexpr double kCornerRadius = 8;
constexpr double kTipFontSize = 11;
constexpr double kLightGrey = 0.86;
constexpr double kTipGrey = 0.29;

// The phone launch images are portrait pictures, turned to lie across a landscape screen.
constexpr double kLandscapePhoneRotation = -90;

// Width and height are the size the picture is drawn at, not its pixel count: the plain and the
// @2x phone pictures are both drawn at 320 by 480.
const LaunchImage kTall{"Default-568h@2x.png", 320, 568};
const LaunchImage kDefault{"Default.png", 320, 480};
const LaunchImage kPhone{"Default~iphone.png", 320, 480};
const LaunchImage kPhoneRetina{"Default@2x~iphone.png", 320, 480};

// Made on first use, and handed out by reference so that shared can fill it and resetShared can
// empty it.
std::unique_ptr<QVLoadingScreen>& slot() {
    static std::unique_ptr<QVLoadingScreen> unit;
    return unit;
}

std::string modulePath() {
    return configQV().libPath + kUnit;
}

std::string sceneLibraryPath() {
    return configQV().libPath + "ExternalLibraries." + kSceneLibraryModule;
}

// Falls back when there is no record, when the field is not a number and when it is NaN, which
// would otherwise pass into positions and times.
double numberField(const TablePtr& params, const char* key, double fallback) {
    const double value = params ? params->get(key).numberOr(fallback) : fallback;
    return std::isnan(value) ? fallback : value;
}

std::string stringField(const TablePtr& params, const char* key, const std::string& fallback) {
    return params ? params->get(key).stringOr(fallback) : fallback;
}

// Exact screen sizes are compared with a margin for the rounding of the letterbox arithmetic.
bool sameSize(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

engine::RoundedRectPtr roundedRect(engine::Group& parent, double x, double y, double width, double height) {
    return engine::newRect(&parent, x, y, width, height, kCornerRadius);
}

// Places the first candidate that loads, centred on the screen.
void addBackground(engine::Group& group, const LaunchImageChoice& choice) {
    // When no candidate loads, the group simply has no background and the bar is shown alone.
    for (const LaunchImage& candidate : choice.candidates) {
        // A missing file is the normal case for most candidates: it is skipped without the
        // warning the image constructor prints for a file it cannot find.
        if (!engine::files::exists(engine::resolvePath(candidate.file))) continue;
        engine::ImagePtr image =
            engine::newSizedImage(&group, candidate.file, candidate.width, candidate.height);
        if (!image) continue;
        image->setPosition(centerX(), centerY());
        // The turn is about the centre: a 320 by 568 picture at -90 degrees covers an area 568
        // wide and 320 high.
        image->setRotation(choice.rotation);
        return;
    }
}

Value operation(std::function<void(const Args&)> body) {
    return Value([body = std::move(body)](const Args& args) {
        body(args);
        return Args{};
    });
}

// A missing argument and one that is not a table both give null, which the field readers above
// turn into defaults.
TablePtr paramsArgument(const Args& args, std::size_t index) {
    return args.size() > index && args[index].isTable() ? args[index].asTable() : nullptr;
}

} // namespace

QVLoadingScreen& QVLoadingScreen::shared() {
    if (!slot()) slot() = std::make_unique<QVLoadingScreen>();
    return *slot();
}

void QVLoadingScreen::resetShared() {
    // Hiding comes first because the widening tween's completion holds a plain pointer to this
    // unit; the tweens are to be cancelled before the unit goes.
    if (slot()) slot()->hideLoadingScreen();
    slot().reset();
}

void QVLoadingScreen::registerModules(ModuleRegistry& registry) {
    // A loader already registered under either path is kept, so a game's own choice wins and a
    // second call changes nothing.
    if (!registry.hasLoader(sceneLibraryPath()))
        registry.registerModule(sceneLibraryPath(),
                                [](const std::string&) { return Value(engine::Scenes::sharedPtr()); });
    if (!registry.hasLoader(modulePath()))
        registry.registerModule(modulePath(), [](const std::string&) {
            load();
            return Value(std::make_shared<LibraryModule>(kUnit));
        });
}

void QVLoadingScreen::load() {
    Value library = require(kSceneLibraryModule);
    // A game that sends "scene" to a module of its own gets the operations on that module's value.
    auto add = [&library](const char* name, Value function) {
        if (library.isTable())
            library.asTable()->set(name, function);
        else if (library.isObject())
            library.asObject()->set(name, function);
        else
            engine::Scenes::shared().set(name, function);
    };
    // The operations ask for the shared unit at each call instead of keeping it, so they still
    // work after resetShared. A first argument that is not a string means no target.
    add("gotoSceneWithLoading", operation([](const Args& args) {
            std::optional<std::string> target;
            if (!args.empty() && args[0].isString()) target = args[0].asString();
            shared().gotoSceneWithLoading(target, paramsArgument(args, 1));
        }));
    add("showLoadingScreen",
        operation([](const Args& args) { shared().showLoadingScreen(paramsArgument(args, 0)); }));
    add("hideLoadingScreen", operation([](const Args&) { shared().hideLoadingScreen(); }));
}

const std::vector<std::string>& QVLoadingScreen::tips() {
    static const std::vector<std::string> list{kLoadingScreenTip};
    return list;
}

// Works from its arguments alone. A square screen counts as portrait, and a platform that is
// neither a phone nor Android-like gets the iPad pictures. Candidates come in order of preference:
// a phone 568 high tries the tall picture, then the @2x one.
LaunchImageChoice QVLoadingScreen::launchImagesFor(const Platform& platform, double visibleWidth,
                                                   double visibleHeight, double contentScale) {
    const bool landscape = visibleWidth > visibleHeight;
    const bool highDensity = contentScale <= 0.5;
    const bool androidLike = platform.android || platform.winphone;
    const bool phone = platform.ios && !platform.iPad;
    if (!landscape) {
        if (androidLike) {
            // A screen 533 high, for example, prefers the 568 picture and falls back to the 480
            // ones.
            if (visibleHeight > 480) return {{kTall, kDefault, kPhone}, 0};
            return {{kDefault, kPhone}, 0};
        }
        if (phone) {
            if (sameSize(visibleHeight, 568)) return {{kTall, kPhoneRetina}, 0};
            if (highDensity) return {{kPhoneRetina}, 0};
            return {{kPhone}, 0};
        }
        if (highDensity)
            return {{{"Default-Portrait@2x~ipad.png", 360, 480},
                     {"Default@2x~ipad.png", 360, 480},
                     {"Default@2x~iphone.png", 360, 480}},
                    0};
        return {{{"Default-Portrait~ipad.png", 360, 480},
                 {"Default~ipad.png", 360, 480},
                 {"Default~iphone.png", 360, 480}},
                0};
    }
    if (androidLike) {
        if (visibleWidth > 480) return {{kTall, kDefault}, kLandscapePhoneRotation};
        return {{kDefault}, kLandscapePhoneRotation};
    }
    if (phone) {
        if (sameSize(visibleWidth, 568)) return {{kTall}, kLandscapePhoneRotation};
        if (highDensity) return {{kPhoneRetina}, kLandscapePhoneRotation};
        return {{kPhone}, kLandscapePhoneRotation};
    }
    // These pictures are already wider than high, so unlike the phone ones they are not turned.
    if (highDensity) return {{{"Default-Landscape@2x~ipad.png", 480, 360}}, 0};
    return {{{"Default-Landscape~ipad.png", 480, 360}}, 0};
}

void QVLoadingScreen::gotoSceneWithLoading(const std::optional<std::string>& target, const TablePtr& params) {
    const Platform& p = platform();
    if (!p.ios && !p.android && !p.winphone) {
        // No loading screen here: straight to the target, when there is one.
        if (target) engine::Scenes::shared().gotoScene(*target, params);
        return;
    }
    // Must come before the target is stored, because show starts by hiding the old screen, and
    // that clears target_ and targetParams_.
    show(params);
    target_ = target;
    if (target) {
        targetParams_ = params;
        // Loads the scene while the bar runs; the change itself waits for finish. The same record
        // serves both the loading screen's settings and the scene's parameters.
        engine::Scenes::shared().loadScene(*target, params);
    }
}

void QVLoadingScreen::showLoadingScreen(const TablePtr& params) {
    // No target is set, so finish returns without doing anything and the screen stays until it is
    // hidden or replaced.
    show(params);
}

void QVLoadingScreen::show(const TablePtr& params) {
    // One loading screen at a time: a new one replaces the one shown, which would otherwise stay
    // on the stage for good, out of reach of hideLoadingScreen.
    hideLoadingScreen();
    engine::Runtime& runtime = engine::Runtime::current();

    const double barX = numberField(params, "barX", centerX());
    const double barY = numberField(params, "barY", centerY() + kBarOffsetY);
    const double loadTime = numberField(params, "loadTime", kDefaultLoadTime);
    const std::string font = stringField(params, "textFont", engine::kSystemFont);

    group_ = std::make_shared<engine::Group>();
    runtime.stage().insert(group_);
    // Goes in before the bar, so that the bar is drawn over the picture.
    addBackground(*group_, launchImagesFor(platform(), screenWidth(), screenHeight(),
                                           runtime.metrics().contentScaleX()));

    auto bar = std::make_shared<engine::Group>();
    group_->insert(bar);
    // Frame, track and fill are stacked in this order; the 204 wide frame shows 2 units on either
    // side of the 200 wide track.
    roundedRect(*bar, barX, barY, kFrameWidth, kFrameHeight)
        ->setFillColor({kLightGrey, kLightGrey, kLightGrey});
    roundedRect(*bar, barX, barY, kTrackWidth, kTrackHeight);
    engine::RoundedRectPtr fill =
        roundedRect(*bar, barX - kFillStartOffset, barY, kFillStartWidth, kTrackHeight);
    fill->setFillColor({kLightGrey, kLightGrey, kLightGrey});
    const auto& texts = tips();
    // The draw starts at 1 and the list at 0, hence the -1; with a single tip the index is 0.
    const std::string& tip = texts[std::size_t(randomInteger(1, (long long)texts.size()) - 1)];
    engine::DisplayObjectPtr text = engine::makeText(Table::of({{"text", tip},
                                                                {"x", barX},
                                                                {"y", barY},
                                                                {"font", font},
                                                                {"fontSize", kTipFontSize},
                                                                {"parent", Value(bar)}}));
    if (text) {
        bar->insert(text);
        QVGraphicsUtils::setGroupFillColor(text, {kTipGrey, kTipGrey, kTipGrey});
    }

    // Only the bar fades in; the background is there at once.
    bar->setAlpha(0);
    engine::Transitions& transitions = runtime.transitions();
    fade_ = transitions.to(Value(bar), Table::of({{"alpha", 1}, {"time", kFadeInTime}}));
    // If this makes the serial 6, the completion below acts only while it is still 6; the next
    // show or hide moves it on.
    const unsigned serial = ++serial_;
    widen_ = transitions.to(Value(fill), Table::of({{"width", kTrackWidth},
                                                    {"time", loadTime},
                                                    {"onComplete", Value([this, serial](const Args&) {
                                                         finish(serial);
                                                         return Args{};
                                                     })}}));
    // The fill is placed by its centre, so widening alone would make it grow both ways. Moving the
    // centre to barX over the same time makes it end exactly over the track. Only the widening has
    // a completion, so finish is called once.
    slide_ = transitions.to(Value(fill), Table::of({{"x", barX}, {"time", loadTime}}));
}

void QVLoadingScreen::finish(unsigned serial) {
    // Passes over a completion from an earlier screen, a screen already gone, and a screen shown
    // without a target.
    if (serial != serial_ || !group_ || !target_) return;
    // The screen's state is let go before the change, so that the new scene may show a loading
    // screen of its own while it enters; this one's group leaves the stage after the change in
    // any case, so that a failing change does not leave it over the screen for good.
    engine::GroupPtr group = std::move(group_);
    std::string target = std::move(*target_);
    TablePtr params = std::move(targetParams_);
    target_.reset();
    fade_.reset();
    widen_.reset();
    slide_.reset();
    // The destructor runs however the function is left, by return or by exception.
    struct RemoveAfter {
        engine::GroupPtr group;
        ~RemoveAfter() { group->removeSelf(); }
    } removeAfter{group};
    engine::Scenes::shared().gotoScene(target, params);
}

void QVLoadingScreen::hideLoadingScreen() {
    // Raised even when no screen is shown, so that a completion still on its way finds a different
    // serial.
    ++serial_;
    target_.reset();
    targetParams_.reset();
    if (!group_) return;
    // Moving the pointer out empties the member first, so a further call during the removal would
    // return early.
    engine::GroupPtr group = std::move(group_);
    // A group already off the stage gives no runtime to cancel through; the raised serial still
    // keeps a late completion from changing scene.
    if (engine::Stage* stage = group->stage()) {
        engine::Transitions& transitions = stage->runtime()->transitions();
        for (const auto& handle : {fade_, widen_, slide_})
            if (handle) transitions.cancel(handle);
    }
    fade_.reset();
    widen_.reset();
    slide_.reset();
    group->removeSelf();
}

} // namespace qv
