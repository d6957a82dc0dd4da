#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/cursor/LiveCursorSnappingAccessibility.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/cursor/FakeSnappingDesktop.h"

using namespace corvane;

namespace cursor_snapping_ax_tests {

using cursor_test::FakeSnappingDesktop;

constexpr int32_t kApp = 77;
using Elements = std::vector<CursorAXElement>;

class SnappingLookTest : public ::testing::Test {
 protected:
  SnappingLookTest() { app = desktop->application(kApp); }

  CursorAXElement window(const std::string& subrole = "AXStandardWindow") {
    return desktop->add({{"AXRole", {std::string("AXWindow")}}, {"AXSubrole", {subrole}}});
  }
  CursorAXElement button(const std::string& title, Point origin, Size size = Size{80, 24}) {
    return desktop->add({{"AXRole", {std::string("AXButton")}},
                         {"AXTitle", {title}},
                         {"AXPosition", {origin}},
                         {"AXSize", {size}}});
  }
  void windows(std::optional<CursorAXElement> focused, const Elements& list) {
    if (focused) desktop->set(app, "AXFocusedWindow", {*focused});
    desktop->set(app, "AXWindows", {list});
  }
  CursorSnappingSnapshot look(const std::string& destination, std::optional<CursorAXElement> previous = std::nullopt) {
    return accessibility.look(kApp, destination, previous, std::make_shared<CursorSnappingAXCancellation>());
  }

