#include "app/dashboard/DeviceCenterLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Dispatch.h"

namespace corvane {
namespace DeviceCenterLayout {

double deviceCenterContentHeight(int deviceCount, bool hasSelection, int conflictCount) {
  // The list card: its rows under the heading, or the empty card.
  const double list = deviceCount >= 1 ? minimumListHeight(deviceCount) + 34.5 + 10.5 : 45;
  double estimate = std::max(160.0, list);
  if (hasSelection) {
    double details = 260.5 + 18 + 10.5;
    if (conflictCount > 0) {
      const int rows = std::min((conflictCount + 1) / 2, 4);
      details = 260.5 + 30 + (16.0 * rows + 8.0 * (rows - 1)) + 36 + 10.5;
    }
    estimate = std::max(list, details);
  }
  return std::min(estimate + kTitlebarInset + kCardsTopInset + kBottomInset, kMaximumPanelHeight);
}

double minimumListHeight(int deviceCount) {
  if (deviceCount <= 0) return 0;
  const int n = std::min(deviceCount, kVisibleDeviceRows);
  return (n - 1) * kDeviceRowSpacing + n * kDeviceRowHeight;
}

bool listScrolls(int deviceCount) { return deviceCount > kVisibleDeviceRows; }

double driverConflictGridHeight(int conflictCount) {
  if (conflictCount <= 0) return 0;
  const int rows = (conflictCount + 1) / 2;
  if (rows > 4) return 88;
  return 16.0 * rows + 8.0 * (rows - 1);
}

bool conflictGridScrolls(int conflictCount) { return (conflictCount + 1) / 2 >= 5; }

double detailLabelWidth(const std::vector<double>& measuredWidths) {
  double widest = 0;
  for (double w : measuredWidths) {
    if (std::isfinite(w)) widest = std::max(widest, w);
  }
  return std::clamp(std::ceil(widest), kMinimumLabelWidth, kMaximumLabelWidth);
}

}  // namespace DeviceCenterLayout

struct DeviceCenterPanelSizer::State {
  Resize resize;
  std::optional<double> pendingHeight;
  bool resizeIsScheduled = false;
  std::optional<std::pair<double, double>> lastSize;
};

DeviceCenterPanelSizer::DeviceCenterPanelSizer(platform::DispatchQueue& mainQueue)
    : mainQueue_(mainQueue), state_(std::make_shared<State>()) {}

DeviceCenterPanelSizer::~DeviceCenterPanelSizer() = default;

void DeviceCenterPanelSizer::attach(Resize resize) {
  state_->resize = std::move(resize);
  state_->lastSize.reset();
}

void DeviceCenterPanelSizer::detach() {
  state_->resize = nullptr;
  state_->pendingHeight.reset();
  state_->resizeIsScheduled = false;
  state_->lastSize.reset();
}

void DeviceCenterPanelSizer::report(double height) {
  if (!(height > 0)) return;
  state_->pendingHeight = height;
  if (state_->resizeIsScheduled) return;
  state_->resizeIsScheduled = true;
  std::weak_ptr<State> weak = state_;
  mainQueue_.async([weak] {
    const auto state = weak.lock();
    if (!state) return;
    state->resizeIsScheduled = false;
    const auto height = state->pendingHeight;
    state->pendingHeight.reset();
    if (!height || !state->resize) return;
    const std::pair<double, double> size{DeviceCenterLayout::kPanelWidth, std::ceil(*height)};
    // A panel already at the size is not touched.
    if (state->lastSize == size) return;
    state->lastSize = size;
    const Resize resize = state->resize;
    resize(size.first, size.second);
  });
}

bool DeviceCenterPanelSizer::isScheduled() const { return state_->resizeIsScheduled; }

}  // namespace corvane
