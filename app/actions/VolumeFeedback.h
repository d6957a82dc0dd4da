#pragma once
// The volume panel's model: what the HUD shows after a volume step the program made itself.
// The system-controls area draws it; here it is published and hidden 1.35 s after the last step.

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"
#include "platform/Dispatch.h"

namespace corvane {

struct VolumeHUDModel {
  std::string deviceName;  // the level bar's accessibility label; empty without a name
  double level = 0;        // 0...1
  std::string percentText;  // "56%"
  std::string speakerSymbol;  // the trailing speaker symbol, by level
  int64_t showCount = 0;      // increases with every step shown, so a repeated level is news too
  // Where the 290 × 64 panel's origin goes (bottom-left space): centred on the visible frame
  // of the screen under the pointer, its top 20 points below the top; none keeps the last place.
  std::optional<Point> panelOrigin;
  bool operator==(const VolumeHUDModel&) const = default;

  static std::string symbolForLevel(double level);
  static std::string percentForLevel(double level);
};

// Main thread only.
class VolumeFeedbackController final {
 public:
  static constexpr double kDismissDelay = 1.35;

  explicit VolumeFeedbackController(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}
  ~VolumeFeedbackController();
  VolumeFeedbackController(const VolumeFeedbackController&) = delete;
  VolumeFeedbackController& operator=(const VolumeFeedbackController&) = delete;

  void show(const std::string& deviceName, float level, std::optional<Point> panelOrigin = std::nullopt);
  static constexpr double kPanelWidth = 290;
  static constexpr double kPanelHeight = 64;
  static constexpr double kPanelTopInset = 20;
  void dismiss();
  // None while hidden.
  const Published<std::optional<VolumeHUDModel>>& model() const { return model_; }
  Published<std::optional<VolumeHUDModel>>& model() { return model_; }  // to subscribe

 private:
  platform::DispatchQueue& mainQueue_;
  Published<std::optional<VolumeHUDModel>> model_{std::nullopt};
  std::shared_ptr<platform::WorkItem> dismissalWorkItem_;
  int64_t shows_ = 0;
};

}  // namespace corvane
