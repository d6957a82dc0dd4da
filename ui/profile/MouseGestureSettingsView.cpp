#include "ui/profile/MouseGestureSettingsView.h"

#include <algorithm>

#include "core/foundation/Localization.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/titles/SymbolImages.h"

#include <QEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

namespace mouse_gesture_settings_view {

using M = MouseGestureSettingsModel;
constexpr int kLeft = M::kHorizontalPadding;
constexpr int kCardWidth = M::kWidth;

QColor scaled(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

void setTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Disabled, QPalette::WindowText, color);
  label->setPalette(p);
}

settings::NativeRightAccessoryOption<GestureActionChoice> pickerOption(const GestureMenuEntry& entry) {
  settings::NativeRightAccessoryOption<GestureActionChoice> option;
  option.value = entry.value;
  option.title = entry.title;
  option.inlineImage = M::entryImageName(entry);
  option.selectionTitle = entry.selectionTitle;
  option.isEnabled = entry.isEnabled;
  option.help = entry.help;
  return option;
}

// An entry's image from the action images and the tables: the current mapping's action, a
// quick-action item, or the "not set" choice.
std::optional<QIcon> entryImage(const GestureMenuEntry& entry) {
  if (entry.imageAction) return systemSymbolImage(*entry.imageAction);
  if (entry.imageItem) {
    const auto& images = quickActionImages();
    auto found = images.find(*entry.imageItem);
    return found == images.end() ? std::nullopt : std::optional<QIcon>(found->second);
  }
  if (entry.value && entry.value->kind == GestureActionChoice::Kind::notSet) return notSetActionImage();
  return std::nullopt;
}

template <class Preset>
std::optional<QIcon> presetImage(const std::map<Preset, QIcon>& images, const std::optional<Preset>& preset) {
  if (!preset) return std::nullopt;
  auto found = images.find(*preset);
  return found == images.end() ? std::nullopt : std::optional<QIcon>(found->second);
}

// The preset pickers' images, by option index, from their tables.
template <class Preset>
std::vector<std::optional<QIcon>> presetImages(const MouseGesturePresetHeader<Preset>& header,
                                               const std::map<Preset, QIcon>& images) {
  std::vector<std::optional<QIcon>> out;
  for (const auto& entry : header.entries) out.push_back(presetImage(images, entry.value));
  return out;
}

template <class Preset>
typename settings::NativeRightAccessoryPicker<Preset>::Inputs presetInputs(const MouseGesturePresetHeader<Preset>& header) {
  typename settings::NativeRightAccessoryPicker<Preset>::Inputs in;
  for (const auto& entry : header.entries) {
    if (entry.isSeparator()) {
      in.options.push_back(settings::NativeRightAccessoryOption<Preset>::separator());
      continue;
    }
    auto option = settings::NativeRightAccessoryOption<Preset>::item(*entry.value, entry.title);
    option.inlineImage = entry.symbolName;
    in.options.push_back(std::move(option));
  }
  in.accessibilityLabel = header.title;
  in.presentation = settings::NativeRightAccessoryPresentation::gesturePreset;
  in.isEnabled = header.isEnabled;
  return in;
}

// A header row: the section title at the leading edge, the picker at the trailing one.
QLabel* headerTitle(QWidget* header) {
  auto* title = new QLabel(header);
  title->setFont(controlFont(13, QFont::DemiBold));
  title->setGeometry(10, (M::kHeaderHeight - 15) / 2, 200, 15);
  return title;
}

}  // namespace mouse_gesture_settings_view

