#include "app/settingscontrols/NativeRightAccessoryPicker.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"

namespace corvane::settings {

const NativeRightAccessoryMetrics& rightAccessoryMetrics(NativeRightAccessoryPresentation presentation) {
  using W = NativeRightAccessoryMetrics::Weight;
  static const NativeRightAccessoryMetrics kStandard{13, W::medium, false, true, 8, W::semibold, 12, 16, 1, 16};
  static const NativeRightAccessoryMetrics kGestureSummary{13, W::medium, true, false, 10, W::bold, 12, 20, 1, 24};
  static const NativeRightAccessoryMetrics kGesturePreset{13, W::semibold, true, false, 10, W::bold, 12, 20, 1, 24};
  static const NativeRightAccessoryMetrics kGestureDirection{11, W::regular, true, false, 10, W::bold, 12, 20,
                                                             11.0 / 13.0, 24};
  static const NativeRightAccessoryMetrics kWheel{13, W::medium, true, false, 8, W::semibold, 10, 16, 1, 24};
  switch (presentation) {
    case NativeRightAccessoryPresentation::standard: return kStandard;
    case NativeRightAccessoryPresentation::gestureSummary: return kGestureSummary;
    case NativeRightAccessoryPresentation::gesturePreset: return kGesturePreset;
    case NativeRightAccessoryPresentation::gestureDirection: return kGestureDirection;
    case NativeRightAccessoryPresentation::wheel: return kWheel;
  }
  return kStandard;
}

std::string RightAccessoryPopupModel::signature(const RightAccessoryItem& item) {
  const std::string sep = "\x1F";
  return item.submenuTitle.value_or("") + sep + item.valueText + sep + item.title.value_or("separator") + sep +
         (item.image ? "icon" : "text") + sep + (item.preservesImageColors ? "true" : "false") + sep +
         item.help.value_or("");
}

std::string RightAccessoryPopupModel::composedTitle(const RightAccessoryItem& item) {
  if (item.selectionTitle) return *item.selectionTitle;
  std::string out;
  for (const auto* part : {&item.submenuTitle, &item.title}) {
    if (!*part) continue;
    if (!out.empty()) out += " \u00B7 ";
    out += **part;
  }
  return out;
}

RightAccessoryPopupModel::Changes RightAccessoryPopupModel::apply(const Update& update,
                                                                  const std::string& appearanceName) {
  Changes changes;
  if (!hasApplied_ || update.presentation != presentation_) {
    presentation_ = update.presentation;
    changes.presentation = true;
  }
  if (update.isPlaceholder != isPlaceholder_) {
    isPlaceholder_ = update.isPlaceholder;
    changes.placeholder = true;
  }
  if (update.forcesSelectedImage != forcesImage_) {
    forcesImage_ = update.forcesSelectedImage;
    changes.forcesImage = true;
  }
  if (update.isEnabled != isEnabled_) {
    isEnabled_ = update.isEnabled;
    changes.enabled = true;
  }

  std::vector<std::string> signatures;
  enabledItems_.clear();
  helpTexts_.clear();
  for (const auto& item : update.items) {
    signatures.push_back(signature(item));
    enabledItems_.push_back(item.isEnabled);
    helpTexts_.push_back(item.help);
  }
  selectedIndex_ = update.selectedIndex && *update.selectedIndex < update.items.size() ? update.selectedIndex
                                                                                       : std::nullopt;
  std::string title = selectedIndex_ ? composedTitle(update.items[*selectedIndex_]) : localizedString("common.none");

  if (!hasApplied_ || signatures != signatures_) {
    signatures_ = std::move(signatures);
    titles_.clear();
    images_.clear();
    submenus_.clear();
    preserves_.clear();
    for (const auto& item : update.items) {
      titles_.push_back(item.title);
      images_.push_back(item.image);
      submenus_.push_back(item.submenuTitle);
      preserves_.push_back(item.preservesImageColors);
    }
    rebuildMenu(appearanceName);
    changes.menuRebuilt = true;
  } else if (renderedAppearance_ != appearanceName) {
    rebuildMenu(appearanceName);
    changes.menuRebuilt = true;
  }
  if (!hasApplied_ || title != selectedTitle_) {
    selectedTitle_ = std::move(title);
    changes.title = true;
  }
  hasApplied_ = true;
  return changes;
}

bool RightAccessoryPopupModel::appearanceChanged(const std::string& appearanceName) {
  if (!hasApplied_ || renderedAppearance_ == appearanceName) return false;
  rebuildMenu(appearanceName);
  return true;
}

void RightAccessoryPopupModel::rebuildMenu(const std::string& appearanceName) {
  renderedAppearance_ = appearanceName;
  menu_.clear();
  for (size_t i = 0; i < titles_.size(); ++i) {
    std::vector<RightAccessoryMenuEntry>* target = &menu_;
    if (submenus_[i]) {
      auto holder = std::find_if(menu_.begin(), menu_.end(), [&](const RightAccessoryMenuEntry& e) {
        return e.kind == RightAccessoryMenuEntry::Kind::submenu && e.title == *submenus_[i];
      });
      if (holder == menu_.end()) {
        RightAccessoryMenuEntry submenu;
        submenu.kind = RightAccessoryMenuEntry::Kind::submenu;
        submenu.title = *submenus_[i];
        menu_.push_back(std::move(submenu));
        holder = menu_.end() - 1;
      }
      target = &holder->children;
    }
    RightAccessoryMenuEntry entry;
    if (!titles_[i]) {
      entry.kind = RightAccessoryMenuEntry::Kind::separator;
    } else {
      entry.title = *titles_[i];
      entry.tag = static_cast<int>(i);
      entry.image = images_[i];
      entry.preservesImageColors = preserves_[i];
    }
    target->push_back(std::move(entry));
  }
}

RightAccessoryItemState RightAccessoryPopupModel::itemState(const RightAccessoryMenuEntry& entry) const {
  RightAccessoryItemState state;
  if (entry.tag >= 0) {
    auto tag = static_cast<size_t>(entry.tag);
    if (tag < enabledItems_.size()) state.enabled = enabledItems_[tag];
    if (tag < helpTexts_.size()) state.toolTip = helpTexts_[tag];
  }
  if (entry.kind == RightAccessoryMenuEntry::Kind::separator || !selectedIndex_) return state;
  int selected = static_cast<int>(*selectedIndex_);
  state.checked = entry.tag == selected ||
                  std::any_of(entry.children.begin(), entry.children.end(), [&](const RightAccessoryMenuEntry& c) {
                    return c.kind != RightAccessoryMenuEntry::Kind::separator && c.tag == selected;
                  });
  return state;
}

std::optional<size_t> RightAccessoryPopupModel::positioningEntry() const {
  if (!selectedIndex_) return std::nullopt;
  for (size_t i = 0; i < menu_.size(); ++i) {
    if (menu_[i].kind != RightAccessoryMenuEntry::Kind::separator && itemState(menu_[i]).checked) return i;
  }
  return std::nullopt;
}

double RightAccessoryPopupModel::clampedMenuX(double x, double menuWidth, double visibleMinX, double visibleMaxX) {
  return std::min(std::max(x, visibleMinX), std::max(visibleMinX, visibleMaxX - menuWidth));
}

std::optional<std::string> RightAccessoryPopupModel::shownImage() const {
  if (!selectedIndex_ || *selectedIndex_ >= images_.size() || !images_[*selectedIndex_]) return std::nullopt;
  bool gesture = presentation_ == NativeRightAccessoryPresentation::gestureSummary ||
                 presentation_ == NativeRightAccessoryPresentation::gesturePreset ||
                 presentation_ == NativeRightAccessoryPresentation::gestureDirection;
  if (!gesture && !forcesImage_) return std::nullopt;
  return images_[*selectedIndex_];
}

bool RightAccessoryPopupModel::shownImagePreservesColors() const {
  return selectedIndex_ && *selectedIndex_ < preserves_.size() && preserves_[*selectedIndex_];
}

std::pair<double, double> RightAccessoryPopupModel::displayedImageSize(NativeRightAccessoryPresentation presentation,
                                                                       double imageWidth, double imageHeight) {
  if (!(imageWidth > 0) || !(imageHeight > 0)) return {0, 0};
  const auto& m = rightAccessoryMetrics(presentation);
  double scale = std::min({m.imageMaximumHeight / imageHeight, kMaximumImageWidth / imageWidth, m.imageMaximumScale});
  return {imageWidth * scale, imageHeight * scale};
}

double RightAccessoryPopupModel::intrinsicWidth(double titleTextWidth, std::optional<double> imageWidth) const {
  double width = std::ceil(titleTextWidth) + kTextRenderingAllowance;
  if (imageWidth) width += *imageWidth + 2;
  return width + kHorizontalContentInset + rightAccessoryMetrics(presentation_).gap + kChevronSize +
         kHorizontalContentInset;
}

double RightAccessoryPopupModel::proposedWidth(std::optional<double> proposed, double intrinsic) const {
  if (presentation_ == NativeRightAccessoryPresentation::standard) return intrinsic;
  return std::min(std::max(proposed.value_or(intrinsic), kMinimumCompactWidth), intrinsic);
}

RightAccessoryRect RightAccessoryPopupModel::titleFrame(double width, double height,
                                                        std::optional<double> imageWidth) const {
  double gap = rightAccessoryMetrics(presentation_).gap;
  double titleWidth = width - kHorizontalContentInset - kChevronSize - gap - kHorizontalContentInset;
  double x = kHorizontalContentInset;
  if (imageWidth) {
    titleWidth -= *imageWidth + 2;
    x = *imageWidth + 2 + kHorizontalContentInset;
  }
  titleWidth = std::max(0.0, titleWidth);
  if (presentation_ == NativeRightAccessoryPresentation::standard) return {x, 0, titleWidth, height};
  return {x, std::floor((height - 16) / 2), titleWidth, 16};
}

RightAccessoryRect RightAccessoryPopupModel::chevronFrame(double width, double height) const {
  return {width - kHorizontalContentInset - kChevronSize, std::floor((height - kChevronSize) / 2), kChevronSize,
          kChevronSize};
}

RightAccessoryColor RightAccessoryPopupModel::titleColor() const {
  using S = RightAccessoryColor::Source;
  // A selection that matches nothing is shown like a placeholder.
  if (isPlaceholder_ || !selectedIndex_) return {S::primary, 0.68};
  if (!isEnabled_) return {S::disabledText, 1};
  switch (presentation_) {
    case NativeRightAccessoryPresentation::standard:
    case NativeRightAccessoryPresentation::wheel: return {S::label, 1};
    case NativeRightAccessoryPresentation::gestureSummary:
    case NativeRightAccessoryPresentation::gesturePreset: return {S::primary, 0.85};
    case NativeRightAccessoryPresentation::gestureDirection: return {S::primary, 0.68};
  }
  return {S::label, 1};
}

}  // namespace corvane::settings
