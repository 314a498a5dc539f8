/*
 * Shows a loading screen made of a background, optional extra content and an animated loading
 * object, and removes it after a set time. new_ builds the background at once, while
 * loadExtraContent builds the rest, either from new_ or later when the caller asked to delay it.
 * onStart plays the animation and starts the timer, which calls finish and then the caller's
 * callback. Each part can come from a builder function in the parameters; otherwise the background
 * is the first launch image that loads and the loading object a sprite described by the
 * stylesheet.
 */
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNonPreemptionManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A portrait launch image turned to lie across a landscape screen: shown only when no landscape
// launch image loads.
constexpr double kPortraitOnLandscapeRotation = -90;
constexpr double kLoopTime = 700;

const QVContentLoading::Splash kTall{"Default-568h@2x.png", 320, 568};
const QVContentLoading::Splash kDefault{"Default.png", 320, 480};
const QVContentLoading::Splash kPhoneRetina{"Default@2x~iphone.png", 320, 480};
const QVContentLoading::Splash kPhone{"Default~iphone.png", 320, 480};
const QVContentLoading::Splash kLandscapeRetina{"Default-Landscape@2x~ipad.png", 480, 360};
const QVContentLoading::Splash kLandscape{"Default-Landscape~ipad.png", 480, 360};

// Turns the module prefix into a file path, so "qvlibrary." becomes "qvlibrary/". The trailing dot
// supplies the final slash.
std::string libraryFolder() {
    std::string folder = configQV().libPath;
    for (char& c : folder)
        if (c == '.') c = '/';
    return folder;
}

// Only the first result of the builder is used; no function or no result gives null.
DisplayObjectPtr built(const Value& builder) {
    if (!builder.isFunction()) return nullptr;
    Args result = builder.call();
    return result.empty() ? nullptr : result[0].asObjectOf<engine::DisplayObject>();
}

} // namespace

TablePtr QVContentLoading::module() {
    // Made on the first call and kept, so every caller gets the same table.
    static TablePtr record = QVContentStack::contentModuleOf<QVContentLoading>();
    return record;
}

std::string QVContentLoading::stylesheetPath() {
    return configQV().libPath + "QVContents.QVContentLoading.QVContentLoadingStylesheet";
}

std::string QVContentLoading::sheetInfoPath() {
    return configQV().libPath + "QVAssets.QVContentLoading.QVContentLoading-sheet";
}

TablePtr QVContentLoading::defaultStylesheet() {
    return Table::of({{"imageSheet", libraryFolder() + "QVAssets/QVContentLoading/QVContentLoading-sheet.png"},
                      {"sheetInfo", sheetInfoPath()}});
}

TablePtr QVContentLoading::stylesheet() {
    // A game that registered no stylesheet of its own at the path gets the library's.
    const TablePtr registered = require(stylesheetPath()).tableOr();
    return registered ? registered : defaultStylesheet();
}

void QVContentLoading::registerModules(ModuleRegistry& registry) {
    // A loader already present keeps its place, so a game's own stylesheet or sheet descriptor
    // survives if it was registered before this call.
    if (!registry.hasLoader(stylesheetPath()))
        registry.registerModule(stylesheetPath(), [](const std::string&) { return Value(defaultStylesheet()); });
    if (!registry.hasLoader(sheetInfoPath()))
        registry.registerModule(sheetInfoPath(), [](const std::string&) { return Value(sheetInfo()); });
}

TablePtr QVContentLoading::sheetInfo() {
    auto frames = Table::make();
    for (int i = 0; i < 4; ++i)
        frames->push(Value(Table::of({{"x", 0},
                                      {"y", 28 * i},
                                      {"width", 86},
                                      {"height", 26},
                                      {"name", "loading" + std::to_string(i + 1)}})));
    return Table::of({{"frames", Value(frames)}, {"sheetContentWidth", 86}, {"sheetContentHeight", 110}});
}

