#pragma once
// The device center's sizes: the estimate of the content height from what it lists (the panel
// is set to exactly that height), the list card's height, the conflicts grid's height and the
// width of the details labels; and `DeviceCenterPanelSizer`, which coalesces height reports into
// one resize per turn of the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {
namespace platform {
class DispatchQueue;
}

namespace DeviceCenterLayout {

inline constexpr double kPanelWidth = 528;
inline constexpr double kListCardWidth = 158;
inline constexpr double kDetailsCardWidth = 324;
inline constexpr double kCardSpacing = 10;
inline constexpr double kHorizontalInset = 18;
inline constexpr double kTitlebarInset = 34;
inline constexpr double kCardsTopInset = 8;
inline constexpr double kBottomInset = 18;
inline constexpr double kListHeadingHeight = 32;
inline constexpr double kDeviceRowHeight = 48;
inline constexpr double kDeviceRowSpacing = 6;
// More rows than this scroll.
inline constexpr int kVisibleDeviceRows = 6;
inline constexpr double kMaximumPanelHeight = 485;
inline constexpr double kMinimumLabelWidth = 65;
inline constexpr double kMaximumLabelWidth = 132;

// The whole content's height in points (the panel's height).
double deviceCenterContentHeight(int deviceCount, bool hasSelection, int conflictCount);
// The rows' part of the list card: 0, a row of 48 per device with 6 between, at most six rows.
double minimumListHeight(int deviceCount);
bool listScrolls(int deviceCount);
// The conflicts grid: two names a row, 16 high with 8 between, at most four rows (88).
double driverConflictGridHeight(int conflictCount);
bool conflictGridScrolls(int conflictCount);
// The widest label rounded up to a whole point, kept within 65 to 132.
double detailLabelWidth(const std::vector<double>& measuredWidths);

}  // namespace DeviceCenterLayout

// Applies the content's height reports to the panel: any number of reports within one turn of
// the main queue resize once, to the newest height rounded up. Main thread only.
class DeviceCenterPanelSizer final {
 public:
  // `resize` receives the panel's new width and height; the panel keeps its top edge.
  using Resize = std::function<void(double width, double height)>;

  explicit DeviceCenterPanelSizer(platform::DispatchQueue& mainQueue);
  ~DeviceCenterPanelSizer();
  DeviceCenterPanelSizer(const DeviceCenterPanelSizer&) = delete;
  DeviceCenterPanelSizer& operator=(const DeviceCenterPanelSizer&) = delete;

  // The panel opened (a resize target) or closed (none: pending heights are dropped).
  void attach(Resize resize);
  void detach();
  // A height that is not above 0 (or not a number) is ignored.
  void report(double height);
  bool isScheduled() const;

 private:
  struct State;
  platform::DispatchQueue& mainQueue_;
  std::shared_ptr<State> state_;
};

}  // namespace corvane