  sim::SimulatedHost host;
  std::shared_ptr<FakeSnappingDesktop> desktop = std::make_shared<FakeSnappingDesktop>(host.dispatch());
  LiveCursorSnappingAccessibility accessibility{desktop, host.dispatch().mainQueue(),
                                                host.dispatch().makeSerialQueue("test.cursor-snapping.ax"),
                                                host.clock()};
  CursorAXElement app;
};

TEST_F(SnappingLookTest, ASheetComesFirstAndAloneGivesTheTarget) {
  auto main = window();
  desktop->set(main, "AXDefaultButton", {button("Go", Point{0, 0})});
  auto sheet = desktop->add({{"AXRole", {std::string("AXSheet")}}});
  desktop->set(main, "AXSheets", {Elements{sheet}});
  windows(main, {main});

  auto snapshot = look("defaultButton");
  ASSERT_EQ(snapshot.surfaces.size(), 2u);
  EXPECT_EQ(snapshot.surfaces[0], (CursorSnappingSurface{sheet, true}));
  EXPECT_TRUE(snapshot.surfaces[0].isDialog);
  EXPECT_FALSE(snapshot.surfaces[1].isDialog);
  EXPECT_FALSE(snapshot.target.has_value());  // the window's own default button is not tried
  EXPECT_TRUE(snapshot.presentationComplete);

  desktop->set(sheet, "AXDefaultButton", {button("OK", Point{10, 20}, Size{40, 10})});
  snapshot = look("defaultButton");
  ASSERT_TRUE(snapshot.target.has_value());
  EXPECT_EQ(snapshot.target->position, (Point{30, 25}));
  EXPECT_EQ(snapshot.target->surface.element, sheet);
}

TEST_F(SnappingLookTest, DestinationsAndUsableButtons) {
  auto main = window();
  windows(main, {main});
  desktop->set(main, "AXDefaultButton", {button("Save", Point{100, 100})});
  desktop->set(main, "AXCloseButton", {button("", Point{5, 5}, Size{12, 12})});
  EXPECT_EQ(look("defaultButton").target->position, (Point{140, 112}));  // no dialog: the focused window
  EXPECT_EQ(look("closeButton").target->position, (Point{11, 11}));
  EXPECT_FALSE(look("saveOrConfirmButton").target.has_value());  // not a dialog
  EXPECT_FALSE(look("cancelButton").target.has_value());
  EXPECT_FALSE(look("somethingElse").target.has_value());

  auto dialog = window("AXDialog");
  auto cancel = button("Cancel", Point{200, 200});
  auto disabledDefault = button("Save", Point{300, 200});
  desktop->set(disabledDefault, "AXEnabled", {false});
  auto save = button("Save", Point{400, 200});
  desktop->set(dialog, "AXChildren", {Elements{cancel, save}});
  desktop->set(dialog, "AXDefaultButton", {disabledDefault});
  windows(dialog, {dialog, main});
  EXPECT_EQ(look("cancelButton").target->position, (Point{240, 212}));      // by its title
  EXPECT_EQ(look("saveOrConfirmButton").target->position, (Point{440, 212}));  // disabled default: by title
  EXPECT_FALSE(look("defaultButton").target.has_value());
  desktop->set(disabledDefault, "AXEnabled", {true});
  desktop->set(disabledDefault, "AXSize", {Size{0, 24}});
  EXPECT_FALSE(look("defaultButton").target.has_value());
}

// For the save-or-confirm and delete destinations a default button is taken by its title only
// when it is a button: its role is read first, and the title of anything else is never read.
TEST_F(SnappingLookTest, ADefaultButtonsTitleIsReadOnlyForAButton) {
  auto dialog = window("AXDialog");
  auto label = desktop->add({{"AXRole", {std::string("AXStaticText")}},
                             {"AXTitle", {std::string("Save")}},
                             {"AXPosition", {Point{10, 10}}},
                             {"AXSize", {Size{80, 24}}}});
  desktop->set(dialog, "AXDefaultButton", {label});
  windows(dialog, {dialog});
  EXPECT_FALSE(look("saveOrConfirmButton").target.has_value());
  std::vector<std::string> readOfLabel;
  for (const auto& [element, attribute] : desktop->readAttributes()) {
    if (element == label) readOfLabel.push_back(attribute);
  }
  EXPECT_EQ(readOfLabel, (std::vector<std::string>{"AXRole"}));
}

TEST_F(SnappingLookTest, OnlyTheFirstDialogIsTried) {
  auto first = window("AXDialog");
  auto second = window("AXSystemDialog");
  desktop->set(second, "AXDefaultButton", {button("OK", Point{0, 0})});
  windows(first, {first, second});
  auto snapshot = look("defaultButton");
  EXPECT_EQ(snapshot.surfaces.size(), 2u);
  EXPECT_FALSE(snapshot.target.has_value());
}

TEST_F(SnappingLookTest, TrackingRegistersTheFirstEightSurfacesOnce) {
  std::shared_ptr<CursorSnappingObservation> observation;
  accessibility.observe(kApp, nullptr, std::make_shared<CursorSnappingAXCancellation>(),
                        [&](std::shared_ptr<CursorSnappingObservation> o) { observation = std::move(o); });
  host.advance(0.01);
  ASSERT_TRUE(observation);
  EXPECT_EQ(desktop->registrations(), 5u);  // the application's five notifications
  std::vector<CursorSnappingSurface> surfaces;
  for (int i = 0; i < 10; ++i) surfaces.push_back({window(i == 0 ? "AXDialog" : "AXStandardWindow"), i == 0});
  observation->track(surfaces, true);
  host.advance(0.01);
  EXPECT_EQ(desktop->registrations(), 5u + 8 * 3 + 1);
  observation->track(surfaces, true);
  host.advance(0.01);
  EXPECT_EQ(desktop->registrations(), 5u + 8 * 3 + 1);
  observation->track({surfaces[1]}, false);
  host.advance(0.01);
  EXPECT_EQ(desktop->registrations(), 5u + 3);
  observation->stop();
  observation->track(surfaces, true);
  host.advance(0.01);
  EXPECT_EQ(desktop->registrations(), 5u + 3);

  // No observer for the process: none.
  desktop->setObserverFails(true);
  bool answered = false;
  accessibility.observe(kApp, nullptr, std::make_shared<CursorSnappingAXCancellation>(),
                        [&](std::shared_ptr<CursorSnappingObservation> o) {
                          answered = true;
                          EXPECT_FALSE(o);
                        });
  host.advance(0.01);
  EXPECT_TRUE(answered);
}

}  // namespace cursor_snapping_ax_tests
