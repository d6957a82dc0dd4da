#include <gtest/gtest.h>

#include "app/panels/WindowGlyphModels.h"
#include "app/panels/WindowLayoutSettingsContent.h"
#include "app/panels/WindowPlacementPreviews.h"
#include "app/panels/WindowRadialFaceModel.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/TestNumbers.h"

namespace corvane::panels {
namespace {

// A preview window that records what was asked of it; a glide completes at once.
struct RecordingPreviewWindow : PlacementPreviewWindow {
  struct Log {
    std::vector<std::string> calls;
  };
  explicit RecordingPreviewWindow(std::shared_ptr<Log> log) : log(std::move(log)) {}
  bool isVisible() const override { return visible; }
  Rect currentFrame() const override { return frame; }
  void setBorderWidth(double width) override { log->calls.push_back("border " + std::to_string(int(width))); }
  void animateFrame(const Rect& f, double duration) override {
    frame = f;
    log->calls.push_back(duration > 0 ? "glide" : "jump");
  }
  void stopAnimation() override { log->calls.push_back("stop"); }
  void orderFront() override {
    visible = true;
    log->calls.push_back("front");
  }
  void orderOut() override {
    visible = false;
    log->calls.push_back("out");
  }
  void close() override { log->calls.push_back("close"); }
  std::shared_ptr<Log> log;
  bool visible = false;
  Rect frame;
};

struct PreviewFixture {
  std::shared_ptr<RecordingPreviewWindow::Log> log = std::make_shared<RecordingPreviewWindow::Log>();
  bool reduceMotion = false;
  std::unique_ptr<WindowPlacementPreviews> previews = std::make_unique<WindowPlacementPreviews>(
      [this] { return std::make_unique<RecordingPreviewWindow>(log); }, [this] { return reduceMotion; });
  std::vector<std::string> take() { return std::exchange(log->calls, {}); }
};

TEST(PlacementPreviewsTest, OneUnusableFrameHidesEverything) {
  PreviewFixture f;
  f.previews->show({{0, 0, 500, 400}}, 4);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"jump", "front"}));
  f.previews->show({{0, 0, 500, 400}, {600, 0, 8, 400}}, 4);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"stop", "out"}));
  EXPECT_EQ(f.previews->count(), 1u);
  f.previews->show({{0, 0, test_numbers::kNaN, 400}}, 4);
  EXPECT_TRUE(f.take().empty());
}

TEST(PlacementPreviewsTest, PreviewsAreReusedGlideAndDoNotRestart) {
  PreviewFixture f;
  f.previews->show({{0, 0, 500, 400}, {500, 0, 500, 400}}, 4);
  f.take();
  f.previews->show({{0, 0, 600, 400}}, 4);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"glide", "stop", "out"}));
  EXPECT_EQ(f.previews->count(), 2u) << "kept for reuse, not closed";
  f.previews->show({{0, 0, 600, 400}}, 4);
  EXPECT_TRUE(f.take().empty()) << "a glide heading there keeps running";
  f.reduceMotion = true;
  f.previews->show({{10, 0, 600, 400}}, 4);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"jump"}));
  f.previews.reset();
  EXPECT_EQ(f.take(), (std::vector<std::string>{"stop", "out", "close", "close"}));
}

TEST(PlacementPreviewsTest, BorderWidthsAreClamped) {
  EXPECT_EQ(clampedPreviewBorderWidth(12), 10);
  EXPECT_EQ(clampedPreviewBorderWidth(-1), 0);
  EXPECT_EQ(clampedPreviewBorderWidth(test_numbers::kNaN), 4);
  PreviewFixture f;
  f.previews->show({{0, 0, 500, 400}}, 12);
  EXPECT_EQ(f.take(), (std::vector<std::string>{"border 10", "jump", "front"}));
  EXPECT_EQ(f.previews->preview(0).borderWidth(), 10);
}

