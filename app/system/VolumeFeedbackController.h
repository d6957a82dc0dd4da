#pragma once
// The program's own volume HUD, shown when it changed the output volume itself: a level bar
// with a speaker symbol near the top of the screen under the pointer, hidden 1.35 s after the
// last step. The action executor calls `show`; this controller computes what the panel shows
// and where, and the ui layer draws `model()`. Main thread only.

#include <memory>
#include <string>

#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {

struct VolumeHUDModel {
  bool visible = false;
  // Global display coordinates, top-left space (points); 290 × 64.
  Rect frame;
  double level = 0;           // 0…1, the filled fraction of the bar
  std::string deviceName;     // the bar's accessibility label
  std::string percentText;    // its accessibility value, "56%"
  std::string speakerSymbol;  // "speaker.slash.fill", "speaker.wave.1", "speaker.wave.2", "speaker.wave.3"

  bool operator==(const VolumeHUDModel&) const = default;
};

class VolumeFeedbackController {
 public:
  static constexpr Size panelSize{290, 64};
  static constexpr double topMargin = 20;
  static constexpr double dismissalDelay = 1.35;

  explicit VolumeFeedbackController(platform::Host& host);
  ~VolumeFeedbackController();
  VolumeFeedbackController(const VolumeFeedbackController&) = delete;
  VolumeFeedbackController& operator=(const VolumeFeedbackController&) = delete;

  void show(const std::string& deviceName, float level);
  Published<VolumeHUDModel>& model() { return model_; }

  static std::string speakerSymbol(double level);
  static std::string percentText(double level);

 private:
  platform::Host& host_;
  Published<VolumeHUDModel> model_;
  std::shared_ptr<platform::WorkItem> dismissal_;
};

}  // namespace corvane
