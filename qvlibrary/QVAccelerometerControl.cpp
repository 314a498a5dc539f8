/*
 * Turns accelerometer readings into a clamped position inside a rectangle and sends the result
 * back through the runtime. Creation comes first: the default rectangle is taken from the screen
 * once, the parameter record is completed and copied into plain fields, and two listeners are
 * prepared that hear nothing until the control is activated. From then on an orientation event
 * changes which device axis feeds which direction, and a reading passes through axis choice,
 * offset, sign and scale before it becomes x and y. Calibration works on the raw values that the
 * last reading left behind.
 */
#include "qvlibrary/QVAccelerometerControl.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The initial values never reach a control, because load gives all four edges.
struct Rectangle {
    double xMin = 0, xMax = 320, yMin = 0, yMax = 480;
};

// Empty until load has run, and shared by all controls. A later load changes the defaults of
// controls made afterwards; existing ones hold their own copies of the edges.
std::optional<Rectangle>& loadedRectangle() {
    static std::optional<Rectangle> rectangle;
    return rectangle;
}

// A fresh record each time: the defaults go into the caller's record as they are.
TablePtr defaults() {
    // Needs a loaded rectangle: new_ sees to that before it asks for the defaults.
    const Rectangle r = *loadedRectangle();
    return Table::of({{"xMin", r.xMin},
                      {"xMax", r.xMax},
                      {"yMin", r.yMin},
                      {"yMax", r.yMax},
                      {"xAcceleration", 1},
                      {"yAcceleration", 1},
                      {"xGravityOffset", 0},
                      {"yGravityOffset", 0},
                      {"xInstantOffset", 0},
                      {"yInstantOffset", 0},
                      {"xGravityMin", -0.5},
                      {"xGravityMax", 0.5},
                      {"yGravityMin", -0.5},
                      {"yGravityMax", 0.5},
                      {"xGravityScale", 2},
                      {"yGravityScale", 2},
                      {"frequency", 10}});
}

// Made anew on each call because the list can end up inside a caller's record, where a shared one
// would carry one caller's edits to the next.
TablePtr defaultOrientations() {
    return Table::list({Value("portrait"), Value("portraitUpsideDown")});
}

// When low is above high the result is low, a case that std::clamp leaves undefined.
double clamp(double value, double low, double high) {
    return std::max(low, std::min(value, high));
}

} // namespace

void QVAccelerometerControl::load() {
    loadedRectangle() = Rectangle{screenLeft(), screenRight(), screenTop(), screenBottom()};
}

AccelerometerControlPtr QVAccelerometerControl::new_(const TablePtr& given) {
    if (!loadedRectangle()) load();
    TablePtr params = QVTable::insertDefaultKeys(given, defaults());
    // A caller's list is the list; only an absent or empty one takes the defaults.
    Value orientations = params->get("suportedOrientations");
    // Only nil and an empty list are filled in. Any other value that is not a list passes through
    // here and ends in the error below, since no names can be read from it.
    if (orientations.isNil()) {
        params->set("suportedOrientations", defaultOrientations());
    } else if (TablePtr list = orientations.tableOr(); list && list->empty()) {
        QVTable::insertDefaultKeys(list, defaultOrientations());
    }

    auto control = std::make_shared<AccelerometerControl>();
    // A parameter that is present but not a number counts as 0, not as its default.
    auto number = [&params](const char* key) { return params->get(key).numberOr(0); };
    control->xMin = number("xMin");
    control->xMax = number("xMax");
    control->yMin = number("yMin");
    control->yMax = number("yMax");
    control->xAcceleration = number("xAcceleration");
    control->yAcceleration = number("yAcceleration");
    control->xGravityOffset = number("xGravityOffset");
    control->yGravityOffset = number("yGravityOffset");
    control->xInstantOffset = number("xInstantOffset");
    control->yInstantOffset = number("yInstantOffset");
    control->xGravityMin = number("xGravityMin");
    control->xGravityMax = number("xGravityMax");
    control->yGravityMin = number("yGravityMin");
    control->yGravityMax = number("yGravityMax");
    control->xGravityScale = number("xGravityScale");
    control->yGravityScale = number("yGravityScale");
    if (TablePtr list = params->get("suportedOrientations").tableOr()) {
        for (const Value& name : list->listValues())
            if (name.isString()) control->suportedOrientations.push_back(name.asString());
    }
    if (control->suportedOrientations.empty())
        raiseError("GameControl", "addAccelerometerControl", "Suported orientations is empty!");

    // The device's orientation when the control follows it, else the first it follows.
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    const std::string current = runtime ? runtime->orientation() : std::string();
    const auto& supported = control->suportedOrientations;
    // A supported list without the device's orientation falls back to its first entry: with the
    // default list and a device in "landscapeLeft", the control starts in "portrait". The check
    // above guarantees that there is a first entry.
    control->setOrientation(std::find(supported.begin(), supported.end(), current) != supported.end()
                                ? current
                                : supported.front());
    control->initialize();
    control->calibrate();
    if (runtime) runtime->setAccelerometerInterval(params->get("frequency").numberOr(10));

    // The listeners are members of the control, so a shared pointer captured in them would keep
    // the control alive for good. The weak one lets it go, and a late event then does nothing.
    std::weak_ptr<AccelerometerControl> weak = control;
    control->accelerometer_.setListener(Value([weak](const Args& args) -> Args {
        if (auto self = weak.lock(); self && !args.empty() && args[0].isTable()) self->onAccelerate(args[0].asTable());
        return {};
    }));
    control->orientation_.setListener(Value([weak](const Args& args) -> Args {
        if (auto self = weak.lock(); self && !args.empty() && args[0].isTable())
            self->onChangeOrientation(args[0].asTable());
        return {};
    }));
    return control;
}

