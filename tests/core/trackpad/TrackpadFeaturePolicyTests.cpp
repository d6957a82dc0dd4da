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
}

// Every preference and presence: where the application is allowed and permissions are granted,
// these start; with either missing nothing does.
TEST(TrackpadFeaturePolicy, StartsOnlyWhereThePreferenceAndPresenceAllow) {
  struct Case {
    P preference;
    H presence;
    bool starts;
  };
  for (const auto& c : std::vector<Case>{
           {P::automatic, H::available, true},
           {P::automatic, H::absent, false},
           {P::automatic, H::unknown, false},
           {P::enabled, H::available, true},
           {P::enabled, H::absent, false},
           {P::enabled, H::unknown, true},
           {P::disabled, H::available, false},
           {P::disabled, H::absent, false},
           {P::disabled, H::unknown, false},
       }) {
    const std::string name = std::string(rawValue(c.preference)) + " " + std::to_string(static_cast<int>(c.presence));
    EXPECT_EQ(TrackpadFeaturePolicy::shouldStart(c.preference, c.presence, true, true), c.starts) << name;
    EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(c.preference, c.presence, false, true)) << name;
    EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(c.preference, c.presence, true, false)) << name;
    EXPECT_FALSE(TrackpadFeaturePolicy::shouldStart(c.preference, c.presence, false, false)) << name;
  }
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
