#pragma once
// Recorded report sequences for the controls tests: JSON files under fixtures/ with a device,
// and steps of timed reports ("t", "endpoint", "reportID", "bytes" as spaced hex) or actions,
// each with what the test expects of that step.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/controls/RawHIDObservation.h"
#include "core/foundation/Json.h"
#include "tests/support/SourceDir.h"

namespace corvane::testing {

inline Json loadFixture(const std::string& name) {
  std::ifstream file(std::string(CORVANE_SOURCE_DIR) + "/tests/core/controls/fixtures/" + name);
  if (!file) throw std::runtime_error("missing fixture " + name);
  std::stringstream text;
  text << file.rdbuf();
  return parseJson(text.str());
}

inline std::vector<uint8_t> hexBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
  return bytes;
}

inline RawHIDObservation observation(const std::string& device, const std::string& endpoint, int64_t reportID,
                                     const std::string& hex, double t) {
  return RawHIDObservation{Uuid::random(), LogicalDeviceID(device), HIDEndpointID(endpoint), reportID,
                           hexBytes(hex), t};
}

// A report step of a fixture; the step's own "device" overrides the fixture's.
inline RawHIDObservation observationOf(const Json& step, const std::string& device) {
  return observation(step.value("device", device), step.at("endpoint").get<std::string>(),
                     step.at("reportID").get<int64_t>(), step.at("bytes").get<std::string>(),
                     step.at("t").get<double>());
}

}  // namespace corvane::testing
