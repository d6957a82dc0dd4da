#include <gtest/gtest.h>

#include <limits>

#include "core/trackpad/TrackpadTargetRules.h"

namespace corvane {
namespace {

TEST(TrackpadTargetRules, WindowAndTabRoles) {
  EXPECT_TRUE(TrackpadTargetRules::isWindowRole(std::nullopt, std::string("AXDialog")));
  EXPECT_TRUE(TrackpadTargetRules::isWindowRole(std::string("AXWindow"), std::nullopt));
  EXPECT_FALSE(TrackpadTargetRules::isWindowRole(std::string("AXSheet"), std::nullopt));
  EXPECT_FALSE(TrackpadTargetRules::isWindowRole(std::nullopt, std::nullopt));

  EXPECT_TRUE(TrackpadTargetRules::isTabElement("AXRadioButton", std::nullopt, std::string("AXTabGroup")));
  EXPECT_FALSE(TrackpadTargetRules::isTabElement("AXRadioButton", std::nullopt, std::string("AXGroup")));
  EXPECT_TRUE(TrackpadTargetRules::isTabElement("AXButton", std::string("AXTabButton"), std::nullopt));
  EXPECT_TRUE(TrackpadTargetRules::isTabElement("AXTab", std::nullopt, std::nullopt));
}

TEST(TrackpadTargetRules, CloseButtonBand) {
  const Rect window{100, 100, 800, 600};
  EXPECT_EQ(TrackpadTargetRules::closeButtonBand(Rect{108, 106, 14, 16}, window), 32);  // centre 14 down
  EXPECT_EQ(TrackpadTargetRules::closeButtonBand(Rect{108, 112, 14, 16}, window), 40);  // centre 20 down
  EXPECT_EQ(TrackpadTargetRules::closeButtonBand(Rect{108, 106, 30, 16}, window), std::nullopt);
  EXPECT_EQ(TrackpadTargetRules::closeButtonBand(Rect{108, 130, 14, 14}, window), std::nullopt);  // centre 37
  EXPECT_EQ(TrackpadTargetRules::closeButtonBand(std::nullopt, window), std::nullopt);
}

TrackpadTargetRules::TitleBarHitInput hitInput(std::string role, Point point) {
  TrackpadTargetRules::TitleBarHitInput in;
  in.role = std::move(role);
  in.windowFrame = Rect{100, 100, 800, 600};
  in.point = point;
  return in;
}

TEST(TrackpadTargetRules, TitleBarHitDecisions) {
  struct Case {
    const char* name;
    TrackpadTargetRules::TitleBarHitInput input;
    bool hit;
  };
  std::vector<Case> cases;
  {
    auto in = hitInput("AXGroup", {300, 140});
    in.elementFrame = Rect{100, 100, 800, 52};
    cases.push_back({"group under plain band", in, false});
    in.toolbarFrame = Rect{100, 100, 800, 52};
    cases.push_back({"toolbar extends the band", in, true});
    in.toolbarFrame = Rect{100, 100, 800, 100};
    cases.push_back({"toolbar too deep", in, false});
  }
  {
    auto in = hitInput("AXGroup", {300, 110});
    in.pressable = true;
    cases.push_back({"pressable group is not title text", in, false});
    in.insideControl = true;
    in.pressable = false;
    cases.push_back({"inside a control", in, false});
  }
  {
    auto in = hitInput("AXStaticText", {300, 110});
    in.isTitleElement = true;
    in.pressable = true;
    in.elementFrame = Rect{250, 106, 100, 14};
    cases.push_back({"title text near the top", in, true});
    in.point = {300, 160};
    in.elementFrame = Rect{250, 156, 100, 14};
    cases.push_back({"pressable title text 70 down", in, false});
  }
  {
    auto in = hitInput("AXWebArea", {300, 110});
    in.elementFrame = Rect{100, 100, 800, 600};
    in.hasCloseButton = true;
    in.closeButtonFrame = Rect{108, 113, 14, 14};  // band 40
    cases.push_back({"web area with close band", in, true});
    in.hasCloseButton = false;
    in.closeButtonFrame.reset();
    cases.push_back({"web area without close button", in, false});
    in.isFullScreen = true;
    cases.push_back({"web area in full screen", in, true});
  }
  {
    auto in = hitInput("AXScrollArea", {300, 110});
    in.elementFrame = Rect{100, 100, 800, 600};
    in.hasCloseButton = true;
    in.closeButtonFrame = Rect{108, 107, 14, 14};
    cases.push_back({"scroll area filling the window", in, true});
    in.elementFrame = Rect{105, 100, 795, 500};
    cases.push_back({"scroll area inset on the left", in, false});
  }
  {
    auto in = hitInput("AXImage", {300, 110});
    in.elementFrame = Rect{104, 104, 792, 592};
    in.isFullScreen = true;
    cases.push_back({"image in full screen", in, true});
    in.isFullScreen = false;
    cases.push_back({"image not full screen", in, false});
  }
  {
    auto in = hitInput("AXCell", {300, 110});
    in.elementFrame = Rect{100, 100, 800, 20};
    cases.push_back({"list cell", in, false});
    auto window = hitInput("AXWindow", {300, 120});
    window.isWindow = true;
    cases.push_back({"window itself in band", window, true});
    window.point = {300, 133};
    cases.push_back({"window below band", window, false});
    auto nan = hitInput("AXWindow", {std::numeric_limits<double>::quiet_NaN(), 110});
    nan.isWindow = true;
    cases.push_back({"NaN point", nan, false});
  }
  for (const auto& c : cases) EXPECT_EQ(TrackpadTargetRules::isTitleBarHit(c.input), c.hit) << c.name;
}

TEST(TrackpadWindowLookup, MatchingCandidate) {
  using C = TrackpadWindowLookup::Candidate;
  const Rect frame{100, 100, 400, 300};
  const Point p{150, 150};
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{7, Rect{0, 0, 500, 500}}, C{std::nullopt, frame}}, 7, frame, p),
            0u);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{9, frame}, C{std::nullopt, Rect{101, 99, 401, 300}}}, 7, frame, p),
            1u);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{std::nullopt, frame}, C{std::nullopt, Rect{101, 100, 400, 300}}},
                                                    7, frame, p),
            std::nullopt);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{std::nullopt, Rect{100, 100, 402, 300}}}, 7, frame, p), 0u);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{std::nullopt, Rect{100, 100, 402.5, 300}}}, 7, frame, p),
            std::nullopt);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{7, Rect{600, 600, 10, 10}}}, 7, frame, p), std::nullopt);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{7, Rect{100, 100, 0, 300}}}, 7, frame, p), std::nullopt);
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({}, 7, frame, p), std::nullopt);
}

