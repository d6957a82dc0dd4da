// Window panels: a hit test runs on every pointer move of a panel session and must stay far
// below one display frame; a layout across displays is made once per session.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "core/windows/WindowRadialDisplayLayout.h"

namespace corvane {
namespace {

const std::vector<WindowPanelDisplay>& threeDisplays() {
  static const std::vector<WindowPanelDisplay> displays{
      {7, Rect(-1280, 500, 1280, 1024), Rect(-1280, 500, 1280, 999), "Left"},
      {1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "Main"},
      {9, Rect(1440, -200, 2560, 1440), Rect(1440, -200, 2560, 1415), "Right"}};
  return displays;
}

std::vector<WindowPanelCommand> gridCommands() {
  std::vector<WindowPanelCommand> out;
  for (const auto& cell : WindowManagementGeometry::cells()) out.push_back(cell.command);
  return out;
}

std::vector<WindowPanelCommand> gridSecondary() {
  const auto& s = WindowManagementGeometry::defaultSecondaryCommands();
  return {s.begin(), s.end()};
}

std::vector<WindowPanelCommand> radialCommands() {
  return {WindowRadialGeometry::commands().begin(), WindowRadialGeometry::commands().end()};
}

std::vector<WindowPanelCommand> radialSecondary() {
  return {WindowRadialGeometry::compactCommands().begin(), WindowRadialGeometry::compactCommands().end()};
}

// A sweep of pointer positions across the whole panel, hits and misses alike.
std::vector<Point> sweep(Size size) {
  std::vector<Point> points;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 16; ++j) points.push_back({size.width * i / 63.0, size.height * j / 15.0});
  }
  return points;
}

void BM_GridPanelHitTest(benchmark::State& state) {
  const auto layout = WindowDisplayPanelLayout::make(threeDisplays(), 1, {1200, 800}, gridCommands(), gridSecondary(),
                                                     218);
  const auto points = sweep(layout->size());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout->cellIndex(points[i++ % points.size()]));
  }
}
BENCHMARK(BM_GridPanelHitTest);

void BM_RadialPanelHitTest(benchmark::State& state) {
  const auto layout = WindowRadialDisplayLayout::make(threeDisplays(), 1, {1200, 800}, radialCommands(),
                                                      radialSecondary(), 258);
  const auto points = sweep(layout->size());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout->cellIndex(points[i++ % points.size()]));
  }
}
BENCHMARK(BM_RadialPanelHitTest);

void BM_GridPanelLayoutAcrossDisplays(benchmark::State& state) {
  const auto current = gridCommands();
  const auto secondary = gridSecondary();
  for (auto _ : state) {
    benchmark::DoNotOptimize(WindowDisplayPanelLayout::make(threeDisplays(), 1, {1200, 800}, current, secondary, 218));
  }
}
BENCHMARK(BM_GridPanelLayoutAcrossDisplays);

void BM_RadialPanelLayoutAcrossDisplays(benchmark::State& state) {
  const auto current = radialCommands();
  const auto secondary = radialSecondary();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        WindowRadialDisplayLayout::make(threeDisplays(), 1, {1200, 800}, current, secondary, 258));
  }
}
BENCHMARK(BM_RadialPanelLayoutAcrossDisplays);

}  // namespace
}  // namespace corvane
