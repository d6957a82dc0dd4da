#include <gtest/gtest.h>

#include "core/devices/HardwareWheelTransition.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Pref = HardwareWheelModePreference;
using Mode = HardwareWheelMode;

HardwareWheelSettings wheel(Pref mode, bool smartShift, int threshold, bool manages) {
  return HardwareWheelSettings{mode, smartShift, threshold, manages};
}

TEST(HardwareWheelHIDPPCodec, DecodesStatus) {
  using HardwareWheelHIDPPCodec::decodeStatus;
  EXPECT_EQ(decodeStatus(Bytes{2, 255}, 20), (HardwareWheelState{Mode::ratchet, false, 20, 20}));
  EXPECT_EQ(decodeStatus(Bytes{1, 30}, 0), (HardwareWheelState{Mode::freeSpin, true, 30, 1}));
  EXPECT_EQ(decodeStatus(Bytes{2, 255, 9, 9}, 300), (HardwareWheelState{Mode::ratchet, false, 254, 254}));
  for (const Bytes& bad : {Bytes{3, 30}, Bytes{2, 0}, Bytes{0, 30}, Bytes{2}, Bytes{}}) {
    EXPECT_EQ(decodeStatus(bad, 20), std::nullopt) << bad.size();
  }
}

TEST(HardwareWheelHIDPPCodec, EncodesChangeParameters) {
  using HardwareWheelHIDPPCodec::changeParameters;
  struct Case {
    std::optional<Mode> mode;
    std::optional<bool> smartShift;
    std::optional<int64_t> threshold;
    Bytes expected;
  };
  for (const auto& c : std::vector<Case>{
           {std::nullopt, std::nullopt, std::nullopt, {0, 0, 0}},
           {Mode::ratchet, true, std::nullopt, {2, 20, 0}},
           {Mode::freeSpin, true, 500, {1, 254, 0}},
           {Mode::ratchet, false, 50, {2, 255, 0}},
           {std::nullopt, true, 0, {0, 1, 0}},
           {std::nullopt, true, -9, {0, 1, 0}},
           {Mode::freeSpin, std::nullopt, 30, {1, 0, 0}},
       }) {
    EXPECT_EQ(changeParameters(c.mode, c.smartShift, c.threshold), c.expected);
  }
}

TEST(HardwareWheelTransitionPlanner, Plans) {
  using HardwareWheelTransitionPlanner::plan;
  const HardwareWheelState live{Mode::freeSpin, true, 12, 20};
  const HardwareWheelState kept{Mode::ratchet, false, 30, 20};
  const auto global = wheel(Pref::ratchet, true, 10, true);
  const auto override = wheel(Pref::freeSpin, false, 10, true);
  const auto unchanged = wheel(Pref::unchanged, false, 10, true);

  EXPECT_EQ(plan(live, global, override, std::nullopt, true, true), (HardwareWheelTransitionPlan{override, live, false}));
  EXPECT_EQ(plan(live, global, override, kept, true, true), (HardwareWheelTransitionPlan{override, kept, false}));
  EXPECT_EQ(plan(live, global, unchanged, std::nullopt, true, false),
            (HardwareWheelTransitionPlan{std::nullopt, live, false}));
  // No active override, no snapshot: never makes one.
  EXPECT_EQ(plan(live, global, override, std::nullopt, false, true), (HardwareWheelTransitionPlan{global, {}, false}));
  EXPECT_EQ(plan(live, global, std::nullopt, std::nullopt, true, false), (HardwareWheelTransitionPlan{}));
  EXPECT_EQ(plan(live, unchanged, std::nullopt, std::nullopt, false, true), (HardwareWheelTransitionPlan{}));
  // The override ended while a snapshot is kept.
  EXPECT_EQ(plan(live, global, override, kept, false, false),
            (HardwareWheelTransitionPlan{HardwareWheelTransitionPlanner::settings(kept), kept, true}));
  EXPECT_EQ(plan(live, global, override, kept, false, true), (HardwareWheelTransitionPlan{global, kept, true}));
  EXPECT_EQ(plan(live, unchanged, std::nullopt, kept, false, true),
            (HardwareWheelTransitionPlan{HardwareWheelTransitionPlanner::settings(kept), kept, true}));
}

