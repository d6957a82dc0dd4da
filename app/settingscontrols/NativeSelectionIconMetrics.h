#pragma once
// Measurements that align a small image's visible pixels with the middle of a line of text:
// the bitmap a picture is measured on (at most 64 × 40 pixels and twice its size) and the
// opaque bounds found in its alpha channel, in points with the origin at the bottom left.

#include <cstdint>
#include <optional>

namespace corvane::settings::NativeSelectionIconMetrics {

struct Bounds {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

struct BitmapPlan {
  int width = 1;
  int height = 1;
  double xScale = 1;  // bitmap pixels per point
  double yScale = 1;
};

// None for an image without positive width and height (its bounds are the zero rectangle).
std::optional<BitmapPlan> bitmapPlan(double imageWidth, double imageHeight);

// The opaque bounds (alpha of at least 64) of a bitmap drawn by `plan`, rows counted from the
// top; the whole image when no pixel is opaque.
Bounds opaqueBounds(const uint8_t* alpha, int bytesPerLine, int bytesPerPixel, const BitmapPlan& plan,
                    double imageWidth, double imageHeight);

}  // namespace corvane::settings::NativeSelectionIconMetrics
