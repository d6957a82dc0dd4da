#include <gtest/gtest.h>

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
  EXPECT_FALSE(WheelSourceObservationPolicy::requiresStandardWheelValues(true, 1));
  EXPECT_TRUE(WheelSourceObservationPolicy::requiresStandardWheelValues(true, 2));
  EXPECT_TRUE(WheelSourceObservationPolicy::requiresStandardWheelValues(true, 7));
  for (int64_t count : {0, 1, 2, 9}) EXPECT_FALSE(WheelSourceObservationPolicy::requiresStandardWheelValues(false, count));

  const std::vector<std::pair<int64_t, std::optional<double>>> delays{
      {-1, std::nullopt}, {0, std::nullopt}, {1, 0.2}, {2, 0.75}, {3, 1.8}, {4, std::nullopt}};
  for (const auto& [n, expected] : delays) EXPECT_EQ(ReceiverSessionRecoveryPolicy::retryDelay(n), expected) << n;
}

}  // namespace
}  // namespace corvane
