#pragma once
// The one vocabulary of window commands: what a grid cell or radial slot does, what a panel
// session commits, and what live layouts run. Stored inside the panel slot configurations as
// an object with exactly one member named after the case ("_0" holds a payload).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Json.h"
#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

struct WindowPanelCommand {
  struct MoveToDisplay {
    auto operator<=>(const MoveToDisplay&) const = default;
  };
  struct Layout {
    WindowLayout layout;
    auto operator<=>(const Layout&) const = default;
  };
  struct Restore {
    auto operator<=>(const Restore&) const = default;
  };
  struct Minimize {
    auto operator<=>(const Minimize&) const = default;
  };
  struct Close {
    auto operator<=>(const Close&) const = default;
  };
  struct FullScreen {
    auto operator<=>(const FullScreen&) const = default;
  };
  struct Fill {
    auto operator<=>(const Fill&) const = default;
  };
  struct NearMaximize {
    auto operator<=>(const NearMaximize&) const = default;
  };
  struct Arrange {
    WindowArrangement arrangement;
    auto operator<=>(const Arrange&) const = default;
  };
  struct Cancel {
    auto operator<=>(const Cancel&) const = default;
  };
  struct ArrangeThree {
    TrackpadTripleLayout layout;
    auto operator<=>(const ArrangeThree&) const = default;
  };
  struct ShowDesktop {
    auto operator<=>(const ShowDesktop&) const = default;
  };
  struct SelectionScreenshot {
    auto operator<=>(const SelectionScreenshot&) const = default;
  };
  // The combined slot index of the slot configuration that produced the command.
  struct RadialAction {
    int64_t index;
    auto operator<=>(const RadialAction&) const = default;
  };

  using Value = std::variant<MoveToDisplay, Layout, Restore, Minimize, Close, FullScreen, Fill, NearMaximize, Arrange,
                             Cancel, ArrangeThree, ShowDesktop, SelectionScreenshot, RadialAction>;

  // The case, in declaration order (also the variant index).
  enum class Kind {
    moveToDisplay,
    layout,
    restore,
    minimize,
    close,
    fullScreen,
    fill,
    nearMaximize,
    arrange,
    cancel,
    arrangeThree,
    showDesktop,
    selectionScreenshot,
    radialAction,
  };
  // Case names as stored, in declaration order.
  static constexpr std::array<std::string_view, 14> kCaseNames{
      "moveToDisplay", "layout", "restore",     "minimize",    "close",       "fullScreen",          "fill",
      "nearMaximize",  "arrange", "cancel",     "arrangeThree", "showDesktop", "selectionScreenshot", "radialAction"};

  Value value;

  static WindowPanelCommand moveToDisplay() { return {MoveToDisplay{}}; }
  static WindowPanelCommand layout(WindowLayout l) { return {Layout{l}}; }
  static WindowPanelCommand restore() { return {Restore{}}; }
  static WindowPanelCommand minimize() { return {Minimize{}}; }
  static WindowPanelCommand close() { return {Close{}}; }
  static WindowPanelCommand fullScreen() { return {FullScreen{}}; }
  static WindowPanelCommand fill() { return {Fill{}}; }
  static WindowPanelCommand nearMaximize() { return {NearMaximize{}}; }
  static WindowPanelCommand arrange(WindowArrangement a) { return {Arrange{a}}; }
  static WindowPanelCommand cancel() { return {Cancel{}}; }
  static WindowPanelCommand arrangeThree(TrackpadTripleLayout t) { return {ArrangeThree{t}}; }
  static WindowPanelCommand showDesktop() { return {ShowDesktop{}}; }
  static WindowPanelCommand selectionScreenshot() { return {SelectionScreenshot{}}; }
  static WindowPanelCommand radialAction(int64_t index) { return {RadialAction{index}}; }

  Kind kind() const { return static_cast<Kind>(value.index()); }
  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }
  template <class C>
  const C& get() const {
    return std::get<C>(value);
  }
  // The layout of a `layout` command, else absent.
  std::optional<WindowLayout> layoutValue() const;

  // A localization key.
  std::string titleKey() const;
  // An SF Symbols image name.
  std::string symbolName() const;
  // Only layouts, arrangements, moves between displays, restore, fill and near-maximise may
  // run while a panel selection is still moving.
  bool supportsLiveLayout() const;
  // What a live layout executes: `fill` stands in for the maximize layout.
  WindowPanelCommand liveExecutionCommand() const;

  static WindowPanelCommand fromJson(const JsonIn& in);
  Json toJson() const;

  bool operator==(const WindowPanelCommand&) const = default;
  auto operator<=>(const WindowPanelCommand&) const = default;
};

// The value a hasher is fed for a command: the case index combined with the payload.
size_t hashValue(const WindowPanelCommand& command);

}  // namespace corvane

template <>
struct std::hash<corvane::WindowPanelCommand> {
  size_t operator()(const corvane::WindowPanelCommand& c) const noexcept { return corvane::hashValue(c); }
};
