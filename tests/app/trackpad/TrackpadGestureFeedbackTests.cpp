#include <gtest/gtest.h>

#include "app/trackpad/TrackpadGestureFeedback.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"
#include "core/titles/ActionTitles.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::trackpad_test {
namespace {

struct FeedbackFixture {
  sim::SimulatedHost host;
  int hides = 0;
  int shows = 0;
  TrackpadGestureCursor cursor{{[this] {
                                  ++hides;
                                  return 0;
                                },
                                [this] {
                                  ++shows;
                                  return 0;
                                }}};
  FakePanelSlot panels;
  FakePreviews previews;
  TrackpadGestureFeedback feedback{host, cursor, panels.factory(), &previews};
  Point pointer{600, 112};

  FeedbackFixture() {
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    display.menuBarHeight = 0;
    host.displays().setDisplays({display});
    feedback.pointerLocation = [this] { return pointer; };
  }
};

TrackpadTarget titleBarTarget() {
  TrackpadTarget t;
  t.region = TrackpadRegion::titlebar;
  t.pid = 4242;
  t.point = {600, 112};
  t.windowFrame = Rect(200, 100, 800, 600);
  return t;
}

const std::vector<Rect> kScreen{Rect(0, 0, 1440, 900)};

TEST(TrackpadFeedbackPlacement, SpaceMoveBadgeSitsAcrossTheWindowTopAtThePointer) {
  const auto action = MappingAction::systemControl(SystemControlAction::moveWindowRightSpace);
  const auto frame = TrackpadGestureFeedback::placementFrame(action, titleBarTarget(), kScreen, std::nullopt, 900, 1);
  // Bottom-left space: centre (600, 800 - 21 - 4), size 56 × 36.
  EXPECT_EQ(frame, Rect(572, 757, 56, 36));
  // Near the window's left edge the centre stays half the clearance inside it.
  auto left = titleBarTarget();
  left.point = {205, 112};
  EXPECT_EQ(TrackpadGestureFeedback::placementFrame(action, left, kScreen, std::nullopt, 900, 1)->midX(), 228);
}

TEST(TrackpadFeedbackPlacement, RegionsAndSizesTable) {
  struct Case {
    const char* name;
    TrackpadTarget target;
    MappingAction action;
    std::optional<TrackpadMoveGlyph> glyph;
    double scale;
    std::optional<Rect> expected;
  };
  auto dock = titleBarTarget();
  dock.region = TrackpadRegion::dock;
  dock.feedbackFrame = Rect(700, 850, 40, 40);  // bottom-left (700, 10, 40, 40)
  auto dockNoFrame = dock;
  dockNoFrame.feedbackFrame.reset();
  auto tab = titleBarTarget();
  tab.region = TrackpadRegion::tab;
  tab.feedbackFrame = Rect(300, 100, 100, 28);
  auto anywhere = titleBarTarget();
  anywhere.region = TrackpadRegion::anywhere;
  anywhere.point = {1438, 2};
  auto nothing = titleBarTarget();
  nothing.windowFrame.reset();
  auto offScreen = nothing;
  offScreen.point = {5000, 5000};
  const auto open = MappingAction::openApplication("com.example.app", std::nullopt);
  const auto keys = MappingAction::noAction();
  const std::vector<Case> cases{
      {"dock open hugs the left edge, 22 points", dock, open, std::nullopt, 1, Rect(700, 28, 22, 22)},
      {"dock other hugs the right edge", dock, keys, std::nullopt, 1, Rect(718, 28, 22, 22)},
      {"dock without frame uses the window", dockNoFrame, keys, std::nullopt, 1, Rect(585, 760, 30, 30)},
      {"tab at the pointer, kept inside the tab", tab, keys, std::nullopt, 1, Rect(370, 771, 30, 30)},
      {"anywhere clamped into the screen", anywhere, keys, std::nullopt, 1, Rect(1399, 864, 30, 30)},
      {"large display glyph", titleBarTarget(), keys, TrackpadMoveGlyph::display(TrackpadDirection::left), 1.25,
       Rect(551.25, 742.25, 97.5, 35)},
      {"wide content", titleBarTarget(), MappingAction::windowTiling(WindowLayout::leftHalf), std::nullopt, 1,
       Rect(574, 754, 52, 42)},
      {"nothing but the pointer", nothing, keys, std::nullopt, 1, Rect(585, 773, 30, 30)},
      {"no screen there", offScreen, keys, std::nullopt, 1, std::nullopt},
      {"bad scale", titleBarTarget(), keys, std::nullopt, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackpadGestureFeedback::placementFrame(c.action, c.target, kScreen, c.glyph, 900, c.scale), c.expected)
        << c.name;
  }
  // A screen smaller than the badge: shrunk to the screen and centred in it.
  EXPECT_EQ(TrackpadGestureFeedback::placementFrame(keys, nothing, {Rect(580, 770, 20, 20)}, std::nullopt, 900, 1),
            Rect(580, 770, 20, 20));
}

TEST(TrackpadGestureFeedback, ShowsTheSpaceMoveBadgeAndHidesTheCursorOnce) {
  FeedbackFixture f;
  const auto action = MappingAction::systemControl(SystemControlAction::moveWindowRightSpace);
  ASSERT_TRUE(f.feedback.show(action, titleBarTarget(), {}, std::nullopt, true));
  ASSERT_NE(f.panels.panel, nullptr);
  EXPECT_TRUE(f.panels.panel->visible);
  // The panel is the badge grown by 8, in the top-left space.
  EXPECT_EQ(f.panels.panel->frame(), Rect(564, 99, 72, 52));
  EXPECT_EQ(f.panels.panel->content.kind, TrackpadBadgeContent::Kind::moveGlyph);
  EXPECT_EQ(f.panels.panel->content.moveGlyph, TrackpadMoveGlyph::rightDesktop());
  EXPECT_EQ(f.panels.panel->content.label, mappingActionTitle(action));
  EXPECT_FALSE(f.feedback.followsPointer());
  f.feedback.show(action, titleBarTarget(), {}, std::nullopt, true);
  f.feedback.hide();
  f.feedback.hide();
  EXPECT_EQ(f.hides, 1);
  EXPECT_EQ(f.shows, 1);
  EXPECT_FALSE(f.panels.panel->visible);
}

TEST(TrackpadGestureFeedback, FollowsThePointerOncePerTurn) {
  FeedbackFixture f;
  auto target = titleBarTarget();
  target.region = TrackpadRegion::anywhere;
  ASSERT_TRUE(f.feedback.show(MappingAction::noAction(), target, {}, std::nullopt, false));
  EXPECT_TRUE(f.feedback.followsPointer());
  EXPECT_EQ(f.panels.panel->frame(), Rect(577, 89, 46, 46));
  for (int i = 0; i < 300; ++i) f.feedback.pointerMoved({100.0 + i, 300});
  f.host.advance(0);
  EXPECT_EQ(f.panels.panel->moves, 1);
  EXPECT_EQ(f.panels.panel->frame().origin(), (Point{399 - 23, 300 - 23}));
  // After hiding, a late update does nothing.
  f.feedback.pointerMoved({10, 10});
  f.feedback.hide();
  f.host.advance(0);
  EXPECT_EQ(f.panels.panel->moves, 1);
}

TEST(TrackpadGestureFeedback, CenterCompletionHidesByItselfUnlessShownAgain) {
  FeedbackFixture f;
  f.feedback.showCenterCompletion(titleBarTarget(), {});
  EXPECT_TRUE(f.panels.panel->visible);
  EXPECT_EQ(f.panels.panel->content.kind, TrackpadBadgeContent::Kind::visual);
  EXPECT_FALSE(f.cursor.ownsHide());
  f.host.advance(0.44);
  EXPECT_TRUE(f.panels.panel->visible);
  f.host.advance(0.02);
  EXPECT_FALSE(f.panels.panel->visible);

  f.feedback.showCenterCompletion(titleBarTarget(), {});
  f.host.advance(0.3);
  f.feedback.show(MappingAction::noAction(), titleBarTarget(), {}, std::nullopt, false);
  f.host.advance(1);
  EXPECT_TRUE(f.panels.panel->visible);
}

TEST(TrackpadGestureFeedback, PlacementPreviewsOfRuntimeActions) {
  FeedbackFixture f;
  const std::vector<WindowDisplay> displays{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 876), "Main"},
                                            {2, Rect(1440, 0, 1000, 900), Rect(1440, 0, 1000, 900), "Side"}};
  TrackpadGestureOptions options;
  options.windowGap = 30;
  auto mapping = [](MappingAction a) {
    return TrackpadRuntimeAction::mapping(TrackpadMapping(Uuid::random(), {}, std::move(a), true));
  };
  f.feedback.showRuntimeAction(mapping(MappingAction::systemControl(SystemControlAction::maximizeWindow)),
                               titleBarTarget(), displays, options, true);
  EXPECT_EQ(f.previews.frames, std::vector<Rect>{WindowLayoutSpacing(24, false).frame(Rect(0, 0, 1440, 876),
                                                                                        Rect(0, 0, 1440, 876))});
  EXPECT_EQ(f.previews.borderWidth, options.previewBorderWidth);
  f.feedback.showRuntimeAction(mapping(MappingAction::windowTiling(WindowLayout::center)), titleBarTarget(), displays,
                               options, true);
  EXPECT_TRUE(f.previews.frames.empty());
  EXPECT_TRUE(f.panels.panel->visible);
  f.feedback.showRuntimeAction(TrackpadRuntimeAction::moveDisplay(TrackpadDirection::right), titleBarTarget(),
                               displays, options, true);
  ASSERT_EQ(f.previews.frames.size(), 1u);
  EXPECT_GE(f.previews.frames[0].minX(), 1440);
  EXPECT_EQ(f.panels.panel->content.moveGlyph, TrackpadMoveGlyph::display(TrackpadDirection::right));
  // Live layouts: the badge changes, the outlines go.
  f.feedback.showRuntimeAction(TrackpadRuntimeAction::moveDisplay(TrackpadDirection::right), titleBarTarget(),
                               displays, options, false);
  EXPECT_TRUE(f.previews.frames.empty());
  f.feedback.showRuntimeAction(TrackpadRuntimeAction::moveDisplay(TrackpadDirection::left), titleBarTarget(),
                               displays, options, true);
  EXPECT_TRUE(f.previews.frames.empty());  // no display to the left
}

