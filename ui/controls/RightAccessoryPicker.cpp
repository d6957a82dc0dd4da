#include "ui/controls/RightAccessoryPicker.h"

#include <cmath>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include "ui/common/Appearance.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/SelectionIconMetrics.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace right_accessory_picker {

// The up-and-down chevron, drawn at the presentation's symbol size.
QPixmap chevronImage(double pointSize, const QColor& color, double strokeWidth) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  double half = pointSize * 0.3;
  double cx = 8;
  double gap = pointSize * 0.18;
  QPainterPath up;
  up.moveTo(cx - half, 8 - gap);
  up.lineTo(cx, 8 - gap - half * 0.9);
  up.lineTo(cx + half, 8 - gap);
  QPainterPath down;
  down.moveTo(cx - half, 8 + gap);
  down.lineTo(cx, 8 + gap + half * 0.9);
  down.lineTo(cx + half, 8 + gap);
  p.drawPath(up);
  p.drawPath(down);
  return pixmap;
}

QRect toRect(const settings::RightAccessoryRect& r) {
  return QRect(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
               static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height)));
}

}  // namespace right_accessory_picker

RightAccessoryPopup::RightAccessoryPopup(QWidget* parent)
    : QPushButton(parent), title_(new QLabel(this)), image_(new QLabel(this)), chevron_(new QToolButton(this)),
      menu_(new QMenu(this)) {
  setFlat(true);
  setFocusPolicy(Qt::StrongFocus);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  title_->setWordWrap(true);
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  image_->setObjectName("nativeRightAccessory.selectedImage");
  image_->hide();
  chevron_->setFocusPolicy(Qt::NoFocus);
  chevron_->setAutoRaise(false);
  chevron_->setIconSize(QSize(16, 16));
  connect(this, &QPushButton::clicked, this, &RightAccessoryPopup::showMenu);
  connect(chevron_, &QToolButton::clicked, this, &RightAccessoryPopup::showMenu);
}

