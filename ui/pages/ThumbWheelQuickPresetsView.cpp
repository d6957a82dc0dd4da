#include "ui/pages/ThumbWheelQuickPresetsView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/Host.h"
#include "ui/controls/ControlStyle.h"
#include "ui/pages/PageRows.h"

namespace corvane::ui {

namespace thumb_wheel_presets_view {
constexpr int kInset = 28;
constexpr int kItemHeight = 32;
constexpr double kTitleMinimumScale = 0.85;
constexpr double kShortcutTitleMinimumScale = 0.8;
}  // namespace thumb_wheel_presets_view


ThumbWheelQuickPresetsView::ThumbWheelQuickPresetsView(platform::Host& host,
                                                       pages::ThumbWheelQuickPresetsPanel::Inputs inputs,
                                                       QWidget* parent)
    : QWidget(parent), model_(std::move(inputs)) {
  setFixedSize(int(pages::ThumbWheelQuickPresetsPanel::kWidth), int(pages::ThumbWheelQuickPresetsPanel::kHeight));
  setAccessibleName(QStringLiteral("thumbWheel.presets"));
  followPageAppearance(this);
  setObjectName("thumbWheel.presets");
  int y = 5;
  const int columnWidth = (width() - 20 - 2 * thumb_wheel_presets_view::kInset) / 2;
  for (bool recommended : {true, false}) {
    auto* title = pageLabel(qtText(pages::ThumbWheelQuickPresetsPanel::groupTitle(recommended)), 13, PageWeight::semibold,
                            this);
    title->setGeometry(10, y, width() - 20, 26);
    setPageTextOpacity(title, 0.85);
    y += 26;
    const auto items = model_.items(recommended);
    for (size_t i = 0; i < items.size(); ++i) {
      auto* row = new QWidget(this);
      row->setGeometry(10 + thumb_wheel_presets_view::kInset + int(i % 2) * columnWidth, y + int(i / 2) * thumb_wheel_presets_view::kItemHeight, columnWidth, thumb_wheel_presets_view::kItemHeight);
      row->setObjectName(qtText(items[i].accessibilityIdentifier));
      auto* radio = new MacRadioButton(row);
      radio->setGeometry(0, 8, 16, 16);
      auto* label = new QLabel(row);
      label->setGeometry(22, 0, columnWidth - 22, thumb_wheel_presets_view::kItemHeight);
      // One line, shrunk down to 85 % before it is cut short.
      fitPageLabel(label, qtText(items[i].title), 13, PageWeight::medium, label->width(),
                   thumb_wheel_presets_view::kTitleMinimumScale);
      setPageTextOpacity(label, 0.85);
      row->installEventFilter(this);
      items_[items[i].preset] = row;
      radios_[items[i].preset] = radio;
    }
    y += int((items.size() + 1) / 2) * thumb_wheel_presets_view::kItemHeight;
    if (recommended) y += 11;
  }
  shortcutLine_ = new QWidget(this);
  shortcutLine_->setGeometry(10 + thumb_wheel_presets_view::kInset, y, width() - 20 - 2 * thumb_wheel_presets_view::kInset, 36);
  const int cellWidth = (shortcutLine_->width() - 10) / 2;
  int x = 0;
  for (WheelInputDirection d : ThumbWheelPresetDraft::directions) {
    const bool up = d == WheelInputDirection::horizontalLeft;
    // The direction's title on one line, shrunk down to 80 % before it is cut short, leaving the
    // cell room for the recorder.
    auto* title = new QLabel(shortcutLine_);
    fitPageLabel(title, qtText(model_.shortcutCells()[up ? 0 : 1].title), 13, PageWeight::semibold,
                 cellWidth - 8 - 80, thumb_wheel_presets_view::kShortcutTitleMinimumScale);
    title->adjustSize();
    title->move(x, (36 - title->height()) / 2);
    setPageTextOpacity(title, 0.85);
    auto* recorder = new SystemShortcutRecorderView(host.eventSystem(), host.symbolicHotKeys(),
                                                    host.dispatch().mainQueue(), shortcutLine_);
    recorder->setGeometry(x + title->width() + 8, 6, 80, 24);
    recorder->installEventFilter(this);
    recorders_[d] = recorder;
    x += cellWidth + 10;
  }
  refresh();
}

void ThumbWheelQuickPresetsView::update(pages::ThumbWheelQuickPresetsPanel::Inputs inputs) {
  model_.update(std::move(inputs));
  refresh();
}

MacRadioButton* ThumbWheelQuickPresetsView::radio(ThumbWheelQuickPreset preset) const { return radios_.at(preset); }
QWidget* ThumbWheelQuickPresetsView::item(ThumbWheelQuickPreset preset) const { return items_.at(preset); }
SystemShortcutRecorderView* ThumbWheelQuickPresetsView::recorder(WheelInputDirection d) const { return recorders_.at(d); }

void ThumbWheelQuickPresetsView::refresh() {
  for (bool recommended : {true, false}) {
    for (const auto& item : model_.items(recommended)) {
      QWidget* row = items_.at(item.preset);
      row->setEnabled(item.isEnabled);
      row->setToolTip(qtText(item.help));
      row->setAccessibleName(qtText(item.title));
      const auto preset = item.preset;
      radios_.at(preset)->update(item.isSelected, item.isEnabled, [this, preset] { model_.choose(preset); });
    }
  }
  shortcutLine_->setVisible(model_.showsShortcutLine());
  for (const auto& cell : model_.shortcutCells()) {
    const auto d = cell.direction;
    recorders_.at(d)->setObjectName(qtText(cell.accessibilityIdentifier));
    recorders_.at(d)->update(cell.shortcut, cell.autofocusRequestID,
                             [this, d](const ShortcutSpec& s) { model_.shortcutRecorded(s, d); });
  }
}

bool ThumbWheelQuickPresetsView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (const auto& [preset, row] : items_) {
      if (row == watched && row->isEnabled()) {
        model_.choose(preset);
        return true;
      }
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    for (const auto& [d, recorder] : recorders_) {
      if (recorder == watched) {
        model_.recorderClicked(d);
        refresh();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ThumbWheelQuickPresetsView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 10, 10);
  p.fillPath(path, primaryColor(palette(), 0.03));
  // The divider between the groups.
  const int dividerY = 5 + 26 + 3 * thumb_wheel_presets_view::kItemHeight + 5;
  p.fillRect(QRectF(10, dividerY, width() - 20, 1), primaryColor(palette(), 0.1));
}

}  // namespace corvane::ui