TEST(TrackpadGestureCursor, HidesOnceAndShowsOnlyWhatItHid) {
  int hides = 0, shows = 0, hideResult = 1000;
  {
    TrackpadGestureCursor cursor({[&] {
                                    ++hides;
                                    return hideResult;
                                  },
                                  [&] {
                                    ++shows;
                                    return 0;
                                  }});
    cursor.restore();
    EXPECT_EQ(shows, 0);
    cursor.hide();  // refused by the system: stays visible, nothing to show later
    EXPECT_FALSE(cursor.ownsHide());
    hideResult = 0;
    cursor.hide();
    cursor.hide();
    EXPECT_EQ(hides, 2);
  }
  EXPECT_EQ(shows, 1);  // the destructor restored it
}

TEST(TrackpadFeaturePreferences, StoresEnabledAndDisabledAndRemovesAutomatic) {
  sim::SimulatedHost host;
  platform::UserDefaults& defaults = host.defaults().standard();
  TrackpadFeaturePreferences preferences(defaults);
  EXPECT_EQ(preferences.load(), TrackpadFeaturePreference::automatic);
  preferences.save(TrackpadFeaturePreference::enabled);
  EXPECT_EQ(defaults.string("trackpad.enhancements.preference"), "enabled");
  EXPECT_EQ(preferences.load(), TrackpadFeaturePreference::enabled);
  preferences.save(TrackpadFeaturePreference::automatic);
  EXPECT_FALSE(defaults.contains("trackpad.enhancements.preference"));
  defaults.set("trackpad.enhancements.preference", "Disabled");
  EXPECT_EQ(preferences.load(), TrackpadFeaturePreference::automatic);
}