void RightAccessoryPopup::applyUpdate(const settings::RightAccessoryPopupModel::Update& update) {
  const auto changes = model_.apply(update, appearance(*this).name());
  const auto& metrics = settings::rightAccessoryMetrics(model_.presentation());
  if (changes.presentation) {
    title_->setFont(controlFont(metrics.titlePointSize, metrics.titleWeight));
    title_->setAlignment((metrics.titleAlignedRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    title_->setWordWrap(metrics.titleWordWraps);
    updateGeometry();
  }
  if (changes.enabled) QPushButton::setEnabled(model_.isEnabled());
  chevron_->setEnabled(model_.isEnabled());
  if (changes.menuRebuilt) rebuildMenu();
  refreshItems();

  // The selected image.
  auto shown = model_.shownImage();
  QSizeF imageSize;
  if (shown) {
    auto [w, h] = settings::RightAccessoryPopupModel::displayedImageSize(model_.presentation(), 13, 13);
    const QSize pixels(static_cast<int>(std::ceil(w)) * 2, static_cast<int>(std::ceil(h)) * 2);
    // In the text colour of the appearance the popup is shown in.
    if (auto drawing = optionDrawing(model_.selectedIndex().value_or(0), *shown, pixels)) {
      imageSize = QSizeF(w, h);
      QPixmap pixmap = QPixmap::fromImage(tintedDrawing(*drawing, palette().color(QPalette::WindowText)));
      pixmap.setDevicePixelRatio(2);
      image_->setPixmap(pixmap);
      shownImage_ = pixmap.toImage();
    }
  }
  bool visible = !imageSize.isEmpty();
  if (visible != image_->isVisible() || imageSize != imageSize_) updateGeometry();
  imageSize_ = imageSize;
  image_->setVisible(visible);

  if (changes.title) {
    title_->setText(QString::fromStdString(model_.selectedTitle()));
    updateGeometry();
  }
  refreshColors();
  refreshHover();
  layoutParts();
}

void RightAccessoryPopup::setOptionImages(std::optional<std::vector<std::optional<QIcon>>> images) {
  optionImages_ = std::move(images);
}

std::optional<QImage> RightAccessoryPopup::optionDrawing(size_t index, const std::string& name, QSize pixels) const {
  if (!optionImages_) return optionImageDrawing(name, pixels);
  if (index >= optionImages_->size() || !(*optionImages_)[index]) return std::nullopt;
  const QPixmap pixmap = (*optionImages_)[index]->pixmap(pixels, 1.0);
  if (pixmap.isNull()) return std::nullopt;
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<double> RightAccessoryPopup::shownImageWidth() const {
  if (imageSize_.isEmpty()) return std::nullopt;
  return imageSize_.width();
}

void RightAccessoryPopup::rebuildMenu() {
  // A choice may lead to a rebuild while its action is still being triggered: the old items go
  // once control returns to the event loop.
  for (QAction* action : menu_->actions()) {
    menu_->removeAction(action);
    if (QMenu* sub = action->menu()) sub->deleteLater();
    if (action->parent() == menu_) action->deleteLater();
  }
  auto addEntries = [this](QMenu* into, const std::vector<settings::RightAccessoryMenuEntry>& entries, auto& self)
      -> void {
    for (const auto& entry : entries) {
      using Kind = settings::RightAccessoryMenuEntry::Kind;
      switch (entry.kind) {
        case Kind::separator: into->addSeparator(); break;
        case Kind::submenu: {
          QMenu* sub = into->addMenu(QString::fromStdString(entry.title));
          sub->menuAction()->setData(-1);
          sub->menuAction()->setCheckable(true);
          self(sub, entry.children, self);
          break;
        }
        case Kind::item: {
          QAction* action = into->addAction(QString::fromStdString(entry.title));
          action->setData(entry.tag);
          action->setCheckable(true);
          const int tag = entry.tag;
          connect(action, &QAction::triggered, this, [this, action, tag] {
            if (action->isEnabled()) Q_EMIT optionSelected(tag);
            // A click toggles a checkable item; the check mark follows the selection only.
            refreshItems();
          });
          // An item with an image: the 14-point icon in the secondary label colour of the
          // popup's appearance (or in its own colours), a space, the 13-point title.
          if (entry.image) {
            if (auto drawing = optionDrawing(static_cast<size_t>(entry.tag), *entry.image, QSize(28, 28))) {
              const IconMenuItemTitle built = iconMenuItemTitle(*drawing, action->text(), palette(),
                                                                entry.preservesImageColors);
              action->setIcon(QIcon(built.icon));
              action->setText(built.title);
              action->setFont(built.font);
            }
          }
          break;
        }
      }
    }
  };
  addEntries(menu_, model_.menu(), addEntries);
}

void RightAccessoryPopup::refreshItems() {
  const auto& entries = model_.menu();
  auto refresh = [this](QMenu* menu, const std::vector<settings::RightAccessoryMenuEntry>& list, auto& self) -> void {
    auto actions = menu->actions();
    for (int i = 0; i < actions.size() && i < static_cast<int>(list.size()); ++i) {
      const auto& entry = list[static_cast<size_t>(i)];
      QAction* action = actions[i];
      auto state = model_.itemState(entry);
      if (entry.tag >= 0) {
        action->setEnabled(state.enabled);
        QString tip = state.toolTip ? QString::fromStdString(*state.toolTip) : QString();
        if (action->toolTip() != tip) action->setToolTip(tip);
      }
      // Only the chosen item carries a check mark; an unchosen checkable item would show an
      // empty check box in this style.
      if (!action->isSeparator()) {
        if (action->isCheckable() != state.checked) action->setCheckable(state.checked);
        if (state.checked && !action->isChecked()) action->setChecked(true);
      }
      if (action->menu()) self(action->menu(), entry.children, self);
    }
  };
  refresh(menu_, entries, refresh);
  menu_->setToolTipsVisible(true);
}

QAction* RightAccessoryPopup::positioningAction() const {
  auto index = model_.positioningEntry();
  if (!index) return nullptr;
  auto actions = menu_->actions();
  return *index < static_cast<size_t>(actions.size()) ? actions[static_cast<int>(*index)] : nullptr;
}

QPoint RightAccessoryPopup::menuLocation() const {
  const QRect chevron = chevron_->geometry();
  const int menuWidth = menu_->sizeHint().width();
  QPoint local(chevron.x() + chevron.width() - menuWidth, height());
  QPoint global = mapToGlobal(local);
  QScreen* screen = QGuiApplication::screenAt(mapToGlobal(chevron.topLeft()));
  if (!screen && window()->windowHandle()) screen = window()->windowHandle()->screen();
  if (!screen) return global;
  const QRect visible = screen->availableGeometry();
  double x = settings::RightAccessoryPopupModel::clampedMenuX(global.x(), menuWidth, visible.x(),
                                                              visible.x() + visible.width());
  return QPoint(static_cast<int>(x), global.y());
}

void RightAccessoryPopup::showMenu() {
  if (!model_.isEnabled()) return;
  if (model_.menu().size() > 0 && menu_->actions().isEmpty()) rebuildMenu();
  refreshItems();
  menu_->popup(menuLocation(), positioningAction());
}

QSize RightAccessoryPopup::sizeHint() const {
  double text = QFontMetricsF(title_->font()).horizontalAdvance(title_->text());
  double width = model_.intrinsicWidth(text, shownImageWidth());
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(model_.intrinsicHeight()));
}

QSize RightAccessoryPopup::minimumSizeHint() const {
  QSize hint = sizeHint();
  return QSize(static_cast<int>(model_.proposedWidth(0, hint.width())), hint.height());
}

void RightAccessoryPopup::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  layoutParts();
}

void RightAccessoryPopup::layoutParts() {
  using right_accessory_picker::toRect;
  auto imageWidth = shownImageWidth();
  QRect titleRect = toRect(model_.titleFrame(width(), height(), imageWidth));
  title_->setGeometry(titleRect);
  if (imageWidth) {
    // The image's opaque centre sits on the middle of the title's ink.
    const double h = imageSize_.height();
    QFontMetricsF metrics(title_->font());
    const double baseline = titleRect.y() + (titleRect.height() - metrics.height()) / 2 + metrics.ascent();
    const double inkLine = baseline - SelectionIconMetrics::textInkMidY(title_->text(), title_->font());
    QRectF opaque = SelectionIconMetrics::opaqueBounds(shownImage_);
    const double imageHeight = shownImage_.deviceIndependentSize().height();
    const double m = imageHeight > 0 ? (opaque.y() + opaque.height() / 2) * (h / imageHeight) : h / 2;
    image_->setGeometry(8, static_cast<int>(std::lround(inkLine - h + m)), static_cast<int>(std::ceil(*imageWidth)),
                        static_cast<int>(std::ceil(h)));
  }
  chevron_->setGeometry(toRect(model_.chevronFrame(width(), height())));
}

void RightAccessoryPopup::refreshColors() {
  QColor color = rightAccessoryColor(palette(), model_.titleColor());
  QPalette p = title_->palette();
  p.setColor(QPalette::WindowText, color);
  title_->setPalette(p);
  const auto& metrics = settings::rightAccessoryMetrics(model_.presentation());
  QColor chevronColor = model_.isEnabled() ? palette().color(QPalette::WindowText) : disabledTextColor(palette());
  double stroke = metrics.chevronWeight == settings::NativeRightAccessoryMetrics::Weight::bold ? 1.8 : 1.4;
  chevron_->setIcon(QIcon(right_accessory_picker::chevronImage(metrics.chevronPointSize, chevronColor, stroke)));
}

void RightAccessoryPopup::refreshHover() {
  // At rest the popup is borderless and the accessory a small circle; under the pointer the
  // popup shows its border and the accessory loses its own.
  bool hovered = model_.isEnabled() && pointerInside_;
  setFlat(!hovered);
  chevron_->setAutoRaise(hovered);
}

void RightAccessoryPopup::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  pointerInside_ = true;
  refreshHover();
}

void RightAccessoryPopup::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  pointerInside_ = false;
  refreshHover();
}

void RightAccessoryPopup::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // A new appearance builds the menu again, its icons in the new colours.
  if (model_.appearanceChanged(appearance(*this).name())) rebuildMenu();
  refreshItems();
  refreshColors();
}

}  // namespace corvane::ui
