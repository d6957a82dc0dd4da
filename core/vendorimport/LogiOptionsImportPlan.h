#pragma once
// The planned merge of imported vendor profiles into a configuration: the configuration as it
// would be afterwards and one row per imported mapping saying what happens to it and why. Pure;
// recomputed for every change of the user's choices. The plan remembers the configuration it was
// made from so the store can refuse it once that configuration has changed.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/MouseMapping.h"
#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane {

struct LogiOptionsImportPlan {
  // importedIntoDisabledProfile: an enabled vendor profile's mapping added to (or replacing one
  // in) the configuration's disabled profile for the same application; written like add or
  // replace, but it fires only once the user enables that profile.
  enum class State { add, replace, conflict, unchanged, unselected, unsupported, importedIntoDisabledProfile };

  struct Row {
    std::string id;  // profile id "|" upper-case mapping id
    std::string profileID;
    MouseMapping mapping;  // as it came from the report
    State state = State::add;
    std::optional<std::string> reasonKey;  // only for unsupported

    bool operator==(const Row&) const = default;
  };

  CorvaneConfiguration original;
  CorvaneConfiguration configuration;
  std::vector<Row> rows;

  // Rows whose mapping the plan writes: add, replace and importedIntoDisabledProfile.
  int64_t importedCount() const;
  // Of those, the rows in state importedIntoDisabledProfile.
  int64_t importedIntoDisabledProfileCount() const;
  // Rows in state conflict or unchanged.
  int64_t retainedCount() const;
  int64_t unsupportedCount() const;

  bool operator==(const LogiOptionsImportPlan&) const = default;
};

template <>
struct EnumTraits<LogiOptionsImportPlan::State> {
  using S = LogiOptionsImportPlan::State;
  static constexpr std::string_view typeName = "LogiOptionsImportPlan.State";
  static constexpr std::array table{std::pair{S::add, std::string_view("add")},
                                    std::pair{S::replace, std::string_view("replace")},
                                    std::pair{S::conflict, std::string_view("conflict")},
                                    std::pair{S::unchanged, std::string_view("unchanged")},
                                    std::pair{S::unselected, std::string_view("unselected")},
                                    std::pair{S::unsupported, std::string_view("unsupported")},
                                    std::pair{S::importedIntoDisabledProfile,
                                              std::string_view("importedIntoDisabledProfile")}};
};

namespace LogiOptionsImportMerge {

inline constexpr std::string_view kReasonUnsupportedAction = "logi.import.reason.unsupportedAction";
inline constexpr std::string_view kReasonUnknownApplication = "logi.import.reason.unknownApplication";
inline constexpr std::string_view kReasonDisabledProfile = "logi.import.disabledProfile";
inline constexpr std::string_view kReasonDuplicateTrigger = "logi.import.reason.duplicateTrigger";
inline constexpr std::string_view kReasonBroadConflict = "logi.import.broadConflict";

LogiOptionsImportPlan plan(const LogiOptionsImportReport& report, const std::string& deviceID,
                           const std::set<std::string>& profileIDs, const CorvaneConfiguration& configuration,
                           bool replacingConflicts, const std::function<bool(const MappingAction&)>& isActionSupported);

}  // namespace LogiOptionsImportMerge

}  // namespace corvane