MouseGestureSettingsView::MouseGestureSettingsView(MouseGestureSettingsHost host, QWidget* parent) : QWidget(parent) {
  using namespace mouse_gesture_settings_view;
  // Every write redraws from the host's draft as it now stands.
  auto setDraft = std::move(host.setDraft);
  host.setDraft = [this, setDraft](MouseGestureDraft draft) {
    if (setDraft) setDraft(std::move(draft));
    refresh();
  };
  model_ = std::make_unique<MouseGestureSettingsModel>(std::move(host));
  setFixedSize(kWidth, kHeight);
  setObjectName("mouseGesture.settings");

  int y = M::kVerticalPadding;
  dragHeader_ = new QWidget(this);
  dragHeader_->setGeometry(kLeft, y, kCardWidth, M::kHeaderHeight);
  dragTitle_ = headerTitle(dragHeader_);
  dragPicker_ = std::make_unique<RightAccessoryPicker<MouseDragPreset>>(dragHeader_);
  dragPicker_->widget()->setObjectName("mouseGesture.dragPreset");
  y += M::kHeaderHeight;
  for (auto slot : mouse_gesture_slot::directions) {
    buildSlotRow(slot, this, y, 26);
    y += 26;
  }
  auto* firstDivider = new ContentListDivider(1, this);
  firstDivider->setGeometry(kLeft + 10, y + 3, kCardWidth - 20, 1);
  y += M::kDividerHeight;

  scrollSection_ = new QWidget(this);
  scrollSection_->setObjectName("mouseGesture.holdScroll");
  scrollSection_->setGeometry(0, y, kWidth, M::kHeaderHeight + 2 * 26);
  scrollHeader_ = new QWidget(scrollSection_);
  scrollHeader_->setGeometry(kLeft, 0, kCardWidth, M::kHeaderHeight);
  scrollTitle_ = headerTitle(scrollHeader_);
  scrollPicker_ = std::make_unique<RightAccessoryPicker<MouseScrollPreset>>(scrollHeader_);
  scrollPicker_->widget()->setObjectName("mouseGesture.scrollPreset");
  buildSlotRow(MouseGestureSlot::wheelUp, scrollSection_, M::kHeaderHeight, 26);
  buildSlotRow(MouseGestureSlot::wheelDown, scrollSection_, M::kHeaderHeight + 26, 26);
  y += M::kHeaderHeight + 2 * 26;

  auto* secondDivider = new ContentListDivider(1, this);
  secondDivider->setGeometry(kLeft + 10, y + 3, kCardWidth - 20, 1);
  y += M::kDividerHeight;
  // The click row is 28 high, centred in its 32.
  buildSlotRow(MouseGestureSlot::single, this, y + (M::kClickRowHeight - 28) / 2, 28);

  // Each preset picker's context menu holds its one restore entry.
  auto restoreMenu = [this](RightAccessoryPopup* popup, std::function<void()> restore) {
    auto* menu = new QMenu(popup);
    QObject::connect(menu->addAction(QString()), &QAction::triggered, this, std::move(restore));
    popup->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(popup, &QWidget::customContextMenuRequested, popup,
                     [menu, popup](const QPoint& at) { menu->popup(popup->mapToGlobal(at)); });
    return menu;
  };
  dragRestoreMenu_ = restoreMenu(dragPicker_->widget(), [this] { model_->restoreDragPreset(); });
  scrollRestoreMenu_ = restoreMenu(scrollPicker_->widget(), [this] { model_->restoreScrollPreset(); });
  refresh();
}

MouseGestureSettingsView::~MouseGestureSettingsView() = default;

void MouseGestureSettingsView::buildSlotRow(MouseGestureSlot slot, QWidget* parent, int y, int rowHeight) {
  SlotParts parts;
  parts.row = new QWidget(parent);
  parts.row->setObjectName(QString::fromStdString("mouseGesture." + std::string(rawValue(slot))));
  parts.row->setGeometry(mouse_gesture_settings_view::kLeft, y, mouse_gesture_settings_view::kCardWidth, rowHeight);
  parts.symbol = new QLabel(parts.row);
  parts.symbol->setAlignment(Qt::AlignCenter);
  parts.title = new QLabel(parts.row);
  parts.picker = std::make_unique<RightAccessoryPicker<GestureActionChoice>>(parts.row);
  slots_[slot] = std::move(parts);
}

void MouseGestureSettingsView::placePicker(QWidget* picker, QLabel* title, int trailing) {
  // The title keeps its one line; the picker takes the rest, less a 4-point spacer.
  QWidget* row = title->parentWidget();
  const int titleWidth = title->fontMetrics().horizontalAdvance(title->text()) + 1;
  title->resize(std::min(titleWidth, row->width() - title->x()), title->height());
  const int available = row->width() - trailing - (title->x() + title->width() + 4);
  const QSize hint = picker->sizeHint();
  const int width = std::max(0, std::min(hint.width(), available));
  const int height = std::min(hint.height(), row->height());
  picker->setGeometry(row->width() - trailing - width, (row->height() - height) / 2, width, height);
}

