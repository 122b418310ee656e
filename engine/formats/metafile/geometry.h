// Plane geometry of the metafile player: points, affine transforms and the
// device-space paths that the drawing back end fills and strokes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPointD {
  double x = 0, y = 0;
};

// x' = xx * x + xy * y + x0;  y' = yx * x + yy * y + y0
struct TAffine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  TPointD Apply(TPointD p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
  TPointD ApplyLinear(TPointD p) const { return {xx * p.x + xy * p.y, yx * p.x + yy * p.y}; }
  double Det() const { return xx * yy - xy * yx; }
  // This transform followed by `next`.
  TAffine Then(const TAffine& next) const;
  // Inverse; identity when the transform is singular.
  TAffine Inverse() const;
  static TAffine Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static TAffine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

enum class TPathOp : std::uint8_t { Move, Line, Curve, Close };

// A path in device coordinates. Curve takes three points (two controls and
// the end point).
class TPath {
 public:
  void MoveTo(TPointD p);
  void LineTo(TPointD p);
  void CurveTo(TPointD c1, TPointD c2, TPointD end);
  void Close();
  void Append(const TPath& other);
  void Clear();
  bool Empty() const { return fOps.empty(); }
  std::size_t PointCount() const { return fPoints.size(); }
  const std::vector<TPathOp>& Ops() const { return fOps; }
  const std::vector<TPointD>& Points() const { return fPoints; }
  // The last point added (start of the next segment); false when none.
  bool LastPoint(TPointD& p) const;
  // Bounding box of all points; false when empty.
  bool Bounds(double& left, double& top, double& right, double& bottom) const;

 private:
  std::vector<TPathOp> fOps;
  std::vector<TPointD> fPoints;
};

// Appends the outline of the ellipse inscribed in the box (l, t, r, b),
// given in logical coordinates and mapped through `t`, as four curves.
void AppendEllipse(TPath& path, const TAffine& t, double l, double top, double r, double b);
// Appends the elliptic arc of that box from the angle `start` sweeping
// `sweep` radians (positive: counterclockwise in the box's coordinates, whose
// y axis points down), as curves of at most a quarter turn. With `moveTo`
// the arc starts a new figure, otherwise it is joined by a line.
void AppendArc(TPath& path, const TAffine& t, double l, double top, double r, double b, double start, double sweep,
               bool moveTo);
// Angle of the point (x, y) seen from the centre of the box, in the box's
// coordinates scaled to a circle (y down, counterclockwise positive).
double EllipseAngle(double l, double top, double r, double b, double x, double y);
