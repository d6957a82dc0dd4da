#pragma once
// The screen-zoom HUD's state: while the program's zoom session is active, a small panel at the
// top centre of the screen under the pointer says how the zoom ends (by hand, or in how many
// seconds). The panel is magnified by the system zoom itself, so it is drawn smaller at each
// zoom step to keep its apparent size. This controller computes what the panel shows and where;
// the ui layer draws `model()`. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "core/config/ScreenZoomSession.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {

struct ScreenZoomHUDModel {
  bool visible = false;
  // The panel's frame in global display coordinates, top-left space (points).
  Rect frame;
  double cornerRadius = 14;
  double horizontalInset = 18;
  double fontSize = 14;
  std::string text;  // also the accessibility label

  bool operator==(const ScreenZoomHUDModel&) const = default;
};

class ScreenZoomHUDController final {
 public:
  static constexpr Size basePanelSize{470, 54};
  static constexpr double baseCornerRadius = 14;
  static constexpr double baseHorizontalInset = 18;
  static constexpr double baseFontSize = 14;
  static constexpr double systemMagnificationPerStep = 0.1;
  static constexpr double countdownInterval = 0.25;
  static constexpr double topMargin = 22;

  explicit ScreenZoomHUDController(platform::Host& host);
  ~ScreenZoomHUDController();
  ScreenZoomHUDController(const ScreenZoomHUDController&) = delete;
  ScreenZoomHUDController& operator=(const ScreenZoomHUDController&) = delete;

  // A snapshot shows or updates the panel; none hides it.
  void show(std::optional<ScreenZoomSessionSnapshot> snapshot);

  Published<ScreenZoomHUDModel>& model() { return model_; }
  bool hasCountdown() const { return countdownTimer_ != nullptr; }
  // Whether a panel was ever built (the first present snapshot builds it).
  bool hasPanel() const { return hasPanel_; }

  static double scale(int64_t zoomStepCount);

 private:
  std::string labelText() const;
  // The panel is built by the ui layer from the model; this marks that it exists.
  void makeHUDPanel();
  // Size, corner radius, inset and font for the zoom step count.
  void applyHUDScale(ScreenZoomHUDModel& panel, int64_t zoomStepCount) const;
  void refreshHUDLabel(ScreenZoomHUDModel& panel) const;
  // Top centre of the visible frame of the pointer's screen, 22 points below its top.
  void positionHUDPanel(ScreenZoomHUDModel& panel) const;

  platform::Host& host_;
  Published<ScreenZoomHUDModel> model_;
  std::optional<ScreenZoomSessionSnapshot> snapshot_;
  std::unique_ptr<platform::Timer> countdownTimer_;
  bool hasPanel_ = false;
};

}  // namespace corvane
