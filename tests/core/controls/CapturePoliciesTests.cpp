#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/controls/CapturePolicies.h"

namespace corvane {
namespace {

// Stands in for the configuration's extended-control mapping: the rule reads only `control`.
struct Mapping {
  RegisteredPhysicalControl control;
  bool isEnabled = true;
};

Mapping mapping(PhysicalControlRegistrationSource source, bool withSignature, bool enabled = true) {
  RegisteredPhysicalControl control;
  control.source = source;
  if (withSignature) control.rawSignature = RawControlSignature(HIDEndpointID("E"), 1, {RawControlChange{0, 1, 0, 1}});
  return Mapping{control, enabled};
}

TEST(CapturePolicies, RequirementsFollowSourcesAndSignatures) {
  using Src = PhysicalControlRegistrationSource;
  using R = ExtendedInputCaptureRequirements;
  EXPECT_EQ(R(std::vector<Mapping>{}), R(false, false));
  EXPECT_EQ(R(std::vector{mapping(Src::canonicalHID, false), mapping(Src::vendorAdapter, false)}), R(false, false));
  EXPECT_EQ(R(std::vector{mapping(Src::verifiedRawLearning, true, false)}), R(false, true));
  EXPECT_EQ(R(std::vector{mapping(Src::verifiedRawLearning, false)}), R(false, false));
  EXPECT_EQ(R(std::vector{mapping(Src::standardHID, false, false), mapping(Src::vendorAdapter, true)}), R(true, true));
}

TEST(CapturePolicies, RawReportsWheelValuesAndRetries) {
  for (int bits = 0; bits < 8; ++bits) {
    EXPECT_EQ(RawInputCapturePolicy::requiresRawReports(bits & 1, bits & 2, bits & 4), bits != 0) << bits;
  }
  // Observed while the runtime runs with two connected devices or more, never otherwise.
  for (const auto& [runtime, count, observed] : std::vector<std::tuple<bool, int64_t, bool>>{
           {true, -1, false}, {true, 0, false}, {true, 1, false}, {true, 2, true}, {true, 3, true}, {true, 7, true},
           {false, -1, false}, {false, 0, false}, {false, 1, false}, {false, 2, false}, {false, 9, false}}) {
    EXPECT_EQ(WheelSourceObservationPolicy::requiresStandardWheelValues(runtime, count), observed)
        << runtime << " " << count;
  }

  const std::vector<std::pair<int64_t, std::optional<double>>> delays{
      {-1, std::nullopt}, {0, std::nullopt}, {1, 0.2}, {2, 0.75}, {3, 1.8}, {4, std::nullopt}};
  for (const auto& [n, expected] : delays) EXPECT_EQ(ReceiverSessionRecoveryPolicy::retryDelay(n), expected) << n;
}

}  // namespace
}  // namespace corvane