// Gives the launch images to try, best first, without looking at the disk; getSplash does that.
// For an iOS phone of 568 x 320 at scale 0.5 the list is the @2x landscape image, the plain
// landscape one, then the 568 high and the @2x phone images, both turned by -90 degrees.
std::vector<QVContentLoading::Splash> QVContentLoading::splashChoiceFor(const Platform& platform, double visibleWidth,
                                                                        double visibleHeight, double contentScale) {
    // A square screen counts as portrait.
    const bool landscape = visibleWidth > visibleHeight;
    const double longSide = landscape ? visibleWidth : visibleHeight;
    const bool highDensity = contentScale <= 0.5;
    std::vector<Splash> portrait;
    if (platform.android || platform.winphone) {
        // A long side of exactly 480 doesn't get the tall image; 481 tries it first.
        if (longSide > 480) portrait.push_back(kTall);
        portrait.insert(portrait.end(), {kDefault, kPhoneRetina, kPhone});
    } else if (platform.ios && !platform.iPad) {
        // Compared with a tolerance, because a computed screen size may miss 568 by a rounding
        // error.
        if (std::abs(longSide - 568) < 1e-6) portrait = {kTall, kPhoneRetina};
        else portrait = {highDensity ? kPhoneRetina : kPhone};
    } else {
        // This branch serves the iPad and every platform not named above. Its landscape case
        // returns here, so it gets no turned portrait images to fall back on.
        if (landscape) return {highDensity ? kLandscapeRetina : kLandscape};
        if (highDensity)
            return {{"Default-Portrait@2x~ipad.png", 360, 480},
                    {"Default@2x~ipad.png", 360, 480},
                    {"Default@2x~iphone.png", 360, 480}};
        return {{"Default-Portrait~ipad.png", 360, 480}, {"Default~ipad.png", 360, 480}, {"Default~iphone.png", 360, 480}};
    }
    if (!landscape) return portrait;
    // A phone held sideways shows the landscape launch image upright; its portrait images follow,
    // turned, for a build that has no landscape one.
    std::vector<Splash> choice;
    // The @2x image only goes in front: the plain landscape image stays in the list as the next
    // choice.
    if (highDensity) choice.push_back(kLandscapeRetina);
    choice.push_back(kLandscape);
    // Taken by value, so that setting the rotation leaves the shared splash constants alone. Width
    // and height stay those of the upright image: 320 x 480 turned by 90 degrees covers 480 x 320.
    for (Splash turned : portrait) {
        turned.rotation = kPortraitOnLandscapeRotation;
        choice.push_back(turned);
    }
    return choice;
}

DisplayObjectPtr QVContentLoading::getSplash() {
    const double scale = engine::Runtime::current().metrics().contentScaleX();
    for (const Splash& candidate : splashChoiceFor(platform(), screenWidth(), screenHeight(), scale)) {
        // Most candidates are missing on any one device: skipped without the image's warning.
        if (!engine::files::exists(engine::resolvePath(candidate.file))) continue;
        engine::ImagePtr image = engine::newSizedImage(nullptr, candidate.file, candidate.width, candidate.height);
        // A file that exists but doesn't load passes the turn to the next candidate; null comes
        // back only when the whole list fails.
        if (!image) continue;
        image->setRotation(candidate.rotation);
        return image;
    }
    return nullptr;
}

// Gives null when the sheet's file, its descriptor or the loaded sheet is missing;
// loadExtraContent then shows no loading object.
engine::SpritePtr QVContentLoading::newLoadingSprite() {
    const TablePtr styles = stylesheet();
    const std::string file = styles->get("imageSheet").stringOr("");
    if (file.empty() || !engine::files::exists(engine::resolvePath(file))) return nullptr;
    const Value descriptor = styles->get("sheetInfo");
    // The descriptor may be a module path, as in the default stylesheet, or the table itself.
    const TablePtr frames = descriptor.isString() ? require(descriptor.asString()).tableOr() : descriptor.tableOr();
    if (!frames) return nullptr;
    engine::ImageSheetPtr sheet = engine::ImageSheet::load(file, frames);
    if (!sheet) return nullptr;
    const Value sequence(Table::of({{"name", "loop"},
                                    {"frames", Value(Table::list({1, 2, 3, 4, 4}))},
                                    {"time", kLoopTime},
                                    {"loopCount", 0},
                                    {"loopDirection", "forward"}}));
    return engine::newSprite(nullptr, sheet, sequence);
}

