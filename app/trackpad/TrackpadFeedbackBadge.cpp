#include "app/trackpad/TrackpadFeedbackBadge.h"
#include "app/trackpad/TrackpadActionRoles.h"

#include <algorithm>

#include "core/config/TrackpadMapping.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "core/titles/WindowActionImage.h"

namespace corvane {


TrackpadMoveGlyphGeometry TrackpadMoveGlyphGeometry::of(const TrackpadMoveGlyph& glyph) {
  using D = TrackpadDirection;
  switch (glyph.kind) {
    case TrackpadMoveGlyph::Kind::leftDesktop: return {{66, 46}, {0, 0}, {18, 8}, D::left, {19, 14}, 7, 7};
    case TrackpadMoveGlyph::Kind::rightDesktop: return {{66, 46}, {18, 0}, {0, 8}, D::right, {37, 14}, 7, 7};
    case TrackpadMoveGlyph::Kind::display:
      switch (glyph.direction) {
        case D::left: return {{88, 38}, {0, 0}, {40, 0}, D::left, {39, 14}, 4, 12};
        case D::right: return {{88, 38}, {40, 0}, {0, 0}, D::right, {39, 14}, 4, 12};
        case D::up: return {{48, 68}, {0, 30}, {0, 0}, D::up, {19, 29}, 4, 12};
        case D::down: return {{48, 68}, {0, 0}, {0, 30}, D::down, {19, 29}, 4, 12};
      }
  }
  return {};
}

namespace trackpad_feedback_badge {
Point alongArrow(TrackpadDirection d, Point centre, double distance) {
  switch (d) {
    case TrackpadDirection::left: return {centre.x - distance, centre.y};
    case TrackpadDirection::right: return {centre.x + distance, centre.y};
    case TrackpadDirection::up: return {centre.x, centre.y + distance};  // y grows upward here
    case TrackpadDirection::down: return {centre.x, centre.y - distance};
  }
  return centre;
}
}  // namespace trackpad_feedback_badge

Point TrackpadMoveGlyphGeometry::arrowStart() const {
  return trackpad_feedback_badge::alongArrow(arrow, arrowCentre, -arrowBehind);
}
Point TrackpadMoveGlyphGeometry::arrowTip() const {
  return trackpad_feedback_badge::alongArrow(arrow, arrowCentre, arrowAhead);
}

std::optional<TrackpadFeedbackGlyph> trackpadLayoutGlyph(const MappingAction& action) {
  using K = TrackpadFeedbackGlyph::Kind;
  if (const auto* t = action.getIf<MappingAction::WindowTiling>()) return TrackpadFeedbackGlyph{K::layout, t->value};
  if (const auto* a = action.getIf<MappingAction::WindowArrangementAction>()) {
    return TrackpadFeedbackGlyph{K::arrangement, WindowLayout::maximize, a->value};
  }
  if (const auto* s = action.getIf<MappingAction::System>(); s && s->value == SystemAction::showDesktop) {
    return TrackpadFeedbackGlyph{K::showDesktop};
  }
  const auto control = trackpadSystemControl(action);
  if (!control) return std::nullopt;
  switch (*control) {
    case SystemControlAction::maximizeWindow: return TrackpadFeedbackGlyph{K::layout, WindowLayout::maximize};
    case SystemControlAction::nearMaximizeWindow: return TrackpadFeedbackGlyph{K::nearMaximize};
    case SystemControlAction::fullscreenWindow: return TrackpadFeedbackGlyph{K::fullScreen};
    case SystemControlAction::showDesktop: return TrackpadFeedbackGlyph{K::showDesktop};
    case SystemControlAction::leftHalfWindow: return TrackpadFeedbackGlyph{K::layout, WindowLayout::leftHalf};
    case SystemControlAction::rightHalfWindow: return TrackpadFeedbackGlyph{K::layout, WindowLayout::rightHalf};
    case SystemControlAction::centerWindow: return TrackpadFeedbackGlyph{K::layout, WindowLayout::center};
    default: return std::nullopt;
  }
}

std::string trackpadActionSymbolName(const MappingAction& action) {
  if (const auto control = trackpadSystemControl(action)) {
    if (*control == SystemControlAction::closeWindow) return "xmark.circle";
    if (*control == SystemControlAction::minimizeWindow) return "minus.circle";
    if (*control == SystemControlAction::maximizeWindow) return std::string(WindowActionSymbols::maximize);
    if (isTrackpadContextAction(*control)) return std::string(contextSymbol(*control));
    return "rectangle";
  }
  if (const auto* t = action.getIf<MappingAction::WindowTiling>()) return std::string(symbolName(t->value));
  if (const auto* a = action.getIf<MappingAction::WindowArrangementAction>()) {
    return std::string(symbolName(a->value));
  }
  return "bolt.circle";
}

bool TrackpadFeedbackBadge::hasVisual(const MappingAction& action, TrackpadRegion region) {
  return windowActionImage(action, region).has_value();
}

void TrackpadFeedbackBadge::show(const MappingAction& action, TrackpadRegion region) {
  using S = SystemControlAction;
  const auto control = trackpadSystemControl(action);
  if (control == S::moveWindowLeftSpace) return showMove(TrackpadMoveGlyph::leftDesktop(), mappingActionTitle(action));
  if (control == S::moveWindowRightSpace) return showMove(TrackpadMoveGlyph::rightDesktop(), mappingActionTitle(action));
  TrackpadBadgeContent c;
  c.label = mappingActionTitle(action);
  if (hasVisual(action, region)) {
    c.kind = TrackpadBadgeContent::Kind::visual;
    c.visualAction = action;
    c.visualRegion = region;
    c.imagePadding = isTrackpadCenterAction(action) ? 5 * scale : 0;
    content_ = std::move(c);
    return;
  }
  const auto glyph = trackpadLayoutGlyph(action);
  c.bordered = !glyph;
  c.bezel = glyph ? TrackpadBadgeContent::Bezel::regularSquare : TrackpadBadgeContent::Bezel::circular;
  c.symbolName = trackpadActionSymbolName(action);
  c.colour = TrackpadBadgeColour::blue;
  if (action.is<MappingAction::NoAction>()) {
    c.symbolName = "nosign";
    c.colour = TrackpadBadgeColour::grey;
  } else if (action.is<MappingAction::OpenApplication>() || control == S::restoreApplication) {
    c.symbolName = "plus";
    c.colour = TrackpadBadgeColour::orange;
  } else if (control == S::activateApplication) {
    c.symbolName = "arrow.up";
  } else if (control == S::hideApplication) {
    c.symbolName = "eye.slash.fill";
    c.colour = TrackpadBadgeColour::orange;
  }
  if (glyph) {
    c.kind = TrackpadBadgeContent::Kind::layoutGlyph;
    c.glyph = glyph;
    switch (glyph->kind) {
      case TrackpadFeedbackGlyph::Kind::layout: c.symbolName = symbolName(glyph->layout); break;
      case TrackpadFeedbackGlyph::Kind::arrangement: c.symbolName = symbolName(glyph->arrangement); break;
      case TrackpadFeedbackGlyph::Kind::nearMaximize: c.symbolName = WindowActionSymbols::nearMaximize; break;
      case TrackpadFeedbackGlyph::Kind::showDesktop: c.symbolName = "rectangle"; break;
      case TrackpadFeedbackGlyph::Kind::fullScreen: c.symbolName = WindowActionSymbols::fullScreen; break;
    }
    c.colour = TrackpadBadgeColour::blue;
  } else {
    c.kind = TrackpadBadgeContent::Kind::symbol;
  }
  c.symbolPointSize = (glyph ? 24 : 17) * scale;
  content_ = std::move(c);
}

void TrackpadFeedbackBadge::showMove(const TrackpadMoveGlyph& glyph, const std::string& label) {
  TrackpadBadgeContent c;
  c.kind = TrackpadBadgeContent::Kind::moveGlyph;
  c.moveGlyph = glyph;
  c.label = label;
  content_ = std::move(c);
}

void TrackpadFeedbackBadge::showTriple(TrackpadTripleLayout layout, const std::string& label) {
  TrackpadBadgeContent c;
  c.kind = TrackpadBadgeContent::Kind::tripleLayout;
  c.tripleLayout = layout;
  c.label = label;
  content_ = std::move(c);
}

void TrackpadFeedbackBadge::showSnap(const TrackpadSnapLayout& layout) {
  TrackpadBadgeContent c;
  c.kind = TrackpadBadgeContent::Kind::snapLayout;
  c.snapLayout = layout;
  if (layout.isNearMaximize) {
    c.label = localizedString("systemControl.nearMaximizeWindow");
  } else {
    c.label = localizedString(titleKey(layout.primaryLayout()));
    if (auto second = layout.secondaryLayout()) c.label += " \u00B7 " + localizedString(titleKey(*second));
  }
  content_ = std::move(c);
}

void TrackpadFeedbackBadge::showDockSwitch(const MappingAction& action, bool available) {
  TrackpadBadgeContent c;
  c.kind = TrackpadBadgeContent::Kind::dockSwitch;
  c.visualAction = action;
  c.available = available;
  c.label = mappingActionTitle(action);
  if (!available) c.label += " \u00B7 " + localizedString("trackpad.windowSwitch.unavailable");
  content_ = std::move(c);
}

TrackpadBadgePicture TrackpadBadgePicture::of(const TrackpadBadgeContent& content) {
  using K = TrackpadBadgeContent::Kind;
  using G = TrackpadFeedbackGlyph::Kind;
  TrackpadBadgePicture picture;
  auto glyph = [&picture](WindowPanelCommand command) {
    picture.kind = Kind::layoutGlyph;
    picture.command = command;
    return picture;
  };
  switch (content.kind) {
    case K::layoutGlyph:
      if (!content.glyph) return picture;
      switch (content.glyph->kind) {
        case G::layout: return glyph(WindowPanelCommand::layout(content.glyph->layout));
        case G::arrangement: return glyph(WindowPanelCommand::arrange(content.glyph->arrangement));
        case G::nearMaximize: return glyph(WindowPanelCommand::nearMaximize());
        case G::showDesktop: picture.kind = Kind::emptyScreen; return picture;
        case G::fullScreen: return picture;  // the symbol: the panels draw no full-screen glyph
      }
      return picture;
    case K::tripleLayout:
      if (content.tripleLayout) return glyph(WindowPanelCommand::arrangeThree(*content.tripleLayout));
      return picture;
    case K::snapLayout:
      if (content.snapLayout) {
        picture.kind = Kind::snapGlyph;
        picture.snapLayout = content.snapLayout;
      }
      return picture;
    case K::visual:
      // The centre visual is the centred layout's glyph; the view draws the other visuals.
      if (isTrackpadCenterAction(content.visualAction)) return glyph(WindowPanelCommand::layout(WindowLayout::center));
      return picture;
    case K::dockSwitch: {
      const auto control = trackpadSystemControl(content.visualAction);
      if (control == SystemControlAction::previousApplicationWindow ||
          control == SystemControlAction::nextApplicationWindow) {
        picture.kind = Kind::navigation;
        picture.navigationAction = MappingAction::systemControl(control == SystemControlAction::previousApplicationWindow
                                                                    ? SystemControlAction::moveWindowLeftSpace
                                                                    : SystemControlAction::moveWindowRightSpace);
      }
      return picture;
    }
    case K::none:
    case K::symbol:
    case K::moveGlyph: return picture;
  }
  return picture;
}

Rect TrackpadFeedbackBadge::buttonFrame(Size bounds) const {
  if (!(bounds.width > 16 && bounds.height > 16)) return {};
  Rect r(8, 8, bounds.width - 16, bounds.height - 16);
  if (content_.kind == TrackpadBadgeContent::Kind::moveGlyph && content_.moveGlyph) {
    double h = 58, w = 38;
    if (content_.moveGlyph->isHorizontalDisplay()) {
      h = 28;
      w = 78;
    } else if (content_.moveGlyph->kind != TrackpadMoveGlyph::Kind::display) {
      h = 36;
      w = 56;
    }
    const double s = std::min(r.height / h, r.width / w);
    r = r.insetBy(-5 * s, -5 * s);
  }
  if (content_.imagePadding > 0) r = r.insetBy(-content_.imagePadding, -content_.imagePadding);
  return r;
}

}  // namespace corvane
