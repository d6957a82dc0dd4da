#pragma once
// The decisions behind placement previews: which frames may be shown, how many preview windows
// exist (they are only ever added and reused), and when a preview glides, jumps or is left
// alone. The windows themselves sit behind `PlacementPreviewWindow`, so this runs without a
// display; the Qt panel implements it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/foundation/Geometry.h"

namespace corvane::panels {

class PlacementPreviewWindow {
 public:
  virtual ~PlacementPreviewWindow() = default;
  virtual bool isVisible() const = 0;
  virtual Rect currentFrame() const = 0;
  virtual void setBorderWidth(double width) = 0;
  // Glide over `duration` seconds (0 jumps); a new call replaces a running glide.
  virtual void animateFrame(const Rect& frame, double duration) = 0;
  // Stops a running glide where it is.
  virtual void stopAnimation() = 0;
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  virtual void close() = 0;
};

inline constexpr double kPlacementPreviewGlide = 0.25;
// The glide's timing: the cubic Bézier with control points (0.22, 1) and (0.47, 1).
double placementPreviewGlideProgress(double linear);
inline constexpr double kPlacementPreviewDefaultBorder = 4;
inline constexpr double kPlacementPreviewInset = 3;

// Wider and taller than 8 points, every component finite.
bool isUsablePreviewFrame(const Rect& frame);
// Limited to 0...10; 4 for a width that is not a number.
double clampedPreviewBorderWidth(double width);

class WindowPlacementPreview {
 public:
  WindowPlacementPreview(std::unique_ptr<PlacementPreviewWindow> window, std::function<bool()> reduceMotion);

  void show(const Rect& frame, double borderWidth);
  void hide();
  void close();

  const std::optional<Rect>& destination() const { return destination_; }
  double borderWidth() const { return borderWidth_; }
  PlacementPreviewWindow& window() { return *window_; }

 private:
  std::unique_ptr<PlacementPreviewWindow> window_;
  std::function<bool()> reduceMotion_;
  std::optional<Rect> destination_;
  double borderWidth_ = kPlacementPreviewDefaultBorder;
};

class WindowPlacementPreviews {
 public:
  using WindowFactory = std::function<std::unique_ptr<PlacementPreviewWindow>()>;
  WindowPlacementPreviews(WindowFactory makeWindow, std::function<bool()> reduceMotion);
  // Closes every preview.
  ~WindowPlacementPreviews();
  WindowPlacementPreviews(const WindowPlacementPreviews&) = delete;
  WindowPlacementPreviews& operator=(const WindowPlacementPreviews&) = delete;

  // One preview per frame; an empty list, or any unusable frame, hides them all.
  void show(const std::vector<Rect>& frames, double borderWidth);

  size_t count() const { return previews_.size(); }
  WindowPlacementPreview& preview(size_t index) { return *previews_[index]; }

 private:
  WindowFactory makeWindow_;
  std::function<bool()> reduceMotion_;
  std::vector<std::unique_ptr<WindowPlacementPreview>> previews_;
};

}  // namespace corvane::panels
