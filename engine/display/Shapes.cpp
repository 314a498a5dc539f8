/*
 * Turns each shape into an outline of points in its own coordinates, which Shape::draw transforms
 * and hands to the canvas as a fill and then a stroke. The concrete kinds mainly supply that
 * outline and their size, so drawing and the default hit test are shared, while Circle and Line
 * bring their own hit tests. A gradient needs the outline cut into triangles, with a colour worked
 * out for each corner. Colour input goes through common helpers that reject wrong counts or types.
 * The factories at the end build a shape, place it and insert it into a parent or the stage.
 */
#include "engine/display/Shapes.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

float unit(double v) {
    // NaN is replaced first because std::clamp would pass it through: both of its comparisons
    // fail.
    return static_cast<float>(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0));
}

bool pointInPolygon(const std::vector<Point>& poly, Point p) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // Counts edges crossed by a ray going right from p; an odd count means inside. An edge
        // counts only when exactly one end has y greater than p.y, so a ray through a vertex
        // joining an upper and a lower edge counts once. Horizontal edges drop out, which keeps
        // the division below from dividing by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            double xCross = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < xCross) inside = !inside;
        }
    }
    return inside;
}

double distanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is where p projects onto the line, limited to 0..1 so that beyond an end the distance is
    // to that end point. A zero-length segment uses t = 0 and measures to a.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    double cx = a.x + t * dx - p.x, cy = a.y + t * dy - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

// The gradient's colour at a point of the box: a linear blend along the orientation.
Color gradientAt(const Gradient& g, const Bounds& box, Point p) {
    // A box with no extent along the orientation leaves t at 0, the initial colour, and an unknown
    // orientation is treated as "down". With "up", a box of y -10..10 and p.y = -5 give t = (10 +
    // 5) / 20 = 0.75.
    double t = 0;
    const std::string& o = g.orientation;
    if (o == "up")
        t = box.height() > 0 ? (box.yMax - p.y) / box.height() : 0;
    else if (o == "left")
        t = box.width() > 0 ? (box.xMax - p.x) / box.width() : 0;
    else if (o == "right")
        t = box.width() > 0 ? (p.x - box.xMin) / box.width() : 0;
    else
        t = box.height() > 0 ? (p.y - box.yMin) / box.height() : 0; // "down"
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return {mix(g.initialColor.r, g.finalColor.r), mix(g.initialColor.g, g.finalColor.g),
            mix(g.initialColor.b, g.finalColor.b), mix(g.initialColor.a, g.finalColor.a)};
}

// Shoelace sum whose sign tells the winding: with y pointing down, positive means clockwise on
// screen.
double signedArea(const std::vector<Point>& poly) {
    double a = 0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        a += (poly[j].x * poly[i].y - poly[i].x * poly[j].y);
    return a / 2;
}