void MouseGestureSettingsView::refreshSlotRow(const MouseGestureSlotRow& row) {
  using namespace mouse_gesture_settings_view;
  auto& parts = slots_.at(row.slot);
  const QPalette& palette = this->palette();
  const QColor color = scaled(primaryColor(palette, row.isClickRow ? 0.85 : 0.68), row.opacity);

  QFont symbolFont;
  if (row.isClickRow) {
    symbolFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    symbolFont.setPixelSize(13);
    symbolFont.setWeight(QFont::Medium);
  } else {
    symbolFont = controlFont(10, QFont::Bold);
  }
  parts.symbol->setFont(symbolFont);
  parts.symbol->setText(QString::fromStdString(row.symbol));
  setTextColor(parts.symbol, color);
  const int rowHeight = parts.row->height();
  parts.symbol->setGeometry(row.leadingPadding, (rowHeight - 16) / 2, 13, 16);

  parts.title->setFont(row.isClickRow ? controlFont(13, QFont::Medium) : controlFont(11, QFont::Normal));
  parts.title->setText(QString::fromStdString(row.title));
  setTextColor(parts.title, color);
  const int titleX = row.leadingPadding + 13 + 6;
  parts.title->setGeometry(titleX, (rowHeight - 15) / 2, 170, 15);

  settings::NativeRightAccessoryPicker<GestureActionChoice>::Inputs in;
  const MouseGestureSlot slot = row.slot;
  in.selection = {[this, slot] { return model_->row(slot).selection; },
                  [this, slot](const GestureActionChoice& chosen) {
                    const GestureActionChoice choice = chosen;
                    model_->select(choice, slot);
                  }};
  std::vector<std::optional<QIcon>> images;
  for (const auto& entry : row.options) {
    in.options.push_back(pickerOption(entry));
    images.push_back(entryImage(entry));
  }
  in.accessibilityLabel = row.title;
  in.presentation = row.isClickRow ? settings::NativeRightAccessoryPresentation::gestureSummary
                                   : settings::NativeRightAccessoryPresentation::gestureDirection;
  in.isPlaceholder = row.isPlaceholder;
  in.isEnabled = row.isEnabled;
  parts.picker->update(std::move(in), std::move(images));
  parts.picker->widget()->setObjectName(QString::fromStdString(row.accessibilityIdentifier + ".picker"));
  placePicker(parts.picker->widget(), parts.title, 2);
  parts.row->setEnabled(row.isEnabled);
}

void MouseGestureSettingsView::refresh() {
  using namespace mouse_gesture_settings_view;
  for (const auto& row : model_->directionRows()) refreshSlotRow(row);
  for (const auto& row : model_->wheelRows()) refreshSlotRow(row);
  refreshSlotRow(model_->clickRow());

  const QColor primary = primaryColor(palette(), 0.85);
  const auto drag = model_->dragHeader();
  dragTitle_->setText(QString::fromStdString(drag.title));
  setTextColor(dragTitle_, scaled(primary, drag.titleOpacity));
  auto dragInputs = presetInputs(drag);
  dragInputs.selection = {[this] { return model_->dragHeader().selection; },
                          [this](const MouseDragPreset& preset) {
                            const MouseDragPreset chosen = preset;
                            model_->chooseDragPreset(chosen);
                          }};
  dragPicker_->update(std::move(dragInputs), presetImages(drag, dragPresetImages()));
  placePicker(dragPicker_->widget(), dragTitle_, 2);
  dragRestoreMenu_->actions().front()->setText(QString::fromStdString(drag.restoreTitle));

  const auto scroll = model_->scrollHeader();
  scrollTitle_->setText(QString::fromStdString(scroll.title));
  setTextColor(scrollTitle_, scaled(primary, scroll.titleOpacity));
  auto scrollInputs = presetInputs(scroll);
  scrollInputs.selection = {[this] { return model_->scrollHeader().selection; },
                            [this](const MouseScrollPreset& preset) {
                              const MouseScrollPreset chosen = preset;
                              model_->chooseScrollPreset(chosen);
                            }};
  scrollPicker_->update(std::move(scrollInputs), presetImages(scroll, scrollPresetImages()));
  placePicker(scrollPicker_->widget(), scrollTitle_, 2);
  scrollRestoreMenu_->actions().front()->setText(QString::fromStdString(scroll.restoreTitle));
  scrollSection_->setEnabled(model_->isHoldScrollEnabled());
  update();
}

RightAccessoryPopup* MouseGestureSettingsView::slotPicker(MouseGestureSlot slot) const {
  auto it = slots_.find(slot);
  return it == slots_.end() ? nullptr : it->second.picker->widget();
}

QWidget* MouseGestureSettingsView::slotRow(MouseGestureSlot slot) const {
  auto it = slots_.find(slot);
  return it == slots_.end() ? nullptr : it->second.row;
}

RightAccessoryPopup* MouseGestureSettingsView::dragPresetPicker() const { return dragPicker_->widget(); }
RightAccessoryPopup* MouseGestureSettingsView::scrollPresetPicker() const { return scrollPicker_->widget(); }
QMenu* MouseGestureSettingsView::restoreMenu(bool scroll) const { return scroll ? scrollRestoreMenu_ : dragRestoreMenu_; }

void MouseGestureSettingsView::paintEvent(QPaintEvent*) {
  // The card: black at 3 % in a rounded rectangle of radius 10.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(mouse_gesture_settings_view::kLeft, 0, mouse_gesture_settings_view::kCardWidth, kHeight),
                      10, 10);
  painter.fillPath(card, QColor(0, 0, 0, 8));
}

void MouseGestureSettingsView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Colours follow the appearance.
  if (event->type() == QEvent::PaletteChange && !refreshing_) {
    refreshing_ = true;
    refresh();
    refreshing_ = false;
  }
}

}  // namespace corvane::ui