TEST(WindowGlyphTest, RegionsAndFramesInTheSquare) {
  using C = WindowPanelCommand;
  EXPECT_EQ(windowGlyphGeometry(C::layout(WindowLayout::center))->region, (Rect{150, 150, 300, 300}));
  EXPECT_EQ(windowGlyphGeometry(C::fill())->region, (Rect{0, 0, 600, 600}));
  auto columns = windowGlyphGeometry(C::arrange(WindowArrangement::thirdColumns));
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->region, columns->frames[1]);
  EXPECT_EQ(columns->frames.size(), 3u);
  auto horizontal = windowGlyphGeometry(C::arrange(WindowArrangement::horizontal));
  EXPECT_EQ(horizontal->region, horizontal->frames[0]);
  auto top = windowGlyphGeometry(C::layout(WindowLayout::topHalf));
  EXPECT_EQ(top->region.minY(), 300) << "y grows upward in the square";
  for (const C& none : {C::close(), C::minimize(), C::cancel(), C::restore(), C::moveToDisplay(), C::fullScreen(),
                        C::showDesktop(), C::selectionScreenshot(), C::radialAction(2)}) {
    EXPECT_FALSE(windowGlyphGeometry(none).has_value());
  }
  TrackpadSnapLayout nearMax(TrackpadSnapLayout::Axis::horizontal, TrackpadSnapLayout::Span::full,
                             TrackpadSnapLayout::Band::full, true);
  auto snap = snapLayoutGlyphGeometry(nearMax);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->region, windowGlyphGeometry(C::nearMaximize())->region);
  EXPECT_TRUE(snap->roundedRegion);

  Rect screen = glyphScreenRect({0, 0, 52, 42}, 5);
  EXPECT_NEAR(screen.width, 42, 1e-9);
  EXPECT_NEAR(screen.height, 28, 1e-9);
  EXPECT_NEAR(screen.midX(), 26, 1e-9);
  EXPECT_EQ(glyphCornerRadius({0, 0, 0, 10}), 0);
  EXPECT_EQ(mapGlyphRect({150, 150, 300, 300}, {10, 10, 60, 40}), (Rect{25, 20, 30, 20}));
}

TEST(WindowLayoutSettingsContentTest, RowsFollowTheSettings) {
  titles_test::ResourceLocalization localization;
  WindowLayoutSettings settings{TrackpadGestureOptions{}};
  settings.panelStyle = WindowLayoutPanelStyle::radial;
  settings.liveLayouts = true;
  settings.transitionDuration = 0.18;
  settings.windowGap = 0;
  settings.includeScreenEdges = true;
  auto ids = [](const std::vector<WindowLayoutSettingsRow>& rows) {
    std::vector<WindowLayoutSettingsRowID> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
  };
  using R = WindowLayoutSettingsRowID;
  auto rows = windowLayoutSettingsRows(settings, false);
  EXPECT_EQ(ids(rows), (std::vector<R>{R::style, R::panelSize, R::displayScope, R::divider, R::liveLayouts,
                                       R::transitionDuration, R::windowGap}));
  EXPECT_FALSE(rows[0].hasCustomizeButton);
  EXPECT_EQ(rows[1].labelKey, "windowManagement.radialDiameter");
  EXPECT_EQ(rows[5].valueText, "180 ms");
  applyWindowLayoutSettingsRow(settings, R::transitionDuration, 190);
  EXPECT_DOUBLE_EQ(settings.transitionDuration, 0.19);

  applyWindowLayoutSettingsRow(settings, R::style, 1);
  applyWindowLayoutSettingsRow(settings, R::liveLayouts, 0);
  applyWindowLayoutSettingsRow(settings, R::windowGap, 4);
  settings.previewBorderWidth = 3.7;
  rows = windowLayoutSettingsRows(settings, true);
  EXPECT_EQ(ids(rows), (std::vector<R>{R::style, R::gridLabels, R::panelSize, R::displayScope, R::divider,
                                       R::liveLayouts, R::previewBorderWidth, R::windowGap, R::screenEdges}));
  EXPECT_TRUE(rows[0].hasCustomizeButton);
  EXPECT_EQ(rows[2].labelKey, "windowManagement.gridWidth");
  EXPECT_EQ(rows[6].valueText, "3 pt");
  EXPECT_EQ(rows[8].value, 1) << "the hidden edge choice survived";
  applyWindowLayoutSettingsRow(settings, R::panelSize, 300);
  EXPECT_EQ(settings.gridWidth, 300);
  EXPECT_DOUBLE_EQ(settings.transitionDuration, 0.19) << "border edits leave the duration";
  EXPECT_EQ(rows[7].choices.size(), 6u);
  EXPECT_EQ(rows[7].choices[5].title, "24 pt");
}

TEST(RadialAcrossDisplaysTest, OneWheelAtATimeHoldsTheSelection) {
  std::vector<WindowPanelDisplay> displays{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, ""},
                                           {2, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, "Side"}};
  const auto& primary = WindowRadialGeometry::commands();
  const auto& compact = WindowRadialGeometry::compactCommands();
  auto layout = WindowRadialDisplayLayout::make(displays, 1, {3000, 1000},
                                                std::vector<WindowPanelCommand>(primary.begin(), primary.end()),
                                                std::vector<WindowPanelCommand>(compact.begin(), compact.end()), 258);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->wheels().size(), 2u);
  const auto& second = layout->wheels()[1];
  auto selections = radialWheelLocalSelections(*layout, second.cellRange.lowerBound + 2);
  EXPECT_EQ(selections, (std::vector<std::optional<int>>{std::nullopt, 2}));
  selections = radialWheelLocalSelections(*layout, 1000);
  EXPECT_EQ(selections, (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace corvane::panels