TEST(TrackpadFeedbackBadge, ContentPerAction) {
  TrackpadFeedbackBadge badge;
  badge.scale = 1.25;
  badge.show(MappingAction::noAction(), TrackpadRegion::titlebar);
  EXPECT_EQ(badge.content().symbolName, "nosign");
  EXPECT_EQ(badge.content().colour, TrackpadBadgeColour::grey);
  EXPECT_TRUE(badge.content().bordered);
  EXPECT_EQ(badge.content().bezel, TrackpadBadgeContent::Bezel::circular);
  EXPECT_EQ(badge.content().symbolPointSize, 17 * 1.25);

  badge.show(MappingAction::windowTiling(WindowLayout::leftHalf), TrackpadRegion::titlebar);
  EXPECT_EQ(badge.content().kind, TrackpadBadgeContent::Kind::layoutGlyph);
  EXPECT_FALSE(badge.content().bordered);

  badge.show(MappingAction::windowTiling(WindowLayout::center), TrackpadRegion::titlebar);
  EXPECT_EQ(badge.content().kind, TrackpadBadgeContent::Kind::visual);
  EXPECT_EQ(badge.content().imagePadding, 5 * 1.25);
  EXPECT_EQ(badge.buttonFrame({60, 60}), Rect(8 - 6.25, 8 - 6.25, 44 + 12.5, 44 + 12.5));

  const auto open = MappingAction::openApplication("com.example.app", std::nullopt);
  badge.show(open, TrackpadRegion::dock);
  EXPECT_EQ(badge.content().kind, TrackpadBadgeContent::Kind::visual);
  EXPECT_EQ(badge.content().visualRegion, TrackpadRegion::dock);  // the view draws the Dock's visual
  badge.show(open, TrackpadRegion::titlebar);
  EXPECT_EQ(badge.content().symbolName, "plus");
  EXPECT_EQ(badge.content().colour, TrackpadBadgeColour::orange);

  badge.show(MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace), TrackpadRegion::titlebar);
  EXPECT_EQ(badge.content().moveGlyph, TrackpadMoveGlyph::leftDesktop());
  EXPECT_EQ(badge.buttonFrame({16, 40}), Rect());

  badge.showDockSwitch(MappingAction::systemControl(SystemControlAction::nextApplicationWindow), false);
  EXPECT_NE(badge.content().label.find(" \u00B7 "), std::string::npos);
}

