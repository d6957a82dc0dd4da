#include <gtest/gtest.h>

#include "core/trackpad/TrackpadFeaturePolicy.h"

namespace corvane {
namespace {

using P = TrackpadFeaturePreference;
using H = TrackpadHardwarePresence;
using N = TrackpadFeatureNotice;

TEST(TrackpadFeaturePolicy, Notices) {
  struct Case {
    P preference;
    H presence;
    bool permissions, unavailable, running;
    std::optional<N> expected;
  };
  const std::vector<Case> cases{
      {P::disabled, H::absent, false, true, false, std::nullopt},
      {P::enabled, H::absent, true, false, true, N::waitingForDevice},
      {P::automatic, H::absent, true, false, false, N::noDevice},
      {P::automatic, H::unknown, false, true, false, N::detectionUnavailable},
      {P::enabled, H::available, false, true, false, N::permissionsRequired},
      {P::enabled, H::available, true, true, false, N::startupFailed},
      {P::enabled, H::unknown, true, false, true, std::nullopt},
      {P::enabled, H::unknown, true, false, false, N::detectionUnavailable},
      {P::automatic, H::available, true, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackpadFeaturePolicy::notice(c.preference, c.presence, c.permissions, c.unavailable, c.running),
              c.expected)
        << rawValue(c.preference) << " " << static_cast<int>(c.presence);
  }
}

TEST(TrackpadFeaturePolicy, EnabledAndStart) {
  EXPECT_FALSE(TrackpadFeaturePolicy::isEnabled(P::automatic, H::unknown));
  EXPECT_TRUE(TrackpadFeaturePolicy::isEnabled(P::automatic, H::available));
  EXPECT_TRUE(TrackpadFeaturePolicy::isEnabled(P::enabled, H::absent));
  EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(P::enabled, H::absent, true, true));
  EXPECT_TRUE(TrackpadFeaturePolicy::shouldStart(P::enabled, H::unknown, true, true));
  EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(P::automatic, H::available, false, true));
  EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(P::automatic, H::available, true, false));
  EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(P::disabled, H::available, true, true));
}

TEST(TrackpadFeaturePolicy, StoredValuesAndKeys) {
  EXPECT_EQ(trackpadFeaturePreference(std::string("Enabled")), P::automatic);
  EXPECT_EQ(enumFromRaw<P>("Enabled"), std::nullopt);
  EXPECT_EQ(trackpadFeaturePreference(std::string("disabled")), P::disabled);
  EXPECT_EQ(trackpadFeaturePreference(std::nullopt), P::automatic);
  EXPECT_EQ(localizationKey(N::startupFailed), "trackpad.feature.status.startupFailed");
  EXPECT_EQ(trackpadHardwarePresence(1), H::available);
  EXPECT_EQ(trackpadHardwarePresence(0), H::absent);
  EXPECT_EQ(trackpadHardwarePresence(-1), H::unknown);
  EXPECT_EQ(trackpadHardwarePresence(2), H::unknown);
}

}  // namespace
}  // namespace corvane
