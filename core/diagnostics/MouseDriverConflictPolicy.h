#pragma once
// Recognises other mouse drivers and input utilities running beside this program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::MouseDriverConflictPolicy {

struct RunningApplication {
  std::optional<std::string> bundleIdentifier;
  std::optional<std::string> localizedName;
  std::optional<std::string> executableName;
  int32_t processIdentifier = 0;

  bool operator==(const RunningApplication&) const = default;
};

struct Conflict {
  std::string id;
  std::string name;
  std::vector<std::string> bundleIdentifiers;  // distinct, as given, sorted
  std::vector<int32_t> processIdentifiers;     // distinct, sorted

  bool operator==(const Conflict&) const = default;
};

// One conflict per utility of the fixed table that has a matching process, in table order.
std::vector<Conflict> conflicts(const std::vector<RunningApplication>& applications);

}  // namespace corvane::MouseDriverConflictPolicy
