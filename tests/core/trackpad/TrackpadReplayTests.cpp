// Recorded contact frames replayed the way the trackpad input engine runs them: every frame goes
// through the resting-contact filter, then the radial activation (restarted when the filter
// says a fresh chord begins) and the two-contact recognizer; the recognised gesture is then
// resolved into the runtime rules of a configuration holding the built-in presets.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/trackpad/TrackpadGestureRecognizer.h"
#include "core/trackpad/TrackpadRadialActivation.h"
#include "core/trackpad/TrackpadRestingContacts.h"
#include "core/trackpad/TrackpadRuntimeRule.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

constexpr double replayTick = 1.0 / 64;

Json loadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/core/trackpad/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return parseJson(text.str());
}

// The frame producer's summary of the samples, in normalised units; physical positions use a
// different scale on each axis, as a real trackpad's do.
std::pair<TrackpadContactFrame, TrackpadContactSamples> produce(const Json& frame) {
  const double time = frame["tick"].get<int>() * replayTick;
  std::vector<TrackpadContactSample> samples;
  for (const Json& s : frame["samples"]) {
    const double x = s[1], y = s[2], area = s[3];
    const double landed = s[4].get<int>() * replayTick;
    const double stillSince = s[5].get<int>() * replayTick;
    samples.emplace_back(s[0].get<int32_t>(), x, y, x * 100, y * 70, area, time - landed,
                         stillSince == landed ? 0.0 : 0.1, time - stillSince);
  }
  TrackpadContactFrame f{1, static_cast<int>(samples.size()), 0, 0, 0, time, 1, 0};
  for (const auto& s : samples) {
    f.x += s.x / samples.size();
    f.y += s.y / samples.size();
  }
  if (samples.size() >= 2) {
    double sum = 0;
    int pairs = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      for (size_t j = i + 1; j < samples.size(); ++j) {
        sum += std::pow(samples[i].x - samples[j].x, 2) + std::pow(samples[i].y - samples[j].y, 2);
        ++pairs;
      }
    }
    f.span = std::sqrt(sum / pairs);
  }
  return {f, TrackpadContactSamples::of(samples)};
}

std::string describe(const TrackpadGestureRecognizer::Update& u) {
  using K = TrackpadGestureRecognizer::Update::Kind;
  std::string text;
  switch (u.kind) {
    case K::preview: text = "preview"; break;
    case K::ended: text = "ended"; break;
    case K::began: text = "began"; break;
    case K::cancelled: text = "cancelled"; break;
  }
  if (u.gesture) text += " " + std::string(rawValue(*u.gesture));
  return text;
}

class TrackpadReplay : public testing::TestWithParam<std::string> {};

TEST_P(TrackpadReplay, FramesBecomeGesturesActivationsAndRules) {
  const Json fixture = loadFixture(GetParam());
  TrackpadRestingContacts filter;
  TrackpadRadialActivation activation(3);
  TrackpadGestureRecognizer recognizer;
  std::vector<std::string> updates;
  std::vector<std::string> states;
  std::optional<int> activatedAt;
  for (const Json& frame : fixture["frames"]) {
    auto [summary, samples] = produce(frame);
    const auto filtered = filter.receive(summary, samples, false);
    if (filtered.startsFreshChord) activation.reset();
    if (activation.receive(filtered.frame)) activatedAt = frame["tick"].get<int>();
    states.emplace_back(rawValue(activation.state()));
    for (const auto& u : recognizer.receive(filtered.frame)) updates.push_back(describe(u));
  }
  EXPECT_EQ(updates, fixture["recognizer"].get<std::vector<std::string>>());
  if (fixture.contains("activation")) {
    EXPECT_EQ(states, fixture["activation"].get<std::vector<std::string>>());
  }
  if (fixture.contains("activatedAtTick")) {
    EXPECT_EQ(activatedAt, fixture["activatedAtTick"].get<int>());
  }

  if (!fixture.contains("resolve")) return;
  const Json& resolve = fixture["resolve"];
  Profile global;
  global.trackpadMappings = TrackpadMapping::windowPresets(ModifierSet());
  CorvaneConfiguration configuration;
  configuration.profiles = {global};
  const auto rules = resolvedTrackpadRuntimeRules(
      configuration, std::string("com.example.editor"), decodeJson<TrackpadRegion>(resolve["region"]),
      ModifierSet(resolve["modifiers"].get<uint8_t>()), true);
  const auto rule = TrackpadRuntimeRule::matching(decodeJson<TrackpadGesture>(resolve["gesture"]), rules);
  ASSERT_TRUE(rule.has_value());
  const auto* mapping = rule->action.getIf<TrackpadRuntimeAction::Mapping>();
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->value.action.toJson(), resolve["action"]);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TrackpadReplay,
                         testing::Values("resting-thumb-swipe.json", "palm-then-chord.json",
                                         "thumb-lifts-mid-swipe.json"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace corvane
