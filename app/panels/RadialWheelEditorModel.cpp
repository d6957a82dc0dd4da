#include "app/panels/RadialWheelEditorModel.h"

#include <utility>

#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowManagementGeometry.h"

namespace corvane {

MouseMapping RadialWheelEditorModel::newMapping() {
  MouseMapping mapping;
  mapping.id = Uuid::random();
  mapping.trigger = MouseTrigger(2, ModifierSet{});
  mapping.action = MappingAction::noAction();
  mapping.isEnabled = true;
  return mapping;
}

RadialWheelSlot::Action RadialWheelEditorModel::slotAction(const MouseMapping& mapping) {
  if (auto command = RadialWheelSlot::windowCommand(mapping.action)) return RadialWheelSlot::Action::window(*command);
  return RadialWheelSlot::Action::mapping(mapping);
}

RadialWheelEditorModel::RadialWheelEditorModel(const std::optional<RadialWheelConfiguration>& radial,
                                               const std::optional<WindowGridConfiguration>& grid, Style style,
                                               bool showGridLabels, Callbacks callbacks)
    : style_(style), showGridLabels_(showGridLabels), callbacks_(std::move(callbacks)) {
  if (radial && radial->isValid()) {
    original_ = *radial;
  } else {
    original_ = RadialWheelConfiguration{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  }
  if (grid && grid->isValid()) {
    originalGrid_ = *grid;
  } else {
    originalGrid_ = WindowGridConfiguration{WindowGridConfiguration::defaultSlots(),
                                            WindowGridConfiguration::defaultSecondarySlots()};
  }
  draft_ = original_;
  gridDraft_ = originalGrid_;
  nativeMapping_ = newMapping();
}

void RadialWheelEditorModel::changed() {
  if (onChange_) onChange_();
}

bool RadialWheelEditorModel::isDraftValid() const {
  return style_ == Style::grid ? gridDraft_.isValid() : draft_.isValid();
}

bool RadialWheelEditorModel::hasChanges() const {
  const bool differs = style_ == Style::grid ? !(gridDraft_ == originalGrid_) : !(draft_ == original_);
  return differs || incomplete_;
}

const std::vector<RadialWheelSlot>& RadialWheelEditorModel::pageSlots(int page) const {
  if (style_ == Style::grid) return page == 1 ? gridDraft_.secondarySlots : gridDraft_.slots;
  return page == 1 ? draft_.secondarySlots : draft_.slots;
}

std::vector<RadialWheelSlot>& RadialWheelEditorModel::mutablePageSlots(int page) {
  return const_cast<std::vector<RadialWheelSlot>&>(std::as_const(*this).pageSlots(page));
}

std::optional<RadialWheelSlot> RadialWheelEditorModel::currentSlot() const {
  const auto& slots = pageSlots(page_);
  const int index = currentIndex();
  if (index < 0 || index >= static_cast<int>(slots.size())) return std::nullopt;
  return slots[static_cast<size_t>(index)];
}

std::string RadialWheelEditorModel::slotTitle() const {
  const int i = currentIndex();
  if (style_ == Style::grid) return formatLocalized(localizedString("grid.slot"), {int64_t{i + 1}});
  if (i < 6) return formatLocalized(localizedString("radial.innerSlot"), {int64_t{i + 1}});
  return formatLocalized(localizedString("radial.outerSlot"), {int64_t{i - 5}});
}

std::string RadialWheelEditorModel::pageTitle(int page) const {
  if (page >= 0 && page < static_cast<int>(screens_.size())) return screens_[static_cast<size_t>(page)];
  return localizedString(page == 0 ? "trackpad.layout.scope.current" : "windowManagement.otherDisplay");
}

std::string RadialWheelEditorModel::titleText() const {
  return localizedString(style_ == Style::grid ? "grid.customize" : "radial.customize");
}

std::string RadialWheelEditorModel::hintText() const {
  return localizedString(style_ == Style::grid ? "grid.dragHint" : "radial.dragHintShort");
}

Size RadialWheelEditorModel::canvasSize() const {
  if (style_ == Style::radial) return page_ == 0 ? Size{206, 206} : Size{125, 125};
  const Size natural = WindowManagementGeometry::size();
  if (page_ == 0) return Size{natural.width * 206 / natural.height, 206};
  const double height =
      (3 * WindowManagementGeometry::rowHeights()[0] + 20.517647058823528 + 10.258823529411764) * 206 / natural.width;
  return Size{206, height};
}

std::vector<RadialSlotPresentation> RadialWheelEditorModel::items() const {
  if (style_ == Style::grid) return RadialSlotPresentation::forGrid(gridDraft_, page_ == 1);
  return page_ == 1 ? RadialSlotPresentation::forSecondaryWheel(draft_) : RadialSlotPresentation::forWheel(draft_);
}

bool RadialWheelEditorModel::isFixedCell(int page, int index) const {
  if (style_ != Style::grid) return false;
  if (page == 1) return index == 4 || index >= 9 || index < 0;
  return index == 7 || index >= 15 || index < 0;
}

MouseMapping RadialWheelEditorModel::editorMapping() const {
  const auto slot = currentSlot();
  if (slot) {
    if (const MouseMapping* mapping = slot->action.mouseMapping()) return *mapping;
  }
  return nativeMapping_;
}

std::optional<WindowPanelCommand> RadialWheelEditorModel::editorRadialCommand() const {
  const auto slot = currentSlot();
  if (!slot) return std::nullopt;
  if (const WindowPanelCommand* command = slot->action.windowCommand()) return *command;
  return std::nullopt;
}

std::string RadialWheelEditorModel::editorIdentity() const {
  return std::to_string(page_) + "-" + std::to_string(currentIndex()) + "-" + std::to_string(revision_);
}

void RadialWheelEditorModel::select(int page, int index) {
  page_ = page == 1 ? 1 : 0;
  selections_[static_cast<size_t>(page_)] = index;
  incomplete_ = false;
  changed();
}

void RadialWheelEditorModel::requestSelection(int index, int page) {
  if (isFixedCell(page, index)) return;
  if (page == page_ && index == currentIndex()) return;
  if (incomplete_) {
    pendingSelection_ = Selection{page, index};
    confirmsIncomplete_ = true;
    changed();
    return;
  }
  select(page, index);
}

void RadialWheelEditorModel::discardIncomplete() {
  confirmsIncomplete_ = false;
  incomplete_ = false;
  const auto pending = std::exchange(pendingSelection_, std::nullopt);
  if (pending) {
    select(pending->page, pending->index);
  } else {
    changed();
  }
}

void RadialWheelEditorModel::keepEditing() {
  confirmsIncomplete_ = false;
  pendingSelection_.reset();
  changed();
}

void RadialWheelEditorModel::swapSlots(int from, int to) {
  if (from == to || incomplete_) return;
  if (isFixedCell(page_, from) || isFixedCell(page_, to)) return;
  auto& slots = mutablePageSlots(page_);
  const int count = static_cast<int>(slots.size());
  if (from < 0 || to < 0 || from >= count || to >= count) return;
  std::swap(slots[static_cast<size_t>(from)], slots[static_cast<size_t>(to)]);
  page_ = page_ == 1 ? 1 : 0;
  selections_[static_cast<size_t>(page_)] = to;
  incomplete_ = false;
  ++revision_;
  changed();
}

void RadialWheelEditorModel::renameSlot(const std::string& name, int page, int index) {
  auto& slots = mutablePageSlots(page);
  if (index < 0 || index >= static_cast<int>(slots.size())) return;
  slots[static_cast<size_t>(index)].name = name;
  changed();
}

void RadialWheelEditorModel::replaceCurrentSlot(const RadialWheelSlot& slot) {
  auto& slots = mutablePageSlots(page_);
  const int index = currentIndex();
  if (index >= 0 && index < static_cast<int>(slots.size())) slots[static_cast<size_t>(index)] = slot;
  incomplete_ = false;
  ++revision_;
  changed();
}

void RadialWheelEditorModel::clearSlot() {
  replaceCurrentSlot(RadialWheelSlot{RadialWheelSlot::Action::mapping(newMapping()), ""});
}

void RadialWheelEditorModel::restoreSlot() {
  std::vector<RadialWheelSlot> defaults;
  if (style_ == Style::grid) {
    defaults = page_ == 1 ? WindowGridConfiguration::defaultSecondarySlots() : WindowGridConfiguration::defaultSlots();
  } else {
    defaults = page_ == 1 ? RadialWheelConfiguration::defaultSecondarySlots() : defaultRadialWheelSlots();
  }
  const int index = currentIndex();
  if (index < 0 || index >= static_cast<int>(defaults.size())) return;
  replaceCurrentSlot(defaults[static_cast<size_t>(index)]);
}

void RadialWheelEditorModel::restoreAll() {
  if (style_ == Style::grid) {
    gridDraft_ = WindowGridConfiguration{WindowGridConfiguration::defaultSlots(),
                                         WindowGridConfiguration::defaultSecondarySlots()};
  } else {
    draft_ = RadialWheelConfiguration{defaultRadialWheelSlots(), RadialWheelConfiguration::defaultSecondarySlots()};
  }
  incomplete_ = false;
  ++revision_;
  changed();
}

void RadialWheelEditorModel::cancel() {
  if (hasChanges()) {
    confirmsDiscard_ = true;
    changed();
    return;
  }
  if (callbacks_.dismiss) callbacks_.dismiss();
}

void RadialWheelEditorModel::confirmDiscard() {
  confirmsDiscard_ = false;
  if (callbacks_.dismiss) callbacks_.dismiss();
}

void RadialWheelEditorModel::done() {
  if (!isDoneEnabled()) return;
  bool saved = false;
  if (style_ == Style::grid) {
    saved = callbacks_.saveGrid && callbacks_.saveGrid(gridDraft_);
  } else {
    saved = callbacks_.save && callbacks_.save(draft_);
  }
  if (saved) {
    if (callbacks_.dismiss) callbacks_.dismiss();
    return;
  }
  saveFailed_ = true;
  changed();
}

void RadialWheelEditorModel::draftChanged(const std::optional<RadialWheelSlot::Action>& action, int page, int index,
                                          int revision) {
  // A report of an editor that has since been replaced.
  if (page != page_ || index != currentIndex() || revision != revision_) return;
  incomplete_ = !action.has_value();
  if (action) {
    auto& slots = mutablePageSlots(page);
    if (index >= 0 && index < static_cast<int>(slots.size())) slots[static_cast<size_t>(index)].action = *action;
  }
  changed();
}

void RadialWheelEditorModel::refreshScreens() {
  std::vector<std::string> names = callbacks_.displayNames ? callbacks_.displayNames() : std::vector<std::string>{};
  if (names.size() > 2) names.resize(2);
  screens_ = std::move(names);
  changed();
}

}  // namespace corvane
