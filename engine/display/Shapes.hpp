#pragma once
// Vector shapes: rect, rounded rect, circle, line and polygon. Each has a fill (a colour, a
// two-colour gradient, a custom paint such as an image fill, or none) and a stroke (colour and
// width; width 0, the default, draws no stroke). The default fill is white.
//
// Geometry is centred on the object's origin (a rect of width w spans -w/2..w/2), so the default
// anchor 0.5, 0.5 puts the shape's centre at x, y. A polygon's vertices are moved so the centre
// of their box is at the origin; a line's points are relative to its first point, and anchors do
// not move lines.

#include "engine/display/DisplayObject.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Shape;

/// A linear two-colour gradient. orientation names where the gradient goes from initialColor
/// towards finalColor: "down" (top to bottom, the default), "up", "left", "right".
struct Gradient {
    Color initialColor;
    Color finalColor;
    std::string orientation = "down";
};

/// A fill drawn by someone else (image fills); `outline` is the shape's outline in its geometry
/// coordinates and `box` the geometry box.
class CustomPaint {
public:
    virtual ~CustomPaint() = default;
    virtual void fill(Canvas& canvas, const std::vector<Point>& outline, const Bounds& box,
                      const DrawState& state, BlendMode mode) const = 0;
    /// Fields of the paint ("fill.scaleX" and the like are reached as key "scaleX" here).
    virtual Value get(std::string_view) const { return {}; }
    virtual bool set(std::string_view, const Value&) { return false; }
};

struct Paint {
    enum class Kind { None, Solid, Gradient, Custom };
    Kind kind = Kind::Solid;
    Color color;
    Gradient gradient;
    std::shared_ptr<CustomPaint> custom;
};

/// A colour from 1 to 4 numbers 0..1: grey; grey, alpha; r, g, b; r, g, b, a. Other counts give
/// nothing.
std::optional<Color> colorFromComponents(const std::vector<double>& components);
/// The same from a Value list of numbers (or a table {r, g, b, a} / list {1, 0, 0})
std::optional<Color> colorFromValues(const Args& values);

class Shape : public DisplayObject {
public:
    std::string_view typeName() const override { return "shape"; }

    /// 1-4 numbers (see colorFromComponents); a wrong count leaves the fill as it is and gives false.
    bool setFillColor(const std::vector<double>& components);
    bool setFillColor(std::initializer_list<double> components) {
        return setFillColor(std::vector<double>(components));
    }
    void setFillColor(Color color);
    void setFillGradient(const Gradient& gradient);
    void setFillPaint(std::shared_ptr<CustomPaint> paint);
    void clearFill();
    const Paint& fill() const { return fill_; }

    bool setStrokeColor(const std::vector<double>& components);
    bool setStrokeColor(std::initializer_list<double> components) {
        return setStrokeColor(std::vector<double>(components));
    }
    void setStrokeColor(Color color) { stroke_ = color; }
    Color strokeColor() const { return stroke_; }
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double w) { strokeWidth_ = w < 0 ? 0 : w; }

    /// The outline in geometry coordinates (closed unless it is a line).
    virtual std::vector<Point> outline() const = 0;
    virtual bool closed() const { return true; }

    bool hitTestLocal(Point p) const override;
    /// Fills the outline, then strokes it. Final: the renderer reads a shape's fill to know
    /// whether it covers the whole picture (Renderer.hpp).
    void draw(Canvas& canvas, const DrawState& state) const final;

    /// Adds "strokeWidth", "fill" (a table {r, g, b, a} of a solid fill) and "stroke"; fields of
    /// a custom paint as "fill.<key>".
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

private:
    Paint fill_;
    Color stroke_;
    double strokeWidth_ = 0;
};

class Rect : public Shape {
public:
    Rect(double width, double height);
    std::string_view typeName() const override { return "rect"; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
    void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
    Bounds localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
    std::vector<Point> outline() const override;

private:
    double w_, h_;
};

class RoundedRect : public Shape {
public:
    RoundedRect(double width, double height, double cornerRadius);
    std::string_view typeName() const override { return "roundedRect"; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
    void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double r) { radius_ = r < 0 ? 0 : r; }
    Bounds localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
    std::vector<Point> outline() const override;
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

private:
    double w_, h_, radius_;
};

class Circle : public Shape {
public:
    explicit Circle(double radius);
    std::string_view typeName() const override { return "circle"; }
    double radius() const { return r_; }
    void setRadius(double r) { r_ = r < 0 ? 0 : r; }
    /// Width and height are the diameter; setting either sets the radius.
    void setWidth(double w) override { setRadius(w / 2); }
    void setHeight(double h) override { setRadius(h / 2); }
    Bounds localBounds() const override { return {-r_, -r_, r_, r_}; }
    bool hitTestLocal(Point p) const override;
    std::vector<Point> outline() const override;
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

private:
    double r_;
};

/// A polyline. The object's position is the first point; points are kept relative to it. It is
/// drawn with its stroke colour and width (default width 1); it has no fill.
class Line : public Shape {
public:
    /// Points in the parent's coordinates; the first one becomes the position.
    explicit Line(const std::vector<Point>& points);
    std::string_view typeName() const override { return "line"; }
    /// Appends points given in the parent's coordinates relative to the line's first point as
    /// created (the same frame the constructor's points are in).
    void append(const std::vector<Point>& points);
    const std::vector<Point>& points() const { return points_; }
    Bounds localBounds() const override;
    bool usesAnchor() const override { return false; }
    bool closed() const override { return false; }
    std::vector<Point> outline() const override { return points_; }
    /// Near the line (within half its width, at least 1 unit).
    bool hitTestLocal(Point p) const override;
    /// A line's width is its thickness (the stroke width), read and written; its extent is
    /// contentWidth/contentHeight.
    void setWidth(double w) override { setStrokeWidth(w); }
    double width() const override { return strokeWidth(); }

private:
    Point origin_;
    std::vector<Point> points_;
};

class Polygon : public Shape {
public:
    /// vertices: x1, y1, x2, y2, ... (an odd count drops the last number; fewer than 3 points
    /// give an empty polygon).
    explicit Polygon(const std::vector<double>& vertices);
    std::string_view typeName() const override { return "polygon"; }
    Bounds localBounds() const override;
    std::vector<Point> outline() const override { return points_; }
    /// Resizing a polygon scales its vertices.
    void setWidth(double w) override;
    void setHeight(double h) override;

private:
    std::vector<Point> points_;
};

using ShapePtr = std::shared_ptr<Shape>;
using RectPtr = std::shared_ptr<Rect>;
using RoundedRectPtr = std::shared_ptr<RoundedRect>;
using CirclePtr = std::shared_ptr<Circle>;
using LinePtr = std::shared_ptr<Line>;
using PolygonPtr = std::shared_ptr<Polygon>;

// Factories: the shape at (x, y), inserted into `parent` (nullptr: the current runtime's stage,
// when there is one).
RectPtr newRect(Group* parent, double x, double y, double width, double height);
RoundedRectPtr newRect(Group* parent, double x, double y, double width, double height,
                              double cornerRadius);
CirclePtr newCircle(Group* parent, double x, double y, double radius);
LinePtr newLine(Group* parent, const std::vector<Point>& points);
PolygonPtr newPolygon(Group* parent, double x, double y, const std::vector<double>& vertices);

} // namespace engine
