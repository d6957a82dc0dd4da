// Redaction of 64 KB of the text shapes that made the address rules try a match from every
// word to the end of the text.
#include <benchmark/benchmark.h>

#include <string>

#include "core/diagnostics/SupportBundleManifest.h"

namespace corvane {
namespace {

std::string redactionBenchText(std::string_view unit) {
  std::string text;
  while (text.size() < 65'536) text += unit;
  return text;
}

void BM_RedactRepeatedShape(benchmark::State& state, std::string_view unit) {
  const std::string text = redactionBenchText(unit);
  for (auto _ : state) {
    std::string out = SupportBundleRedactor::redact(text);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_RedactRepeatedShape, hyphens, std::string_view("a-"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactRepeatedShape, dots, std::string_view("a."))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedactRepeatedShape, pluses, std::string_view("a+"))->Unit(benchmark::kMillisecond);

// Ordinary log text of the same size, for comparison.
BENCHMARK_CAPTURE(BM_RedactRepeatedShape, logText,
                  std::string_view("device connected user=jo@example.com app=com.example.editor path=/home/jo/x\n"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
