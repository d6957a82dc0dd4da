#pragma once
// Reads the assignment card of one mouse button or of the thumb wheel: plain cards, "ONE_OF"
// selections, gesture cards (one nested card per direction) and thumb-wheel cards (one per
// turning direction). Each direction or press gets its trigger and, through the action
// translation, its action; allowed triggers that collide with nothing already added become
// mappings, everything else an issue.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/config/MouseTrigger.h"
#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane::LogiOptionsImport {

inline constexpr int64_t kMaxCards = 20'000;
inline constexpr int kMaxCardDepth = 8;

// What one decoding carries through the card reader: the one issue list and the card count.
struct DecodingState {
  std::vector<LogiOptionsImportIssue> issues;
  int64_t cardCount = 0;
};

// Both readers throw LogiOptionsImportException(tooLarge) past the card count or depth.
void readButtonCard(const Json& card, int64_t button, const std::string& profileID, std::string_view input, int depth,
                    std::vector<MouseMapping>& mappings, DecodingState& state);
void readThumbWheelCard(const Json& card, const std::string& profileID, std::string_view input,
                        std::vector<MouseMapping>& mappings, DecodingState& state);
void checkGestureInfo(const Json& card, const std::string& profileID, std::string_view input, DecodingState& state);
void addMapping(MappingAction action, const MouseTrigger& trigger, const std::string& profileID,
                std::string_view input, std::vector<MouseMapping>& mappings, DecodingState& state);

}  // namespace corvane::LogiOptionsImport
