// Configuration document: decode, resolve and encode a large document (hundreds of mappings,
// dozens of application profiles). Each benchmark also reports `ratio_to_parse`: its time per
// iteration divided by the time of a raw JSON parse of the same document, measured in the same
// run, so results compare across machines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/config/CorvaneConfiguration.h"
#include "core/input/ModifierWheelPresets.h"

namespace corvane {
namespace {

MouseMapping benchMapping(MouseTrigger trigger, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = trigger;
  m.action = std::move(action);
  m.isEnabled = true;
  return m;
}

std::vector<MouseMapping> mappingSet(int count, int salt) {
  std::vector<MouseMapping> out;
  const auto kinds = allCases<ButtonPressKind>();
  for (int i = 0; i < count; ++i) {
    MouseTrigger t(2 + (i % 12), ModifierSet(static_cast<uint8_t>((i / 12) % 16)), std::nullopt,
                   kinds[static_cast<size_t>((i + salt) % kinds.size())]);
    MappingAction action;
    switch (i % 5) {
      case 0: action = MappingAction::keyboardShortcut(ShortcutSpec(static_cast<uint16_t>(i), ModifierSet::command, "⌘K")); break;
      case 1: action = MappingAction::systemControl(SystemControlAction::closeTab); break;
      case 2:
        action = MappingAction::actionSequence({ActionSequenceStep::key(ShortcutSpec(8, ModifierSet::command, "⌘C")),
                                                ActionSequenceStep::wait(0.25),
                                                ActionSequenceStep::key(ShortcutSpec(9, ModifierSet::command, "⌘V"))});
        break;
      case 3: action = MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::up)); break;
      default: action = MappingAction::windowTiling(WindowLayout::leftHalf); break;
    }
    out.push_back(benchMapping(t, std::move(action)));
  }
  auto presets = ModifierWheelPresetRules::makeMappings(
      ModifierWheelPresetKind::horizontal, ModifierWheelPresetTrigger::modifier(ModifierSet::shift),
      ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::shift), 1.0, false,
                                     VariableWheelSpeedMode::accelerated),
      true);
  out.insert(out.end(), presets.begin(), presets.end());
  return out;
}

const std::string& documentText() {
  static const std::string text = [] {
    ScopedUuidSource ids(ScopedUuidSource::sequential(1));
    std::vector<Profile> profiles{Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, mappingSet(300, 0))};
    for (int app = 0; app < 40; ++app) {
      Profile p = Profile::make(Uuid::random(), "com.example.app" + std::to_string(app), "App", app % 7 != 0,
                                mappingSet(20, app));
      if (app % 3 == 0) p.applicationScrollOverride = ApplicationScrollOverride::make({}, 1.5, 0.75);
      profiles.push_back(std::move(p));
    }
    CorvaneConfiguration doc = CorvaneConfiguration::make(3, {}, std::move(profiles), {}, {}, {}, {});
    return dumpFile(doc.toJson());
  }();
  return text;
}

const CorvaneConfiguration& document() {
  static const CorvaneConfiguration doc = decodeJson<CorvaneConfiguration>(parseJson(documentText()));
  return doc;
}

// Seconds per raw parse of the document text, the unit every ratio is expressed in.
double parseSeconds() {
  static const double seconds = [] {
    const std::string& text = documentText();
    std::vector<double> samples;
    for (int i = 0; i < 15; ++i) {
      const auto start = std::chrono::steady_clock::now();
      Json j = parseJson(text);
      benchmark::DoNotOptimize(j);
      samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
  }();
  return seconds;
}

template <class Body>
void runWithRatio(benchmark::State& state, Body body) {
  const double unit = parseSeconds();
  double elapsed = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++iterations;
  }
  if (iterations > 0) state.counters["ratio_to_parse"] = (elapsed / static_cast<double>(iterations)) / unit;
}

void BM_ConfigRawJsonParse(benchmark::State& state) {
  const std::string& text = documentText();
  runWithRatio(state, [&] {
    Json j = parseJson(text);
    benchmark::DoNotOptimize(j);
  });
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConfigRawJsonParse)->Unit(benchmark::kMillisecond);

void BM_ConfigDecode(benchmark::State& state) {
  const std::string& text = documentText();
  runWithRatio(state, [&] {
    auto doc = decodeJson<CorvaneConfiguration>(parseJson(text));
    benchmark::DoNotOptimize(doc);
  });
}
BENCHMARK(BM_ConfigDecode)->Unit(benchmark::kMillisecond);

void BM_ConfigResolve(benchmark::State& state) {
  const CorvaneConfiguration& doc = document();
  int app = 0;
  runWithRatio(state, [&] {
    const std::string bundle = "com.example.app" + std::to_string(app++ % 40);
    auto mappings = doc.resolvedMappings(bundle, false);
    auto experience = doc.resolvedScrollExperience(bundle);
    auto wheel = doc.physicalWheelSettings("1:2:serial:none", bundle);
    benchmark::DoNotOptimize(mappings);
    benchmark::DoNotOptimize(experience);
    benchmark::DoNotOptimize(wheel);
  });
}
BENCHMARK(BM_ConfigResolve)->Unit(benchmark::kMicrosecond);

void BM_ConfigEncode(benchmark::State& state) {
  const CorvaneConfiguration& doc = document();
  runWithRatio(state, [&] {
    std::string text = dumpFile(doc.toJson());
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(BM_ConfigEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
