/*
 * Plane geometry for the metafile player: affine transforms that compose and invert, and paths
 * stored as two parallel lists, one of operations and one of points. A Move or Line op owns one
 * point, a Curve owns three and a Close owns none, so walking the ops in order finds each
 * segment's points. The free functions turn an ellipse's box, given in logical units, into cubic
 * curves. Each point is mapped through a transform only after it is placed on the ellipse, so a
 * rotated or sheared mapping still gives the right outline.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

// Composes as n applied after this. For example, Translation(2, 0).Then(Scale(3, 3)) gives xx = 3
// and x0 = 3 * 2 = 6, so x maps to 3x + 6.
TAffine TAffine::Then(const TAffine& n) const {
  TAffine r;
  r.xx = n.xx * xx + n.xy * yx;
  r.yx = n.yx * xx + n.yy * yx;
  r.xy = n.xx * xy + n.xy * yy;
  r.yy = n.yx * xy + n.yy * yy;
  r.x0 = n.xx * x0 + n.xy * y0 + n.x0;
  r.y0 = n.yx * x0 + n.yy * y0 + n.y0;
  return r;
}

TAffine TAffine::Inverse() const {
  const double det = Det();
  // A zero, infinite or NaN determinant returns the identity, so callers always get a usable
  // transform.
  if (det == 0 || !std::isfinite(det)) return TAffine{};
  TAffine r;
  r.xx = yy / det;
  r.xy = -xy / det;
  r.yx = -yx / det;
  r.yy = xx / det;
  r.x0 = -(r.xx * x0 + r.xy * y0);
  r.y0 = -(r.yx * x0 + r.yy * y0);
  return r;
}

void TPath::MoveTo(TPointD p) {
  fOps.push_back(TPathOp::Move);
  fPoints.push_back(p);
}

void TPath::LineTo(TPointD p) {
  // A line with no figure open starts one at its end point instead, so the ops list never begins
  // with a Line.
  if (fOps.empty()) {
    MoveTo(p);
    return;
  }
  fOps.push_back(TPathOp::Line);
  fPoints.push_back(p);
}

void TPath::CurveTo(TPointD c1, TPointD c2, TPointD end) {
  // A curve on an empty path first moves to its first control point.
  if (fOps.empty()) MoveTo(c1);
  fOps.push_back(TPathOp::Curve);
  fPoints.push_back(c1);
  fPoints.push_back(c2);
  fPoints.push_back(end);
}

void TPath::Close() {
  // Repeated closes collapse to one, and a close on an empty path is dropped.
  if (!fOps.empty() && fOps.back() != TPathOp::Close) fOps.push_back(TPathOp::Close);
}

void TPath::Append(const TPath& other) {
  fOps.insert(fOps.end(), other.fOps.begin(), other.fOps.end());
  fPoints.insert(fPoints.end(), other.fPoints.begin(), other.fPoints.end());
}

void TPath::Clear() {
  fOps.clear();
  fPoints.clear();
}

bool TPath::LastPoint(TPointD& p) const {
  if (fPoints.empty()) return false;
  p = fPoints.back();
  return true;
}

// Covers every stored point, control points included, so the box can be larger than the drawn
// curves.
bool TPath::Bounds(double& left, double& top, double& right, double& bottom) const {
  if (fPoints.empty()) return false;
  left = right = fPoints[0].x;
  top = bottom = fPoints[0].y;
  for (const TPointD& p : fPoints) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return true;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Point on the box's ellipse at angle a (y down, counterclockwise positive).
TPointD OnEllipse(double cx, double cy, double rx, double ry, double a) {
  return {cx + rx * std::cos(a), cy - ry * std::sin(a)};
}

}  // namespace

void AppendArc(TPath& path, const TAffine& t, double l, double top, double r, double b, double start, double sweep,
               bool moveTo) {
  const double cx = (l + r) / 2, cy = (top + b) / 2;
  const double rx = std::fabs(r - l) / 2, ry = std::fabs(b - top) / 2;
  // Centre and radii are computed before this check, but a non-finite angle adds nothing to the
  // path.
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  const TPointD first = t.Apply(OnEllipse(cx, cy, rx, ry, start));
  if (moveTo)
    path.MoveTo(first);
  else
    path.LineTo(first);
  // Splits the sweep into pieces of at most a quarter turn. The 1e-9 keeps a sweep of exactly pi/2
  // from rounding up to two pieces, and a zero sweep still yields one degenerate curve.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  // For a full turn, pieces = 4 and step = pi/2, so the control distance below is 4/3 * tan(pi/8),
  // about 0.552 of each radius.
  const double step = sweep / pieces;
  // Control distance of a cubic that follows a circular arc of `step`.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = start;
  for (int i = 0; i < pieces; ++i) {
    const double a1 = a + step;
    const TPointD p0 = OnEllipse(cx, cy, rx, ry, a);
    const TPointD p3 = OnEllipse(cx, cy, rx, ry, a1);
    // Derivative of (rx cos a, -ry sin a) is (-rx sin a, -ry cos a).
    const TPointD c1{p0.x - k * rx * std::sin(a), p0.y - k * ry * std::cos(a)};
    const TPointD c2{p3.x + k * rx * std::sin(a1), p3.y + k * ry * std::cos(a1)};
    // Controls are built in box coordinates and mapped afterwards; an affine map carries a cubic
    // curve onto the cubic curve of the mapped points.
    path.CurveTo(t.Apply(c1), t.Apply(c2), t.Apply(p3));
    a = a1;
  }
}

void AppendEllipse(TPath& path, const TAffine& t, double l, double top, double r, double b) {
  AppendArc(path, t, l, top, r, b, 0, 2 * kPi, true);
  path.Close();
}

// Dividing by the radii gives the same parameter that OnEllipse uses. For the box (0, 0, 4, 2),
// the point (4, 1) gives 0 and the point (2, 0) gives pi/2.
double EllipseAngle(double l, double top, double r, double b, double x, double y) {
  const double cx = (l + r) / 2, cy = (top + b) / 2;
  double rx = std::fabs(r - l) / 2, ry = std::fabs(b - top) / 2;
  // A zero radius is replaced by 1 so that the division stays finite.
  if (rx == 0) rx = 1;
  if (ry == 0) ry = 1;
  return std::atan2(-(y - cy) / ry, (x - cx) / rx);
}
