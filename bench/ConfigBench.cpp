// Configuration document: decode, resolve and encode a large document (hundreds of mappings,
// dozens of application profiles), and load a legacy per-device document of about 1 MB the way
// the store does (decode, migrate, resolve). Each benchmark also reports `ratio_to_parse`: its
// time per iteration divided by the time of a raw JSON parse of the same document, measured in
// the same run, so results compare across machines. Every time includes freeing what the
// iteration made, the parse that is the unit as well.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/store/ConfigStore.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/ModifierWheelPresets.h"
#include "platform/sim/SimulatedHost.h"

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

// Seconds per raw parse of a text, freeing the parsed value included: the unit every ratio is
// expressed in.
double measureParseSeconds(const std::string& text) {
  std::vector<double> samples;
  for (int i = 0; i < 15; ++i) {
    const auto start = std::chrono::steady_clock::now();
    {
      Json j = parseJson(text);
      benchmark::DoNotOptimize(j);
    }
    samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double parseSeconds() {
  static const double seconds = measureParseSeconds(documentText());
  return seconds;
}

// A document of the per-device era (version 1), about 1 MB: the same application profiles
// bound to each of three mice, and the legacy numbers of the tilt buttons.
const std::string& legacyDocumentText() {
  static const std::string text = [] {
    ScopedUuidSource ids(ScopedUuidSource::sequential(100000));
    const std::string devices[] = {"1133:49291:A1B2:usb", "1133:45108:C3D4:bluetooth", "1133:50475:E5F6:receiver"};
    std::vector<Profile> profiles;
    for (const auto& device : devices) {
      std::vector<MouseMapping> global = mappingSet(50, 1);
      global.push_back(benchMapping(MouseTrigger(103, {}), MappingAction::systemControl(SystemControlAction::closeTab)));
      global.push_back(benchMapping(MouseTrigger(104, {}), MappingAction::systemControl(SystemControlAction::closeTab)));
      profiles.push_back(Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, std::move(global), {}, {},
                                       std::nullopt, std::nullopt, device));
      for (int app = 0; app < 13; ++app) {
        profiles.push_back(Profile::make(Uuid::random(), "com.example.app" + std::to_string(app), "App", true,
                                         mappingSet(14, app), {}, {}, std::nullopt, std::nullopt, device));
      }
    }
    Json json = CorvaneConfiguration::make(1, {}, profiles, {}, {}, {}, {}).toJson();
    // The device binding is read, never written: put it where the old documents had it.
    for (size_t i = 0; i < profiles.size(); ++i) json["profiles"][i]["deviceID"] = *profiles[i].legacyDeviceID;
    return dumpFile(json);
  }();
  return text;
}

template <class Body>
void runWithRatio(benchmark::State& state, Body body, double unit = parseSeconds()) {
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

// Loading a legacy document: decode, the store's migration chain, then what the engine
// resolves for the frontmost application. The ratio is to the raw parse of the same text.
void BM_ConfigLegacyMigration(benchmark::State& state) {
  const std::string& text = legacyDocumentText();
  const double unit = measureParseSeconds(text);
  int app = 0;
  runWithRatio(
      state,
      [&] {
        const auto doc = ConfigStore::migrate(decodeJson<CorvaneConfiguration>(parseJson(text)));
        auto mappings = doc.resolvedMappings("com.example.app" + std::to_string(app++ % 13), false);
        benchmark::DoNotOptimize(mappings);
      },
      unit);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ConfigLegacyMigration)->Unit(benchmark::kMillisecond);

// A configuration of about 1 MB as the store writes it: the legacy document above, migrated, with
// copies of its application profiles for further applications until it is that large.
CorvaneConfiguration megabyteDocument() {
  ScopedUuidSource ids(ScopedUuidSource::sequential(200000));
  CorvaneConfiguration doc = ConfigStore::migrate(decodeJson<CorvaneConfiguration>(parseJson(legacyDocumentText())));
  const size_t applications = doc.profiles.size();
  for (size_t copy = 0; dumpFile(doc.toJson()).size() < 1000000; ++copy) {
    for (size_t i = 0; i < 8; ++i) {
      Profile p = doc.profiles[1 + (copy * 8 + i) % (applications - 1)];
      p.id = Uuid::random();
      p.applicationBundleID = "com.example.copy" + std::to_string(copy * 8 + i);
      doc.profiles.push_back(std::move(p));
    }
  }
  return doc;
}

// Saving a configuration of about 1 MB after an edit (`megabyteDocument`): the
// time the main thread spends in ConfigStore::save (publishing the document and handing it to
// the store's writer), which is what input waits for. `writer_ms` is the writer's share per
// save (encoding, the atomic write and its syncs), run here on the benchmark's thread untimed
// (the simulated host runs the writer's queue when asked).
void BM_ConfigStoreSave1MB(benchmark::State& state) {
  sim::SimulatedHost host;
  CorvaneConfiguration doc = megabyteDocument();
  const auto file = host.paths().applicationSupport / "bench" / "config.v1.json";
  ConfigStore store(host, file, doc);
  double writerSeconds = 0;
  bool enabled = true;
  for (auto _ : state) {
    // An edit: an application profile switched off or on.
    enabled = !enabled;
    doc.profiles[1].isEnabled = enabled;
    CorvaneConfiguration edited = doc;
    const auto start = std::chrono::steady_clock::now();
    store.save(std::move(edited));
    const auto saved = std::chrono::steady_clock::now();
    store.waitForWrites();
    const auto written = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(saved - start).count());
    writerSeconds += std::chrono::duration<double>(written - saved).count();
  }
  host.runDue();
  if (store.lastError()) state.SkipWithError(store.lastError()->c_str());
  state.counters["writer_ms"] = 1000.0 * writerSeconds / static_cast<double>(state.iterations());
  state.counters["document_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
// A fixed count: the untimed writer takes tens of milliseconds a save.
BENCHMARK(BM_ConfigStoreSave1MB)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
