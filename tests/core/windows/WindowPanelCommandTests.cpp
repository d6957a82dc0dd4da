#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {
namespace {

using C = WindowPanelCommand;
using L = WindowLayout;
using A = WindowArrangement;

std::vector<C> everyKind() {
  return {C::moveToDisplay(),    C::layout(L::leftHalf), C::restore(),   C::minimize(),
          C::close(),            C::fullScreen(),        C::fill(),      C::nearMaximize(),
          C::arrange(A::quarters), C::cancel(),          C::arrangeThree(TrackpadTripleLayout::rows),
          C::showDesktop(),      C::selectionScreenshot(), C::radialAction(7)};
}

TEST(WindowPanelCommand, StoredFormRoundTripsEveryCase) {
  const auto commands = everyKind();
  for (size_t i = 0; i < commands.size(); ++i) {
    const Json j = commands[i].toJson();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j.begin().key(), C::kCaseNames[i]);
    EXPECT_EQ(decodeJson<C>(parseJson(dumpFile(j))), commands[i]) << j.dump();
  }
  EXPECT_EQ(C::layout(L::leftHalf).toJson(), parseJson(R"({"layout":{"_0":"leftHalf"}})"));
  EXPECT_EQ(C::restore().toJson(), parseJson(R"({"restore":{}})"));
  EXPECT_EQ(C::radialAction(3).toJson(), parseJson(R"({"radialAction":{"_0":3}})"));
  EXPECT_EQ(C::arrangeThree(TrackpadTripleLayout::columns).toJson(), parseJson(R"({"arrangeThree":{"_0":"columns"}})"));
}

TEST(WindowPanelCommand, DecodingNeedsExactlyOneKnownKey) {
  struct Case {
    const char* json;
    std::optional<C> expected;
  };
  const std::vector<Case> cases{
      {R"({"restore":{},"close":{}})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"unknown":{}})", std::nullopt},
      {R"({"restore":{},"unknown":1})", C::restore()},
      {R"({"restore":{"_0":"x"}})", C::restore()},
      {R"({"restore":"x"})", std::nullopt},
      {R"({"radialAction":{"_0":"3"}})", std::nullopt},
      {R"({"radialAction":{"_0":3}})", C::radialAction(3)},
      {R"({"radialAction":{"_0":3.0}})", C::radialAction(3)},
      {R"({"layout":{}})", std::nullopt},
      {R"({"layout":{"_0":"sideways"}})", std::nullopt},
      {R"({"arrange":{"_0":"leftFullRightStacked"}})", C::arrange(A::leftFullRightStacked)},
      {R"({"arrangeThree":{"_0":"diagonal"}})", std::nullopt},
      {R"("restore")", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(decodeJson<C>(parseJson(c.json)), *c.expected) << c.json;
    } else {
      EXPECT_THROW(decodeJson<C>(parseJson(c.json)), DecodingError) << c.json;
    }
  }
  try {
    decodeJson<C>(parseJson(R"({"restore":{},"close":{}})"));
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(e.description(), "Invalid number of keys found, expected one.");
  }
}

TEST(WindowPanelCommand, LiveLayoutRules) {
  std::set<C> live;
  for (const C& c : everyKind()) {
    if (c.supportsLiveLayout()) live.insert(c);
  }
  EXPECT_EQ(live, (std::set<C>{C::moveToDisplay(), C::layout(L::leftHalf), C::restore(), C::fill(), C::nearMaximize(),
                               C::arrange(A::quarters), C::arrangeThree(TrackpadTripleLayout::rows)}));
  EXPECT_EQ(C::layout(L::maximize).liveExecutionCommand(), C::fill());
  EXPECT_EQ(C::layout(L::center).liveExecutionCommand(), C::layout(L::center));
  EXPECT_NE(C::fill(), C::layout(L::maximize));
}

TEST(WindowPanelCommand, TitlesImagesAndHashing) {
  EXPECT_EQ(C::layout(L::topHalf).titleKey(), "windowLayout.topHalf");
  EXPECT_EQ(C::arrange(A::vertical).titleKey(), "windowArrangement.vertical");
  EXPECT_EQ(C::arrangeThree(TrackpadTripleLayout::rows).titleKey(), "trackpad.layouts.rows");
  EXPECT_EQ(C::arrangeThree(TrackpadTripleLayout::rows).symbolName(), "rectangle.grid.1x3");
  EXPECT_EQ(C::arrangeThree(TrackpadTripleLayout::columns).symbolName(), "rectangle.split.3x1");
  EXPECT_EQ(C::fullScreen().titleKey(), "systemControl.fullscreenWindow");
  EXPECT_EQ(C::radialAction(5).titleKey(), "radial.customize");
  EXPECT_EQ(C::cancel().symbolName(), "circle.dotted");
  std::unordered_set<C> set;
  for (const C& c : everyKind()) set.insert(c);
  set.insert(C::radialAction(7));
  set.insert(C::radialAction(8));
  EXPECT_EQ(set.size(), everyKind().size() + 1);
}

}  // namespace
}  // namespace corvane