std::shared_ptr<QVContentLoading> QVContentLoading::new_(const QVContentStackPtr&, const TablePtr& given) {
    auto content = std::make_shared<QVContentLoading>();
    const TablePtr params = given ? given : Table::make();
    content->params = params;
    const Value time = params->get("loadingTime");
    // An explicit false assigns no time, and without a time onStart starts no timer, so the screen
    // stays until finish is called. A missing time or one that isn't a number becomes the default.
    if (time != Value(false)) content->loadingTime = time.numberOr(kDefaultLoadingTime);
    content->callback = params->get("callback");
    addContentLifecycle(content, &QVContentLoading::onStart, &QVContentLoading::onStop);
    QVTouchLocker::lockGlobalTouch(*content, QVTouchLocker::kDefaultLockMargin);

    if (!params->get("disableBackground").truthy()) {
        const Value custom = params->get("customBackgroundBuilder");
        // A custom builder that gives nothing leaves the screen without a background; the launch
        // image isn't tried in its place.
        DisplayObjectPtr background = custom.isFunction() ? built(custom) : getSplash();
        if (background) {
            background->setPosition(centerX(), centerY());
            content->insertBuilt(background);
            content->background = background;
        }
    }
    content->extraContentBuilder_ = params->get("extraContentBuilder");
    content->loadingObjectBuilder_ = params->get("loadingBuilder");
    content->loadingX_ = params->get("loadingX").numberOr(centerX());
    content->loadingY_ = params->get("loadingY").numberOr(centerY() + kLoadingOffsetY);
    // Must be set before loadExtraContent, which builds the loading object only while this is
    // true. With `dontLoadExtraContent` it stays true until the caller makes that call.
    content->loadingPending_ = true;
    if (!params->get("dontLoadExtraContent").truthy()) content->loadExtraContent(false);
    return content;
}

void QVContentLoading::insertBuilt(const DisplayObjectPtr& object) {
    insert(object);
    // A built object that is itself a GameObject is also registered as this content's child,
    // besides being drawn in its group.
    if (auto child = std::dynamic_pointer_cast<GameObject>(object)) gameObject_insert(*child);
}

// Each part is built at most once: the builders are cleared after use and loadingPending_ is
// lowered, so a repeated call adds nothing. The extra content goes in first and therefore lies
// beneath the loading object.
void QVContentLoading::loadExtraContent(bool withYield) {
    extraContentLoaded = true;
    if (extraContentBuilder_.isFunction()) {
        extraContent = built(extraContentBuilder_);
        if (extraContent) insertBuilt(extraContent);
    }
    extraContentBuilder_ = Value();
    if (withYield && QVNonPreemptionManager::isInTask()) QVNonPreemptionManager::checkPreemption();
    // Tested after the possible yield, so that if another call built the loading object in the
    // meantime, this one doesn't add a second.
    if (!loadingPending_) return;
    loadingPending_ = false;
    loadingObject = loadingObjectBuilder_.isFunction() ? built(loadingObjectBuilder_) : newLoadingSprite();
    loadingObjectBuilder_ = Value();
    if (!loadingObject) return;
    loadingObject->setPosition(loadingX_, loadingY_);
    insertBuilt(loadingObject);
    // The animation runs from the moment the content starts; built before that it shows its
    // first frame.
    if (active)
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(loadingObject)) sprite->play();
}

void QVContentLoading::onStart(const QVContentStackPtr& contentStack) {
    // Set before anything else so that a loading object built after the start is played by
    // loadExtraContent itself. One built earlier is played on the next line.
    active = true;
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(loadingObject)) sprite->play();
    if (!loadingTime) return;
    std::weak_ptr<QVContentStack> weakStack = contentStack;
    std::weak_ptr<QVContentLoading> weakSelf = std::static_pointer_cast<QVContentLoading>(self());
    startTimer(Value("loading"), *loadingTime, Value([weakStack, weakSelf](const Args&) {
                   // Leaving the stack stops the content, which ends this timer and frees this
                   // function: everything used afterwards is taken out of it first.
                   auto self = weakSelf.lock();
                   // If the content has already been freed, neither finish nor the callback runs.
                   if (!self) return Args{};
                   Value done = self->callback;
                   // With the stack gone, finish skips the removal, but the callback still
                   // follows.
                   self->finish(weakStack.lock());
                   if (done.isFunction()) done.call();
                   return Args{};
               }));
}

void QVContentLoading::finish(const Args& args) {
    // Called without arguments, it falls back on the stack the content currently belongs to;
    // otherwise the first argument must be the stack.
    finish(args.empty() ? currentContentStack.lock() : args[0].asObjectOf<QVContentStack>());
}

void QVContentLoading::finish(const QVContentStackPtr& contentStack) {
    // The callback isn't run from here but from the timer in onStart, so ending the screen by a
    // direct call to finish doesn't trigger it.
    deactivate();
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(loadingObject)) sprite->pause();
    if (contentStack) contentStack->popOrStopContent(std::static_pointer_cast<QVContentLoading>(self()));
}

} // namespace qv