TEST(HardwareWheelTransitionPlanner, RestoringSettingsAndMatching) {
  using HardwareWheelTransitionPlanner::settings;
  using HardwareWheelTransitionPlanner::state;
  EXPECT_EQ(settings(HardwareWheelState{Mode::freeSpin, true, 0, 20}), wheel(Pref::freeSpin, true, 1, true));
  EXPECT_EQ(settings(HardwareWheelState{Mode::ratchet, false, 900, 20}), wheel(Pref::ratchet, false, 254, true));

  struct Case {
    const char* name;
    HardwareWheelState device;
    HardwareWheelSettings wanted;
    bool matches;
  };
  for (const auto& c : std::vector<Case>{
           {"unchanged", {Mode::ratchet, false, 1, 1}, wheel(Pref::unchanged, true, 5, true), true},
           {"managed smartshift, either mode", {Mode::ratchet, true, 10, 20}, wheel(Pref::freeSpin, true, 10, true), true},
           {"managed smartshift, other threshold", {Mode::ratchet, true, 11, 20}, wheel(Pref::freeSpin, true, 10, true), false},
           {"managed off, wrong mode", {Mode::ratchet, false, 10, 20}, wheel(Pref::freeSpin, false, 10, true), false},
           {"managed off, thresholds ignored", {Mode::freeSpin, false, 99, 20}, wheel(Pref::freeSpin, false, 10, true), true},
           {"managed, flag differs", {Mode::freeSpin, true, 10, 20}, wheel(Pref::freeSpin, false, 10, true), false},
           {"unmanaged free spin ignores flags", {Mode::freeSpin, true, 77, 20}, wheel(Pref::freeSpin, false, 10, false), true},
           {"unmanaged wrong mode", {Mode::ratchet, true, 10, 20}, wheel(Pref::freeSpin, true, 10, false), false},
           {"unmanaged ratchet compares flags", {Mode::ratchet, true, 10, 20}, wheel(Pref::ratchet, false, 10, false), false},
           {"unmanaged ratchet thresholds", {Mode::ratchet, true, 12, 20}, wheel(Pref::ratchet, true, 10, false), false},
           {"unmanaged ratchet off", {Mode::ratchet, false, 12, 20}, wheel(Pref::ratchet, false, 10, false), true},
       }) {
    EXPECT_EQ(state(c.device, c.wanted), c.matches) << c.name;
  }
}

TEST(HardwareWheelTransitionPlanner, CanShowControls) {
  using HardwareWheelTransitionPlanner::canShowControls;
  // Every status, each with and without an earlier verification: (status, shown unverified,
  // shown once verified).
  struct Case {
    const char* name;
    std::optional<HardwareWheelStatus> status;
    bool unverified;
    bool verified;
  };
  for (const auto& c : std::vector<Case>{
           {"none", std::nullopt, false, false},
           {"ready", HardwareWheelStatus::ready({}), true, true},
           {"checking", HardwareWheelStatus::checking(), false, true},
           {"transportRejected", HardwareWheelStatus::transportRejected(), false, true},
           {"requestTimedOut", HardwareWheelStatus::requestTimedOut(), false, true},
           {"readFailed", HardwareWheelStatus::readFailed(), false, true},
           {"unsupported", HardwareWheelStatus::unsupported(), false, false},
           {"disconnected", HardwareWheelStatus::disconnected(), false, false},
       }) {
    EXPECT_EQ(canShowControls(c.status, false), c.unverified) << c.name;
    EXPECT_EQ(canShowControls(c.status, true), c.verified) << c.name;
  }
}

// A scripted thumb wheel: each read answers the next scripted mode (or repeats the last),
// writes are recorded and answer as scripted.
struct FakeWheel {
  explicit FakeWheel(std::vector<std::optional<LogitechThumbWheelReporting>> reads, std::vector<bool> writeResults = {true})
      : reads(std::move(reads)), writeResults(std::move(writeResults)) {}

  std::vector<std::optional<LogitechThumbWheelReporting>> reads;
  std::vector<bool> writeResults;
  std::vector<LogitechThumbWheelReporting> writes;
  size_t readCount = 0;

  LogitechThumbWheelReportingLease::Read reader() {
    return [this]() {
      auto r = reads[std::min(readCount, reads.size() - 1)];
      ++readCount;
      return r;
    };
  }
  LogitechThumbWheelReportingLease::Write writer() {
    return [this](const LogitechThumbWheelReporting& m) {
      bool ok = writeResults[std::min(writes.size(), writeResults.size() - 1)];
      writes.push_back(m);
      return ok;
    };
  }
};

const LogitechThumbWheelReporting kNative{false, false};
const LogitechThumbWheelReporting kNativeInverted{false, true};
const LogitechThumbWheelReporting kDivertedInverted{true, true};

