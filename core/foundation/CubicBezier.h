#pragma once
// Timing curves as animation systems define them: a cubic Bézier from (0, 0) to (1, 1) with two
// control points, read as the output y at input x.

namespace corvane {

// y at x (clamped to 0...1), solved for the curve parameter by bisection.
double cubicBezierTiming(double x, double x1, double y1, double x2, double y2);

}  // namespace corvane