// Edges 0 and 320 give x = 160. Offsets and running totals are not touched.
void AccelerometerControl::initialize() {
    x = (xMax + xMin) / 2;
    y = (yMax + yMin) / 2;
}

void AccelerometerControl::calibrate() {
    // With no reading yet there is nothing to make neutral: offsets given at creation stay.
    if (!accelerometerXGravity) return;
    // One test covers all four values because getGravityForEvent stores them together. They are
    // kept before offset, sign and acceleration are applied, so calibrating twice on one reading
    // gives the same offsets: a stored 0.2 gives -0.2, and the next reading of 0.2 counts as 0.
    xGravityOffset = -*accelerometerXGravity;
    yGravityOffset = -*accelerometerYGravity;
    xInstantOffset = -*accelerometerXInstant;
    yInstantOffset = -*accelerometerYInstant;
}

void AccelerometerControl::activate() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return;
    accelerometer_.follow(*runtime);
    orientation_.follow(*runtime);
}

void AccelerometerControl::deactivate() {
    accelerometer_.stop();
    orientation_.stop();
}

// A name has to pass two tests, the control's own list and the table below. One that is listed but
// not in the table leaves the mapping as it was.
void AccelerometerControl::setOrientation(const std::string& orientation) {
    if (std::find(suportedOrientations.begin(), suportedOrientations.end(), orientation) ==
        suportedOrientations.end())
        return;
    struct Mapping {
        const char* name;
        const char* horizontal;
        const char* vertical;
        double sign;
    };
    static const Mapping mappings[] = {{"portrait", "x", "y", 1},
                                       {"portraitUpsideDown", "x", "y", -1},
                                       {"landscapeLeft", "y", "x", 1},
                                       {"landscapeRight", "y", "x", -1}};
    for (const auto& m : mappings) {
        if (orientation != m.name) continue;
        horizontalAxis = m.horizontal;
        verticalAxis = m.vertical;
        xOrientation = yOrientation = m.sign;
    }
}

void AccelerometerControl::onChangeOrientation(const TablePtr& event) {
    setOrientation(event->get("type").stringOr(""));
}

AccelerometerControl::Values AccelerometerControl::getGravityForEvent(const TablePtr& event) {
    auto read = [&event](const char* key) { return event->get(key).numberOr(0); };
    const bool horizontalIsY = horizontalAxis == "y", verticalIsX = verticalAxis == "x";
    const double hg = read(horizontalIsY ? "yGravity" : "xGravity");
    const double hi = read(horizontalIsY ? "yInstant" : "xInstant");
    const double vg = read(verticalIsX ? "xGravity" : "yGravity");
    const double vi = read(verticalIsX ? "xInstant" : "yInstant");
    accelerometerXGravity = hg;
    accelerometerXInstant = hi;
    accelerometerYGravity = vg;
    accelerometerYInstant = vi;
    return {xOrientation * xAcceleration * (hg + xGravityOffset),
            yOrientation * -yAcceleration * (vg + yGravityOffset),
            xOrientation * xAcceleration * (hi + xInstantOffset),
            yOrientation * -yAcceleration * (vi + yInstantOffset)};
}

// Works on the event's own table. The raw xGravity and yGravity have to be read before the loop
// below overwrites those keys with the control's values, and the new name keeps the dispatched
// event apart from the "accelerometer" event being handled.
void AccelerometerControl::onAccelerate(const TablePtr& event) {
    event->set("name", kAccelerometerControlEvent);
    const Values v = getGravityForEvent(event);
    xGravity = clamp(v.horizontalGravity, xGravityMin, xGravityMax);
    yGravity = clamp(v.verticalGravity, yGravityMin, yGravityMax);
    xInstant = v.horizontalInstant;
    yInstant = v.verticalInstant;
    xGravityTotal = xGravityTotal.value_or(0) + xInstant;
    yGravityTotal = yGravityTotal.value_or(0) + yInstant;
    // With edges 0 and 320, scale 2 and gravity 0.25 this is (320 + 160) / 2 = 240; gravity 0.5
    // just reaches 320. The outer clamp matters once a larger scale or wider gravity limits would
    // carry the position past an edge.
    x = clamp((xMax + xMin + xGravityScale * xGravity * (xMax - xMin)) / 2, xMin, xMax);
    y = clamp((yMax + yMin + yGravityScale * yGravity * (yMax - yMin)) / 2, yMin, yMax);
    for (const auto& [key, value] : {std::pair<const char*, double>{"x", x},
                                     {"y", y},
                                     {"xGravity", xGravity},
                                     {"yGravity", yGravity},
                                     {"xInstant", xInstant},
                                     {"yInstant", yInstant},
                                     {"xGravityTotal", *xGravityTotal},
                                     {"yGravityTotal", *yGravityTotal}})
        event->set(key, value);
    // Without a runtime the fields are still updated; only the event is not sent.
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->dispatchEvent(event);
}

} // namespace qv