// Ear clipping of a simple polygon into triangles (indices into poly).
std::vector<std::size_t> triangulate(const std::vector<Point>& poly) {
    std::vector<std::size_t> out;
    std::size_t n = poly.size();
    if (n < 3) return out;
    std::vector<std::size_t> idx(n);
    for (std::size_t i = 0; i < n; ++i)
        idx[i] = i;
    // The corner tests below read a positive cross product as convex, which holds only for the
    // winding with positive area.
    if (signedArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    auto cross = [&](std::size_t a, std::size_t b, std::size_t c) {
        return (poly[b].x - poly[a].x) * (poly[c].y - poly[a].y) -
               (poly[b].y - poly[a].y) * (poly[c].x - poly[a].x);
    };
    auto inTriangle = [&](std::size_t p, std::size_t a, std::size_t b, std::size_t c) {
        // Points on an edge count as inside, so a vertex that merely touches the candidate
        // triangle also blocks the ear.
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    std::size_t guard = 0;
    // Each pass cuts off one corner. For a rect's four points the first pass takes (3, 0, 1) and
    // leaves 1, 2, 3 for the fan at the end.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping at i =
            // 0.
            std::size_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // A reflex or straight corner cannot be an ear.
            if (cross(a, b, c) <= 0) continue;
            bool ear = true;
            for (std::size_t k : idx) {
                if (k == a || k == b || k == c) continue;
                if (inTriangle(k, a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate input: fan the rest
    }
    // Normally three indices remain and this adds the last triangle. After an early break it fans
    // all that is left from idx[0], so the outline still gets triangles.
    for (std::size_t i = 1; i + 1 < idx.size(); ++i)
        out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

std::vector<Point> arcPoints(double cx, double cy, double r, double fromDeg, double toDeg, int segments) {
    std::vector<Point> pts;
    // Both ends are included, giving segments + 1 points. Growing angles run clockwise on screen
    // because y points down.
    for (int i = 0; i <= segments; ++i) {
        double a = (fromDeg + (toDeg - fromDeg) * i / segments) * std::numbers::pi / 180.0;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

int segmentsFor(double radius, int minimum) {
    // One segment per 2 units of radius, before the limits: a radius of 20 gives 10.
    return std::clamp(static_cast<int>(std::ceil(radius / 2)), minimum, 64);
}

} // namespace

std::optional<Color> colorFromComponents(const std::vector<double>& c) {
    switch (c.size()) {
    case 1:
        return Color{unit(c[0]), unit(c[0]), unit(c[0]), 1};
    case 2:
        return Color{unit(c[0]), unit(c[0]), unit(c[0]), unit(c[1])};
    case 3:
        return Color{unit(c[0]), unit(c[1]), unit(c[2]), 1};
    case 4:
        return Color{unit(c[0]), unit(c[1]), unit(c[2]), unit(c[3])};
    default:
        return std::nullopt;
    }
}

std::optional<Color> colorFromValues(const Args& values) {
    std::vector<double> numbers;
    // A lone table is either a list or a set of named fields. An empty one has length 0, takes the
    // named branch and fails there for lack of r, g and b. A lone number skips this block and
    // becomes a grey.
    if (values.size() == 1 && values[0].isTable()) {
        const TablePtr& t = values[0].asTable();
        if (t->length() > 0) {
            for (const Value& v : t->listValues()) {
                if (!v.isNumber()) return std::nullopt;
                numbers.push_back(v.asNumber());
            }
        } else {
            if (!t->get("r").isNumber() || !t->get("g").isNumber() || !t->get("b").isNumber())
                return std::nullopt;
            numbers = {t->get("r").asNumber(), t->get("g").asNumber(), t->get("b").asNumber(),
                       t->get("a").numberOr(1)};
        }
        return colorFromComponents(numbers);
    }
    for (const Value& v : values) {
        if (!v.isNumber()) return std::nullopt;
        numbers.push_back(v.asNumber());
    }
    return colorFromComponents(numbers);
}

// --- Shape ----------------------------------------------------------------------------------

bool Shape::setFillColor(const std::vector<double>& components) {
    auto c = colorFromComponents(components);
    if (!c) return false;
    setFillColor(*c);
    return true;
}

void Shape::setFillColor(Color color) {
    // Starting from a fresh Paint drops an earlier custom paint. get() and set() route "fill."
    // keys by whether fill_.custom is set, not by kind, so a leftover one would go on answering.
    fill_ = Paint{};
    fill_.kind = Paint::Kind::Solid;
    fill_.color = color;
}

void Shape::setFillGradient(const Gradient& gradient) {
    fill_ = Paint{};
    fill_.kind = Paint::Kind::Gradient;
    fill_.gradient = gradient;
}

void Shape::setFillPaint(std::shared_ptr<CustomPaint> paint) {
    // Keeps the rule that Kind::Custom comes with a non-null pointer, which draw() dereferences
    // without a check.
    if (!paint) {
        clearFill();
        return;
    }
    fill_ = Paint{};
    fill_.kind = Paint::Kind::Custom;
    fill_.custom = std::move(paint);
}

void Shape::clearFill() {
    fill_ = Paint{};
    fill_.kind = Paint::Kind::None;
}

bool Shape::setStrokeColor(const std::vector<double>& components) {
    auto c = colorFromComponents(components);
    if (!c) return false;
    stroke_ = *c;
    return true;
}

bool Shape::hitTestLocal(Point p) const {
    // The fill is not consulted, so a shape without one can still be hit anywhere inside its
    // outline.
    auto poly = outline();
    if (poly.size() < 3) return DisplayObject::hitTestLocal(p);
    return pointInPolygon(poly, p);
}

void Shape::draw(Canvas& canvas, const DrawState& state) const {
    std::vector<Point> local = outline();
    if (local.empty()) return;
    // pts keeps the order of local, so one index from triangulate() serves both: local for
    // geometry, pts for the canvas.
    std::vector<Point> pts;
    pts.reserve(local.size());
    for (const Point& p : local)
        pts.push_back(state.transform.apply(p));
    auto withAlpha = [&](Color c) {
        c.a = static_cast<float>(c.a * state.alpha);
        return c;
    };
    if (closed() && pts.size() >= 3) {
        switch (fill_.kind) {
        case Paint::Kind::Solid:
            if (fill_.color.a > 0) canvas.fillPolygon(pts, withAlpha(fill_.color), blendMode());
            break;
        case Paint::Kind::Gradient: {
            // Colours are worked out in the untransformed box, so the gradient turns and scales
            // with the shape instead of staying aligned to the screen.
            Bounds box = localBounds();
            std::vector<Point> tri;
            std::vector<Color> colors;
            for (std::size_t i : triangulate(local)) {
                tri.push_back(pts[i]);
                colors.push_back(withAlpha(gradientAt(fill_.gradient, box, local[i])));
            }
            if (!tri.empty()) canvas.fillTriangles(tri, colors, blendMode());
            break;
        }
        case Paint::Kind::Custom:
            // A custom paint gets the untransformed outline together with the state, unlike the
            // canvas calls here, which take transformed points.
            fill_.custom->fill(canvas, local, localBounds(), state, blendMode());
            break;
        case Paint::Kind::None:
            break;
        }
    }
    if (strokeWidth_ > 0 && stroke_.a > 0 && pts.size() >= 2) {
        // The stroke has one width, so an uneven scale is averaged as the root of the area factor:
        // scaling by 4 and 1 gives sqrt(4) = 2. The absolute value covers mirrored transforms.
        double scale = std::sqrt(std::abs(state.transform.determinant()));
        canvas.strokePolyline(pts, closed(), strokeWidth_ * scale, withAlpha(stroke_), blendMode());
    }
}

namespace {
Value colorTable(Color c) {
    return Table::of({{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
}
} // namespace

Value Shape::get(std::string_view key) const {
    if (key == "strokeWidth") return strokeWidth_;
    // Only a solid fill has a single colour to report; the other kinds give an empty Value.
    if (key == "fill") return fill_.kind == Paint::Kind::Solid ? colorTable(fill_.color) : Value();
    if (key == "stroke") return colorTable(stroke_);
    if (key.starts_with("fill.") && fill_.custom) return fill_.custom->get(key.substr(5));
    return DisplayObject::get(key);
}

bool Shape::set(std::string_view key, const Value& value) {
    if (key == "strokeWidth") {
        if (!value.isNumber()) return false;
        setStrokeWidth(value.asNumber());
        return true;
    }
    if (key == "fill" || key == "stroke") {
        // Converted before anything is assigned, so a bad value leaves the old colour in place.
        auto c = colorFromValues({value});
        if (!c) return false;
        if (key == "fill")
            setFillColor(*c);
        else
            stroke_ = *c;
        return true;
    }
    if (key.starts_with("fill.") && fill_.custom) return fill_.custom->set(key.substr(5), value);
    return DisplayObject::set(key, value);
}

// --- Kinds ----------------------------------------------------------------------------------

Rect::Rect(double width, double height) : w_(std::max(0.0, width)), h_(std::max(0.0, height)) {}

std::vector<Point> Rect::outline() const {
    return {{-w_ / 2, -h_ / 2}, {w_ / 2, -h_ / 2}, {w_ / 2, h_ / 2}, {-w_ / 2, h_ / 2}};
}

// With 0.0 as the first argument, std::max also turns NaN into 0, because the comparison fails and
// the first argument is returned.
RoundedRect::RoundedRect(double width, double height, double cornerRadius)
    : w_(std::max(0.0, width)), h_(std::max(0.0, height)), radius_(std::max(0.0, cornerRadius)) {}

std::vector<Point> RoundedRect::outline() const {
    // Limited only here, not in radius_: a 100 x 20 rect with radius 30 is drawn with 10, and
    // regains more of its rounding when made taller.
    double r = std::min({radius_, w_ / 2, h_ / 2});
    double x0 = -w_ / 2, y0 = -h_ / 2, x1 = w_ / 2, y1 = h_ / 2;
    if (r <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    int seg = segmentsFor(r, 6);
    std::vector<Point> pts;
    auto add = [&](std::vector<Point> arc) { pts.insert(pts.end(), arc.begin(), arc.end()); };
    // Each arc from where one straight edge ends to where the next begins; those points are
    // set exactly, so the straight edges stay exactly upright (the renderer fills the middle
    // between them as rectangles).
    auto corner = [&](double cx, double cy, double from, Point first, Point last) {
        std::vector<Point> a = arcPoints(cx, cy, r, from, from + 90, seg);
        a.front() = first;
        a.back() = last;
        add(std::move(a));
    };
    // The corners go clockwise from the top right, and the straight edges are simply the gaps
    // between one arc's last point and the next arc's first. Changing the order would make the
    // outline cross itself.
    corner(x1 - r, y0 + r, -90, {x1 - r, y0}, {x1, y0 + r});
    corner(x1 - r, y1 - r, 0, {x1, y1 - r}, {x1 - r, y1});
    corner(x0 + r, y1 - r, 90, {x0 + r, y1}, {x0, y1 - r});
    corner(x0 + r, y0 + r, 180, {x0, y0 + r}, {x0 + r, y0});
    return pts;
}

Value RoundedRect::get(std::string_view key) const {
    if (key == "cornerRadius") return radius_;
    return Shape::get(key);
}

bool RoundedRect::set(std::string_view key, const Value& value) {
    if (key == "cornerRadius") {
        if (!value.isNumber()) return false;
        setCornerRadius(value.asNumber());
        return true;
    }
    return Shape::set(key, value);
}

Circle::Circle(double radius) : r_(std::max(0.0, radius)) {}

bool Circle::hitTestLocal(Point p) const {
    // Tests the true circle instead of the polygon that is drawn; the rim counts as inside.
    return p.x * p.x + p.y * p.y <= r_ * r_;
}

std::vector<Point> Circle::outline() const {
    // An empty outline makes draw() return at once.
    if (r_ <= 0) return {};
    // Passing four times the radius gives 2 segments per unit, between 24 and 64: radius 5 gets
    // 24, radius 20 gets 40, and from 32 on it stays at 64.
    int seg = segmentsFor(r_ * 4, 24);
    auto pts = arcPoints(0, 0, r_, 0, 360, seg);
    pts.pop_back(); // the last point repeats the first
    return pts;
}

Value Circle::get(std::string_view key) const {
    if (key == "radius") return r_;
    if (key == "path") return Table::of({{"radius", r_}});
    return Shape::get(key);
}

bool Circle::set(std::string_view key, const Value& value) {
    if (key == "radius") {
        if (!value.isNumber()) return false;
        setRadius(value.asNumber());
        return true;
    }
    return Shape::set(key, value);
}

Line::Line(const std::vector<Point>& points) {
    // Shape's default width of 0 would leave a new line undrawn.
    setStrokeWidth(1);
    clearFill();
    if (!points.empty()) {
        // Must be set before append(), which subtracts it. Points (10, 10) and (30, 10) give
        // position (10, 10) and stored points (0, 0) and (20, 0). With no points, the origin and
        // position keep their defaults.
        origin_ = points.front();
        setPosition(origin_.x, origin_.y);
    }
    append(points);
}

void Line::append(const std::vector<Point>& points) {
    for (const Point& p : points)
        points_.push_back({p.x - origin_.x, p.y - origin_.y});
}

Bounds Line::localBounds() const {
    // Covers the points alone; the stroke's thickness is not added.
    Bounds b;
    for (const Point& p : points_)
        b.include(p);
    return b;
}

bool Line::hitTestLocal(Point p) const {
    // The floor of 1 unit keeps thin lines easy to hit, while a width of 6 reaches 3 to each side.
    // A line with fewer than two points has no segment and is not hit.
    double reach = std::max(strokeWidth() / 2, 1.0);
    for (std::size_t i = 1; i < points_.size(); ++i) {
        if (distanceToSegment(p, points_[i - 1], points_[i]) <= reach) return true;
    }
    return false;
}

Polygon::Polygon(const std::vector<double>& vertices) {
    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2)
        points_.push_back({vertices[i], vertices[i + 1]});
    // An empty point list serves as the state for unusable input: the outline is then empty and
    // draw() does nothing.
    if (points_.size() < 3) {
        points_.clear();
        return;
    }
    Bounds b;
    for (const Point& p : points_)
        b.include(p);
    // This is the middle of the bounding box, not the centre of mass: (0, 0), (10, 0), (10, 20)
    // has centre (5, 10) and becomes (-5, -10), (5, -10), (5, 10).
    Point c = b.center();
    for (Point& p : points_)
        p = {p.x - c.x, p.y - c.y};
}

Bounds Polygon::localBounds() const {
    Bounds b;
    for (const Point& p : points_)
        b.include(p);
    return b;
}

void Polygon::setWidth(double w) {
    double own = localBounds().width();
    // A polygon without width has nothing to scale and would divide by zero. Setting 0 flattens
    // the points to x = 0, after which later widths are ignored here.
    if (own <= 0 || !std::isfinite(w) || w < 0) return;
    // Scaling about the origin keeps the box centred there, so the position needs no change.
    for (Point& p : points_)
        p.x *= w / own;
}

void Polygon::setHeight(double h) {
    double own = localBounds().height();
    if (own <= 0 || !std::isfinite(h) || h < 0) return;
    for (Point& p : points_)
        p.y *= h / own;
}

// --- Factories ------------------------------------------------------------------------------

RectPtr newRect(Group* parent, double x, double y, double width, double height) {
    auto r = std::make_shared<Rect>(width, height);
    r->setPosition(x, y);
    insertIntoParentOrStage(parent, r);
    return r;
}

RoundedRectPtr newRect(Group* parent, double x, double y, double width, double height,
                              double cornerRadius) {
    // A cornerRadius of 0 still makes a RoundedRect, so the corners can be rounded later through
    // its "cornerRadius" key.
    auto r = std::make_shared<RoundedRect>(width, height, cornerRadius);
    r->setPosition(x, y);
    insertIntoParentOrStage(parent, r);
    return r;
}

CirclePtr newCircle(Group* parent, double x, double y, double radius) {
    auto c = std::make_shared<Circle>(radius);
    c->setPosition(x, y);
    insertIntoParentOrStage(parent, c);
    return c;
}

LinePtr newLine(Group* parent, const std::vector<Point>& points) {
    // No setPosition() here: the Line constructor has already taken its position from the first
    // point.
    auto l = std::make_shared<Line>(points);
    insertIntoParentOrStage(parent, l);
    return l;
}

PolygonPtr newPolygon(Group* parent, double x, double y, const std::vector<double>& vertices) {
    auto p = std::make_shared<Polygon>(vertices);
    // The vertices give only the form, since the constructor recentres them: shifting them all by
    // the same amount yields the same polygon at x, y.
    p->setPosition(x, y);
    insertIntoParentOrStage(parent, p);
    return p;
}

} // namespace engine
