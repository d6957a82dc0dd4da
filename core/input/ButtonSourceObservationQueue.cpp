#include "core/input/ButtonSourceObservationQueue.h"

#include <algorithm>
#include <cmath>

namespace corvane {

void ButtonSourceObservationQueue::record(int button, bool isDown, const std::string& deviceID, double at) {
  if (button < 1 || button > 32 || deviceID.empty() || !std::isfinite(at)) return;
  std::vector<Edge>& list = edges_[button];
  std::erase_if(list, [&](const Edge& e) { return isStale(e, at); });
  size_t capacity = static_cast<size_t>(std::max(capacityPerButton, 1));
  if (list.size() >= capacity) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - capacity + 1));
  list.push_back(Edge{deviceID, isDown, at});
}

std::optional<std::string> ButtonSourceObservationQueue::take(int button, bool isDown, double at,
                                                              const std::vector<std::string>& connectedDeviceIDs) {
  if (!std::isfinite(at)) return std::nullopt;
  auto it = edges_.find(button);
  if (it == edges_.end()) return std::nullopt;
  std::vector<Edge>& list = it->second;
  std::erase_if(list, [&](const Edge& e) {
    return isStale(e, at) ||
           std::find(connectedDeviceIDs.begin(), connectedDeviceIDs.end(), e.deviceID) == connectedDeviceIDs.end();
  });
  std::optional<std::string> result;
  for (auto e = list.begin(); e != list.end(); ++e) {
    if (e->isDown == isDown && e->timestamp <= at) {
      result = std::move(e->deviceID);
      list.erase(e);
      break;
    }
  }
  if (list.empty()) edges_.erase(it);
  return result;
}

void ButtonSourceObservationQueue::discard(int button, bool isDown, const std::string& deviceID, double at) {
  auto it = edges_.find(button);
  if (it == edges_.end()) return;
  std::vector<Edge>& list = it->second;
  for (auto e = list.begin(); e != list.end(); ++e) {
    if (e->isDown == isDown && e->deviceID == deviceID && e->timestamp == at) {
      list.erase(e);
      break;
    }
  }
  if (list.empty()) edges_.erase(it);
}

ButtonEventClock::ButtonEventClock(uint32_t numerator, uint32_t denominator)
    : secondsPerMachTick_(numerator == 0 || denominator == 0
                              ? 1e-9
                              : static_cast<double>(numerator) / static_cast<double>(denominator) / 1e9) {}

double ButtonEventClock::uptime(uint64_t timestamp, double now) const {
  if (!std::isfinite(now) || now < 0) return 0;
  if (timestamp == 0) return now;
  double nanoseconds = static_cast<double>(timestamp) / 1e9;
  double ticks = static_cast<double>(timestamp) * secondsPerMachTick_;
  double chosen = std::abs(ticks - now) < std::abs(nanoseconds - now) ? ticks : nanoseconds;
  return chosen > now ? now : chosen;
}

}  // namespace corvane