// Which drawn picture each kind of badge content gets from the window panels' glyphs.
TEST(TrackpadFeedbackBadge, DrawnPicturePerContent) {
  using P = TrackpadBadgePicture;
  using S = SystemControlAction;
  auto shown = [](const MappingAction& action, TrackpadRegion region = TrackpadRegion::titlebar) {
    TrackpadFeedbackBadge badge;
    badge.show(action, region);
    return P::of(badge.content());
  };
  auto glyph = [](WindowPanelCommand command) {
    P p;
    p.kind = P::Kind::layoutGlyph;
    p.command = command;
    return p;
  };
  EXPECT_EQ(shown(MappingAction::windowTiling(WindowLayout::leftHalf)), glyph(WindowPanelCommand::layout(WindowLayout::leftHalf)));
  EXPECT_EQ(shown(MappingAction::systemControl(S::maximizeWindow)), glyph(WindowPanelCommand::layout(WindowLayout::maximize)));
  EXPECT_EQ(shown(MappingAction::windowArrangement(WindowArrangement::quarters)),
            glyph(WindowPanelCommand::arrange(WindowArrangement::quarters)));
  EXPECT_EQ(shown(MappingAction::systemControl(S::nearMaximizeWindow)), glyph(WindowPanelCommand::nearMaximize()));
  EXPECT_EQ(shown(MappingAction::systemControl(S::centerWindow)), glyph(WindowPanelCommand::layout(WindowLayout::center)));
  EXPECT_EQ(shown(MappingAction::system(SystemAction::showDesktop)).kind, P::Kind::emptyScreen);
  // Visuals without a drawing and plain symbols keep their symbols.
  EXPECT_EQ(shown(MappingAction::systemControl(S::closeWindow)).kind, P::Kind::none);
  EXPECT_EQ(shown(MappingAction::systemControl(S::fullscreenWindow)).kind, P::Kind::none);
  EXPECT_EQ(shown(MappingAction::noAction()).kind, P::Kind::none);

  TrackpadFeedbackBadge badge;
  badge.showTriple(TrackpadTripleLayout::rows, "Rows");
  EXPECT_EQ(P::of(badge.content()), glyph(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::rows)));
  badge.showSnap(TrackpadSnapLayout::nearMaximize());
  EXPECT_EQ(P::of(badge.content()).kind, P::Kind::snapGlyph);
  EXPECT_EQ(P::of(badge.content()).snapLayout, TrackpadSnapLayout::nearMaximize());
  badge.showDockSwitch(MappingAction::systemControl(S::previousApplicationWindow), false);
  EXPECT_EQ(P::of(badge.content()).kind, P::Kind::navigation);
  EXPECT_EQ(P::of(badge.content()).navigationAction, MappingAction::systemControl(S::moveWindowLeftSpace));
  badge.showDockSwitch(MappingAction::systemControl(S::nextApplicationWindow), true);
  EXPECT_EQ(P::of(badge.content()).navigationAction, MappingAction::systemControl(S::moveWindowRightSpace));
  badge.showDockSwitch(MappingAction::systemControl(S::activateApplication), true);
  EXPECT_EQ(P::of(badge.content()).kind, P::Kind::none);
}

TEST(TrackpadMoveGlyph, GeometryOfTheRightDisplayGlyph) {
  const auto g = TrackpadMoveGlyphGeometry::of(TrackpadMoveGlyph::display(TrackpadDirection::right));
  EXPECT_EQ(g.imageSize, (Size{88, 38}));
  EXPECT_EQ(g.frontPlate, (Point{40, 0}));
  EXPECT_EQ(g.arrowStart(), (Point{35, 14}));
  EXPECT_EQ(g.arrowTip(), (Point{51, 14}));
  const auto up = TrackpadMoveGlyphGeometry::of(TrackpadMoveGlyph::display(TrackpadDirection::up));
  EXPECT_EQ(up.imageSize, (Size{48, 68}));
  EXPECT_EQ(up.arrowTip(), (Point{19, 41}));
}

TEST(TrackpadFeedbackBadge, SymbolNames) {
  EXPECT_EQ(trackpadActionSymbolName(MappingAction::systemControl(SystemControlAction::closeWindow)), "xmark.circle");
  EXPECT_EQ(trackpadActionSymbolName(MappingAction::systemControl(SystemControlAction::lockScreen)), "rectangle");
  EXPECT_EQ(trackpadActionSymbolName(MappingAction::windowArrangement(WindowArrangement::thirdRows)),
            "rectangle.grid.1x3");
  EXPECT_EQ(trackpadActionSymbolName(MappingAction::noAction()), "bolt.circle");
}

}  // namespace
}  // namespace corvane::trackpad_test