TEST(TrackpadWindowLookupTest, TheToleranceIsTwoPointsAndUnusableFramesNeverMatch) {
  using C = TrackpadWindowLookup::Candidate;
  const Rect frame{0, 0, 100, 100};
  const Point p{50, 50};
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{7, frame}, C{std::nullopt, frame}}, 7, frame, p), 0u);
  EXPECT_EQ(
      TrackpadWindowLookup::matchingCandidate({C{9, frame}, C{std::nullopt, Rect(1, 1, 100, 100)}}, 7, frame, p),
      1u);
  EXPECT_FALSE(
      TrackpadWindowLookup::matchingCandidate({C{std::nullopt, frame}, C{std::nullopt, frame}}, 7, frame, p));
  EXPECT_EQ(TrackpadWindowLookup::matchingCandidate({C{std::nullopt, Rect(0, 0, 102, 100)}}, 7, frame, p), 0u);
  EXPECT_FALSE(TrackpadWindowLookup::matchingCandidate({C{std::nullopt, Rect(0, 0, 102.5, 100)}}, 7, frame, p));
  EXPECT_FALSE(TrackpadWindowLookup::matchingCandidate({C{7, Rect(0, 0, 0, 100)}}, 7, frame, p));
  EXPECT_FALSE(TrackpadWindowLookup::matchingCandidate({}, 7, frame, p));
}

}  // namespace
}  // namespace corvane