TEST(LogitechThumbWheelReportingLease, TakingOver) {
  LogitechThumbWheelReportingLease lease;
  FakeWheel native{{kNative}};
  EXPECT_TRUE(lease.reconcile(true, true, native.reader(), native.writer()));
  EXPECT_TRUE(native.writes.empty());
  EXPECT_EQ(lease, LogitechThumbWheelReportingLease());

  FakeWheel diverted{{kDivertedInverted, kNativeInverted}};
  EXPECT_TRUE(lease.reconcile(true, true, diverted.reader(), diverted.writer()));
  EXPECT_EQ(diverted.writes, std::vector{kNativeInverted});

  LogitechThumbWheelReportingLease stuckLease;
  FakeWheel stuck{{kDivertedInverted}};
  EXPECT_FALSE(stuckLease.reconcile(true, true, stuck.reader(), stuck.writer()));

  LogitechThumbWheelReportingLease failedLease;
  FakeWheel failing{{kDivertedInverted}, {false}};
  EXPECT_FALSE(failedLease.reconcile(true, true, failing.reader(), failing.writer()));
  FakeWheel unreadable{{std::nullopt}};
  EXPECT_FALSE(failedLease.reconcile(true, true, unreadable.reader(), unreadable.writer()));
}

TEST(LogitechThumbWheelReportingLease, GivingBack) {
  auto takenOver = [] {
    LogitechThumbWheelReportingLease lease;
    FakeWheel wheel{{kDivertedInverted, kNativeInverted}};
    EXPECT_TRUE(lease.reconcile(true, true, wheel.reader(), wheel.writer()));
    return lease;
  };

  auto restore = takenOver();
  FakeWheel back{{kNativeInverted, kDivertedInverted}};
  EXPECT_TRUE(restore.reconcile(false, true, back.reader(), back.writer()));
  EXPECT_EQ(back.writes, std::vector{kDivertedInverted});
  EXPECT_EQ(restore, LogitechThumbWheelReportingLease());

  auto keepNative = takenOver();
  FakeWheel stays{{kNativeInverted}};
  EXPECT_TRUE(keepNative.reconcile(false, false, stays.reader(), stays.writer()));
  EXPECT_TRUE(stays.writes.empty());
  EXPECT_EQ(keepNative, LogitechThumbWheelReportingLease());

  auto changedBySomeoneElse = takenOver();
  FakeWheel changed{{kNative}};
  EXPECT_TRUE(changedBySomeoneElse.reconcile(false, true, changed.reader(), changed.writer()));
  EXPECT_TRUE(changed.writes.empty());
  EXPECT_EQ(changedBySomeoneElse, LogitechThumbWheelReportingLease());

  auto failedWrite = takenOver();
  FakeWheel refuses{{kNativeInverted}, {false}};
  EXPECT_FALSE(failedWrite.reconcile(false, true, refuses.reader(), refuses.writer()));
  EXPECT_NE(failedWrite, LogitechThumbWheelReportingLease());  // kept for a later try
  FakeWheel unverified{{kNativeInverted, kNativeInverted}};
  EXPECT_FALSE(failedWrite.reconcile(false, true, unverified.reader(), unverified.writer()));
  FakeWheel unreadable{{std::nullopt}};
  EXPECT_FALSE(failedWrite.reconcile(false, true, unreadable.reader(), unreadable.writer()));

  LogitechThumbWheelReportingLease idle;
  FakeWheel untouched{{kDivertedInverted}};
  EXPECT_TRUE(idle.reconcile(false, true, untouched.reader(), untouched.writer()));
  EXPECT_EQ(untouched.readCount, 0u);
}

// A takeover whose write got no answer: the write may have landed or not, and only the wheel's
// next read tells. One that landed is the lease's all the same, so the wheel's own diversion is
// given back when the wish ends, whether a retry came first or not.
TEST(LogitechThumbWheelReportingLease, ATakeOverWhoseWriteWentUnanswered) {
  struct Case {
    const char* name;
    bool landed;
    bool retried;  // a retry of the takeover before the wish ends
    std::vector<LogitechThumbWheelReporting> writesWhenGivenBack;
  };
  const Case cases[] = {
      {"landed, retried", true, true, {kDivertedInverted}},
      {"landed, the wish ended at once", true, false, {kDivertedInverted}},
      {"never landed", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogitechThumbWheelReportingLease lease;
    FakeWheel lost{{kDivertedInverted}, {false}};
    EXPECT_FALSE(lease.reconcile(true, true, lost.reader(), lost.writer()));
    const auto now = c.landed ? kNativeInverted : kDivertedInverted;
    if (c.retried) {
      FakeWheel retry{{now}};
      EXPECT_TRUE(lease.reconcile(true, true, retry.reader(), retry.writer()));
      EXPECT_TRUE(retry.writes.empty());
    }
    FakeWheel back{{now, kDivertedInverted}};
    EXPECT_TRUE(lease.reconcile(false, true, back.reader(), back.writer()));
    EXPECT_EQ(back.writes, c.writesWhenGivenBack);
    EXPECT_EQ(lease, LogitechThumbWheelReportingLease());
  }
}

}  // namespace
}  // namespace corvane
