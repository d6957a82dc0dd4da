#include <gtest/gtest.h>

#include <cmath>

#include "core/trackpad/TrackpadRestingContacts.h"

namespace corvane {
namespace {

using Sample = TrackpadContactSample;

// A finger at (x, y) with area 1 that landed `age` ago and has not moved.
Sample finger(int32_t id, double x, double y, double age, double area = 1.0) {
  return Sample(id, x, y, x * 100, y * 80, area, age, 0);
}

TrackpadContactFrame summary(int count, double time = 1.0, int64_t device = 1) {
  return TrackpadContactFrame{device, count, 0.5, 0.5, 0.1, time, 1, 0};
}

TEST(TrackpadContactSample, StationaryAgeDefault) {
  EXPECT_EQ(Sample(1, 0.5, 0.5, 0, 0, 1, 0.3, 0.012).stationaryAge, 0.3);
  EXPECT_EQ(Sample(1, 0.5, 0.5, 0, 0, 1, 0.3, 0.013).stationaryAge, 0);
  EXPECT_EQ(Sample(1, 0.5, 0.5, 0, 0, 1, 0.3, 0.5, 0.125).stationaryAge, 0.125);
}

TEST(TrackpadRestingContacts, PalmIsIgnoredAndFrameRebuiltInNormalisedUnits) {
  TrackpadRestingContacts filter;
  const std::vector<Sample> samples{finger(1, 0.25, 0.5, 0.05), finger(2, 0.5, 0.5, 0.05),
                                    finger(3, 0.75, 0.5, 0.05), finger(4, 0.5, 0.25, 0.05, 3.5)};
  auto result = filter.receive(summary(4), TrackpadContactSamples::of(samples), false);
  EXPECT_EQ(filter.ignored(), std::vector<int32_t>{4});
  EXPECT_EQ(result.frame.count, 3);
  EXPECT_EQ(result.frame.x, (0.25 + 0.5 + 0.75) / 3);
  EXPECT_EQ(result.frame.y, 0.5);
  // Pairwise distances 0.25, 0.25, 0.5 in surface units: the recognizer's unit, not the
  // physical one, so the gesture's scale does not jump when filtering starts.
  EXPECT_DOUBLE_EQ(result.frame.span, std::sqrt((0.0625 + 0.0625 + 0.25) / 3));
  EXPECT_EQ(result.frame.largestContactAreaRatio, 1);
  EXPECT_EQ(result.frame.lowerContactSeparation, 0);
  EXPECT_EQ(result.frame.time, 1.0);
  // The three fingers had only just landed: a fresh chord.
  EXPECT_TRUE(result.startsFreshChord);
  // Next frame: still ignored, no longer fresh.
  auto next = filter.receive(summary(4, 1.015625), TrackpadContactSamples::of(samples), false);
  EXPECT_EQ(next.frame.count, 3);
  EXPECT_FALSE(next.startsFreshChord);
}

TEST(TrackpadRestingContacts, SpanKeepsTheRecognizersScaleWhenAThumbLifts) {
  // Two fingers with a resting thumb, then the thumb lifts: the two-finger span must read the
  // same whether it is rebuilt by the filter or passed from the producer.
  TrackpadRestingContacts filter;
  std::vector<Sample> withThumb{finger(1, 0.4, 0.5, 0.5), finger(2, 0.6, 0.5, 0.0625), finger(3, 0.5, 0.1, 0.0625)};
  withThumb[0] = Sample(1, 0.4, 0.5, 40, 40, 1, 0.5, 0.1, 0.0);  // moving finger
  withThumb[1] = Sample(2, 0.6, 0.5, 60, 40, 1, 0.5, 0.1, 0.0);
  withThumb[2] = Sample(3, 0.5, 0.1, 50, 8, 2, 0.5, 0.0);  // resting 0.5 s
  auto filtered = filter.receive(summary(3), TrackpadContactSamples::of(withThumb), false);
  ASSERT_EQ(filtered.frame.count, 2);
  const double producerSpan = 0.2;  // the frame producer's distance of the two fingers
  EXPECT_DOUBLE_EQ(filtered.frame.span, producerSpan);
}

TEST(TrackpadRestingContacts, SingleRestingContactRules) {
  // A thumb of area 2.9 is no palm, but alone resting for 0.18 s it is ignored.
  TrackpadRestingContacts filter;
  std::vector<Sample> samples{finger(1, 0.25, 0.5, 0.05), finger(2, 0.5, 0.5, 0.05), finger(3, 0.75, 0.5, 0.05),
                              finger(4, 0.5, 0.25, 0.05, 2.9)};
  filter.receive(summary(4), TrackpadContactSamples::of(samples), false);
  EXPECT_TRUE(filter.ignored().empty());
  samples[3] = finger(4, 0.5, 0.25, 0.1875, 2.9);
  filter.receive(summary(4), TrackpadContactSamples::of(samples), false);
  EXPECT_EQ(filter.ignored(), std::vector<int32_t>{4});

  // Two resting contacts: neither.
  TrackpadRestingContacts two;
  auto r = two.receive(summary(2), TrackpadContactSamples::of({finger(1, 0.4, 0.5, 0.25), finger(2, 0.6, 0.5, 0.25)}),
                       false);
  EXPECT_TRUE(two.ignored().empty());
  EXPECT_EQ(r.frame, summary(2));

  // One finger lying still: ignored, the frame reads empty, no fresh chord.
  TrackpadRestingContacts one;
  auto lone = one.receive(summary(1), TrackpadContactSamples::of({finger(1, 0.4, 0.5, 0.1875)}), false);
  EXPECT_EQ(lone.frame, (TrackpadContactFrame{1, 0, 0.5, 0.5, 0, 1.0, 1, 0}));
  EXPECT_FALSE(lone.startsFreshChord);
}

TEST(TrackpadRestingContacts, GestureActiveKeepsButAddsNothing) {
  TrackpadRestingContacts filter;
  std::vector<Sample> samples{finger(1, 0.25, 0.5, 0.05), finger(2, 0.5, 0.5, 0.05), finger(3, 0.75, 0.5, 0.05),
                              finger(4, 0.5, 0.25, 0.05, 3.5)};
  EXPECT_EQ(filter.receive(summary(4), TrackpadContactSamples::of(samples), true).frame.count, 4);
  EXPECT_TRUE(filter.ignored().empty());
  filter.receive(summary(4), TrackpadContactSamples::of(samples), false);
  samples.push_back(finger(5, 0.9, 0.9, 1.0));  // would rest, but a gesture runs
  auto r = filter.receive(summary(5), TrackpadContactSamples::of(samples), true);
  EXPECT_EQ(filter.ignored(), std::vector<int32_t>{4});
  EXPECT_EQ(r.frame.count, 4);
  // The thumb lifts: forgotten.
  samples.erase(samples.begin() + 3);
  r = filter.receive(summary(4), TrackpadContactSamples::of(samples), true);
  EXPECT_TRUE(filter.ignored().empty());
  EXPECT_EQ(r.frame, summary(4));
}

TEST(TrackpadRestingContacts, InvalidInputPassesAndKeepsState) {
  TrackpadRestingContacts filter;
  filter.receive(summary(1), TrackpadContactSamples::of({finger(7, 0.4, 0.5, 0.25)}), false);
  ASSERT_EQ(filter.ignored(), std::vector<int32_t>{7});
  const std::vector<std::vector<Sample>> invalid{
      {finger(7, 0.4, 0.5, 0.25), finger(8, 1.2, 0.5, 0.01)},
      {finger(7, 0.4, 0.5, 0.25), finger(8, 0.5, 0.5, 0.01, -1)},
      {finger(7, 0.4, 0.5, 0.25), finger(7, 0.5, 0.5, 0.01)},
  };
  for (const auto& s : invalid) {
    auto r = filter.receive(summary(2), TrackpadContactSamples::of(s), false);
    EXPECT_EQ(r.frame, summary(2));
    EXPECT_EQ(filter.ignored(), std::vector<int32_t>{7});
  }
  // Count mismatch or missing samples pass unchanged too.
  EXPECT_EQ(filter.receive(summary(3), TrackpadContactSamples::of({finger(7, 0.4, 0.5, 0.25)}), false).frame,
            summary(3));
  EXPECT_EQ(filter.receive(summary(1), std::nullopt, false).frame, summary(1));
  std::array<Sample, 8> storage{};
  EXPECT_EQ(filter.receive(summary(9), TrackpadContactSamples(9, storage), false).frame, summary(9));
  // Another trackpad empties the list.
  filter.receive(summary(1, 1.0, 2), TrackpadContactSamples::of({finger(1, 0.4, 0.5, 0.01)}), false);
  EXPECT_TRUE(filter.ignored().empty());
}

TEST(TrackpadRestingContacts, CapacityOfEight) {
  TrackpadRestingContacts filter;
  std::vector<Sample> samples;
  for (int i = 0; i < 8; ++i) {
    samples.push_back(finger(i, 0.1 * (i + 1), 0.5, 1.0));
    filter.receive(summary(static_cast<int>(samples.size())), TrackpadContactSamples::of(samples), false);
    // The newest rests alone among the free ones and is ignored in turn.
  }
  EXPECT_EQ(filter.ignored().size(), 8u);
  samples[0] = finger(100, 0.05, 0.5, 1.0);  // a ninth identifier replaces one that lifted
  filter.receive(summary(8), TrackpadContactSamples::of(samples), false);
  EXPECT_EQ(filter.ignored().size(), 8u);
  EXPECT_EQ(filter.ignored().back(), 100);
}

}  // namespace
}  // namespace corvane
