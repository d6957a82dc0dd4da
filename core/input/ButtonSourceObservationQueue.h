#pragma once
// Joins system button events to the device whose HID report produced the same edge, and turns
// event timestamps into seconds of uptime.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ButtonSourceObservationQueue {
 public:
  struct Edge {
    std::string deviceID;
    bool isDown = false;
    double timestamp = 0;
    bool operator==(const Edge&) const = default;
  };

  double maximumAge = 0.16;
  int capacityPerButton = 32;

  void record(int button, bool isDown, const std::string& deviceID, double at);
  std::optional<std::string> take(int button, bool isDown, double at, const std::vector<std::string>& connectedDeviceIDs);
  void discard(int button, bool isDown, const std::string& deviceID, double at);
  void reset() { edges_.clear(); }

  const std::map<int, std::vector<Edge>>& edges() const { return edges_; }

 private:
  bool isStale(const Edge& edge, double at) const { return at - edge.timestamp > maximumAge; }

  std::map<int, std::vector<Edge>> edges_;
};

class ButtonEventClock {
 public:
  ButtonEventClock(uint32_t machTimebaseNumerator, uint32_t machTimebaseDenominator);

  double secondsPerMachTick() const { return secondsPerMachTick_; }
  // The event's time in seconds of uptime, never later than `receivedAt`.
  double uptime(uint64_t timestamp, double receivedAt) const;

 private:
  double secondsPerMachTick_;
};

}  // namespace corvane
