#pragma once
// The hover hint of the settings pages' compact controls: a small label beside a control once
// the pointer has rested on it for 120 ms, gone at once when the pointer leaves or the control
// leaves the screen. This is its state; ui/controls/HoverHint draws the label. Main queue only.

#include <functional>
#include <memory>

namespace corvane {

namespace platform {
class DispatchQueue;
class WorkItem;
}  // namespace platform

enum class HoverHintPlacement { above, below };

class HoverHintState final {
 public:
  static constexpr double kShowDelay = 0.12;
  // How far the label sits from the control's top (above) or bottom (below) edge, and its look.
  static constexpr double kLabelOffset = 30;
  static constexpr double kLabelHeight = 24;
  static constexpr double kLabelMargin = 8;

  explicit HoverHintState(platform::DispatchQueue& mainQueue);
  ~HoverHintState();
  HoverHintState(const HoverHintState&) = delete;
  HoverHintState& operator=(const HoverHintState&) = delete;

  // The pointer entered (true) or left (false) the control.
  void setHovered(bool hovered);
  // The control left the screen: hidden at once, and told so even when it was not shown.
  void hide();
  bool isVisible() const { return visible_; }
  bool isHovered() const { return hovered_; }
  // Told of every change of the visibility (and of the hiding when the control leaves).
  std::function<void(bool)> onVisibilityChange;

 private:
  void setVisible(bool visible);
  void cancelPendingShow();

  platform::DispatchQueue& mainQueue_;
  bool hovered_ = false;
  bool visible_ = false;
  std::shared_ptr<platform::WorkItem> pendingShow_;
  std::shared_ptr<HoverHintState*> self_;
};

}  // namespace corvane
